#include "platform/physics/CollisionDispatcher.h"

#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace {
// m added to how near a triangle may come before the pair is handed to Bullet: far more
// than the error of Bullet's distance sums.
constexpr float kSlack = 0.05f;
// m a body's broadphase bounds must keep inside a mesh's before its children's bounds (which
// they hold, but for rounding far smaller than this) are taken to meet the mesh's.
constexpr float kInside = 0.01f;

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
// dropped) against `other`; `low`..`high` get the children's bounds together (m).
bool ChildrenSettled(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& body,
                     const btCollisionObject& other, btVector3& low, btVector3& high) {
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    const int children = compound.getNumChildShapes();
    if (compound.getUpdateRevision() != CompoundPeek::Revision(algorithm) || CompoundPeek::Children(algorithm) != children)
        return false;
    btVector3 otherLow, otherHigh;
    PhysicsWorld::ShapeBounds(other, otherLow, otherHigh);
    low = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    high = -low;
    for (int i = 0; i < children; ++i) {
        btVector3 childLow, childHigh;
        CollisionDispatcher::ChildBounds(compound, i, body.getWorldTransform(), childLow, childHigh);
        // Bullet makes a child's algorithm while the child's bounds meet the other's, and drops it after.
        if (TestAabbAgainstAabb2(childLow, childHigh, otherLow, otherHigh) != (algorithm.getChildAlgorithm(i) != nullptr))
            return false;
        low.setMin(childLow);
        high.setMax(childHigh);
    }
    return true;
}

// Whether the box `low`..`high` lies inside `outerLow`..`outerHigh` (false for a NaN).
bool Contains(const btVector3& outerLow, const btVector3& outerHigh, const btVector3& low, const btVector3& high) {
    for (int a = 0; a < 3; ++a)
        if (!(outerLow[a] <= low[a] && high[a] <= outerHigh[a])) return false;
    return true;
}

// The body's compound of boxes and the trigger box of a pair, or false when it is not such a pair.
bool BodyAndTrigger(const btCollisionObject& a, const btCollisionObject& b, const btCollisionObject*& body,
                    const btCollisionObject*& trigger) {
    body = &a;
    trigger = &b;
    if (trigger->getUserIndex2() != PhysicsWorld::kColliderObject) std::swap(body, trigger);
    if (body->getUserIndex2() != PhysicsWorld::kBodyObject || trigger->getUserIndex2() != PhysicsWorld::kColliderObject ||
        trigger->hasContactResponse() || trigger->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        !body->getCollisionShape()->isCompound())
        return false;
    const auto& compound = *static_cast<const btCompoundShape*>(body->getCollisionShape());
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

// m a box must keep inside another on every side before it is taken to lie within it: far
// more than the rounding of the sums below.
constexpr float kWithin = 0.001f;

// Whether two boxes of half extents `ha` and `hb` (m) round the origins of frames `a` and `b`
// overlap or touch: no face normal of either and no cross of their edges separates them.
// With `within`, it tells whether box a lies inside box b by kWithin, when no cross need be tried.
bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb, bool* within) {
    if (within) *within = false;
    constexpr btScalar kParallel = 1e-6f;  // keeps a cross of near-parallel edges from separating
    const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());  // r[i][j]: a's axis i · b's axis j
    const btVector3 t = (b.getOrigin() - a.getOrigin()) * a.getBasis();  // in a's axes
    btMatrix3x3 abs = r.absolute();
    for (int i = 0; i < 3; ++i) abs[i] += btVector3(kParallel, kParallel, kParallel);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb.dot(abs[i])) return false;
    bool inside = true;
    for (int j = 0; j < 3; ++j) {
        const btScalar along = std::fabs(t.dot(r.getColumn(j))), reach = ha.dot(abs.getColumn(j));
        if (along > reach + hb[j]) return false;
        inside = inside && along + reach < hb[j] - kWithin;
    }
    if (within && (*within = inside)) return true;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reach = ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j] + hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reach) return false;
        }
    }
    return true;
}
}  // namespace

// A box's bounds are the sums of Bullet's box bounds, without its two virtual calls.
void CollisionDispatcher::ChildBounds(const btCompoundShape& compound, int child, const btTransform& frame,
                                      btVector3& low, btVector3& high) {
    const btCollisionShape& shape = *compound.getChildShape(child);
    const btTransform at = frame * compound.getChildTransform(child);
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return shape.getAabb(at, low, high);
    const auto& box = static_cast<const btBoxShape&>(shape);
    btTransformAabb(box.getHalfExtentsWithoutMargin(), box.getMarginNV(), at, low, high);
}

