#include "platform/physics/MeshBvh.h"

#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

int MeshBvh::TriangleCount(const btStridingMeshInterface& mesh) {
    int count = 0;
    for (int part = 0; part < mesh.getNumSubParts(); ++part) count += Part(mesh, part).faces;
    return count;
}

bool MeshBvh::Readable(const btStridingMeshInterface& mesh) {
    if (typeid(mesh) != typeid(btTriangleIndexVertexArray)) return false;
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const Part read(mesh, part);
        if (read.vertexType != PHY_FLOAT || read.indexType != PHY_INTEGER) return false;
    }
    return true;
}

bool MeshBvh::Build(const btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax) {
    setQuantizationValues(aabbMin, aabbMax);
    unsigned short low[3], high[3];
    quantize(low, m_bvhAabbMax, 0);
    quantize(high, m_bvhAabbMin, 1);
    empty_ = Box{low[0], low[1], low[2], high[0], high[1], high[2], 0, 0} ^ kHighs;
    unindexable_ = false;
    const int expected = TriangleCount(mesh);
    Grow(static_cast<std::size_t>(expected));
    count_ = 0;
    EachTriangle(mesh, [this](const btVector3* triangle, int part, int index) { AddLeaf(triangle, part, index); });
    const int count = static_cast<int>(count_);
    if (count > 0 && !unindexable_) {
        m_quantizedContiguousNodes.resize(2 * count);
        m_curNodeIndex = 0;
        BuildTree(0, count);
        if (m_SubtreeHeaders.size() == 0) {
            const btQuantizedBvhNode& root = m_quantizedContiguousNodes[0];
            btBvhSubtreeInfo& header = m_SubtreeHeaders.expand();
            header.setAabbFromQuantizeNode(root);
            header.m_rootNodeIndex = 0;
            header.m_subtreeSize = root.isLeafNode() ? 1 : root.getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
    }
    leaves_.reset();
    nodes_.reset();
    boxes_.reset();
    room_ = 0;
    return count > 0 && !unindexable_;
}

namespace {
constexpr std::size_t kMostLeaves = std::size_t{1} << 24;  // a float holds every leaf's node exactly

// Three floats side by side (a fourth lane rides along unread): each lane sums as Bullet's
// lone float does, so the quantized boxes come out bit for bit as Bullet's.
using Lanes = btScalar __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

Lanes LanesOf(const btVector3& v) {
    Lanes lanes;
    std::memcpy(&lanes, v.m_floats, sizeof lanes);
    return lanes;
}

// quantize()'s sums, with the same float to integer cut; only each lane's low 16 bits are
// ever stored, as the unsigned short store keeps them.
Ints Quantize(Lanes point, Lanes low, Lanes scale, bool isMax) {
    const Lanes v = (point - low) * scale;
    return isMax ? __builtin_convertvector(v + btScalar(1.), Ints) | 1 : __builtin_convertvector(v, Ints) & 0xfffe;
}

// unQuantize()'s sums, from what quantize() stored.
Lanes Unquantize(Ints q, Lanes low, Lanes scale) {
    return __builtin_convertvector(q & 0xffff, Lanes) / scale + low;
}
}  // namespace

// The low and high corners' stored values side by side, as a node holds them.
MeshBvh::Box MeshBvh::Packed(Ints low, Ints high) {
    const Ints first = __builtin_shuffle(low, high, Ints{0, 1, 2, 4}), second = __builtin_shuffle(high, Ints{1, 2, 3, 3});
    // Sign-extended from their low 16 bits, the saturating pack keeps those bits as they stand.
    return reinterpret_cast<Box>(_mm_packs_epi32(reinterpret_cast<__m128i>((first << 16) >> 16),
                                                 reinterpret_cast<__m128i>((second << 16) >> 16)));
}

// Lane by lane, without SSE4's unsigned minimum: a - (a - b, floored at 0).
MeshBvh::Box MeshBvh::Min(Box a, Box b) {
    return a - reinterpret_cast<Box>(_mm_subs_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}

// Writes a node's box: its first six shorts.
void MeshBvh::Store(void* node, Box box) {
    static_assert(offsetof(btQuantizedBvhNode, m_quantizedAabbMax) == 3 * sizeof(unsigned short));
    const Box stored = box ^ kHighs;
    std::memcpy(node, &stored, 6 * sizeof(unsigned short));
}

void MeshBvh::AddLeaf(const btVector3* triangle, int part, int index) {
    if (part < 0 || part >= (1 << MAX_NUM_PARTS_IN_BITS) || index < 0 ||
        index >= (1 << (31 - MAX_NUM_PARTS_IN_BITS)) || count_ >= kMostLeaves) {
        unindexable_ = true;
        return;
    }
    // What setMin / setMax from +-BT_LARGE_FLOAT give, without their branches.
    Lanes low = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT, 0}, high = -low;
    for (int corner = 0; corner < 3; ++corner) {
        const Lanes at = LanesOf(triangle[corner]);
        low = at < low ? at : low;
        high = high < at ? at : high;
    }
    // A flat box is widened to 2 mm, as Bullet does, so that quantizing keeps it whole.
    const auto flat = high - low < btScalar(0.002);
    high = flat ? high + btScalar(0.001) : high;
    low = flat ? low - btScalar(0.001) : low;
    const Lanes origin = LanesOf(m_bvhAabbMin), scale = LanesOf(m_bvhQuantization);
    const Ints quantizedLow = Quantize(low, origin, scale, false), quantizedHigh = Quantize(high, origin, scale, true);
    // A mesh class of its own may walk more triangles than it counts.
    if (count_ == room_) Grow(2 * count_ + 1);
    static_assert(sizeof(btQuantizedBvhNode) == sizeof(Box) &&
                  offsetof(btQuantizedBvhNode, m_escapeIndexOrTriangleIndex) == 6 * sizeof(unsigned short));
    Box& node = nodes_[count_];
    Store(&node, Packed(quantizedLow, quantizedHigh) ^ kHighs);
    const int leafIndex = (part << (31 - MAX_NUM_PARTS_IN_BITS)) | index;
    std::memcpy(reinterpret_cast<unsigned char*>(&node) + 6 * sizeof(unsigned short), &leafIndex, sizeof leafIndex);
    // Bullet's build reads a leaf's box back from its quantized form on every level; the
    // values only depend on the leaf, so they are worked out here once.
    const Lanes min = Unquantize(quantizedLow, origin, scale), max = Unquantize(quantizedHigh, origin, scale);
    const Lanes centre = (max + min) * btScalar(0.5);
    Leaf& leaf = leaves_[count_];
    for (int axis = 0; axis < 3; ++axis) leaf.centre[axis] = centre[axis];
    boxes_[count_] = Packed(Quantize(min, origin, scale, false), Quantize(max, origin, scale, true)) ^ kHighs;
    leaf.node = static_cast<btScalar>(static_cast<int>(count_++));
}

// Room for `size` leaves, keeping those written.
void MeshBvh::Grow(std::size_t size) {
    auto leaves = std::make_unique_for_overwrite<Leaf[]>(size);
    auto nodes = std::make_unique_for_overwrite<Box[]>(size);
    auto boxes = std::make_unique_for_overwrite<Box[]>(size);
    std::copy_n(leaves_.get(), count_, leaves.get());
    std::copy_n(nodes_.get(), count_, nodes.get());
    std::copy_n(boxes_.get(), count_, boxes.get());
    leaves_ = std::move(leaves), nodes_ = std::move(nodes), boxes_ = std::move(boxes);
    room_ = size;
}

// Returns the box a parent merges: a node's own, or for a lone leaf its box quantized again.
// `sum` is the leaves' centres summed in order, when the parent's split already made it.
MeshBvh::Box MeshBvh::BuildTree(int start, int end, const Lanes* sum) {
    if (end - start == 1) return PlaceLeaf(start);
    if (end - start == 2) return Pair(start, sum ? *sum : Sum(start, end));
    const int nodeIndex = m_curNodeIndex++;
    btScalar means[3];
    const int axis = SplitAxis(start, end, sum ? *sum : Sum(start, end), means);
    Lanes frontSum;
    const int split = Split(start, end, means, axis, frontSum);
    const int left = m_curNodeIndex;
    // Half the nodes are leaves and most others pairs: built here rather than by another call.
    const Box a = split - start == 1 ? PlaceLeaf(start) : split - start == 2 ? Pair(start, frontSum) : BuildTree(start, split, &frontSum);
    const int right = m_curNodeIndex;
    const Box b = end - split == 1 ? PlaceLeaf(split)
                  : end - split == 2 ? Pair(split, Lanes{0, 0, 0, 0} + Centre(split) + Centre(split + 1))  // Sum's adds for two
                                     : BuildTree(split, end);
    return Close(nodeIndex, left, right, a, b);
}

// Two leaves under one node, with SplitAxis's sums for two: a mean of half the sum, and a
// spread over one.
MeshBvh::Box MeshBvh::Pair(int start, Lanes sum) {
    const int nodeIndex = m_curNodeIndex++;
    const Lanes mean = sum * (btScalar(1.) / btScalar(2.));
    const Lanes first = Centre(start) - mean, second = Centre(start + 1) - mean;
    const Lanes variance = first * first + second * second;
    const btScalar spread = btScalar(1.) / (btScalar(2.) - 1);
    const int axis = btVector3(variance[0] * spread, variance[1] * spread, variance[2] * spread).maxAxis();
    // Split always halves a pair; it swaps the two when only the second lies above the mean.
    const auto at = static_cast<std::size_t>(start);
    if (!(leaves_[at].centre[axis] > mean[axis]) && leaves_[at + 1].centre[axis] > mean[axis]) std::swap(leaves_[at], leaves_[at + 1]);
    const Box a = PlaceLeaf(start);
    return Close(nodeIndex, nodeIndex + 1, nodeIndex + 2, a, PlaceLeaf(start + 1));
}

// Finishes node `nodeIndex` over its children at `left` and `right`, whose boxes are `a` and `b`.
MeshBvh::Box MeshBvh::Close(int nodeIndex, int left, int right, Box a, Box b) {
    btQuantizedBvhNode& node = m_quantizedContiguousNodes[nodeIndex];
    // Merging the leaves' boxes one by one, as Bullet does, comes to the same as merging the children's.
    const Box box = Min(Min(empty_, a), b);
    Store(&node, box);
    const int escape = m_curNodeIndex - nodeIndex;
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) AddSubtreeHeaders(left, right);
    node.m_escapeIndexOrTriangleIndex = -escape;
    return box;
}

