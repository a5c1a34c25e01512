/*
 * Checks ray casts against boxes in two ways: the slab function alone on cases with hand-worked
 * answers, then whole-world casts against Bullet's own. For the second, each random ray is cast
 * twice at the same kinematic body, with exact box rays on and off. The pairs are sorted into
 * phantom hits, grazes and real agreements, and the totals at the end show whether the comparison
 * meant anything.
 */
#include "PhysicsFixture.h"

#include "platform/physics/BoxRayCast.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// Half extents of a box centred on the origin, so its faces are at x = ±1, y = ±0.5 and z = ±2.
const btVector3 kHalf(1, 0.5f, 2);

TEST(BoxRayCastTest, EntersTheBoxWhereTheSlabsMeet) {
    struct Case {
        const char* what;
        btVector3 from, to;
        btScalar reach;
        bool hits;
        // Share of the way from `from` to `to` at which the ray enters.
        btScalar fraction;
        btVector3 normal;
    };
    // Head on, x runs from 3 to -3 and meets the face at 1 after 2 of 6 m. Slanted, z runs from -4
    // to 0 and meets -2 halfway, where x = 0.2 and y = 0.1 are within the box. In the last case
    // the entry at 1/3 lies beyond the reach of 0.3, so it is no hit.
    const Case cases[] = {
        {"head on, +x face", {3, 0, 0}, {-3, 0, 0}, 1, true, btScalar(2) / 6, {1, 0, 0}},
        {"down onto the top", {0.5f, 2, 1}, {0.5f, -2, 1}, 1, true, btScalar(1.5) / 4, {0, 1, 0}},
        {"slanted, enters by -z", {0, 0, -4}, {0.4f, 0.2f, 0}, 1, true, 0.5f, {0, 0, -1}},
        {"starts inside", {0, 0, 0}, {5, 0, 0}, 1, false, 0, {}},
        {"passes 1 cm beside", {1.01f, 0, -5}, {1.01f, 0, 5}, 1, false, 0, {}},
        {"parallel, outside", {0, 0.6f, -5}, {0, 0.6f, 5}, 1, false, 0, {}},
        {"points away", {3, 0, 0}, {6, 0, 0}, 1, false, 0, {}},
        {"stops short", {3, 0, 0}, {2.5f, 0, 0}, 1, false, 0, {}},
        {"beyond a nearer hit", {3, 0, 0}, {-3, 0, 0}, 0.3f, false, 0, {}},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so a hit that leaves its outputs unwritten fails
        // the checks below.
        btScalar fraction = -1;
        btVector3 normal(9, 9, 9);
        ASSERT_EQ(BoxRayCast::Enter(c.from, c.to, kHalf, c.reach, fraction, normal), c.hits) << c.what;
        if (!c.hits) continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-6f) << c.what;
        EXPECT_NEAR((normal - c.normal).length(), 0, 1e-6f) << c.what;
    }
}

class BoxRayWorldTest : public PhysicsTest {
protected:
    std::mt19937 random{7};
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    bool Cast(bool exact, const Vector3& origin, const Vector3& direction, float reach, RaycastHit& hit) {
        PhysicsWorld& world = PhysicsWorld::Instance();
        world.setExactBoxRays(exact);
        bool found = world.Raycast(origin, direction, reach, Physics::kAllLayers, false, nullptr, hit);
        // Exact rays are switched back on whichever way the cast went, so a Bullet cast does not
        // change the mode for what follows.
        world.setExactBoxRays(true);
        return found;
    }
};

// Long rays passing close by a turned body of two boxes give Bullet's hits to within its few
// centimetres, except where Bullet names a point well off the boxes.
TEST_F(BoxRayWorldTest, AgreesWithBulletExceptForItsHitsBesideTheBoxes) {
    Rigidbody* body = MakeBox({0, 5, 0}, 100, {1, 1, 3}, "Bike");
    // Kinematic, so that neither gravity nor the steps move it and every ray meets the same pose.
    body->setIsKinematic(true);
    body->transform()->setRotation(Quaternion::Euler(10, 35, 5));
    auto* seat = GameObject::Create("Seat", body->transform())->AddComponent<BoxCollider>();
    seat->setCenter({0, 0.8f, -0.5f});
    seat->setSize({0.6f, 0.6f, 1.2f});
    Steps(2);
    // Where `hit` lies in its box's frame, and the box's half extents (m).
    auto local = [&](const RaycastHit& hit, Vector3& half) {
        bool isSeat = hit.collider == seat;
        // Half of the sizes given above: the seat's 0.6 x 0.6 x 1.2 and the body's 1 x 1 x 3.
        half = isSeat ? Vector3{0.3f, 0.3f, 0.6f} : Vector3{0.5f, 0.5f, 1.5f};
        return hit.collider->transform()->InverseTransformPoint(hit.point) - (isSeat ? seat->center() : Vector3::zero());
    };
    int both = 0, grazes = 0, phantoms = 0;
    for (int n = 0; n < 4000; ++n) {
        Vector3 origin{Uniform(-1.5f, 1.5f), Uniform(4, 7), -18};
        // The body is about 18 m ahead, so a slope of 0.05 shifts a ray by up to 0.9 m there: some
        // rays hit squarely, some graze and some miss.
        Vector3 direction{Uniform(-0.05f, 0.05f), Uniform(-0.05f, 0.05f), 1};
        RaycastHit exact, bullet;
        bool exactHit = Cast(true, origin, direction, 36, exact), bulletHit = Cast(false, origin, direction, 36, bullet);
        Vector3 half;
        if (bulletHit) {
            // How far Bullet's point lies outside the box it names tells a phantom hit.
            Vector3 at = local(bullet, half);
            // The largest excess over the three axes is negative inside the box and about 0 on a
            // face. A point at x = 0.6 beside a half extent of 0.5 gives 0.1, which is over the
            // limit below.
            float outside = std::max({std::abs(at.x) - half.x, std::abs(at.y) - half.y, std::abs(at.z) - half.z});
            if (outside > 0.05f) {
                ++phantoms;
                // Beside a phantom, the exact cast must either miss or hit at least 5 cm further
                // on.
                EXPECT_FALSE(exactHit && exact.distance < bullet.distance + 0.05f) << "ray " << n;
                continue;
            }
        }
        if (exactHit != bulletHit || (exactHit && exact.collider != bullet.collider)) {
            ++grazes;  // within Bullet's few centimetres of an edge
        } else if (exactHit) {
            ++both;
            EXPECT_NEAR(exact.distance, bullet.distance, 0.05f) << "ray " << n;
            // Bullet's normal is roughly the face's away from the edges, blended near them.
            Vector3 at = local(exact, half);
            // Counts the axes on which the point is more than 3 cm inside. A point on a face is at
            // the limit on one axis, so 2 means it is clear of the edges: (0.5, 0.1, 0.2) on the
            // body gives 0 + 1 + 1.
            int inner = (std::abs(at.x) < half.x - 0.03f) + (std::abs(at.y) < half.y - 0.03f) +
                        (std::abs(at.z) < half.z - 0.03f);
            if (inner == 2) {
                EXPECT_GT(Vector3::Dot(exact.normal, bullet.normal), 0.95f) << "ray " << n;
            }
        }
    }
    RecordProperty("bullet_hits_over_5cm_off", phantoms);
    EXPECT_GT(both, 1000) << "the rays must really meet the body";
    EXPECT_LT(grazes, 100) << "one of the two misses a box the ray plainly goes through";
}
}  // namespace
