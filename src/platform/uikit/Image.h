#pragma once

#include "platform/runtime/Component.h"
#include "platform/uikit/Color.h"

#include <string>

/// A sprite of the interface, drawn multiplied by its tint.
class Image : public Component {
public:
    /// The sprite's resource path ("UIReferences/Flags/Canyon"); empty draws a plain quad.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string path) { sprite_ = std::move(path); }

    /// The colour the sprite is multiplied by (white leaves it as drawn).
    const Color& color() const { return color_; }
    void setColor(const Color& value) { color_ = value; }

    /// Share of the sprite shown, 0..1 (bars and radial fills).
    float fillAmount() const { return fillAmount_; }
    /// Sets the shown share, clamped to 0..1.
    void setFillAmount(float value);

private:
    std::string sprite_;
    Color color_ = Color::white();
    float fillAmount_ = 1.0f;
};
