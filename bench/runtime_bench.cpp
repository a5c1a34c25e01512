#include "platform/runtime/Event.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations so the frame benchmark can show it makes none. The replacement
// pairs malloc with free on purpose, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Riding events are raised every fixed step: raising must not allocate.
static void BM_EventRaiseFourListeners(benchmark::State& state) {
    Event<int> event;
    int sum = 0;
    for (int i = 0; i < 4; ++i) event.Subscribe([&sum](int v) { sum += v; });
    for (auto _ : state) event.Raise(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseFourListeners);

namespace {
class Spinner : public Component {
public:
    void Update() override { transform()->Rotate({0, 90 * Time::deltaTime(), 0}); }
};
class Odometer : public Component {
public:
    float distance = 0;
    void Update() override { distance += 12.5f * Time::deltaTime(); }
};
class Body : public Component {
public:
    Vector3 velocity{0, 0, 1};
    void FixedUpdate() override { transform()->setLocalPosition(transform()->localPosition() + velocity * 0.02f); }
};
}  // namespace

// One 1/60 s frame of 1,000 objects with two Update components and one FixedUpdate each.
static void BM_FrameThousandObjects(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    for (int i = 0; i < 1000; ++i) {
        GameObject* object = GameObject::Create("racer");
        object->AddComponent<Spinner>();
        object->AddComponent<Odometer>();
        object->AddComponent<Body>();
    }
    sandbox.StepFrames(10);  // past Start and the first lists' growth
    long before = allocations.load();
    for (auto _ : state) PlayerLoop::Frame(1.0 / 60.0);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameThousandObjects);
