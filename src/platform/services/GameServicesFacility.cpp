/*
 * Holds the two sign-in events that all facilities share, and hands StaticState a callback that
 * clears both of them.
 */
#include "platform/services/GameServicesFacility.h"

#include "platform/runtime/StaticState.h"

EventHandler GameServicesFacility::OnUserLoginSucceeded;
EventHandler GameServicesFacility::OnUserLoginFailed;

namespace {
const bool registered = StaticState::Register([] {
    GameServicesFacility::OnUserLoginSucceeded.Clear();
    GameServicesFacility::OnUserLoginFailed.Clear();
});
}  // namespace
