#include "racing/ai/RootInverse.h"

#include "platform/runtime/Transform.h"

#include <cmath>

namespace Tarvik {

namespace {

// Four float lanes (the fourth unused): each lane rounds as the lone float would.
using Lanes = float __attribute__((vector_size(16)));

}  // namespace

Vector3 RootInverse::Apply(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& origin,
                           const Vector3& point) {
    // The three cross products y*z, z*x and x*y, one row of lanes per component: lane k of row
    // i is component i of the k-th product, so the three dot products with the offset are three
    // lane-wise sums, each in the order a.x * b.x + a.y * b.y + a.z * b.z.
    const Lanes rows[3] = {
        Lanes{y.y, z.y, x.y, 0} * Lanes{z.z, x.z, y.z, 0} - Lanes{y.z, z.z, x.z, 0} * Lanes{z.y, x.y, y.y, 0},
        Lanes{y.z, z.z, x.z, 0} * Lanes{z.x, x.x, y.x, 0} - Lanes{y.x, z.x, x.x, 0} * Lanes{z.z, x.z, y.z, 0},
        Lanes{y.x, z.x, x.x, 0} * Lanes{z.y, x.y, y.y, 0} - Lanes{y.y, z.y, x.y, 0} * Lanes{z.x, x.x, y.x, 0},
    };
    const float det = x.x * rows[0][0] + x.y * rows[1][0] + x.z * rows[2][0];
    if (!(std::fabs(det) > 1e-12f)) return Vector3::zero();
    const float dx = point.x - origin.x, dy = point.y - origin.y, dz = point.z - origin.z;
    const Lanes result = (rows[0] * dx + rows[1] * dy + rows[2] * dz) / det;
    return {result[0], result[1], result[2]};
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
