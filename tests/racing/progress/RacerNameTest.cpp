/*
 * Checks the name label that floats with a rival and the marker that hovers over a racer. Both are
 * updated by the player loop and need a render hook to be set, so each test installs one before it
 * runs frames. The label tests change one condition at a time, such as rank, distance or race
 * state, and ask after a fresh frame whether the label shows. The marker test compares its
 * position and rotation with the racer's.
 */
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/RenderHook.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Text.h"
#include "racing/progress/RacerName.h"
#include "racing/progress/RacerPointer.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"

#include <gtest/gtest.h>

using namespace Tarvik;

namespace {

// The player stands at the origin with rank 3 and the rival 10 ahead along z with rank 2, so the
// label starts out in a state where it should show.
class LabelTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    RenderHook screen;  // labels are kept only while something draws
    RaceManager* race = GameObject::Create("RaceManager")->AddComponent<RaceManager>();
    Statistics* player = Racer("Player", {0, 0, 0}, 3);
    Statistics* rival = Racer("Rival", {0, 0, 10}, 2);
    RacerName* label = nullptr;

    LabelTest() {
        PlayerLoop::SetRender(&screen);
        // With the manager switched off, the race state set by hand stays put while frames run.
        race->setEnabled(false);
        race->_raceState = RaceState::Racing;
        player->gameObject()->tag = "Player";
        rival->racerDetails.racerName = "Rival";
        auto* object = GameObject::Create("Label");
        label = object->AddComponent<RacerName>();
        label->racerPosition = GameObject::Create("Position", object->transform())->AddComponent<Text>();
        label->racerName = GameObject::Create("Name", object->transform())->AddComponent<Text>();
        label->racerDistance = GameObject::Create("Distance", object->transform())->AddComponent<Text>();
        label->target = rival->transform();
        // Called once the target and texts are in place; it also attaches the label to its target.
        label->Initialize();
    }
    static Statistics* Racer(const std::string& name, Vector3 at, int rank) {
        auto* stats = GameObject::Create(name)->AddComponent<Statistics>();
        stats->transform()->setPosition(at);
        stats->rank = rank;
        return stats;
    }
    // Runs a frame first, so changes made since the last call are taken in before the answer is
    // read.
    bool Shown() {
        PlayerLoop::Frame(1.0 / 60.0);
        return label->visible() && label->racerName->gameObject()->activeSelf();
    }
};

}  // namespace

TEST_F(LabelTest, ShowsTheRacerJustAheadWithinRangeWhileRacing) {
    EXPECT_EQ(label->transform()->parent(), rival->transform());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(label->racerPosition->text(), "2");
    EXPECT_EQ(label->racerName->text(), "Rival");
    EXPECT_EQ(label->racerDistance->text(), "10M");

    // The player is third, so a rival in first place is two ahead and hidden by default.
    // AlwaysDisplay lifts that rule, but not the ones on range, direction and race state checked
    // below.
    rival->rank = 1;  // two places ahead
    EXPECT_FALSE(Shown());
    label->displayMode = RacerNameDisplayMode::AlwaysDisplay;
    EXPECT_TRUE(Shown());
    rival->transform()->setPosition({0, 0, -10});  // behind the player
    EXPECT_FALSE(Shown());
    rival->transform()->setPosition({0, 0, 40});  // out of range
    EXPECT_FALSE(Shown());
    // Back to a place where the label would show, so the pause alone has to hide it.
    rival->transform()->setPosition({0, 0, 10});
    race->_raceState = RaceState::Paused;
    EXPECT_FALSE(Shown());
}

TEST_F(LabelTest, WithoutAPlayerTheLabelStaysHidden) {
    player->gameObject()->tag = "Untagged";
    // The player is looked up by its tag during this call, so a second call after the tag is gone
    // leaves the label without one.
    label->Initialize();
    EXPECT_FALSE(Shown());
}

TEST(RacerPointer, HoversAtAFixedHeightAndTurnsOnlyAboutTheVertical) {
    platform::testing::Sandbox sandbox;
    RenderHook screen;  // the marker is placed only while something draws
    PlayerLoop::SetRender(&screen);
    auto* racer = GameObject::Create("Racer")->transform();
    racer->setPosition({5, 2, 5});
    auto* pointer = GameObject::Create("Pointer")->AddComponent<RacerPointer>();
    pointer->target = racer;
    // Lets the pointer start at the racer's first pose, so the next frame tests how it follows a
    // move.
    PlayerLoop::Frame(1.0 / 60.0);
    racer->setPosition({20, 8, 30});
    racer->setEulerAngles({10, 90, 30});
    PlayerLoop::Frame(1.0 / 60.0);
    EXPECT_EQ(pointer->transform()->position(), (Vector3{20, 27, 30}));
    // The heading of 90 is taken over, while the racer's pitch of 10 and roll of 30 must be
    // dropped.
    Vector3 turn = pointer->transform()->eulerAngles();
    EXPECT_NEAR(turn.y, 90.0f, 1e-3f);
    EXPECT_NEAR(turn.x, 0.0f, 1e-3f);
    EXPECT_NEAR(turn.z, 0.0f, 1e-3f);
    // Any heading round the circle, rolled and pitched, and one facing straight up.
    for (const Vector3& pose : {Vector3{-20, 200, 10}, Vector3{5, 359.5f, -40}, Vector3{0, 180, 0},
                                Vector3{30, 0.25f, 0}, Vector3{-80, 271, 15}, Vector3{-90, 45, 0}}) {
        racer->setEulerAngles(pose);
        PlayerLoop::Frame(1.0 / 60.0);
        // Uses the heading read back from the racer, because at steep pitches the same rotation
        // can read back as different angles from those set. Comparing rotations also makes 359.5
        // and -0.5 degrees count as equal.
        Quaternion expected = Quaternion::Euler(0, racer->eulerAngleY(), 0);
        EXPECT_LT(Quaternion::Angle(pointer->transform()->rotation(), expected), 0.01f) << pose.y;
    }
}
