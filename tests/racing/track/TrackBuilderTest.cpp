/*
 * Builds tracks from their asset files and tests the resulting scene: its containers and triggers,
 * the switch to the mirrored direction, and the surfaces a wheel or a sliding body would meet.
 * Surfaces are probed with rays cast down from points along the route, and the barriers with
 * bodies thrown at them. Where a check needs widths or the centre line, it reads them from the
 * same track file, so the expected values follow the data.
 */
#include "racing/track/TrackBuilder.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/track/Brakezone.h"
#include "racing/track/TrackFileError.h"
#include "racing/track/TrackGate.h"
#include "racing/track/TrackLayout.h"

#include <gtest/gtest.h>

using namespace Tarvik;

namespace {

struct TrackScene : ::testing::Test {
    platform::testing::Sandbox sandbox;

    TrackLayout* Build(const std::string& name) {
        GameObject* root = TrackBuilder::Build(name, REDLINE_ASSETS_DIR);
        // Gives the new objects one frame to start up before a test casts rays at them or looks at
        // their state.
        sandbox.StepFrames(1);
        return root->GetComponent<TrackLayout>();
    }

    // Every route node of a direction must stand over road, seen by a ray cast downwards.
    static void ExpectRoadUnderEveryNode(Transform* path, const std::string& what) {
        // Without this an empty route would pass, because the loop below would check nothing. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GT(path->childCount(), 100) << what;
        for (int i = 0; i < path->childCount(); ++i) {
            RaycastHit hit;
            const Vector3 node = path->GetChild(i)->position();
            // The ray starts 3 m above the node and is 10 m long, so it finds surfaces down to 7 m
            // below the node. It has to be an ASSERT, as the lines below use the hit.
            ASSERT_TRUE(Physics::Raycast(node + Vector3::up() * 3.0f, Vector3::down(), hit, 10.0f)) << what << " node " << i;
            ASSERT_NE(hit.collider->material(), nullptr) << what;
            EXPECT_EQ(hit.collider->material()->name, "OnRoad") << what << " node " << i;
            EXPECT_NEAR(hit.point.y, node.y, 0.1f) << what << " node " << i;
        }
    }

    // Across the road, both halves, a wheel finds the road: the ground never pokes through.
    static void ExpectRoadAcross(Transform* path, float halfRoad, const std::string& what) {
        for (int i = 0; i < path->childCount(); ++i) {
            Transform* node = path->GetChild(i);
            // Shares of the half width, negative to the left: with a half width of 5 m the rays
            // fall 2.5 and 4.5 m from the centre. They stop at 0.9 to stay clear of the road's
            // edge.
            for (float share : {-0.9f, -0.5f, 0.5f, 0.9f}) {
                RaycastHit hit;
                const Vector3 from = node->position() + node->right() * (share * halfRoad) + Vector3::up() * 3.0f;
                ASSERT_TRUE(Physics::Raycast(from, Vector3::down(), hit, 10.0f)) << what << " node " << i;
                // The ray reports the nearest surface, so ground rising above the road would be
                // hit first and give its own name here.
                EXPECT_EQ(hit.transform()->gameObject()->name, "Road") << what << " node " << i << " at " << share;
            }
        }
    }

    // Beside the road, both sides, the shoulder is what a wheel finds: never the ground.
    static void ExpectShouldersBesideTheRoad(Transform* path, float offset, const std::string& what) {
        for (int i = 0; i < path->childCount(); ++i) {
            Transform* node = path->GetChild(i);
            // The offset is measured from the centre line, not from the road's edge, so callers
            // add the half road width themselves.
            for (float side : {-1.0f, 1.0f}) {
                RaycastHit hit;
                const Vector3 from = node->position() + node->right() * (side * offset) + Vector3::up() * 3.0f;
                ASSERT_TRUE(Physics::Raycast(from, Vector3::down(), hit, 10.0f)) << what << " node " << i;
                EXPECT_EQ(hit.transform()->gameObject()->name, "Shoulders") << what << " node " << i << " side " << side;
            }
        }
    }
};

}  // namespace

