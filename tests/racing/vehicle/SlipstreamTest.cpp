#include "BikeFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"

namespace bike_test {

namespace {
// A bike rolling at `speed` m/s along +Z, pulling, with the slipstream on.
Tarvik::Motorbike_Controller* Rolling(const Vector3& at, float speed) {
    Tarvik::BikeData data;
    data.enableSlipstream = true;
    GameObject* root = Tarvik::BikeTemplates::Build("Bike", data, false);
    root->transform()->setPosition(at);
    auto* bike = root->GetComponent<Tarvik::Motorbike_Controller>();
    bike->controllable = true;
    bike->motorInput = 1;
    root->GetComponent<Rigidbody>()->setVelocity({0, 0, speed});
    return bike;
}
}  // namespace

// Two riders side by side at the same speed, one with a bike 12 m ahead of it: only that one
// gains the slipstream's pull, even through a trigger volume on the road between them.
TEST_F(BikeTest, SlipstreamPullsOnlyTheBikeBehindAnother) {
    MakeTrack();
    GameObject* zone = GameObject::Create("NitroTrigger");
    zone->layer = LayerMask::kIgnoreRaycast;
    zone->transform()->setPosition({-5, 1, 25});
    zone->AddComponent<BoxCollider>()->setSize({4, 2, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    Steps(1);
    Tarvik::Motorbike_Controller* leader = Rolling({-5, 0.02f, 32}, 25);
    leader->enableSlipstream = false;
    Tarvik::Motorbike_Controller* follower = Rolling({-5, 0.02f, 20}, 22);
    Tarvik::Motorbike_Controller* alone = Rolling({5, 0.02f, 20}, 22);
    Steps(12);  // past the 40 mph threshold and under way
    for (auto* bike : {leader, follower, alone}) ASSERT_GT(bike->currentSpeed(), 40);
    float gap = follower->rigid->velocity().z - alone->rigid->velocity().z;
    // 2.5 m/s² over the steps the follower was above 40 mph and saw the leader
    EXPECT_GT(gap, 0.4f);
    EXPECT_LT(gap, 12 * 0.02f * 2.5f + 0.05f);
}

// The probe reaches its whole length: a bike near its far end still pulls the one behind.
TEST_F(BikeTest, SlipstreamReachesTheEndOfItsProbe) {
    MakeTrack();
    Steps(1);
    Tarvik::Motorbike_Controller* leader = Rolling({-5, 0.02f, 39}, 22);
    leader->enableSlipstream = false;
    Tarvik::Motorbike_Controller* follower = Rolling({-5, 0.02f, 20}, 22);
    Tarvik::Motorbike_Controller* alone = Rolling({5, 0.02f, 20}, 22);
    Steps(12);
    float gap = follower->rigid->velocity().z - alone->rigid->velocity().z;
    EXPECT_GT(gap, 0.2f);
}

}  // namespace bike_test
