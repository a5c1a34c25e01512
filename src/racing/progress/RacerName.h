#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>

class GameObject;
class Text;
class Transform;

namespace Tarvik {

class Statistics;

/// Which opponents' labels show.
enum class RacerNameDisplayMode : std::int32_t { OnlyRankAhead = 0, AlwaysDisplay = 1 };

/// A floating label above an opponent: its position, name and distance to the player, shown
/// only while racing and when the racer is near and ahead of the player.
class RacerName : public Component {
public:
    RacerNameDisplayMode displayMode = RacerNameDisplayMode::OnlyRankAhead;
    Transform* target = nullptr;
    Statistics* target_stats = nullptr;
    Text* racerPosition = nullptr;
    Text* racerName = nullptr;
    Text* racerDistance = nullptr;
    Vector3 positionOffset = {0.0f, 1.5f, 0.5f};  ///< m from the racer
    float visibleDistance = 30.0f;                 ///< m
    GameObject* player = nullptr;

    /// Places the label on `target` and finds the player (called once `target` is bound).
    void Initialize();
    void Update() override;
    /// True while the label's texts show.
    bool visible() const { return visible_; }

private:
    bool ShouldShow() const;
    void Show(bool value);
    bool visible_ = true;
    int drawnOnly_ = 0;  // 1: it and its parts are only drawn; -1: not; 0: not yet known
};

}  // namespace Tarvik
