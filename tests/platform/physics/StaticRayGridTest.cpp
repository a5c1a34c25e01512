#include "platform/physics/StaticRayGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// A mesh object of a few small triangles spread through one cell, so its items share a run
// whose bounds are the union of theirs.
struct ScatteredMesh {
    std::vector<btScalar> points;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject object;

    ScatteredMesh() {
        const btScalar corners[][3] = {{0.5f, 2, 0.5f}, {1.5f, -3, 2.5f}, {3.2f, 0.5f, 1}, {2, 7, 3.5f}, {0.2f, 1, 3}};
        for (const auto& c : corners)
            for (const btVector3& d : {btVector3(0, 0, 0), btVector3(0.2f, 0.1f, 0), btVector3(0, 0.05f, 0.3f)})
                points.insert(points.end(), {c[0] + d.x(), c[1] + d.y(), c[2] + d.z()});
        for (int i = 0; i < static_cast<int>(points.size() / 3); ++i) indices.push_back(i);
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(points.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        array.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
        object.setCollisionShape(shape.get());
    }
};
}  // namespace

// A cell's run of one object's items must bound every one of them and no more: queries near
// each triangle find the object, queries just past the union on any side do not.
TEST(StaticRayGrid, CellRunsBoundTheirItemsExactly) {
    ScatteredMesh mesh;
    StaticRayGrid grid;
    grid.Build({&mesh.object});
    std::vector<btCollisionObject*> near;
    const btVector3 tiny(0.01f, 0.01f, 0.01f);
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
    for (size_t i = 0; i < mesh.points.size(); i += 3) {
        const btVector3 at(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
        low.setMin(at);
        high.setMax(at);
        grid.ObjectsNear(at - tiny, at + tiny, near);
        EXPECT_EQ(near.size(), 1u) << "corner " << i / 3;
        EXPECT_TRUE(grid.MayOverlap(0, at - tiny, at + tiny)) << "corner " << i / 3;
    }
    // Each side of the union, a thin slab just outside it (past the items' small margins).
    for (int axis = 0; axis < 3; ++axis)
        for (bool above : {false, true}) {
            btVector3 slabLow = low - btVector3(5, 5, 5), slabHigh = high + btVector3(5, 5, 5);
            if (above) slabLow[axis] = high[axis] + 0.05f, slabHigh[axis] = high[axis] + 0.1f;
            else slabLow[axis] = low[axis] - 0.1f, slabHigh[axis] = low[axis] - 0.05f;
            grid.ObjectsNear(slabLow, slabHigh, near);
            EXPECT_TRUE(near.empty()) << "axis " << axis << (above ? " above" : " below");
        }
}
