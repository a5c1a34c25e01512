#include "platform/runtime/Random.h"

#include "platform/runtime/StaticState.h"

#include <algorithm>
#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(Random::defaultSeed);
    return generator;
}

const bool registered = StaticState::Register([] { Random::InitState(Random::defaultSeed); });

constexpr double kTwoTo32 = 4294967296.0;
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

std::uint32_t Random::Below(std::uint64_t span) {
    // Reject the top partial block of 2^32 so every value has the same number of draws.
    const std::uint64_t limit = std::uint64_t(kTwoTo32) - std::uint64_t(kTwoTo32) % span;
    std::uint64_t draw;
    do draw = Generator()();
    while (draw >= limit);
    return std::uint32_t(draw % span);
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    std::int64_t low = min, high = maxExclusive;  // high excluded
    if (maxExclusive < min) {
        low = std::int64_t(maxExclusive) + 1;
        high = std::int64_t(min) + 1;
    }
    return int(low + std::int64_t(Below(std::uint64_t(high - low))));
}

float Random::Range(float min, float maxInclusive) {
    double t = value();
    float result = float(double(min) + (double(maxInclusive) - double(min)) * t);
    return std::clamp(result, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

float Random::value() {
    // 24 bits: every step is exactly representable, and both 0 and 1 can come out.
    constexpr double steps = double((1u << 24) - 1);
    return float(double(Generator()() >> 8) / steps);
}

Vector2 Random::insideUnitCircle() {
    // Rejection from the square needs only + and *, so every platform agrees bit for bit.
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        if (p.sqrMagnitude() > 1e-4f) return p.normalized();
    }
}
