#include "core/SerializationManager.h"
#include "platform/testing/Sandbox.h"

#include <benchmark/benchmark.h>

// Counters re-read their value from disk on every change event.
static void BM_ReadFileInt(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    SerializationManager::SaveFile("coins", 1250);
    int sum = 0;
    for (auto _ : state) sum += SerializationManager::ReadFileInt("coins", 0);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadFileInt);

// One save: temporary file, fsync, rename, folder fsync.
static void BM_SaveFileInt(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    int value = 0;
    for (auto _ : state) SerializationManager::SaveFile("coins", ++value);
}
BENCHMARK(BM_SaveFileInt)->Unit(benchmark::kMicrosecond);
