/*
 * Drives the widgets through simulated mouse and touch input and checks layout, hit testing and
 * event delivery. The fixture builds one canvas and hands its VirtualInput to PlayerLoop; a test
 * places widgets on the canvas, queues pointer changes and steps frames, and only then looks at
 * what the widgets received. Input calls made between two steps are seen together by the next
 * frame, which is how the tests tell a press held over frames from a tap within one. Positions
 * given to the input are screen pixels, while widget rects are canvas units.
 */
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/EventSystem.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/PointerHandler.h"
#include "platform/uikit/RectTransform.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::testing::Sandbox;

namespace {

// Records what reaches it, in order.
struct PointerSpy : PointerHandler {
    std::vector<std::string> calls;
    Vector2 lastDelta;
    void OnPointerDown(const PointerEventData&) override { calls.push_back("down"); }
    void OnDrag(const PointerEventData& d) override {
        calls.push_back("drag");
        lastDelta = d.delta;
    }
    void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { calls.push_back("click"); }
};

struct PointerFixture : ::testing::Test {
    // Member order matters: the sandbox is constructed before the initialisers below create
    // objects, and canvasObject has to exist before canvas adds a component to it.
    Sandbox sandbox;
    VirtualInput input;
    GameObject* canvasObject = GameObject::Create("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    PointerFixture() { PlayerLoop::SetInput(&input); }

    GameObject* Widget(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name, (parent ? parent : canvasObject)->transform());
        object->AddComponent<RectTransform>()->SetRect(x, y, w, h);
        return object;
    }
    // Press and release fall in separate frames, so the widget goes through a held state; the tap
    // within a single frame is tested on its own with a touch.
    void Click(Vector2 at) {
        input.MovePointer(at);
        input.PressPointer();
        sandbox.StepFrames(1);
        input.ReleasePointer();
        sandbox.StepFrames(1);
    }
};

TEST_F(PointerFixture, RectsFollowAnchorsPivotAndParent) {
    GameObject* panel = Widget("Panel", 100, 50, 400, 200);
    auto* fill = GameObject::Create("Fill", panel->transform())->AddComponent<RectTransform>();
    fill->Stretch();
    auto* centred = GameObject::Create("Centred", panel->transform())->AddComponent<RectTransform>();
    // Relies on the default anchors and pivot being the middle. The panel's centre is (300, 150);
    // moved 10 right it is (310, 150), and taking off half of 40 by 20 gives the corner (290,
    // 140).
    centred->sizeDelta = {40, 20};
    centred->anchoredPosition = {10, 0};
    auto* rightEdge = GameObject::Create("Right", panel->transform())->AddComponent<RectTransform>();
    // Pinned to the right edge and stretched vertically. The right edge is 100 + 400 = 500 and the
    // pivot is the widget's own right side, so x is 470. On the stretched axis sizeDelta is added
    // to the parent's height: 200 - 20 = 180, centred from y = 60.
    rightEdge->anchorMin = {1, 0};
    rightEdge->anchorMax = {1, 1};
    rightEdge->pivot = {1, 0.5f};
    rightEdge->sizeDelta = {30, -20};
    struct Case {
        RectTransform* widget;
        Rect expected;
    };
    for (const Case& c : {Case{fill, {100, 50, 400, 200}}, Case{centred, {290, 140, 40, 20}},
                          Case{rightEdge, {470, 60, 30, 180}}}) {
        Rect r = c.widget->rect();
        EXPECT_EQ((Vector2{r.x, r.y}), c.expected.min()) << c.widget->name();
        EXPECT_EQ((Vector2{r.width, r.height}), (Vector2{c.expected.width, c.expected.height})) << c.widget->name();
    }
}

TEST_F(PointerFixture, CanvasScalesTheReferenceToTheWindow) {
    Screen::SetSize(2560, 1440);
    // Both axes are twice the 1280 by 720 reference, so the scale is 2 and screen point (640, 100)
    // halves to (320, 50).
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(canvas->size(), (Vector2{1280, 720}));
    EXPECT_EQ(canvas->ScreenToCanvas({640, 100}), (Vector2{320, 50}));
    Screen::SetSize(1280, 1440);  // twice as tall: the blend scales by the square root of 2
    EXPECT_NEAR(canvas->scaleFactor(), 1.41421f, 1e-4);
    EXPECT_NEAR(canvas->size().y / canvas->size().x, 1440.0f / 1280.0f, 1e-5);
}

TEST_F(PointerFixture, HitTestTakesTheTopMostActiveWidget) {
    GameObject* below = Widget("Below", 0, 0, 200, 200);
    below->AddComponent<Image>();
    GameObject* above = Widget("Above", 50, 50, 100, 100);
    above->AddComponent<Button>();
    GameObject* label = Widget("Label", 0, 0, 100, 20, above);
    label->AddComponent<Text>();
    // The label spans x 50 to 150 and y 50 to 70 on the canvas, so (60, 60) lies in all three
    // widgets. Raycast names the topmost one, while RaycastTarget climbs from it to a parent that
    // handles the press.
    EXPECT_EQ(EventSystem::Raycast({60, 60}), label) << "a child is over its parent, a later sibling over an earlier";
    EXPECT_EQ(EventSystem::RaycastTarget({60, 60}), above) << "the label's press goes to its button";
    EXPECT_EQ(EventSystem::Raycast({10, 10}), below);
    EXPECT_EQ(EventSystem::RaycastTarget({10, 10}), nullptr) << "an image blocks but answers nothing";
    label->GetComponent<RectTransform>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast({60, 60}), above);
    above->SetActive(false);
    EXPECT_EQ(EventSystem::Raycast({60, 60}), below);

    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    auto* popUp = GameObject::Create("PopUp", overlay->transform());
    popUp->AddComponent<RectTransform>()->Stretch();
    popUp->AddComponent<Image>();
    EXPECT_EQ(EventSystem::Raycast({60, 60}), popUp) << "a higher sorting order is hit first";
    EXPECT_EQ(EventSystem::Raycast({2000, 60}), nullptr);
}

