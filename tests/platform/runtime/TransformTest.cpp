#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Hierarchy : public ::testing::Test {
protected:
    Hierarchy() {
        parent = GameObject::Create("parent")->transform();
        parent->setPosition({10, 0, 0});
        parent->setRotation(Quaternion::Euler(0, 90, 0));  // +Z turns to +X
        parent->setLocalScale({2, 2, 2});
        child = GameObject::Create("child", parent)->transform();
        child->setLocalPosition({0, 0, 1});
    }
    platform::testing::Sandbox sandbox;
    Transform *parent, *child;
};

}  // namespace

TEST_F(Hierarchy, WorldPoseComposesTheParents) {
    ExpectNear(child->position(), {12, 0, 0});
    EXPECT_EQ(child->rotation(), Quaternion::Euler(0, 90, 0));
    ExpectNear(child->lossyScale(), {2, 2, 2});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->right(), {0, 0, -1});
    EXPECT_NEAR(child->eulerAngles().y, 90, 1e-3f);
}

TEST_F(Hierarchy, CachedPoseFollowsAParentThatMoves) {
    ExpectNear(child->position(), {12, 0, 0});
    parent->setPosition({0, 5, 0});
    ExpectNear(child->position(), {2, 5, 0});
    parent->Rotate({0, -90, 0});
    ExpectNear(child->position(), {0, 5, 2});
}

TEST_F(Hierarchy, WorldSettersWorkOutTheLocalValues) {
    child->setPosition({10, 0, 4});
    ExpectNear(child->localPosition(), {-2, 0, 0});
    child->setRotation(Quaternion::identity());
    EXPECT_EQ(child->localRotation(), Quaternion::Euler(0, -90, 0));
    child->setEulerAngles({0, -90, 0});
    EXPECT_NEAR(child->eulerAngles().y, 270, 1e-3f);  // read back in 0..360
}

TEST_F(Hierarchy, PointsAndDirectionsConvertBothWays) {
    Vector3 local{1, 2, 3};
    ExpectNear(child->TransformPoint(local), {12 + 6, 4, -2});
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(local)), local);
    ExpectNear(child->TransformDirection({0, 0, 1}), {1, 0, 0});  // no scale on directions
    ExpectNear(child->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(child->TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(Hierarchy, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    Transform* other = GameObject::Create("other")->transform();
    other->setPosition({0, 0, 100});
    child->SetParent(other);  // world pose stays
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->localPosition(), {12, 0, -100});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    EXPECT_EQ(child->rotation(), Quaternion::Euler(0, 90, 0));

    child->SetParent(parent, false);  // local pose stays
    ExpectNear(child->localPosition(), {12, 0, -100});
    ExpectNear(child->position(), parent->TransformPoint({12, 0, -100}));

    child->SetParent(nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->childCount(), 0);
    ExpectNear(child->position(), parent->TransformPoint({12, 0, -100}));
}

TEST_F(Hierarchy, SetParentRefusesACycle) {
    Transform* grandchild = GameObject::Create("grandchild", child)->transform();
    parent->SetParent(grandchild);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "inside it"));
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(grandchild->root(), parent);
}

TEST_F(Hierarchy, ChildrenKeepTheirOrder) {
    Transform* second = GameObject::Create("second", parent)->transform();
    Transform* third = GameObject::Create("third", parent)->transform();
    EXPECT_EQ(parent->childCount(), 3);
    EXPECT_EQ(parent->GetChild(1), second);
    EXPECT_EQ(third->GetSiblingIndex(), 2);
    third->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), third);
    EXPECT_EQ(child->GetSiblingIndex(), 1);
    EXPECT_EQ(parent->GetChild(3), nullptr);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "out of range"));
    EXPECT_TRUE(third->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(third));
}

TEST_F(Hierarchy, TranslateRotateAndLookAt) {
    Transform* t = GameObject::Create("t")->transform();
    t->setRotation(Quaternion::Euler(0, 90, 0));
    t->Translate({0, 0, 1});
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1});
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {0, 0, -1});
    t->LookAt(Vector3{1, 0, 5});
    ExpectNear(t->forward(), {0, 0, 1});
}

