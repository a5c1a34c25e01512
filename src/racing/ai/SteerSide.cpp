#include "racing/ai/SteerSide.h"

#include "platform/runtime/Mathf.h"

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

}  // namespace Tarvik
