#include "racing/ai/FixedTurn.h"

namespace Tarvik {

FixedTurn::FixedTurn(float degrees) {
    // About +Y the turn's y and w are the half angle's sine and cosine themselves (times 1).
    Quaternion turn = Quaternion::AngleAxis(degrees, Vector3::up());
    sine_ = turn.y;
    cosine_ = turn.w;
}

Quaternion FixedTurn::About(const Vector3& axis) const {
    // The same two paths as AngleAxis: a unit axis in float, any other divided in double.
    if (axis.sqrMagnitude() == 1.0f) return {axis.x * sine_, axis.y * sine_, axis.z * sine_, cosine_};
    double length = axis.magnitude();
    if (length < 1e-6) return Quaternion::identity();
    double s = sine_ / length;
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), cosine_};
}

}  // namespace Tarvik
