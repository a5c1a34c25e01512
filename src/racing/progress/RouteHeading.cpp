#include "racing/progress/RouteHeading.h"

#include <cmath>
#include <limits>

namespace Tarvik {

namespace {
// LookRotation step for step, with the world's up known so its cross product folds (the
// multiplications by zero stay: they decide the signs of zeros).
Quaternion General(Vector3 direction) {
    Vector3 f = direction.normalized();
    if (f == Vector3::zero()) return Quaternion::identity();
    Vector3 r = Vector3::Cross(Vector3::up(), f).normalized();
    // Along the vertical: the general form's shortest turn.
    if (r == Vector3::zero()) return Quaternion::LookRotation(direction);
    return Quaternion::FromBasis(r, Vector3::Cross(f, r), f);
}
}  // namespace

// A finite length above normalized()'s floor makes a unit vector, never one that compares
// equal to zero, so the general form's two zero checks are the length checks themselves.
Quaternion RouteHeading::Along(Vector3 direction) {
    float length = direction.magnitude();
    if (!(length > 1e-5f && length <= std::numeric_limits<float>::max())) return General(direction);
    Vector3 f = direction / length;
    Vector3 side = Vector3::Cross(Vector3::up(), f);
    float across = side.magnitude();
    if (!(across > 1e-5f)) return Quaternion::LookRotation(direction);
    Vector3 r = side / across;
    return Quaternion::FromBasis(r, Vector3::Cross(f, r), f);
}

}  // namespace Tarvik
