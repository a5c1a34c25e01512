#include "inrace/AuxAutoAcceleration.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "racing/input/PlayerControl.h"

EventHandler AuxAutoAcceleration::VehicleSpawned;

namespace {
const bool registered = StaticState::Register([] { AuxAutoAcceleration::VehicleSpawned.Clear(); });
}

void AuxAutoAcceleration::Start() {
    Hold();
    VehicleSpawned.Raise();
}

// The driver reads the stored choice when it starts, which may be after this did; holding
// every frame, before the driver's own update, keeps the throttle full from its first frame.
void AuxAutoAcceleration::Update() {
    Hold();
}

void AuxAutoAcceleration::Hold() const {
    if (auto* control = GetComponent<Tarvik::PlayerControl>()) control->autoAcceleration = true;
}
