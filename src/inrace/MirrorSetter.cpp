/*
 * Switches a track between its normal and mirrored layouts by activating one set of containers and
 * deactivating the other. The container fields must be filled, for instance through UseTrack,
 * before Init reads the current stage and picks a layout. Only the mirrored branch writes to the
 * race manager; the normal branch leaves the manager's route as it stands.
 */
#include "inrace/MirrorSetter.h"

#include "career/StageManager.h"
#include "content/StageInfo.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "racing/race/RaceManager.h"
#include "racing/track/TrackLayout.h"

namespace {
// A null container is skipped, and the activeSelf test avoids a SetActive call that would change
// nothing.
void Show(Transform* container, bool active) {
    if (container && container->gameObject()->activeSelf() != active) container->gameObject()->SetActive(active);
}
void Show(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void MirrorSetter::UseTrack(const Tarvik::TrackLayout& track) {
    pathContainer = track.pathContainer;
    spawnContainer = track.spawnContainer;
    pathMirrorContainer = track.pathMirrorContainer;
    spawnMirrorContainer = track.spawnMirrorContainer;
    // Start lines are kept as objects, not transforms, so a missing one must become null here
    // instead of being dereferenced.
    auto objectOf = [](Transform* t) { return t ? t->gameObject() : nullptr; };
    lineasSalidaContainer = objectOf(track.lineasSalidaContainer);
    lineasSalidaMirrorContainer = objectOf(track.lineasSalidaMirrorContainer);
}

void MirrorSetter::Init() {
    const StageInfo* stage = StageManager::currentStage;
    if (!stage || !stage->mirrorMode) {
        UseNormal();
        return;
    }
    // Both mirrored containers are required, since a route without its start points is no use. The
    // start-line markings are optional and not checked.
    if (!pathMirrorContainer || !spawnMirrorContainer) {
        Debug::LogError("MirrorSetter on {}: the stage {} is mirrored but this track has no mirrored "
                        "path or spawn points; racing the normal layout", name(), stage->id);
        UseNormal();
        return;
    }
    UseMirrored();
}

void MirrorSetter::UseMirrored() {
    Show(pathMirrorContainer, true);
    Show(spawnMirrorContainer, true);
    // Without this hand-over the manager would keep whatever containers it had before. With no
    // manager the objects are still switched.
    if (auto* race = Tarvik::RaceManager::instance) {
        race->pathContainer = pathMirrorContainer;
        race->spawnpointContainer = spawnMirrorContainer;
    } else {
        Debug::LogError("MirrorSetter on {}: no race manager to hand the mirrored route to", name());
    }
    Show(pathContainer, false);
    Show(spawnContainer, false);
    Show(lineasSalidaContainer, false);
    Show(lineasSalidaMirrorContainer, true);
}

void MirrorSetter::UseNormal() {
    Show(pathContainer, true);
    Show(spawnContainer, true);
    Show(pathMirrorContainer, false);
    Show(spawnMirrorContainer, false);
    Show(lineasSalidaContainer, true);
    Show(lineasSalidaMirrorContainer, false);
}
