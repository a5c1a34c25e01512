#include "racing/progress/RacerPointer.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/Motorbike_Controller.h"

namespace Tarvik {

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
    }
    transform()->setPosition({at.x, wantedHeight, at.z});
    auto* bike = bikeLookup_.Of(*target);
    transform()->setRotation(Quaternion::Euler(0.0f, bike ? bike->heading() : target->eulerAngleY(), 0.0f));
}

}  // namespace Tarvik
