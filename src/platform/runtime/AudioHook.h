#pragma once

/// Where the audio layer plugs into the frame loop. This base plays nothing: the headless
/// back-end.
class AudioHook {
public:
    virtual ~AudioHook() = default;
    /// Moves the listener and sources to this frame's poses (after rendering).
    virtual void Update() {}
};
