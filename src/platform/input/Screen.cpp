/*
 * Keeps one shared window size and registers a function with StaticState that puts back 1280x720.
 */
#include "platform/input/Screen.h"

#include "platform/runtime/StaticState.h"

namespace {
int screenWidth = 1280;
int screenHeight = 720;
const bool screenReset = StaticState::Register([] {
    screenWidth = 1280;
    screenHeight = 720;
});
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetSize(int width, int height) {
    // One bad side refuses both, so width and height stay a pair.
    if (width < 1 || height < 1) return;
    screenWidth = width;
    screenHeight = height;
}