// Whatever changes a world pose, at the transform or above it, must give a new stamp: a
// physics object left where the stamp says nothing moved would stay behind.
TEST_F(Hierarchy, EveryChangeOfTheWorldPoseGivesANewStamp) {
    Transform* other = GameObject::Create("other")->transform();
    Transform* leaf = GameObject::Create("leaf", child)->transform();
    Transform* elsewhere = GameObject::Create("elsewhere")->transform();
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"position", [&] { leaf->setPosition({1, 2, 3}); }},
        {"rotation", [&] { leaf->setRotation(Quaternion::Euler(10, 0, 0)); }},
        {"local position", [&] { leaf->setLocalPosition({0, 1, 0}); }},
        {"local rotation", [&] { leaf->setLocalRotation(Quaternion::Euler(0, 0, 5)); }},
        {"local scale", [&] { leaf->setLocalScale({1, 3, 1}); }},
        {"translate", [&] { leaf->Translate({0, 0, 1}); }},
        {"rotate", [&] { leaf->Rotate({0, 1, 0}, 15); }},
        {"look at", [&] { leaf->LookAt(Vector3{50, 0, 0}); }},
        {"parent moves", [&] { child->setLocalPosition({0, 0, 2}); }},
        {"grandparent turns", [&] { parent->setRotation(Quaternion::Euler(0, 45, 0)); }},
        {"grandparent scales", [&] { parent->setLocalScale({1, 1, 1}); }},
        {"new parent, world pose kept", [&] { leaf->SetParent(other); }},
        {"new parent, local pose kept", [&] { leaf->SetParent(child, false); }},
        {"to a root", [&] { leaf->SetParent(nullptr, false); }},
        {"back below", [&] { leaf->SetParent(child, false); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const std::uint64_t before = leaf->poseStamp();
        elsewhere->Translate({0, 0, 7});  // no reason for a new stamp
        (void)leaf->TransformPoint({1, 1, 1});
        EXPECT_EQ(leaf->poseStamp(), before);
        edit();
        EXPECT_NE(leaf->poseStamp(), before);
    }
    // A root's own change, seen through the stamp of the root itself.
    const std::uint64_t before = elsewhere->poseStamp();
    elsewhere->setRotation(Quaternion::Euler(0, 1, 0));
    EXPECT_NE(elsewhere->poseStamp(), before);
}

namespace {

// The world pose worked out from the local values alone, with no cache to go stale.
Vector3 ReferencePoint(const Transform* t, Vector3 local) {
    for (; t; t = t->parent())
        local = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), local);
    return local;
}

Quaternion ReferenceRotation(const Transform* t) {
    Quaternion rotation = Quaternion::identity();
    for (; t; t = t->parent()) rotation = t->localRotation() * rotation;
    return rotation;
}

}  // namespace

// Moving, turning, scaling and re-parenting at any depth, with only some transforms read in
// between, must leave every cached pose as if worked out afresh (the pose and rotation caches
// go stale separately, and a child finds out about a parent's change only when read).
TEST(TransformCache, RandomEditsAtAnyDepthMatchAFreshComputation) {
    platform::testing::Sandbox sandbox;
    std::vector<Transform*> nodes{GameObject::Create("root")->transform()};
    for (int i = 1; i < 7; ++i) nodes.push_back(GameObject::Create("node", nodes[(i - 1) / 2])->transform());
    std::mt19937 random(12345);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto any = [&] { return random() % nodes.size(); };
    // The pose each node had when its stamp was last read: an equal stamp must mean that pose.
    std::vector<std::uint64_t> stamps(nodes.size(), 0);
    std::vector<Vector3> seen(nodes.size());
    for (int step = 0; step < 400; ++step) {
        Transform* t = nodes[any()];
        switch (random() % 6) {
            case 0: t->setLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)}); break;
            case 1: t->setLocalRotation(Quaternion::Euler(uniform(0, 360), uniform(0, 360), uniform(0, 360))); break;
            case 2: t->setLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)}); break;
            case 3: t->setPosition({uniform(-9, 9), uniform(-9, 9), uniform(-9, 9)}); break;
            case 4: t->setRotation(Quaternion::Euler(uniform(0, 360), uniform(0, 360), 0)); break;
            default: {
                Transform* to = random() % 4 == 0 ? nullptr : nodes[any()];
                if (!to || !to->IsChildOf(t)) t->SetParent(to, false);  // keeps the values in range
                break;
            }
        }
        size_t index = any();
        Transform* read = nodes[index];
        SCOPED_TRACE(::testing::Message() << "step " << step << ", node " << index);
        Vector3 local{0.3f, -0.7f, 1.1f};
        // Compositions in another order round differently, and re-parenting piles that up.
        EXPECT_LT(Quaternion::Angle(read->rotation(), ReferenceRotation(read)), 0.01f);
        EXPECT_EQ(read->eulerAngleY(), read->rotation().eulerAngleY());  // the kept heading
        ExpectNear(read->position(), ReferencePoint(read, Vector3::zero()));
        ExpectNear(read->TransformPoint(local), ReferencePoint(read, local));
        ExpectNear(read->forward(), ReferenceRotation(read) * Vector3::forward());
        ExpectNear(read->up(), ReferenceRotation(read) * Vector3::up());
        ExpectNear(read->InverseTransformPoint(read->TransformPoint(local)), local);
        ExpectNear(read->InverseTransformDirection(read->TransformDirection(local)), local);
        const Vector3 now = read->TransformPoint(local);
        if (read->poseStamp() == stamps[index]) {
            EXPECT_EQ(std::memcmp(&now, &seen[index], sizeof now), 0);
        }
        stamps[index] = read->poseStamp();
        seen[index] = now;
    }
}