CollisionDispatcher::CollisionDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
    : btCollisionDispatcher(configuration), world_(world) {
    setNearCallback(&CollisionDispatcher::Near);
    setBoxTriangleContacts(true);
}

void CollisionDispatcher::setBoxTriangleContacts(bool value) {
    boxTriangleContacts_ = value;
    registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                value ? &boxTriangle_
                                      : m_collisionConfiguration->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE,
                                                                                                  TRIANGLE_SHAPE_PROXYTYPE));
}

void CollisionDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& self = static_cast<CollisionDispatcher&>(dispatcher);
    if (self.AnswerTrigger(pair, info) || self.Skips(pair, info)) return;
    defaultNearCallback(pair, dispatcher, info);
}

void CollisionDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                    btDispatcher* dispatcher) {
    touches_.clear();
    std::swap(lastSkips_, skips_);
    skips_.clear();
    // Bullet's hashed cache walks its array in order when it need not sort it, and our near
    // callback never asks it to drop a pair on the way.
    if (!walkPairs_ || info.m_deterministicOverlappingPairs || getNearCallback() != &CollisionDispatcher::Near ||
        typeid(*pairCache) != typeid(btHashedOverlappingPairCache))
        return btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) Near(pairs[i], *this, info);
}

void CollisionDispatcher::Forget(const btCollisionObject* object) {
    std::erase_if(touches_, [object](const TriggerTouch& t) { return t.body == object || t.trigger == object; });
}

bool CollisionDispatcher::AnswersTrigger(const btCollisionObject& a, const btCollisionObject& b) const {
    const btCollisionObject *body, *trigger;
    return shortcut_ && BodyAndTrigger(a, b, body, trigger);
}

// Bullet's pass still runs when it would make or drop a child's algorithm (its manifold's
// place in the dispatcher orders the solver's work); the overlaps come from the boxes.
bool CollisionDispatcher::AnswerTrigger(btBroadphasePair& pair, const btDispatcherInfo& info) {
    const btCollisionObject *body, *trigger;
    if (!shortcut_ || !BodyAndTrigger(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                      *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject), body, trigger))
        return false;
    const bool within = Touches(*body, *trigger);
    if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
        (needsCollision(body, trigger) && !Settled(static_cast<btCompoundCollisionAlgorithm&>(*pair.m_algorithm), *body,
                                                   *trigger, within)))
        defaultNearCallback(pair, *this, info);
    else
        ++triggersAnswered_;
    return true;
}

// Adds the children of `body` that overlap `trigger` to the step's overlaps; true when every
// child lies well inside the trigger.
bool CollisionDispatcher::Touches(const btCollisionObject& body, const btCollisionObject& trigger) {
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    const btVector3& half = static_cast<const btBoxShape*>(trigger.getCollisionShape())->getHalfExtentsWithMargin();
    bool allWithin = true;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const auto& child = *static_cast<const btBoxShape*>(compound.getChildShape(i));
        bool within = false;
        if (BoxesOverlap(body.getWorldTransform() * compound.getChildTransform(i), child.getHalfExtentsWithMargin(),
                         trigger.getWorldTransform(), half, insideTriggers_ ? &within : nullptr))
            touches_.push_back({&body, i, &trigger});
        allWithin = allWithin && within;
    }
    return allWithin;
}

