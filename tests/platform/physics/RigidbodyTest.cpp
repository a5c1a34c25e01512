/*
 * Exercises rigid bodies end to end: a test builds a small scene, sets speeds, forces or settings,
 * advances the simulation with Steps, then reads poses and velocities back through the components.
 * A step is 0.02 s, and the expected numbers are worked out from that. Changes to transforms,
 * components and constraints made between steps must have reached the simulation by the next one.
 * Many tests zero the shared Physics::gravity so that only the effect under test moves the body.
 * Where the road is used, its surface lies at y = 0, so a resting height equals the distance from
 * the body's centre to its lowest point.
 */
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StaticState.h"

#include <cmath>

TEST_F(PhysicsTest, BoxFallsAndRestsOnMeshRoad) {
    MakeRoad();
    Rigidbody* box = MakeBox({0, 3, 0});
    // Falling the 2.5 m to the road takes about 0.7 s; the rest of the 3 s lets the box settle, so
    // both height and speed can be checked.
    Steps(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsTest, FastBodyDoesNotTunnelThroughThinRoad) {
    MakeRoad();
    Rigidbody* box = MakeBox({0, 5, 0}, 200, {1, 0.5f, 2});
    box->setVelocity({0, -100, 0});  // 2 m a step against a road of no thickness
    Steps(30);
    // The two bounds work together: above 0 the box did not pass through, and below 1 it really
    // reached the road. Resting flat, its centre would be at 0.25.
    EXPECT_GT(box->transform()->position().y, 0.0f);
    EXPECT_LT(box->transform()->position().y, 1.0f);
}

// The sweep keeps fast bodies from passing through things, not bodies moving together from
// riding together: one nosed into another at the same speed is not put back along its path,
// while one closing fast on a slower one still stops short of it.
TEST_F(PhysicsTest, FastBodiesMovingTogetherAreNotSweptAgainstEachOther) {
    Physics::gravity = Vector3::zero();
    Rigidbody* leader = MakeBox({0, 5, 0}, 200, {1, 1, 1}, "Leader");
    Rigidbody* follower = MakeBox({-0.8f, 5, 0}, 200, {1, 1, 1}, "Follower");  // 0.2 m into it
    // This pair sits 6 m aside in z, clear of the first. In one step the chaser would travel 6 m,
    // from -10 to -4, while the chased box only moves from -4 to -3.8.
    Rigidbody* chaser = MakeBox({-10, 5, 6}, 200, {1, 1, 1}, "Chaser");
    Rigidbody* chased = MakeBox({-4, 5, 6}, 200, {1, 1, 1}, "Chased");
    for (Rigidbody* body : {leader, follower}) body->setVelocity({60, 0, 0});  // 1.2 m a step
    chaser->setVelocity({300, 0, 0});
    chased->setVelocity({10, 0, 0});
    Steps(1);
    // Swept against the other's end pose, it would be put back where it began the step.
    EXPECT_GT(follower->transform()->position().x, -0.8f + 1.2f - 0.05f);
    // Without the sweep the chaser would end at about -4, well inside the other box and past the
    // limit of -3.8 - 0.5 = -4.3. Stopped at the other's face it is near -4.8.
    EXPECT_LT(chaser->transform()->position().x, chased->transform()->position().x - 0.5f);
}

TEST_F(PhysicsTest, DragScalesVelocityEachStep) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    body->setDrag(2);
    body->setAngularDrag(5);
    body->setVelocity({10, 0, 0});
    body->setAngularVelocity({0, 1, 0});
    Steps(3);
    // Each step multiplies the velocity by 1 - drag·dt: 0.96 cubed leaves about 8.85 of 10 m/s,
    // and 0.9 cubed leaves 0.729 of the spin.
    EXPECT_NEAR(body->velocity().x, 10 * std::pow(1 - 2 * 0.02f, 3), 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, std::pow(1 - 5 * 0.02f, 3), 1e-3f);
    body->setDrag(100);  // 1 - drag·dt is negative: the body stops, it does not reverse
    Steps(1);
    // The factor would be 1 - 100 * 0.02 = -1, which without a floor at zero would send the body
    // back at full speed.
    EXPECT_EQ(body->velocity(), Vector3::zero());
}

