/*
 * Holds MeshBvh to Bullet's own results: the same tree for the same mesh, and the same triangles
 * read in the same order. Most tree tests go through Compare, which has a collider make its shape,
 * lets BulletTree build the same scaled mesh with Bullet, and hands both trees to
 * TreeState::Differences. An empty string means equal; otherwise the text names what differs and
 * shows up in the failure message. The last tests call Build and EachTriangle directly, for part
 * counts, strides, odd floats and walks that a collider's mesh would not produce.
 */
#include "IndexedPart.h"
#include "PhysicsFixture.h"

#include "platform/physics/MeshBvh.h"
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGeometry.h"
#include "racing/track/TrackMeshBuilder.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
// Opens the collider's shape so its tree can be read.
class OpenMeshCollider : public MeshCollider {
public:
    using MeshCollider::MakeShape;
};

// Reads a tree's inner state through member pointers, which reach any btQuantizedBvh.
struct TreeState : btQuantizedBvh {
    // Names each part that differs, with a space after it, and keeps going after the first, so one
    // failure lists everything. Writing &TreeState:: satisfies protected access, while the
    // pointers still have the base class's type and so apply to both trees.
    static std::string Differences(const btQuantizedBvh& ours, const btQuantizedBvh& bullet) {
        std::string found;
        auto note = [&](bool same, const char* what) {
            if (!same) found += std::string(what) + " ";
        };
        // Compares the bits of x, y and z only. The fourth float of a btVector3 is padding here
        // and may differ.
        auto sameVector = [&](btVector3 btQuantizedBvh::*member) {
            return std::memcmp((ours.*member).m_floats, (bullet.*member).m_floats, 3 * sizeof(btScalar)) == 0;
        };
        note(sameVector(&TreeState::m_bvhAabbMin), "aabbMin");
        note(sameVector(&TreeState::m_bvhAabbMax), "aabbMax");
        note(sameVector(&TreeState::m_bvhQuantization), "quantization");
        note(ours.*&TreeState::m_curNodeIndex == bullet.*&TreeState::m_curNodeIndex, "nodeCount");
        note(ours.*&TreeState::m_useQuantization == bullet.*&TreeState::m_useQuantization, "quantized");
        note(ours.*&TreeState::m_traversalMode == bullet.*&TreeState::m_traversalMode, "traversal");
        note(ours.*&TreeState::m_subtreeHeaderCount == bullet.*&TreeState::m_subtreeHeaderCount, "headerCount");
        // Only the sizes of these arrays are compared: they hold leaves during a build, or the
        // nodes of a tree that is not quantized.
        note((ours.*&TreeState::m_quantizedLeafNodes).size() == (bullet.*&TreeState::m_quantizedLeafNodes).size() &&
                 (ours.*&TreeState::m_leafNodes).size() == (bullet.*&TreeState::m_leafNodes).size() &&
                 (ours.*&TreeState::m_contiguousNodes).size() == (bullet.*&TreeState::m_contiguousNodes).size(),
             "scratch");
        note(SameNodes(ours.*&TreeState::m_quantizedContiguousNodes, bullet.*&TreeState::m_quantizedContiguousNodes), "nodes");
        note(SameHeaders(ours.*&TreeState::m_SubtreeHeaders, bullet.*&TreeState::m_SubtreeHeaders), "headers");
        return found;
    }

    static bool SameNodes(const QuantizedNodeArray& a, const QuantizedNodeArray& b) {
        // The sizes must match before memcmp reads that many nodes from both, and the test for 0
        // avoids taking the address of a first element that does not exist. A quantized node is
        // six shorts and an int, with no padding, so whole nodes can be compared as bytes.
        return a.size() == b.size() &&
               (a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(btQuantizedBvhNode)) == 0);
    }

    // Field by field: a header's padding is never written.
    static bool SameHeaders(const BvhSubtreeInfoArray& a, const BvhSubtreeInfoArray& b) {
        if (a.size() != b.size()) return false;
        for (int i = 0; i < a.size(); ++i)
            if (std::memcmp(a[i].m_quantizedAabbMin, b[i].m_quantizedAabbMin, sizeof(a[i].m_quantizedAabbMin)) != 0 ||
                std::memcmp(a[i].m_quantizedAabbMax, b[i].m_quantizedAabbMax, sizeof(a[i].m_quantizedAabbMax)) != 0 ||
                a[i].m_rootNodeIndex != b[i].m_rootNodeIndex || a[i].m_subtreeSize != b[i].m_subtreeSize)
                return false;
        return true;
    }
};

