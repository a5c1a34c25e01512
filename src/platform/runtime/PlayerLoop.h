#pragma once

class AudioHook;
class InputHook;
class PhysicsHook;
class RenderHook;

/// The frame loop. One Frame runs, in this order:
///  1. input poll;
///  2. fixed steps of Time::fixedDeltaTime() (0.02 s), as many as the scaled time owes, at
///     most 5 (the frame's scaled time is capped at 5 steps; the rest of a step carries
///     over); each: FixedUpdate of all, the physics step, its contacts and triggers, then
///     routines waiting for WaitForFixedUpdate;
///  3. Update of all;
///  4. timed calls that are due, then routines that are due (time waits, NextFrame,
///     WaitUntil);
///  5. LateUpdate of all;
///  6. render, then audio;
///  7. routines waiting for WaitForEndOfFrame;
///  8. destroys that are due, then a requested scene load.
/// Start runs for new components before each walk (so before their first FixedUpdate or
/// Update). Back-ends plug in through the hooks; without them the loop is headless.
class PlayerLoop {
public:
    static constexpr int kMaxFixedStepsPerFrame = 5;

    /// Runs one frame that lasted `unscaledDeltaSeconds` (negative counts as 0). Refused,
    /// with an error, from inside a frame.
    static void Frame(double unscaledDeltaSeconds);
    /// Fixed steps the latest frame ran.
    static int fixedStepsLastFrame() { return fixedStepsLastFrame_; }

    /// Plugs in a back-end (not owned); null restores the headless one.
    static void SetInput(InputHook* hook);
    /// Plugs in the physics back-end (null: none).
    static void SetPhysics(PhysicsHook* hook);
    /// Plugs in the renderer (null: headless).
    static void SetRender(RenderHook* hook);
    /// True while a renderer is plugged in: work that only changes what is drawn may be
    /// skipped while this is false.
    static bool rendering();
    /// Plugs in the audio back-end (null: silent).
    static void SetAudio(AudioHook* hook);

private:
    static void FixedSteps();
    static void Reset();
    friend struct PlayerLoopReset;

    static InputHook* input_;
    static PhysicsHook* physics_;
    static RenderHook* render_;
    static AudioHook* audio_;
    static int fixedStepsLastFrame_;
    static bool inFrame_;
};
