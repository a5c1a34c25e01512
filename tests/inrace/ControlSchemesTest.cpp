/*
 * Checks the options a player meets around a race: the control scheme, the one-time hint, leaving
 * a paused race and the steering sensitivity. Choices travel through stored values, so a test
 * often acts on one component and then looks at what a second one, created later, makes of them.
 * Where a component does its work on starting, the test steps a frame before looking; the
 * sensitivity tests need none, as their effects are immediate.
 */
#include "core/SerializationManager.h"
#include "inrace/CheckControlPopUp.h"
#include "inrace/ControlSelection.h"
#include "inrace/InGameButtons.h"
#include "inrace/SensitivityController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/services/Services.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Slider.h"
#include "racing/race/RaceAudio.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using platform::testing::Sandbox;

namespace {

struct Schemes : ::testing::Test {
    Sandbox sandbox;
    // The service is handed over and the raw pointer kept for looking at recorded events. Members
    // are built in order, so the sandbox comes first and the service is in place before the
    // constructor adds the manager that reports to it.
    ScriptedAnalyticsService* analytics = Services::setAnalytics(std::make_unique<ScriptedAnalyticsService>());
    GameObject* tilt = GameObject::Create("Tilt");
    GameObject* touch = GameObject::Create("Touch");
    GameObject* normal = GameObject::Create("Normal");
    Image* tiltBtn = GameObject::Create("TiltBtn")->AddComponent<Image>();
    Image* touchBtn = GameObject::Create("TouchBtn")->AddComponent<Image>();
    Image* normalBtn = GameObject::Create("NormalBtn")->AddComponent<Image>();

    Schemes() { GameObject::Create("Analytics")->AddComponent<AnalyticsManager>(); }

    // The object's name selects the behaviour: "Controls" acts as the settings page, which marks
    // the buttons and reports, while "Race Panel" just shows the chosen scheme. Each selection
    // made here works on the same shared objects.
    ControlSelection* Selection(const std::string& objectName) {
        auto* selection = GameObject::Create(objectName)->AddComponent<ControlSelection>();
        selection->tilt = tilt;
        selection->touch = touch;
        selection->normal = normal;
        selection->tiltBtn = tiltBtn;
        selection->touchBtn = touchBtn;
        selection->normalBtn = normalBtn;
        selection->blue = "UIReferences/Blue";
        selection->red = "UIReferences/Red";
        return selection;
    }
    std::vector<bool> Shown() const { return {tilt->activeSelf(), touch->activeSelf(), normal->activeSelf()}; }
    std::vector<std::string> Sprites() const { return {tiltBtn->sprite(), touchBtn->sprite(), normalBtn->sprite()}; }
};

TEST_F(Schemes, FreshInstallMarksTouchInTheSettingsAndSendsOneEventPerOpening) {
    Selection("Controls");
    sandbox.StepFrames(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    // Red marks the chosen scheme and blue the other two, in the order tilt, touch, normal.
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"UIReferences/Blue", "UIReferences/Red", "UIReferences/Blue"}));
    // Opening the page reports the current scheme by itself, before a choice is made.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "ControlType");
    EXPECT_EQ(analytics->events[0].parameters, (AnalyticsParameters{{"action", "Touch"}}));
}

TEST_F(Schemes, EachChoiceStoresItsKeyAndNameAndTheRacePanelShowsOnlyIt) {
    struct Case {
        void (ControlSelection::*choose)();
        int stored;
        const char* action;
        const char* steering;
        std::vector<bool> shown;
    };
    // The stored number, the reported name and the steering type are separate values. The third
    // scheme shows why: it stores 2, is reported as "Joystick" and still steers as "Touch".
    const Case cases[] = {
        {&ControlSelection::Tilt, 0, "Tilt", "Tilt", {true, false, false}},
        {&ControlSelection::Touch, 1, "Touch", "Touch", {false, true, false}},
        {&ControlSelection::Normal, 2, "Joystick", "Touch", {false, false, true}},
    };
    ControlSelection* settings = Selection("Controls");
    sandbox.StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Drops the event sent by opening the page or by the previous case, so that exactly one is
        // left to count.
        analytics->events.clear();
        (settings->*c.choose)();
        EXPECT_EQ(PlayerPrefs::GetInt("TypeControl", -1), c.stored);
        EXPECT_EQ(PlayerPrefs::GetString("MobileControlType"), c.steering);
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].parameters, (AnalyticsParameters{{"action", c.action}}));
        // With all three switched on first, the race panel has to hide two of them itself;
        // leftovers from the settings page cannot make the check pass.
        tilt->SetActive(true), touch->SetActive(true), normal->SetActive(true);
        Selection("Race Panel");
        sandbox.StepFrames(1);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(analytics->events.size(), 1u) << "the race panel neither stores nor reports";
    }
}