// Bullet's own build of the mesh the collider shapes at `scale`, from its own copy of the arrays.
struct BulletTree {
    // The order of the members matters: array points into points and indices, and shape points at
    // array, so destruction in reverse order removes each user before what it uses.
    std::vector<btScalar> points;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    BulletTree(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Vector3& scale)
        : indices(triangles) {
        // The scale goes into the points themselves, so Bullet builds over the final coordinates
        // and needs no scaling of its own.
        for (const Vector3& v : vertices) points.insert(points.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
        // This must come after points is full, because the part keeps raw pointers that a growing
        // vector would leave dangling.
        array.addIndexedMesh(Indexed(), PHY_INTEGER);
        // The flag asks for a quantized tree, and the constructor builds it at once.
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
    }

    btIndexedMesh Indexed() const {
        return IndexedPart(points.data(), static_cast<int>(points.size() / 3), indices.data(),
                           static_cast<int>(indices.size() / 3));
    }
};

class MeshBvhTest : public PhysicsTest {
protected:
    // Empty when the collider's tree is ours and equals Bullet's own; else what differs.
    static std::string Compare(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                               const Vector3& scale = Vector3::one()) {
        auto* collider = GameObject::Create("Mesh")->AddComponent<OpenMeshCollider>();
        collider->SetMesh(vertices, triangles);
        const std::unique_ptr<btCollisionShape> made = collider->MakeShape(scale);
        auto* shape = dynamic_cast<btBvhTriangleMeshShape*>(made.get());
        // Without this check a collider that used Bullet's own tree would pass every comparison,
        // as Bullet would be compared with itself. A shape that is no triangle mesh ends here too.
        if (!shape || !dynamic_cast<MeshBvh*>(shape->getOptimizedBvh())) return "not built by MeshBvh";
        const BulletTree bullet(vertices, triangles, scale);
        return TreeState::Differences(*shape->getOptimizedBvh(), *bullet.shape->getOptimizedBvh());
    }

    // A grid of `n` x `n` squares, 1 m each, lifted by `height`(x, z).
    template <typename Height>
    static void Grid(int n, Height height, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
        // Rows run along z and columns along x, so the vertex at (r, c) has index r * (n + 1) + c.
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) vertices.push_back({float(c), height(float(c), float(r)), float(r)});
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // a and b are neighbours in one row, d and e the same columns in the next. For n =
                // 30, r = 1 and c = 2 they are 33, 34, 64 and 65.
                const int a = r * (n + 1) + c, b = a + 1, d = a + n + 1, e = d + 1;
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }
};
}  // namespace

TEST_F(MeshBvhTest, EveryTrackSurfaceGetsBulletsTreeByteForByte) {
    using namespace Tarvik;
    for (const std::string name : {"Harbour", "Forest", "Canyon", "Docklands", "Highlands", "Summit"}) {
        const TrackGeometry track = TrackGeometry::FromFile(TrackFile::PathOf(REDLINE_ASSETS_DIR, name));
        const TrackMeshBuilder meshes(track);
        // Tells in a failure which mesh differed: 0 road, 1 kerbs, 2 shoulders, 3 ground, 4
        // barriers.
        int surface = 0;
        for (const Mesh& mesh : {meshes.Road(), meshes.Kerbs(), meshes.Shoulders(), meshes.Ground(), meshes.Barriers()}) {
            EXPECT_EQ(Compare(mesh.vertices, mesh.triangles), "") << name << " surface " << surface;
            ++surface;
        }
    }
}

