#pragma once

#include <string>

/// A sound asset by name, with its length so play state can be kept without a device.
struct AudioClip {
    std::string name;
    float length = 1.0f;  ///< seconds at pitch 1

    /// True when this names a clip (an empty name is "no clip").
    explicit operator bool() const { return !name.empty(); }
};
