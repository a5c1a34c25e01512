/*
 * Keeps a slider and the player's bike sensitivity in step. OnEnable finds both and shows the
 * bike's value on the slider; from then on a slider move or a pause event goes through
 * OnSliderMoved, which limits the value, writes it to the bike and saves it. OnDisable drops both
 * subscriptions.
 */
#include "inrace/SensitivityController.h"

#include "core/SerializationManager.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/uikit/Slider.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <algorithm>

void SensitivityController::OnEnable() {
    Tarvik::RaceManager::OnPause.Subscribe(this, &SensitivityController::ChangeSensitivity);
    slider = GetComponent<Slider>();
    if (GameObject* player = GameObject::FindWithTag("Player"))
        ccPlayer = player->GetComponent<Tarvik::Motorbike_Controller>();
    if (!slider) return;
    slider->onValueChanged.Subscribe(this, &SensitivityController::OnSliderMoved);
    // Showing the bike's value is no choice of the player's: nothing to store.
    if (ccPlayer) slider->SetValueWithoutNotify(ccPlayer->sensitivityFactor);
}

void SensitivityController::OnDisable() {
    Tarvik::RaceManager::OnPause.Unsubscribe(this, &SensitivityController::ChangeSensitivity);
    // OnEnable subscribes to the slider only when it found one, so the same test guards the
    // removal.
    if (slider) slider->onValueChanged.Unsubscribe(this, &SensitivityController::OnSliderMoved);
}

void SensitivityController::Start() { Init(); }

void SensitivityController::ChangeSensitivity() {
    if (slider) OnSliderMoved(slider->value());
}

void SensitivityController::OnSliderMoved(float value) {
    // A slider at 0 is applied and stored as 0.1; one at 0.5 passes unchanged.
    float sensitivity = std::max(value, kMinimum);
    if (ccPlayer) ccPlayer->sensitivityFactor = sensitivity;
    SerializationManager::SaveFile("Sensitivity", ObjectValue{sensitivity});
}

void SensitivityController::Init() {
    if (CompareTag("Player") && slider) Debug::Log("sensitivity slider at {}", slider->value());
}
