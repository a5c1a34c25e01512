#pragma once

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <vector>

class btStridingMeshInterface;

/// The quantized tree of a static mesh, node for node the tree Bullet's own build makes,
/// built from bounds worked out once per triangle rather than again on every level.
ATTRIBUTE_ALIGNED16(class) MeshBvh : public btOptimizedBvh {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    /// Builds the tree of `mesh` within the box `aabbMin`..`aabbMax` (m, mesh space), as
    /// btOptimizedBvh::build(mesh, true, aabbMin, aabbMax) does. False, with nothing built,
    /// for a mesh whose triangles the tree's leaves cannot index (none, or too many).
    bool Build(const btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax);

private:
    // A triangle's leaf as the build sorts it; small, since splitting moves leaves about.
    struct Leaf {
        btScalar centre[3];  // middle of the leaf's unquantized box
        int node;            // its entry in nodes_ and boxes_
    };
    // A node's quantized box.
    struct Box {
        unsigned short low[3], high[3];
    };
    class LeafCollector;

    void AddLeaf(const btVector3* triangle, int part, int index);
    Box BuildTree(int start, int end);
    int SplitAxis(int start, int end, btScalar* means) const;
    int Split(int start, int end, const btScalar* means, int axis);
    void AddSubtreeHeaders(int left, int right);

    // Only while building:
    std::vector<Leaf> leaves_;
    std::vector<btQuantizedBvhNode> nodes_;
    std::vector<Box> boxes_;  // each leaf's box quantized again, as a parent merges it
    Box empty_;  // what a parent's box starts from
    bool unindexable_ = false;
};
