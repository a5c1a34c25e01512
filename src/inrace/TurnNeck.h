#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {
class Motorbike_Controller;
}

/// On a rider's head: turns the head about its vertical axis with the bike's front-wheel
/// steering, limited to ±maxTurn.
class TurnNeck : public Component {
public:
    /// The bike on the root of this hierarchy (found when created).
    Tarvik::Motorbike_Controller* mc = nullptr;
    /// Largest head turn either way, degrees.
    float maxTurn = 25;

    void Awake() override;
    void Update() override;
};
