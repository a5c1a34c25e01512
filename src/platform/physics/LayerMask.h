#pragma once

#include <initializer_list>
#include <string>

/// The 32 named collision layers and masks of them. Layer 0 is "Default"; "IgnoreCollision"
/// is where a racer goes when it must touch the track but no other racer: a body on it
/// collides with static and kinematic colliders and triggers, never with another dynamic body.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kIgnoreCollision = 8;

    int value = 0;

    constexpr LayerMask() = default;
    /// A mask from its bits (layer n is bit n).
    constexpr LayerMask(int bits) : value(bits) {}
    /// The bits, for Physics::Raycast and friends.
    constexpr operator int() const { return value; }

    /// The layer index of `name`; -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    /// The name of layer `layer`; empty when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// A mask with the bit of every named layer set (unknown names are skipped).
    static int GetMask(std::initializer_list<std::string> names);
    template <typename... Names>
    static int GetMask(const Names&... names) { return GetMask({std::string(names)...}); }
};
