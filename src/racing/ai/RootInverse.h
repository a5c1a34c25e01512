#pragma once

#include "platform/runtime/Vector3.h"

class Transform;

namespace Tarvik {

/// A world point in a rider's space from the axes its rotation gives straight away, for a root
/// at unit scale, whose cached pose the physics leaves stale every step: the same bits as
/// Transform::InverseTransformPoint without building that pose.
class RootInverse {
public:
    /// rider.InverseTransformPoint(point), bit for bit (m).
    static Vector3 OfPoint(const Transform& rider, const Vector3& point);
    /// The same, for a caller that already holds rider.forward().
    static Vector3 OfPoint(const Transform& rider, const Vector3& point, const Vector3& forward);
    /// The inverse of the basis `x`, `y`, `z` at `origin` applied to `point`, summed and rounded
    /// as InverseTransformPoint does; zero for a basis with no inverse.
    static Vector3 Apply(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& origin,
                         const Vector3& point);
};

}  // namespace Tarvik
