/*
 * Simulates a two-wheeled body on a road to check suspension, grip, steering and ground hits, and
 * holds the wheel's arithmetic helpers to the exact bits of plainer reference code. The simulated
 * tests share one fixture: Build makes the road, body and wheels and sets the pointers the other
 * helpers read, so it has to come first. After that a test sets torque, steer or velocity, steps
 * physics, and reads ground hits, rpm and the body's pose. The helper tests step nothing; they
 * feed random and odd floats to a function and compare with what Transform, Bullet or fmod gives.
 */
#include "PhysicsFixture.h"

#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/Mathf.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

TEST(WheelFrictionCurveTest, RisesEasesAndLevelsOffTimesStiffness) {
    WheelFrictionCurve curve;  // 0.4 / 1.0 / 0.8 / 0.5
    // Slip 0.2 is halfway to the peak at 0.4 and gives half its grip. Slip 0.6 is halfway from 0.4
    // to 0.8 and gives 0.75, midway between 1.0 and 0.5. Past 0.8 the grip stays at 0.5, and
    // negative slip gives the same grip with its sign turned.
    struct Case { float slip, grip; } cases[] = {
        {0, 0}, {0.2f, 0.5f}, {0.4f, 1.0f}, {0.6f, 0.75f}, {0.8f, 0.5f}, {3, 0.5f}, {-0.2f, -0.5f}, {-3, -0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.slip), c.grip, 1e-5f) << c.slip;
    curve.stiffness = 2;
    EXPECT_NEAR(curve.Evaluate(0.4f), 2.0f, 1e-5f);
}

namespace {
// A 200 kg bike-sized body on two wheels with the bike's suspension numbers.
class WheelTest : public PhysicsTest {
protected:
    static constexpr float kMass = 200, kRadius = 0.35f, kSpring = 60000;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    MeshCollider* road = nullptr;

    // At the default height the mounts start at 0.8 - 0.2 = 0.6 above the road. A wheel reaches
    // 0.35 of radius plus 0.3 of travel, 0.65 in all, so both touch from the start. The pointers
    // are overwritten here, so a test that builds twice must destroy the old body and road first.
    void Build(float height = 0.8f) {
        road = MakeRoad(0, 500);
        body = MakeBox({0, height, 0}, kMass, {0.5f, 0.5f, 2}, "Bike");
        body->setConstraints(FreezeRotationZ);  // a bike holds its roll
        front = AddWheel("Front", 0.7f);
        rear = AddWheel("Rear", -0.7f);
    }

    // Needs body to be set, since the mount becomes its child. The suspension distance is left at
    // its default, which the tests count as 0.3.
    WheelCollider* AddWheel(const std::string& name, float z) {
        GameObject* mount = GameObject::Create(name, body->transform());
        mount->transform()->setLocalPosition({0, -0.2f, z});
        auto* wheel = mount->AddComponent<WheelCollider>();
        wheel->radius = kRadius;
        wheel->mass = 150;
        wheel->suspensionSpring.spring = kSpring;
        wheel->suspensionSpring.damper = 4500;
        return wheel;
    }

    // Sets the bike rolling at `speed` m/s along +Z, wheels spinning to match.
    void Roll(float speed) {
        Steps(100);  // settle on the springs
        body->setVelocity({0, 0, speed});
        // The speed is set again before each step so that grip cannot slow the body while the
        // wheels spin up. The vertical velocity is passed through unchanged, or the springs could
        // not move the body.
        for (int i = 0; i < 150; ++i) {
            body->setVelocity({0, body->velocity().y, speed});
            Steps(1);
        }
    }

    // Fails the test if the wheel is off the ground, but still returns, because a gtest ASSERT
    // cannot be used in a function that returns a value. Calling it in a loop therefore also
    // checks contact at every step.
    static WheelHit Hit(const WheelCollider* wheel) {
        WheelHit hit;
        EXPECT_TRUE(wheel->GetGroundHit(hit));
        return hit;
    }
};
}  // namespace

