#pragma once

#include "platform/runtime/Component.h"

/// A hint about the controls, shown until the player closes it once.
class CheckControlPopUp : public Component {
public:
    void Start() override;
    /// Hides the hint for good.
    void Close();
};
