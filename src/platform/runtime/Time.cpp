/*
 * Keeps a scaled, an unscaled and a fixed clock in one state object. BeginFrame advances the first
 * two, then repeated BeginFixedStep calls bring the fixed clock up to the scaled one. While the
 * fixed flag is set, deltaTime and time report fixed-step values, so EndFixedSteps must follow the
 * last step.
 */
#include "platform/runtime/Time.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"

#include <algorithm>

namespace {
constexpr int kMaxFixedStepsPerFrame = 5;
// Frame times summed in double drift; this absorbs it when comparing to whole steps.
constexpr double kEpsilon = 1e-9;

struct State {
    double unscaledDelta = 0, delta = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    double fixedDelta = 0.02;
    double timeScale = 1;
    int frameCount = 0;
    bool inFixed = false;
};
State state;
}  // namespace

struct TimeReset {
    TimeReset() { StaticState::Register([] { Time::Reset(); }); }
};
static const TimeReset timeReset;

void Time::Reset() { state = State{}; }

float Time::deltaTime() {
    return static_cast<float>(state.inFixed ? state.fixedDelta : state.delta);
}
float Time::unscaledDeltaTime() { return static_cast<float>(state.unscaledDelta); }
float Time::fixedDeltaTime() { return static_cast<float>(state.fixedDelta); }
float Time::maximumDeltaTime() { return static_cast<float>(kMaxFixedStepsPerFrame * state.fixedDelta); }
float Time::timeScale() { return static_cast<float>(state.timeScale); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::unscaledTime() { return static_cast<float>(state.unscaledTime); }
float Time::fixedTime() { return static_cast<float>(state.fixedTime); }
int Time::frameCount() { return state.frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(state.unscaledTime); }
bool Time::inFixedTimeStep() { return state.inFixed; }
double Time::timeAsDouble() { return state.inFixed ? state.fixedTime : state.time; }
double Time::unscaledTimeAsDouble() { return state.unscaledTime; }

void Time::setFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN is refused as well.
    if (!(seconds > 0)) {
        Debug::LogError("Time: fixed step must be positive, not {}; keeping {}", seconds, state.fixedDelta);
        return;
    }
    state.fixedDelta = seconds;
}

void Time::setTimeScale(float scale) {
    if (!(scale >= 0)) {
        Debug::LogError("Time: time scale must be zero or positive, not {}; keeping {}", scale,
                        state.timeScale);
        return;
    }
    // At 0 the frame delta becomes 0, so scaled time stands still while unscaled time and the
    // frame count go on.
    state.timeScale = scale;
}

void Time::BeginFrame(double unscaledSeconds) {
    if (!(unscaledSeconds > 0)) unscaledSeconds = 0;
    state.unscaledDelta = unscaledSeconds;
    // With a step of 0.02 the cap is 0.1: a frame of 0.25 at scale 1 adds 0.1 to scaled time but
    // 0.25 to unscaled time.
    state.delta = std::min(unscaledSeconds * state.timeScale, kMaxFixedStepsPerFrame * state.fixedDelta);
    state.unscaledTime += state.unscaledDelta;
    state.time += state.delta;
    ++state.frameCount;
}

// From zero, a frame of 0.05 with a step of 0.02 gives steps ending at 0.02 and 0.04. The next
// would end at 0.06, so the call returns false and the remaining 0.01 carries over to the next
// frame.
bool Time::BeginFixedStep() {
    // Fixed steps catch up with the end of this frame's scaled time.
    if (state.fixedTime + state.fixedDelta > state.time + kEpsilon) return false;
    state.fixedTime += state.fixedDelta;
    state.inFixed = true;
    return true;
}

void Time::EndFixedSteps() { state.inFixed = false; }
