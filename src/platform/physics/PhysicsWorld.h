#pragma once

#include "platform/physics/ContactTracker.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/StaticRayGrid.h"
#include "platform/runtime/PhysicsHook.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class btBroadphaseInterface;
class CollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class Collider;
class Rigidbody;
class WheelCollider;

/// The simulation behind the physics components: owns Bullet's world, steps it once per
/// fixed step with exactly that step, keeps bodies and transforms in line before and after,
/// and hands the contacts and trigger overlaps to the components after the step (never
/// from inside Bullet). One per process, made when the first physics component appears and
/// plugged into the frame loop then.
class PhysicsWorld : public PhysicsHook {
public:
    // What a Bullet object's user pointer is (its user index 2 says).
    static constexpr int kColliderObject = 1;
    static constexpr int kBodyObject = 2;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world, made (and plugged into the frame loop) on first use.
    static PhysicsWorld& Instance();
    /// The world if one exists, else null.
    static PhysicsWorld* Existing();

    /// One fixed step of `seconds`: wheels, Bullet, then transforms and contacts.
    void Step(float seconds) override;
    /// Calls OnCollisionEnter and OnTriggerEnter / Stay / Exit for the latest step.
    void DispatchContacts() override;

    /// Settles which colliders belong to which body after components came or went.
    void Refresh();
    /// Nearest hit of a ray (see Physics::Raycast); `self`, when given, is a body whose
    /// own shapes and non-colliding partners the ray passes through; `passed`, when given, a
    /// body whose own shapes alone it passes through.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 bool hitTriggers, const Rigidbody* self, RaycastHit& hit, const Rigidbody* passed = nullptr);
    /// Whether Bullet should test the pair at all (layers, triggers, one body).
    bool ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const;
    /// The collider behind a Bullet object (child `child` of a body's compound).
    static Collider* ColliderOf(const btCollisionObject* object, int child);
    /// Drops Bullet's cached pairs after the layer matrix changed.
    void ResetPairs();
    /// Whether ray casts look up static colliders in a grid (true, the default) or walk
    /// Bullet's broadphase; both give the same hits (boxes aside, see setExactBoxRays), the
    /// grid is faster for short rays.
    bool fastRays() const { return fastRays_; }
    void setFastRays(bool value) { fastRays_ = value; }
    /// Whether fast ray casts take the grid's shortcuts that give the same answers with fewer
    /// sums (true, the default; see StaticRayGrid::setShortcuts).
    bool rayShortcuts() const { return staticRays_.shortcuts(); }
    void setRayShortcuts(bool value) { staticRays_.setShortcuts(value); }
    /// Whether fast ray casts meet boxes exactly (true, the default) or as Bullet does, whose
    /// convex ray test may report a hit up to a metre off a box on a long ray.
    bool exactBoxRays() const { return exactBoxRays_; }
    void setExactBoxRays(bool value) {
        exactBoxRays_ = value;
        staticRays_.setExactBoxes(value);
    }
    /// Whether a body skips Bullet's narrowphase against a static mesh while the ray grid
    /// shows no triangle of it near, and a body of boxes meets trigger boxes by an exact box
    /// test (true, the default); both give the same contacts and trigger overlaps.
    bool fastContacts() const;
    void setFastContacts(bool value);
    /// Whether boxes meet mesh triangles by a separating-axis test with clipped faces (true,
    /// the default) or by Bullet's general convex test, one point a step.
    bool boxTriangleContacts() const;
    void setBoxTriangleContacts(bool value);
    /// Whether the step leaves out work whose result it knows, giving the same bits (true, the
    /// default): damping by nothing, grid walks for a sweep whose path lies in a box found
    /// clear of the grid's colliders in an earlier step, and pose checks of colliders whose
    /// transforms kept their pose stamp.
    bool fastStep() const { return fastStep_; }
    void setFastStep(bool value);
    /// Sweeps that found the grid clear in a box an earlier step had looked at, so far.
    long long clearSweeps() const { return clearSweeps_; }
    /// Body–mesh pairs that skipped the narrowphase so far.
    long long skippedPairs() const;
    /// Of those, the pairs that took the empty manifolds found in the pass before, so far.
    long long rememberedSkips() const;
    /// Body–trigger pairs met without Bullet's narrowphase so far.
    long long answeredTriggerPairs() const;
    /// False when the grid surely holds no triangle (or shape) of the static collider `mesh`
    /// within the world box `low`..`high` (m); true when one may be there or the grid does not know.
    bool MeshMayTouch(const btCollisionObject& mesh, const btVector3& low, const btVector3& high) const;
    /// MeshMayTouch for `mesh` and the box `low`..`high` (m) round the body `body`, which moves by
    /// `motion` (m) a step: with fastStep, a box a few steps ahead found clear is remembered
    /// (one mesh a body), and the boxes of the next steps inside it need no look at the grid.
    /// With `aheadOnly`, the box is known to lie outside the remembered one, and true is
    /// answered (without a look at the box itself) when the box ahead is not clear.
    bool BodyMayTouchMesh(const btCollisionObject& body, const btCollisionObject& mesh, const btVector3& low,
                          const btVector3& high, const btVector3& motion, bool aheadOnly = false);
    /// Whether the box `low`..`high` (m) lies in the box remembered clear of `mesh` for the body
    /// `body` (see BodyMayTouchMesh): then nothing of the mesh comes near it.
    bool BodyClearOfMesh(const btCollisionObject& body, const btCollisionObject& mesh, const btVector3& low,
                         const btVector3& high);
    /// Body–mesh pairs found clear in a box an earlier step had looked at, so far.
    long long clearPairs() const { return clearPairs_; }
    /// The world bounds (m) of a Bullet object's shape; a collider's are kept from when it was placed.
    static void ShapeBounds(const btCollisionObject& object, btVector3& low, btVector3& high);
    /// Whether two boxes (m) meet or touch: Bullet's TestAabbAgainstAabb2, to the answer (a NaN
    /// separates nothing), with the three axes compared at once.
    static bool BoundsMeet(const btVector3& low1, const btVector3& high1, const btVector3& low2, const btVector3& high2);
    /// Static colliders the ray grid holds, not counting those that left or moved since it was built.
    int gridColliders() const { return staticRays_.entries() - staticRays_.dropped(); }

