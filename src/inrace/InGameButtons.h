#pragma once

#include "platform/runtime/Component.h"

/// The race's menu button.
class InGameButtons : public Component {
public:
    /// Leaves the race for the main menu, un-pausing time and sound first.
    void BackMenu();
};