TEST_F(PhysicsTest, PositiveYawSpinTurnsRightSeenFromAbove) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    // Angular drag would shrink the spin at each step and leave the turn short of 0.2 rad.
    body->setAngularDrag(0);
    body->setAngularVelocity({0, 1, 0});
    Steps(10);  // 0.2 rad
    Vector3 forward = body->transform()->forward();
    EXPECT_NEAR(forward.x, std::sin(0.2f), 1e-3f);
    EXPECT_NEAR(body->transform()->eulerAngles().y, 0.2f * 57.29578f, 0.05f);
}

TEST_F(PhysicsTest, FrozenRotationAxesAreTheBodysOwn) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    body->transform()->setRotation(Quaternion::Euler(0, 90, 0));  // own forward is world +X
    body->setConstraints(FreezeRotationZ);
    body->setAngularDrag(0);
    // World X is the body's own Z after the yaw. A freeze applied to world axes would block world
    // Z instead and let this roll through.
    body->AddTorque({5, 0, 0}, ForceMode::Impulse);  // about the body's own roll axis
    body->AddTorque({0, 2, 0}, ForceMode::Impulse);  // yaw stays free
    Steps(5);
    // The angular velocity is in world space, so it is turned into the body's frame before the
    // frozen axis is checked.
    Vector3 local = body->transform()->InverseTransformDirection(body->angularVelocity());
    EXPECT_NEAR(local.z, 0, 1e-4f);
    EXPECT_GT(local.y, 0.1f);
    EXPECT_NEAR(body->transform()->eulerAngles().z, 0, 0.01f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassOrNot) {
    Physics::gravity = Vector3::zero();
    struct Case { ForceMode mode; float expected; } cases[] = {
        {ForceMode::Force, 10 * 0.02f / 4},       // N over one step on 4 kg
        {ForceMode::Acceleration, 10 * 0.02f},    // m/s² over one step
        {ForceMode::Impulse, 10.0f / 4},          // N·s on 4 kg
        {ForceMode::VelocityChange, 10.0f},       // m/s
    };
    for (const Case& c : cases) {
        Rigidbody* body = MakeBox({0, 10, 0}, 4);
        Steps(1);
        body->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // The next case puts its box at the same spot, so this one has to be gone first or the two
        // would overlap and push apart.
        Object::Destroy(body->gameObject());
        Steps(1);
    }
}

