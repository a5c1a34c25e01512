#include "racing/progress/RouteHeading.h"

#include <cmath>

namespace Tarvik {

// LookRotation step for step, with the world's up known so its cross product folds (the
// multiplications by zero stay: they decide the signs of zeros).
Quaternion RouteHeading::Along(Vector3 direction) {
    Vector3 f = direction.normalized();
    if (f == Vector3::zero()) return Quaternion::identity();
    Vector3 r = Vector3::Cross(Vector3::up(), f).normalized();
    // Along the vertical: the general form's shortest turn.
    if (r == Vector3::zero()) return Quaternion::LookRotation(direction);
    return Quaternion::FromBasis(r, Vector3::Cross(f, r), f);
}

}  // namespace Tarvik
