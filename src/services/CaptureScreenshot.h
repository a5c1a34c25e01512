#pragma once

#include "platform/runtime/Component.h"

#include <string>

/// Developer tool: set `capture` and the next frame saves the screen as a PNG in the data
/// folder, named `captureName` + ".png" or, without a name, the local time as
/// yyyyMMdd_HHmmss + ".png".
class CaptureScreenshot : public Component {
public:
    std::string captureName;
    bool capture = false;

    void Update() override;

    /// The file name the next capture gets.
    std::string FileName() const;
};