TEST_F(PhysicsTest, RelativeForceFollowsTheBodysAxes) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    body->transform()->setRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    // With the body yawed 90 degrees, its own +Z points along world +X, so the whole 1 m/s must
    // show up in x.
    body->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 1, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    MakeRoad();
    Rigidbody* pusher = MakeBox({-2, 0.5f, 0}, 1, {1, 1, 1}, "Pusher");
    pusher->setIsKinematic(true);
    Rigidbody* box = MakeBox({0, 0.5f, 0});
    for (int i = 0; i < 50; ++i) {
        // Moves 0.05 m a step, ending at -2 + 0.05 * 49 = 0.45. The faces start 1 m apart, so the
        // pusher meets the box after about 20 steps and carries it along.
        pusher->transform()->setPosition({-2 + 0.05f * static_cast<float>(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.45f, 1e-4f);
    EXPECT_GT(box->transform()->position().x, 0.9f);
}

TEST_F(PhysicsTest, TeleportedBodyKeepsItsNewPose) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    Steps(2);
    // The earlier steps have already given the body a simulated pose at the old place; the
    // transform's new position must win over it, not be overwritten by it.
    body->transform()->setPosition({5, 1, 5});
    Steps(1);
    EXPECT_EQ(body->transform()->position(), Vector3(5, 1, 5));
}

TEST_F(PhysicsTest, ChildCollidersJoinTheBodyAtTheirOffset) {
    MakeRoad();
    Rigidbody* body = MakeBox({0, 2, 0});
    GameObject* foot = GameObject::Create("Foot", body->transform());
    // The foot reaches 1.5 m below the body's centre, while the body's own box ends at 0.5 m, so
    // the foot lands first.
    foot->transform()->setLocalPosition({0, -1, 0});
    foot->AddComponent<BoxCollider>()->setSize({1, 1, 1});
    Steps(150);
    // The child box rests on the road, holding the body one metre above it.
    EXPECT_NEAR(body->transform()->position().y, 1.5f, 0.03f);
    // The foot has no Rigidbody of its own; its collider reports the one on its parent.
    EXPECT_EQ(foot->GetComponent<BoxCollider>()->attachedRigidbody(), body);
}

TEST_F(PhysicsTest, BodyWithoutCollidersStillFalls) {
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->transform()->setPosition({0, 10, 0});
    auto* body = ghost->AddComponent<Rigidbody>();
    Steps(50);  // 1 s
    EXPECT_NEAR(body->velocity().y, -9.81f, 0.05f);
    // One second of free fall covers about 5 m, from 10 down to roughly 5.
    EXPECT_LT(ghost->transform()->position().y, 6);
}

TEST_F(PhysicsTest, CollidersFollowTheirBodyAsItComesAndGoes) {
    MakeRoad();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->setPosition({0, 3, 0});
    auto* box = crate->AddComponent<BoxCollider>();
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);  // static until a body comes
    // The collider was there first as a static one, so adding the body has to take it over for the
    // crate to fall at all.
    auto* body = crate->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    body->setEnabled(false);  // static again: a ray still finds it where it stopped
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, box);
    box->setEnabled(false);
    // No step runs between disabling the collider and this ray, so the query must see the change
    // at once and pass on to the road.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Road");
}

TEST_F(PhysicsTest, DestroyingABodyWithChildCollidersLeavesNothingBehind) {
    MakeRoad();
    Rigidbody* body = MakeBox({0, 1, 0});
    GameObject* child = GameObject::Create("Bumper", body->transform());
    child->AddComponent<BoxCollider>();
    Steps(5);
    Object::Destroy(body->gameObject());
    Steps(2);
    RaycastHit hit;
    // The ray goes straight through where both boxes stood, so it reaches the road only if the
    // child's collider went along with the parent's.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Road");
}

TEST_F(PhysicsTest, SameStartSameRace) {
    auto run = [this] {
        MakeRoad();
        std::vector<Rigidbody*> boxes;
        for (int i = 0; i < 6; ++i) {
            // Each box starts 0.1 m above the one below and 0.3 m to its side, so the leaning
            // stack topples and gives many contacts whose order could change the result.
            boxes.push_back(MakeBox({0.3f * static_cast<float>(i), 1 + 1.1f * static_cast<float>(i), 0}));
            boxes.back()->setAngularVelocity({0.5f, 0.2f * static_cast<float>(i), 0});
        }
        Steps(120);
        std::vector<float> pose;
        for (Rigidbody* b : boxes) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return pose;
    };
    std::vector<float> first = run();
    // The second run must not find the first one's scene or state. Only plain floats are kept from
    // the first run, so nothing points at its bodies after the reset.
    StaticState::ResetAll();
    EXPECT_EQ(run(), first);  // bit for bit
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithAMessage) {
    Rigidbody* body = MakeBox({0, 10, 0}, 1, Vector3::one(), "Crate");
    body->setMass(0);
    EXPECT_TRUE(sandbox.Logged(LogType::Warning, "Crate"));
    EXPECT_GT(body->mass(), 0);
    Steps(10);
    // Ten steps of gravity give about -1.96 m/s, which shows that the refused mass left the body
    // dynamic.
    EXPECT_LT(body->velocity().y, -1);  // still a body under gravity
    // Layer 32 is one past the last valid index; the pair must be refused when set and read back
    // as not ignored.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "0..31"));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 32));
}

