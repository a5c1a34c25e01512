#pragma once

#include "platform/runtime/Component.h"
#include "racing/input/InputTypes.h"
#include "racing/input/MobileSteerType.h"

namespace Tarvik {

class InputManager;
class Joystick;
class Motorbike_Controller;
struct MobileInput;
class RaceManager;

/// The player's driver: every frame it reads the controls (keyboard or gamepad on the
/// desktop; on-screen buttons with tilt, the drag joystick or steering buttons on the phone)
/// and writes the bike's throttle, brake, steering and nitro. Needs an InputManager in the
/// scene.
class PlayerControl : public Component {
public:
    Joystick* joy = nullptr;      ///< runtime: the on-screen joystick, found once the race runs
    RaceManager* rm = nullptr;    ///< runtime
    InputTypes inputType = InputTypes::Desktop;
    Motorbike_Controller* bike_controller = nullptr;  ///< runtime: the bike on this object
    MobileSteerType mobileSteerType = MobileSteerType::TouchSteer;
    bool autoAcceleration = false;  ///< throttle always full

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Writes the bike: throttle (0 whenever braking), brake, steering −1..1 and nitro.
    /// A bike has no handbrake; the value is taken for bodies that have one.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    /// Puts the player back at its last passed route node, clear of others for 3 s.
    void Respawn();

private:
    void DesktopPath(const InputManager& manager);
    void KeyboardPath(const InputManager& manager);
    void ControllerPath(const InputManager& manager);
    void MobilePath(const InputManager& manager);
    float MobileSteer(const MobileInput& buttons);
    bool RaceStarted() const;
};

}  // namespace Tarvik
