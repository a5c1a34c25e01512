#include "racing/ai/SteerSide.h"

#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"

#include <cmath>

namespace Tarvik {

float SteerSide::Of(const Vector3& local) {
    // Plainly to one side the arctangent has the sign of x. A zero x (whose sign atan2 reads
    // together with z's), a NaN, or an x so small against z that the angle could round to -0
    // take the formula itself.
    if (local.x > 0 && !std::isnan(local.z)) return 1;
    if (local.x < 0 && -local.x > std::fabs(local.z) * 1e-30f) return -1;
    return Mathf::Sign(Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg);
}

float SteerSide::OfPoint(const Transform& rider, const Vector3& point) {
    // A root at unit scale has its near-unit rotation's axes for a basis, whose inverse's first
    // row lies within 1e-5 of the lengths from its +X: a point further aside than 1e-4 of its
    // distance is on the side the plain dot says. Anything else takes the inverse.
    const Vector3 scale = rider.localScale();
    if (!rider.parent() && scale.x == 1 && scale.y == 1 && scale.z == 1) {
        const Vector3 d = point - rider.position(), right = rider.right();
        const double aside = double(right.x) * d.x + double(right.y) * d.y + double(right.z) * d.z;
        const double distance = double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z;
        if (distance > 1e-30 && distance < 1e30 && aside * aside > 1e-8 * distance) return aside > 0 ? 1 : -1;
    }
    return Of(rider.InverseTransformPoint(point));
}

}  // namespace Tarvik