TEST_F(TrackScene, HasEveryContainerAndTriggerARaceNeeds) {
    TrackLayout* layout = Build("Docklands");
    ASSERT_NE(layout, nullptr);
    for (const char* path : {"/Track/Road", "/Track/Kerbs", "/Track/Shoulders", "/Track/Ground", "/Track/Barriers",
                             "/Track/Path", "/Track/Spawnpoints", "/Track/LineasSalida", "/Track/Checkpoints",
                             "/Track/NitroZones", "/Track/BrakeZones", "/Track/Trees"})
        EXPECT_NE(GameObject::Find(path), nullptr) << path;
    EXPECT_EQ(GameObject::Find("/Track/Road")->GetComponent<MeshCollider>()->material()->name, "OnRoad");
    EXPECT_EQ(GameObject::Find("/Track/Shoulders")->GetComponent<MeshCollider>()->material()->name, "OffRoad");
    EXPECT_NE(GameObject::Find("/Track/Road")->GetComponent<MeshFilter>()->mesh, nullptr);

    GameObject* finish = GameObject::FindWithTag("FinishLine");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_GE(layout->spawnContainer->childCount(), 12);
    EXPECT_EQ(layout->spawnContainer->GetChild(0)->gameObject()->name, "Spawnpoint 01");

    int timeGates = 0, traps = 0;
    for (TrackGate* gate : layout->checkpointContainer->gameObject()->GetComponentsInChildren<TrackGate>()) {
        EXPECT_TRUE(gate->GetComponent<BoxCollider>()->isTrigger());
        // The checkpoint container holds both kinds of gate. A speed trap is only counted, while
        // the others must also add time, since a gate worth 0 seconds would be no help against the
        // clock.
        if (gate->type == TrackGateType::Speedtrap) {
            ++traps;
        } else {
            ++timeGates;
            EXPECT_GT(gate->timeToAdd, 0);
        }
    }
    EXPECT_EQ(timeGates, 3);
    EXPECT_EQ(traps, 1);
    const auto nitro = GameObject::FindGameObjectsWithTag("NitroTrigger");
    EXPECT_FALSE(nitro.empty());
    for (GameObject* zone : nitro) EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger());
    // The search skips inactive objects, so the zones of the mirrored direction, whose container
    // is switched off, are not counted.
    const auto brakes = Object::FindObjectsOfType<Brakezone>();
    EXPECT_GE(brakes.size(), 8u);  // one before each 90 degree corner, this direction only
    for (Brakezone* zone : brakes) EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger());
    // The factor 1u makes the child count unsigned, to match the type of size() in the comparison.
    EXPECT_EQ(layout->trees.size(), layout->gameObject()->transform()->Find("Trees")->childCount() * 1u);
}

TEST_F(TrackScene, MirroredContainersWaitInactiveAndBrakeZonesFollowTheActiveRoute) {
    TrackLayout* layout = Build("Canyon");
    for (Transform* normal : {layout->pathContainer, layout->spawnContainer, layout->lineasSalidaContainer, layout->brakezoneContainer})
        EXPECT_TRUE(normal->gameObject()->activeSelf()) << normal->gameObject()->name;
    for (Transform* mirrored : {layout->pathMirrorContainer, layout->spawnMirrorContainer,
                                layout->lineasSalidaMirrorContainer, layout->brakezoneMirrorContainer})
        EXPECT_FALSE(mirrored->gameObject()->activeSelf()) << mirrored->gameObject()->name;
    EXPECT_EQ(layout->pathMirrorContainer->childCount(), layout->pathContainer->childCount());

    // What the mirror setter does for a mirrored stage:
    layout->pathMirrorContainer->gameObject()->SetActive(true);
    layout->pathContainer->gameObject()->SetActive(false);
    // Only the two routes were switched by hand. The track itself has to notice this within the
    // frame and swap the brake zone containers to match.
    sandbox.StepFrames(1);
    EXPECT_FALSE(layout->brakezoneContainer->gameObject()->activeSelf());
    EXPECT_TRUE(layout->brakezoneMirrorContainer->gameObject()->activeSelf());
    // With the normal container off, any zone found here belongs to the mirrored direction.
    EXPECT_FALSE(Object::FindObjectsOfType<Brakezone>().empty());
}