TEST_F(MeshBvhTest, SmallAndOddMeshesGetBulletsTree) {
    const std::vector<Vector3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}, {3, 1, 1}, {-2, 5, 0}, {4, -1, 3}};
    std::vector<Vector3> flat, wall, hills;
    std::vector<int> flatTriangles, hillTriangles;
    // 30 x 30 squares give 1800 triangles with no extent at all in y, which tests the quantization
    // and the choice of a split axis.
    Grid(30, [](float, float) { return 0.0f; }, flat, flatTriangles);
    // Stands the grid upright by moving z into y. The vertices keep their order, so the same index
    // list serves both meshes.
    for (const Vector3& v : flat) wall.push_back({v.x, v.z, 0});
    Grid(40, [](float x, float z) { return std::sin(x * 0.3f) * std::cos(z * 0.2f); }, hills, hillTriangles);
    // The small cases cover trees of one to three leaves and triangles without area. The repeated
    // triangle is 300 copies with all corners at vertex 1, so their centres coincide and no
    // splitting plane can separate them. The hills add an uneven scale.
    struct Case {
        const char* what;
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        Vector3 scale;
    } cases[] = {
        {"one triangle", tri, {0, 1, 2}, Vector3::one()},
        {"two triangles", tri, {0, 1, 2, 3, 4, 5}, Vector3::one()},
        {"three triangles", tri, {0, 1, 2, 3, 4, 5, 1, 3, 5}, Vector3::one()},
        {"a point and a line", tri, {0, 0, 0, 0, 1, 1, 2, 3, 4}, Vector3::one()},
        {"the same triangle many times", tri, std::vector<int>(300 * 3, 1), Vector3::one()},
        {"a flat plane", flat, flatTriangles, Vector3::one()},
        {"a wall", wall, flatTriangles, Vector3::one()},
        {"hills, scaled", hills, hillTriangles, Vector3(2.5f, 0.7f, 1.3f)},
    };
    for (const Case& c : cases) EXPECT_EQ(Compare(c.vertices, c.triangles, c.scale), "") << c.what;
}

TEST(MeshBvh, RefusesMeshesItsLeavesCannotIndex) {
    const btScalar points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int indices[] = {0, 1, 2};
    const btIndexedMesh part = IndexedPart(points, 3, indices, 1);
    btTriangleIndexVertexArray none, tooManyParts;
    // The loop runs to the limit inclusive, which adds one part more than the part bits of a leaf
    // can number: 1025 parts if there are 10 bits.
    for (int i = 0; i <= (1 << MAX_NUM_PARTS_IN_BITS); ++i) tooManyParts.addIndexedMesh(part, PHY_INTEGER);
    const btVector3 low(0, 0, 0), high(1, 1, 1);
    EXPECT_FALSE(MeshBvh().Build(none, low, high));
    EXPECT_FALSE(MeshBvh().Build(tooManyParts, low, high));
    btTriangleIndexVertexArray one;
    one.addIndexedMesh(part, PHY_INTEGER);
    // The same part and bounds build when used once, so the refusals above come from the number of
    // parts.
    EXPECT_TRUE(MeshBvh().Build(one, low, high));
}

namespace {
// Bullet's own walk: a mesh class of our own is never read straight.
struct WalkedArray : btTriangleIndexVertexArray {};

// Every triangle a walk hands over, as bytes, with its part and index.
std::vector<unsigned char> Walk(const btStridingMeshInterface& mesh) {
    std::vector<unsigned char> seen;
    MeshBvh::EachTriangle(mesh, [&](const btVector3* corners, int part, int index) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(corners);
        // Takes all four floats of each corner, so the unused fourth one must match Bullet's as
        // well.
        seen.insert(seen.end(), bytes, bytes + 3 * sizeof(btVector3));
        for (int value : {part, index}) {
            const auto* more = reinterpret_cast<const unsigned char*>(&value);
            seen.insert(seen.end(), more, more + sizeof value);
        }
    });
    return seen;
}
}  // namespace

