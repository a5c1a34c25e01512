/*
 * Hands out the installed audio or a shared silent one, so callers can play cues without a null
 * check.
 */
#include "racing/race/RaceAudio.h"

#include "platform/runtime/StaticState.h"

namespace Tarvik {

namespace {
RaceAudio silent;
RaceAudio* installed = nullptr;
const bool registered = StaticState::Register([] { installed = nullptr; });
}  // namespace

RaceAudio& RaceAudio::Current() { return installed ? *installed : silent; }

void RaceAudio::Install(RaceAudio* audio) { installed = audio; }

}  // namespace Tarvik