TEST_F(PhysicsTest, RoundShapesRestOnTheirSizeAndScale) {
    // The direction picks the capsule's long axis, 1 for Y and 2 for Z; -1 marks the sphere case
    // and is never passed to a collider.
    struct Case { int direction; Vector3 scale; float restY; } cases[] = {
        {1, Vector3::one(), 1.0f},    // standing capsule: half its height
        {2, Vector3::one(), 0.5f},    // lying capsule: its radius
        {1, {1, 2, 1}, 2.0f},         // the height grows with Y
        {-1, {2, 2, 2}, 1.0f},        // a sphere of radius 0.5, doubled
    };
    MakeRoad();
    for (const Case& c : cases) {
        GameObject* thing = GameObject::Create("Thing");
        thing->transform()->setPosition({0, 4, 0});
        thing->transform()->setLocalScale(c.scale);
        if (c.direction < 0) {
            thing->AddComponent<SphereCollider>();
        } else {
            auto* capsule = thing->AddComponent<CapsuleCollider>();
            capsule->setDirection(c.direction);
        }
        auto* body = thing->AddComponent<Rigidbody>();
        body->setFreezeRotation(true);  // no rolling away
        Steps(150);
        EXPECT_NEAR(thing->transform()->position().y, c.restY, 0.03f) << c.direction;
        Object::Destroy(thing);
        Steps(1);
    }
}

TEST_F(PhysicsTest, FrozenPositionsAreWorldAxes) {
    Rigidbody* body = MakeBox({0, 10, 0});
    body->transform()->setRotation(Quaternion::Euler(0, 0, 90));  // world axes, not its own
    // The body's own Y now lies along world X. Frozen in its own axes, it would fall and stay at x
    // = 0; frozen in world axes, it holds its height and drifts 1 * 20 * 0.02 = 0.4 m.
    body->setConstraints(FreezePositionY);
    body->setVelocity({1, 0, 0});
    Steps(20);
    EXPECT_NEAR(body->transform()->position().y, 10, 1e-4f);
    EXPECT_NEAR(body->transform()->position().x, 0.4f, 1e-3f);
}

TEST_F(PhysicsTest, EvenATinyTurnOfTheTransformReachesTheBody) {
    Physics::gravity = Vector3::zero();
    Rigidbody* body = MakeBox({0, 10, 0});
    body->setFreezeRotation(true);
    Steps(1);
    for (int i = 0; i < 100; ++i) {  // 0.05 degrees a step, each from where the last left it
        body->transform()->Rotate(Vector3{0, 0.05f, 0});
        Steps(1);
    }
    // The tolerance is far below a single 0.05 degree turn, so even one turn dropped as too small
    // to matter, or undone by the body's old pose, fails the test.
    EXPECT_NEAR(body->transform()->eulerAngles().y, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, GravitySettingsAndTheSpinLimit) {
    Rigidbody* floating = MakeBox({0, 10, 0}, 1, Vector3::one(), "Floating");
    floating->setUseGravity(false);
    Rigidbody* spinner = MakeBox({5, 10, 0}, 1, Vector3::one(), "Spinner");
    spinner->setMaxAngularVelocity(2);
    spinner->setAngularVelocity({0, 10, 0});
    // Set after the bodies exist, so it must apply to them too: 5 steps are 0.1 s, giving -2 m/s.
    Physics::gravity = {0, -20, 0};
    Steps(5);
    EXPECT_EQ(floating->velocity(), Vector3::zero());
    EXPECT_NEAR(spinner->velocity().y, -20 * 0.1f, 1e-3f);
    EXPECT_LE(spinner->angularVelocity().magnitude(), 2.0f + 1e-4f);
    // The lower bound shows that the spin of 10 rad/s was cut to the limit of 2, not stopped
    // altogether.
    EXPECT_GT(spinner->angularVelocity().magnitude(), 1.9f);
}
