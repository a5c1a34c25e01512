#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BoxRayCast.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionDispatcher.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PairBroadphase.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Transform.h"

#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {
std::unique_ptr<PhysicsWorld> current;

const bool registered = StaticState::Register([] {
    PlayerLoop::SetPhysics(nullptr);
    current.reset();
});

// Steps a static collider must keep still before rays find it through the grid (a rebuild
// costs milliseconds, so colliders that come, go or move often are tested on their own).
constexpr int kQuietSteps = 10;
// m added round everything a fast body's swept sphere might touch, past shape margins.
constexpr float kSweepSlack = 0.05f;
// A sweep's path box known clear of the grid reaches this many steps ahead, this far (m) to
// the sides and up and down, past a rounding slack (m): the paths of the next steps fit in it.
constexpr float kClearSteps = 6.0f;
constexpr float kClearAside = 0.3f;
constexpr float kClearAbove = 0.1f;
constexpr float kClearSlack = 0.01f;
// A path found clear of the grid by a margin (m) is stretched this many steps ahead: a body's
// next paths mostly keep within the margin of it, even where the ground is close below.
constexpr float kCorridorSteps = 12.0f;
constexpr float kCorridorMargin = 0.05f;

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

const PhysicMaterial* MaterialOf(const btCollisionObject* object, int child) {
    const Collider* collider = PhysicsWorld::ColliderOf(object, child);
    return collider ? collider->material() : nullptr;
}

// Friction and bounce of a contact are the means of both sides' materials.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const PhysicMaterial* m0 = MaterialOf(w0->getCollisionObject(), index0);
    const PhysicMaterial* m1 = MaterialOf(w1->getCollisionObject(), index1);
    PhysicMaterial defaults;
    if (!m0) m0 = &defaults;
    if (!m1) m1 = &defaults;
    point.m_combinedFriction = (m0->friction + m1->friction) * 0.5f;
    point.m_combinedRestitution = (m0->bounciness + m1->bounciness) * 0.5f;
    return true;
}

// Bullet's TestAabbAgainstAabb2 (a NaN separates nothing), giving up at the first axis that
// separates the boxes: for a pass over many boxes far apart along the ground.
bool Overlap(const btVector3& low1, const btVector3& high1, const btVector3& low2, const btVector3& high2) {
    return !(low1.x() > high2.x() || high1.x() < low2.x()) && !(low1.z() > high2.z() || high1.z() < low2.z()) &&
           !(low1.y() > high2.y() || high1.y() < low2.y());
}

// Whether the box `low`..`high` lies inside the box `outerLow`..`outerHigh`.
bool Inside(const btVector3& low, const btVector3& high, const btVector3& outerLow, const btVector3& outerHigh) {
    return outerLow.x() <= low.x() && outerLow.y() <= low.y() && outerLow.z() <= low.z() && outerHigh.x() >= high.x() &&
           outerHigh.y() >= high.y() && outerHigh.z() >= high.z();
}

bool IsDynamic(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }
bool IsTrigger(const btCollisionObject& o) { return !o.hasContactResponse(); }
}  // namespace

struct PhysicsWorld::Filter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit Filter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->ShouldCollide(*static_cast<btCollisionObject*>(p0->m_clientObject),
                                    *static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<CollisionDispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<PairBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<Filter>(this)),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                configuration_.get())) {
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setForceUpdateAllAabbs(false);  // static shapes are updated when they move
    dynamics_->setGravity(ToBullet(Physics::gravity));
    gContactAddedCallback = &CombineMaterials;
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (a reset): leave them holding nothing of it.
    contacts_.Clear();
    for (WheelCollider* wheel : wheels_) wheel->Detach();
    for (Rigidbody* body : bodies_) {
        RemoveBody(body);
        body->ReleaseColliders();
        body->registered_ = false;
    }
    for (Collider* collider : colliders_) {
        Detach(collider);
        collider->registered_ = false;
    }
    gContactAddedCallback = nullptr;
}

PhysicsWorld& PhysicsWorld::Instance() {
    if (!current) {
        current = std::make_unique<PhysicsWorld>();
        PlayerLoop::SetPhysics(current.get());
    }
    return *current;
}

PhysicsWorld* PhysicsWorld::Existing() { return current.get(); }

void PhysicsWorld::Step(float seconds) {
    Refresh();
    BeforeStep(seconds);
    SimulateWheels(seconds);
    dynamics_->stepSimulation(seconds, 0);  // exactly one step of exactly `seconds`
    AfterStep();
    contacts_.Collect(*dispatcher_);
    SettleRays();
}

void PhysicsWorld::DispatchContacts() { contacts_.Dispatch(); }

bool PhysicsWorld::fastContacts() const { return dispatcher_->shortcut(); }

void PhysicsWorld::setFastContacts(bool value) { dispatcher_->setShortcut(value); }

bool PhysicsWorld::boxTriangleContacts() const { return dispatcher_->boxTriangleContacts(); }

void PhysicsWorld::setBoxTriangleContacts(bool value) { dispatcher_->setBoxTriangleContacts(value); }

void PhysicsWorld::setFastStep(bool value) {
    fastStep_ = value;
    static_cast<DynamicsWorld&>(*dynamics_).setFast(value);
}

long long PhysicsWorld::skippedPairs() const { return dispatcher_->skipped(); }

long long PhysicsWorld::rememberedSkips() const { return dispatcher_->rememberedSkips(); }

long long PhysicsWorld::answeredTriggerPairs() const { return dispatcher_->triggersAnswered(); }

int PhysicsWorld::GridEntryOf(const btCollisionObject& mesh) {
    const Collider* collider = ColliderOf(&mesh, -1);
    if (!collider || collider->owner_ || collider->object_.get() != &mesh) return -1;
    return collider->rayEntry_;
}

bool PhysicsWorld::MeshMayTouch(const btCollisionObject& mesh, const btVector3& low, const btVector3& high) const {
    const int entry = GridEntryOf(mesh);
    return entry < 0 || staticRays_.MayOverlap(entry, low, high);
}

