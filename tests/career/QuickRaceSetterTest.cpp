/*
 * Checks the two-step start of a quick race: a press opens the pole-position offer, and the
 * offer's closing event, not the press, shows the loading overlay and loads a race scene half a
 * second later. The constructor wires button, panel, overlay and event by hand. The tests raise
 * the event themselves, step the sandbox clock and read the active scene.
 */
#include "CareerFixture.h"
#include "career/QuickRaceSetter.h"
#include "career/StageManager.h"
#include "platform/runtime/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/uikit/Button.h"

namespace {

// The main menu's quick-race button beside the pole-position offer and the loading
// overlay, both hidden; the race scenes of three stages are in the build.
struct QuickRaceButton : CareerFixture {
    EventHandler offerClosed;  // the offer's load-level event
    GameObject* panel = nullptr;
    GameObject* loading = nullptr;
    QuickRaceSetter* setter = nullptr;

    QuickRaceButton() {
        MakeCareer(3);
        SceneManager::AddToBuildList("Menu", [] {});
        for (int i = 0; i < 3; ++i) SceneManager::AddToBuildList("Scene" + std::to_string(i), [] {});
        // Menu is loaded and given a frame to become active before the button's objects are
        // created, so they are made in the scene the tests start from.
        SceneManager::LoadScene("Menu");
        sandbox.StepFrames(1);
        panel = GameObject::Create("PoleReward");
        loading = GameObject::Create("Loading");
        panel->SetActive(false);
        loading->SetActive(false);
        GameObject* object = GameObject::Create("QuickRace");
        object->SetActive(false);
        setter = object->AddComponent<QuickRaceSetter>();
        setter->button = object->AddComponent<Button>();
        setter->poleRewardPanel = panel;
        setter->loading = loading;
        // Has to be set before the object is activated, since the button listens to the event only
        // while it is enabled.
        setter->loadLevelEvent = &offerClosed;
        object->SetActive(true);
    }
    std::string Scene() const { return SceneManager::GetActiveScene().name(); }
};

TEST_F(QuickRaceButton, PressOpensTheOfferAndItsClosingLoadsAQuickRaceHalfASecondLater) {
    StageManager::isQuickRace = false;
    ASSERT_TRUE(setter->button->Press());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    panel->SetActive(false);
    offerClosed.Raise();
    EXPECT_TRUE(loading->activeSelf());
    // The delay is 0.5 s: at 0.4 s the menu is still up, and 0.4 + 0.2 = 0.6 s is past it. The
    // quick-race flag is checked in between because it changes with the launch, not with the
    // press.
    sandbox.Step(0.4);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(StageManager::isQuickRace);
    sandbox.Step(0.2);
    // Either scene is right, as the draw is random. With three stages the last one is left out, so
    // Scene2 would be an error.
    EXPECT_TRUE(Scene() == "Scene0" || Scene() == "Scene1") << Scene();
    EXPECT_TRUE(StageManager::isQuickRace);
    EXPECT_EQ(PlayerPrefs::GetString("TrackName"), "Quick Race");
    EXPECT_EQ(Scene(), StageManager::currentStage->sceneName);
}

TEST_F(QuickRaceButton, OnlyAnOfferItOpenedAndOnlyWhileShown) {
    offerClosed.Raise();  // the season screen's offer closing
    sandbox.Step(1);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(Scene(), "Menu");

    // This time the press does open the offer, so the disabled button is the sole reason for the
    // event to be ignored.
    setter->button->Press();
    setter->gameObject()->SetActive(false);
    offerClosed.Raise();
    sandbox.Step(1);
    EXPECT_FALSE(loading->activeSelf()) << "a hidden button does not listen";
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(QuickRaceButton, NoBikeToRaceGivesTheMenuBack) {
    // With no items there is no bike to fall back on, so the launch fails after the delay. The
    // overlay is already showing by then and must be hidden again, or it would stay over the menu.
    GuiManager::setItems({});
    setter->button->Press();
    offerClosed.Raise();
    sandbox.Step(1);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "a quick race cannot start"));
}

}  // namespace
