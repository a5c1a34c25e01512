// A whole headless race through the real race scene: 8 racers, 3 laps of a Circuit race,
// the computer riding every bike, one fixed step of 0.02 s per frame on one thread.
// Reports simulated race seconds per wall-clock second and the cost of a fixed step per racer.
#include "app/BuildList.h"
#include "app/HeadlessRace.h"
#include "content/StageInfo.h"
#include "core/GuiManager.h"
#include "platform/runtime/LargePages.h"
#include "platform/runtime/Random.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string FindAssets() {
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets/Tracks")) return (dir / "assets").string();
        if (dir == dir.parent_path()) break;
    }
    return "assets";
}

constexpr int kRacers = 8;

void BM_HeadlessRace(benchmark::State& state, const std::string& stageId) {
    LargePages::Enable();  // as the game's main does
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        platform::testing::Sandbox sandbox;
        Resources::setRoot(FindAssets());
        Random::InitState(static_cast<unsigned>(state.iterations()) + 1);
        BuildList::Register();
        for (auto& stage : GuiManager::stages()) {
            if (stage->id != stageId) continue;
            stage->mode = StageInfo::Modes::Circuit;
            stage->difficulty = StageInfo::Difficulties::Meduim;
            stage->opponents = kRacers - 1;
            stage->laps = 3;
        }
        LaunchOptions options;
        options.headless = options.autopilot = true;
        options.race = stageId;
        HeadlessRace race(options);
        std::FILE* out = std::tmpfile();
        auto start = std::chrono::steady_clock::now();
        int status = race.Run(out);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(out);
        if (status != 0) state.SkipWithError("the race did not end (see the log)");
        simulated += race.simulatedSeconds();
    }
    double steps = simulated / 0.02;
    state.counters["sim_s"] = simulated;
    state.counters["x_real_time"] = simulated / wall;
    state.counters["us_per_step_per_racer"] = wall / steps / kRacers * 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(BM_HeadlessRace, Harbour, std::string("s01"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeadlessRace, Summit, std::string("s10"))->Iterations(1)->Unit(benchmark::kSecond);
