#pragma once

#include "racing/race/RouteMirror.h"

class GameObject;
class Transform;

namespace Tarvik {
class TrackLayout;
}

/// Chooses a circuit's normal or mirrored layout by the current stage, before the race
/// manager reads its route: containers of path nodes and start spawn points, and the
/// start-line markings of each direction. No current stage means the normal layout.
class MirrorSetter : public Tarvik::RouteMirror {
public:
    Transform* pathMirrorContainer = nullptr;
    Transform* spawnMirrorContainer = nullptr;
    Transform* pathContainer = nullptr;
    Transform* spawnContainer = nullptr;
    /// Start-line markings of the normal direction.
    GameObject* lineasSalidaContainer = nullptr;
    /// Start-line markings of the mirrored direction.
    GameObject* lineasSalidaMirrorContainer = nullptr;

    /// Takes both directions' containers and start lines from a built track.
    void UseTrack(const Tarvik::TrackLayout& track);
    /// Lays out the mirrored route when the current stage is in mirror mode, else the normal.
    void Init() override;

private:
    void UseMirrored();
    void UseNormal();
};
