/*
 * Connects the on-screen buttons and panels to whichever player control asks for them.
 * UpdateControls is the entry point: it remembers the control, applies the stored steering choice,
 * then sorts the child buttons into two groups. Driving buttons go into the input manager's
 * mobileInput, where they are polled, while respawn and pause are event subscriptions kept in
 * actions_. Those subscriptions are dropped before each new wiring, so UpdateControls can be
 * called again.
 */
#include "racing/input/MobileControlManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/input/InputManager.h"
#include "racing/input/PlayerControl.h"
#include "racing/input/UIButton.h"
#include "racing/race/RaceManager.h"

namespace Tarvik {

MobileControlManager* MobileControlManager::instance = nullptr;

namespace {
const bool registered = StaticState::Register([] { MobileControlManager::instance = nullptr; });
const char* const kControlTypeKey = "MobileControlType";
}  // namespace

void MobileControlManager::Awake() {
    instance = this;
    // Written only when absent, so a choice the player has already stored survives.
    if (!PlayerPrefs::HasKey(kControlTypeKey)) PlayerPrefs::SetString(kControlTypeKey, "Touch");
}

void MobileControlManager::OnDestroy() {
    actions_.clear();  // the buttons are children: their events go with them
    if (instance == this) instance = nullptr;
}

void MobileControlManager::UpdateControls(PlayerControl* control) {
    playerControl = control;
    ShowPanels(control);
    // WireButtons dereferences the input manager without a check of its own, so this test has to
    // stay in front of it.
    if (InputManager::instance) WireButtons();
}

void MobileControlManager::ShowPanels(PlayerControl* control) {
    std::string type = PlayerPrefs::GetString(kControlTypeKey);
    bool touch = type == "Touch";
    if (!touch && type != "Tilt") return;  // an unknown choice leaves the panels as they are
    if (touchPanel) touchPanel->SetActive(touch);
    if (tiltPanel) tiltPanel->SetActive(!touch);
    if (control) control->mobileSteerType = touch ? MobileSteerType::TouchSteer : MobileSteerType::TiltToSteer;
}

void MobileControlManager::WireButtons() {
    MobileInput& mobile = InputManager::instance->mobileInput;
    // Without this, a second wiring would leave two handlers on a button and one press would act
    // twice.
    DropActions();
    for (UIButton* button : GetComponentsInChildren<UIButton>(true)) {
        switch (button->buttonAction) {
            // Each action has a single slot, so when two buttons carry the same action the one
            // visited later takes it.
            case ButtonAction::Accelerate: mobile.accelerate = button; break;
            case ButtonAction::Brake: mobile.brake = button; break;
            case ButtonAction::Handbrake: mobile.handBrake = button; break;
            case ButtonAction::Nitro: mobile.nitro = button; break;
            case ButtonAction::SteerRight: mobile.steerRight = button; break;
            case ButtonAction::SteerLeft: mobile.steerLeft = button; break;
            default: WireAction(button); break;
        }
    }
}

void MobileControlManager::WireAction(UIButton* button) {
    EventToken token;
    if (button->buttonAction == ButtonAction::Respawn) {
        // RespawnRacer itself waits for the race to have started.
        token = button->onPress.Subscribe([this] {
            if (playerControl) playerControl->Respawn();
        });
    } else if (button->buttonAction == ButtonAction::Pause) {
        token = button->onPress.Subscribe([] {
            if (RaceManager::instance) RaceManager::instance->PauseRace();
        });
    }
    // SwitchCamera waits for the player camera, which this scene does not have yet.
    if (token) actions_.emplace_back(button, token);
}

void MobileControlManager::DropActions() {
    for (auto& [button, token] : actions_) button->onPress.Unsubscribe(token);
    actions_.clear();
}

}  // namespace Tarvik
