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

// Dot of one of eight unit gradients with the offset (x, y) from a lattice corner.
float Gradient(int hash, float x, float y) {
    constexpr float d = 0.70710678f;
    switch (hash & 7) {
        case 0: return x;
        case 1: return -x;
        case 2: return y;
        case 3: return -y;
        case 4: return d * (x + y);
        case 5: return d * (x - y);
        case 6: return d * (-x + y);
        default: return d * (-x - y);
    }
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
    double fy = std::floor(double(y));
    yi_ = LatticeCell(fy);
    ty_ = float(double(y) - fy);
    fade_ = Fade(ty_);
}

float Mathf::PerlinRow::operator()(float x) const {
    if (!std::isfinite(x) || !finite_) return 0.5f;
    double fx = std::floor(double(x));
    int xi = LatticeCell(fx);
    float tx = float(double(x) - fx), ty = ty_;
    if (xi != cell_) {
        const auto& p = kPermutation;
        hashes_[0] = p[p[xi] + yi_];
        hashes_[1] = p[p[xi + 1] + yi_];
        hashes_[2] = p[p[xi] + yi_ + 1];
        hashes_[3] = p[p[xi + 1] + yi_ + 1];
        cell_ = xi;
    }
    float u = Fade(tx);
    float bottom = LerpUnclamped(Gradient(hashes_[0], tx, ty), Gradient(hashes_[1], tx - 1, ty), u);
    float top = LerpUnclamped(Gradient(hashes_[2], tx, ty - 1), Gradient(hashes_[3], tx - 1, ty - 1), u);
    // Unit gradients keep 2D noise within +-sqrt(1/2); scale that onto 0..1.
    return Clamp01(0.5f + 0.70710678f * LerpUnclamped(bottom, top, fade_));
}
