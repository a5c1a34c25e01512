#pragma once

namespace Tarvik {

/// What makes a harder computer rider genuinely faster, beside its difficulty's throttle gain,
/// wander and nitro chance: how close to its bike's top speed it rides and how much it slows
/// in bends. One row per difficulty in the opponent template.
struct RiderTuning {
    float topSpeedShare = 1.0f;  ///< share of the bike's top speed it aims for
    float cautionSpeed = 0.3f;   ///< share of that speed kept in the sharpest bend
    float cautionAngle = 45;     ///< degrees of bend or spin at which full caution applies
};

}  // namespace Tarvik
