#pragma once

/// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           ///< newtons (N·m for torque), over the step; mass matters
    Acceleration,    ///< m/s² (rad/s²), over the step; mass ignored
    Impulse,         ///< N·s (N·m·s), at once; mass matters
    VelocityChange,  ///< m/s (rad/s), at once; mass ignored
};