MeshBvh::Box MeshBvh::PlaceLeaf(int at) {
    const auto node = static_cast<std::size_t>(leaves_[static_cast<std::size_t>(at)].node);
    std::memcpy(&m_quantizedContiguousNodes[m_curNodeIndex++], &nodes_[node], sizeof(btQuantizedBvhNode));
    return boxes_[node];
}

MeshBvh::Lanes MeshBvh::Centre(int at) const {
    static_assert(sizeof(Leaf) == sizeof(Lanes));
    Lanes lanes;
    std::memcpy(&lanes, &leaves_[static_cast<std::size_t>(at)], sizeof lanes);
    return lanes;
}

// The three axes' sums side by side, in leaf order: each lane adds as the lone float would.
MeshBvh::Lanes MeshBvh::Sum(int start, int end) const {
    Lanes sum = {0, 0, 0, 0};
#pragma GCC unroll 4
    for (int i = start; i < end; ++i) sum += Centre(i);
    return sum;
}

// The axis of widest spread of the leaves' centres, whose sum is `sum`; `means` gets their
// mean. Sums run in leaf order, one float at a time, so they round as Bullet's do.
int MeshBvh::SplitAxis(int start, int end, Lanes sum, btScalar* means) const {
    const int count = end - start;
    const btScalar share = btScalar(1.) / static_cast<btScalar>(count);
    for (int axis = 0; axis < 3; ++axis) means[axis] = sum[axis] * share;
    const Lanes mean = {means[0], means[1], means[2], 0};
    Lanes variance = {0, 0, 0, 0};
#pragma GCC unroll 4
    for (int i = start; i < end; ++i) {
        const Lanes diff = Centre(i) - mean;
        variance += diff * diff;
    }
    const btScalar spread = btScalar(1.) / (static_cast<btScalar>(count) - 1);
    return btVector3(variance[0] * spread, variance[1] * spread, variance[2] * spread).maxAxis();
}

