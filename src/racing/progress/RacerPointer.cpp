#include "racing/progress/RacerPointer.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/DrawnOnly.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {

namespace {
// The turn about the vertical to where `racer` faces seen from above: the half-angle formulas
// on its forward's level part, which cost no sine and no heading read back. A racer facing
// (nearly) straight up or down has no level forward to speak of; its heading decides.
Quaternion Heading(const Transform& racer) {
    Vector3 forward = racer.forward();
    float level = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (level < 1e-3f) return Quaternion::Euler(0.0f, racer.eulerAngleY(), 0.0f);
    float cosine = std::clamp(forward.z / level, -1.0f, 1.0f);
    float sine = std::sqrt((1 - cosine) / 2), half = std::sqrt((1 + cosine) / 2);
    // Headings past half a turn (facing left of +Z) have half angles past a quarter turn.
    return {0, sine, 0, forward.x < 0 ? -half : half};
}
}  // namespace

void RacerPointer::LateUpdate() {
    if (!target) return;
    if (target->destroyed()) {
        Destroy(gameObject());
        target = nullptr;
        return;
    }
    Vector3 at = target->position();
    if (!placed_) {
        wantedHeight = at.y + height;
        placed_ = true;
        drawnOnly_ = DrawnOnly::Holds(*transform(), this);
    }
    // Only ever seen: with nothing drawn it can stay where it is.
    if (drawnOnly_ && DrawnOnly::Unseen()) return;
    transform()->setPosition({at.x, wantedHeight, at.z});
    transform()->setRotation(Heading(*target));
}

}  // namespace Tarvik
