/*
 * Checks the order in which the runtime calls component callbacks as objects are created,
 * activated, reparented and destroyed. Spy components append entries such as "a.Awake" to the
 * shared list spy::calls, and the tests compare that list, or one object's share of it through
 * spy::Of, with the expected order. Small helper components spawn, destroy or throw from inside
 * Update, so that changes in the middle of a frame are covered too. Time moves only when a test
 * steps the sandbox, so what a call does at once can be told from what waits for a frame.
 */
#include "Spy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using spy::List;
using spy::Spy;
using spy::UpdateSpy;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The list outlives a single test, so it must be emptied here. The sandbox member is built
    // before this body runs, so anything logged while it is set up is dropped as well.
    Lifecycle() { spy::calls.clear(); }
    platform::testing::Sandbox sandbox;
};

// With an active parent, or none, Awake and OnEnable are already in the log when this returns,
// unless a scene is being built. Tests that care only about later calls therefore clear the list
// after using it.
GameObject* WithSpy(const std::string& name, Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<Spy>();
    return object;
}

// Adds a spy to a new object during its first Update.
class Spawner : public Component {
public:
    void Update() override {
        // The pointer doubles as the "already done" flag: without the check, every frame would add
        // another object named "late" and the test could not tell their calls apart.
        if (!spawned) spawned = GameObject::Create("late")->AddComponent<UpdateSpy>();
    }
    UpdateSpy* spawned = nullptr;
};

// Destroys `target` during Update.
class Destroyer : public Component {
public:
    Object* target = nullptr;
    void Update() override {
        if (target) Destroy(target);
        // Destruction is carried out at the end of the frame, so the pointer would dangle by the
        // next Update. Clearing it also limits the request to one.
        target = nullptr;
    }
};

// Throws on every Update, to show that one component's exception does not end the frame for the
// rest.
class Faulty : public Component {
public:
    void Update() override { throw std::runtime_error("broken wheel"); }
};

}  // namespace

TEST_F(Lifecycle, SceneLoadAwakensTheWholeSceneBeforeAnyStart) {
    SceneManager::AddToBuildList("Track", [] {
        GameObject* a = GameObject::Create("a");
        // The label is assigned after AddComponent has returned, yet Awake logs it. That works
        // only because callbacks are held back until the whole builder has run.
        a->AddComponent<Spy>()->label = "set-by-builder";  // Awake sees the builder's fields
        WithSpy("b", a->transform());
    });
    SceneManager::sceneLoaded.Subscribe([](Scene) { spy::calls.push_back("sceneLoaded"); });
    SceneManager::LoadScene("Track");
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::calls, (List{"set-by-builder.Awake", "set-by-builder.OnEnable", "b.Awake", "b.OnEnable",
                                "sceneLoaded"}));
    // Start is not part of the loading frame: the first step ends at sceneLoaded, and only this
    // second one adds the two Start calls, parent first.
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::calls, (List{"set-by-builder.Awake", "set-by-builder.OnEnable", "b.Awake", "b.OnEnable",
                                "sceneLoaded", "set-by-builder.Start", "b.Start"}));
}

