#include "platform/runtime/Event.h"

#include <benchmark/benchmark.h>

// Riding events are raised every fixed step: raising must not allocate.
static void BM_EventRaiseFourListeners(benchmark::State& state) {
    Event<int> event;
    int sum = 0;
    for (int i = 0; i < 4; ++i) event.Subscribe([&sum](int v) { sum += v; });
    for (auto _ : state) event.Raise(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseFourListeners);
