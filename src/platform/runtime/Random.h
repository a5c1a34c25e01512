#pragma once

#include "platform/runtime/Vector2.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>

/// The one shared random generator. The same seed gives the same sequence on every
/// platform and standard library, so a seeded race repeats exactly.
class Random {
public:
    /// The seed every fresh world (and the program's start) uses.
    static constexpr std::uint32_t defaultSeed = 5489u;

    /// Restarts the sequence from seed.
    static void InitState(std::uint32_t seed);
    /// An int in min..maxExclusive-1; min when they are equal; max+1..min when max < min.
    static int Range(int min, int maxExclusive);
    /// A float in min..maxInclusive, both ends included (either order).
    static float Range(float min, float maxInclusive);
    /// A float in 0..1, both ends included.
    static float value();
    /// A point uniformly inside the circle of radius 1.
    static Vector2 insideUnitCircle();
    /// A point uniformly inside the sphere of radius 1.
    static Vector3 insideUnitSphere();
    /// A direction uniformly on the sphere of radius 1.
    static Vector3 onUnitSphere();

private:
    // A uniform draw from 0..span-1 (span 1..2^32-1) with no modulo bias.
    static std::uint32_t Below(std::uint64_t span);
};
