#include "racing/progress/RouteHeading.h"

#include <cmath>

namespace Tarvik {

namespace {
// The general rotation from its matrix's columns, step for step; here it inlines with the up
// vector known, and the compiler folds only what is exact (multiplications by zero stay, as
// they decide the signs of zeros).
Quaternion FromColumns(Vector3 r, Vector3 u, Vector3 f) {
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    return q.normalized();
}
}  // namespace

Quaternion RouteHeading::Along(Vector3 direction) {
    Vector3 f = direction.normalized();
    if (f == Vector3::zero()) return Quaternion::identity();
    Vector3 r = Vector3::Cross(Vector3::up(), f).normalized();
    // Along the vertical: the general form's shortest turn.
    if (r == Vector3::zero()) return Quaternion::LookRotation(direction);
    return FromColumns(r, Vector3::Cross(f, r), f);
}

}  // namespace Tarvik
