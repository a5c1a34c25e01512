/*
 * Checks that three managers on one object outlive a scene change and that their static instance
 * pointers become null once the object is destroyed.
 */
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/ScriptedGameServicesFacility.h"
#include "platform/services/Services.h"
#include "platform/testing/Sandbox.h"
#include "services/AnalyticsManager.h"
#include "services/GameServicesManager.h"
#include "ui/SentencesReader.h"

#include <gtest/gtest.h>

namespace {
TEST(LongLivedManagers, SurviveSceneChangesAndClearTheirInstanceWhenDestroyed) {
    platform::testing::Sandbox sandbox;
    Services::setGameServices(std::make_unique<ScriptedGameServicesFacility>());
    // Lives outside the Boot callback, which fills it by reference, so it can still be compared
    // after Menu has loaded.
    GameObject* services = nullptr;
    SceneManager::AddToBuildList("Boot", [&] {
        services = GameObject::Create("Services");
        services->AddComponent<AnalyticsManager>();
        services->AddComponent<GameServicesManager>();
        services->AddComponent<SentencesReader>();
    });
    SceneManager::AddToBuildList("Menu", [] { GameObject::Create("Menu Canvas"); });
    SceneManager::LoadScene("Boot");
    sandbox.StepFrames(2);
    SceneManager::LoadScene("Menu");
    sandbox.StepFrames(2);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(AnalyticsManager::instance, nullptr);
    EXPECT_EQ(AnalyticsManager::instance->gameObject(), services);
    EXPECT_EQ(GameServicesManager::instance->gameObject(), services);
    EXPECT_EQ(SentencesReader::instance->gameObject(), services);
    Object::Destroy(services);
    // Gives a deferred destruction a frame to finish before the pointers are read.
    sandbox.StepFrames(1);
    EXPECT_EQ(AnalyticsManager::instance, nullptr);
    EXPECT_EQ(GameServicesManager::instance, nullptr);
    EXPECT_EQ(SentencesReader::instance, nullptr);
}
}  // namespace
