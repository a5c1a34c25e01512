/*
 * Measures angles between 2D vectors from their cross and dot products, alongside bounds-checked
 * component access and conversion to 3D.
 */
#include "platform/runtime/Vector2.h"

#include "platform/runtime/Vector3.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {
constexpr double kRad2Deg = 180.0 / std::numbers::pi;
}  // namespace

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
    }
    throw std::out_of_range("Vector2 index must be 0 or 1");
}

// Nothing is written through the cast: the reference is read straight into the returned float.
float Vector2::operator[](int index) const { return const_cast<Vector2*>(this)->operator[](index); }

Vector2::operator Vector3() const { return {x, y, 0}; }

float Vector2::Angle(Vector2 from, Vector2 to) {
    double cross = double(from.x) * to.y - double(from.y) * to.x;
    double dot = double(from.x) * to.x + double(from.y) * to.y;
    if (cross == 0 && dot == 0) return 0;
    // Both products scale with the two lengths, so neither input needs normalising: (2, 0) to (0,
    // 3) gives atan2(6, 0), 90 degrees.
    return float(std::abs(std::atan2(cross, dot)) * kRad2Deg);
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float angle = Angle(from, to);
    // A zero cross product keeps the plus sign, so exactly opposite vectors give 180, not -180.
    return from.x * to.y - from.y * to.x < 0 ? -angle : angle;
}
