#pragma once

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
    static float Abs(float f);
    /// |i|.
    static int Abs(int i);
    /// 1 for zero or positive, -1 for negative.
    static float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }
    /// The smaller of a and b.
    static float Min(float a, float b) { return a < b ? a : b; }
    /// The smaller of a and b.
    static int Min(int a, int b) { return a < b ? a : b; }
    /// The larger of a and b.
    static float Max(float a, float b) { return a > b ? a : b; }
    /// The larger of a and b.
    static int Max(int a, int b) { return a > b ? a : b; }
    /// value limited to min..max.
    static float Clamp(float value, float min, float max);
    /// value limited to min..max.
    static int Clamp(int value, int min, int max);
    /// value limited to 0..1.
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to 0..1.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    /// a + (b - a) * t, t not clamped.
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    /// Steps current towards target by at most maxDelta, landing exactly on target.
    static float MoveTowards(float current, float target, float maxDelta);
    /// MoveTowards for angles in degrees, going the short way round.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    /// t - floor(t / length) * length: wraps t into 0..length.
    static float Repeat(float t, float length);
    /// length - |Repeat(t, 2 * length) - length|: t bouncing between 0 and length.
    static float PingPong(float t, float length);
    /// Lerp for angles in degrees, the short way round (t clamped to 0..1).
    static float LerpAngle(float a, float b, float t);
    /// Shortest difference target - current in degrees, -180..180.
    static float DeltaAngle(float current, float target);
    /// Critically damped approach to target over about smoothTime seconds; deltaTime in
    /// seconds; currentVelocity is carried between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    /// Hermite ease from `from` to `to`, t clamped to 0..1.
    static float SmoothStep(float from, float to, float t);
    /// Equal within float error relative to the larger magnitude.
    static bool Approximately(float a, float b);

    /// Nearest int, halves to the even neighbour; saturates out of range, NaN gives 0.
    static int RoundToInt(float f);
    /// Largest int not above f; saturates out of range, NaN gives 0.
    static int FloorToInt(float f);
    /// Smallest int not below f; saturates out of range, NaN gives 0.
    static int CeilToInt(float f);
    /// Nearest whole number, halves to even.
    static float Round(float f);
    /// Largest whole number not above f.
    static float Floor(float f);
    /// Smallest whole number not below f.
    static float Ceil(float f);

    /// Square root (NaN for negatives).
    static float Sqrt(float f);
    /// f raised to the power p.
    static float Pow(float f, float p);
    /// Sine of an angle in radians.
    static float Sin(float radians);
    /// Cosine of an angle in radians.
    static float Cos(float radians);
    /// Tangent of an angle in radians.
    static float Tan(float radians);
    /// Arc sine in radians.
    static float Asin(float f);
    /// Arc cosine in radians.
    static float Acos(float f);
    /// Arc tangent in radians.
    static float Atan(float f);
    /// Angle in radians of the point (x, y).
    static float Atan2(float y, float x);
    /// e raised to power.
    static float Exp(float power);
    /// Natural logarithm.
    static float Log(float f);
    /// Logarithm in the given base.
    static float Log(float f, float base);
    /// Base-10 logarithm.
    static float Log10(float f);

    /// Smooth 2D gradient noise in about 0..1; the same point always gives the same value.
    static float PerlinNoise(float x, float y);
};
