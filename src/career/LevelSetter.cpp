/*
 * Shows one stage as a button and passes a press on to openStage, a hook shared by all instances.
 * Awake and OnDestroy pair the subscription to the icon's button, while each OnEnable redraws, so
 * level has to be set before the object is enabled.
 */
#include "career/LevelSetter.h"

#include "content/StageInfo.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/Toggle.h"

std::function<void(StageInfo&)> LevelSetter::openStage;

namespace {
// The variable exists for its initializer, which registers a reset at startup so that openStage
// does not keep a stale target.
const bool registered = StaticState::Register([] { LevelSetter::openStage = nullptr; });

constexpr Color kLockedTint = {0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

Button* LevelSetter::iconButton() const {
    return icon ? icon->GetComponent<Button>() : nullptr;
}

void LevelSetter::Awake() {
    if (Button* button = iconButton()) button->onClick.Subscribe(this, &LevelSetter::LevelButton);
    else Debug::LogError("LevelSetter on {}: its icon has no button to press", name());
}

void LevelSetter::OnDestroy() {
    if (Button* button = iconButton()) button->onClick.Unsubscribe(this, &LevelSetter::LevelButton);
}

void LevelSetter::OnEnable() {
    SetSkin();
}

void LevelSetter::LevelButton() {
    if (!level || !level->unlocked()) return;
    if (openStage) openStage(*level);
    else Debug::LogWarning("LevelSetter on {}: no season screen to open stage {}", name(), level->id);
}

void LevelSetter::SetSkin() {
    if (!level) {
        Debug::LogError("LevelSetter on {}: no stage to show", name());
        return;
    }
    bool unlocked = level->unlocked();
    if (levelName) levelName->setText(unlocked ? level->stageName : "????");
    // The stars group is reached through the first toggle, so an empty list or a null first entry
    // leaves the group as it is.
    if (!starsToggle.empty() && starsToggle.front()) {
        if (Transform* group = starsToggle.front()->transform()->parent()) group->gameObject()->SetActive(unlocked);
    }
    SetStars();
    if (icon) icon->setColor(unlocked ? Color::white() : kLockedTint);
}

void LevelSetter::SetStars() {
    if (!level) return;
    int stars = level->starAmount();
    for (std::size_t i = 0; i < starsToggle.size(); ++i) {
        // With 2 stars, indices 0 and 1 turn on and those from 2 up turn off.
        if (starsToggle[i]) starsToggle[i]->setIsOn(static_cast<int>(i) < stars);
    }
}
