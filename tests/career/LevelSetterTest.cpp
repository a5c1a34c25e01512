/*
 * Checks that a stage button redraws itself from its stage each time it is shown, and opens the
 * stage only when it is unlocked. Make builds and shows the button, so a test sets the stage's
 * name and stars before it, or hides and shows the object again after a change. An opened stage
 * arrives through the static LevelSetter::openStage callback and lands in the opened vector, in
 * place of a real season screen.
 */
#include "CareerFixture.h"
#include "career/LevelSetter.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/Toggle.h"

namespace {

// A stage button as the season screen lays it out: a face with its button, a name label
// and a stars group of three toggles. Built inactive, wired, then shown.
struct StageButton : CareerFixture {
    GameObject* object = nullptr;
    LevelSetter* setter = nullptr;
    GameObject* stars = nullptr;
    std::vector<StageInfo*> opened;

    StageButton() {
        MakeCareer(3);
        // The callback is static but captures this fixture, so it has to be set again for each
        // test and not just once.
        LevelSetter::openStage = [this](StageInfo& stage) { opened.push_back(&stage); };
    }
    void Make(StageInfo& stage) {
        object = GameObject::Create("Stage Button");
        // Kept inactive until the last field is set, because the setter fills in the name, stars
        // and colour when it is enabled and needs level, icon and the toggles by then.
        object->SetActive(false);
        setter = object->AddComponent<LevelSetter>();
        setter->level = &stage;
        setter->icon = object->AddComponent<Image>();
        object->AddComponent<Button>();
        setter->levelName = GameObject::Create("Name", object->transform())->AddComponent<Text>();
        stars = GameObject::Create("Stars", object->transform());
        for (int i = 0; i < 3; ++i)
            setter->starsToggle.push_back(GameObject::Create("Star", stars->transform())->AddComponent<Toggle>());
        object->SetActive(true);
    }
    std::vector<bool> StarsOn() const {
        std::vector<bool> on;
        for (auto* toggle : setter->starsToggle) on.push_back(toggle->isOn());
        return on;
    }
    bool Press() { return object->GetComponent<Button>()->Press(); }
};

TEST_F(StageButton, UnlockedStageShowsNameStarsWhiteAndOpensItsPopup) {
    Stage(0).stageName = "Desert Loop";
    Stage(0).setStarAmount(2);
    Make(Stage(0));
    EXPECT_EQ(setter->levelName->text(), "Desert Loop");
    EXPECT_TRUE(stars->activeSelf());
    EXPECT_EQ(StarsOn(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(setter->icon->color(), Color::white());
    EXPECT_TRUE(Press());
    EXPECT_EQ(opened, std::vector<StageInfo*>{&Stage(0)});
}

TEST_F(StageButton, LockedStageIsUnnamedStarlessGreyAndDoesNothing) {
    Stage(1).stageName = "Secret";
    Make(Stage(1));
    ASSERT_FALSE(Stage(1).unlocked());
    EXPECT_EQ(setter->levelName->text(), "????");
    EXPECT_FALSE(stars->activeSelf());
    // The toggles themselves are off too, not merely hidden along with their group.
    EXPECT_EQ(StarsOn(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(setter->icon->color(), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    // Both ways in are tried, through the Button and by calling the setter directly, so the lock
    // has to hold inside LevelButton and not just in the button's own state.
    Press();
    setter->LevelButton();
    EXPECT_TRUE(opened.empty());
}

TEST_F(StageButton, ShowingItAgainPicksUpAnUnlockAndNewStars) {
    Stage(1).stageName = "Canyon";
    Make(Stage(1));
    // The stage changes while the button is hidden. No refresh is called by hand, so the new name,
    // stars and colour can only come from the object being enabled again.
    object->SetActive(false);
    Stage(1).setUnlocked(true);
    Stage(1).setStarAmount(3);
    object->SetActive(true);
    EXPECT_EQ(setter->levelName->text(), "Canyon");
    EXPECT_TRUE(stars->activeSelf());
    EXPECT_EQ(StarsOn(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(setter->icon->color(), Color::white());
}

TEST_F(StageButton, WithoutASeasonScreenAPressIsOnlyLogged) {
    // An empty callback is a permitted state: the press still reports success, and a warning with
    // the stage id takes the place of the call.
    LevelSetter::openStage = nullptr;
    Make(Stage(0));
    EXPECT_TRUE(Press());
    EXPECT_TRUE(sandbox.Logged(LogType::Warning, "no season screen to open stage s0"));
}

}  // namespace