TEST(MeshBvh, ReadsTrianglesAsBulletsWalkDoes) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity(), tiny = std::numeric_limits<float>::denorm_min();
    // Negative zero, denormals, infinity and NaN are the values where a shortcut could change
    // bits. They are also why bytes are compared: NaN never equals itself, and -0 equals 0.
    std::vector<btScalar> points = {0, 0, 0, 1, -0.0f, 0, 0, 1e30f, 2, 3, tiny, -inf, -2, 5, nan, 4, -1e-40f, 3};
    // Wider strides than the data, as a mesh of interleaved vertices has.
    std::vector<btScalar> wide;
    // The 9 after each vertex is filler that shows up in the output if the vertex stride is
    // ignored.
    for (size_t i = 0; i < points.size(); i += 3) wide.insert(wide.end(), {points[i], points[i + 1], points[i + 2], 9});
    const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 5, 5, 5, 2, 0, 4};
    // Each -7 sits in the gap between two triangles and is no valid index, so reading it would go
    // outside the vertices.
    const std::vector<int> spaced = {0, 1, 2, -7, 3, 4, 5, -7};
    // Adds two parts to a mesh, one tightly packed and one with gaps. The mesh stores a copy of
    // part, so the same variable can be changed and added again, but it only points at the
    // vectors, which must outlive it.
    auto fill = [&](btTriangleIndexVertexArray& mesh) {
        btIndexedMesh part;
        part.m_numTriangles = 4;
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = 6;
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        mesh.addIndexedMesh(part, PHY_INTEGER);
        // The vertex count of 6 carries over from the first part, as wide holds the same vertices.
        part.m_numTriangles = 2;
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(spaced.data());
        part.m_triangleIndexStride = 4 * sizeof(int);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(wide.data());
        part.m_vertexStride = 4 * sizeof(btScalar);
        mesh.addIndexedMesh(part, PHY_INTEGER);
    };
    // Unscaled meshes skip the multiply: the bytes must still be Bullet's.
    for (const btVector3& scale : {btVector3(2.5f, -0.7f, 1.3f), btVector3(1, 1, 1), btVector3(1, 1, -1)}) {
        btTriangleIndexVertexArray straight;
        WalkedArray walked;
        fill(straight);
        fill(walked);
        straight.setScaling(scale);
        walked.setScaling(scale);
        const std::vector<unsigned char> ours = Walk(straight), bullets = Walk(walked);
        // 4 + 2 triangles of three vectors and two ints each: 6 * 56 = 336 bytes with 16-byte
        // vectors. Two walks that both saw nothing would otherwise count as equal.
        EXPECT_EQ(ours.size(), 6 * (3 * sizeof(btVector3) + 2 * sizeof(int)));
        EXPECT_TRUE(ours == bullets) << scale.x() << " " << scale.y() << " " << scale.z();
    }
}

namespace {
// A mesh class whose walk hands over every triangle twice: more than it counts.
struct TwiceWalkedArray : btTriangleIndexVertexArray {
    // The parts still report their single count, so a build that sizes its arrays from that count
    // gets twice as many triangles as it expects.
    void InternalProcessAllTriangles(btInternalTriangleIndexCallback* callback, const btVector3& low,
                                     const btVector3& high) const override {
        btTriangleIndexVertexArray::InternalProcessAllTriangles(callback, low, high);
        btTriangleIndexVertexArray::InternalProcessAllTriangles(callback, low, high);
    }
};
}  // namespace

TEST(MeshBvh, MakesRoomForTrianglesAWalkAddsBeyondItsCount) {
    std::vector<btScalar> points;
    std::vector<int> indices;
    for (int i = 0; i < 40; ++i) {
        // No corners are shared: triangle i owns vertices 3i to 3i + 2, which makes 120 vertices
        // for 40 triangles.
        points.insert(points.end(), {float(i), std::sin(float(i)), 0, float(i), 1, 1, float(i) + 0.5f, 0, 2});
        indices.insert(indices.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    TwiceWalkedArray mesh;
    mesh.addIndexedMesh(IndexedPart(points.data(), 120, indices.data(), 40), PHY_INTEGER);
    // These bounds must enclose every vertex, since nodes are quantized against them. x runs from
    // 0 to 39.5, y from -1 to 1 and z from 0 to 2.
    const btVector3 low(-1, -2, -1), high(41, 2, 3);
    MeshBvh ours;
    ASSERT_TRUE(ours.Build(mesh, low, high));
    btOptimizedBvh bullet;
    // Bullet gets the same doubled walk and the same bounds, so both trees should hold 80 leaves.
    bullet.build(&mesh, true, low, high);
    EXPECT_EQ(TreeState::Differences(ours, bullet), "");
}
