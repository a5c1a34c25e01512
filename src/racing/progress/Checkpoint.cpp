/*
 * Gives the track gates below a container the checkpoint component that races count, copying each
 * gate's kind and time bonus.
 */
#include "racing/progress/Checkpoint.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "racing/track/TrackGate.h"

namespace Tarvik {

void Checkpoint::MarkTrackGates(Transform& container) {
    for (TrackGate* gate : container.GetComponentsInChildren<TrackGate>(true)) {
        // A gate that already has a checkpoint keeps its own settings, so a repeated call changes
        // nothing.
        if (gate->GetComponent<Checkpoint>()) continue;
        auto* checkpoint = gate->gameObject()->AddComponent<Checkpoint>();
        checkpoint->checkpointType = gate->type == TrackGateType::Speedtrap ? CheckpointType::Speedtrap
                                                                            : CheckpointType::TimeCheckpoint;
        checkpoint->timeToAdd = gate->timeToAdd;
    }
}

}  // namespace Tarvik
