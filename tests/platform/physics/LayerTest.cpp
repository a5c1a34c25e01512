/*
 * Checks that layer names turn into the right numbers and masks, and that layers then decide which
 * bodies collide and which colliders a ray may hit. The head-on collision tests share PassThrough,
 * which drives two boxes at each other and reports whether they swapped sides, while other tests
 * drop or overlap boxes directly. The ray tests stack or line up colliders so that the nearest hit
 * shows which filter applied: trigger setting, layer mask, length, or a body to pass.
 */
#include "PhysicsFixture.h"

#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreCollision"), LayerMask::kIgnoreCollision);
    // An unknown name and an empty one both give -1, which stays distinct from layer 0, "Default".
    EXPECT_EQ(LayerMask::NameToLayer("No Such Layer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "IgnoreCollision");
    // A number past the 32 bits of a mask gives an empty name instead of an error.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "IgnoreCollision"), 1 | (1 << 8));
    // An unknown name adds no bit: its -1 must not be used as a shift, so only bit 0 is left.
    EXPECT_EQ(LayerMask::GetMask("Default", "Nope"), 1);
    LayerMask racers = LayerMask::GetMask("IgnoreCollision");
    // A LayerMask is made from an int and turns back into the same bits, here 256.
    EXPECT_EQ(static_cast<int>(racers), 1 << 8);
}

namespace {
class LayerTest : public PhysicsTest {
protected:
    // Two boxes on the road driving into each other; true when they are still apart.
    bool PassThrough(int layerA, int layerB) {
        MakeRoad();
        Rigidbody* a = MakeBox({-3, 0.5f, 0}, 1, Vector3::one(), "A");
        Rigidbody* b = MakeBox({3, 0.5f, 0}, 1, Vector3::one(), "B");
        // The layers are set once the boxes exist, so the change has to reach bodies that were
        // already made.
        a->gameObject()->layer = layerA;
        b->gameObject()->layer = layerB;
        a->setVelocity({5, 0, 0});
        b->setVelocity({-5, 0, 0});
        Physics::gravity = Vector3::zero();  // no friction from the road: keep the speeds
        Steps(60);
        // Never under the road.
        EXPECT_GT(a->transform()->position().y, 0.45f);
        // The centre starts at 0.5, half a box above the road's surface at 0, so this allows 0.05
        // of sinking.
        EXPECT_GT(b->transform()->position().y, 0.45f);
        // a starts at x = -3 and b at x = 3, so a can only have the greater x after going through
        // b.
        return a->transform()->position().x > b->transform()->position().x;
    }
};
}  // namespace

TEST_F(LayerTest, DefaultBodiesCollide) { EXPECT_FALSE(PassThrough(0, 0)); }

TEST_F(LayerTest, IgnoreCollisionRacersPassThroughEachOtherButNotTheRoad) {
    EXPECT_TRUE(PassThrough(LayerMask::kIgnoreCollision, LayerMask::kIgnoreCollision));
}

TEST_F(LayerTest, IgnoreCollisionRacerPassesThroughADefaultRacer) {
    EXPECT_TRUE(PassThrough(LayerMask::kIgnoreCollision, 0));
}

TEST_F(LayerTest, IgnoreLayerCollisionUnpairsTwoLayers) {
    Physics::IgnoreLayerCollision(9, 10);
    // The pair is set as (9, 10) and asked for as (10, 9), because the order of the layers must
    // not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    EXPECT_TRUE(PassThrough(9, 10));
}

TEST_F(LayerTest, FallingIgnoreCollisionBodyStillLandsOnTheRoad) {
    MakeRoad();
    Rigidbody* box = MakeBox({0, 2, 0});
    box->gameObject()->layer = LayerMask::kIgnoreCollision;
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(LayerTest, MovingBackToDefaultCollidesAgain) {
    Physics::gravity = Vector3::zero();
    Rigidbody* a = MakeBox({0, 0, 0}, 1, Vector3::one(), "A");
    Rigidbody* b = MakeBox({0.5f, 0, 0}, 1, Vector3::one(), "B");  // overlapping
    a->gameObject()->layer = b->gameObject()->layer = LayerMask::kIgnoreCollision;
    Steps(10);
    // An unchanged gap of 0.5 shows that no contact pushed the overlapping boxes.
    EXPECT_NEAR(b->transform()->position().x - a->transform()->position().x, 0.5f, 1e-3f);
    // The boxes already overlap and are at rest, so the layer change alone must bring the pair
    // back.
    a->gameObject()->layer = b->gameObject()->layer = 0;
    Steps(30);
    EXPECT_GT(b->transform()->position().x - a->transform()->position().x, 0.95f);  // pushed apart
}

TEST_F(PhysicsTest, RaycastHonoursLayerMasksAndTriggers) {
    MeshCollider* road = MakeRoad();
    // Without gravity the box hangs at y = 2, between the gate at 4 and the road at 0, even
    // through the step near the end.
    Physics::gravity = Vector3::zero();
    Rigidbody* box = MakeBox({0, 2, 0});
    box->gameObject()->layer = LayerMask::NameToLayer("Water");
    GameObject* gate = GameObject::Create("Gate");
    gate->transform()->setPosition({0, 4, 0});
    auto* trigger = gate->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, trigger);  // triggers are hit unless told otherwise
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit));  // any length of direction
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, box);
    // The box's top is at 2.5, so the distance is 10 - 2.5 = 7.5: it is in metres, not in
    // multiples of the direction's length of 2.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_EQ(hit.point, Vector3(0, 2.5f, 0));
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.transform(), box->transform());

    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, LayerMask::GetMask("Default")));
    EXPECT_EQ(hit.collider, road);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    // The road is 10 m away, so a ray of 5 m ends before it.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 5, LayerMask::GetMask("Default")));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, 0));
    // A direction of zero length cannot be normalised and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero(), 100));
    box->gameObject()->layer = LayerMask::kIgnoreRaycast;
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, road);  // "Ignore Raycast" is out of the default mask
}

TEST_F(PhysicsTest, RayFromInsideABodyDoesNotHitThatBody) {
    // A racer's sensors start inside its own collider and must see past it.
    MakeRoad();
    MakeBox({0, 2, 0}, 1, {1, 1, 4}, "Racer");
    MakeBox({0, 2, 10}, 1, {1, 1, 1}, "Ahead");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, Vector3::forward(), hit, 50));
    EXPECT_EQ(hit.collider->name(), "Ahead");
    // The box ahead is centred at z = 10 and 1 m deep, so its near face is at 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, Vector3::down(), hit, 50));
    EXPECT_EQ(hit.collider->name(), "Road");
}

TEST_F(PhysicsTest, RayPassingABodyMissesOnlyThatBody) {
    MakeRoad();
    Rigidbody* racer = MakeBox({0, 2, 0}, 1, {1, 1, 4}, "Racer");
    MakeBox({0, 2, 10}, 1, {1, 1, 1}, "Ahead");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, -5}, Vector3::forward(), hit, 50));
    EXPECT_EQ(hit.collider->name(), "Racer");
    // The last argument names the body to pass, so the ray goes on through the racer to the box
    // behind it.
    ASSERT_TRUE(Physics::Raycast({0, 2, -5}, Vector3::forward(), hit, 50, Physics::kDefaultRaycastLayers, racer));
    EXPECT_EQ(hit.collider->name(), "Ahead");
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // Layers still count: a passed body does not make the ray see past everything.
    EXPECT_FALSE(Physics::Raycast({0, 2, -5}, Vector3::forward(), hit, 50, 0, racer));
}
