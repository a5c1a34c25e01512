/*
 * Keeps the started routines in one list and moves them on phase by phase. ResumeAll asks Due
 * whether a routine's wait is met, and Resume then continues the innermost routine of that chain.
 * Stopping or ending only sets a flag; Compact later destroys the frame and drops the entry. The
 * owner's routineCount_ rises in Start and falls in Compact, so both must stay in step.
 */
#include "platform/runtime/RoutineScheduler.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

#include <exception>

std::vector<RoutineScheduler::Task> RoutineScheduler::tasks_;
std::vector<Routine::Handle> RoutineScheduler::graveyard_;
std::uint64_t RoutineScheduler::nextId_ = 0;
std::uint64_t RoutineScheduler::fixedPhases_ = 0;
std::uint64_t RoutineScheduler::endOfFramePhases_ = 0;

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    if (!owner->gameObject()->activeInHierarchy() || owner->destroyed()) {
        Debug::LogError("A routine cannot start on '{}': the object is inactive or destroyed", owner->name());
        // Release has already taken the frame out of `routine`, so it must be destroyed here.
        root.destroy();
        return {};
    }
    tasks_.push_back({++nextId_, owner, root, false});
    ++owner->routineCount_;
    // Taken before Resume, because the routine's first stretch may start others and advance
    // nextId_.
    Coroutine handle(nextId_);
    Resume(tasks_.size() - 1);
    return handle;
}

// Only marks the entry, so a routine may stop itself while it is running.
void RoutineScheduler::Stop(const Component* owner, const Coroutine& handle) {
    for (Task& task : tasks_)
        if (task.id == handle.id() && task.owner == owner) task.stopped = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (owner->routineCount_ == 0) return;
    for (Task& task : tasks_)
        if (task.owner == owner) task.stopped = true;
}

int RoutineScheduler::RunningCount() {
    int count = 0;
    for (const Task& task : tasks_) count += !task.stopped && !task.root.done();
    return count;
}

void RoutineScheduler::Resume(size_t index) {
    // Copy first: the routine may start others, which can move the list.
    Routine::Handle root = tasks_[index].root;
    Routine::promise_type& p = root.promise();
    // A pause that sets no new wait leaves the kind at None, which is due in the next frame phase.
    p.wait = {};
    Routine::Handle::from_promise(*p.leaf).resume();
    // The list is indexed afresh because it may have moved; `p` stays valid since it lives in the
    // coroutine frame.
    if (root.done() || p.failed) tasks_[index].stopped = true;
}

bool RoutineScheduler::Due(const Routine::Wait& wait, Routine::WaitKind phase) {
    using Kind = Routine::WaitKind;
    // A wait until 0.1f (about 0.1000000015) is thus due when the clock reads 0.1.
    constexpr double epsilon = Time::kDueTolerance;
    // With fixedPhases_ at 7 a new wait aims at 8, and the counter reaches 8 just before the walk.
    // Waiting again during that walk aims at 9, so a routine resumes once per phase.
    if (phase == Kind::FixedUpdate) return wait.kind == Kind::FixedUpdate && wait.phase <= fixedPhases_;
    if (phase == Kind::EndOfFrame) return wait.kind == Kind::EndOfFrame && wait.phase <= endOfFramePhases_;
    switch (wait.kind) {
        case Kind::None: return true;
        case Kind::Seconds: return Time::timeAsDouble() + epsilon >= wait.until;
        case Kind::Realtime: return Time::unscaledTimeAsDouble() + epsilon >= wait.until;
        case Kind::NextFrame: return static_cast<std::uint64_t>(Time::frameCount()) >= wait.phase;
        case Kind::Until: return (*wait.predicate)();
        default: return false;
    }
}

void RoutineScheduler::ResumeAll(Routine::WaitKind phase) {
    // Routines started during this phase wait for the next one.
    for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
        const Task& task = tasks_[i];
        if (task.stopped) continue;
        bool due = false;
        // A condition that throws a standard exception stops its own routine, and the walk goes on
        // to the others.
        try {
            due = Due(task.root.promise().wait, phase);
        } catch (const std::exception& e) {
            Debug::LogError("A routine's wait condition on '{}' failed: {}", task.owner->name(), e.what());
            tasks_[i].stopped = true;
        }
        if (due) Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeFrame() { ResumeAll(Routine::WaitKind::None); }

void RoutineScheduler::ResumeFixedUpdate() {
    ++fixedPhases_;
    ResumeAll(Routine::WaitKind::FixedUpdate);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++endOfFramePhases_;
    ResumeAll(Routine::WaitKind::EndOfFrame);
}

void RoutineScheduler::Compact() {
    // Frames are destroyed after the list is settled: their destructors may start routines.
    for (const Task& task : tasks_) {
        if (!task.stopped) continue;
        --task.owner->routineCount_;
        graveyard_.push_back(task.root);
    }
    if (graveyard_.empty()) return;
    std::erase_if(tasks_, [](const Task& task) { return task.stopped; });
    for (size_t i = 0; i < graveyard_.size(); ++i) graveyard_[i].destroy();
    graveyard_.clear();
}

void RoutineScheduler::Clear() {
    for (Task& task : tasks_) task.stopped = true;
    Compact();
    tasks_.clear();
    // nextId_ keeps counting, so a handle from before the clear cannot match a later routine.
    fixedPhases_ = endOfFramePhases_ = 0;
}
