/*
 * Chains a button press to a quick race: the press opens the offer panel, the load-level event
 * that follows shows the overlay, and a delayed call prepares the race and loads its scene. The
 * flag offerOpened_ links the press to the event.
 */
#include "career/QuickRaceSetter.h"

#include "career/StageManager.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/uikit/Button.h"

void QuickRaceSetter::Awake() {
    if (button) button->onClick.Subscribe(this, &QuickRaceSetter::OpenPoleReward);
    else Debug::LogError("QuickRaceSetter on {}: no button to press", name());
}

void QuickRaceSetter::OnDestroy() {
    if (button) button->onClick.Unsubscribe(this, &QuickRaceSetter::OpenPoleReward);
}

void QuickRaceSetter::OnEnable() {
    if (loadLevelEvent) loadLevelEvent->Subscribe(this, &QuickRaceSetter::OnLoadLevel);
}

void QuickRaceSetter::OnDisable() {
    if (loadLevelEvent) loadLevelEvent->Unsubscribe(this, &QuickRaceSetter::OnLoadLevel);
}

void QuickRaceSetter::OpenPoleReward() {
    if (!poleRewardPanel) {
        Debug::LogError("QuickRaceSetter on {}: no pole-position offer to open", name());
        return;
    }
    // Set before the panel is activated, so an event raised during activation already finds it.
    offerOpened_ = true;
    poleRewardPanel->SetActive(true);
}

// The season screen opens the same offer: only the closing of an offer this button
// opened starts a quick race.
void QuickRaceSetter::OnLoadLevel() {
    if (!offerOpened_) return;
    // Clearing the flag first means a repeated event cannot schedule a second race for one press.
    offerOpened_ = false;
    ShowLoadingAndLoadLevel();
}

void QuickRaceSetter::ShowLoadingAndLoadLevel() {
    if (loading) loading->SetActive(true);
    Invoke(&QuickRaceSetter::QuickRace, loadDelay);
}

void QuickRaceSetter::QuickRace() {
    std::string scene = StageManager::QuickRace();
    if (scene.empty()) {
        if (loading) loading->SetActive(false);  // nothing to race: give the menu back
        return;
    }
    SceneManager::LoadScene(scene);
}
