#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

/// On the player's bike: the throttle stays full, and the bike announces itself. Holds
/// whichever order it and the player's driver start in, and when the driver comes later.
class AuxAutoAcceleration : public Component {
public:
    /// Raised when the player's bike starts.
    static EventHandler VehicleSpawned;

    void Start() override;
    void Update() override;

private:
    void Hold() const;
};
