#pragma once

/// Where the renderer plugs into the frame loop. This base draws nothing: the headless
/// back-end.
class RenderHook {
public:
    virtual ~RenderHook() = default;
    /// Draws the frame (after LateUpdate).
    virtual void Render() {}
};
