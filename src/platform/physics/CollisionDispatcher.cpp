#include "platform/physics/CollisionDispatcher.h"

#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <utility>

namespace {
// m added to how near a triangle may come before the pair is handed to Bullet: far more
// than the error of Bullet's distance sums.
constexpr float kSlack = 0.05f;

// Reads what Bullet's compound algorithm keeps to itself, to tell whether its next pass
// would rebuild, create or drop a child's algorithm (which the shortcut must leave to it).
struct CompoundPeek : btCompoundCollisionAlgorithm {
    static int Revision(const btCompoundCollisionAlgorithm& a) { return a.*(&CompoundPeek::m_compoundShapeRevision); }
    static int Children(const btCompoundCollisionAlgorithm& a) {
        return (a.*(&CompoundPeek::m_childCollisionAlgorithms)).size();
    }
};

// The body's compound and the static mesh of a pair, or false when it is not such a pair.
bool BodyAndMesh(const btBroadphasePair& pair, const btCollisionObject*& body, const btCollisionObject*& mesh) {
    body = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    mesh = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (mesh->getUserIndex2() != PhysicsWorld::kColliderObject) std::swap(body, mesh);
    return body->getUserIndex2() == PhysicsWorld::kBodyObject && mesh->getUserIndex2() == PhysicsWorld::kColliderObject &&
           body->getCollisionShape()->isCompound() && mesh->isStaticObject() &&
           mesh->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Whether Bullet's pass would keep each child's algorithm as it is (none made, rebuilt or
// dropped); `low`..`high` get the children's bounds together (m).
bool ChildrenSettled(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& body,
                     const btCollisionObject& mesh, btVector3& low, btVector3& high) {
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    const int children = compound.getNumChildShapes();
    if (compound.getUpdateRevision() != CompoundPeek::Revision(algorithm) || CompoundPeek::Children(algorithm) != children)
        return false;
    btVector3 meshLow, meshHigh;
    mesh.getCollisionShape()->getAabb(mesh.getWorldTransform(), meshLow, meshHigh);
    low = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    high = -low;
    for (int i = 0; i < children; ++i) {
        btVector3 childLow, childHigh;
        compound.getChildShape(i)->getAabb(body.getWorldTransform() * compound.getChildTransform(i), childLow, childHigh);
        // Bullet makes a child's algorithm while the child's bounds meet the mesh's, and drops it after.
        if (TestAabbAgainstAabb2(childLow, childHigh, meshLow, meshHigh) != (algorithm.getChildAlgorithm(i) != nullptr))
            return false;
        low.setMin(childLow);
        high.setMax(childHigh);
    }
    return true;
}
}  // namespace

CollisionDispatcher::CollisionDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
    : btCollisionDispatcher(configuration), world_(world) {
    setNearCallback(&CollisionDispatcher::Near);
}

void CollisionDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& self = static_cast<CollisionDispatcher&>(dispatcher);
    if (self.Skips(pair, info)) return;
    defaultNearCallback(pair, dispatcher, info);
}

// True when Bullet's pass over the pair would add no contact and change no state: every
// child keeps the algorithm it has, no manifold holds a point, and no triangle comes within
// a manifold's breaking distance (plus the mesh's margin) of the body's bounds.
bool CollisionDispatcher::Skips(btBroadphasePair& pair, const btDispatcherInfo& info) {
    const btCollisionObject *body, *mesh;
    if (!shortcut_ || !pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
        !BodyAndMesh(pair, body, mesh) || !needsCollision(body, mesh))
        return false;
    // A compound against anything but a compound is Bullet's compound algorithm.
    auto& algorithm = static_cast<btCompoundCollisionAlgorithm&>(*pair.m_algorithm);
    btVector3 low, high;
    if (!ChildrenSettled(algorithm, *body, *mesh, low, high)) return false;
    manifolds_.resize(0);
    algorithm.getAllContactManifolds(manifolds_);
    btScalar reach = 0;
    for (int i = 0; i < manifolds_.size(); ++i) {
        if (manifolds_[i]->getNumContacts() > 0) return false;
        reach = std::max(reach, manifolds_[i]->getContactBreakingThreshold());
    }
    reach += mesh->getCollisionShape()->getMargin() + kSlack;
    const btVector3 grow(reach, reach, reach);
    if (world_.MeshMayTouch(*mesh, low - grow, high + grow)) return false;
    ++skipped_;
    return true;
}
