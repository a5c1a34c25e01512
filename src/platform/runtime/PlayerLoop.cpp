/*
 * Drives each frame through the hooks and the runtime's static services in a fixed order. A hook
 * pointer refers either to a plugged-in back-end or to a file-local default object, so Frame and
 * FixedSteps call through it without null checks. Destroys and scene loads come last, after the
 * frame's walks, rendering and routines.
 */
#include "platform/runtime/PlayerLoop.h"

#include "platform/runtime/AudioHook.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/InputHook.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/PhysicsHook.h"
#include "platform/runtime/RenderHook.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimedCalls.h"
#include "platform/runtime/World.h"

namespace {
InputHook nullInput;
PhysicsHook nullPhysics;
RenderHook nullRender;
AudioHook nullAudio;
}  // namespace

InputHook* PlayerLoop::input_ = &nullInput;
PhysicsHook* PlayerLoop::physics_ = &nullPhysics;
RenderHook* PlayerLoop::render_ = &nullRender;
AudioHook* PlayerLoop::audio_ = &nullAudio;
int PlayerLoop::fixedStepsLastFrame_ = 0;
bool PlayerLoop::inFrame_ = false;

// The static instance below registers the reset during static initialisation; friendship lets it
// reach the private Reset.
struct PlayerLoopReset {
    PlayerLoopReset() { StaticState::Register([] { PlayerLoop::Reset(); }); }
};
static const PlayerLoopReset playerLoopReset;

void PlayerLoop::Reset() {
    input_ = &nullInput;
    physics_ = &nullPhysics;
    render_ = &nullRender;
    audio_ = &nullAudio;
    fixedStepsLastFrame_ = 0;
    inFrame_ = false;
}

void PlayerLoop::SetInput(InputHook* hook) { input_ = hook ? hook : &nullInput; }
void PlayerLoop::SetPhysics(PhysicsHook* hook) { physics_ = hook ? hook : &nullPhysics; }
void PlayerLoop::SetRender(RenderHook* hook) { render_ = hook ? hook : &nullRender; }
void PlayerLoop::SetAudio(AudioHook* hook) { audio_ = hook ? hook : &nullAudio; }
// Compares with the default object, so this is false again after SetRender(nullptr) or Reset.
bool PlayerLoop::rendering() { return render_ != &nullRender; }

void PlayerLoop::Frame(double unscaledDeltaSeconds) {
    if (inFrame_) {
        Debug::LogError("PlayerLoop::Frame was called from inside a frame: ignored");
        return;
    }
    struct InFrame {
        InFrame() { inFrame_ = true; }
        ~InFrame() { inFrame_ = false; }  // also when a back-end throws
    } inFrame;
    Time::BeginFrame(unscaledDeltaSeconds);
    input_->Poll();
    FixedSteps();
    Lifecycle::RunStarts();
    Lifecycle::RunUpdate();
    TimedCalls::RunDue();
    RoutineScheduler::ResumeFrame();
    // Runs again because Update, timed calls and routines may have added components, which need
    // their Start before LateUpdate.
    Lifecycle::RunStarts();
    Lifecycle::RunLateUpdate();
    render_->Render();
    audio_->Update();
    RoutineScheduler::ResumeEndOfFrame();
    World::ProcessDestroys();
    SceneManager::ProcessLoad();
}

void PlayerLoop::FixedSteps() {
    int steps = 0;
    // The limit is tested first: after five steps the loop ends without asking Time to begin a
    // sixth.
    while (steps < kMaxFixedStepsPerFrame && Time::BeginFixedStep()) {
        ++steps;
        Lifecycle::RunStarts();
        Lifecycle::RunFixedUpdate();
        physics_->Step(Time::fixedDeltaTime());
        physics_->DispatchContacts();
        RoutineScheduler::ResumeFixedUpdate();
    }
    Time::EndFixedSteps();
    fixedStepsLastFrame_ = steps;
}
