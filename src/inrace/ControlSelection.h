#pragma once

#include "platform/runtime/Component.h"

#include <string>

class GameObject;
class Image;

/// The player's control scheme: 0 tilt, 1 touch buttons, 2 joystick ("normal"). In the
/// settings screen its three buttons choose and store it (the chosen one red, the others
/// blue); on the race panel it shows the chosen scheme's control group only.
class ControlSelection : public Component {
public:
    GameObject* tilt = nullptr;
    GameObject* touch = nullptr;
    GameObject* normal = nullptr;
    Image* tiltBtn = nullptr;
    Image* touchBtn = nullptr;
    Image* normalBtn = nullptr;
    std::string blue;  ///< sprite path of an unchosen button
    std::string red;   ///< sprite path of the chosen button
    int control = 1;   ///< runtime: the stored scheme

    void Start() override;

    /// Chooses tilt steering.
    void Tilt();
    /// Chooses the touch buttons.
    void Touch();
    /// Chooses the on-screen joystick.
    void Normal();

private:
    void Show(int scheme);
    void Choose(int scheme, const char* action);
};
