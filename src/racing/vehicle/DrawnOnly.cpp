#include "racing/vehicle/DrawnOnly.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Text.h"
#include "racing/vehicle/templates/ModelMesh.h"

namespace Tarvik {

bool DrawnOnly::Unseen() { return !PlayerLoop::rendering(); }

bool DrawnOnly::Holds(const Transform& part, const Component* asker) {
    // Anything else (a collider, a sound, a camera, a script) may be felt: such parts stay posed.
    for (const Component* c : part.gameObject()->GetComponentsInChildren<Component>(true)) {
        bool drawn = dynamic_cast<const Transform*>(c) || dynamic_cast<const ModelMesh*>(c) ||
                     dynamic_cast<const MeshRenderer*>(c) || dynamic_cast<const MeshFilter*>(c) ||
                     dynamic_cast<const Text*>(c);
        if (!drawn && c != asker) return false;
    }
    return true;
}

}  // namespace Tarvik
