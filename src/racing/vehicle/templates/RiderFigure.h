#pragma once

#include "platform/runtime/Vector3.h"

class GameObject;

namespace Tarvik {

/// The low-poly rider on a bike: a crouched figure in leathers of `suitColor`, with the
/// grip, peg and look points the rider pose pins hands, feet and head to.
class RiderFigure {
public:
    /// Builds "Rider" under `chassis`, the grip points under `handlebars`; returns the rider.
    static GameObject* Build(GameObject* chassis, GameObject* handlebars, const Vector3& suitColor);
};

}  // namespace Tarvik
