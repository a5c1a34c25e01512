/*
 * Runs the mirror switch and the tree assignment against a track made by the real track builder
 * instead of hand-placed nodes. The fixture builds one circuit and passes its layout to the mirror
 * component and the race manager, which share an object. Tests then set the stage's mode, call
 * ConfigureNodes and compare the race manager's containers with those of the layout.
 */
#include "inrace/MirrorSetter.h"
#include "inrace/TreesAsigner.h"

#include "career/StageManager.h"
#include "content/StageInfo.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/RouteNodes.h"
#include "racing/race/RaceManager.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackLayout.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

// A built circuit and a race manager wired to it as a race scene does.
struct BuiltTrack : ::testing::Test {
    Sandbox sandbox;
    Tarvik::TrackLayout* layout = nullptr;
    Tarvik::RaceManager* race = nullptr;
    MirrorSetter* mirror = nullptr;
    StageInfo stage;

    BuiltTrack() {
        GameObject* track = Tarvik::TrackBuilder::Build("Harbour", REDLINE_ASSETS_DIR);
        layout = track->GetComponent<Tarvik::TrackLayout>();
        GameObject* manager = GameObject::Create("RaceManager");
        mirror = manager->AddComponent<MirrorSetter>();
        mirror->UseTrack(*layout);
        race = manager->AddComponent<Tarvik::RaceManager>();
        race->UseTrack(*layout);
        stage.id = "harbour";
        // The current stage is the fixture's own member, so a test can still change mirrorMode
        // after construction, as long as it does so before ConfigureNodes.
        StageManager::currentStage = &stage;
    }
    // This asks for activeInHierarchy, so a container also counts as hidden when one of its
    // parents is inactive.
    static bool Active(Transform* t) { return t->gameObject()->activeInHierarchy(); }
};

TEST_F(BuiltTrack, MirroredStageRacesTheBuiltMirroredRouteAndGrid) {
    stage.mirrorMode = true;
    ASSERT_TRUE(race->ConfigureNodes());
    EXPECT_EQ(race->pathContainer, layout->pathMirrorContainer);
    EXPECT_EQ(race->spawnpointContainer, layout->spawnMirrorContainer);
    EXPECT_FALSE(Tarvik::RouteNodes::Of(*race->spawnpointContainer).empty());
    EXPECT_TRUE(Active(layout->pathMirrorContainer) && Active(layout->spawnMirrorContainer));
    EXPECT_FALSE(Active(layout->pathContainer) || Active(layout->spawnContainer));
    EXPECT_TRUE(Active(layout->lineasSalidaMirrorContainer));
    EXPECT_FALSE(Active(layout->lineasSalidaContainer));
}

TEST_F(BuiltTrack, NormalStageKeepsTheBuiltNormalRoute) {
    ASSERT_TRUE(race->ConfigureNodes());
    EXPECT_EQ(race->pathContainer, layout->pathContainer);
    EXPECT_TRUE(Active(layout->pathContainer) && Active(layout->lineasSalidaContainer));
    EXPECT_FALSE(Active(layout->pathMirrorContainer) || Active(layout->lineasSalidaMirrorContainer));
}

TEST_F(BuiltTrack, EveryTreeHolderGetsAModel) {
    auto* trees = GameObject::Create("Trees")->AddComponent<TreesAsigner>();
    trees->UseTrack(*layout);
    // Without this check the final loop would pass on a track that has no tree holders at all.
    ASSERT_FALSE(trees->trees.empty());
    for (int i = 0; i < 4; ++i) {
        auto mesh = std::make_shared<Mesh>();
        mesh->AddBox({0, 2, 0}, Quaternion::identity(), {1, 4 + float(i), 1}, {0.1f, 0.5f, 0.1f, 1});
        trees->treesMesh.push_back(mesh);
    }
    // The flag is only a request; the assignment happens during the next frame, so the models must
    // be in the list before that frame is stepped.
    trees->assign = true;
    sandbox.StepFrames(1);
    for (MeshFilter* holder : trees->trees) EXPECT_NE(holder->mesh, nullptr);
}

}  // namespace
