/*
 * Builds a small race scene inside a sandbox and plays scripted touches, keys and gamepad values
 * into it. A test makes the parts it needs with MakeControls, MakePlayer and MakeRace, then steps
 * time with Frames and looks at what the components hold. The pointers stay null until their maker
 * has run, and Button needs the touch panel that MakeControls creates. The scene's objects are
 * made before the first frame, so the components meet a complete scene when they start running.
 */
#pragma once

#include "platform/input/VirtualInput.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/RectTransform.h"
#include "racing/input/InputManager.h"
#include "racing/input/Joystick.h"
#include "racing/input/MobileControlManager.h"
#include "racing/input/PlayerControl.h"
#include "racing/input/UIButton.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

#include <string>

namespace input_test {

// A race scene's controls: the input manager, a canvas with the touch panel (pedals, nitro,
// respawn, pause and the joystick) and the tilt panel, and the player's bike.
struct InputRig : ::testing::Test {
    // Declared first, so it is set up before the other members and torn down after them.
    platform::testing::Sandbox sandbox;
    VirtualInput input;
    Tarvik::InputManager* manager = nullptr;
    Tarvik::MobileControlManager* controls = nullptr;
    GameObject* touchPanel = nullptr;
    GameObject* tiltPanel = nullptr;
    Tarvik::UIButton* accelerate = nullptr;
    Tarvik::UIButton* brake = nullptr;
    Tarvik::UIButton* nitro = nullptr;
    Tarvik::Joystick* joystick = nullptr;
    Tarvik::Motorbike_Controller* bike = nullptr;
    Tarvik::PlayerControl* player = nullptr;

    // The player loop is given the address of the fixture's own input. A test that opens a second
    // sandbox and runs frames in it sets the input again.
    InputRig() { PlayerLoop::SetInput(&input); }

    // Frames of 0.1 s.
    void Frames(int n) {
        // A button that ramps at 1.5 per second moves 0.15 a frame, so four frames give 0.6.
        for (int i = 0; i < n; ++i) PlayerLoop::Frame(0.1);
    }

    // x and y are the top left corner, with y growing down the screen: the knob at (150, 550), 80
    // wide and high, has its centre at (190, 590).
    static GameObject* Widget(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        GameObject* object = GameObject::Create(name, parent);
        object->AddComponent<RectTransform>()->SetRect(x, y, w, h);
        return object;
    }

    // Buttons are 100 px square with their top at 600, so a touch at (x + 50, 650) lands in the
    // middle.
    Tarvik::UIButton* Button(const std::string& name, Tarvik::ButtonAction action, float x) {
        auto* button = Widget(name, touchPanel->transform(), x, 600, 100, 100)->AddComponent<Tarvik::UIButton>();
        button->buttonAction = action;
        return button;
    }

    void MakeControls() {
        manager = GameObject::Create("InputManager")->AddComponent<Tarvik::InputManager>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        controls = canvas->AddComponent<Tarvik::MobileControlManager>();
        touchPanel = GameObject::Create("Touch Panel", canvas->transform());
        tiltPanel = GameObject::Create("Tilt Panel", canvas->transform());
        controls->touchPanel = touchPanel;
        controls->tiltPanel = tiltPanel;
        accelerate = Button("Accelerate", Tarvik::ButtonAction::Accelerate, 1100);
        brake = Button("Brake", Tarvik::ButtonAction::Brake, 950);
        nitro = Button("Nitro", Tarvik::ButtonAction::Nitro, 800);
        GameObject* knob = Widget("Knob", touchPanel->transform(), 150, 550, 80, 80);
        knob->tag = "Joystick";
        joystick = knob->AddComponent<Tarvik::Joystick>();
    }

    // The bike has no body here: only what the driver writes into it is looked at.
    void MakePlayer(Tarvik::InputTypes type) {
        GameObject* object = GameObject::Create("Player");
        object->tag = "Player";
        bike = object->AddComponent<Tarvik::Motorbike_Controller>();
        player = object->AddComponent<Tarvik::PlayerControl>();
        // Set before a frame runs, so the driver's first update already takes the chosen path.
        player->inputType = type;
    }

    // A race manager with no route: it can be paused and started by hand.
    Tarvik::RaceManager* MakeRace() {
        return GameObject::Create("RaceManager")->AddComponent<Tarvik::RaceManager>();
    }
};

}  // namespace input_test