TEST_F(PointerFixture, MouseAndTouchClickButtonsAndTogglesOnlyWhenReleasedOverThem) {
    auto* button = Widget("Button", 0, 0, 100, 50)->AddComponent<Button>();
    auto* toggle = Widget("Toggle", 200, 0, 100, 50)->AddComponent<Toggle>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    Click({10, 10});
    EXPECT_EQ(clicks, 1);
    input.MovePointer({10, 10});
    input.PressPointer();
    sandbox.StepFrames(1);
    // Lands in the gap between the button, which ends at 100, and the toggle, which starts at 200.
    input.MovePointer({150, 10});
    input.ReleasePointer();
    sandbox.StepFrames(1);
    EXPECT_EQ(clicks, 1) << "released away from the button";

    input.BeginTouch(7, {210, 10});
    input.EndTouch(7, {210, 10});  // a tap inside one frame
    sandbox.StepFrames(1);
    // A toggle starts on, so off means the tap counted exactly as one click. The second touch has
    // to leave it off, since another click would turn it back on.
    EXPECT_FALSE(toggle->isOn());
    input.BeginTouch(8, {500, 10});
    sandbox.StepFrames(1);
    input.MoveTouch(8, {210, 10});
    input.EndTouch(8, {210, 10});
    sandbox.StepFrames(1);
    EXPECT_FALSE(toggle->isOn()) << "a finger that slid on from elsewhere is no click";
}

TEST_F(PointerFixture, HandlersGetDownDragsUpAndClickWithCanvasDeltas) {
    Screen::SetSize(2560, 1440);
    auto* spy = Widget("Pad", 0, 0, 300, 300)->AddComponent<PointerSpy>();
    input.BeginTouch(1, {100, 100});
    sandbox.StepFrames(1);
    // 40 screen pixels at a scale of 2 make the canvas delta of 20 expected below.
    input.MoveTouch(1, {140, 100});
    sandbox.StepFrames(1);
    sandbox.StepFrames(1);  // holding still is no drag
    input.EndTouch(1, {140, 100});
    sandbox.StepFrames(1);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"down", "drag", "up", "click"}));
    EXPECT_EQ(spy->lastDelta, (Vector2{20, 0})) << "canvas pixels, half the screen's here";
    spy->interactable = false;
    Click({10, 10});
    EXPECT_EQ(spy->calls.size(), 4u);
}

TEST_F(PointerFixture, AWidgetDestroyedWhileHeldGetsNothingMore) {
    GameObject* pad = Widget("Pad", 0, 0, 300, 300);
    pad->AddComponent<PointerSpy>();
    input.MovePointer({10, 10});
    input.PressPointer();
    sandbox.StepFrames(1);
    // Destroyed between press and release, so the event system is still holding the widget when it
    // goes. The later move and release must not reach it.
    Object::Destroy(pad);
    sandbox.StepFrames(1);
    input.MovePointer({50, 10});
    input.ReleasePointer();
    sandbox.StepFrames(2);  // the leak and address checkers watch this
    EXPECT_EQ(EventSystem::Raycast({10, 10}), nullptr);
}

TEST_F(PointerFixture, SliderFollowsThePointerWithinItsRange) {
    auto* slider = Widget("Slider", 100, 0, 200, 20)->AddComponent<Slider>();
    slider->minValue = 1;
    slider->maxValue = 5;
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    EXPECT_EQ(slider->value(), 1.0f) << "starts inside its range";
    // The slider covers x 100 to 300, so 250 is three quarters along: 1 + 0.75 * 4 = 4.
    input.MovePointer({250, 10});
    input.PressPointer();
    sandbox.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    input.MovePointer({900, 10});
    sandbox.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f) << "dragging past the end stops at the maximum";
    input.ReleasePointer();
    sandbox.StepFrames(1);
    slider->wholeNumbers = true;
    // 2.4 rounds to 2 and raises the event. 2.2 rounds to the same 2, so it raises nothing, and
    // the silent set to 3 changes the value without being recorded.
    slider->setValue(2.4f);
    slider->setValue(2.2f);
    slider->SetValueWithoutNotify(3);
    EXPECT_EQ(seen, (std::vector<float>{4, 5, 2}));
    EXPECT_EQ(slider->value(), 3.0f);
    // (3 - 1) / (5 - 1) = 0.5.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

}  // namespace