    /// An enabled collider joins (settled into a body or standing alone before the next step).
    void Add(Collider* collider);
    /// A collider leaves at once. With `notify`, overlaps the collider had end now with OnTriggerExit on the other side.
    void Remove(Collider* collider, bool notify);
    /// The collider's shape or trigger flag changed.
    void Reattach(Collider* collider);
    /// An enabled body joins; the colliders below it become its shape.
    void Add(Rigidbody* body);
    /// A body leaves at once; its colliders stand alone (static) until another body takes them.
    void Remove(Rigidbody* body);
    /// The body's kind (kinematic or not) changed.
    void Reattach(Rigidbody* body);
    /// An enabled wheel joins: it is simulated every step from now.
    void Add(WheelCollider* wheel);
    /// A wheel leaves.
    void Remove(WheelCollider* wheel);

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

    /// `low`.setMin(`point`) and `high`.setMax(`point`) on x, y and z (m), to the bit: a NaN or
    /// the other zero leaves a bound as it is.
    static void WidenBox(btVector3& low, btVector3& high, const btVector3& point);

private:
    /// The ray grid's entry of the static collider behind `mesh`, or -1 when the grid does not hold it.
    static int GridEntryOf(const btCollisionObject& mesh);
    void Settle(Collider* collider);
    void Detach(Collider* collider);
    void CreateObject(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void BeforeStep(float seconds);
    void AfterStep();
    // A collider and the pose stamp of its transform when its object's pose was last checked.
    struct SyncMark {
        const Collider* collider = nullptr;
        std::uint64_t stamp = 0;
    };
    void SyncObject(Collider* collider, SyncMark& mark);
    static void Place(Collider* collider, const btTransform& frame);
    void StopAtFirstHit(Rigidbody* body);
    struct FirstSweepHit;
    bool SweepMayHit(const btVector3& from, const btVector3& to, float radius, const FirstSweepHit& filter);
    bool GridClearAhead(Rigidbody& body, const btVector3& from, const btVector3& to, float widen, const btVector3& low,
                        const btVector3& high);
    bool GridClear(const btVector3& low, const btVector3& high);
    bool BoxAhead(Rigidbody& body, const btVector3& from, const btVector3& to, float widen, const btVector3& low,
                  const btVector3& high);
    bool CorridorClear(const Rigidbody& body, const btVector3& from, const btVector3& to, float widen) const;
    bool NewCorridor(Rigidbody& body, const btVector3& from, const btVector3& to, float widen);
    void TakeMoverBounds();
    void SweepTest(const btConvexShape& probe, const btTransform& start, const btTransform& end, FirstSweepHit& first);
    static bool MovedAlong(const btCollisionObject& object, const FirstSweepHit& first);
    void SyncLayer(Rigidbody* body);
    Rigidbody* OwnerOf(Collider* collider) const;
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
                 bool triggers, const btCollisionObject* skip, const btCollisionObject* skipToo, int kind);
    void RayTestMovers(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
                       StaticRayGrid::LazyBroadphaseRay& broadphase, std::span<btCollisionObject* const> movers);
    // Inlined where every ray passes (defined in the .cpp, used only there).
    [[gnu::always_inline]] inline bool RayTestMover(const btVector3& from, const btVector3& to, btCollisionObject& object,
                      btCollisionWorld::RayResultCallback& callback, StaticRayGrid::LazyBroadphaseRay& broadphase);
    int RayKind(const btCollisionWorld::RayResultCallback& nearest);
    int RayKind(const btCollisionObject* self, int mask, bool triggers);
    void SimulateWheels(float seconds);
    void AimWheels();
    void NewWheelGroup(WheelCollider& wheel);
    void ListWheelMovers();
    bool CastWheel(const WheelCollider& wheel, RaycastHit& hit);
    void CollectMovers();
    void MarkPending(Collider* collider);
    void ForgetRays(Collider* collider);
    void SettleRays();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<CollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    struct Filter;
    std::unique_ptr<Filter> filter_;  // outlives the world that asks it
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    ContactTracker contacts_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    StaticRayGrid staticRays_;               // static colliders that kept still a while
    std::vector<Collider*> pending_;         // static colliders new or moved since the grid was built
    std::vector<btCollisionObject*> movers_;  // what rays test one by one: bodies, their triggers, pending_
    std::vector<btCollisionObject*> solidMovers_;  // those of them that are no triggers, in the same order
    std::vector<btCollisionObject*> sweepNear_;    // the grid's objects near a sweep's path
    std::vector<SyncMark> syncMarks_;              // one a collider, in colliders_' order
    std::vector<btVector3> moverLeafLow_, moverLeafHigh_;  // movers_' broadphase leaves while bodies are swept
    // A body's wheels in this step: their rays together, and the movers their bounds may meet.
    struct WheelGroup {
        const Rigidbody* body;
        const btCollisionObject* self;
        btVector3 low, high;
        int kind;
        std::uint32_t first, count;  // in wheelMovers_
    };
    std::vector<WheelGroup> wheelGroups_;
    std::vector<btCollisionObject*> wheelMovers_;
    std::vector<btVector3> moverLow_, moverHigh_;  // solidMovers_' bounds while the wheels cast
    unsigned answersVersion_ = 0;            // the layer matrix the grid's remembered answers were given under
    int quietSteps_ = 0;                     // steps since a static collider came, went or moved
    unsigned gridVersion_ = 1;               // counts the grid's builds
    long long clearSweeps_ = 0;
    long long clearPairs_ = 0;
    bool moversStale_ = true;
    bool fastRays_ = true;
    bool exactBoxRays_ = true;
    bool fastStep_ = true;
    bool moverBoundsTaken_ = false;
    bool dirty_ = false;
};
