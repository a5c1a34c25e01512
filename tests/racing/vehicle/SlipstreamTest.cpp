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

// A bike whose body only just overlaps the probe's line, near or far, still pulls the one behind:
// the probe is spared only where no body can lie. Each pair rides its own lane.
TEST_F(BikeTest, SlipstreamFindsABodyAtTheEdgeOfItsProbe) {
    struct Case {
        float lane, sideways, ahead;  // m
    };
    const Case cases[] = {{-15, 0.18f, 3.0f}, {-5, -0.18f, 12.0f}, {5, 0.15f, 20.5f}};
    MakeTrack();
    Steps(1);
    std::vector<Tarvik::Motorbike_Controller*> followers;
    for (const Case& c : cases) {
        Rolling({c.lane + c.sideways, 0.02f, 20 + c.ahead}, 22)->enableSlipstream = false;
        followers.push_back(Rolling({c.lane, 0.02f, 20}, 22));
    }
    Tarvik::Motorbike_Controller* alone = Rolling({15, 0.02f, 20}, 22);
    Steps(12);
    for (size_t k = 0; k < followers.size(); ++k)
        EXPECT_GT(followers[k]->rigid->velocity().z - alone->rigid->velocity().z, 0.2f) << "case " << k;
}

// A bike riding across the probe's line, half a metre to its side: its body reaches the line
// lengthways, though its width would not, and it pulls the one behind.
TEST_F(BikeTest, SlipstreamFindsABodyTurnedAcrossItsProbe) {
    MakeTrack();
    Steps(1);
    Tarvik::Motorbike_Controller* leader = Rolling({-5.5f, 0.02f, 30}, 22);
    leader->enableSlipstream = false;
    leader->transform()->setRotation(Quaternion::AngleAxis(90, Vector3::up()));
    Tarvik::Motorbike_Controller* follower = Rolling({-5, 0.02f, 20}, 22);
    Tarvik::Motorbike_Controller* alone = Rolling({5, 0.02f, 20}, 22);
    Steps(12);
    EXPECT_GT(follower->rigid->velocity().z - alone->rigid->velocity().z, 0.2f);
}

// A long-bodied bike whose origin lies past the probe's end, but whose body reaches back onto
// it, still pulls the one behind: the spared probes allow for the longest body in the race.
TEST_F(BikeTest, SlipstreamFindsALongBodyWhoseOriginIsPastItsProbe) {
    MakeTrack();
    Steps(1);
    Tarvik::Motorbike_Controller* leader = Rolling({-5, 0.02f, 20 + 25.5f}, 22);
    leader->enableSlipstream = false;
    auto* box = leader->GetComponent<BoxCollider>();
    box->setSize({box->size().x, box->size().y, 12});
    Tarvik::Motorbike_Controller* follower = Rolling({-5, 0.02f, 20}, 22);
    Tarvik::Motorbike_Controller* alone = Rolling({5, 0.02f, 20}, 22);
    Steps(12);
    EXPECT_GT(follower->rigid->velocity().z - alone->rigid->velocity().z, 0.2f);
}

}  // namespace bike_test
