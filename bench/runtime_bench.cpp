#include "platform/runtime/Event.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/WaitForSeconds.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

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

namespace {
// Rotations and directions spread over the sphere, so no case is a shortcut.
struct Samples {
    std::array<Quaternion, 64> rotations;
    std::array<Vector3, 64> vectors;
    Samples() {
        for (int i = 0; i < 64; ++i) {
            rotations[i] = Quaternion::Euler(float(i * 37 % 360), float(i * 71 % 360), float(i * 13 % 360));
            vectors[i] = {float(i % 7) - 3, float(i % 5) - 2, float(i % 3) + 0.5f};
        }
    }
};
const Samples& samples() {
    static const Samples s;
    return s;
}

// A bike-like tree: a body with a few parts, each holding a few pieces, 40 objects in all.
Transform* BuildBike() {
    GameObject* body = GameObject::Create("bike");
    int made = 1;
    for (int part = 0; made < 40; ++part) {
        GameObject* holder = GameObject::Create("part", body->transform());
        holder->transform()->setLocalPosition({0.1f * part, 0.5f, 0.2f});
        holder->transform()->setLocalRotation(Quaternion::Euler(5.0f * part, 3, 1));
        ++made;
        for (int piece = 0; piece < 4 && made < 40; ++piece, ++made) {
            GameObject* leaf = GameObject::Create("piece", holder->transform());
            leaf->transform()->setLocalPosition({0, 0.1f * piece, 0.3f});
            leaf->transform()->setLocalRotation(Quaternion::Euler(0, 10.0f * piece, 0));
        }
    }
    return body->transform();
}

void CollectTree(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (int i = 0; i < t->childCount(); ++i) CollectTree(t->GetChild(i), out);
}
}  // namespace

static void BM_QuaternionRotateVector(benchmark::State& state) {
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.rotations[i & 63] * s.vectors[(i * 7) & 63]);
        ++i;
    }
}
BENCHMARK(BM_QuaternionRotateVector);

static void BM_QuaternionCompose(benchmark::State& state) {
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.rotations[i & 63] * s.rotations[(i * 7) & 63]);
        ++i;
    }
}
BENCHMARK(BM_QuaternionCompose);

static void BM_QuaternionEuler(benchmark::State& state) {
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        Vector3 v = s.vectors[i++ & 63] * 40.0f;
        benchmark::DoNotOptimize(Quaternion::Euler(v));
    }
}
BENCHMARK(BM_QuaternionEuler);

static void BM_QuaternionEulerAngles(benchmark::State& state) {
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.rotations[i++ & 63].eulerAngles());
}
BENCHMARK(BM_QuaternionEulerAngles);

// A steering or wheel turn: about the world's up axis, the unit-axis path.
static void BM_QuaternionAngleAxisUp(benchmark::State& state) {
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Quaternion::AngleAxis(s.vectors[i++ & 63].x * 40.0f, Vector3::up()));
}
BENCHMARK(BM_QuaternionAngleAxisUp);

// A rider's wander: noise along its own row as time goes on, one sample a step, the whole
// formula against the kept row.
static void BM_PerlinNoiseWander(benchmark::State& state) {
    float t = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Mathf::PerlinNoise((t += 0.02f) * 0.1f, 42.5f));
}
BENCHMARK(BM_PerlinNoiseWander);

static void BM_PerlinRowWander(benchmark::State& state) {
    Mathf::PerlinRow row(42.5f);
    float t = 0;
    for (auto _ : state) benchmark::DoNotOptimize(row((t += 0.02f) * 0.1f));
}
BENCHMARK(BM_PerlinRowWander);

// What a fixed step does to each bike: physics moves the body, then the game reads the
// world rotation, position and forward of every part.
static void BM_TransformBikeMovedThenRead(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    std::vector<Transform*> parts;
    Transform* bike = BuildBike();
    CollectTree(bike, parts);
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        bike->setPosition(s.vectors[i & 63]);
        bike->setRotation(s.rotations[i & 63]);
        ++i;
        for (Transform* t : parts) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
            benchmark::DoNotOptimize(t->forward());
        }
    }
}
BENCHMARK(BM_TransformBikeMovedThenRead);

// A race step as most of a bike sees it: the body moves and turns, and only the two wheels'
// mounts are read; the other 38 parts wait for the renderer (none, headless).
static void BM_TransformBikeMovedWheelsRead(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    std::vector<Transform*> parts;
    Transform* bike = BuildBike();
    CollectTree(bike, parts);
    Transform* wheels[2] = {parts[1], parts.back()};
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        bike->setPosition(s.vectors[i & 63]);
        bike->setRotation(s.rotations[i & 63]);
        ++i;
        for (Transform* wheel : wheels) {
            benchmark::DoNotOptimize(wheel->TransformPoint({0, -0.5f, 0}));
            benchmark::DoNotOptimize(wheel->rotation());
        }
    }
}
BENCHMARK(BM_TransformBikeMovedWheelsRead);

// A wheel turned in its local space, then its world rotation read (the wheel models' pattern).
static void BM_TransformTurnLeafThenRead(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    std::vector<Transform*> parts;
    CollectTree(BuildBike(), parts);
    Transform* leaf = parts.back();
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        leaf->setLocalRotation(s.rotations[i++ & 63]);
        benchmark::DoNotOptimize(leaf->rotation());
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_TransformTurnLeafThenRead);

static void BM_TransformInversePoint(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    std::vector<Transform*> parts;
    CollectTree(BuildBike(), parts);
    Transform* leaf = parts.back();
    leaf->position();
    const Samples& s = samples();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(leaf->InverseTransformPoint(s.vectors[i++ & 63]));
}
BENCHMARK(BM_TransformInversePoint);

namespace {
// A part that takes part in every walk but does almost nothing: what is left is the
// runtime's own cost per component and frame.
class Idle : public Component {
public:
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};
// A rider's brain as the runtime sees it: sensors every 0.1 s and a routine that waits.
class Brain : public Component {
public:
    int sensed = 0;
    void Start() override {
        InvokeRepeating(&Brain::Sense, 0.1f, 0.1f);
        StartCoroutine(Patrol());
    }
    void Sense() { ++sensed; }
    Routine Patrol() {
        for (;;) co_await WaitForSeconds(0.5f);
    }
};
}  // namespace

// The runtime's own share of a race frame: 8 bikes of 40 parts, every part in all three
// walks, one fixed step a frame, 8 repeating timed calls and 8 waiting routines.
static void BM_FrameRaceSizedWorld(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    for (int bike = 0; bike < 8; ++bike) {
        Transform* body = BuildBike();
        body->gameObject()->AddComponent<Brain>();
        std::vector<Transform*> parts;
        CollectTree(body, parts);
        for (Transform* t : parts) t->gameObject()->AddComponent<Idle>();
    }
    sandbox.StepFrames(10);
    long before = allocations.load();
    for (auto _ : state) PlayerLoop::Frame(0.02);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameRaceSizedWorld);

// A per-step lookup as the game makes it: the sought component sits behind five others.
static void BM_GetComponentBehindFive(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    GameObject* object = GameObject::Create("bike");
    object->AddComponent<Spinner>();
    object->AddComponent<Odometer>();
    object->AddComponent<Idle>();
    object->AddComponent<Body>();
    Brain* brain = object->AddComponent<Brain>();
    for (auto _ : state) benchmark::DoNotOptimize(object->GetComponent<Brain>());
    benchmark::DoNotOptimize(brain);
}
BENCHMARK(BM_GetComponentBehindFive);
