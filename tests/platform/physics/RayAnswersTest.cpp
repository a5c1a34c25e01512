#include "PhysicsFixture.h"

#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
constexpr int kRoadLayer = 9, kBikeLayer = 10;

// Rays remember what they asked of the track's static colliders; every change that alters
// the answer must be seen at the next ray, between steps or not.
class RayAnswersTest : public PhysicsTest {
protected:
    MeshCollider* road = nullptr;
    Rigidbody* bike = nullptr;

    void SetUp() override {
        Physics::gravity = Vector3::zero();
        road = MakeRoad();
        road->gameObject()->layer = kRoadLayer;
        bike = MakeBox({0, 2, 0}, 1, {1, 1, 1}, "Bike");
        Steps(20);  // the road settles into the ray grid
        ASSERT_EQ(PhysicsWorld::Instance().gridColliders(), 1);
    }

    // A wheel's ray: down from inside the bike, past the bike itself.
    bool WheelHits() {
        RaycastHit hit;
        return PhysicsWorld::Instance().Raycast({0, 2, 0}, Vector3::down(), 5, Physics::kAllLayers, false, bike, hit) &&
               hit.collider == road;
    }
    bool MaskedRayHits(int mask) {
        RaycastHit hit;
        return Physics::Raycast({3, 5, 3}, Vector3::down(), hit, 10, mask) && hit.collider == road;
    }
};

TEST_F(RayAnswersTest, LayerOfTheRoadCountsAtOnce) {
    const int roadOnly = 1 << kRoadLayer, otherOnly = 1 << kBikeLayer;
    EXPECT_TRUE(MaskedRayHits(roadOnly));
    EXPECT_FALSE(MaskedRayHits(otherOnly));
    road->gameObject()->layer = kBikeLayer;  // no step between
    EXPECT_FALSE(MaskedRayHits(roadOnly));
    EXPECT_TRUE(MaskedRayHits(otherOnly));
    Steps(1);
    EXPECT_TRUE(MaskedRayHits(otherOnly));
    EXPECT_FALSE(MaskedRayHits(roadOnly));
}

TEST_F(RayAnswersTest, LayerMatrixAndTheBodysLayerCount) {
    EXPECT_TRUE(WheelHits());
    bike->gameObject()->layer = kBikeLayer;
    Steps(1);
    EXPECT_TRUE(WheelHits());
    Physics::IgnoreLayerCollision(kBikeLayer, kRoadLayer);
    EXPECT_FALSE(WheelHits());
    bike->gameObject()->layer = 0;
    Steps(1);
    EXPECT_TRUE(WheelHits());  // the body left the ignored layer
    bike->gameObject()->layer = kBikeLayer;
    Steps(1);
    EXPECT_FALSE(WheelHits());
    Physics::IgnoreLayerCollision(kBikeLayer, kRoadLayer, false);
    EXPECT_TRUE(WheelHits());
}

TEST_F(RayAnswersTest, KinematicBodyAndARoadThatLeaves) {
    EXPECT_TRUE(WheelHits());
    bike->setIsKinematic(true);  // kinematic bodies never meet static colliders, nor do their rays
    EXPECT_FALSE(WheelHits());
    bike->setIsKinematic(false);
    EXPECT_TRUE(WheelHits());
    road->setEnabled(false);
    EXPECT_FALSE(WheelHits());
    EXPECT_FALSE(MaskedRayHits(Physics::kAllLayers));
    road->setEnabled(true);
    EXPECT_TRUE(WheelHits());
}
}  // namespace
