/*
 * Reads one control scheme per frame and funnels the result through SendInputs to the bike. Update
 * picks the desktop or the mobile path, and the desktop path picks keyboard or gamepad from the
 * input manager's current device, so a switch there takes effect on the next read. Awake finds the
 * bike, and Start reads the saved settings and takes the race manager. Until rm is set, pausing
 * and respawning do nothing and touch steering stays at 0.
 */
#include "racing/input/PlayerControl.h"

#include "platform/input/Input.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/input/InputManager.h"
#include "racing/input/Joystick.h"
#include "racing/input/MobileControlManager.h"
#include "racing/input/UIButton.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Motorbike_Controller.h"

namespace Tarvik {

namespace {
constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;

float ValueOf(const UIButton* button) { return button ? button->inputValue : 0.0f; }
}  // namespace

void PlayerControl::Awake() { bike_controller = GetComponent<Motorbike_Controller>(); }

void PlayerControl::Start() {
    if (!InputManager::instance) {
        Debug::LogError(
            "No Input Manager Found! Please Create an Input Manager by going to Window/Tarvikworks/RaceComponents");
        // Disabling the component stops the per-frame reading, as there are no bindings to read.
        setEnabled(false);
        return;
    }
    autoAcceleration = PlayerPrefs::GetString("AutoAcceleration") == "True";
    // The panels' manager calls back into this object here and sets mobileSteerType from the
    // stored choice.
    if (inputType != InputTypes::Desktop && MobileControlManager::instance)
        MobileControlManager::instance->UpdateControls(this);
    rm = RaceManager::instance;
}

void PlayerControl::Update() {
    const InputManager* manager = InputManager::instance;
    if (!manager) return;
    // Every type other than Desktop lands on the mobile path, Automatic included.
    if (inputType == InputTypes::Desktop) DesktopPath(*manager);
    else MobilePath(*manager);
}

void PlayerControl::DesktopPath(const InputManager& manager) {
    bool controller = manager.inputDevice == InputDevice::XboxController;
    // Driving input is sent before pause and respawn are handled, so the bike already has this
    // frame's values when either runs.
    controller ? ControllerPath(manager) : KeyboardPath(manager);
    bool pause = controller ? Input::GetButtonDown(manager.xboxControllerInput.pause)
                            : Input::GetKeyDown(manager.keyboardInput.pause);
    bool respawn = controller ? Input::GetButtonDown(manager.xboxControllerInput.respawn)
                              : Input::GetKeyDown(manager.keyboardInput.respawn);
    if (pause && rm) rm->PauseRace();
    if (respawn) Respawn();
}

void PlayerControl::KeyboardPath(const InputManager& manager) {
    const KeyboardInput& keys = manager.keyboardInput;
    float accel = autoAcceleration ? 1.0f : Mathf::Clamp01(Input::GetAxis(keys.throttle));
    // Throttle and brake share one axis by default, and the negation picks out its lower half:
    // -0.4 gives throttle 0 and brake 0.4, while 0.7 gives throttle 0.7 and brake 0.
    float brake = Mathf::Clamp01(-Input::GetAxis(keys.brake));
    float handbrake = Mathf::Clamp01(Input::GetAxis(keys.handbrake));
    float steer = Mathf::Clamp(Input::GetAxis(keys.steer), -1.0f, 1.0f);
    SendInputs(accel, brake, steer, handbrake, Input::GetKey(keys.nitro));
}

void PlayerControl::ControllerPath(const InputManager& manager) {
    const XboxControllerInput& pad = manager.xboxControllerInput;
    float accel = autoAcceleration ? 1.0f : Mathf::Clamp01(Input::GetAxis(pad.throttle));
    // Unlike the keyboard's, this brake axis is read by its positive half, so it is not negated.
    float brake = Mathf::Clamp01(Input::GetAxis(pad.brake));
    float handbrake = Input::GetButton(pad.handbrake) ? 1.0f : 0.0f;
    float steer = Mathf::Clamp(Input::GetAxis(pad.steer), -1.0f, 1.0f);
    SendInputs(accel, brake, steer, handbrake, Input::GetButton(pad.nitro));
}

void PlayerControl::MobilePath(const InputManager& manager) {
    const MobileInput& buttons = manager.mobileInput;
    float steer = MobileSteer(buttons);
    float accel = autoAcceleration ? 1.0f : ValueOf(buttons.accelerate);
    bool nitro = buttons.nitro && buttons.nitro->buttonPressed;
    SendInputs(accel, ValueOf(buttons.brake), steer, ValueOf(buttons.handBrake), nitro);
}

float PlayerControl::MobileSteer(const MobileInput& buttons) {
    // Tilt is passed on as read, without waiting for the race to start.
    if (mobileSteerType == MobileSteerType::TiltToSteer) return Input::acceleration().x;
    if (!RaceStarted()) return 0.0f;
    if (!joy) {
        // Looked up once the race runs: the joystick panel may only then be shown.
        GameObject* found = GameObject::FindWithTag("Joystick");
        if (found) joy = found->GetComponent<Joystick>();
        // The touch scheme has steering buttons in place of a joystick.
        return found ? 0.0f : ValueOf(buttons.steerRight) - ValueOf(buttons.steerLeft);
    }
    // A displacement of 45 pixels in a range of 100 steers 0.45; the range test prevents a
    // division by zero.
    return joy->MovementRange > 0 ? joy->horizontalValue / static_cast<float>(joy->MovementRange) : 0.0f;
}

bool PlayerControl::RaceStarted() const { return rm && rm->raceStarted; }

void PlayerControl::SendInputs(float accel, float brake, float steer, float /*handbrake*/, bool nitro) {
    if (!bike_controller) return;
    // Any braking cuts the throttle, which is how the brake overrides automatic acceleration:
    // throttle 1 with brake 0.2 reaches the bike as 0 and 0.2.
    bike_controller->motorInput = brake > 0 ? 0.0f : accel;
    bike_controller->brakeInput = brake;
    bike_controller->setSteerInput(steer);
    bike_controller->usingNitro = nitro;
}

void PlayerControl::Respawn() {
    auto* stats = GetComponent<Statistics>();
    // Both the desktop binding and the on-screen button arrive here, possibly in a scene without a
    // race or on an object without Statistics, and then nothing happens.
    if (!rm || !stats) return;
    rm->RespawnRacer(transform(), stats->lastPassedNode, kRespawnIgnoreCollisionSeconds);
}

}  // namespace Tarvik
