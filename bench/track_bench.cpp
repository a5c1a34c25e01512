/*
 * Times track loading in three parts, each run per circuit: reading a file into geometry, building
 * five meshes from ready geometry, and building the whole scene object followed by one frame. The
 * first two find their file through PathOf, while the scene benchmark hands the circuit's name and
 * the assets folder to the builder. Each run is labelled with its circuit's name.
 */
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGeometry.h"
#include "racing/track/TrackMeshBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

// What loading a race scene costs for its track: the checks and sampling, the meshes, and
// the whole scene with its colliders. Argument: index into the six circuits.
namespace {

// The assets folder beside this source's folder.
const std::string kAssets = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/bench/")) + "/assets";
// The position here is the benchmark argument, so the order decides which circuit a number means,
// and the ranges at the end must stay within this list: argument 3 is Docklands.
const char* const kTracks[] = {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"};

std::string PathOf(int index) { return Tarvik::TrackFile::PathOf(kAssets, kTracks[index]); }

void BM_TrackGeometry(benchmark::State& state) {
    const std::string path = PathOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Tarvik::TrackGeometry::FromFile(path).length());
    state.SetLabel(kTracks[state.range(0)]);
}

void BM_TrackMeshes(benchmark::State& state) {
    // Geometry is made before the loop, so file reading stays out of the mesh figures.
    const Tarvik::TrackGeometry geometry = Tarvik::TrackGeometry::FromFile(PathOf(static_cast<int>(state.range(0))));
    const Tarvik::TrackMeshBuilder meshes(geometry);
    int triangles = 0;
    for (auto _ : state) {
        triangles = meshes.Road().triangleCount() + meshes.Kerbs().triangleCount() + meshes.Shoulders().triangleCount() +
                    meshes.Ground().triangleCount() + meshes.Barriers().triangleCount();
    }
    state.counters["triangles"] = triangles;
    state.SetLabel(kTracks[state.range(0)]);
}

void BM_TrackScene(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    for (auto _ : state) {
        GameObject* root = Tarvik::TrackBuilder::Build(kTracks[state.range(0)], kAssets);
        sandbox.StepFrames(1);  // colliders join the physics world
        // The clock stops here so that removing the track is not counted as a cost of loading it.
        state.PauseTiming();
        Object::Destroy(root);
        sandbox.StepFrames(1);
        state.ResumeTiming();
    }
    state.SetLabel(kTracks[state.range(0)]);
}

}  // namespace

// DenseRange includes both ends, so 0 to 5 gives six runs.
BENCHMARK(BM_TrackGeometry)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackMeshes)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackScene)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
