/*
 * Each frame copies the active state of each direction's route container to its brake-zone
 * container, leaving alone a pair with a null member.
 */
#include "racing/track/TrackLayout.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Tarvik {
namespace {

void Follow(Transform* zones, Transform* path) {
    if (zones == nullptr || path == nullptr) return;
    const bool wanted = path->gameObject()->activeSelf();
    // SetActive is called only when the state differs.
    if (zones->gameObject()->activeSelf() != wanted) zones->gameObject()->SetActive(wanted);
}

}  // namespace

void TrackLayout::Update() {
    Follow(brakezoneContainer, pathContainer);
    Follow(brakezoneMirrorContainer, pathMirrorContainer);
}

}  // namespace Tarvik
