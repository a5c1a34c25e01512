/*
 * Falls back to the object's route nodes when no spawnpoints were set.
 */
#include "racing/race/SpawnpointContainer.h"

#include "racing/progress/RouteNodes.h"

namespace Tarvik {

void SpawnpointContainer::Awake() {
    if (spawnpoints.empty()) spawnpoints = RouteNodes::Of(*transform());
}

}  // namespace Tarvik
