#include "racing/ai/BehindSide.h"

namespace Tarvik {

bool BehindSide::Of(const Vector3& forward, const Vector3& toPoint) {
    const double ax = forward.x, ay = forward.y, az = forward.z, bx = toPoint.x, by = toPoint.y, bz = toPoint.z;
    const double cosine = ax * bx + ay * by + az * bz;
    // At or short of square the angle rounds to no more than 90 degrees, and so does one a
    // rounding's width past it: the sign of this dot can only differ from Angle's where both say no.
    if (cosine >= 0) return false;
    // Past square by 1e-5 of the lengths the angle is at least 90.0005 degrees, far beyond
    // a float's step at 90. NaN and infinities fail this test and take the formula.
    const double lengths = (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
    if (cosine * cosine > 1e-10 * lengths) return true;
    return Vector3::Angle(forward, toPoint) > 90;
}

}  // namespace Tarvik