bool PhysicsWorld::BodyClearOfMesh(const btCollisionObject& body, const btCollisionObject& mesh, const btVector3& low,
                                   const btVector3& high) {
    if (!fastStep_ || body.getUserIndex2() != kBodyObject || GridEntryOf(mesh) < 0) return false;
    const auto& owner = *static_cast<const Rigidbody*>(body.getUserPointer());
    const btVector3 slack(kClearSlack, kClearSlack, kClearSlack);
    for (const Rigidbody::MeshClear& clear : owner.meshClears_)
        if (clear.mesh == &mesh && clear.version == gridVersion_ &&
            Inside(low - slack, high + slack, ToBullet(clear.low), ToBullet(clear.high))) {
            ++clearPairs_;
            return true;
        }
    return false;
}

// A box a few steps ahead of the body, found clear of the mesh, spares the next steps' walks.
// A box that was not found clear keeps the mesh's remembered one, which still holds.
bool PhysicsWorld::BodyMayTouchMesh(const btCollisionObject& body, const btCollisionObject& mesh, const btVector3& low,
                                    const btVector3& high, const btVector3& motion, bool aheadOnly) {
    const int entry = GridEntryOf(mesh);
    if (entry < 0) return true;
    if (!fastStep_ || body.getUserIndex2() != kBodyObject)
        return aheadOnly || staticRays_.MayOverlap(entry, low, high);
    auto& owner = *static_cast<Rigidbody*>(body.getUserPointer());
    if (!aheadOnly && BodyClearOfMesh(body, mesh, low, high)) return false;
    const btVector3 slack(kClearSlack, kClearSlack, kClearSlack), needLow = low - slack, needHigh = high + slack;
    // Twice a sweep's steps ahead: a body's box round a mesh is renewed half as often, and one
    // that meets the mesh costs no more than a look at the body's own box.
    constexpr float kSteps = 2 * kClearSteps;
    const btVector3 aside(kClearAside, kClearAbove, kClearAside), ahead = motion * kSteps;
    btVector3 clearLow = needLow - aside, clearHigh = needHigh + aside;
    clearLow.setMin(needLow - aside + ahead);
    clearHigh.setMax(needHigh + aside + ahead);
    if (staticRays_.MayOverlap(entry, clearLow, clearHigh)) return aheadOnly || staticRays_.MayOverlap(entry, low, high);
    Rigidbody::MeshClear* slot = nullptr;
    for (Rigidbody::MeshClear& clear : owner.meshClears_)
        if (clear.mesh == &mesh) slot = &clear;
    if (!slot) slot = &owner.meshClears_[owner.meshClearNext_++ % owner.meshClears_.size()];
    slot->mesh = &mesh;
    slot->low = FromBullet(clearLow);
    slot->high = FromBullet(clearHigh);
    slot->version = gridVersion_;
    return false;
}

void PhysicsWorld::BeforeStep(float seconds) {
    btVector3 gravity = ToBullet(Physics::gravity);
    // Each body's gravity is set below: the world's own matters only for bodies still to come.
    if (!(dynamics_->getGravity() == gravity)) dynamics_->setGravity(gravity);
    for (Rigidbody* body : bodies_) {
        SyncLayer(body);
        body->PushPose();
        body->ApplyDrag(seconds);
        body->ApplyConstraints();
        body->body_->setGravity(body->useGravity_ ? gravity : btVector3(0, 0, 0));
    }
    if (syncMarks_.size() != colliders_.size()) syncMarks_.resize(colliders_.size());
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->object_) SyncObject(colliders_[i], syncMarks_[i]);
}

void PhysicsWorld::AfterStep() {
    moverBoundsTaken_ = false;  // the step moved them
    for (Rigidbody* body : bodies_) {
        StopAtFirstHit(body);
        body->ApplyConstraints();
        body->PullPose();
    }
}

namespace {
btVector3 Inverse(const btVector3& v) {
    return {v.x() != 0 ? 1 / v.x() : 0, v.y() != 0 ? 1 / v.y() : 0, v.z() != 0 ? 1 / v.z() : 0};
}

// Whether the segment from + t·dir, t in [0, reach], meets the box; `inverse` holds 1/dir
// per axis (0 where dir is 0).
bool SegmentMeetsBox(const btVector3& from, const btVector3& dir, const btVector3& inverse, const btVector3& low,
                     const btVector3& high, float reach) {
    float t0 = 0, t1 = reach;
    for (int a = 0; a < 3; ++a) {
        if (dir[a] == 0) {
            if (from[a] < low[a] || from[a] > high[a]) return false;
            continue;
        }
        float ta = (low[a] - from[a]) * inverse[a], tb = (high[a] - from[a]) * inverse[a];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
        if (t0 > t1) return false;
    }
    return true;
}

// Whether the segment from→to comes within `widen` (m) of a box of the object; true for any
// shape but a box or a compound of boxes, which are left to Bullet's sweep.
bool PathMeetsBoxes(const btCollisionObject& object, const btVector3& from, const btVector3& to, float widen) {
    auto meets = [&](const btCollisionShape& shape, const btTransform& frame) {
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 grow(widen, widen, widen), a = frame.invXform(from), dir = frame.invXform(to) - a;
        return SegmentMeetsBox(a, dir, Inverse(dir), -half - grow, half + grow, 1);
    };
    const btCollisionShape& shape = *object.getCollisionShape();
    if (!shape.isCompound()) return meets(shape, object.getWorldTransform());
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (meets(*compound.getChildShape(i), object.getWorldTransform() * compound.getChildTransform(i))) return true;
    return false;
}
}  // namespace

