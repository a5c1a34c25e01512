#pragma once

#include "platform/uikit/Color.h"
#include "racing/race/RaceType.h"

#include <string>

class GameObject;

namespace Tarvik {

/// What the race shows the player: the race interface and the cameras plug in here. This
/// base shows nothing, so a race runs headless until the interface installs itself.
class RaceView {
public:
    virtual ~RaceView() = default;
    /// The installed view; the do-nothing base when none is.
    static RaceView& Current();
    /// Installs `view` (null: back to the do-nothing base). The view outlives its install.
    static void Install(RaceView* view);

    /// A short information message for `seconds` in `colour`.
    virtual void ShowRaceInfo(const std::string& /*info*/, float /*seconds*/, const Color& /*colour*/) {}
    /// The big countdown text ("3", "GO!", "" to clear).
    virtual void SetCountdownText(const std::string& /*text*/) {}
    /// Shows the panel of `state`.
    virtual void ShowStatePanel(RaceState /*state*/) {}
    /// Title and reason of the fail panel.
    virtual void SetFailPanel(const std::string& /*title*/, const std::string& /*reason*/) {}
    /// Hides the children of the race panel (the player has finished).
    virtual void HideRacePanel() {}
    /// Rebuilds the standings list after the field changed.
    virtual void RebuildStandings() {}
    /// The race-reward text.
    virtual void ShowRewardText(const std::string& /*text*/) {}
    /// Switches to the player's camera.
    virtual void ActivatePlayerCamera() {}
    /// Switches to the starting-grid camera (the listener with it).
    virtual void ShowStartingGridCamera() {}
    /// Prepares the in-race camera button (null when the scene has none).
    virtual void InitCameraChoice(GameObject* /*goCamera*/) {}
};

}  // namespace Tarvik
