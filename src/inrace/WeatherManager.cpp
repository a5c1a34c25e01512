/*
 * Rolls for weather on enabling and, on a hit, picks an effect by index, shows it and applies the
 * sky and ambient light of the same index. The three lists run in parallel; where the sky or light
 * list is too short, an error is logged and that render setting stays as it was.
 * DeactivateWeatherFx acts on the effect last recorded by ActivateWeatherFx.
 */
#include "inrace/WeatherManager.h"

#include "platform/render/RenderSettings.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"

void WeatherManager::OnEnable() {
    // The draw is 0 to 99 and a value equal to the limit passes: a probability of 30 lets 0 to 30
    // through.
    if (Random::Range(0, 100) > weatherFxProbability) return;
    Debug::Log("Habrá lluvia o algo");
    if (weatherFx.empty()) {
        Debug::LogWarning("WeatherManager on {}: no weather effect to choose from", name());
        return;
    }
    int count = static_cast<int>(weatherFx.size());
    selectedIndex = Random::Range(0, count);
    // The last candidate is laid out to stand without the manager's own object.
    if (selectedIndex == count - 1) gameObject()->SetActive(false);
    ActivateWeatherFx();
}

void WeatherManager::ActivateWeatherFx() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(weatherFx.size())) {
        Debug::LogError("WeatherManager on {}: weather {} is not one of its {} effects", name(),
                        selectedIndex, weatherFx.size());
        return;
    }
    auto index = static_cast<std::size_t>(selectedIndex);
    ParticleSystem* fx = weatherFx[index];
    if (fx) fx->gameObject()->SetActive(true);
    // Applied before the missing effect is reported, so a null entry still changes sky and light.
    ApplySky(index);
    if (!fx) {
        Debug::LogError("WeatherManager on {}: weather effect {} is missing", name(), index);
        return;
    }
    selectedFx = &fx->main;
    // Set on each activation, because DeactivateWeatherFx may have cleared it.
    selectedFx->loop = true;
    if (!fx->isPlaying()) fx->Play();
}

void WeatherManager::DeactivateWeatherFx() {
    if (selectedFx) selectedFx->loop = false;
}

void WeatherManager::ApplySky(std::size_t index) const {
    if (index < skyboxes.size()) {
        RenderSettings::skybox = skyboxes[index];
    } else {
        Debug::LogError("WeatherManager on {}: no sky for weather {}", name(), index);
    }
    if (index < ambientColor.size()) {
        RenderSettings::ambientMode = AmbientMode::Flat;
        RenderSettings::ambientLight = ambientColor[index];
    } else {
        Debug::LogError("WeatherManager on {}: no ambient colour for weather {}", name(), index);
    }
}
