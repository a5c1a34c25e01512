#pragma once

#include <cstdint>

/// Game time as the frame loop advances it. Everything follows the loop's clock (never the
/// wall clock directly), so a headless run with fixed frame times repeats exactly.
class Time {
public:
    /// Scaled seconds of this frame (the fixed step inside FixedUpdate), at most
    /// maximumDeltaTime().
    static float deltaTime();
    /// Seconds of this frame before scaling.
    static float unscaledDeltaTime();
    /// Seconds of one fixed step (0.02 by default).
    static float fixedDeltaTime();
    /// Sets the fixed step in seconds; must be positive.
    static void setFixedDeltaTime(float seconds);
    /// Largest scaled frame time in seconds: five fixed steps, so a slow frame slows the game
    /// instead of piling up physics steps.
    static float maximumDeltaTime();
    /// Multiplier of game time; 0 pauses fixed steps, scaled waits and timed calls.
    static float timeScale();
    /// Sets the time scale; must be zero or positive.
    static void setTimeScale(float scale);
    /// Scaled seconds since start, this frame included (fixedTime inside FixedUpdate).
    static float time();
    /// Unscaled seconds since start, this frame included.
    static float unscaledTime();
    /// Scaled seconds at the start of the latest fixed step.
    static float fixedTime();
    /// Frames begun since start (the first frame is 1).
    static int frameCount();
    /// Unscaled seconds the loop's clock has advanced since start.
    static float realtimeSinceStartup();
    /// True while FixedUpdate and the physics step run.
    static bool inFixedTimeStep();

    /// Seconds by which a wait, timed call or delayed destroy may be early and still count as
    /// due: durations come as floats, and 0.1f is a little over 0.1.
    static constexpr double kDueTolerance = 1e-6;

    /// Scaled seconds since start, full precision (what waits and timed calls compare).
    static double timeAsDouble();
    /// Unscaled seconds since start, full precision.
    static double unscaledTimeAsDouble();

    /// Starts a frame that lasts `unscaledSeconds` (the frame loop calls this).
    static void BeginFrame(double unscaledSeconds);
    /// True when a fixed step is due (fixedTime lags time by a step or more); then advances
    /// fixedTime by one step.
    static bool BeginFixedStep();
    /// Leaves the fixed-step part of the frame.
    static void EndFixedSteps();

private:
    static void Reset();
    friend struct TimeReset;
};
