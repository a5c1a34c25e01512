/*
 * Decides by test which of two track layouts, normal or mirrored, ends up visible and wired into
 * the race manager. The fixture builds both layouts from bare nodes and puts the mirror component
 * and the race manager on one object, with the race manager starting on the normal route. Each
 * test picks a stage through the static StageManager::currentStage, triggers the switch through
 * ConfigureNodes or by calling Init directly, and then reads back containers, active flags or
 * logged errors.
 */
#include "inrace/MirrorSetter.h"

#include "career/StageManager.h"
#include "content/StageInfo.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/RouteNodes.h"
#include "racing/race/RaceManager.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

// A track with both directions laid out and a race manager pointed at the normal route.
struct MirrorTrack : ::testing::Test {
    Sandbox sandbox;
    Transform* path = Container("Path", {{0, 0, 0}, {0, 0, 100}});
    Transform* spawn = Container("Spawn", {{0, 0, -5}, {2, 0, -10}});
    Transform* pathMirror = Container("PathMirror", {{0, 0, 100}, {0, 0, 0}, {50, 0, 50}});
    Transform* spawnMirror = Container("SpawnMirror", {{0, 0, 105}, {2, 0, 110}});
    GameObject* lines = GameObject::Create("LineasSalida");
    GameObject* linesMirror = GameObject::Create("LineasSalidaMirror");
    StageInfo stage;
    MirrorSetter* mirror = nullptr;
    Tarvik::RaceManager* race = nullptr;

    // The mirror component goes onto the object before the race manager, so it is already there
    // whenever the race manager looks for it.
    MirrorTrack() {
        GameObject* manager = GameObject::Create("RaceManager");
        mirror = manager->AddComponent<MirrorSetter>();
        mirror->pathContainer = path;
        mirror->spawnContainer = spawn;
        mirror->pathMirrorContainer = pathMirror;
        mirror->spawnMirrorContainer = spawnMirror;
        mirror->lineasSalidaContainer = lines;
        mirror->lineasSalidaMirrorContainer = linesMirror;
        race = manager->AddComponent<Tarvik::RaceManager>();
        race->pathContainer = path;
        race->spawnpointContainer = spawn;
        stage.id = "s1";
    }
    static Transform* Container(const std::string& name, std::initializer_list<Vector3> nodes) {
        Transform* container = GameObject::Create(name)->transform();
        int k = 0;
        for (const Vector3& at : nodes) {
            GameObject::Create(name + "Node" + std::to_string(k++), container)->transform()->setPosition(at);
        }
        return container;
    }
    static bool Active(Transform* t) { return t->gameObject()->activeSelf(); }
};

TEST_F(MirrorTrack, MirroredStageRacesTheMirroredRouteWithOnlyItsStartLine) {
    stage.mirrorMode = true;
    StageManager::currentStage = &stage;
    ASSERT_EQ(race->ms, mirror) << "the race manager finds the mirror switch on its object";
    ASSERT_TRUE(race->ConfigureNodes());
    EXPECT_EQ(race->pathContainer, pathMirror);
    EXPECT_EQ(race->spawnpointContainer, spawnMirror);
    EXPECT_EQ(Tarvik::RouteNodes::Of(*race->spawnpointContainer).front()->position(), (Vector3{0, 0, 105}));
    // The three mirrored nodes form a closed loop: 100 from the first to the second, then two
    // diagonals of sqrt(50² + 50²), about 70.71 each, out to the third node and back to the first,
    // about 241.42 in total.
    EXPECT_NEAR(race->raceDistance, 100 + 2 * std::sqrt(2.0f * 50 * 50), 0.01);
    EXPECT_TRUE(Active(pathMirror) && Active(spawnMirror));
    EXPECT_FALSE(Active(path) || Active(spawn));
    EXPECT_FALSE(lines->activeSelf());
    EXPECT_TRUE(linesMirror->activeSelf());
}

TEST_F(MirrorTrack, NormalLayoutWhenNotMirroredOrNoStageOrNoMirroredRoute) {
    struct Case { const char* what; bool hasStage; bool mirrored; bool dropMirroredPath; };
    // The order matters: the last case clears pathMirrorContainer and nothing restores it, so a
    // case placed after it would also run without a mirrored route.
    const Case cases[] = {{"normal stage", true, false, false},
                          {"no current stage", false, false, false},
                          {"mirrored stage, track without a mirrored route", true, true, true}};
    for (const Case& c : cases) {
        stage.mirrorMode = c.mirrored;
        StageManager::currentStage = c.hasStage ? &stage : nullptr;
        if (c.dropMirroredPath) mirror->pathMirrorContainer = nullptr;
        // Each round starts with the normal path hidden and the mirrored lines shown, so the
        // checks below pass only if Init itself puts both right.
        path->gameObject()->SetActive(false);
        linesMirror->SetActive(true);
        mirror->Init();
        EXPECT_EQ(race->pathContainer, path) << c.what;
        EXPECT_EQ(race->spawnpointContainer, spawn) << c.what;
        EXPECT_TRUE(Active(path) && Active(spawn)) << c.what;
        EXPECT_FALSE(Active(spawnMirror)) << c.what;
        EXPECT_TRUE(lines->activeSelf()) << c.what;
        EXPECT_FALSE(linesMirror->activeSelf()) << c.what;
    }
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "has no mirrored path"));
}

TEST_F(MirrorTrack, MirroredLayoutShownEvenWithoutARaceManager) {
    // The mirror component shares this now inactive object, which is why the test calls Init by
    // hand. The frame stepped after Destroy lets the removal go through before the static instance
    // is checked.
    race->gameObject()->SetActive(false);
    Object::Destroy(race);
    sandbox.StepFrames(1);
    ASSERT_EQ(Tarvik::RaceManager::instance, nullptr);
    stage.mirrorMode = true;
    StageManager::currentStage = &stage;
    mirror->Init();
    EXPECT_TRUE(Active(pathMirror));
    EXPECT_FALSE(Active(path));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "no race manager"));
}

}  // namespace