// The first solid thing a fast body's swept sphere meets, ignoring what it moves away from.
struct PhysicsWorld::FirstSweepHit : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld& world;
    const btCollisionObject& self;
    btVector3 motion;
    btVector3 low, high;
    float widen = 0;      // m round the path that a box must come within
    float threshold = 0;  // m a step that the swept body moves before it is swept
    bool gridded = false;

    FirstSweepHit(const PhysicsWorld& w, const btCollisionObject& s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(w), self(s), motion(to - from) {}

    // From now on a collider the ray grid holds is passed over when nothing of it comes within
    // `reach` (m) of the path's box, and a box when the path never comes within `reach` of it:
    // the sphere cannot touch them (Bullet would sweep every big mesh whose bounds hold the path).
    void PassOverFar(float reach) {
        low = m_convexFromWorld;
        high = m_convexFromWorld;
        low.setMin(m_convexToWorld);
        high.setMax(m_convexToWorld);
        low -= btVector3(reach, reach, reach);
        high += btVector3(reach, reach, reach);
        widen = reach;
        gridded = true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return &object != &self && object.hasContactResponse() && world.ShouldCollide(self, object) &&
               !MovedAlong(object, *this) &&
               (!gridded || (world.MeshMayTouch(object, low, high) &&
                             PathMeetsBoxes(object, m_convexFromWorld, m_convexToWorld, widen)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitNormalLocal.dot(motion) >= 0) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

bool PhysicsWorld::BoundsMeet(const btVector3& low1, const btVector3& high1, const btVector3& low2,
                              const btVector3& high2) {
#if defined(__SSE2__)
    const __m128 off = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(low1.m_floats), _mm_loadu_ps(high2.m_floats)),
                                 _mm_cmplt_ps(_mm_loadu_ps(high1.m_floats), _mm_loadu_ps(low2.m_floats)));
    return (_mm_movemask_ps(off) & 7) == 0;
#else
    return Overlap(low1, high1, low2, high2);
#endif
}

// Whether `object` is a body that moved with the swept one in the step, so that they came no
// nearer than the swept body's threshold: the step's contacts then keep them apart, as they
// keep bodies that move less, and a pack riding side by side is not swept against itself.
bool PhysicsWorld::MovedAlong(const btCollisionObject& object, const FirstSweepHit& first) {
    if (object.getUserIndex2() != kBodyObject) return false;
    const auto& other = *static_cast<const Rigidbody*>(object.getUserPointer());
    const btVector3 moved = object.getWorldTransform().getOrigin() - ToBullet(other.preStepCenter_);
    return (first.motion - moved).length2() <= first.threshold * first.threshold;
}

// Bullet sweeps only convex bodies, and ours are compounds: so a body that moved further in
// the step than half its thinnest collider is swept here and put back where it first
// touched, keeping its velocity for the next step's contact to stop it.
void PhysicsWorld::StopAtFirstHit(Rigidbody* body) {
    btRigidBody& rigid = *body->body_;
    float threshold = rigid.getCcdMotionThreshold();
    btVector3 from = ToBullet(body->preStepCenter_);
    btTransform end = rigid.getWorldTransform();
    if (body->isKinematic_ || threshold <= 0 || (end.getOrigin() - from).length2() <= threshold * threshold) return;
    const float radius = rigid.getCcdSweptSphereRadius();
    FirstSweepHit first(*this, rigid, from, end.getOrigin());
    first.threshold = threshold;
    if (fastRays_) {
        if (!SweepMayHit(from, end.getOrigin(), radius, first)) return;
        first.PassOverFar(radius + kSweepSlack);
    }
    btSphereShape probe(radius);
    btTransform start(end.getRotation(), from);
    if (fastRays_) SweepTest(probe, start, end, first);
    else dynamics_->convexSweepTest(&probe, start, end, first);
    if (!first.hasHit() || first.m_closestHitFraction >= 1.0f) return;
    end.setOrigin(from.lerp(end.getOrigin(), first.m_closestHitFraction));
    rigid.setWorldTransform(end);
    rigid.setInterpolationWorldTransform(end);
}

// Bullet's convexSweepTest without its tree walks: each moving thing, then each grid object
// near the path, offered where Bullet's broadphase would offer it and cast as Bullet casts it.
void PhysicsWorld::SweepTest(const btConvexShape& probe, const btTransform& start, const btTransform& end,
                             FirstSweepHit& first) {
    if ((end.getOrigin() - start.getOrigin()).fuzzyZero()) return dynamics_->convexSweepTest(&probe, start, end, first);
    // The probe's bounds about its path, worked out as Bullet works them out.
    btVector3 linear, angular, shapeLow, shapeHigh;
    btTransformUtil::calculateVelocity(start, end, 1.0f, linear, angular);
    btTransform turn = btTransform::getIdentity();
    turn.setRotation(start.getRotation());
    probe.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, shapeLow, shapeHigh);
    const StaticRayGrid::BroadphaseRay path(start.getOrigin(), end.getOrigin());
    auto cast = [&](btCollisionObject* object) {
        if (first.m_closestHitFraction == 0 || !path.Offers(*object, shapeLow, shapeHigh)) return;
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || !first.needsCollision(proxy)) return;
        btCollisionWorld::objectQuerySingle(&probe, start, end, object, object->getCollisionShape(),
                                            object->getWorldTransform(), first, 0.0f);
    };
    if (moversStale_) CollectMovers();
    for (btCollisionObject* object : solidMovers_) cast(object);
    staticRays_.ObjectsNear(first.low, first.high, sweepNear_);
    for (btCollisionObject* object : sweepNear_) cast(object);
}

// Whether a sphere swept from `from` to `to` may touch anything `filter` takes: the bounds of
// everything it could touch, widened by the sphere and the shapes' margins, meet its path.
bool PhysicsWorld::SweepMayHit(const btVector3& from, const btVector3& to, float radius,
                               const FirstSweepHit& filter) {
    const float widen = radius + kSweepSlack;
    const btVector3 grow(widen, widen, widen);
    btVector3 pathLow = from, pathHigh = from;
    pathLow.setMin(to);
    pathHigh.setMax(to);
    pathLow -= grow;
    pathHigh += grow;
    auto& body = *static_cast<Rigidbody*>(filter.self.getUserPointer());
    if (!GridClearAhead(body, from, to, widen, pathLow, pathHigh) && staticRays_.MayTouch(from, to, widen, filter))
        return true;
    if (moversStale_) CollectMovers();
    if (!moverBoundsTaken_) TakeMoverBounds();
    // Nothing below changes the lists: their ends are read once.
    const size_t count = movers_.size();
    const btVector3 *lows = moverLeafLow_.data(), *highs = moverLeafHigh_.data();
    btCollisionObject* const* movers = movers_.data();
    for (size_t i = 0; i < count; ++i) {
        // Boxes clear of the path's own box are clear of the path: most of them, at once.
        const btVector3 &low = lows[i], &high = highs[i];
        if (!BoundsMeet(pathLow, pathHigh, low, high)) continue;
        btCollisionObject* object = movers[i];
        if (object == &filter.self) continue;  // the sweep never meets its own body
        const btVector3 dir = to - from;
        if (!SegmentMeetsBox(from, dir, Inverse(dir), low - grow, high + grow, 1)) continue;
        // Bikes side by side have meeting bounds far more often than meeting boxes.
        if (!PathMeetsBoxes(*object, from, to, widen)) continue;
        if (object->getBroadphaseHandle() && filter.needsCollision(object->getBroadphaseHandle())) return true;
    }
    return false;
}

