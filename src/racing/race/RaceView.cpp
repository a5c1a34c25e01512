/*
 * Keeps one pointer to the installed view and hands out a shared do-nothing view while it is null,
 * so callers need no null check.
 */
#include "racing/race/RaceView.h"

#include "platform/runtime/StaticState.h"

namespace Tarvik {

namespace {
RaceView nullView;
RaceView* installed = nullptr;
const bool registered = StaticState::Register([] { installed = nullptr; });
}  // namespace

RaceView& RaceView::Current() { return installed ? *installed : nullView; }

void RaceView::Install(RaceView* view) { installed = view; }

}  // namespace Tarvik
