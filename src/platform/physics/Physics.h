#pragma once

#include "platform/physics/RaycastHit.h"

class Rigidbody;
#include "platform/runtime/Vector3.h"

/// World-wide physics settings and queries.
class Physics {
public:
    static constexpr int kAllLayers = -1;
    /// Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);

    /// Acceleration of every body that uses gravity (m/s²); (0, -9.81, 0) at start.
    static Vector3 gravity;
    /// Whether ray casts report trigger colliders (true at start).
    static bool queriesHitTriggers;

    /// Nearest hit along `direction` within `maxDistance` metres, on the layers in
    /// `layerMask`; true and `hit` filled when there is one. A zero direction hits nothing.
    /// A ray never hits a collider it starts inside; rays reach at most 100 km.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, int layerMask = kDefaultRaycastLayers);
    /// As above, passing through the colliders of `passed` (a body probing from inside itself
    /// need not be tested against its own shapes).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        int layerMask, const Rigidbody* passed);
    /// Whether anything is hit (see above).
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = 1e30f, int layerMask = kDefaultRaycastLayers);

    /// Makes layers `a` and `b` pass through each other (or collide again).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers `a` and `b` do not collide.
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Changes whenever the layer collision matrix may have changed.
    static unsigned layerMatrixVersion() { return matrixVersion_; }

private:
    static void Reset();
    friend struct PhysicsReset;
    static unsigned ignored_[32];
    static unsigned matrixVersion_;
};
