/*
 * Registers a small prefab, a bike with a wheel on a child object, and checks what
 * Object::Instantiate makes of it. The Bike component records what it sees in Awake, which shows
 * that children and pose are in place before any callback runs. Lookups of an unknown path must
 * log an error and yield null.
 */
#include "Spy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

namespace {

class Wheel : public Component {};

// Checks in Awake that the tree is complete and placed before it wakes.
class Bike : public Component {
public:
    // The results are stored rather than checked here, because the test can reach the component
    // only after Instantiate returns.
    void Awake() override {
        wheelAtAwake = GetComponentInChildren<Wheel>() != nullptr;
        positionAtAwake = transform()->position();
    }
    bool wheelAtAwake = false;
    Vector3 positionAtAwake;
};

class Prefabs : public ::testing::Test {
protected:
    Prefabs() {
        // The builder runs anew for each clone and returns the root of the tree it made.
        PrefabRegistry::Register("PlayerVehicles/Storm", [] {
            GameObject* root = GameObject::Create("Storm");
            root->AddComponent<Bike>();
            GameObject::Create("Front", root->transform())->AddComponent<Wheel>();
            return root;
        });
    }
    platform::testing::Sandbox sandbox;
};

}  // namespace

TEST_F(Prefabs, InstantiateBuildsPlacesAndNamesTheClone) {
    const Prefab* storm = PrefabRegistry::Find("PlayerVehicles/Storm");
    ASSERT_NE(storm, nullptr);
    // The prefab's name is the last part of its path, and clones add "(Clone)" to it.
    EXPECT_EQ(storm->name(), "Storm");
    GameObject* bike = Object::Instantiate(storm, Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->name, "Storm(Clone)");
    EXPECT_EQ(bike->transform()->GetChild(0)->gameObject()->name, "Front");
    auto* b = bike->GetComponent<Bike>();
    EXPECT_TRUE(b->wheelAtAwake);
    EXPECT_EQ(b->positionAtAwake, (Vector3{1, 2, 3}));
    EXPECT_EQ(bike->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    // A reference works as well as a pointer; together with the first clone this makes the two
    // bikes counted below.
    EXPECT_EQ(Object::Instantiate(*storm)->name, "Storm(Clone)");  // each clone its own
    EXPECT_EQ(Object::FindObjectsOfType<Bike>().size(), 2u);
}

TEST_F(Prefabs, InstantiateUnderAParentKeepsTheLocalPose) {
    Transform* grid = GameObject::Create("Grid")->transform();
    grid->setPosition({0, 0, 50});
    GameObject* bike = Object::Instantiate(PrefabRegistry::Find("PlayerVehicles/Storm"), grid);
    EXPECT_EQ(bike->transform()->parent(), grid);
    // The clone's local position is zero, so its world position is the parent's.
    EXPECT_EQ(bike->transform()->position(), (Vector3{0, 0, 50}));
}

TEST_F(Prefabs, MissingPrefabsAreLoggedAndBuildNothing) {
    EXPECT_EQ(PrefabRegistry::Find("PlayerVehicles/Nope"), nullptr);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "PlayerVehicles/Nope"));
    EXPECT_FALSE(PrefabRegistry::Contains("PlayerVehicles/Nope"));
    // The null from a failed lookup may be passed straight on: Instantiate logs its own error and
    // returns null.
    EXPECT_EQ(Object::Instantiate(PrefabRegistry::Find("PlayerVehicles/Nope")), nullptr);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Instantiate: no prefab"));
}
