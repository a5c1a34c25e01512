/*
 * Checks the sign-in life cycle of GameServicesManager, and the ButtonServices panel that follows
 * it, against a scripted facility that records requests and calls. Stepping a frame lets the
 * manager ask for sign-in, but the outcome arrives only when a test calls CompleteSignIn, so the
 * test picks both the moment and the result. The panel fixture extends the basic one and shares
 * its sandbox, facility and manager.
 */
#include "platform/runtime/GameObject.h"
#include "platform/services/ScriptedGameServicesFacility.h"
#include "platform/services/ScriptedUrlOpener.h"
#include "platform/services/Services.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/Sandbox.h"
#include "services/ButtonServices.h"
#include "services/GameServicesManager.h"

#include <gtest/gtest.h>

namespace {
struct GameServicesFixture : ::testing::Test {
    // Members are built in declaration order, so the sandbox exists before the facility, and the
    // facility before the manager.
    platform::testing::Sandbox sandbox;
    ScriptedGameServicesFacility* facility = Services::setGameServices(std::make_unique<ScriptedGameServicesFacility>());
    GameServicesManager* manager = GameObject::Create("GameServices")->AddComponent<GameServicesManager>();
};

TEST_F(GameServicesFixture, StartSignsInAndSuccessStoresLogin) {
    EXPECT_EQ(GameServicesManager::instance, manager);
    sandbox.StepFrames(1);
    EXPECT_EQ(facility->signInRequests, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("GSLogin"));
    facility->CompleteSignIn(true);
    EXPECT_EQ(PlayerPrefs::GetInt("GSLogin", -1), 1);
    manager->Login();  // already signed in: no second attempt
    EXPECT_EQ(facility->signInRequests, 1);
}

TEST_F(GameServicesFixture, ReportsWhileSignedOutAreDroppedAndNotReplayed) {
    sandbox.StepFrames(1);
    manager->ReportAchievement("firstcar");
    manager->SubmitScore("stars", 9);
    manager->ShowAchievements();
    EXPECT_TRUE(facility->calls.empty());
    facility->CompleteSignIn(true);
    // Still empty after sign-in, so the three earlier requests were not queued for later.
    EXPECT_TRUE(facility->calls.empty());
    manager->ReportAchievement("firstwin");
    manager->ReportAchievementByStep("allstars", 3);
    manager->SubmitScore("stars", 12);
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"unlock firstwin", "progress allstars 3", "score stars 12"}));
}

TEST_F(GameServicesFixture, LogoutAlwaysStoresZero) {
    manager->Logout();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("GSLogin", -1), 0);
    EXPECT_TRUE(facility->calls.empty());  // nothing to sign out of
    facility->CompleteSignIn(true);
    manager->Logout();
    EXPECT_EQ(PlayerPrefs::GetInt("GSLogin", -1), 0);
    EXPECT_FALSE(manager->IsInitialized());
}

TEST_F(GameServicesFixture, FailedSignInChangesNothing) {
    sandbox.StepFrames(1);
    facility->CompleteSignIn(false);
    EXPECT_FALSE(PlayerPrefs::HasKey("GSLogin"));
    EXPECT_FALSE(manager->IsInitialized());
}

struct PanelFixture : GameServicesFixture {
    GameObject* panel = GameObject::Create("Services Panel");
    GameObject* achievements = GameObject::Create("Achievements", panel->transform());
    GameObject* leaderboards = GameObject::Create("Leaderboards", panel->transform());
    ButtonServices* buttons = nullptr;

    void SetUp() override {
        // Keeps the panel inactive until both button fields are assigned, so whatever the
        // component does on activation finds them set.
        panel->SetActive(false);
        buttons = panel->AddComponent<ButtonServices>();
        buttons->achievementsButtton = achievements;
        buttons->leaderboardsButton = leaderboards;
        panel->SetActive(true);
        sandbox.StepFrames(1);
    }
};

TEST_F(PanelFixture, SignInShowsTheButtonsAtOnceAndSignOutHidesThem) {
    EXPECT_FALSE(achievements->activeSelf());
    EXPECT_FALSE(leaderboards->activeSelf());
    // No frame is stepped before the checks, so the buttons must react to the sign-in itself, not
    // to a later update.
    facility->CompleteSignIn(true);
    EXPECT_TRUE(achievements->activeSelf());
    EXPECT_TRUE(leaderboards->activeSelf());
    buttons->ButtonLogInOut();
    EXPECT_FALSE(achievements->activeSelf());
    buttons->ButtonLogInOut();
    // One request came from the manager during SetUp and one from this press; the press before it
    // signed out.
    EXPECT_EQ(facility->signInRequests, 2);
}

TEST_F(PanelFixture, ClosedPanelStopsFollowingSignIn) {
    panel->SetActive(false);
    facility->CompleteSignIn(true);
    EXPECT_FALSE(achievements->activeSelf());
}

TEST_F(PanelFixture, ScreensAndMoreGames) {
    auto* opener = Services::setUrlOpener(std::make_unique<ScriptedUrlOpener>());
    buttons->ButtonShowAchievements();  // signed out: nothing
    facility->CompleteSignIn(true);
    buttons->ButtonShowAchievements();
    buttons->ButtonShowLeaderboards();
    buttons->ButtonMoreGames();
    // More games goes through the URL opener, so it adds nothing to the facility's calls.
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"show achievements", "show leaderboards"}));
    EXPECT_EQ(opener->opened, std::vector<std::string>{buttons->moreGamesUrl});
}
}  // namespace
