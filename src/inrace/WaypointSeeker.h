#pragma once

#include "platform/runtime/Component.h"

/// The direction assist on a racer. The bike's wheels keep `isOut` up to date; turning the
/// bike back towards the route comes with the race assists.
class WaypointSeeker : public Component {
public:
    /// The bike is off the road (written by its wheels).
    bool isOut = false;
};
