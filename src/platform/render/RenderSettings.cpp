/*
 * Holds the scene-wide sky name and ambient light, and registers a reset with StaticState that
 * restores the same values they start with.
 */
#include "platform/render/RenderSettings.h"

#include "platform/runtime/StaticState.h"

std::string RenderSettings::skybox;
AmbientMode RenderSettings::ambientMode = AmbientMode::Skybox;
Color RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};

namespace {
const bool registered = StaticState::Register([] {
    RenderSettings::skybox.clear();
    RenderSettings::ambientMode = AmbientMode::Skybox;
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
});
}
