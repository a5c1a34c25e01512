/*
 * Compares the box-triangle contact finder with Bullet's convex pair test, first shape against
 * shape and then in a running world. Bullet() and Ours() put the same box, pose and triangle to
 * the two methods and reduce each result to an Answer with a world normal and the deepest depth,
 * so the tests can compare them directly. The world test runs one scene twice, switching the
 * contact method, and compares where the boxes end up.
 */
#include "PhysicsFixture.h"

#include "platform/physics/BoxTriangleCollision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/StaticState.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
constexpr float kReach = 0.02f;  // a manifold's breaking distance for bodies of our size

struct Answer {
    bool touches = false;
    btVector3 normal;  // world, from the triangle to the box
    float depth = 0;   // deepest point; below 0 when they overlap
};

// Receives what Bullet's detector finds. A point further off than kReach is dropped, leaving
// `touches` false, so both methods mean the same by touching.
struct BulletResult : btDiscreteCollisionDetectorInterface::Result {
    Answer answer;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3&, btScalar depth) override {
        if (depth <= kReach) answer = {true, normal, depth};
    }
};

// What Bullet's convex pair test (GJK, then EPA) says of the box and the triangle.
Answer Bullet(const btBoxShape& box, const btTransform& frame, const btVector3 (&v)[3]) {
    btTriangleShape triangle(v[0], v[1], v[2]);
    // A triangle shape has a margin of its own by default, which would make each gap look that
    // much smaller. Only the box's margin should count.
    triangle.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // Bullet's normal points from the second shape to the first, so the box must come first for it
    // to match Answer::normal.
    btGjkPairDetector gjk(&box, &triangle, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = frame;
    // The corners are already in world coordinates, so the triangle needs no pose.
    input.m_transformB.setIdentity();
    input.m_maximumDistanceSquared = kReach * kReach;
    BulletResult result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.answer;
}

// What the separating-axis test says, as the algorithm asks it: the core box against the
// triangle thickened by the box's margin.
Answer Ours(const btBoxShape& box, const btTransform& frame, const btVector3 (&v)[3],
            BoxTriangleCollision::Contact* out = nullptr) {
    // Find works in the box's frame, so the corners go there through the inverse pose. The normal
    // comes back through the rotation alone, since a direction has no position.
    const btVector3 local[3] = {frame.invXform(v[0]), frame.invXform(v[1]), frame.invXform(v[2])};
    BoxTriangleCollision::Contact contact;
    // Core and margin together make up the full box: a half extent of 0.5 with a margin of 0.04 is
    // asked as 0.46 plus 0.04.
    BoxTriangleCollision::Find(box.getHalfExtentsWithoutMargin(), local, box.getMargin(), kReach, contact);
    if (out) *out = contact;
    // Must come before the search for the smallest depth, which would otherwise dereference the
    // end of an empty range.
    if (contact.count == 0) return {};
    // Overlap is negative, so the smallest depth is the deepest point.
    return {true, frame.getBasis() * contact.normal, *std::min_element(contact.depths, contact.depths + contact.count)};
}

struct Case {
    const char* name;
    btVector3 half;
    btQuaternion turn;
    btVector3 v[3];
    // 0 marks a case that is compared with Bullet alone, so a true depth of exactly 0 can't be
    // stated here.
    float depth;  // the true answer
};
}  // namespace

