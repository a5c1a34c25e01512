/*
 * Checks scene loading by index and by name, from builder functions registered in a build list.
 * LoadScene only asks for a load, which takes place at the end of the next stepped frame, so each
 * test steps a frame before it looks at the result. Spies on the built objects log their hooks,
 * which shows what was woken, kept or destroyed.
 */
#include "Spy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using spy::List;

namespace {

class Scenes : public ::testing::Test {
protected:
    // The sandbox member is constructed before this body runs, so the list is filled in the new
    // world. The order of adding sets the build index: Boot is 0, Menu is 1.
    Scenes() {
        spy::calls.clear();
        SceneManager::AddToBuildList("Boot", [] {
            GameObject* adman = GameObject::Create("Adman");
            adman->AddComponent<spy::Spy>();
            Object::DontDestroyOnLoad(adman);
            GameObject::Create("Consent")->AddComponent<spy::Spy>();
        });
        SceneManager::AddToBuildList("Menu", [] { GameObject::Create("Garage")->AddComponent<spy::Spy>(); });
    }
    platform::testing::Sandbox sandbox;
};

}  // namespace

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsDontDestroyOnLoadObjects) {
    SceneManager::LoadScene(0);
    sandbox.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    GameObject* adman = GameObject::Find("Adman");
    ASSERT_NE(adman, nullptr);
    EXPECT_EQ(adman->scene().name(), "DontDestroyOnLoad");

    SceneManager::LoadScene("Menu");
    sandbox.StepFrames(1);  // the load waits for the end of the frame
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    // The same pointer means that the object itself survived, not that a new one was built under
    // its name.
    EXPECT_EQ(GameObject::Find("Adman"), adman);
    EXPECT_EQ(GameObject::Find("Consent"), nullptr);
    EXPECT_NE(GameObject::Find("Garage"), nullptr);
    EXPECT_EQ(spy::Of("Consent.").back(), "Consent.OnDestroy");
    // Boot loads at the end of the first frame, so Start comes in the second. No OnDisable or
    // second Awake may follow from the change of scene.
    EXPECT_EQ(spy::Of("Adman."), (List{"Adman.Awake", "Adman.OnEnable", "Adman.Start"}));
    auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name, "Garage");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndChangeNothing) {
    SceneManager::LoadScene(0);
    sandbox.StepFrames(1);
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    SceneManager::LoadScene(-1);
    sandbox.StepFrames(1);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "'Nowhere'"));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Scene 7"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
    // The name alone would not show whether the scene's own objects had been unloaded.
    EXPECT_NE(GameObject::Find("Consent"), nullptr);
}

TEST_F(Scenes, AFailingBuilderIsLoggedAndWhatItMadeStillWakes) {
    SceneManager::AddToBuildList("Broken", [] {
        // Created before the throw, so it already exists when the builder fails.
        GameObject::Create("Half")->AddComponent<spy::Spy>();
        throw std::runtime_error("Stages/03.json: missing 'laps'");
    });
    SceneManager::LoadScene("Broken");
    sandbox.StepFrames(1);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "missing 'laps'"));
    // There is no Start yet, because the load came at the end of the only frame stepped.
    EXPECT_EQ(spy::Of("Half."), (List{"Half.Awake", "Half.OnEnable"}));
}
