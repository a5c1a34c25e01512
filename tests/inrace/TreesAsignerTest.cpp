/*
 * Checks that setting a flag makes the component hand out tree models to its holders once, on the
 * next frame, using at most the first four models. Plant fills the holder and model lists, and
 * Used collects the distinct meshes in use.
 */
#include "inrace/TreesAsigner.h"

#include "platform/render/MeshFilter.h"
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <set>

using platform::testing::Sandbox;

namespace {

struct Trees : ::testing::Test {
    Sandbox sandbox;
    TreesAsigner* asigner = GameObject::Create("Trees")->AddComponent<TreesAsigner>();

    void Plant(int holders, int models) {
        for (int i = 0; i < holders; ++i)
            asigner->trees.push_back(GameObject::Create("Tree")->AddComponent<MeshFilter>());
        for (int i = 0; i < models; ++i) asigner->treesMesh.push_back(std::make_shared<Mesh>());
    }
    // A holder without a mesh adds a null entry, so comparing the set with the expected models
    // also proves that no holder was left empty.
    std::set<const Mesh*> Used() const {
        std::set<const Mesh*> used;
        for (auto* tree : asigner->trees) used.insert(tree->mesh.get());
        return used;
    }
};

TEST_F(Trees, OnlyTheFirstFourModelsOnceWhenAsked) {
    Plant(200, 6);
    sandbox.StepFrames(2);
    EXPECT_EQ(asigner->trees[0]->mesh, nullptr) << "nothing until asked";
    asigner->assign = true;
    sandbox.StepFrames(1);
    EXPECT_FALSE(asigner->assign);
    std::set<const Mesh*> firstFour;
    for (int i = 0; i < 4; ++i) firstFour.insert(asigner->treesMesh[std::size_t(i)].get());
    EXPECT_EQ(Used(), firstFour) << "200 trees use each of the first four and nothing else";
    auto before = asigner->trees[0]->mesh;
    // Giving every tree the same mesh makes a second assignment visible: it would spread the
    // models again and the set would grow beyond one.
    for (auto* tree : asigner->trees) tree->mesh = before;
    sandbox.StepFrames(3);
    EXPECT_EQ(Used().size(), 1u) << "one assignment per request";
}

TEST_F(Trees, FewerModelsDrawFromThoseThereAreAndNoneIsReported) {
    Plant(50, 2);
    asigner->assign = true;
    sandbox.StepFrames(1);
    EXPECT_EQ(Used().size(), 2u);
    EXPECT_TRUE(sandbox.Logged(LogType::Warning, "only 2 tree models"));

    asigner->treesMesh.clear();
    // The null holder makes this request meet a gap in the tree list as well as an empty model
    // list.
    asigner->trees.push_back(nullptr);
    asigner->assign = true;
    sandbox.StepFrames(1);
    EXPECT_FALSE(asigner->assign);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "no tree model"));
}

}  // namespace
