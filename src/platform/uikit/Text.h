#pragma once

#include "platform/runtime/Component.h"

#include <string>

/// A text label of the interface. Line feeds in the text break lines.
class Text : public Component {
public:
    /// What the label shows (UTF-8).
    const std::string& text() const { return text_; }
    void setText(std::string value) { text_ = std::move(value); }

    /// Height of a line in reference-canvas pixels.
    int fontSize = 14;

private:
    std::string text_;
};
