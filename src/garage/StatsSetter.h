#pragma once

#include "platform/runtime/Component.h"

#include <cstdint>

class ItemInfo;
namespace Tarvik { class Motorbike_Controller; }

/// On the player's racing bike: adds the selected bike's current stats to the bike
/// controller's tuning each time the bike is enabled.
class StatsSetter : public Component {
public:
    std::int32_t accel = 0;
    std::int32_t brakes = 0;
    std::int32_t speed = 0;
    Tarvik::Motorbike_Controller* cc = nullptr;

    void Awake() override;
    void OnEnable() override;

    /// Copies the selected bike's stats and adds them to the controller.
    void SetStat();
    /// Copies `item`'s current speed, brakes and acceleration (nothing for no item).
    void GetStat(const ItemInfo* item);
    /// boost += accel × 2, brakeForce += brakes × 10, topSpeed += speed ÷ 4 (whole division).
    void Apply();
};
