/*
 * Reaches the other side's transform through its object, null without one.
 */
#include "platform/physics/Collision.h"

#include "platform/runtime/GameObject.h"

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }
