#pragma once

#include "platform/runtime/Component.h"

#include <string>

class Button;

/// Sends the configured analytics event each time its button is pressed.
class AnalyticsButton : public Component {
public:
    std::string category;
    std::string action;
    /// The button on the same object, found when created.
    Button* button = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();
};
