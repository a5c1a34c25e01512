#pragma once

#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Component.h"
#include "platform/uikit/Color.h"

#include <string>
#include <vector>

/// A chance of weather on a track: each time it is enabled it may pick one of its effects,
/// with that entry's sky and flat ambient light.
class WeatherManager : public Component {
public:
    /// Candidate weather effects.
    std::vector<ParticleSystem*> weatherFx;
    /// Sky material name for each candidate, same index.
    std::vector<std::string> skyboxes;
    /// Flat ambient light for each candidate, same index.
    std::vector<Color> ambientColor;
    /// Chance of weather in percent: P in 0..99 gives (P + 1) in 100, 99 or more always,
    /// a negative value never.
    int weatherFxProbability = 0;
    /// The candidate chosen (runtime).
    int selectedIndex = 0;
    /// Main settings of the chosen effect, to switch its looping (runtime; null before).
    ParticleSystem::MainModule* selectedFx = nullptr;

    void OnEnable() override;
    /// Shows the chosen effect, looping, with its sky and ambient light.
    void ActivateWeatherFx();
    /// Lets the chosen effect stop looping, so it fades out.
    void DeactivateWeatherFx();

private:
    void ApplySky(std::size_t index) const;
};
