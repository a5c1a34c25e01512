#include "platform/runtime/Mathf.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {
// A fixed shuffle of 0..255, made at compile time so the noise needs no global state.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[i] = std::uint8_t(i);
    std::uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        int j = int((state >> 8) % std::uint32_t(i + 1));
        std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
    return p;
}
constexpr std::array<std::uint8_t, 512> kPermutation = MakePermutation();

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One of eight unit gradients, dotted with a corner's offset (x, y) as scale * (a * x + b * y):
// a factor of 1 or -1 is exact and a 0 adds only a zero, so each value is the plain sum's (a
// zero's sign aside, which nothing after can tell), and four corners are worked out at once.
struct GradientTerms {
    float scale, a, b;
};
constexpr float kHalfRoot2 = 0.70710678f;
constexpr GradientTerms kGradients[8] = {{1, 1, 0},           {1, -1, 0},          {1, 0, 1},
                                         {1, 0, -1},          {kHalfRoot2, 1, 1},  {kHalfRoot2, 1, -1},
                                         {kHalfRoot2, -1, 1}, {kHalfRoot2, -1, -1}};

// std::floor, bit for bit, without the library call for the values noise is read at.
double LatticeFloor(double v) {
    if (!(std::fabs(v) < 2147483648.0)) return std::floor(v);
    double t = double(static_cast<int>(v));  // towards zero
    if (t > v) t -= 1;
    return t == 0 ? v * 0.0 : t;  // floor(-0) is -0
}

// A whole number's cell in the 256-wide lattice; the int path is the same cell, without fmod.
int LatticeCell(double floored) {
    if (std::fabs(floored) < 2147483648.0) return static_cast<int>(floored) & 255;
    return int(std::fmod(floored, 256.0)) & 255;
}
}  // namespace

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    if (deltaTime <= 0) return current;
    // The critically damped spring of Game Programming Gems 4, 1.10.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float goal = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) {  // overshot: stop on the target
        output = target;
        currentVelocity = 0;
    }
    return output;
}

float Mathf::PerlinNoise(float x, float y) { return PerlinRow(y)(x); }

Mathf::PerlinRow::PerlinRow(float y) : y_(y), finite_(std::isfinite(y)) {
    if (!finite_) return;
    double fy = LatticeFloor(double(y));
    yi_ = LatticeCell(fy);
    const float ty = float(double(y) - fy);
    fade_ = Fade(ty);
    dy_ = Lanes{ty, ty, ty - 1, ty - 1};
}

float Mathf::PerlinRow::operator()(float x) const {
    // Most reads fall in the cell read last: an offset from its floor strictly inside (0, 1)
    // means the same floor (the subtraction is exact), and NaN, infinities and zeros miss.
    double offset = double(x) - cellFloor_;
    if (!(offset > 0 && offset < 1)) {
        if (!std::isfinite(x) || !finite_) return 0.5f;
        double fx = LatticeFloor(double(x));
        int xi = LatticeCell(fx);
        offset = double(x) - fx;
        if (xi != cell_) {
            const auto& p = kPermutation;
            const int hashes[4] = {p[p[xi] + yi_], p[p[xi + 1] + yi_], p[p[xi] + yi_ + 1], p[p[xi + 1] + yi_ + 1]};
            for (int k = 0; k < 4; ++k) {
                const GradientTerms& g = kGradients[hashes[k] & 7];
                scale_[k] = g.scale, a_[k] = g.a, b_[k] = g.b;
            }
            cell_ = xi;
        }
        cellFloor_ = fx;
    }
    float tx = float(offset);
    const Lanes dx = {tx, tx - 1, tx, tx - 1};
    const Lanes corner = scale_ * (a_ * dx + b_ * dy_);
    float u = Fade(tx);
    float bottom = LerpUnclamped(corner[0], corner[1], u);
    float top = LerpUnclamped(corner[2], corner[3], u);
    // Unit gradients keep 2D noise within +-sqrt(1/2); scale that onto 0..1.
    return Clamp01(0.5f + 0.70710678f * LerpUnclamped(bottom, top, fade_));
}
