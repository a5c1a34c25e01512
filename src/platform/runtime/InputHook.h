#pragma once

/// Where the input layer plugs into the frame loop. This base does nothing: the headless
/// back-end.
class InputHook {
public:
    virtual ~InputHook() = default;
    /// Reads the devices for this frame (first in the frame).
    virtual void Poll() {}
};
