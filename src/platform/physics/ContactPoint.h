#pragma once

#include "platform/runtime/Vector3.h"

/// One point of a contact.
struct ContactPoint {
    Vector3 point;   ///< world position (m)
    Vector3 normal;  ///< unit, pointing from the other collider towards the receiver
    float separation = 0;  ///< negative while the two overlap (m)
};
