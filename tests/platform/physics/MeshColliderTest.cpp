/*
 * Checks the collision shape a MeshCollider makes, the bounds the world reports for static
 * colliders, and which index lists are accepted. Shapes are compared with ones Bullet builds from
 * the same scaled points: bounds as exact floats, trees as serialized bytes. The test of moved
 * colliders compares reported bounds with bounds computed afresh, before and after a move. The
 * refusal test uses a sandbox's log to see that a bad mesh is reported as well as dropped.
 */
#include "PhysicsFixture.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
struct ShapeMaker : MeshCollider {
    using MeshCollider::MakeShape;
};

// Serializes a shape's tree so that two trees can be compared as plain bytes.
std::vector<unsigned char> TreeBytes(btBvhTriangleMeshShape& shape) {
    const btOptimizedBvh& bvh = *shape.getOptimizedBvh();
    // The 16 spare bytes leave room to round the start up to a multiple of 16, which moves it by
    // at most 15: an address ending in 8 moves by 8.
    std::vector<unsigned char> bytes(bvh.calculateSerializeBufferSize() + 16);
    // The buffer must be 16-byte aligned.
    void* aligned = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(bytes.data()) + 15) & ~uintptr_t{15});
    EXPECT_TRUE(bvh.serialize(aligned, bvh.calculateSerializeBufferSize(), false));
    // Copies out only the serialized range, so the spare bytes around it do not take part in the
    // comparison.
    return {static_cast<unsigned char*>(aligned), static_cast<unsigned char*>(aligned) + bvh.calculateSerializeBufferSize()};
}
}  // namespace

// The shape's bounds are worked out ahead of Bullet: its tree and bounds must be Bullet's own.
TEST(MeshColliderTest, ShapeBoundsAndTreeAreBulletsOwn) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int r = 0; r <= 30; ++r)
        for (int c = 0; c <= 30; ++c)
            vertices.push_back({-31.3f + 2.1f * c, 0.7f * std::sin(c * 0.9f) - 0.2f * r, 5.0f + 1.7f * r});
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) {
            // A row has 31 vertices, so adding 31 gives the same column in the next row.
            int a = r * 31 + c, b = a + 1, d = a + 31, e = d + 1;
            triangles.insert(triangles.end(), {a, d, b, b, d, e});
        }
    vertices.push_back({500, -500, 500});  // used by no triangle: outside Bullet's bounds too
    ShapeMaker maker;
    maker.SetMesh(vertices, triangles);
    for (const Vector3& scale : {Vector3::one(), Vector3{1.5f, 0.5f, 2.0f}}) {
        std::unique_ptr<btCollisionShape> ours = maker.MakeShape(scale);
        // This has to stop the test on another type, because the static_cast below does not check.
        ASSERT_EQ(ours->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
        std::vector<btScalar> points;
        for (const Vector3& v : vertices) points.insert(points.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
        btTriangleIndexVertexArray array(static_cast<int>(triangles.size() / 3), triangles.data(), 3 * sizeof(int),
                                         static_cast<int>(vertices.size()), points.data(), 3 * sizeof(btScalar));
        btBvhTriangleMeshShape bullet(&array, true);
        auto& mine = static_cast<btBvhTriangleMeshShape&>(*ours);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(mine.getLocalAabbMin()[axis], bullet.getLocalAabbMin()[axis]) << axis;
            EXPECT_EQ(mine.getLocalAabbMax()[axis], bullet.getLocalAabbMax()[axis]) << axis;
        }
        // The grid ends at x = -31.3 + 2.1 * 30 = 31.7, or 47.55 when scaled by 1.5. Had the
        // unused vertex at 500 counted, the bound would be far over 100.
        EXPECT_LT(bullet.getLocalAabbMax().x(), 100.0f);
        EXPECT_EQ(TreeBytes(mine), TreeBytes(bullet));
    }
}

// The shortcuts read a static collider's kept bounds: they must follow it when it moves.
TEST_F(PhysicsTest, KeptShapeBoundsFollowAMovedCollider) {
    MeshCollider* road = MakeRoad(0, 10);
    auto* post = GameObject::Create("Post")->AddComponent<BoxCollider>();
    post->setIsTrigger(true);
    Steps(1);
    // Finds the collider's object in the world by its user pointer, compares the reported bounds
    // with those its shape gives at its present transform, and returns the lower corner.
    auto check = [&](Collider* collider) {
        for (int i = 0; i < PhysicsWorld::Instance().dynamics().getNumCollisionObjects(); ++i) {
            const btCollisionObject& object = *PhysicsWorld::Instance().dynamics().getCollisionObjectArray()[i];
            if (object.getUserPointer() != collider) continue;
            btVector3 low, high, wantLow, wantHigh;
            PhysicsWorld::ShapeBounds(object, low, high);
            object.getCollisionShape()->getAabb(object.getWorldTransform(), wantLow, wantHigh);
            EXPECT_EQ(low, wantLow);
            EXPECT_EQ(high, wantHigh);
            return low;
        }
        // Reached only when no object belongs to the collider. The failure does not end the test,
        // so a value is still returned.
        ADD_FAILURE() << "no object";
        return btVector3(0, 0, 0);
    };
    const btVector3 roadBefore = check(road), postBefore = check(post);
    road->transform()->setPosition({3, 1, 2});
    post->transform()->setPosition({-4, 2, 0});
    // A turn changes the size of the bounds, not just their place: a box 1 m wide spans about 1.41
    // m in x and z at 45 degrees.
    post->transform()->setRotation(Quaternion::Euler(0, 45, 0));
    Steps(1);
    // Bounds and transform could both be stale and still agree, so the corner must also differ
    // from the one before the move.
    EXPECT_NE(check(road), roadBefore);
    EXPECT_NE(check(post), postBefore);
}

// Every bad index is refused wherever it sits, and a good mesh with its index at either end kept.
TEST(MeshColliderTest, RefusesAnyIndexOutsideItsVertices) {
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // With four vertices the valid indices are 0 to 3. The bad lists hold a negative, the first
    // index past the end, a huge one, a count that is no multiple of three, or nothing.
    struct Case {
        std::vector<int> triangles;
        bool kept;
    } cases[] = {
        {{0, 1, 2, 0, 2, 3}, true},   {{3, 1, 2, 0, 2, 0}, true},  {{-1, 1, 2, 0, 2, 3}, false},
        {{0, 1, 2, 0, 2, -7}, false}, {{0, 1, 2, 4, 2, 3}, false}, {{0, 1, 2, 0, 2, 1 << 30}, false},
        {{0, 1, 2, 0}, false},        {{}, false},
    };
    platform::testing::Sandbox sandbox;
    for (const Case& c : cases) {
        // Counted anew for each case, so messages from earlier refusals do not count.
        const std::size_t logged = sandbox.Logs().size();
        auto* maker = GameObject::Create("Patch")->AddComponent<ShapeMaker>();
        maker->SetMesh(square, c.triangles);
        EXPECT_EQ(maker->triangles().size(), c.kept ? c.triangles.size() : 0u) << c.triangles.size();
        // A refused mesh still yields a shape, a compound instead of a triangle mesh, so the
        // caller does not get null.
        EXPECT_EQ(maker->MakeShape(Vector3::one())->getShapeType(),
                  c.kept ? TRIANGLE_MESH_SHAPE_PROXYTYPE : COMPOUND_SHAPE_PROXYTYPE);
        // Holds both ways: a refusal must log something, and a good mesh must log nothing.
        EXPECT_EQ(sandbox.Logs().size() > logged, !c.kept);
    }
}