TEST_F(Lifecycle, ObjectMadeOutsideABuildAwakensAtOnceAndStartsOnTheNextFrame) {
    WithSpy("a");
    EXPECT_EQ(spy::calls, (List{"a.Awake", "a.OnEnable"}));
    // Two frames but a single Start: the second frame must not start the component again.
    sandbox.StepFrames(2);
    EXPECT_EQ(spy::calls, (List{"a.Awake", "a.OnEnable", "a.Start"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate) {
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    sandbox.StepFrames(3);
    ASSERT_NE(spawner->spawned, nullptr);
    List late = spy::Of("late.");
    // Guards the indexing below, which reads entries 0 to 3.
    ASSERT_GE(late.size(), 4u);
    EXPECT_EQ((List{late[0], late[1], late[2]}), (List{"late.Awake", "late.OnEnable", "late.Start"}));
    // The frame it was made in is already past Update: LateUpdate comes first, then a full frame.
    EXPECT_EQ(late[3], "late.LateUpdate");
    EXPECT_NE(std::find(late.begin(), late.end(), "late.Update"), late.end());
}

TEST_F(Lifecycle, InactiveObjectsWaitToAwakeAndGetNoUpdates) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before anything is attached, so neither spy is ever awake before
    // the frames are stepped.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<UpdateSpy>();
    // Added after the child's spy on purpose: the order expected below follows the hierarchy, not
    // the order in which components were added.
    parent->AddComponent<Spy>();
    sandbox.StepFrames(3);
    EXPECT_TRUE(spy::calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays on; only the parent holds it back, which is why activating the
    // parent alone is enough.
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);  // top-down: the parent's components, then the child's
    EXPECT_EQ(spy::calls, (List{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
    sandbox.StepFrames(1);
    // Entries 0 and 1 are Awake and OnEnable from the activation, so index 2 is the first call
    // made by the frame itself.
    EXPECT_EQ(spy::Of("child.")[2], "child.Start");
    EXPECT_EQ(spy::Of("child.").back(), "child.LateUpdate");
}

TEST_F(Lifecycle, EnableIsTopDownAndDisableIsItsReverse) {
    GameObject* root = WithSpy("root");
    GameObject* c1 = WithSpy("c1", root->transform());
    WithSpy("g", c1->transform());
    GameObject* c2 = WithSpy("c2", root->transform());
    spy::calls.clear();

    root->SetActive(false);
    // Enabling runs root, c1, g, c2, depth first, and this is that list read backwards.
    EXPECT_EQ(spy::calls, (List{"c2.OnDisable", "g.OnDisable", "c1.OnDisable", "root.OnDisable"}));
    spy::calls.clear();
    // c2 is already inactive through its parent, so this changes its own flag without logging a
    // call.
    c2->SetActive(false);  // stays off when its parent comes back
    root->SetActive(true);
    EXPECT_EQ(spy::calls, (List{"root.OnEnable", "c1.OnEnable", "g.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesAndStartsOnlyOnce) {
    auto* s = GameObject::Create("s")->AddComponent<UpdateSpy>();
    // Uses up the one Start, so that a second one after re-enabling would show in the count below.
    sandbox.StepFrames(1);
    s->setEnabled(false);
    spy::calls.clear();
    sandbox.StepFrames(2);
    EXPECT_TRUE(spy::calls.empty());
    s->setEnabled(true);
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::calls[0], "s.OnEnable");
    EXPECT_EQ(std::count(spy::calls.begin(), spy::calls.end(), "s.Start"), 0);
    EXPECT_EQ(std::count(spy::calls.begin(), spy::calls.end(), "s.Update"), 1);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameThenDisablesAllBeforeDestroyingInReverse) {
    auto* destroyer = GameObject::Create("destroyer")->AddComponent<Destroyer>();
    GameObject* root = GameObject::Create("root");
    root->AddComponent<UpdateSpy>();
    GameObject* child = WithSpy("child", root->transform());
    destroyer->target = root;
    sandbox.StepFrames(1);
    // The doomed root still ran its Update and LateUpdate in that frame.
    EXPECT_EQ(spy::Of("root."), (List{"root.Awake", "root.OnEnable", "root.Start", "root.Update",
                                      "root.LateUpdate", "root.OnDisable", "root.OnDestroy"}));
    // The last four entries show both phases: the whole tree is disabled, child first, before the
    // first OnDestroy.
    List tail(spy::calls.end() - 4, spy::calls.end());
    EXPECT_EQ(tail, (List{"child.OnDisable", "root.OnDisable", "child.OnDestroy", "root.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("root"), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Spy>(), nullptr);
    (void)child;
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    GameObject* object = GameObject::Create("o");
    auto* doomed = object->AddComponent<Spy>();
    // The target is a component rather than its GameObject, so only that component may go.
    object->AddComponent<Destroyer>()->target = doomed;
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::calls.back(), "o.OnDestroy");
    EXPECT_EQ(object->GetComponent<Spy>(), nullptr);
    EXPECT_NE(object->GetComponent<Destroyer>(), nullptr);
    EXPECT_EQ(GameObject::Find("o"), object);
}

TEST_F(Lifecycle, DelayedDestroyUsesScaledTime) {
    GameObject* object = WithSpy("o");
    Object::Destroy(object, 0.5f);
    sandbox.Step(0.4);
    EXPECT_EQ(GameObject::Find("o"), object);
    // A full second passes at scale 0 and adds nothing to the 0.4 s already counted. The final 0.1
    // s at scale 1 completes the 0.5 s delay.
    Time::setTimeScale(0);
    sandbox.Step(1.0);
    EXPECT_EQ(GameObject::Find("o"), object);
    Time::setTimeScale(1);
    sandbox.Step(0.1);
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    EXPECT_EQ(spy::calls.back(), "o.OnDestroy");
}

TEST_F(Lifecycle, NeverAwokenComponentsGetNoOnDestroy) {
    GameObject* object = GameObject::Create("o");
    // Must come before AddComponent: on an active object Awake would run at once, and OnDestroy
    // would then be due.
    object->SetActive(false);
    object->AddComponent<Spy>();
    Object::Destroy(object);
    sandbox.StepFrames(1);
    EXPECT_TRUE(spy::calls.empty());
}

TEST_F(Lifecycle, AFailingUpdateIsLoggedAndTheOthersStillRun) {
    GameObject::Create("bad")->AddComponent<Faulty>();
    GameObject::Create("good")->AddComponent<UpdateSpy>();
    sandbox.StepFrames(1);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "broken wheel"));
    // Reaching LateUpdate shows that the frame carried on past the exception, not merely that the
    // error was logged.
    EXPECT_EQ(spy::Of("good.").back(), "good.LateUpdate");
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisablesAndBackEnables) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* moved = WithSpy("moved");
    spy::calls.clear();
    moved->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(moved->activeInHierarchy());
    moved->transform()->SetParent(nullptr);
    // The object's own flag was never touched, so leaving the inactive parent is enough to enable
    // it again. No second Awake appears in the log.
    EXPECT_TRUE(moved->activeInHierarchy());
    EXPECT_EQ(spy::calls, (List{"moved.OnDisable", "moved.OnEnable"}));
}
