/*
 * Holds the short pose formulas to the general quaternion operations they replace, bit for bit
 * rather than within a tolerance. Rotations() supplies the shared samples; each test adds edge
 * values of its own, runs both forms on the same input and counts the pairs that differ. The
 * generators have fixed seeds, so a failure repeats on the same standard library.
 */
#include "racing/vehicle/PoseAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Unlike ==, this tells 0 from -0 and accepts a NaN that matches bit for bit, which the infinite
// inputs below may need.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Unit and unnormalised rotations, level and tipped, and the poses straight up and down where
// heading and roll fold together.
std::vector<Quaternion> Rotations() {
    // Eleven fixed cases, including both signs of the identity, negative zeros, lengths other than
    // one and the zero quaternion; the loop brings the total to 80011.
    std::vector<Quaternion> rotations = {
        Quaternion::identity(), {0, 0, 0, -1}, {-0.0f, -0.0f, -0.0f, 1}, {0.7071068f, 0, 0, 0.7071068f},
        {-0.7071068f, 0, 0, 0.7071068f}, {0.5f, 0.5f, -0.5f, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0},
        {2, 0, 0, 1}, {0.3f, -0.2f, 0.1f, 3}, {0, 0, 0, 0},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1, 1), small(-0.05f, 0.05f);
    for (int i = 0; i < 20000; ++i) {
        // Braces evaluate their elements left to right, so the four draws always land in the same
        // components.
        Quaternion q{spread(random), spread(random), spread(random), spread(random)};
        rotations.push_back(q.normalized());
        // A riding bike: a heading, a little pitch and roll.
        rotations.push_back(Quaternion::Euler(small(random) * 600, spread(random) * 720, small(random) * 600));
        // Near straight up or down, on both sides of where the read-back folds heading and roll.
        rotations.push_back(Quaternion::Euler(90 + small(random) * 4, spread(random) * 360, spread(random) * 90));
        // Pitch stays within 0.0005 degrees of -90, far closer than the 0.2 degrees allowed around
        // +90 above.
        rotations.push_back(Quaternion::Euler(-90 + small(random) * 0.01f, spread(random) * 360, 0));
    }
    return rotations;
}

TEST(PoseAngles, LevelIsEulerWithNoRollToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> angles = {0, -0.0f, 1e-45f, -1e-45f, 90, -90, 180, 359.99997f, 360, 719.99994f, 720, -720,
                                 1e6f, -1e6f, inf, -inf};
    for (const Quaternion& q : Rotations()) angles.push_back(q.eulerAngleY());
    // Counting gives one failure line instead of one for each of thousands of samples.
    int differing = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        // There are 80027 angles, and the prime 7919 does not divide that number, so the stride
        // uses each angle exactly once as a pitch while i walks the headings.
        float pitch = angles[(i * 7919) % angles.size()], heading = angles[i];
        if (!SameBits(Tarvik::PoseAngles::Level(pitch, heading), Quaternion::Euler(pitch, heading, 0))) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST(PoseAngles, YawInBodyIsTheConjugateTurnsUpPartToTheBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-3, 3);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vector3> vectors = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {0, 1, 0}, {1e30f, -1e30f, 1e30f}, {inf, 0, 1}};
    for (int i = 0; i < 2000; ++i) vectors.push_back({spread(random), spread(random), spread(random)});
    int differing = 0;
    size_t k = 0;
    for (const Quaternion& q : Rotations()) {
        // The 2005 vectors are reused in turn; as that count is odd and the samples repeat in
        // groups of four, a vector meets a different kind of rotation each time round.
        const Vector3& v = vectors[k++ % vectors.size()];
        // The conjugate is the inverse only at unit length; for the other samples both sides still
        // have to agree on the unscaled result.
        Vector3 turned = Quaternion{-q.x, -q.y, -q.z, q.w} * v;
        if (!SameBits(Tarvik::PoseAngles::YawInBody(q, v), turned.y)) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST(PoseAngles, TurnAboutUpIsTheGeneralTurnToTheBit) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> spread(-40, 40), small(-10, 10);
    const float inf = std::numeric_limits<float>::infinity();
    // Signed zeros in the angle and the velocity, whose signs the zero terms decide.
    std::vector<float> angles = {0, -0.0f, 1e-45f, -1e-45f, 5, -5, 9.99f, 180, -360, 720, 1e6f, inf};
    std::vector<Vector3> vectors = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {-0.0f, 3, 0}, {0, -0.0f, -2},
                                    {1e30f, -1e30f, 1e30f}, {inf, 0, 1}};
    for (int i = 0; i < 20000; ++i) {
        // Every third angle is shrunk to within 0.001 degrees of zero.
        angles.push_back(small(random) * (i % 3 == 0 ? 1e-4f : 1.0f));
        // Multiplying by 0.0f keeps the sign of the draw, so every fifth vector has an up part of
        // 0 or -0.
        vectors.push_back({spread(random), spread(random) * (i % 5 == 0 ? 0.0f : 0.1f), spread(random)});
    }
    int differing = 0;
    // With 20012 angles and 20006 vectors the lists drift apart, so each angle meets a different
    // vector on each of the three passes.
    for (size_t i = 0; i < angles.size() * 3; ++i) {
        float angle = angles[i % angles.size()];
        const Vector3& v = vectors[(i * 7919) % vectors.size()];
        Vector3 general = Quaternion::AngleAxis(angle, Vector3::up()) * v, mine = Tarvik::PoseAngles::TurnAboutUp(angle, v);
        if (!SameBits(mine.x, general.x) || !SameBits(mine.y, general.y) || !SameBits(mine.z, general.z)) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