TEST(BoxTriangleCollision, AgreesWithBulletWhereTheAnswerIsPlain) {
    const btQuaternion level = btQuaternion::getIdentity();
    const btQuaternion turned(btVector3(0, 1, 0), SIMD_PI / 6);
    // On its edge, a sharp box would reach 0.5 x sqrt 2 = 0.707 down. With a margin of 0.04
    // rounding it, the reach is 0.46 x sqrt 2 + 0.04 = 0.69, which is where the floor of that case
    // lies.
    const btQuaternion edgeDown(btVector3(0, 0, 1), SIMD_PI / 4);
    // The level box's bottom is at -0.5, so a triangle at -0.47 overlaps it by 0.03 and one at
    // -0.51 leaves a gap of 0.01. The tip at y = 0.95 is 0.05 below the top face at 1.
    const Case cases[] = {
        {"box lying on a wide triangle", {1, 0.5f, 2}, level, {{-5, -0.47f, -5}, {-5, -0.47f, 5}, {5, -0.47f, 0}}, -0.03f},
        {"box just above one", {1, 0.5f, 2}, level, {{-5, -0.51f, -5}, {-5, -0.51f, 5}, {5, -0.51f, 0}}, 0.01f},
        {"triangle's tip in a box face", {1, 1, 1}, level, {{0.2f, 0.95f, 0.1f}, {0.5f, 3, 2}, {-1, 3, -2}}, -0.05f},
        {"turned box's edge on a wall", {0.5f, 0.5f, 0.5f}, turned, {{0.66f, -5, -5}, {0.66f, -5, 5}, {0.66f, 5, 0}}, 0},
        {"box on its edge on the floor", {0.5f, 0.5f, 1}, edgeDown, {{-5, -0.69f, -5}, {-5, -0.69f, 5}, {5, -0.69f, 0}}, 0},
    };
    for (const Case& c : cases) {
        const btBoxShape box(c.half);
        const btTransform frame(c.turn, btVector3(0, 0, 0));
        const Answer bullet = Bullet(box, frame, c.v), ours = Ours(box, frame, c.v);
        ASSERT_TRUE(bullet.touches && ours.touches) << c.name;
        EXPECT_NEAR(ours.depth, bullet.depth, 0.002f) << c.name;
        // A dot product of 0.999 allows about 2.6 degrees between the normals.
        EXPECT_GT(ours.normal.dot(bullet.normal), 0.999f) << c.name;
        if (c.depth != 0) {
            EXPECT_NEAR(ours.depth, c.depth, 0.002f) << c.name;
        }
    }
}

// Bullet's box is the core rounded by the margin. Near a rounded corner or edge its answer is
// the exact distance, which the separating axes only bound from below; elsewhere the axes are
// exact and Bullet's iterations a little off now and then.
TEST(BoxTriangleCollision, StaysCloseToBulletOverRandomShallowContacts) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    int compared = 0, close = 0, missed = 0;
    for (int i = 0; i < 40000; ++i) {
        // Half extents fall between 0.3 and 1 m.
        const btBoxShape box(btVector3(0.3f + 0.7f * std::fabs(unit(random)), 0.3f + 0.7f * std::fabs(unit(random)),
                                       0.3f + 0.7f * std::fabs(unit(random))));
        btQuaternion turn(unit(random), unit(random), unit(random), unit(random) + 0.01f);
        const btTransform frame(turn.normalized(), btVector3(0, 0, 0));
        const btVector3 centre(1.5f * unit(random), 1.5f * unit(random), 1.5f * unit(random));
        btVector3 v[3];
        for (btVector3& corner : v) corner = centre + 2 * btVector3(unit(random), unit(random), unit(random));
        const Answer bullet = Bullet(box, frame, v), ours = Ours(box, frame, v);
        // Only overlaps deeper than 5 mm count as missed, as around the touching point small
        // differences can tip either method's answer.
        if (bullet.touches && bullet.depth < -0.005f) missed += !ours.touches;
        if (!bullet.touches || !ours.touches || bullet.depth < -0.1f) continue;
        ++compared;
        // A point 0.04 off the core's corner along each axis is 0.04 x sqrt 3 = 0.069 away, while
        // a single face axis sees just 0.04 of that. The difference of 0.029 fits under the limit.
        EXPECT_NEAR(ours.depth, bullet.depth, 0.03f) << "case " << i;  // margin 0.04 x (sqrt 3 - 1)
        close += std::fabs(ours.depth - bullet.depth) < 0.002f;
    }
    EXPECT_EQ(missed, 0);
    // Without enough compared pairs, the share of close ones below would prove little.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(close, compared * 9 / 10);
}