TEST_F(Schemes, HintShowsUntilClosedOnce) {
    auto* hint = GameObject::Create("Hint")->AddComponent<CheckControlPopUp>();
    sandbox.StepFrames(1);
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    hint->Close();
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("ClosedPopUp", 0), 1);
    // A second hint object plays the part of the next race. It has to hide itself on the strength
    // of the ClosedPopUp value that Close stored.
    auto* next = GameObject::Create("Hint")->AddComponent<CheckControlPopUp>();
    sandbox.StepFrames(1);
    EXPECT_FALSE(next->gameObject()->activeSelf()) << "the next race does not show it again";
}

// Counts what the race does to the sound.
struct AudioSpy : Tarvik::RaceAudio {
    int mutes = 0, restores = 0;
    void Mute() override { ++mutes; }
    void RestoreVolume() override { ++restores; }
};

TEST(InGameButtons, LeavingAPausedRaceRestoresTimeAndSoundInTheMainMenu) {
    Sandbox sandbox;
    AudioSpy audio;
    Tarvik::RaceAudio::Install(&audio);
    // The menu scene is registered with a builder so that BackMenu has something to load by name.
    SceneManager::AddToBuildList("MainMenu", [] { GameObject::Create("Menu"); });
    auto* race = GameObject::Create("RaceManager")->AddComponent<Tarvik::RaceManager>();
    auto* buttons = GameObject::Create("Menu Button")->AddComponent<InGameButtons>();
    sandbox.StepFrames(1);
    // The state is set by hand because no race is run here, and the pause is meant to happen in
    // the middle of one.
    race->_raceState = Tarvik::RaceState::Racing;
    race->PauseRace();
    // Stops the test if the clock is still running, since the check for a restored time scale
    // would then prove nothing.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    buttons->BackMenu();
    sandbox.StepFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The counts are compared with each other, not with fixed numbers: however often the sound was
    // muted, it must have been restored as often.
    EXPECT_EQ(audio.restores, audio.mutes);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    // The spy is a local object, so it is uninstalled before it goes out of scope.
    Tarvik::RaceAudio::Install(nullptr);
}

struct Sensitivity : ::testing::Test {
    Sandbox sandbox;
    Tarvik::Motorbike_Controller* bike = nullptr;
    GameObject* panel = GameObject::Create("Pause Panel");
    Slider* slider = nullptr;
    Sensitivity() {
        GameObject* player = GameObject::Create("Player");
        player->tag = "Player";
        bike = player->AddComponent<Tarvik::Motorbike_Controller>();
        slider = panel->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 5;
        // Added last, because it fills the slider from the bike straight away: the tagged player,
        // the slider and its range of 0 to 5 must already exist.
        panel->AddComponent<SensitivityController>();
    }
    float Stored() {
        // The default of -1 lies outside the slider's range, so it can stand for nothing stored.
        return std::get<float>(SerializationManager::ReadFileObject("Sensitivity", ObjectValue{-1.0f}));
    }
};

TEST_F(Sensitivity, SliderStartsAtTheBikesValueAndStoresNothingForIt) {
    // Showing the bike's own 2.1 must not count as a move by the player, or the default would be
    // saved as if it had been chosen.
    EXPECT_FLOAT_EQ(slider->value(), 2.1f);
    EXPECT_EQ(Stored(), -1.0f);
}

TEST_F(Sensitivity, AMoveAppliesAndStoresAtOnceAndPausingKeepsIt) {
    slider->setValue(3.0f);
    EXPECT_EQ(bike->sensitivityFactor, 3.0f) << "3.0 / 2.1 times gentler from now on";
    EXPECT_EQ(Stored(), 3.0f);
    panel->SetActive(false);  // the pause panel closes and opens again with the next pause
    panel->SetActive(true);
    // Pausing applies the sensitivity again, and the result must stay at 3.0 and not be scaled a
    // second time.
    Tarvik::RaceManager::NotifyPause();
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_EQ(bike->sensitivityFactor, 3.0f);
}

TEST_F(Sensitivity, ZeroIsRaisedToTheMinimum) {
    // The slider's range allows 0, but the controller raises it to kMinimum before both applying
    // and storing it. The later pause must not bring the 0 back from the slider.
    slider->setValue(0.0f);
    EXPECT_EQ(bike->sensitivityFactor, SensitivityController::kMinimum);
    EXPECT_EQ(Stored(), SensitivityController::kMinimum);
    Tarvik::RaceManager::NotifyPause();
    EXPECT_EQ(bike->sensitivityFactor, SensitivityController::kMinimum);
}

TEST_F(Sensitivity, AHiddenPanelNoLongerListens) {
    // Hiding the panel ends its interest in both the slider and the pause notice, so the bike
    // keeps 2.1 although the slider now stands at 4.
    panel->SetActive(false);
    slider->setValue(4.0f);
    Tarvik::RaceManager::NotifyPause();
    EXPECT_FLOAT_EQ(bike->sensitivityFactor, 2.1f);
}

}  // namespace
