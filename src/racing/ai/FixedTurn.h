#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// A turn by one fixed angle about axes that change: Quaternion::AngleAxis with the sine and
/// cosine of the half angle worked out once, giving the same bits.
class FixedTurn {
public:
    /// A turn by `degrees`.
    explicit FixedTurn(float degrees);
    /// Quaternion::AngleAxis(degrees, axis), bit for bit.
    Quaternion About(const Vector3& axis) const;

private:
    float sine_, cosine_;  // of half the angle
};

}  // namespace Tarvik
