#pragma once

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

/// The quantized tree of a static mesh, node for node the tree Bullet's own build makes,
/// built from bounds worked out once per triangle rather than again on every level.
ATTRIBUTE_ALIGNED16(class) MeshBvh : public btOptimizedBvh {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    /// Builds the tree of `mesh` within the box `aabbMin`..`aabbMax` (m, mesh space), as
    /// btOptimizedBvh::build(mesh, true, aabbMin, aabbMax) does. False, with nothing built,
    /// for a mesh whose triangles the tree's leaves cannot index (none, or too many).
    bool Build(const btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax);

    /// Calls visit(corners, part, index) for each triangle of `mesh` (m, mesh space, scaled),
    /// with the values and in the order Bullet's InternalProcessAllTriangles gives them.
    template <typename Visit>
    static void EachTriangle(const btStridingMeshInterface& mesh, Visit&& visit);
    /// The number of triangles in `mesh`, all its parts together.
    static int TriangleCount(const btStridingMeshInterface& mesh);

private:
    // A triangle's leaf as the build sorts it; small, since splitting moves leaves about. Its
    // node rides in the fourth lane as a whole float, so a leaf is read as four lanes straight:
    // the lane's sums are never read, and cannot overflow.
    struct Leaf {
        btScalar centre[3];  // middle of the leaf's unquantized box
        btScalar node;       // its entry in nodes_ and boxes_
    };
    using Lanes = btScalar __attribute__((vector_size(16)));
    // A node's quantized box as a node lays it out, low x y z then high x y z, with the highs
    // stored complemented so that one lane-wise minimum merges both ends (the last two lanes
    // ride along unread).
    using Box = unsigned short __attribute__((vector_size(16)));
    // One part of a mesh as Bullet hands it out, locked until the reader is done.
    struct Part {
        const btStridingMeshInterface& mesh;
        int part;
        const unsigned char *vertices = nullptr, *indices = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        Part(const btStridingMeshInterface& m, int p) : mesh(m), part(p) {
            mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                                  indexStride, faces, indexType, part);
        }
        ~Part() { mesh.unLockReadOnlyVertexBase(part); }
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
    };
    using Ints = int __attribute__((vector_size(16)));
    static constexpr Box kHighs = {0, 0, 0, 0xffff, 0xffff, 0xffff, 0, 0};
    static Box Packed(Ints low, Ints high);
    static Box Min(Box a, Box b);
    static void Store(void* node, Box box);
    static bool Readable(const btStridingMeshInterface& mesh);
    void AddLeaf(const btVector3* triangle, int part, int index);
    void Grow(std::size_t size);
    Box BuildTree(int start, int end, const Lanes* sum = nullptr);
    Box Pair(int start, Lanes sum);
    Box Close(int nodeIndex, int left, int right, Box a, Box b);
    Box PlaceLeaf(int at);
    Lanes Centre(int at) const;
    Lanes Sum(int start, int end) const;
    int SplitAxis(int start, int end, Lanes sum, btScalar* means) const;
    int Split(int start, int end, const btScalar* means, int axis, Lanes& frontSum);
    void AddSubtreeHeaders(int left, int right);

    // Only while building:
    // Arrays left unset until written: each leaf's are written once, as the walk hands it over.
    std::unique_ptr<Leaf[]> leaves_;
    std::unique_ptr<Box[]> nodes_;  // each leaf's node as its bytes stand (Bullet's allocator would zero them)
    std::unique_ptr<Box[]> boxes_;  // each leaf's box quantized again, as a parent merges it
    std::size_t count_ = 0, room_ = 0;  // leaves written so far, and room for
    Box empty_;  // what a parent's box starts from
    bool unindexable_ = false;
};

// Our meshes hold float corners and int indices, read here straight rather than through a
// virtual call per triangle; any other mesh (or one whose class may walk its own way) goes
// through Bullet's walk.
template <typename Visit>
void MeshBvh::EachTriangle(const btStridingMeshInterface& mesh, Visit&& visit) {
    if (!Readable(mesh)) {
        struct Each : btInternalTriangleIndexCallback {
            Visit& visit;
            explicit Each(Visit& v) : visit(v) {}
            void internalProcessTriangleIndex(btVector3* corners, int part, int index) override {
                visit(corners, part, index);
            }
        } each(visit);
        const btVector3 everywhere(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        mesh.InternalProcessAllTriangles(&each, -everywhere, everywhere);
        return;
    }
    const btVector3 scale = mesh.getScaling();
    // Times one changes no float's bits (but for a signalling NaN's quiet bit): most meshes skip it.
    const bool unscaled = scale.x() == 1 && scale.y() == 1 && scale.z() == 1;
    btVector3 corners[3];
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const Part read(mesh, part);
        for (int index = 0; index < read.faces; ++index) {
            const unsigned int* triangle = reinterpret_cast<const unsigned int*>(
                read.indices + static_cast<std::ptrdiff_t>(index) * read.indexStride);
            for (int j = 0; j < 3; ++j) {
                const float* p = reinterpret_cast<const float*>(
                    read.vertices + static_cast<std::size_t>(triangle[j]) * static_cast<std::size_t>(read.vertexStride));
                if (unscaled)
                    corners[j].setValue(p[0], p[1], p[2]);
                else
                    corners[j].setValue(p[0] * scale.x(), p[1] * scale.y(), p[2] * scale.z());
            }
            visit(static_cast<const btVector3*>(corners), part, index);
        }
    }
}