TEST_F(TrackScene, RoadUnderEveryRouteNodeInBothDirectionsAndShouldersBeside) {
    for (const char* name : {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"}) {
        TrackLayout* layout = Build(name);
        ExpectRoadUnderEveryNode(layout->pathContainer, name);
        const TrackGeometry geometry = TrackGeometry::FromFile(std::string(REDLINE_ASSETS_DIR "/Tracks/") + name + ".json");
        const float shoulder = geometry.data().shoulderWidth;
        ExpectRoadAcross(layout->pathContainer, geometry.data().roadWidth * 0.5f, name);
        // The ray lands a little past the middle of the shoulder: a 10 m road with 2 m shoulders
        // gives 5 + 1.2 = 6.2 m from the centre.
        ExpectShouldersBesideTheRoad(layout->pathContainer, geometry.data().roadWidth * 0.5f + shoulder * 0.6f, name);
        // Out to the barrier too: a trench in front of it traps a bike that runs wide.
        ExpectShouldersBesideTheRoad(layout->pathContainer, geometry.halfWidth() + 0.25f, name);
        layout->pathMirrorContainer->gameObject()->SetActive(true);
        ExpectRoadUnderEveryNode(layout->pathMirrorContainer, std::string(name) + " mirrored");
        Object::Destroy(layout->gameObject());
        // The old track has to be gone before the next one is built, or its colliders could answer
        // the rays meant for the new one.
        sandbox.StepFrames(1);
    }
}

TEST_F(TrackScene, BodiesRestOnTheGridAndBarriersKeepThemOnTheMap) {
    TrackLayout* layout = Build("Highlands");
    const TrackGeometry geometry = TrackGeometry::FromFile(REDLINE_ASSETS_DIR "/Tracks/Highlands.json");
    // Parked bodies are stored in slot order, because the check at the end pairs body i with slot
    // i.
    std::vector<Rigidbody*> parked, thrown;
    auto body = [](const Vector3& at, const Quaternion& facing) {
        GameObject* bike = GameObject::Create("Bike");
        bike->transform()->setPosition(at);
        bike->transform()->setRotation(facing);
        bike->AddComponent<BoxCollider>()->setSize({0.8f, 1.0f, 2.0f});
        auto* rigidbody = bike->AddComponent<Rigidbody>();
        rigidbody->setMass(200);
        return rigidbody;
    };
    for (int i = 0; i < layout->spawnContainer->childCount(); ++i) {
        Transform* slot = layout->spawnContainer->GetChild(i);
        // Half the height of the 1 m box, so the body starts with its underside level with the
        // slot.
        parked.push_back(body(slot->position() + Vector3::up() * 0.5f, slot->rotation()));
    }
    for (float at : {300.0f, 1200.0f, 2500.0f}) {  // flung sideways off the road, both ways
        const TrackSample s = geometry.centreLine().At(at);
        for (float side : {-1.0f, 1.0f}) {
            thrown.push_back(body(s.position + Vector3::up(), Quaternion::LookRotation(s.tangent)));
            // At 25 m/s a body with nothing in its way could travel up to 75 m in the 3 seconds
            // simulated below.
            thrown.back()->setVelocity(s.right * (25.0f * side));
        }
    }
    sandbox.Step(3.0);
    for (int i = 0; i < static_cast<int>(parked.size()); ++i) {
        const Vector3 slot = layout->spawnContainer->GetChild(i)->position();
        // A body at rest has its centre about 0.5 m above the slot, which leaves 0.1 m of play.
        // One that sank through the road would soon be far outside this range.
        EXPECT_NEAR(parked[i]->transform()->position().y, slot.y, 0.6f) << "slot " << i + 1;
        EXPECT_LT(Vector3::Distance(parked[i]->transform()->position(), slot), 3.0f) << "slot " << i + 1;
    }
    for (Rigidbody* rigidbody : thrown)
        EXPECT_LT(geometry.centreLine().PlanDistanceTo(rigidbody->transform()->position()), geometry.halfWidth() + 1.5f);
}

TEST_F(TrackScene, ABadTrackNameBuildsNothing) {
    // A name that contains a path is refused in the same way as a plain name with no track file
    // behind it.
    EXPECT_THROW(TrackBuilder::Build("../Stages/01_s01", REDLINE_ASSETS_DIR), TrackFileError);
    EXPECT_THROW(TrackBuilder::Build("Nowhere", REDLINE_ASSETS_DIR), TrackFileError);
    // The error must come before any object is created, or leave none behind, so that a failed
    // load does not put half a track in the scene.
    EXPECT_EQ(GameObject::Find("Track"), nullptr);
    // The mirrored direction has a scene name of its own but shares the track's file, so the
    // suffix is removed to find the track and added to name the scene.
    EXPECT_EQ(TrackBuilder::TrackNameOfScene("HarbourMirror"), "Harbour");
    EXPECT_EQ(TrackBuilder::TrackNameOfScene("Harbour"), "Harbour");
    EXPECT_EQ(TrackBuilder::SceneName("Summit", true), "SummitMirror");
}