// The movers' broadphase leaves, which keep still while the bodies are swept after the step.
void PhysicsWorld::TakeMoverBounds() {
    moverLeafLow_.resize(movers_.size());
    moverLeafHigh_.resize(movers_.size());
    for (size_t i = 0; i < movers_.size(); ++i)
        StaticRayGrid::BroadphaseBounds(*movers_[i], moverLeafLow_[i], moverLeafHigh_[i]);
    moverBoundsTaken_ = true;
}

// Whether the grid surely holds nothing a sweep could stop at near the path `from`→`to`, whose
// box widened by `widen` (m) is `low`..`high`: the path keeps in a box or a corridor found
// clear some steps before, or a new one found clear now. Where the ground is close below, a
// box seldom is: the body's corridor is then tried first.
bool PhysicsWorld::GridClearAhead(Rigidbody& body, const btVector3& from, const btVector3& to, float widen,
                                  const btVector3& low, const btVector3& high) {
    if (!fastStep_) return false;
    const btVector3 slack(kClearSlack, kClearSlack, kClearSlack);
    if (body.clearVersion_ == gridVersion_ &&
        Inside(low - slack, high + slack, ToBullet(body.clearLow_), ToBullet(body.clearHigh_))) {
        ++clearSweeps_;
        return true;
    }
    const bool boxFirst = body.corridor_.boxFirst;
    const bool clear = CorridorClear(body, from, to, widen) || (!boxFirst && NewCorridor(body, from, to, widen)) ||
                       (body.corridor_.boxFirst = BoxAhead(body, from, to, widen, low, high)) ||
                       (boxFirst && NewCorridor(body, from, to, widen));
    if (clear) ++clearSweeps_;
    return clear;
}

// Whether a box round the path, reaching some steps ahead, is clear of the grid; kept as the
// body's clear box when it is.
bool PhysicsWorld::BoxAhead(Rigidbody& body, const btVector3& from, const btVector3& to, float widen,
                            const btVector3& low, const btVector3& high) {
    const btVector3 slack(kClearSlack, kClearSlack, kClearSlack);
    const btVector3 needLow = low - slack, needHigh = high + slack;
    const btVector3 ahead = from + (to - from) * kClearSteps;
    const btVector3 aside(kClearAside, kClearAbove, kClearAside), reach = aside + slack + btVector3(widen, widen, widen);
    btVector3 clearLow = needLow - aside, clearHigh = needHigh + aside;
    clearLow.setMin(ahead - reach);
    clearHigh.setMax(ahead + reach);
    body.clearVersion_ = 0;
    if (!GridClear(clearLow, clearHigh)) return false;
    body.clearLow_ = FromBullet(clearLow);
    body.clearHigh_ = FromBullet(clearHigh);
    body.clearVersion_ = gridVersion_;
    return true;
}

namespace {
// Whether `point` lies within `reach` (m) of the segment `from`→`from + along` on each axis.
// Any point of the segment bounds the distance: the rounding of the nearest one's sums only
// asks for a little reach to spare.
bool NearSegment(const btVector3& point, const btVector3& from, const btVector3& along, float reach) {
    const float length2 = along.length2();
    const btVector3 off = point - from;
    const float t = length2 > 0 ? std::clamp(off.dot(along) / length2, 0.0f, 1.0f) : 0.0f;
    const btVector3 away = off - along * t;
    return std::fabs(away.x()) <= reach && std::fabs(away.y()) <= reach && std::fabs(away.z()) <= reach;
}
}  // namespace

// Whether the path `from`→`to`, widened by `widen` (m), keeps inside the body's corridor: a
// box widened by `widen` that the path crosses then lies inside one widened by the corridor's
// reach that the corridor crosses, and the grid holds none of those.
bool PhysicsWorld::CorridorClear(const Rigidbody& body, const btVector3& from, const btVector3& to, float widen) const {
    const Rigidbody::SweepCorridor& corridor = body.corridor_;
    if (corridor.version != gridVersion_) return false;
    const float reach = corridor.reach - widen - kClearSlack;
    const btVector3 start = ToBullet(corridor.from), along = ToBullet(corridor.to) - start;
    return NearSegment(from, start, along, reach) && NearSegment(to, start, along, reach);
}

// Tries the body's path stretched some steps ahead and widened by a margin against the grid;
// kept as the body's corridor when clear, and then true if the path keeps inside it.
bool PhysicsWorld::NewCorridor(Rigidbody& body, const btVector3& from, const btVector3& to, float widen) {
    const btVector3 ahead = from + (to - from) * kCorridorSteps;
    const float reach = widen + kCorridorMargin;
    if (staticRays_.MayTouch(from, ahead, reach)) return false;
    body.corridor_ = {FromBullet(from), FromBullet(ahead), reach, gridVersion_, body.corridor_.boxFirst};
    return CorridorClear(body, from, to, widen);
}

// True when no bounds of a solid grid collider's triangle (or shape) meet the box `low`..`high`
// (m): a sweep inside it cannot touch the grid (triggers never stop one).
bool PhysicsWorld::GridClear(const btVector3& low, const btVector3& high) {
    staticRays_.ObjectsNear(low, high, sweepNear_);
    for (btCollisionObject* object : sweepNear_)
        if (!IsTrigger(*object) && MeshMayTouch(*object, low, high)) return false;
    return true;
}

