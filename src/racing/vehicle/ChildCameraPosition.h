#pragma once

#include "platform/runtime/Component.h"
#include "racing/vehicle/CameraMode.h"

namespace Tarvik {

/// A camera mounting point on a bike: the race camera sits here in `mode`.
class ChildCameraPosition : public Component {
public:
    CameraMode mode = CameraMode::Fixed;
};

}  // namespace Tarvik
