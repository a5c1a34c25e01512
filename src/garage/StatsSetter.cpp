/*
 * Feeds the selected bike's stats into the controller found in Awake. Enabling copies the stats
 * into the fields, then Apply scales and adds them.
 */
#include "garage/StatsSetter.h"

#include "content/ItemInfo.h"
#include "core/GuiManager.h"
#include "platform/runtime/Debug.h"
#include "racing/vehicle/Motorbike_Controller.h"

void StatsSetter::Awake() { cc = GetComponent<Tarvik::Motorbike_Controller>(); }

void StatsSetter::OnEnable() { SetStat(); }

void StatsSetter::SetStat() {
    GetStat(GuiManager::GetSelectedItem());
    Apply();
}

void StatsSetter::GetStat(const ItemInfo* item) {
    if (!item) {
        Debug::LogWarning("StatsSetter on '{}': no bike is selected, so no stats are added", name());
        // Zeros replace stats left from an earlier call, so the Apply that follows in SetStat adds
        // nothing.
        speed = brakes = accel = 0;
        return;
    }
    speed = item->GetCurrentSpeed();
    brakes = item->GetCurrentBrakes();
    accel = item->GetCurrentAccel();
}

void StatsSetter::Apply() {
    if (!cc) return;
    cc->boost += static_cast<float>(accel * 2);
    cc->brakeForce += static_cast<float>(brakes * 10);
    // The division is done in integers before the cast: a speed of 7 adds 1, not 1.75.
    cc->topSpeed += static_cast<float>(speed / 4);
}
