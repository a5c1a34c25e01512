#pragma once

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/Routine.h"

#include <cstdint>
#include <vector>

class Component;

/// Runs the started routines: resumes each when what it waits for comes due, in the frame
/// loop's three routine phases (after each fixed step, after Update, at the end of the
/// frame). Stopped routines are freed between phases, never while one is running.
class RoutineScheduler {
public:
    /// Runs `routine` up to its first wait and keeps it until it ends or is stopped.
    static Coroutine Start(Component* owner, Routine routine);
    /// Stops the routine behind `handle` if `owner` started it.
    static void Stop(const Component* owner, const Coroutine& handle);
    /// Stops every routine `owner` started.
    static void StopAll(const Component* owner);
    /// Routines running (not ended, not stopped).
    static int RunningCount();

    /// After Update: time waits, NextFrame and WaitUntil.
    static void ResumeFrame();
    /// After each fixed step's physics: WaitForFixedUpdate.
    static void ResumeFixedUpdate();
    /// After rendering: WaitForEndOfFrame.
    static void ResumeEndOfFrame();

    /// The number of the next WaitForFixedUpdate phase (what that wait aims at).
    static std::uint64_t nextFixedPhase() { return fixedPhases_ + 1; }
    /// The number of the next end-of-frame phase (what WaitForEndOfFrame aims at).
    static std::uint64_t nextEndOfFramePhase() { return endOfFramePhases_ + 1; }

    /// Frees the frames of ended and stopped routines.
    static void Compact();
    /// Frees every routine (a fresh world).
    static void Clear();

private:
    struct Task {
        std::uint64_t id;
        Component* owner;
        Routine::Handle root;
        bool stopped;
    };
    static bool Due(const Routine::Wait& wait, Routine::WaitKind phase);
    static void Resume(size_t index);
    static void ResumeAll(Routine::WaitKind phase);

    static std::vector<Task> tasks_;
    static std::vector<Routine::Handle> graveyard_;
    static std::uint64_t nextId_, fixedPhases_, endOfFramePhases_;
};
