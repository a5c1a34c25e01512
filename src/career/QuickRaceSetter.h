#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class Button;
class GameObject;

/// The quick-race button: it opens the pole-position offer and, when the offer closes,
/// shows the loading overlay and half a second later opens a quick race.
class QuickRaceSetter : public Component {
public:
    /// Its own button.
    Button* button = nullptr;
    /// The pole-position offer.
    GameObject* poleRewardPanel = nullptr;
    /// The loading overlay.
    GameObject* loading = nullptr;
    /// The offer's load-level event, raised whenever its panel closes (wired by the layout).
    EventHandler* loadLevelEvent = nullptr;
    /// Seconds between showing the overlay and opening the race.
    static constexpr float loadDelay = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Shows the pole-position offer.
    void OpenPoleReward();
    /// Shows the loading overlay and opens the quick race `loadDelay` seconds later.
    void ShowLoadingAndLoadLevel();
    /// Prepares a quick race and opens its scene; with none to run, takes the overlay away.
    void QuickRace();

private:
    void OnLoadLevel();
    bool offerOpened_ = false;  // the offer now closing was opened by this button
};
