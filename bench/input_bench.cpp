// The player's controls each frame: input poll, pointer events and the driver.
#include "platform/input/VirtualInput.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/RectTransform.h"
#include "racing/input/InputManager.h"
#include "racing/input/Joystick.h"
#include "racing/input/MobileControlManager.h"
#include "racing/input/PlayerControl.h"
#include "racing/input/UIButton.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations so the benchmark can show a held control costs none per frame.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
// Measures one frame of touch input and counts the heap allocations made in it. The replaced
// operator new raises a global counter, and the benchmark reads it before and after its timed
// loop. The scene is built and warmed up first, so only the finger's move and the frame itself
// count.
void* operator new(std::size_t size) {
    ++allocations;
    // malloc may return null for a size of 0, which would be mistaken for running out of memory,
    // so at least 1 byte is asked for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must free with std::free, because the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

GameObject* Widget(const char* name, Transform* parent, float x, float y) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>()->SetRect(x, y, 100, 100);
    return object;
}

// The phone's race controls: throttle held with one finger, the joystick dragged with another.
void BM_TouchControlsFrame(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    VirtualInput input;
    PlayerLoop::SetInput(&input);
    GameObject::Create("InputManager")->AddComponent<Tarvik::InputManager>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* controls = canvas->AddComponent<Tarvik::MobileControlManager>();
    controls->touchPanel = GameObject::Create("Touch Panel", canvas->transform());
    Widget("Accelerate", controls->touchPanel->transform(), 1100, 600)->AddComponent<Tarvik::UIButton>();
    GameObject* knob = Widget("Knob", controls->touchPanel->transform(), 150, 550);
    knob->tag = "Joystick";
    knob->AddComponent<Tarvik::Joystick>();
    GameObject::Create("RaceManager")->AddComponent<Tarvik::RaceManager>()->raceStarted = true;
    GameObject* player = GameObject::Create("Player");
    player->AddComponent<Tarvik::Motorbike_Controller>();
    player->AddComponent<Tarvik::PlayerControl>()->inputType = Tarvik::InputTypes::Mobile;
    // The fingers land 50 units in from the x and y given to Widget, half of its 100 size. The ids
    // tell them apart: only finger 2 moves later.
    input.BeginTouch(1, {1150, 650});
    input.BeginTouch(2, {200, 600});
    sandbox.StepFrames(10);  // past Start and the first lists' growth
    long before = allocations.load();
    float x = 200;
    for (auto _ : state) {
        // The finger moves in every frame, so the drag never rests: x climbs by 3 until it passes
        // 280, then jumps back to 120, which makes a cycle of 55 frames from 120 to 282.
        x = x > 280 ? 120 : x + 3;
        input.MoveTouch(2, {x, 600});
        PlayerLoop::Frame(1.0 / 60.0);
    }
    // Dividing by the iterations keeps the figure comparable, since the library picks how many
    // frames to run.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TouchControlsFrame);

}  // namespace
