/*
 * Holds the world-wide settings and the layer matrix, and hands ray casts to the one PhysicsWorld,
 * made if need be. The world reads gravity at each step and asks the matrix when it filters pairs,
 * so a matrix change also makes a live world pair its objects anew.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"

Vector3 Physics::gravity{0, -9.81f, 0};
bool Physics::queriesHitTriggers = true;
unsigned Physics::ignored_[32] = {};
unsigned Physics::matrixVersion_ = 0;

struct PhysicsReset {
    PhysicsReset() { StaticState::Register([] { Physics::Reset(); }); }
};
static const PhysicsReset physicsReset;

void Physics::Reset() {
    gravity = {0, -9.81f, 0};
    queriesHitTriggers = true;
    for (unsigned& row : ignored_) row = 0;
    // Raised, not zeroed: the world compares it with the number its cached ray answers were stored
    // under.
    ++matrixVersion_;
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, layerMask,
                                            queriesHitTriggers, nullptr, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, const Rigidbody* passed) {
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, layerMask, queriesHitTriggers, nullptr,
                                            hit, passed);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("Physics::IgnoreLayerCollision: layers must be 0..31, got " +
                        std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    unsigned bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        // Both rows change, so the order of the layers does not matter: for 8 and 10, row 8 gains
        // bit 10 and row 10 gains bit 8.
        ignored_[a] |= bitB;
        ignored_[b] |= bitA;
    } else {
        ignored_[a] &= ~bitB;
        ignored_[b] &= ~bitA;
    }
    ++matrixVersion_;
    // Existing() makes no world: one made later reads the matrix as it finds its pairs.
    if (auto* world = PhysicsWorld::Existing()) world->ResetPairs();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Layers outside 0..31 count as colliding, and the shift below stays under 32.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignored_[a] >> b) & 1u;
}