TEST(TransformCache, LocalRotationIsKeptUnitLength) {
    platform::testing::Sandbox sandbox;
    Transform* t = GameObject::Create("t")->transform();
    t->setLocalRotation({0, 2, 0, 2});  // 90 degrees of yaw, not unit length
    Quaternion q = t->localRotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
    ExpectNear(t->forward(), {1, 0, 0});
    for (int i = 0; i < 10000; ++i) t->Rotate({0, 1, 0}, 36);  // rounding must not pile up
    q = t->localRotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 2e-6f);
    ExpectNear(t->forward(), {1, 0, 0});
}

namespace {
// The world pose as the full product works it out: a root's columns from its quaternion and
// scale, then a child's as the parent's matrix times its own.
struct Columns {
    Vector3 x, y, z, origin;
    Vector3 Apply(Vector3 v) const { return x * v.x + y * v.y + z * v.z; }
    // The inverse basis as cofactor rows over the determinant; a flat basis maps to zero.
    Vector3 Unapply(Vector3 point) const {
        Vector3 yz = Vector3::Cross(y, z), zx = Vector3::Cross(z, x), xy = Vector3::Cross(x, y);
        float det = Vector3::Dot(x, yz);
        auto over = [det](float a) { return std::fabs(det) > 1e-12f ? a / det : 0.0f; };
        Vector3 d = point - origin;
        return {over(Vector3::Dot(yz, d)), over(Vector3::Dot(zx, d)), over(Vector3::Dot(xy, d))};
    }
};
Columns RootColumns(const Quaternion& q, const Vector3& s, const Vector3& position) {
    Vector3 x{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)};
    Vector3 y{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)};
    Vector3 z{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
    return {x * s.x, y * s.y, z * s.z, position};
}
Columns ChildColumns(const Columns& p, const Columns& local) {
    return {p.Apply(local.x), p.Apply(local.y), p.Apply(local.z), p.Apply(local.origin) + p.origin};
}
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// A part that is neither turned nor scaled takes a shortcut to its world pose, and every pose
// is worked out a column at a time; every point and direction through a child, turned or not,
// must come out as the full product rounds them, zeros' signs included.
TEST(TransformCache, ChildrenMatchTheFullProductBitForBit) {
    platform::testing::Sandbox sandbox;
    Transform* root = GameObject::Create("root")->transform();
    Transform* child = GameObject::Create("child", root)->transform();
    std::mt19937 random(2024);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const float angles[] = {0, -0.0f, 90, 180, -90, 270};
    const Vector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -0.0f, -1}, {0.3f, -0.7f, 1.1f}};
    for (int round = 0; round < 2000; ++round) {
        auto angle = [&] { return random() % 2 ? angles[random() % 6] : uniform(-360, 360); };
        Quaternion q = Quaternion::Euler(angle(), angle(), angle());
        Vector3 scale = random() % 2 ? Vector3::one() : Vector3{uniform(-2, 2), uniform(0.5f, 2), -0.5f};
        Vector3 at{uniform(-50, 50), random() % 3 ? 0.0f : -0.0f, uniform(-50, 50)};
        Vector3 offset{random() % 2 ? 0.0f : uniform(-2, 2), uniform(-2, 2), -0.0f};
        root->setLocalRotation(q);
        root->setLocalScale(scale);
        root->setLocalPosition(at);
        child->setLocalPosition(offset);
        const bool turned = round % 3 == 0;
        child->setLocalRotation(turned ? Quaternion::Euler(angle(), angle(), angle()) : Quaternion::identity());
        const float flat = round % 7 == 0 ? 0.0f : 1.0f;  // a squashed part has no inverse
        child->setLocalScale(turned ? Vector3{uniform(0.5f, 2), -flat, uniform(-2, 2)} : Vector3::one());
        Columns local = turned ? RootColumns(child->localRotation(), child->localScale(), offset)
                               : Columns{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, offset};
        Columns expected = ChildColumns(RootColumns(root->localRotation(), scale, at), local);
        ASSERT_TRUE(SameBits(root->TransformPoint(probes[5]), RootColumns(root->localRotation(), scale, at).Apply(probes[5]) + at));
        for (Vector3 v : probes) {
            ASSERT_TRUE(SameBits(child->TransformVector(v), expected.Apply(v))) << "round " << round;
            ASSERT_TRUE(SameBits(child->TransformPoint(v), expected.Apply(v) + expected.origin)) << "round " << round;
            ASSERT_TRUE(SameBits(child->InverseTransformPoint(v), expected.Unapply(v))) << "round " << round;
        }
    }
}
