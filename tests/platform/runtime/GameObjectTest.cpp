/*
 * Checks lookups of objects by path, name and tag, and of components by type, on a small hierarchy
 * that the fixture builds anew for each test. Most cases turn on whether an object is active,
 * which also depends on its parents, and on whether a lookup is asked to include inactive objects.
 * The last test runs many component classes through the same lookups.
 */
#include "Spy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class Wheel : public Component {};
class FrontWheel : public Wheel {};
// Each N makes a distinct class with Wheel as its base, which gives the last test as many classes
// as it wants.
template <int N>
class Part : public Wheel {};

class Lookups : public ::testing::Test {
protected:
    Lookups() {
        canvas = GameObject::Create("Canvas");
        panel = GameObject::Create("Race Panel", canvas->transform());
        button = GameObject::Create("CameraButton", panel->transform());
        bike = GameObject::Create("Bike");
        bike->tag = "Player";
        front = GameObject::Create("Front", bike->transform());
        rear = GameObject::Create("Rear", bike->transform());
        // One derived and one plain Wheel, so lookups by the base must find both and lookups by
        // FrontWheel only this one.
        front->AddComponent<FrontWheel>();
        rear->AddComponent<Wheel>();
    }
    // Members are built before the constructor's body runs, so the sandbox is in place before the
    // first Create. The pointers below are never deleted by the fixture.
    platform::testing::Sandbox sandbox;
    GameObject *canvas, *panel, *button, *bike, *front, *rear;
};

}  // namespace

TEST_F(Lookups, FindTakesRootPathsRelativePathsAndBareNames) {
    EXPECT_EQ(GameObject::Find("/Canvas/Race Panel/CameraButton"), button);
    // Without a leading slash the path may start at any depth: "Race Panel" is itself a child of
    // the canvas.
    EXPECT_EQ(GameObject::Find("Race Panel/CameraButton"), button);
    EXPECT_EQ(GameObject::Find("CameraButton"), button);
    EXPECT_EQ(GameObject::Find("/Canvas"), canvas);
    EXPECT_EQ(GameObject::Find("/Race Panel"), nullptr);  // not a root
    EXPECT_EQ(GameObject::Find("/Canvas/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    // This search starts below the canvas, so the path leaves out the canvas's own name.
    EXPECT_EQ(canvas->transform()->Find("Race Panel/CameraButton"), button->transform());
}

TEST_F(Lookups, FindSkipsInactiveObjectsButTransformFindDoesNot) {
    // Only the panel is switched off, yet the button under it becomes inactive too and drops out
    // of GameObject::Find.
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("/Canvas/Race Panel/CameraButton"), nullptr);
    EXPECT_EQ(GameObject::Find("CameraButton"), nullptr);
    EXPECT_EQ(canvas->transform()->Find("Race Panel/CameraButton"), button->transform());
}

TEST_F(Lookups, TagsFindActiveObjectsInCreationOrder) {
    GameObject* second = GameObject::Create("Second");
    second->tag = "Player";
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->tag = "Player";
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), bike);
    // The fixture made the bike before this test made the second object, and the inactive one is
    // left out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{bike, second}));
    EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
    EXPECT_TRUE(bike->CompareTag("Player"));
}

TEST_F(Lookups, ComponentLookupsFollowTheHierarchyAndTheActiveState) {
    // Front was created before rear, so its wheel comes first, and a FrontWheel answers to its
    // base type.
    EXPECT_EQ(bike->GetComponentInChildren<Wheel>(), front->GetComponent<Wheel>());
    EXPECT_EQ(bike->GetComponentsInChildren<Wheel>().size(), 2u);
    EXPECT_EQ(bike->GetComponentInChildren<FrontWheel>(), front->GetComponent<FrontWheel>());
    EXPECT_EQ(rear->GetComponent<FrontWheel>(), nullptr);
    // The upward search begins at the object itself, so front's own transform is found before the
    // bike's.
    EXPECT_EQ(front->GetComponentInParent<Transform>(), front->transform());
    // The FrontWheel sits on a sibling, which is not on the way up from rear.
    EXPECT_EQ(rear->GetComponentInParent<FrontWheel>(), nullptr);

    front->SetActive(false);
    // The inactive front is passed over unless the argument is true.
    EXPECT_EQ(bike->GetComponentInChildren<Wheel>(), rear->GetComponent<Wheel>());
    EXPECT_EQ(bike->GetComponentInChildren<FrontWheel>(true), front->GetComponent<FrontWheel>());
    EXPECT_EQ(bike->GetComponentsInChildren<Wheel>(true).size(), 2u);
}

TEST_F(Lookups, FindObjectOfTypeReturnsDisabledComponentsOfActiveObjectsOnly) {
    // Disabling a component does not hide it from this search; deactivating its object does.
    rear->GetComponent<Wheel>()->setEnabled(false);
    EXPECT_EQ(Object::FindObjectsOfType<Wheel>().size(), 2u);
    front->SetActive(false);
    EXPECT_EQ(Object::FindObjectOfType<Wheel>(), rear->GetComponent<Wheel>());
    EXPECT_EQ(Object::FindObjectOfType<FrontWheel>(), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<FrontWheel>(true), front->GetComponent<FrontWheel>());
    EXPECT_EQ(bike->GetComponents<Component>().size(), 1u);  // just the transform
}

template <int N>
void ExpectPart(GameObject* holder, GameObject* other) {
    // Holds only if the parts were added in order from 0, so that Part<N> stands at index N among
    // the wheels. The other object carries a Wheel too, but none of the parts.
    EXPECT_EQ(holder->GetComponent<Part<N>>(), holder->GetComponents<Wheel>()[N]) << N;
    EXPECT_EQ(other->GetComponent<Part<N>>(), nullptr) << N;
}

// Lookups remember which classes are which; more classes than they remember, asked for in
// turns, by their own type and by a base, must still get the right answers.
TEST_F(Lookups, ComponentLookupsStayRightAcrossManyClasses) {
    GameObject* many = GameObject::Create("Many");
    // The sequence supplies N = 0 to 11, and the comma fold runs from left to right, which gives
    // the order that ExpectPart relies on.
    auto add = [&]<int... N>(std::integer_sequence<int, N...>) { (many->AddComponent<Part<N>>(), ...); };
    add(std::make_integer_sequence<int, 12>{});
    // Later rounds ask again for classes that the other lookups may have pushed out of memory.
    for (int round = 0; round < 3; ++round) {
        auto check = [&]<int... N>(std::integer_sequence<int, N...>) { (ExpectPart<N>(many, front), ...); };
        check(std::make_integer_sequence<int, 12>{});
        EXPECT_EQ(many->GetComponents<Wheel>().size(), 12u);
        // The same class is absent here and present on front, so an answer must belong to the
        // object asked and not just to the type.
        EXPECT_EQ(many->GetComponent<FrontWheel>(), nullptr);
        EXPECT_NE(front->GetComponent<Wheel>(), nullptr);
    }
}
