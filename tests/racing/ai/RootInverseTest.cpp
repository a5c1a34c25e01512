#include "racing/ai/RootInverse.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Same bits, or NaN both (a NaN's payload is not a result anyone reads).
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool Same(const Vector3& a, const Vector3& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

// Riders turned every way, by rotations a hair off unit length too, at roots of unit scale (the
// fast path), scaled and under a parent (the inverse itself), at points near, far and odd.
TEST(RootInverseTest, GivesTheBitsOfTheInverseTransform) {
    platform::testing::Sandbox sandbox;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1, 1);
    Transform* parent = GameObject::Create("Parent")->transform();
    parent->setRotation(Quaternion::Euler(10, 70, -5));
    Transform* child = GameObject::Create("Child", parent)->transform();
    Transform* root = GameObject::Create("Root")->transform();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    int fast = 0;
    for (int i = 0; i < 20000; ++i) {
        Quaternion turn = Quaternion::Euler(unit(random) * 180, unit(random) * 180, unit(random) * 180);
        const float stretch = 1 + unit(random) * 4e-7f;  // kept as it is, not normalised
        turn = {turn.x * stretch, turn.y * stretch, turn.z * stretch, turn.w * stretch};
        Transform* rider = i % 5 == 0 ? child : root;
        rider->setLocalRotation(turn);
        rider->setLocalScale(i % 7 == 0 ? Vector3{-1, 2, 1} : i % 11 == 0 ? Vector3{1, 1, 0} : Vector3::one());
        rider->setPosition({unit(random) * 900, unit(random) * 60, unit(random) * 900});
        Vector3 point = rider->position() + Vector3{unit(random), unit(random), unit(random)} * (i % 3 ? 40.0f : 1e-3f);
        if (i % 997 == 0) point.x = i % 2 ? inf : nan;
        const Vector3 want = rider->InverseTransformPoint(point);
        const Vector3 got = Tarvik::RootInverse::OfPoint(*rider, point);
        EXPECT_TRUE(Same(got, want)) << i << ": " << got.x << " " << got.y << " " << got.z << " against " << want.x
                                     << " " << want.y << " " << want.z;
        fast += rider == root && rider->localScale() == Vector3::one();
    }
    EXPECT_GT(fast, 10000);
}

// A flattened basis has no inverse: zero, as the transform answers.
TEST(RootInverseTest, ABasisWithoutInverseGivesZero) {
    const Vector3 got = Tarvik::RootInverse::Apply({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {}, {3, 4, 5});
    EXPECT_TRUE(Same(got, Vector3::zero()));
}

}  // namespace
