/*
 * Builds the world that the career tests run in. Scripted game services and analytics are
 * installed first, then the manager components are created on objects of their own, and MakeCareer
 * hands GuiManager a chain of linked stages and a set of bikes. SignIn and Stage work on that
 * state, so a test calls MakeCareer before it asks for a stage.
 */
#pragma once

#include <fmt/format.h>

#include "core/GuiManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/services/ScriptedGameServicesFacility.h"
#include "platform/services/Services.h"
#include "platform/testing/Sandbox.h"
#include "services/AnalyticsManager.h"
#include "services/GameServicesManager.h"

#include <gtest/gtest.h>

#include <string>

/// A signed-in profile with `stages` stages s0, s1, ... (each unlocking the next, targets
/// 1, 2, 3, 100 coins and 10 px) and two bikes, "a" selected at start and "b" owned.
struct CareerFixture : ::testing::Test {
    // Must stay the first member: members are constructed in this order and destroyed in reverse,
    // so the sandbox is there before the services and managers and outlives these pointers.
    platform::testing::Sandbox sandbox;
    // Ownership goes to Services; the pointers kept here only let a test script the services and
    // read what they recorded.
    ScriptedGameServicesFacility* facility = Services::setGameServices(std::make_unique<ScriptedGameServicesFacility>());
    ScriptedAnalyticsService* analytics = Services::setAnalytics(std::make_unique<ScriptedAnalyticsService>());
    GameServicesManager* services = GameObject::Create("GameServices")->AddComponent<GameServicesManager>();
    AnalyticsManager* analyticsManager = GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();

    void MakeCareer(int stages) {
        GuiManager::StageList list;
        for (int i = 0; i < stages; ++i) {
            auto stage = std::make_unique<StageInfo>();
            stage->id = fmt::format("s{}", i);
            stage->sceneName = fmt::format("Scene{}", i);
            stage->unlockedAtStart = i == 0;
            stage->targets = {1, 2, 3};
            stage->coinsReward = 100;
            stage->pxReward = 10;
            // With 3 stages, s0 unlocks s1 and s1 unlocks s2. The last stage gets no id, as s3
            // would name a stage that does not exist.
            if (i + 1 < stages) stage->unlockStageIds = {fmt::format("s{}", i + 1)};
            list.push_back(std::move(stage));
        }
        GuiManager::setStages(std::move(list));
        GuiManager::ItemList items;
        items.push_back(Bike("a", true, true));
        items.push_back(Bike("b", false, true));
        // The bike that is neither selected nor owned, so a fallback to an owned bike must pass it
        // over.
        items.push_back(Bike("c", false, false));
        GuiManager::setItems(std::move(items));
    }
    static std::unique_ptr<ItemInfo> Bike(const std::string& id, bool selected, bool owned) {
        auto bike = std::make_unique<ItemInfo>();
        bike->id = id;
        bike->key = "Key_" + id;
        bike->itemName = "Bike " + id;
        bike->selectedAtStart = selected;
        bike->unlockedAtStart = owned;
        return bike;
    }
    void SignIn() {
        sandbox.StepFrames(1);
        facility->CompleteSignIn(true);
    }
    // There is no range check: i must be below the count last given to MakeCareer.
    StageInfo& Stage(int i) { return *GuiManager::stages()[std::size_t(i)]; }
};
