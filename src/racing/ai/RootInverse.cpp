#include "racing/ai/RootInverse.h"

#include "platform/runtime/Transform.h"

#include <cmath>

namespace Tarvik {

namespace {

// Component by component as the pose's lanes take it: each product, then the difference.
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Sum(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Vector3 RootInverse::Apply(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& origin,
                           const Vector3& point) {
    const Vector3 yz = Cross(y, z), zx = Cross(z, x), xy = Cross(x, y);
    const float det = Sum(x, yz);
    if (!(std::fabs(det) > 1e-12f)) return Vector3::zero();
    const Vector3 d{point.x - origin.x, point.y - origin.y, point.z - origin.z};
    return {Sum(yz, d) / det, Sum(zx, d) / det, Sum(xy, d) / det};
}

Vector3 RootInverse::OfPoint(const Transform& rider, const Vector3& point) {
    return OfPoint(rider, point, rider.forward());
}

Vector3 RootInverse::OfPoint(const Transform& rider, const Vector3& point, const Vector3& forward) {
    // At a root the pose's columns are the rotation's axes times the scale, and times 1 they
    // are the axes' own bits.
    const Vector3 scale = rider.localScale();
    if (rider.parent() || !(scale.x == 1 && scale.y == 1 && scale.z == 1)) return rider.InverseTransformPoint(point);
    return Apply(rider.right(), rider.up(), forward, rider.position(), point);
}

}  // namespace Tarvik
