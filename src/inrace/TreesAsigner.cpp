/*
 * Gives tree holders randomly drawn meshes, once per request: Update polls the assign flag and
 * clears it before calling Assign, so one request leads to one run.
 */
#include "inrace/TreesAsigner.h"

#include "platform/render/MeshFilter.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/Random.h"
#include "racing/track/TrackLayout.h"

#include <algorithm>

namespace {
constexpr int kModelsDrawn = 4;
}

void TreesAsigner::Update() {
    if (!assign) return;
    assign = false;
    Assign();
}

void TreesAsigner::UseTrack(const Tarvik::TrackLayout& track) {
    trees = track.trees;
}

void TreesAsigner::Assign() {
    // The integer draw excludes its upper bound: 6 models give indices 0 to 3, and 2 models give 0
    // and 1.
    int models = std::min(kModelsDrawn, static_cast<int>(treesMesh.size()));
    if (models == 0) {
        Debug::LogError("TreesAsigner on {}: no tree model to give its {} holders", name(), trees.size());
        return;
    }
    if (models < kModelsDrawn)
        Debug::LogWarning("TreesAsigner on {}: only {} tree models, {} expected", name(), models, kModelsDrawn);
    for (MeshFilter* tree : trees) {
        auto& mesh = treesMesh[static_cast<std::size_t>(Random::Range(0, models))];
        if (tree) tree->mesh = mesh;
    }
}