TEST_F(WheelTest, RestsAtTheExpectedCompressionAndStaysStill) {
    Build();
    Steps(250);
    // Half of the 0.3 travel is 0.15, and each wheel carries 200 * 9.81 / 2 = 981 N, which sags a
    // 60000 N/m spring by 0.01635. The travel is 0.16635 in all.
    float travel = 0.5f * 0.3f + kMass * 9.81f / 2 / kSpring;  // rest point plus the sag
    // The mount stands radius plus suspension distance less the travel above the road, and the
    // body's centre 0.2 above the mount: 0.2 + 0.65 - 0.16635 = 0.68365.
    float expected = 0.2f + (kRadius + 0.3f) - travel;
    // Both start far outside any real height, so the first sample replaces them.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        lowest = std::min(lowest, body->transform()->position().y);
        highest = std::max(highest, body->transform()->position().y);
    }
    EXPECT_NEAR(body->transform()->position().y, expected, 2e-3f);
    EXPECT_LT(highest - lowest, 1e-3f);
    // At rest the two suspension forces together must carry the weight, 200 * 9.81 = 1962 N.
    EXPECT_NEAR(Hit(front).force + Hit(rear).force, kMass * 9.81f, 5.0f);
    EXPECT_LT(body->velocity().magnitude(), 0.01f);
    Vector3 position;
    Quaternion rotation;
    front->GetWorldPose(position, rotation);
    EXPECT_NEAR(position.y, kRadius, 2e-3f);  // the visible wheel sits on the road
}

TEST_F(WheelTest, HangsAtFullTravelInTheAir) {
    // The mounts start 4.8 above the road, far beyond the wheel's reach of 0.65, and one step of
    // falling changes little.
    Build(5);
    Steps(1);
    EXPECT_FALSE(front->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(front->GetGroundHit(hit));
    Vector3 position;
    Quaternion rotation;
    front->GetWorldPose(position, rotation);
    EXPECT_NEAR(position.y, front->transform()->position().y - 0.3f, 1e-3f);
}

TEST_F(WheelTest, MotorTorqueSlipsForwardAndDrivesTheBody) {
    Build();
    Steps(100);
    rear->motorTorque = 800;
    // The greatest slip of the run is kept, because slip can fade again as the body gathers speed.
    float mostSlip = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        mostSlip = std::max(mostSlip, Hit(rear).forwardSlip);
    }
    EXPECT_GT(mostSlip, 0.05f);
    EXPECT_GT(body->velocity().z, 2.0f);
    EXPECT_GT(body->transform()->position().z, 1.0f);
    EXPECT_GT(rear->rpm(), 0);
    EXPECT_NEAR(body->velocity().x, 0, 0.05f);
}

TEST_F(WheelTest, BrakingSlipsBackwardAndSlowsTheBody) {
    Build();
    Roll(10);
    rear->brakeTorque = 3000;
    front->brakeTorque = 3000;
    // Slip is read a few steps into the braking, while the bike still moves fast; the loss of
    // speed needs the 25 further steps to show.
    Steps(5);
    EXPECT_LT(Hit(rear).forwardSlip, -0.05f);
    Steps(25);
    EXPECT_LT(body->velocity().z, 8.5f);  // coasting would keep nearly all of the 10 m/s
    EXPECT_GE(rear->rpm(), 0);  // a brake stops the wheel, it never turns it backwards
}

TEST_F(WheelTest, RollingWheelsSpinWithTheGround) {
    Build();
    Roll(7);
    // 7 m/s on a radius of 0.35 is 20 rad/s, or about 191 turns a minute.
    EXPECT_NEAR(front->rpm(), 7 / kRadius * 60 / (2 * 3.14159265f), 5.0f);
    EXPECT_NEAR(Hit(front).forwardSlip, 0, 0.02f);
    Roll(-4);
    EXPECT_LT(front->rpm(), 0);
}

TEST_F(WheelTest, SlidingRightSlipsPositiveAndIsPushedBack) {
    Build();
    Steps(100);
    body->setVelocity({3, 0, 0});
    // One step gives the wheels a contact to report while the body still slides at nearly its full
    // speed. After 30 more, grip must have taken away at least nine tenths of it.
    Steps(1);
    EXPECT_GT(Hit(front).sidewaysSlip, 0.5f);
    EXPECT_GT(Hit(front).sidewaysDir.x, 0.99f);
    Steps(30);
    EXPECT_LT(std::abs(body->velocity().x), 0.3f);
    body->setVelocity({-3, 0, 0});
    Steps(1);
    EXPECT_LT(Hit(front).sidewaysSlip, -0.5f);
}

