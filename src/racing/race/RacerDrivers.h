#pragma once

#include "racing/race/AiDifficulty.h"

#include <functional>

class Component;
class GameObject;

namespace Tarvik {

/// Who drives a racer: the player's input component and the opponent driver register here
/// how they are found on and added to a bike. Until one registers, its kind is absent and
/// hand-overs to it do nothing.
class RacerDrivers {
public:
    struct Kind {
        std::function<Component*(GameObject&)> find;  ///< the racer's driver of this kind, or null
        std::function<Component*(GameObject&)> add;   ///< adds one to the racer, or null
    };
    /// The player's input component (PlayerControl).
    static Kind player;
    /// The computer driver (OpponentControl).
    static Kind opponent;
    /// Hands `difficulty` to an opponent driver.
    static std::function<void(Component&, AiDifficulty)> setDifficulty;

    /// The racer's driver of `kind`; null when none or the kind is not registered.
    static Component* Find(const Kind& kind, GameObject& racer);
    /// Enables the racer's driver of `kind`, adding one when it has none.
    static void Enable(const Kind& kind, GameObject& racer);
    /// Disables the racer's driver of `kind` if it has one.
    static void Disable(const Kind& kind, GameObject& racer);
};

}  // namespace Tarvik
