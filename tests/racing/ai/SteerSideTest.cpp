#include "racing/ai/SteerSide.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

namespace {

// Every pairing of signed zeros, tiny and huge values, infinities and NaN gives the formula's bits.
TEST(SteerSideTest, MatchesTheSignOfTheArctangent) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {1, -1, 0.0f, -0.0f, 1e-40f, -1e-40f, -1e-44f, 3e-8f, -3e-8f, 1e30f, -1e30f, inf, -inf, nan};
    for (float x : values)
        for (float z : values) {
            float want = Mathf::Sign(Mathf::Atan2(x, z) * Mathf::Rad2Deg);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(Tarvik::SteerSide::Of({x, 0, z})), std::bit_cast<std::uint32_t>(want))
                << "x " << x << ", z " << z;
        }
}

}  // namespace

namespace {

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Riders turned every way (by rotations a hair off unit length too), at the root, scaled or
// under a parent, and points from plainly aside to almost on the heading's line.
TEST(SteerSideTest, OfAPointMatchesTheSideOfItsInverse) {
    platform::testing::Sandbox sandbox;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    Transform* parent = GameObject::Create("Parent")->transform();
    parent->setRotation(Quaternion::Euler(10, 70, -5));
    parent->setLocalScale({1, 1, -1});
    Transform* child = GameObject::Create("Child", parent)->transform();
    Transform* root = GameObject::Create("Root")->transform();
    int left = 0, cases = 0;
    for (int i = 0; i < 5000; ++i) {
        Quaternion turn = Quaternion::Euler(unit(random) * 180, unit(random) * 180, unit(random) * 180);
        const float stretch = 1 + unit(random) * 4e-7f;  // kept as it is, not normalised
        turn = {turn.x * stretch, turn.y * stretch, turn.z * stretch, turn.w * stretch};
        Transform* rider = i % 5 == 0 ? child : root;
        rider->setLocalRotation(turn);
        rider->setLocalScale(i % 7 == 0 ? Vector3{-1, 2, 1} : Vector3::one());
        rider->setPosition({unit(random) * 500, unit(random) * 50, unit(random) * 500});
        const Vector3 ahead = rider->forward() * (unit(random) * 30), up = rider->up() * (unit(random) * 3);
        for (float aside : {0.0f, 1e-7f, -1e-7f, 1e-5f, -1e-5f, 5e-5f, -5e-5f, 1e-4f, -1e-4f, 2e-4f, -2e-4f, 0.3f, -2.0f}) {
            const Vector3 point = rider->position() + ahead + up + rider->right() * (aside * 30);
            const float want = Tarvik::SteerSide::Of(rider->InverseTransformPoint(point));
            EXPECT_EQ(Bits(Tarvik::SteerSide::OfPoint(*rider, point)), Bits(want)) << i << " aside " << aside;
            left += want < 0;
            ++cases;
        }
    }
    EXPECT_GT(left, cases / 4);
    EXPECT_LT(left, 3 * cases / 4);
}

}  // namespace