TEST_F(WheelTest, SteeringTurnsTheGripAndTheBike) {
    // The sign folds both directions into one check: steering 20 must carry the bike towards +X,
    // and -20 towards -X.
    struct Case { float steer; float sign; } cases[] = {{20, 1}, {-20, -1}};
    for (const Case& c : cases) {
        Build();
        Roll(10);
        front->steerAngle = c.steer;
        Steps(25);
        EXPECT_GT(body->velocity().x * c.sign, 0.5f) << c.steer;
        // DeltaAngle brings the Euler angle into the half turn either side of 0, so a heading of
        // 350 counts as -10 and a left turn comes out negative.
        float yaw = Mathf::DeltaAngle(0, body->transform()->eulerAngles().y);
        EXPECT_GT(yaw * c.sign, 2.0f) << c.steer;
        // The next round builds at the same place, so the old bike and road must be gone by then
        // or the two bikes would overlap.
        Object::Destroy(body->gameObject());
        Object::Destroy(road->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, GroundHitNamesTheColliderAndItsMaterial) {
    Build();
    road->setMaterial(PhysicMaterial::Get("Asphalt"));
    Steps(2);
    WheelHit hit = Hit(front);
    EXPECT_EQ(hit.collider, road);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(hit.material(), nullptr);
    EXPECT_EQ(hit.material()->name, "Asphalt");
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
}

TEST_F(WheelTest, StaysCalmUnderFullThrottleThenFullBrakeForLightAndHeavyWheels) {
    for (float wheelMass : {20.0f, 150.0f}) {
        Build();
        front->mass = rear->mass = wheelMass;
        Steps(50);
        rear->motorTorque = 1000;  // the bike's full engine torque
        float worstPitch = 0;
        for (int i = 0; i < 150; ++i) {
            // Steps 0 to 99 run under throttle. From step 100 the motor is off and both brakes
            // hold for the last 50.
            if (i == 100) {
                rear->motorTorque = 0;
                rear->brakeTorque = front->brakeTorque = 1000;
            }
            Steps(1);
            // Folded by DeltaAngle first, so a nose tipped by one degree to 359 counts as 1, not
            // as 359.
            worstPitch = std::max(worstPitch, std::abs(Mathf::DeltaAngle(0, body->transform()->eulerAngles().x)));
        }
        EXPECT_LT(worstPitch, 10.0f) << wheelMass;  // no wheelie, no nose-dive flip
        EXPECT_TRUE(front->isGrounded() && rear->isGrounded()) << wheelMass;
        EXPECT_GT(body->velocity().z, 0.5f) << wheelMass;
        EXPECT_LT(std::abs(body->velocity().x), 0.1f) << wheelMass;
        Object::Destroy(body->gameObject());
        Object::Destroy(road->gameObject());
        Steps(1);
    }
}

// A rear wheel on a loose plank and a box just beside the front wheel: what a wheel may meet
// besides the road is found the same through the ray grid as through Bullet's own rayTest.
TEST_F(WheelTest, RidesOnAnotherBodyAlikeOnEitherRayPath) {
    auto ride = [this](bool fast) {
        PhysicsWorld::Instance().setFastRays(fast);
        PhysicsWorld::Instance().setExactBoxRays(false);  // Bullet's own answers for boxes too
        Build();
        // The plank lies on the road under the rear mount with its top 0.2 up, so that wheel's
        // spring is pressed 0.2 further than the front one's at the start.
        Rigidbody* plank = MakeBox({0, 0.1f, -0.7f}, 400, {2, 0.2f, 0.6f}, "Plank");
        Rigidbody* beside = MakeBox({0.6f, 0.5f, 0.7f}, 50, {0.4f, 1, 0.4f}, "Beside");
        front->brakeTorque = rear->brakeTorque = 500;  // holds still on the slope the plank makes
        std::vector<float> poses = PosesOverSteps({body, plank, beside}, 60);
        EXPECT_EQ(Hit(rear).collider, plank->GetComponent<BoxCollider>()) << fast;
        EXPECT_EQ(Hit(front).collider, road) << fast;
        for (Rigidbody* r : {body, plank, beside}) Object::Destroy(r->gameObject());
        Object::Destroy(road->gameObject());
        Steps(1);
        return poses;
    };
    std::vector<float> bullet = ride(false);
    std::vector<float> fast = ride(true);
    ASSERT_EQ(bullet.size(), fast.size());
    // Compared exactly, without a tolerance: the two ray paths must agree in every value of every
    // step, as a small difference would grow over the steps.
    for (size_t i = 0; i < fast.size(); ++i) ASSERT_EQ(bullet[i], fast[i]) << i;
}

// The wheels' rays keep their grid slot from step to step; a layer matrix change must still
// reach them at once, on either ray path.
TEST_F(WheelTest, LayerMatrixChangeReachesTheWheelsNextStep) {
    for (bool fast : {true, false}) {
        PhysicsWorld::Instance().setFastRays(fast);
        Build();
        // Only the body's own object is given layer 9, not the wheel mounts, so the test expects
        // the wheels to follow the body's layer.
        body->gameObject()->layer = 9;
        road->gameObject()->layer = 10;
        Steps(30);
        EXPECT_TRUE(front->isGrounded() && rear->isGrounded()) << fast;
        Physics::IgnoreLayerCollision(9, 10);
        Steps(1);
        EXPECT_FALSE(front->isGrounded() || rear->isGrounded()) << fast;
        // Allowing the pair again also matters for the second round, which uses the same two
        // layers and expects ground contact before it ignores them.
        Physics::IgnoreLayerCollision(9, 10, false);
        Steps(1);
        EXPECT_TRUE(front->isGrounded() && rear->isGrounded()) << fast;
        Object::Destroy(body->gameObject());
        Object::Destroy(road->gameObject());
        Steps(1);
    }
}

// The spin angle's wrap must give fmod's bits then a turn up below 0, the signed zero at -360
// and NaN included, on every side of one and two turns and for angles of any size.
TEST(WheelSpinAngleTest, WrapGivesFmodsBits) {
    auto byFmod = [](float degrees) {
        // Written as a negated "less than" so that NaN goes through fmod too. For -450, fmod
        // leaves -90 and the turn added gives 270. For -360 it leaves -0, which is not below 0 and
        // so stays -0.
        if (!(std::abs(degrees) < 360.0f)) degrees = std::fmod(degrees, 360.0f);
        if (degrees < 0) degrees += 360.0f;
        return degrees;
    };
    std::vector<float> angles = {0.0f, -0.0f, 359.99997f, 360.0f, 719.99994f, 720.0f, 1080.0f, 1e9f,
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float edge : {360.0f, 720.0f})
        for (float at = edge, down = edge; angles.size() < 200; at = std::nextafter(at, 1e9f), down = std::nextafter(down, 0.0f))
            angles.insert(angles.end(), {at, down});
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(-2000.0f, 2000.0f);
    for (int i = 0; i < 20000; ++i) angles.push_back(anywhere(random));
    // The size is read once before the loop, which grows the vector it walks; testing against
    // angles.size() would never end.
    for (size_t i = 0, n = angles.size(); i < n; ++i) angles.push_back(-angles[i]);
    // Bits are compared because == takes -0 for 0 and holds NaN unequal to itself.
    for (float degrees : angles)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(WheelCollider::WrapSpinAngle(degrees)),
                  std::bit_cast<std::uint32_t>(byFmod(degrees)))
            << degrees;
}

namespace {
// Unlike ==, comparing bytes tells -0 from 0 and lets a NaN match an identical NaN.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// One mount's frame, with no root axes shared from an earlier mount.
bool FrameAlone(const Transform& mount, const Vector3& point, Vector3& origin, Vector3& up, Quaternion& rotation) {
    // Empty on every call, so the axes are worked out from the mount's own root and nothing
    // carries over from the pose before.
    WheelCollider::RootAxes alone;
    return WheelCollider::FrameFromRoot(mount, point, origin, up, rotation, alone);
}
}  // namespace

// The wheel's frame worked out from the root must be the mount's Transform's, bit for bit, for
// any pose, scale and centre, zeros of either sign included; other mounts are left to Transform.
TEST(WheelFrameTest, FromTheRootGivesTheTransformsBits) {
    platform::testing::Sandbox sandbox;
    GameObject* root = GameObject::Create("Body");
    GameObject* mount = GameObject::Create("Mount", root->transform());
    Transform* t = mount->transform();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    std::uniform_int_distribution<int> dice(0, 5);
    // Gives 0 and -0 one time in six each, since random floats would hardly ever hit them.
    auto pick = [&] {
        int roll = dice(random);
        return roll == 0 ? 0.0f : roll == 1 ? -0.0f : any(random);
    };
    for (int i = 0; i < 5000; ++i) {
        root->transform()->setPosition({pick(), pick(), any(random)});
        // Every fifth pose is unturned; of the others, multiples of 3 turn about the up axis alone
        // and the rest about all three. So 5 is unturned, 6 is yaw only and 7 is a full turn.
        Quaternion turn = i % 5 == 0 ? Quaternion::identity()
                          : i % 3 ? Quaternion::Euler({any(random) * 60, any(random) * 60, any(random) * 60})
                                : Quaternion::AngleAxis(any(random) * 60, Vector3::up());
        root->transform()->setRotation(turn);
        root->transform()->setLocalScale(i % 4 ? Vector3::one() : Vector3{1.5f, 0.5f, 2});
        t->setLocalPosition({pick(), pick(), pick()});
        // Odd rounds use a centre of zeros with mixed signs: (0, -0, 0) when i % 4 is 1, and (-0,
        // 0, -0) when it is 3. Even rounds use a real offset.
        Vector3 center = i % 2 ? Vector3{0, -0.0f, 0} * (i % 4 == 1 ? 1.0f : -1.0f)
                               : Vector3{pick(), any(random), -0.0f};
        Vector3 origin, up;
        Quaternion rotation;
        ASSERT_TRUE(FrameAlone(*t, center, origin, up, rotation));
        ASSERT_TRUE(SameBits(origin, t->TransformPoint(center))) << i;
        ASSERT_TRUE(SameBits(up, t->up())) << i;
        ASSERT_TRUE(SameBits(rotation, t->rotation())) << i;
    }
    // Places and turns that are not finite, or tiny past the normal floats, on the mount or the root.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Quaternion turned = Quaternion::Euler({10, 20, 30});
    const struct { Vector3 body, mount; Quaternion turn; } odd[] = {
        {{inf, 1, 2}, {0, 1, 1}, turned},       {{1, -inf, 2}, {0, 1, 1}, turned},
        {{1, 2, 3}, {nan, 1, 1}, turned},       {{tiny, -tiny, 3}, {0, 0, 0}, turned},
        {{1, 2, 3}, {0, 1, 1}, {nan, 0.5f, 0.5f, 0.5f}}, {{1, 2, 3}, {0, 1, 1}, {inf, 0.5f, 0.5f, 0.5f}},
        {{1, 2, 3}, {0, 1, 1}, {tiny, 0.5f, 0.5f, 0.7f}},
    };
    root->transform()->setLocalScale(Vector3::one());
    for (const auto& c : odd) {
        root->transform()->setPosition(c.body);
        root->transform()->setLocalRotation(c.turn);
        t->setLocalPosition(c.mount);
        for (const Vector3& center : {Vector3{}, Vector3{0.5f, -0.0f, 0}}) {
            Vector3 origin, up;
            Quaternion rotation;
            ASSERT_TRUE(FrameAlone(*t, center, origin, up, rotation));
            EXPECT_TRUE(SameBits(origin, t->TransformPoint(center))) << c.body.x << " " << c.mount.x;
            EXPECT_TRUE(SameBits(up, t->up())) << c.turn.x;
            EXPECT_TRUE(SameBits(rotation, t->rotation())) << c.turn.x;
        }
    }
    Vector3 origin, up;
    Quaternion rotation;
    // From here on the function must refuse. Each obstacle is undone before the next, so one at a
    // time is tested: a turned mount, a scaled mount, a mount two levels below the root, and a
    // transform with no parent.
    t->setLocalRotation(Quaternion::AngleAxis(5, Vector3::up()));
    EXPECT_FALSE(FrameAlone(*t, {}, origin, up, rotation));
    t->setLocalRotation(Quaternion::identity());
    t->setLocalScale({1, 1, 1.01f});
    EXPECT_FALSE(FrameAlone(*t, {}, origin, up, rotation));
    t->setLocalScale(Vector3::one());
    GameObject* deeper = GameObject::Create("Deeper", t);
    EXPECT_FALSE(FrameAlone(*deeper->transform(), {}, origin, up, rotation));
    EXPECT_FALSE(FrameAlone(*root->transform(), {}, origin, up, rotation));
}


// Both wheels of a bike take the root's axes worked out for the first: each keeps its own
// Transform's bits, and a mount below another root works the axes out anew.
TEST(WheelFrameTest, SharedRootAxesGiveEachMountsBits) {
    platform::testing::Sandbox sandbox;
    GameObject* root = GameObject::Create("Body");
    GameObject* other = GameObject::Create("Other");
    Transform* front = GameObject::Create("Front", root->transform())->transform();
    Transform* rear = GameObject::Create("Rear", root->transform())->transform();
    Transform* elsewhere = GameObject::Create("Elsewhere", other->transform())->transform();
    std::mt19937 random(12);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    auto pose = [&](GameObject* body, float scale) {
        body->transform()->setPosition({any(random) * 100, any(random), any(random) * 100});
        body->transform()->setRotation(Quaternion::Euler({any(random) * 60, any(random) * 60, any(random) * 60}));
        body->transform()->setLocalScale({scale, 1, scale});
    };
    for (int i = 0; i < 2000; ++i) {
        pose(root, i % 4 ? 1.0f : 1.5f);
        pose(other, i % 3 ? 1.0f : 0.5f);
        front->setLocalPosition({0, any(random), 0.7f});
        rear->setLocalPosition({0, any(random), -0.7f});
        elsewhere->setLocalPosition({any(random), any(random), any(random)});
        const Vector3 center = i % 2 ? Vector3{} : Vector3{any(random), any(random), 0};
        // Made anew each round, because both roots have just moved and axes kept from the last
        // round would belong to the old pose.
        WheelCollider::RootAxes shared;
        // The front wheel works the axes out, the rear reuses them, the third mount has another
        // root and replaces them, and the front again must then notice that its own are gone.
        for (Transform* t : {front, rear, elsewhere, front}) {
            Vector3 origin, up;
            Quaternion rotation;
            ASSERT_TRUE(WheelCollider::FrameFromRoot(*t, center, origin, up, rotation, shared));
            EXPECT_EQ(shared.root, t->parent());
            ASSERT_TRUE(SameBits(origin, t->TransformPoint(center))) << i;
            ASSERT_TRUE(SameBits(up, t->up())) << i;
            ASSERT_TRUE(SameBits(rotation, t->rotation())) << i;
        }
    }
}


// The wheel rays' box grows as btVector3's setMin and setMax grow it, zeros of either sign,
// infinities and NaN on either side included.
TEST(WheelFrameTest, WidenBoxGivesSetMinAndSetMaxsBits) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.5f, -2.25f, inf, -inf, nan, 1e-40f};
    for (float a : values)
        for (float b : values)
            for (float c : values) {
                // Rotating the three values puts a, c and b in the first lane of low, high and
                // point, and other orders in the other two, so each triple tries three different
                // lanes at once.
                btVector3 low(a, b, c), high(c, a, b), point(b, c, a);
                btVector3 expectLow = low, expectHigh = high;
                // Bullet's answer is worked out on copies, because WidenBox changes low and high
                // in place.
                expectLow.setMin(point);
                expectHigh.setMax(point);
                PhysicsWorld::WidenBox(low, high, point);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(low[i]), std::bit_cast<std::uint32_t>(expectLow[i]));
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(high[i]), std::bit_cast<std::uint32_t>(expectHigh[i]));
                }
            }
}
