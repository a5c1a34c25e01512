#pragma once

#include "platform/runtime/Component.h"

#include <functional>
#include <vector>

class Button;
class Image;
class StageInfo;
class Text;
class Toggle;

/// A stage button of the season screen: the stage's name, its best stars and a face that
/// is white when unlocked and grey when locked. Pressing an unlocked stage opens its pop-up.
class LevelSetter : public Component {
public:
    /// Where a pressed, unlocked stage goes: the season screen plugs in here, setting its
    /// current level and opening its pop-up. Until one does, a press is only logged.
    static std::function<void(StageInfo&)> openStage;

    /// The stage of this button.
    StageInfo* level = nullptr;
    /// Shows the stage name ("????" while locked).
    Text* levelName = nullptr;
    /// Star indicators in star order; their common parent is the stars group.
    std::vector<Toggle*> starsToggle;
    /// The button's face; a Button on the same object takes the presses.
    Image* icon = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// Opens the stage's pop-up when the stage is unlocked; a locked stage does nothing.
    void LevelButton();
    /// Shows the stage's name, stars and lock state.
    void SetSkin();
    /// Turns on the star indicators below the stage's best stars, the others off.
    void SetStars();

private:
    Button* iconButton() const;
};
