/*
 * Holds the hooks through which driver components are found, added and switched on or off without
 * this code knowing their classes.
 */
#include "racing/race/RacerDrivers.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"

namespace Tarvik {

RacerDrivers::Kind RacerDrivers::player;
RacerDrivers::Kind RacerDrivers::opponent;
std::function<void(Component&, AiDifficulty)> RacerDrivers::setDifficulty;

namespace {
const bool registered = StaticState::Register([] {
    RacerDrivers::player = {};
    RacerDrivers::opponent = {};
    RacerDrivers::setDifficulty = nullptr;
});
}

Component* RacerDrivers::Find(const Kind& kind, GameObject& racer) {
    return kind.find ? kind.find(racer) : nullptr;
}

// The racer's existing driver is reused and a new one is added only when none is found. Both hooks
// may be unset or give null, hence the second check before enabling.
void RacerDrivers::Enable(const Kind& kind, GameObject& racer) {
    Component* driver = Find(kind, racer);
    if (!driver && kind.add) driver = kind.add(racer);
    if (driver) driver->setEnabled(true);
}

void RacerDrivers::Disable(const Kind& kind, GameObject& racer) {
    if (Component* driver = Find(kind, racer)) driver->setEnabled(false);
}

}  // namespace Tarvik
