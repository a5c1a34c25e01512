/*
 * Builds the three kinds of named axis and advances them frame by frame. The factories lay
 * bindings and tuning over the struct's defaults, and Update branches on the type: mouse and
 * gamepad values are worked out from the target alone, while a key axis carries its value over
 * from the frame before.
 */
#include "platform/input/InputAxis.h"

#include "platform/runtime/Mathf.h"

#include <cmath>

InputAxis InputAxis::Keys(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative,
                          KeyCode altPositive) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.negativeButton = negative;
    axis.positiveButton = positive;
    axis.altNegativeButton = altNegative;
    axis.altPositiveButton = altPositive;
    return axis;
}

InputAxis InputAxis::Gamepad(std::string name, GamepadAxis source, float dead, bool invert) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.type = Type::Gamepad;
    axis.gamepadAxis = source;
    axis.dead = dead;
    // The default of 3 would act as a gain here and reach the clamp a third of the way past the
    // dead zone.
    axis.sensitivity = 1.0f;
    axis.snap = false;
    axis.invert = invert;
    return axis;
}

InputAxis InputAxis::Mouse(std::string name, int source) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.type = Type::MouseMovement;
    axis.mouseAxis = source;
    axis.dead = 0;
    axis.sensitivity = 0.1f;
    axis.snap = false;
    return axis;
}

void InputAxis::Update(float target, float seconds) {
    if (invert) target = -target;
    if (type == Type::MouseMovement) {
        rawValue = target * sensitivity;
        value = rawValue;
        return;
    }
    if (type == Type::Gamepad) {
        // With dead 0.2 and sensitivity 1, a target of -0.6 becomes -0.5.
        float magnitude = std::fabs(target);
        // Rescaled past the dead zone so the value still starts at 0 and reaches 1.
        rawValue = magnitude <= dead ? 0.0f : std::copysign((magnitude - dead) / (1.0f - dead), target);
        rawValue = Mathf::Clamp(rawValue * sensitivity, -1.0f, 1.0f);
        value = rawValue;
        return;
    }
    rawValue = target;
    if (target == 0) {
        value = Mathf::MoveTowards(value, 0.0f, gravity * seconds);
        return;
    }
    // With sensitivity 3 and a 0.02 s frame, a value of 0.5 with target -1 drops to 0, then moves
    // to -0.06.
    if (snap && value != 0 && (value > 0) != (target > 0)) value = 0;
    value = Mathf::MoveTowards(value, target, sensitivity * seconds);
}