// Static colliders seldom move: while the transform's pose stamp is the one seen last time
// the pose is too, and the compare is left out. A mark of another collider (the list changed)
// only costs the compare; an object made since was placed where the transform stands.
void PhysicsWorld::SyncObject(Collider* collider, SyncMark& mark) {
    btCollisionObject* object = collider->object_.get();
    const std::uint64_t stamp = collider->transform()->poseStamp();
    if (!fastStep_ || mark.collider != collider || mark.stamp != stamp) {
        mark = {collider, stamp};
        Vector3 at = collider->WorldCenter();
        Quaternion rotation = collider->transform()->rotation();
        if (!SamePose(at, rotation, collider->posedAt_, collider->rotatedAt_)) {
            Place(collider, ToBullet(at, rotation));
            dynamics_->updateSingleAabb(object);
            collider->posedAt_ = at;
            collider->rotatedAt_ = rotation;
            if (!collider->owner_ && !collider->rayPending_) MarkPending(collider);
        }
    }
    int layer = collider->gameObject()->layer;
    if (layer != collider->layer_) {
        // Bullet keeps pairs it has found; going out and back in makes it ask again.
        collider->layer_ = layer;
        object->setUserIndex(layer);
        dynamics_->removeCollisionObject(object);
        dynamics_->addCollisionObject(object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::Place(Collider* collider, const btTransform& frame) {
    btCollisionObject& object = *collider->object_;
    object.setWorldTransform(frame);
    object.getCollisionShape()->getAabb(frame, collider->boundsLow_, collider->boundsHigh_);
}

void PhysicsWorld::ShapeBounds(const btCollisionObject& object, btVector3& low, btVector3& high) {
    const Collider* collider = ColliderOf(&object, -1);
    if (collider && object.getUserIndex2() == kColliderObject && collider->object_.get() == &object) {
        low = collider->boundsLow_;
        high = collider->boundsHigh_;
        return;
    }
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
}

void PhysicsWorld::SyncLayer(Rigidbody* body) {
    if (body->gameObject()->layer == body->layer_) return;
    RemoveBody(body);
    AddBody(body);
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    body->layer_ = body->gameObject()->layer;
    body->body_->setUserIndex(body->layer_);
    body->body_->forceActivationState(DISABLE_DEACTIVATION);  // also lifts Bullet's stop after an overflow
    dynamics_->addRigidBody(body->body_.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body->inWorld_ = true;
    moversStale_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    if (!body->inWorld_) return;
    dispatcher_->Forget(body->body_.get());
    dynamics_->removeRigidBody(body->body_.get());
    body->inWorld_ = false;
    moversStale_ = true;
}

void PhysicsWorld::ResetPairs() {
    for (Rigidbody* body : bodies_) {
        if (!body->inWorld_) continue;
        RemoveBody(body);
        AddBody(body);
    }
    for (Collider* collider : colliders_) {
        if (!collider->object_) continue;
        dynamics_->removeCollisionObject(collider->object_.get());
        dynamics_->addCollisionObject(collider->object_.get(), btBroadphaseProxy::AllFilter,
                                      btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->registered_) return;
    colliders_.push_back(collider);
    collider->registered_ = true;
    dirty_ = true;
}

void PhysicsWorld::Remove(Collider* collider, bool notify) {
    if (!collider->registered_) return;
    Erase(colliders_, collider);
    collider->registered_ = false;
    Detach(collider);
    for (WheelCollider* wheel : wheels_) wheel->Forget(collider);
    dirty_ = true;
    contacts_.Forget(collider, notify);  // last: it may call game code
}

void PhysicsWorld::Reattach(Collider* collider) {
    collider->settled_ = false;
    dirty_ = true;
}

void PhysicsWorld::Add(Rigidbody* body) {
    if (body->registered_) return;
    bodies_.push_back(body);
    body->registered_ = true;
    body->shapeChanged_ = true;
    dirty_ = true;  // the next settle hands it the colliders below it
}

void PhysicsWorld::Remove(Rigidbody* body) {
    if (!body->registered_) return;
    Erase(bodies_, body);
    body->registered_ = false;
    RemoveBody(body);
    for (Collider* collider : body->colliders_) {
        dispatcher_->Forget(collider->object_.get());
        if (collider->object_) dynamics_->removeCollisionObject(collider->object_.get());
        collider->object_.reset();
        collider->settled_ = false;
    }
    body->ReleaseColliders();
    for (WheelCollider* wheel : wheels_) wheel->Forget(body);
    dirty_ = true;
}

void PhysicsWorld::Reattach(Rigidbody* body) {
    body->shapeChanged_ = true;
    dirty_ = true;
}

void PhysicsWorld::Add(WheelCollider* wheel) {
    if (std::find(wheels_.begin(), wheels_.end(), wheel) == wheels_.end()) wheels_.push_back(wheel);
    dirty_ = true;
}

void PhysicsWorld::Remove(WheelCollider* wheel) { Erase(wheels_, wheel); }

void PhysicsWorld::Refresh() {
    if (!dirty_) return;
    dirty_ = false;
    for (Collider* collider : colliders_) Settle(collider);
    for (Rigidbody* body : bodies_) {
        if (!body->shapeChanged_) continue;
        RemoveBody(body);
        body->RebuildShape();
        AddBody(body);
    }
    for (WheelCollider* wheel : wheels_) {
        Rigidbody* body = wheel->GetComponentInParent<Rigidbody>();
        if (body && !body->registered_) body = nullptr;
        auto same = [body](const WheelCollider* w) { return w->GetComponentInParent<Rigidbody>() == body; };
        wheel->Attach(body, static_cast<int>(std::count_if(wheels_.begin(), wheels_.end(), same)));
    }
}

Rigidbody* PhysicsWorld::OwnerOf(Collider* collider) const {
    for (Transform* t = collider->transform(); t; t = t->parent())
        if (auto* body = t->gameObject()->GetComponent<Rigidbody>()) return body->registered_ ? body : nullptr;
    return nullptr;
}

void PhysicsWorld::Settle(Collider* collider) {
    Rigidbody* owner = OwnerOf(collider);
    if (collider->settled_ && !collider->shapeChanged_ && collider->owner_ == owner) return;
    Detach(collider);
    collider->owner_ = owner;
    if (owner) {
        owner->colliders_.push_back(collider);
        owner->shapeChanged_ = true;
    }
    if (!owner || collider->isTrigger()) CreateObject(collider);
    collider->settled_ = true;
}

void PhysicsWorld::Detach(Collider* collider) {
    if (Rigidbody* owner = collider->owner_) {
        // Out of the compound now: its shape may go before the next rebuild.
        btCompoundShape& compound = *owner->compound_;
        for (int i = compound.getNumChildShapes() - 1; i >= 0; --i) {
            if (owner->shapeColliders_[static_cast<size_t>(i)] != collider) continue;
            compound.removeChildShapeByIndex(i);  // moves the last child into i
            owner->shapeColliders_[static_cast<size_t>(i)] = owner->shapeColliders_.back();
            owner->shapeColliders_.pop_back();
        }
        Erase(owner->colliders_, collider);
        owner->shapeChanged_ = true;
        collider->owner_ = nullptr;
    }
    if (collider->object_) {
        ForgetRays(collider);
        dispatcher_->Forget(collider->object_.get());
        dynamics_->removeCollisionObject(collider->object_.get());
        collider->object_.reset();
    }
    collider->settled_ = false;
}

void PhysicsWorld::CreateObject(Collider* collider) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider->Shape());
    bool kinematic = collider->owner_ != nullptr;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    if (collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setUserPointer(collider);
    object->setUserIndex2(kColliderObject);
    collider->layer_ = collider->gameObject()->layer;
    object->setUserIndex(collider->layer_);
    collider->posedAt_ = collider->WorldCenter();
    collider->rotatedAt_ = collider->transform()->rotation();
    collider->object_ = std::move(object);
    Place(collider, ToBullet(collider->posedAt_, collider->rotatedAt_));
    btCollisionObject* placed = collider->object_.get();
    placed->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    dynamics_->addCollisionObject(placed, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    moversStale_ = true;
    if (!kinematic) MarkPending(collider);
}

void PhysicsWorld::MarkPending(Collider* collider) {
    if (collider->rayEntry_ >= 0) staticRays_.Drop(collider->rayEntry_);
    collider->rayEntry_ = -1;
    collider->rayPending_ = true;
    pending_.push_back(collider);
    moversStale_ = true;
    quietSteps_ = 0;
}

void PhysicsWorld::ForgetRays(Collider* collider) {
    if (collider->rayEntry_ >= 0) {
        staticRays_.Drop(collider->rayEntry_);
        quietSteps_ = 0;
    }
    if (collider->rayPending_) Erase(pending_, collider);
    collider->rayEntry_ = -1;
    collider->rayPending_ = false;
    moversStale_ = true;
}

// Once the static colliders kept still for a while, the grid is rebuilt with all of them.
void PhysicsWorld::SettleRays() {
    if (pending_.empty() && staticRays_.dropped() == 0) return;
    if (++quietSteps_ < kQuietSteps) return;
    std::vector<btCollisionObject*> statics;
    for (Collider* collider : colliders_) {
        if (!collider->object_ || collider->owner_) continue;
        collider->rayEntry_ = static_cast<int>(statics.size());
        collider->rayPending_ = false;
        statics.push_back(collider->object_.get());
    }
    pending_.clear();
    staticRays_.Build(statics);
    ++gridVersion_;  // boxes found clear of the old grid may not be of this one
    // A ray's mask is tried on the collider's layer as it stands, set between steps or not.
    for (Collider* collider : colliders_)
        if (collider->rayEntry_ >= 0) staticRays_.Watch(collider->rayEntry_, &collider->gameObject()->layer);
    moversStale_ = true;
    quietSteps_ = 0;
}

void PhysicsWorld::CollectMovers() {
    movers_.clear();
    for (Rigidbody* body : bodies_)
        if (body->inWorld_) movers_.push_back(body->body_.get());
    for (Collider* collider : pending_) movers_.push_back(collider->object_.get());
    for (Collider* collider : colliders_)
        if (collider->object_ && collider->owner_) movers_.push_back(collider->object_.get());
    // A collision object's trigger flag stays as it was made.
    solidMovers_.clear();
    for (btCollisionObject* object : movers_)
        if (!IsTrigger(*object)) solidMovers_.push_back(object);
    moversStale_ = false;
    moverBoundsTaken_ = false;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int child) {
    if (!object) return nullptr;
    if (object->getUserIndex2() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex2() != kBodyObject) return nullptr;
    const auto& shapes = static_cast<Rigidbody*>(object->getUserPointer())->shapeColliders_;
    if (shapes.empty()) return nullptr;
    return child >= 0 && static_cast<size_t>(child) < shapes.size() ? shapes[static_cast<size_t>(child)] : shapes.front();
}

namespace {
Rigidbody* BodyOf(const btCollisionObject& object) {
    if (object.getUserIndex2() == PhysicsWorld::kBodyObject) return static_cast<Rigidbody*>(object.getUserPointer());
    if (object.getUserIndex2() == PhysicsWorld::kColliderObject)
        return static_cast<Collider*>(object.getUserPointer())->attachedRigidbody();
    return nullptr;
}
}  // namespace

bool PhysicsWorld::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const {
    if (a.isStaticObject() && b.isStaticObject()) return false;
    if (!IsDynamic(a) && !IsDynamic(b) && !IsTrigger(a) && !IsTrigger(b)) return false;
    Rigidbody* bodyA = BodyOf(a);
    if (bodyA && bodyA == BodyOf(b)) return false;
    int layerA = a.getUserIndex(), layerB = b.getUserIndex();
    if (Physics::GetIgnoreLayerCollision(layerA, layerB)) return false;
    // A racer on "IgnoreCollision" touches the track and the world, never another racer.
    bool ignoring = layerA == LayerMask::kIgnoreCollision || layerB == LayerMask::kIgnoreCollision;
    return !(ignoring && IsDynamic(a) && IsDynamic(b));
}

namespace {
// The longest ray Bullet is asked about (m): beyond this single precision gives up anyway.
constexpr float kLongestRay = 100000.0f;
// Added round a ray's bounds for a quick cull, far past the rounding of Bullet's ray–box
// sums: m, and a share of the ray's length and distance from the origin.
constexpr float kBoundsSlack = 0.01f;
constexpr float kRelativeSlack = 1e-5f;

struct NearestHit : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    const btCollisionObject* self;
    unsigned mask;
    bool triggers;
    const btCollisionObject* passed = nullptr;
    Collider* collider = nullptr;
    btVector3 normal;

    NearestHit(const PhysicsWorld& w, const btCollisionObject* s, int m, bool t)
        : world(w), self(s), mask(static_cast<unsigned>(m)), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if ((!triggers && IsTrigger(object)) || &object == passed) return false;
        // A lone collider's layer is known before the shape walk: skip big meshes the mask leaves out.
        if (object.getUserIndex2() == PhysicsWorld::kColliderObject && !InMask(object)) return false;
        return !self || (&object != self && world.ShouldCollide(*self, object));
    }

    bool InMask(const btCollisionObject& object) const {
        const Collider* found = PhysicsWorld::ColliderOf(&object, -1);
        unsigned layer = found ? static_cast<unsigned>(found->gameObject()->layer) : 0;
        return found && layer < 32 && ((mask >> layer) & 1u);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        int child = -1;
        if (result.m_localShapeInfo && object->getCollisionShape()->isCompound())
            child = result.m_localShapeInfo->m_triangleIndex;
        Collider* found = PhysicsWorld::ColliderOf(object, child);
        unsigned layer = found ? static_cast<unsigned>(found->gameObject()->layer) : 0;
        if (!found || layer >= 32 || !((mask >> layer) & 1u)) return m_closestHitFraction;
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = object;
        collider = found;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};
}  // namespace

namespace {
// The box round a ray that anything it may hit meets, past the rounding of Bullet's ray–box sums.
// Every ray asks it: inlined, as a call would cost more than the sums.
[[gnu::always_inline]] inline void RayBounds(const btVector3& from, const btVector3& to, btVector3& low, btVector3& high) {
    low = from;
    high = from;
    low.setMin(to);
    high.setMax(to);
    const btVector3 reach = (high - low).absolute() + from.absolute();
    const btScalar slack = kBoundsSlack + kRelativeSlack * (reach.x() + reach.y() + reach.z());
    low -= btVector3(slack, slack, slack);
    high += btVector3(slack, slack, slack);
}

bool FillHit(const NearestHit& nearest, const Vector3& origin, const Vector3& unit, float maxDistance,
             RaycastHit& hit) {
    if (!nearest.collider) return false;
    hit.distance = nearest.m_closestHitFraction * maxDistance;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBullet(nearest.normal.normalized());
    hit.collider = nearest.collider;
    hit.rigidbody = nearest.collider->attachedRigidbody();
    return true;
}
}  // namespace

// Bullet's rayTest without its tree walks: the static grid, then each moving thing whose
// bounds the ray meets, through the same callback and the same per-object tests. Without
// `triggers` the callback refuses every trigger, so none is offered to it; nor are `skip`
// and `skipToo`, which it refuses too.
void PhysicsWorld::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
                           bool triggers, const btCollisionObject* skip, const btCollisionObject* skipToo, int kind) {
    if (moversStale_) CollectMovers();
    StaticRayGrid::LazyBroadphaseRay broadphase(from, to);
    staticRays_.RayTest(from, to, broadphase, callback, triggers, kind);
    // Only a hit can make the nearest fraction 0, after which nothing more is looked at.
    if (callback.m_closestHitFraction == 0) return;
    btVector3 low, high;
    RayBounds(from, to, low, high);
    for (btCollisionObject* object : triggers ? movers_ : solidMovers_) {
        btVector3 leafLow, leafHigh;
        StaticRayGrid::BroadphaseBounds(*object, leafLow, leafHigh);
        if (!TestAabbAgainstAabb2(low, high, leafLow, leafHigh)) continue;  // far from the ray: Bullet culls it too
        if (object == skip || object == skipToo) continue;
        if (RayTestMover(from, to, *object, callback, broadphase)) return;
    }
}

// The moving half of RayTest for a wheel's ray, over `movers`, which hold every mover but the
// wheel's body whose bounds the ray's meet.
void PhysicsWorld::RayTestMovers(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& callback,
                                 StaticRayGrid::LazyBroadphaseRay& broadphase,
                                 std::span<btCollisionObject* const> movers) {
    if (callback.m_closestHitFraction == 0 || movers.empty()) return;
    btVector3 low, high;
    RayBounds(from, to, low, high);
    for (btCollisionObject* object : movers) {
        btVector3 leafLow, leafHigh;
        StaticRayGrid::BroadphaseBounds(*object, leafLow, leafHigh);
        if (TestAabbAgainstAabb2(low, high, leafLow, leafHigh) && RayTestMover(from, to, *object, callback, broadphase))
            return;
    }
}

// Offers a mover near the ray to `callback` as Bullet would; true once nothing can come nearer.
inline bool PhysicsWorld::RayTestMover(const btVector3& from, const btVector3& to, btCollisionObject& object,
                                btCollisionWorld::RayResultCallback& callback,
                                StaticRayGrid::LazyBroadphaseRay& broadphase) {
    if (!(*broadphase).Offers(object)) return false;  // Bullet's own cull
    if (!object.getBroadphaseHandle() || !callback.needsCollision(object.getBroadphaseHandle())) return false;
    if (!exactBoxRays_ || !BoxRayCast::Cast(object, from, to, callback)) {
        const btTransform fromFrame(btMatrix3x3::getIdentity(), from), toFrame(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromFrame, toFrame, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), callback);
    }
    return callback.m_closestHitFraction == 0;
}

// The grid's slot for rays asking what `nearest` asks of a static collider: whether it is a
// trigger they pass, its layer in their mask, and the layer matrix between it and their body.
int PhysicsWorld::RayKind(const btCollisionWorld::RayResultCallback& nearest) {
    const auto& asking = static_cast<const NearestHit&>(nearest);
    return RayKind(asking.self, static_cast<int>(asking.mask), asking.triggers);
}

int PhysicsWorld::RayKind(const btCollisionObject* self, int mask, bool triggers) {
    if (Physics::layerMatrixVersion() != answersVersion_) {
        staticRays_.ForgetAnswers();
        answersVersion_ = Physics::layerMatrixVersion();
    }
    return staticRays_.KindSlot({self ? self->getCollisionFlags() : -1, self ? self->getUserIndex() : 0,
                                 static_cast<std::int32_t>(mask), triggers});
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, const Rigidbody* self, RaycastHit& hit, const Rigidbody* passed) {
    Refresh();
    Vector3 unit = direction.normalized();
    maxDistance = std::min(maxDistance, kLongestRay);
    if (unit == Vector3::zero() || !(maxDistance > 0)) return false;
    btVector3 from = ToBullet(origin), to = ToBullet(origin + unit * maxDistance);
    const btCollisionObject* selfObject = self && self->inWorld_ ? self->body_.get() : nullptr;
    NearestHit nearest(*this, selfObject, layerMask, hitTriggers);
    if (passed && passed->inWorld_) nearest.passed = passed->body_.get();
    if (fastRays_) RayTest(from, to, nearest, hitTriggers, selfObject, nearest.passed, RayKind(nearest));
    else dynamics_->rayTest(from, to, nearest);
    return FillHit(nearest, origin, unit, maxDistance, hit);
}

// Every wheel's ray is aimed before any wheel pushes: nothing moves before Bullet's step, so
// what may lie near a body's wheels is listed once for all of them.
void PhysicsWorld::SimulateWheels(float seconds) {
    AimWheels();
    for (WheelCollider* wheel : wheels_) {
        RaycastHit ground;
        const bool touching = wheel->aimed_ && CastWheel(*wheel, ground);
        wheel->Simulate(seconds, touching ? &ground : nullptr);
    }
}

// Two branch-free min / max instructions an axis, picking what the branches pick.
void PhysicsWorld::WidenBox(btVector3& low, btVector3& high, const btVector3& point) {
#if defined(__SSE2__)
    // The three axes at once: minps / maxps give their second operand unless the first is
    // smaller / larger, as the branches below do, NaN included.
    const __m128 at = _mm_loadu_ps(&point.x());
    _mm_storeu_ps(static_cast<btScalar*>(low), _mm_min_ps(at, _mm_loadu_ps(&low.x())));
    _mm_storeu_ps(static_cast<btScalar*>(high), _mm_max_ps(at, _mm_loadu_ps(&high.x())));
#else
    for (int i = 0; i < 3; ++i) {
        const btScalar at = point[i], lowAt = low[i], highAt = high[i];
        low[i] = at < lowAt ? at : lowAt;
        high[i] = highAt < at ? at : highAt;
    }
#endif
}

// Each wheel's ray as Raycast would set it up, its body's group widened to take it in.
void PhysicsWorld::AimWheels() {
    wheelGroups_.clear();
    WheelCollider::RootAxes shared;  // nothing moves while the wheels aim
    for (WheelCollider* wheel : wheels_) {
        wheel->rayGroup_ = -1;
        if (!wheel->AimRay(shared)) continue;
        wheel->rayDir_ = (-wheel->rayUp_).normalized();
        wheel->rayReach_ = std::min(wheel->radius + wheel->suspensionDistance, kLongestRay);
        if (wheel->rayDir_ == Vector3::zero() || !(wheel->rayReach_ > 0)) continue;
        wheel->rayEnd_ = wheel->rayOrigin_ + wheel->rayDir_ * wheel->rayReach_;
        const btVector3 from = ToBullet(wheel->rayOrigin_), to = ToBullet(wheel->rayEnd_);
        // A body's wheels mostly come one after the other.
        if (wheelGroups_.empty() || wheelGroups_.back().body != wheel->body_) NewWheelGroup(*wheel);
        WheelGroup& group = wheelGroups_.back();
        WidenBox(group.low, group.high, from);
        WidenBox(group.low, group.high, to);
        wheel->rayGroup_ = static_cast<int>(wheelGroups_.size() - 1);
    }
    if (fastRays_) ListWheelMovers();
}

// A body whose wheels come apart in the list gets a group for each run of them. The group's
// wheel remembers its rays' grid slot while the grid, its answers' layer matrix and what the
// slot was found for stay as they were: the slots are renumbered only when those change.
void PhysicsWorld::NewWheelGroup(WheelCollider& wheel) {
    const Rigidbody* body = wheel.body_;
    const btCollisionObject* self = body->inWorld_ ? body->body_.get() : nullptr;
    const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    int kind = -1;
    if (fastRays_) {
        WheelCollider::RayKindMemo& memo = wheel.rayKind_;
        const int flags = self ? self->getCollisionFlags() : -1, index = self ? self->getUserIndex() : 0;
        if (memo.slot < 0 || memo.grid != gridVersion_ || memo.answers != answersVersion_ ||
            Physics::layerMatrixVersion() != answersVersion_ || memo.flags != flags || memo.index != index) {
            memo.slot = RayKind(self, Physics::kAllLayers, false);
            memo = {memo.slot, gridVersion_, answersVersion_, flags, index};
        }
        kind = memo.slot;
    }
    wheelGroups_.push_back({body, self, far, -far, kind, 0, 0});
}

// A mover clear of a group's box, widened past every slack RayBounds gives its rays, is clear
// of each of those rays' boxes.
void PhysicsWorld::ListWheelMovers() {
    if (moversStale_) CollectMovers();
    const size_t count = solidMovers_.size();
    moverLow_.resize(count);
    moverHigh_.resize(count);
    // Room for every group to list every mover, so the lists are written in place; it grows
    // only when the movers or the bodies with wheels grow in number.
    if (wheelMovers_.size() < count * wheelGroups_.size()) wheelMovers_.resize(count * wheelGroups_.size());
    btCollisionObject* const* movers = solidMovers_.data();
    btVector3 *lows = moverLow_.data(), *highs = moverHigh_.data();
    for (size_t i = 0; i < count; ++i) StaticRayGrid::BroadphaseBounds(*movers[i], lows[i], highs[i]);
    btCollisionObject** listed = wheelMovers_.data();
    std::uint32_t at = 0;
    for (WheelGroup& group : wheelGroups_) {
        btVector3 farthest = group.low.absolute();
        farthest.setMax(group.high.absolute());
        const btVector3 reach = (group.high - group.low) + farthest;
        const btScalar slack = 2 * (kBoundsSlack + kRelativeSlack * (reach.x() + reach.y() + reach.z()));
        const btVector3 low = group.low - btVector3(slack, slack, slack);
        const btVector3 high = group.high + btVector3(slack, slack, slack);
        group.first = at;
        for (size_t i = 0; i < count; ++i)
            if (Overlap(low, high, lows[i], highs[i]) && movers[i] != group.self) listed[at++] = movers[i];
        group.count = at - group.first;
    }
}

// Raycast's answer for the wheel's ray: every layer, no triggers, passing its own body.
bool PhysicsWorld::CastWheel(const WheelCollider& wheel, RaycastHit& hit) {
    if (wheel.rayGroup_ < 0) return false;
    const WheelGroup& group = wheelGroups_[static_cast<size_t>(wheel.rayGroup_)];
    const btVector3 from = ToBullet(wheel.rayOrigin_), to = ToBullet(wheel.rayEnd_);
    NearestHit nearest(*this, group.self, Physics::kAllLayers, false);
    if (fastRays_) {
        StaticRayGrid::LazyBroadphaseRay broadphase(from, to);
        staticRays_.RayTest(from, to, broadphase, nearest, false, group.kind);
        // Mostly no other mover is near a body's wheels: the call alone would cost more than that test.
        if (group.count != 0)
            RayTestMovers(from, to, nearest, broadphase, {wheelMovers_.data() + group.first, group.count});
    } else {
        dynamics_->rayTest(from, to, nearest);
    }
    return FillHit(nearest, wheel.rayOrigin_, wheel.rayDir_, wheel.rayReach_, hit);
}
