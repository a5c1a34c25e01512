#pragma once

/// A colour with straight alpha, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const Color&) const = default;

    /// Opaque white: an untinted sprite.
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
};
