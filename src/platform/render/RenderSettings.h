#pragma once

#include "platform/uikit/Color.h"

#include <string>

/// How the scene's ambient light is made.
enum class AmbientMode { Skybox, Flat };

/// The scene-wide look the renderer reads every frame: the sky and the ambient light.
/// Reset to the defaults with every fresh world.
class RenderSettings {
public:
    /// Name of the sky material ("" draws the default gradient).
    static std::string skybox;
    /// Where the ambient light comes from.
    static AmbientMode ambientMode;
    /// The flat ambient light colour, used when ambientMode is Flat.
    static Color ambientLight;
};
