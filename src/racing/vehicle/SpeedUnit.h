#pragma once

namespace Tarvik {

/// The unit every bike speed is shown and compared in.
enum class SpeedUnit { MPH = 0, KPH = 1 };

/// Speed units per metre per second: 2.237 for MPH, 3.6 for KPH.
constexpr float SpeedFactor(SpeedUnit unit) { return unit == SpeedUnit::KPH ? 3.6f : 2.237f; }

}  // namespace Tarvik