TEST(BoxTriangleCollision, FlatFaceGivesItsCornersAndDistantTrianglesNothing) {
    const btBoxShape box(btVector3(1, 0.5f, 2));
    const btTransform frame = btTransform::getIdentity();
    BoxTriangleCollision::Contact contact;
    // 0.01 below the box's bottom face, which is within kReach. At x = 1 the triangle still spans
    // z from -4 to 4, so the whole face of ±1 by ±2 lies over it and all four corners count.
    const btVector3 floor[3] = {{-9, -0.51f, -9}, {-9, -0.51f, 9}, {9, -0.51f, 0}};
    Ours(box, frame, floor, &contact);
    ASSERT_EQ(contact.count, 4);
    const btVector3 core = box.getHalfExtentsWithoutMargin();  // where the rounding starts
    for (int i = 0; i < contact.count; ++i) {
        EXPECT_NEAR(contact.depths[i], 0.01f, 1e-5f);
        EXPECT_NEAR(std::fabs(contact.points[i].x()), core.x(), 1e-5f);
        EXPECT_NEAR(std::fabs(contact.points[i].z()), core.z(), 1e-5f);
    }
    EXPECT_NEAR(contact.normal.y(), 1.0f, 1e-6f);
    // A gap of 0.05 is beyond kReach, so there is no contact at all.
    const btVector3 below[3] = {{-9, -0.55f, -9}, {-9, -0.55f, 9}, {9, -0.55f, 0}};
    EXPECT_FALSE(Ours(box, frame, below).touches);
    // The corners lie on one line, so the triangle has no area and no face normal. It yields
    // nothing even though it runs through the box.
    const btVector3 sliver[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(Ours(box, frame, sliver).touches);
}

namespace {
class BoxTriangleWorldTest : public PhysicsTest {
protected:
    struct Outcome {
        // Height in metres, tilt in degrees, then the distance slid along z and the space left
        // before the wall, both in metres.
        float restHeight, restTilt, slideDistance, wallGap;
    };

    // A box dropped on the road, one slid along it, one driven into a wall of triangles.
    Outcome Simulate(bool ours) {
        // Both runs start from reset state, and the contact method is chosen before any object of
        // the run exists, so no contact is made by the other method.
        StaticState::ResetAll();
        PhysicsWorld::Instance().setBoxTriangleContacts(ours);
        MakeRoad();
        auto* wall = GameObject::Create("Wall")->AddComponent<MeshCollider>();
        // Two triangles forming an upright rectangle in the plane x = 10, 3 m high.
        wall->SetMesh({{10, 0, -20}, {10, 0, 20}, {10, 3, 20}, {10, 3, -20}}, {0, 2, 1, 0, 3, 2});
        Rigidbody* dropped = MakeBox({0, 2, -10}, 5, {1, 1, 2});
        Rigidbody* slider = MakeBox({-30, 0.5f, 10}, 5, {1, 1, 2});
        slider->setVelocity({0, 0, 8});
        Rigidbody* rammer = MakeBox({5, 0.5f, 0}, 5, {1, 1, 2});
        Steps(200);
        for (int i = 0; i < 100; ++i) {
            // 50 N on 5 kg is 10 m/s². Over 100 steps of 0.02 s that would carry the box 20 m
            // without friction, and the wall is 4.5 m from its front face.
            rammer->AddForce({50, 0, 0});
            Steps(1);
        }
        const Vector3 up = dropped->transform()->up();
        // The slider began at z = 10. The rammer's front face is 0.5 ahead of its centre, so a
        // centre at x = 9.5 gives a gap of 0, and a negative gap means it is into the wall.
        return {dropped->transform()->position().y, Vector3::Angle(up, Vector3::up()),
                slider->transform()->position().z - 10, 10 - (rammer->transform()->position().x + 0.5f)};
    }
};
}  // namespace

TEST_F(BoxTriangleWorldTest, BoxesRestSlideAndStopAsWithBullet) {
    const Outcome bullet = Simulate(false);
    const Outcome ours = Simulate(true);
    EXPECT_NEAR(ours.restHeight, 0.5f, 0.01f);
    EXPECT_LT(ours.restTilt, 0.5f);
    EXPECT_NEAR(ours.restHeight, bullet.restHeight, 0.005f);
    // Makes sure the box really slid, as two boxes stuck at the start would also agree.
    EXPECT_GT(ours.slideDistance, 1.0f);
    EXPECT_NEAR(ours.slideDistance, bullet.slideDistance, 0.05f * bullet.slideDistance);
    EXPECT_NEAR(ours.wallGap, 0, 0.02f);  // pressed to the wall, not through it
    EXPECT_NEAR(ours.wallGap, bullet.wallGap, 0.025f);
}
