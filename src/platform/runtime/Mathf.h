#pragma once

#include <cmath>
#include <limits>

/// Scalar maths with the meanings the game's design assumes: angles in degrees unless a
/// name says radians, Lerp clamps, RoundToInt rounds halves to even.
class Mathf {
public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    /// The smallest positive float (a denormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    /// |f|.
    static float Abs(float f) { return std::fabs(f); }
    /// |i|.
    static constexpr int Abs(int i) { return i < 0 ? -i : i; }
    /// 1 for zero or positive, -1 for negative.
    static constexpr float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }
    /// The smaller of a and b.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    /// The smaller of a and b.
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    /// The larger of a and b.
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    /// The larger of a and b.
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    /// value limited to min..max.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : value > max ? max : value;
    }
    /// value limited to min..max.
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : value > max ? max : value;
    }
    /// value limited to 0..1.
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to 0..1.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    /// a + (b - a) * t, t not clamped.
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a == b ? 0.0f : Clamp01((value - a) / (b - a));
    }
    /// Steps current towards target by at most maxDelta, landing exactly on target.
    static float MoveTowards(float current, float target, float maxDelta) {
        return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
    }
    /// MoveTowards for angles in degrees, going the short way round.
    static inline float MoveTowardsAngle(float current, float target, float maxDelta);
    /// t - floor(t / length) * length: wraps t into 0..length.
    static inline float Repeat(float t, float length);
    /// length - |Repeat(t, 2 * length) - length|: t bouncing between 0 and length.
    static float PingPong(float t, float length) { return length - Abs(Repeat(t, length * 2) - length); }
    /// Lerp for angles in degrees, the short way round (t clamped to 0..1).
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    /// Shortest difference target - current in degrees, -180..180.
    static inline float DeltaAngle(float current, float target);
    /// Critically damped approach to target over about smoothTime seconds; deltaTime in
    /// seconds; currentVelocity is carried between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    /// Hermite ease from `from` to `to`, t clamped to 0..1.
    static inline float SmoothStep(float from, float to, float t);
    /// Equal within float error relative to the larger magnitude.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8);
    }

    /// Nearest int, halves to the even neighbour; saturates out of range, NaN gives 0.
    static int RoundToInt(float f) { return SaturatedInt(std::nearbyint(double(f))); }
    /// Largest int not above f; saturates out of range, NaN gives 0.
    static int FloorToInt(float f) { return SaturatedInt(std::floor(double(f))); }
    /// Smallest int not below f; saturates out of range, NaN gives 0.
    static int CeilToInt(float f) { return SaturatedInt(std::ceil(double(f))); }
    /// Nearest whole number, halves to even.
    static float Round(float f) { return std::nearbyint(f); }
    /// Largest whole number not above f.
    static float Floor(float f) { return std::floor(f); }
    /// Smallest whole number not below f.
    static float Ceil(float f) { return std::ceil(f); }

    /// Square root (NaN for negatives).
    static float Sqrt(float f) { return std::sqrt(f); }
    /// f raised to the power p.
    static float Pow(float f, float p) { return std::pow(f, p); }
    /// Sine of an angle in radians.
    static float Sin(float radians) { return std::sin(radians); }
    /// Cosine of an angle in radians.
    static float Cos(float radians) { return std::cos(radians); }
    /// Tangent of an angle in radians.
    static float Tan(float radians) { return std::tan(radians); }
    /// Arc sine in radians.
    static float Asin(float f) { return std::asin(f); }
    /// Arc cosine in radians.
    static float Acos(float f) { return std::acos(f); }
    /// Arc tangent in radians.
    static float Atan(float f) { return std::atan(f); }
    /// Angle in radians of the point (x, y).
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    /// e raised to power.
    static float Exp(float power) { return std::exp(power); }
    /// Natural logarithm.
    static float Log(float f) { return std::log(f); }
    /// Logarithm in the given base.
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    /// Base-10 logarithm.
    static float Log10(float f) { return std::log10(f); }

    /// Smooth 2D gradient noise in about 0..1; the same point always gives the same value.
    static float PerlinNoise(float x, float y);

    /// PerlinNoise along one row y, for a caller that samples it often: the row's terms are
    /// worked out once and the last lattice cell's gradients kept. The same values, bit for bit.
    class PerlinRow {
    public:
        /// The row at height y.
        explicit PerlinRow(float y = 0);
        /// The height of the row.
        float y() const { return y_; }
        /// PerlinNoise(x, y()).
        float operator()(float x) const;

    private:
        // The four corners side by side: bottom left, bottom right, top left, top right.
        using Lanes = float __attribute__((vector_size(16)));
        float y_, fade_ = 0;
        int yi_ = 0;
        bool finite_;
        Lanes dy_ = {0, 0, 0, 0};  // each corner's offset below the row
        mutable int cell_ = -1;    // the x cell whose corner gradients are kept
        mutable double cellFloor_ = std::numeric_limits<double>::quiet_NaN();  // its lattice x
        // Each corner's gradient as scale * (dx * a + dy * b).
        mutable Lanes scale_ = {0, 0, 0, 0}, a_ = {0, 0, 0, 0}, b_ = {0, 0, 0, 0};
    };

private:
    // float to int without the undefined behaviour of an out-of-range cast.
    static int SaturatedInt(double value) {
        if (std::isnan(value)) return 0;
        if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return int(value);
    }
};

// The small operations live here so that they inline into the frame's hot loops.

inline float Mathf::Repeat(float t, float length) {
    // The clamp only catches float rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

inline float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

inline float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

inline float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}
