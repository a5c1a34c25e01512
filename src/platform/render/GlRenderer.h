#pragma once

#include "platform/render/GlWindow.h"
#include "platform/runtime/RenderHook.h"

/// Draws each frame into the game window. Cameras, meshes and the interface kit's canvas
/// are drawn here as they arrive; until a camera exists the frame shows the sky colour.
class GlRenderer : public RenderHook {
public:
    /// Opens the window; false when there is no display or no OpenGL 3.3.
    bool Open(int width, int height);
    void Render() override;

private:
    GlWindow window_;
};