// Leaves above the mean go first, in Bullet's swap order; a lopsided cut falls back to halves.
// The leaves sent first keep their order, so `frontSum` gets their sum as the front half's
// own split would make it.
int MeshBvh::Split(int start, int end, const btScalar* means, int axis, Lanes& frontSum) {
    const btScalar mean = means[axis];
    // Pointers and a local sum, so the compiler need not reload them after every swap.
    Leaf *const first = leaves_.get() + start, *const last = leaves_.get() + end, *front = first;
    Lanes sum = {0, 0, 0, 0};
#pragma GCC unroll 2
    for (Leaf* leaf = first; leaf != last; ++leaf)
        if (leaf->centre[axis] > mean) {
            Lanes here;  // the leaf as four lanes: its centre to sum, and all of it to swap
            std::memcpy(&here, leaf, sizeof here);
            sum += here;
            *leaf = *front;
            std::memcpy(front++, &here, sizeof here);
        }
    frontSum = sum;
    int split = start + static_cast<int>(front - first);
    const int count = end - start, margin = count / 3;
    if (split <= start + margin || split >= end - 1 - margin) {
        split = start + (count >> 1);
        frontSum = Sum(start, split);
    }
    return split;
}

void MeshBvh::AddSubtreeHeaders(int left, int right) {
    for (int child : {left, right}) {
        const btQuantizedBvhNode& node = m_quantizedContiguousNodes[child];
        const int size = node.isLeafNode() ? 1 : node.getEscapeIndex();
        if (size * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) continue;
        btBvhSubtreeInfo& header = m_SubtreeHeaders.expand();
        header.setAabbFromQuantizeNode(node);
        header.m_rootNodeIndex = child;
        header.m_subtreeSize = size;
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
}
