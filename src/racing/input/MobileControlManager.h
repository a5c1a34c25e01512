#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

#include <utility>
#include <vector>

class GameObject;

namespace Tarvik {

class PlayerControl;
class UIButton;

/// The race scene's on-screen controls: shows the touch or the tilt panel as the player
/// chose ("MobileControlType"), and hands the on-screen buttons below it to the input
/// manager and to their actions.
class MobileControlManager : public Component {
public:
    /// The race scene's control panels; null when none.
    static MobileControlManager* instance;

    PlayerControl* playerControl = nullptr;
    GameObject* touchPanel = nullptr;
    GameObject* tiltPanel = nullptr;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the chosen panel, sets how `control` steers and wires the buttons.
    void UpdateControls(PlayerControl* control);

private:
    void ShowPanels(PlayerControl* control);
    void WireButtons();
    void WireAction(UIButton* button);
    void DropActions();

    std::vector<std::pair<UIButton*, EventToken>> actions_;
};

}  // namespace Tarvik