// ChildrenSettled for a body and a trigger. A child well inside the trigger box lies in the
// trigger's bounds, and so do its own bounds in part, which therefore meet the trigger's.
bool CollisionDispatcher::Settled(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& body,
                                  const btCollisionObject& trigger, bool within) {
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    const int children = compound.getNumChildShapes();
    if (!within) {
        btVector3 low, high;
        return ChildrenSettled(algorithm, body, trigger, low, high);
    }
    if (compound.getUpdateRevision() != CompoundPeek::Revision(algorithm) || CompoundPeek::Children(algorithm) != children)
        return false;
    for (int i = 0; i < children; ++i)
        if (!algorithm.getChildAlgorithm(i)) return false;
    ++triggersWithin_;
    return true;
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
    btScalar reach;
    if (!Remembered(pair, algorithm, reach) && !EmptyManifolds(algorithm, *mesh, reach)) return false;
    const btVector3 grow(reach, reach, reach);
    const Inside inside = ClearInside(algorithm, *body, *mesh, grow);
    if (inside != Inside::Clear) {
        const auto* rigid = btRigidBody::upcast(body);
        const btVector3 motion = rigid ? rigid->getLinearVelocity() * info.m_timeStep : btVector3(0, 0, 0);
        // Settled in the mesh's bounds: the broadphase box, which holds the children's, may be
        // found clear without working out the children's bounds, and the box found clear
        // round it spares ClearInside's later steps more often than one round the children.
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        if (inside != Inside::Settled ||
            world_.BodyMayTouchMesh(*body, *mesh, proxy->m_aabbMin - grow, proxy->m_aabbMax + grow, motion, true)) {
            btVector3 low, high;
            if (!ChildrenSettled(algorithm, *body, *mesh, low, high)) return false;
            if (world_.BodyMayTouchMesh(*body, *mesh, low - grow, high + grow, motion)) return false;
        }
    }
    ++skipped_;
    RememberSkip(pair, algorithm, reach);
    return true;
}

// Whether the pair was skipped in the pass before, and then with what `reach` (m). Only
// Bullet's pass over a pair changes its manifolds, so they are as they were then, empty. The
// pair keeps where its skip went in that pass's table; a stale number finds another algorithm.
bool CollisionDispatcher::Remembered(const btBroadphasePair& pair, const btCompoundCollisionAlgorithm& algorithm,
                                     btScalar& reach) {
    const int at = pair.m_internalTmpValue - 1;
    if (!rememberSkips_ || at < 0 || at >= static_cast<int>(lastSkips_.size()) || lastSkips_[at].algorithm != &algorithm)
        return false;
    reach = lastSkips_[at].reach;
    ++rememberedSkips_;
    return true;
}

// Whether no manifold of the pair holds a point; `reach` gets how near a triangle may come
// before Bullet's pass could add one (m).
bool CollisionDispatcher::EmptyManifolds(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& mesh,
                                         btScalar& reach) {
    manifolds_.resize(0);
    const_cast<btCompoundCollisionAlgorithm&>(algorithm).getAllContactManifolds(manifolds_);
    reach = 0;
    for (int i = 0; i < manifolds_.size(); ++i) {
        if (manifolds_[i]->getNumContacts() > 0) return false;
        reach = std::max(reach, manifolds_[i]->getContactBreakingThreshold());
    }
    reach += mesh.getCollisionShape()->getMargin() + kSlack;
    return true;
}

// Every skipped pair of the pass gets a place in its table, since a body meets many meshes.
void CollisionDispatcher::RememberSkip(btBroadphasePair& pair, const btCompoundCollisionAlgorithm& algorithm,
                                       btScalar reach) {
    skips_.push_back({&algorithm, reach});
    pair.m_internalTmpValue = static_cast<int>(skips_.size());
}

// The children's bounds lie in the body's broadphase bounds, set from the compound's this step.
// With those well inside the mesh's, each child's meet the mesh's, so Bullet's pass keeps every
// child's algorithm when each has one; and a box remembered clear of the mesh that holds them
// (widened by `grow`, m) holds the children's too, whose own bounds are then not needed.
CollisionDispatcher::Inside CollisionDispatcher::ClearInside(const btCompoundCollisionAlgorithm& algorithm,
                                                             const btCollisionObject& body, const btCollisionObject& mesh,
                                                             const btVector3& grow) const {
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    const int children = compound.getNumChildShapes();
    if (!proxy || !body.isActive() || compound.getUpdateRevision() != CompoundPeek::Revision(algorithm) ||
        CompoundPeek::Children(algorithm) != children)
        return Inside::Unknown;
    const btVector3 inside(kInside, kInside, kInside);
    btVector3 meshLow, meshHigh;
    PhysicsWorld::ShapeBounds(mesh, meshLow, meshHigh);
    if (!Contains(meshLow + inside, meshHigh - inside, proxy->m_aabbMin, proxy->m_aabbMax)) return Inside::Unknown;
    for (int i = 0; i < children; ++i)
        if (!algorithm.getChildAlgorithm(i)) return Inside::Unknown;
    return world_.BodyClearOfMesh(body, mesh, proxy->m_aabbMin - grow, proxy->m_aabbMax + grow) ? Inside::Clear
                                                                                               : Inside::Settled;
}
