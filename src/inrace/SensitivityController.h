#pragma once

#include "platform/runtime/Component.h"

class Slider;

namespace Tarvik {
class Motorbike_Controller;
}

/// The steering-sensitivity slider of the race's pause panel. The bike divides its
/// steering by the value, so a higher value steers more gently. A move applies to the
/// player's bike and is stored at once, never below kMinimum.
class SensitivityController : public Component {
public:
    /// The smallest sensitivity the bike gets (steering is divided by it).
    static constexpr float kMinimum = 0.1f;

    Tarvik::Motorbike_Controller* ccPlayer = nullptr;  ///< runtime: the player's bike
    Slider* slider = nullptr;                          ///< runtime: the slider on this object

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// Gives the player's bike the slider's value and stores it (runs on every pause).
    void ChangeSensitivity();
    /// Logs the slider's value when this object is the player's.
    void Init();

private:
    void OnSliderMoved(float value);
};
