#include "platform/physics/StaticRayGrid.h"

#include "platform/physics/BoxRayCast.h"
#include "platform/physics/MeshBvh.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletCollision/CollisionShapes/btTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <cmath>

namespace {
constexpr float kCell = 4.0f;           // m: a wheel's ray mostly stays in one cell
constexpr int kMostCells = 1 << 20;     // the cell size doubles until the grid fits
constexpr int kWideItem = 4096;         // cells an item may cover before every ray tests it (a scene's big boxes fit)
constexpr float kSlack = 0.01f;         // m added round a ray's cells, against rounding
constexpr float kOneCellMargin = 0.01f; // m a ray keeps clear of its cell's edges to be met in that cell alone
constexpr float kOneCellShare = 1e-5f;  // and that share of its distance from the origin
constexpr float kMargin = 1e-3f;        // m added round each item's bounds
constexpr float kEdgeMargin = 2e-4f;    // share of a triangle's size its edge test may reach past it
// Stands for 1 / 0 along an axis the ray does not move on: a box it starts within then
// limits nothing, one it starts outside gives a crossing far past the ray's end.
constexpr float kHugeInverse = 1e30f;
constexpr size_t kListedEntries = 64;  // entries a cell's bit list can tell apart
constexpr float kBoundsPad = 0.1f;      // m added round a ray's bounds for its cells, far past the walk's rounding
constexpr int kMostBoundsCells = 256;   // cells under a ray's bounds worth a look before its walk
// How far inside an object's broadphase leaf a ray's point must be for the leaf surely to
// take the ray: m, and a share of the sizes in the sums. Far past their rounding.
constexpr float kSureMargin = 1e-3f;
constexpr float kSureShare = 1e-5f;
constexpr float kOpenLine = 1e30f;  // a footprint line's c that no point is outside
// How far bounds must lie off a ray's own bounds on some axis for its slab sums surely to miss
// them: m, and a share of its coordinates and length. Their rounding needs a few 1e-7 of those.
constexpr float kOffMargin = 1e-3f;
constexpr float kOffShare = 1e-5f;

// Where the segment from→to crosses the triangle, as a fraction of its length, with the face
// normal (unit, towards `from` unless `flags` keep it unflipped); false when it misses or
// crosses no nearer than `reach`. The same sums in the same order as Bullet's ray–triangle
// test, edge tolerance included, so it finds what Bullet's mesh ray cast finds; the sums that
// depend on the triangle alone were made when it was indexed.
bool CrossTriangle(const StaticRayGrid::Triangle& t, const btVector3& from, const btVector3& to, unsigned flags,
                   float reach, float& fraction, btVector3& normal) {
    const btVector3& n = t.normal;
    btScalar above = n.dot(from) - t.plane, below = n.dot(to) - t.plane;
    if (above * below >= 0) return false;  // both ends on one side
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) && above <= 0) return false;
    fraction = above / (above - below);
    if (!(fraction < reach)) return false;
    btVector3 point;
    point.setInterpolate3(from, to, fraction);
    btVector3 v0p = t.corner[0] - point, v1p = t.corner[1] - point;
    if (v0p.cross(v1p).dot(n) < t.tolerance) return false;
    btVector3 v2p = t.corner[2] - point;
    if (v1p.cross(v2p).dot(n) < t.tolerance) return false;
    if (v2p.cross(v0p).dot(n) < t.tolerance) return false;
    normal = t.unit;
    if (!(flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) && above <= 0) normal = -normal;
    return true;
}

#if defined(__SSE2__)
__m128 Lanes(const btVector3& v) { return _mm_loadu_ps(&v.x()); }  // x y z, and a lane unused

// CrossTriangle with the crossing point and the three edge tests a lane an axis (and an edge):
// each lane does the scalar sums in their order, so every answer is the same bits.
bool CrossTriangleLanes(const StaticRayGrid::Triangle& t, const btVector3& from, const btVector3& to, unsigned flags,
                        float reach, float& fraction, btVector3& normal) {
    const btVector3& n = t.normal;
    btScalar above = n.dot(from) - t.plane, below = n.dot(to) - t.plane;
    if (above * below >= 0) return false;
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) && above <= 0) return false;
    fraction = above / (above - below);
    if (!(fraction < reach)) return false;
    const __m128 point = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(btScalar(1.0) - fraction), Lanes(from)),
                                    _mm_mul_ps(_mm_set1_ps(fraction), Lanes(to)));
    // Corner minus point, one corner a row, turned to one axis a row: x, y, z of corners 0 1 2.
    __m128 x = _mm_sub_ps(Lanes(t.corner[0]), point), y = _mm_sub_ps(Lanes(t.corner[1]), point);
    __m128 z = _mm_sub_ps(Lanes(t.corner[2]), point), w = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(x, y, z, w);
    // Lane k crosses corner k with the next: (y z' - z y', z x' - x z', x y' - y x').
    const __m128 xn = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 0, 2, 1)), yn = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 zn = _mm_shuffle_ps(z, z, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 cx = _mm_sub_ps(_mm_mul_ps(y, zn), _mm_mul_ps(z, yn));
    const __m128 cy = _mm_sub_ps(_mm_mul_ps(z, xn), _mm_mul_ps(x, zn));
    const __m128 cz = _mm_sub_ps(_mm_mul_ps(x, yn), _mm_mul_ps(y, xn));
    const __m128 side = _mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, _mm_set1_ps(n.x())), _mm_mul_ps(cy, _mm_set1_ps(n.y()))),
                                   _mm_mul_ps(cz, _mm_set1_ps(n.z())));
    if (_mm_movemask_ps(_mm_cmplt_ps(side, _mm_set1_ps(t.tolerance))) & 7) return false;
    normal = t.unit;
    if (!(flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) && above <= 0) normal = -normal;
    return true;
}
#endif

// Whether all nine corner values are finite: a non-finite one makes the sum so; a sum that
// only overflows just sends the corners the longer way, which gives them back the same.
bool Finite(const btVector3* corners) {
    btScalar sum = 0;
    for (int j = 0; j < 3; ++j) sum += corners[j].x() + corners[j].y() + corners[j].z();
    return std::isfinite(sum);
}

// Each axis's least and greatest of the three corners, as std::min and std::max from
// +-BT_LARGE_FLOAT would pick them (the same operands in the same order, NaN included).
void Bounds(const btVector3* at, btVector3& low, btVector3& high) {
#if defined(__SSE2__)
    __m128 least = _mm_set1_ps(BT_LARGE_FLOAT), most = _mm_set1_ps(-BT_LARGE_FLOAT);
    for (int j = 0; j < 3; ++j) {
        const __m128 corner = _mm_loadu_ps(&at[j].x());
        least = _mm_min_ps(corner, least);
        most = _mm_max_ps(corner, most);
    }
    alignas(16) float lows[4], highs[4];
    _mm_store_ps(lows, least);
    _mm_store_ps(highs, most);
    low.setValue(lows[0], lows[1], lows[2]);
    high.setValue(highs[0], highs[1], highs[2]);
#else
    for (int a = 0; a < 3; ++a) {
        low[a] = std::min(std::min(std::min(btScalar(BT_LARGE_FLOAT), at[0][a]), at[1][a]), at[2][a]);
        high[a] = std::max(std::max(std::max(btScalar(-BT_LARGE_FLOAT), at[0][a]), at[1][a]), at[2][a]);
    }
#endif
}

// How many items a shape makes at most: one per triangle of a mesh, else one.
size_t ItemsOf(const btCollisionShape& shape) {
    if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return 1;
    const int triangles = MeshBvh::TriangleCount(*static_cast<const btTriangleMeshShape&>(shape).getMeshInterface());
    return static_cast<size_t>(std::max(triangles, 0));
}

// The cell `at` falls in (in cells from the grid's low edge), clamped to one of `count`:
// floor's answer without its cost, and 0 for NaN.
int CellOf(float at, int count) {
    return static_cast<int>(std::max(0.0f, std::min(at, static_cast<float>(count - 1))));
}
}  // namespace

struct StaticRayGrid::Ray {
    btVector3 from, to, dir;
    float inverse[3];
    // How far outside a footprint line both ends must be for the ray surely to pass it (m):
    // far past the rounding of the line's sums at these distances from the origin.
    float outside;
#if defined(__SSE2__)
    __m128 from4, inverse4;  // the same, a lane an axis (the fourth lane unused)
    // The ray's own bounds, widened far past the rounding of its slab sums (see Crosses); all
    // space unless `bounded`.
    __m128 low4, high4;
    __m128 fromX4, fromZ4, toX4, toZ4, outside4;  // each in every lane, for the footprints' lines
#endif

    Ray(const btVector3& f, const btVector3& t, bool bounded = false) : from(f), to(t), dir(t - f) {
        for (int a = 0; a < 3; ++a) inverse[a] = dir[a] != 0 ? 1.0f / dir[a] : kHugeInverse;
        outside = -(kSlack + kOneCellShare * (std::fabs(f.x()) + std::fabs(f.z()) + std::fabs(t.x()) + std::fabs(t.z())));
#if defined(__SSE2__)
        from4 = _mm_setr_ps(from.x(), from.y(), from.z(), 0);
        inverse4 = _mm_setr_ps(inverse[0], inverse[1], inverse[2], 0);
        const __m128 to4 = _mm_setr_ps(to.x(), to.y(), to.z(), 0);
        fromX4 = _mm_set1_ps(from.x()), fromZ4 = _mm_set1_ps(from.z());
        toX4 = _mm_set1_ps(to.x()), toZ4 = _mm_set1_ps(to.z());
        outside4 = _mm_set1_ps(outside);
        if (!bounded) {
            low4 = _mm_set1_ps(-INFINITY);
            high4 = _mm_set1_ps(INFINITY);
            return;
        }
        const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        __m128 sizes = _mm_add_ps(_mm_add_ps(_mm_and_ps(from4, signless), _mm_and_ps(to4, signless)),
                                  _mm_and_ps(_mm_sub_ps(to4, from4), signless));
        sizes = _mm_add_ps(_mm_add_ps(sizes, _mm_shuffle_ps(sizes, sizes, _MM_SHUFFLE(3, 0, 2, 1))),
                           _mm_shuffle_ps(sizes, sizes, _MM_SHUFFLE(3, 1, 0, 2)));  // each lane x + y + z
        const __m128 pad = _mm_add_ps(_mm_set1_ps(kOffMargin), _mm_mul_ps(_mm_set1_ps(kOffShare), sizes));
        low4 = _mm_sub_ps(_mm_min_ps(from4, to4), pad);
        high4 = _mm_add_ps(_mm_max_ps(from4, to4), pad);
#endif
    }

    // Whether both ends, so the whole ray, lie outside one of the footprint's lines seen from
    // above: then no point of it comes near the triangle. A NaN passes nothing by.
    bool Passes(const Footprint& outline) const {
#if defined(__SSE2__)
        const __m128 a = _mm_load_ps(outline.a), b = _mm_load_ps(outline.b), c = _mm_load_ps(outline.c);
        const __m128 atFrom = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, fromX4), _mm_mul_ps(b, fromZ4)), c);
        const __m128 atTo = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, toX4), _mm_mul_ps(b, toZ4)), c);
        return _mm_movemask_ps(_mm_cmplt_ps(_mm_max_ps(atFrom, atTo), outside4)) != 0;
#else
        for (int k = 0; k < 4; ++k) {
            const float atFrom = outline.a[k] * from.x() + outline.b[k] * from.z() + outline.c[k];
            const float atTo = outline.a[k] * to.x() + outline.b[k] * to.z() + outline.c[k];
            if (atFrom < outside && atTo < outside) return true;
        }
        return false;
#endif
    }

#if defined(__SSE2__)
    // Passes for four outlines at once, bit j for lane j's: each lane the same sums as there
    // (whose fourth line, always open, passes nothing by).
    unsigned PassesFour(const FourOutlines& four) const {
        __m128 passed = _mm_setzero_ps();
        for (int k = 0; k < 3; ++k) {
            const __m128 a = _mm_load_ps(four.a[k]), b = _mm_load_ps(four.b[k]), c = _mm_load_ps(four.c[k]);
            const __m128 atFrom = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, fromX4), _mm_mul_ps(b, fromZ4)), c);
            const __m128 atTo = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, toX4), _mm_mul_ps(b, toZ4)), c);
            passed = _mm_or_ps(passed, _mm_cmplt_ps(_mm_max_ps(atFrom, atTo), outside4));
        }
        return static_cast<unsigned>(_mm_movemask_ps(passed));
    }

    // Crosses for bounds a lane an axis (the fourth lane unused).
    bool CrossesLanes(__m128 low, __m128 high, float reach) const {
        const __m128 ta = _mm_mul_ps(_mm_sub_ps(low, from4), inverse4);
        const __m128 tb = _mm_mul_ps(_mm_sub_ps(high, from4), inverse4);
        const __m128 near = _mm_min_ps(tb, ta), far = _mm_max_ps(tb, ta);
        // The scalar fold below lane by lane, x then y then z, kept in registers.
        __m128 t0 = _mm_max_ss(near, _mm_setzero_ps()), t1 = _mm_min_ss(far, _mm_set_ss(reach));
        t0 = _mm_max_ss(_mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1)), t0);
        t1 = _mm_min_ss(_mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1)), t1);
        t0 = _mm_max_ss(_mm_movehl_ps(near, near), t0);
        t1 = _mm_min_ss(_mm_movehl_ps(far, far), t1);
        return _mm_comile_ss(t0, t1);
    }
#endif

    // Whether the ray meets the bounds, widened by `widen` (m), before `reach` (a fraction
    // of its length). Without branches: most boxes a ray is tried on are near it.
    // Only `Widened` adds `widen` (a ray's boxes are not widened: the sum would be + 0).
    template <bool Widened, typename Box>
    bool Crosses(const Box& box, float reach, float widen) const {
        static_assert(offsetof(Box, high) == offsetof(Box, low) + 3 * sizeof(float), "bounds side by side");
#if defined(__SSE2__)
        // The three axes at once, each lane the scalar sums below; the operands of min and
        // max are in the order that gives a NaN the same way std::min and std::max do.
        __m128 low = _mm_loadu_ps(box.low);                    // low x y z, high x
        __m128 high = _mm_loadu_ps(box.low + 2);               // low z, high x y z
        high = _mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 2, 1));
        if constexpr (Widened) {
            low = _mm_sub_ps(low, _mm_set1_ps(widen));
            high = _mm_add_ps(high, _mm_set1_ps(widen));
        } else {
            // Most boxes a ray is tried on lie off its own bounds: told in a few instructions.
            // A NaN is left to the sums.
            const __m128 off = _mm_or_ps(_mm_cmpgt_ps(low, high4), _mm_cmplt_ps(high, low4));
            if (_mm_movemask_ps(off) & 7) return false;
        }
        return CrossesLanes(low, high, reach);
#else
        float near[3], far[3];
        for (int a = 0; a < 3; ++a) {
            float low = box.low[a], high = box.high[a];
            if constexpr (Widened) low -= widen, high += widen;
            float ta = (low - from[a]) * inverse[a], tb = (high - from[a]) * inverse[a];
            near[a] = std::min(ta, tb);
            far[a] = std::max(ta, tb);
        }
        float t0 = 0, t1 = reach;
        for (int a = 0; a < 3; ++a) {
            t0 = std::max(t0, near[a]);
            t1 = std::min(t1, far[a]);
        }
        return t0 <= t1;
#endif
    }
};

void StaticRayGrid::Clear() {
    entries_.clear();
    items_.clear();
    triangles_.clear();
    footprints_.clear();
    itemStamp_.clear();
    wide_.clear();
    cellStart_.clear();
    cellEntries_.clear();
    triggerEntries_ = 0;
    runs_.clear();
    cellItems_.clear();
    runOutlines_.clear();
    columns_ = rows_ = 0;
    dropped_ = 0;
    stamp_ = 0;
    ForgetAnswers();
}

void StaticRayGrid::Build(const std::vector<btCollisionObject*>& objects) {
    Clear();
    entries_.resize(objects.size());
    size_t items = 0;
    for (const btCollisionObject* object : objects) items += ItemsOf(*object->getCollisionShape());
    items_.reserve(items);
    triangles_.reserve(items);
    footprints_.reserve(items);
    for (size_t i = 0; i < objects.size(); ++i) {
        Entry& entry = entries_[i];
        entry.object = objects[i];
        entry.toLocal = objects[i]->getWorldTransform().inverse();
        entry.mesh = objects[i]->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
        entry.trigger = !objects[i]->hasContactResponse();  // an object's flags stay as made
        entry.identity = entry.mesh && entry.toLocal.getBasis() == btMatrix3x3::getIdentity() &&
                         entry.toLocal.getOrigin() == btVector3(0, 0, 0);
        entry.seenIndex = objects[i]->getUserIndex();
        if (entry.trigger && i < kListedEntries) triggerEntries_ |= std::uint64_t{1} << i;
        AddObject(static_cast<int>(i));
    }
    itemStamp_.assign(items_.size(), 0);
    Bin();
}

void StaticRayGrid::AddObject(int index) {
    const btCollisionObject& object = *entries_[static_cast<size_t>(index)].object;
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& frame = object.getWorldTransform();
    const bool trigger = entries_[static_cast<size_t>(index)].trigger;
    Item item{{}, {}, static_cast<std::uint32_t>(index), trigger, -1, 0};
    if (!entries_[static_cast<size_t>(index)].mesh) {
        if (shape->isCompound() && static_cast<const btCompoundShape*>(shape)->getNumChildShapes() == 0) return;
        btVector3 low, high, leafLow, leafHigh;
        shape->getAabb(frame, low, high);
        BroadphaseBounds(object, leafLow, leafHigh);
        low.setMin(leafLow);
        high.setMax(leafHigh);
        for (int a = 0; a < 3; ++a) item.low[a] = low[a] - kMargin, item.high[a] = high[a] + kMargin;
        return AddItem(item, nullptr, nullptr, 0, false);
    }
    // Most meshes sit unmoved at the origin, where the frame's sums give back each finite
    // corner (a zero's sign aside, which the bounds lose).
    const bool unmoved = frame.getOrigin() == btVector3(0, 0, 0) && frame.getBasis() == btMatrix3x3::getIdentity();
    auto add = [&](const btVector3* corners, int, int index) {
        btVector3 at[3];
        const bool kept = unmoved && Finite(corners);
        if (kept) {
            for (int j = 0; j < 3; ++j) at[j] = corners[j];
        } else {
            for (int j = 0; j < 3; ++j) at[j] = frame * corners[j];
        }
        // What setMin / setMax from +-BT_LARGE_FLOAT give, without their branches.
        btVector3 low, high;
        Bounds(at, low, high);
        float margin = kMargin + kEdgeMargin * (high - low).length();
        for (int a = 0; a < 3; ++a) item.low[a] = low[a] - margin, item.high[a] = high[a] + margin;
        item.triangle = index;
        AddItem(item, corners, at, margin, kept);
    };
    MeshBvh::EachTriangle(*static_cast<const btTriangleMeshShape*>(shape)->getMeshInterface(), add);
}

void StaticRayGrid::AddItem(const Item& item, const btVector3* triangle, const btVector3* world, float margin,
                            bool finite) {
    items_.push_back(item);
    items_.back().id = static_cast<std::uint32_t>(items_.size() - 1);
    footprints_.push_back(Outline(world, margin, finite));
    if (!triangle) {
        triangles_.push_back(Triangle{});
        return;
    }
    Triangle& sums = triangles_.emplace_back();  // every value written below
    for (int j = 0; j < 3; ++j) sums.corner[j] = triangle[j];
    // As Bullet's ray–triangle test makes them, once instead of for every ray.
    const btVector3 &v0 = triangle[0], &v1 = triangle[1], &v2 = triangle[2];
    sums.normal = (v1 - v0).cross(v2 - v0);
    sums.plane = v0.dot(sums.normal);
    sums.tolerance = sums.normal.length2() * btScalar(-0.0001);
    sums.unit = sums.normal;
    sums.unit.normalize();
}

// The footprint of the world triangle `at` (null for none: it passes everything; `finite`
// when its corners are known to be, so they need not be looked at again), each line
// moved out by `margin` (m), as far as a hit may lie outside the triangle. A line is left open
// where the outline seen from above has no inside to tell it by (an edge or the whole seen
// end on); worked in double, so the lines are as true as floats can hold them.
StaticRayGrid::Footprint StaticRayGrid::Outline(const btVector3* at, float margin, bool finite) {
    Footprint outline;
    for (int k = 0; k < 4; ++k) outline.a[k] = outline.b[k] = 0, outline.c[k] = kOpenLine;
    if (!at || !(finite || Finite(at))) return outline;
    double x[3], z[3];
    for (int k = 0; k < 3; ++k) x[k] = at[k].x(), z[k] = at[k].z();
    const double area = (x[1] - x[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (x[2] - x[0]);  // twice, signed
    if (!(area != 0) || !std::isfinite(area)) return outline;
    const double turn = area > 0 ? 1 : -1;  // so each line's normal points inside
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        const double ex = x[next] - x[k], ez = z[next] - z[k], length = std::sqrt(ex * ex + ez * ez);
        if (!(length > 0) || !std::isfinite(length)) continue;
        const double a = -ez * turn / length, b = ex * turn / length;
        outline.a[k] = static_cast<float>(a);
        outline.b[k] = static_cast<float>(b);
        outline.c[k] = static_cast<float>(-(a * x[k] + b * z[k]) + margin);
    }
    return outline;
}

// Counting sort of the items into the cells their bounds cover, entry by entry, so a cell's
// items of one object sit together, each such stretch one run.
// An item whose ground-plan bounds are not finite (a broken mesh's vertex at infinity) would
// stretch the grid without end: it is kept with the wide items every ray tries.
bool StaticRayGrid::Binnable(const Item& item) {
    return std::isfinite(item.low[0]) && std::isfinite(item.high[0]) && std::isfinite(item.low[2]) &&
           std::isfinite(item.high[2]);
}

void StaticRayGrid::Bin() {
    if (items_.empty()) return;
    float lowX, lowZ, highX, highZ;
    auto bound = [&](bool checked) {
        lowX = lowZ = BT_LARGE_FLOAT, highX = highZ = -BT_LARGE_FLOAT;
        for (const Item& item : items_) {
            if (checked && !Binnable(item)) continue;
            lowX = std::min(lowX, item.low[0]), highX = std::max(highX, item.high[0]);
            lowZ = std::min(lowZ, item.low[2]), highZ = std::max(highZ, item.high[2]);
        }
    };
    bound(false);
    // Bounds at infinity show up in the union; only then is each item asked.
    const bool checked = !(std::isfinite(lowX) && std::isfinite(highX) && std::isfinite(lowZ) && std::isfinite(highZ));
    if (checked) bound(true);
    if (lowX > highX) lowX = highX = lowZ = highZ = 0;  // nothing to bin: one cell
    originX_ = lowX, originZ_ = lowZ, cell_ = kCell;
    auto fit = [&] {
        columns_ = static_cast<int>(std::min(1e7f, (highX - lowX) / cell_)) + 1;
        rows_ = static_cast<int>(std::min(1e7f, (highZ - lowZ) / cell_)) + 1;
    };
    for (fit(); static_cast<long long>(columns_) * rows_ > kMostCells; fit()) cell_ *= 2;
    perCell_ = 1 / cell_;
    std::vector<Span, Unfilled<Span>> spans(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        Span& span = spans[i];
        if (checked && !Binnable(item)) {
            span.c0 = -1;
            continue;
        }
        span.c0 = CellOf((item.low[0] - originX_) / cell_, columns_);
        span.c1 = CellOf((item.high[0] - originX_) / cell_, columns_);
        span.r0 = CellOf((item.low[2] - originZ_) / cell_, rows_);
        span.r1 = CellOf((item.high[2] - originZ_) / cell_, rows_);
        if ((span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > kWideItem) span.c0 = -1;
    }
    Fill(spans);
    GroupOutlines();
}

// A run's bounds grown by an item's: std::min and std::max an axis, the six at once.
void StaticRayGrid::Widen(Run& run, const Item& item) {
    static_assert(offsetof(Run, high) == offsetof(Run, low) + 3 * sizeof(float), "bounds side by side");
    static_assert(offsetof(Item, high) == offsetof(Item, low) + 3 * sizeof(float), "bounds side by side");
#if defined(__SSE2__)
    // Low x y z with high x, then low z with high x y z; the operands in the order that
    // picks as std::min (run, item) and std::max (run, item) do, NaN included.
    const __m128 low = _mm_min_ps(_mm_loadu_ps(item.low), _mm_loadu_ps(run.low));
    const __m128 high = _mm_max_ps(_mm_loadu_ps(item.low + 2), _mm_loadu_ps(run.low + 2));
    const __m128 lowZHighX = _mm_shuffle_ps(low, high, _MM_SHUFFLE(1, 1, 2, 2));
    _mm_storeu_ps(run.low + 2, high);  // its low z put right by the next store
    _mm_storeu_ps(run.low, _mm_shuffle_ps(low, lowZHighX, _MM_SHUFFLE(2, 0, 1, 0)));
#else
    for (int a = 0; a < 3; ++a) {
        run.low[a] = std::min(run.low[a], item.low[a]);
        run.high[a] = std::max(run.high[a], item.high[a]);
    }
#endif
}

// Where each cell's items and runs start, then the items and runs themselves; a run starts
// where a cell's previous item (if any) was another object's.
void StaticRayGrid::Fill(const std::vector<Span, Unfilled<Span>>& spans) {
    struct Cell {
        std::uint32_t items = 0, runs = 0;  // counts, then where the next goes
        std::uint32_t last = 0;             // entry + 1 of the cell's latest item
    };
    const size_t count = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    std::vector<Cell> cells(count + 1);
    // Plain pointers and a copy of each item: stores into the grid cannot then make the
    // compiler read the item or the arrays' places again on every cell.
    Cell* const grid = cells.data();
    const size_t columns = static_cast<size_t>(columns_);
    auto eachCell = [grid, columns](const Span& span, auto&& visit) {
        Cell* row = grid + static_cast<size_t>(span.r0) * columns;
        for (int r = span.r0; r <= span.r1; ++r, row += columns)
            for (Cell *cell = row + span.c0, *end = row + span.c1; cell <= end; ++cell) visit(*cell);
    };
    const Item* const items = items_.data();
    const size_t itemCount = items_.size();
    for (size_t i = 0; i < itemCount; ++i) {
        const Span span = spans[i];
        if (span.c0 < 0) continue;
        const std::uint32_t tag = items[i].entry + 1u;
        eachCell(span, [tag](Cell& cell) {
            ++cell.items;
            if (cell.last != tag) cell.last = tag, ++cell.runs;
        });
    }
    cellStart_.resize(count + 1);
    std::uint32_t placed = 0, runCount = 0;
    for (size_t i = 0; i <= count; ++i) {
        Cell& cell = grid[i];
        cellStart_[i] = runCount;
        const std::uint32_t here = cell.items, hereRuns = cell.runs;
        cell = {placed, runCount, 0};
        placed += here, runCount += hereRuns;
    }
    cellItems_.resize(placed);
    runs_.resize(runCount);
    const bool listed = entries_.size() <= kListedEntries;
    if (listed) cellEntries_.assign(count, 0);
    // Beside `cells`, so a cell's place there is its place here, found without a division.
    std::uint64_t* const entryBits = cellEntries_.data();
    Item* const out = cellItems_.data();
    Run* const runs = runs_.data();
    for (size_t i = 0; i < itemCount; ++i) {
        const Item item = items[i];
        const Span span = spans[i];
        if (span.c0 < 0) {
            wide_.push_back(item);
            continue;
        }
        const std::uint32_t tag = item.entry + 1u;
        const std::uint64_t bit = listed ? std::uint64_t{1} << item.entry : 0;
        eachCell(span, [&](Cell& cell) {
            const std::uint32_t k = cell.items++;
            out[k] = item;
            if (cell.last != tag) {
                cell.last = tag;
                if (listed) entryBits[&cell - grid] |= bit;
                runs[cell.runs++] = {item.entry, item.trigger, k, k + 1, {item.low[0], item.low[1], item.low[2]},
                                     {item.high[0], item.high[1], item.high[2]}, kUngrouped};
                return;
            }
            Run& run = runs[cell.runs - 1];
            ++run.last;
            Widen(run, item);
        });
    }
}

// Room for each run's items' outlines four to a group, so a ray tries four with each sum.
void StaticRayGrid::GroupOutlines() {
#if defined(__SSE2__)
    size_t groups = 0;
    for (const Run& run : runs_) groups += (run.last - run.first + 3) / 4;
    runOutlines_.reserve(groups);
#endif
}

#if defined(__SSE2__)
// The run's groups of outlines, made on its first call.
const StaticRayGrid::FourOutlines* StaticRayGrid::Grouped(const Run& run) const {
    if (run.outlines != kUngrouped) return runOutlines_.data() + run.outlines;
    run.outlines = static_cast<std::uint32_t>(runOutlines_.size());
    runOutlines_.resize(runOutlines_.size() + (run.last - run.first + 3) / 4);  // within the room kept
    const Footprint open = Outline(nullptr, 0, false);  // for the lanes past the run's end
    FourOutlines* four = runOutlines_.data() + run.outlines;
    for (std::uint32_t k = run.first; k < run.last; k += 4, ++four) {
        const Footprint* at[4];
        for (std::uint32_t j = 0; j < 4; ++j) at[j] = k + j < run.last ? &footprints_[cellItems_[k + j].id] : &open;
        // Item by item to line by line; the fourth line, always open, is left out.
        auto turn = [&](float (Footprint::*lines)[4], float (&into)[3][4]) {
            __m128 l0 = _mm_load_ps(at[0]->*lines), l1 = _mm_load_ps(at[1]->*lines);
            __m128 l2 = _mm_load_ps(at[2]->*lines), l3 = _mm_load_ps(at[3]->*lines);
            _MM_TRANSPOSE4_PS(l0, l1, l2, l3);
            _mm_store_ps(into[0], l0);
            _mm_store_ps(into[1], l1);
            _mm_store_ps(into[2], l2);
        };
        turn(&Footprint::a, four->a);
        turn(&Footprint::b, four->b);
        turn(&Footprint::c, four->c);
    }
    return runOutlines_.data() + run.outlines;
}
#endif

void StaticRayGrid::LeaflessBounds(const btCollisionObject& object, btVector3& low, btVector3& high) {
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
}

StaticRayGrid::BroadphaseRay::BroadphaseRay(const btVector3& f, const btVector3& to) : from(f) {
    btVector3 dir = (to - from).normalized();
    for (int a = 0; a < 3; ++a) {
        inverse[a] = dir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
        signs[a] = inverse[a] < 0.0;
    }
    lambdaMax = dir.dot(to - from);
}

bool StaticRayGrid::BroadphaseRay::Offers(const btCollisionObject& object) const {
    btVector3 bounds[2];
    BroadphaseBounds(object, bounds[0], bounds[1]);
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
}

bool StaticRayGrid::BroadphaseRay::Offers(const btCollisionObject& object, const btVector3& shapeLow,
                                          const btVector3& shapeHigh) const {
    btVector3 bounds[2];
    BroadphaseBounds(object, bounds[0], bounds[1]);
    bounds[0] -= shapeHigh;
    bounds[1] -= shapeLow;
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
}

void StaticRayGrid::Drop(int entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= entries_.size() || !entries_[static_cast<size_t>(entry)].object)
        return;
    Entry& dropping = entries_[static_cast<size_t>(entry)];
    dropping.object = nullptr;
    dropping.watched = nullptr;
    std::fill(std::begin(dropping.answers), std::end(dropping.answers), 0);
    ++dropped_;
}

int StaticRayGrid::FindKind(const QueryKind& kind) {
    for (size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == kind) return lastKind_ = static_cast<int>(i);
    if (kinds_.size() >= kKinds) return -1;
    kinds_.push_back(kind);
    const size_t slot = kinds_.size() - 1;
    for (Entry& entry : entries_) entry.answers[slot] = 0;
    return lastKind_ = static_cast<int>(slot);
}

void StaticRayGrid::ForgetAnswers() {
    kinds_.clear();
    lastKind_ = -1;
}

void StaticRayGrid::Watch(int entry, const int* value) {
    if (entry < 0 || static_cast<size_t>(entry) >= entries_.size() || !entries_[static_cast<size_t>(entry)].object)
        return;
    Entry& watching = entries_[static_cast<size_t>(entry)];
    watching.watched = value;
    watching.seen = *value;
    std::fill(std::begin(watching.answers), std::end(watching.answers), 0);
}


void StaticRayGrid::NextQuery() {
    if (++stamp_ != 0) return;
    // Wrapped: no entry or item may look visited.
    for (Entry& entry : entries_) entry.stamp = entry.localStamp = entry.offerStamp = 0;
    std::fill(itemStamp_.begin(), itemStamp_.end(), 0);
    stamp_ = 1;
}

inline bool StaticRayGrid::Answer(Entry& entry, int kind, const btCollisionWorld::RayResultCallback& callback) {
    if (entry.object && (entry.object->getUserIndex() != entry.seenIndex ||
                         (entry.watched && *entry.watched != entry.seen))) {
        std::fill(std::begin(entry.answers), std::end(entry.answers), 0);
        entry.seenIndex = entry.object->getUserIndex();
        if (entry.watched) entry.seen = *entry.watched;
    }
    std::uint8_t& answer = entry.answers[kind];
    if (!answer) answer = Accepts(entry, callback) ? 1 : 2;
    return answer == 1;
}

void StaticRayGrid::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
    LazyBroadphaseRay broadphase(from, to);
    if (!items_.empty()) RayTest(from, to, broadphase, callback);
}

void StaticRayGrid::RayTest(const btVector3& from, const btVector3& to, LazyBroadphaseRay& broadphase,
                            btCollisionWorld::RayResultCallback& callback, bool triggers, int kind) {
    if (items_.empty()) return;
    // A wheel's short ray mostly takes every object in its one cell: looked at run by run.
    const btVector3 span = to - from;  // as Ray's
    const bool listed = kind >= 0 && cellLists_ && !cellEntries_.empty() &&
                        !(std::fabs(span.x()) < cell_ && std::fabs(span.z()) < cell_);
    // With no wide item, cells holding nothing the ray takes end it before any of its sums.
    const bool looked = listed && shortcuts_ && wide_.empty();
    if (looked && !MayTake(from, to, triggers, kind, callback)) return;
    NextQuery();
    const Ray ray(from, to, shortcuts_);
    // Whether Bullet's broadphase would offer an object is asked only once one of its items is
    // tried (a shape) or hit (a mesh triangle): the same hits, the broadphase asked far less often.
    auto accept = [&](std::uint32_t index) {
        Entry& entry = entries_[index];
        if (entry.stamp == stamp_) return entry.accepted;
        entry.stamp = stamp_;
        entry.accepted = kind >= 0 ? Answer(entry, kind, callback) : Accepts(entry, callback);
        return entry.accepted;
    };
    // A triangle's hit lies within its bounds, so those nearer than the nearest hit are left
    // out; a convex shape's approximate test is tried wherever Bullet would try it (its
    // bounds here hold its broadphase leaf, which decides).
    auto reach = [&](const Entry& entry) { return entry.mesh ? callback.m_closestHitFraction : 1.0f; };
    auto hit = [&](const Item& item) {
        if (callback.m_closestHitFraction == 0) return true;
        if (itemStamp_[item.id] == stamp_) return false;  // met already in another cell
        itemStamp_[item.id] = stamp_;
        TestItem(item, ray, broadphase, callback);
        return false;
    };
    if (listed) {
        ForListedItems(ray, triggers, kind, callback, looked, hit);
        return;
    }
    size_t cell;
    if (!OneCell(ray, kSlack, cell)) {
        auto rows = [this](const Ray& r, float slack, auto&& cells) { return ForRows(r, slack, cells); };
        ForItems<false, false>(ray, 0, triggers, accept, reach, rows, hit);
        return;
    }
    // One cell holds an item once and a wide item none: nothing is met twice, none need marking.
    auto once = [&](const Item& item) {
        if (callback.m_closestHitFraction == 0) return true;
        TestItem(item, ray, broadphase, callback);
        return false;
    };
    auto in = [cell](const Ray&, float, auto&& cells) { return cells(cell, cell); };
    if (!wide_.empty()) return (void)ForItems<false, false>(ray, 0, triggers, accept, reach, in, once);
    // Nor does it hold an object twice: each is asked once without marking.
    auto answer = [&](std::uint32_t index) {
        Entry& entry = entries_[index];
        return kind >= 0 ? Answer(entry, kind, callback) : Accepts(entry, callback);
    };
    // Every item offered here has been tried by its outline already (there are no wide ones).
    auto inside = [&](const Item& item) {
        if (callback.m_closestHitFraction == 0) return true;
        TestInside(item, ray, broadphase, callback);
        return false;
    };
    ForItems<false, true>(ray, 0, triggers, answer, reach, in, inside);
}

bool StaticRayGrid::MayTouch(const btVector3& from, const btVector3& to, float radius,
                             const btCollisionWorld::ConvexResultCallback& filter) {
    if (items_.empty()) return false;
    NextQuery();
    const Ray ray(from, to);
    auto accept = [&](std::uint32_t index) {
        Entry& entry = entries_[index];
        if (entry.stamp == stamp_) return entry.accepted;
        entry.stamp = stamp_;
        entry.accepted = Accepts(entry, filter);
        return entry.accepted;
    };
    auto cells = [this](const Ray& r, float slack, auto&& visit) { return ForCells(r, slack, visit); };
    return ForItems<true, false>(ray, radius, true, accept, [](const Entry&) { return 1.0f; }, cells, [](const Item&) { return true; });
}

bool StaticRayGrid::MayTouch(const btVector3& from, const btVector3& to, float radius) {
    if (items_.empty()) return false;
    const Ray ray(from, to);
    // A dropped entry's items stay till the next build, and touch nothing.
    auto solid = [this](std::uint32_t index) { return entries_[index].object != nullptr; };
    auto cells = [this](const Ray& r, float slack, auto&& visit) { return ForCells(r, slack, visit); };
    return ForItems<true, false>(ray, radius, false, solid, [](const Entry&) { return 1.0f; }, cells, [](const Item&) { return true; });
}

namespace {
template <typename Box>
bool Overlaps(const Box& box, const btVector3& low, const btVector3& high) {
    for (int a = 0; a < 3; ++a)
        if (box.low[a] > high[a] || box.high[a] < low[a]) return false;
    return true;
}
}  // namespace

// Offers `visit` every run of the cells under the world box `low`..`high`, row by row; true
// once `visit` says stop.
template <typename Visit>
bool StaticRayGrid::ForRuns(const btVector3& low, const btVector3& high, Visit&& visit) const {
    int c0 = CellOf((low.x() - originX_) / cell_, columns_);
    int c1 = CellOf((high.x() - originX_) / cell_, columns_);
    int r0 = CellOf((low.z() - originZ_) / cell_, rows_);
    int r1 = CellOf((high.z() - originZ_) / cell_, rows_);
    for (int r = r0; r <= r1; ++r) {
        const Run* run = runs_.data() + cellStart_[static_cast<size_t>(r * columns_ + c0)];
        const Run* end = runs_.data() + cellStart_[static_cast<size_t>(r * columns_ + c1) + 1];
        for (; run < end; ++run)
            if (visit(*run)) return true;
    }
    return false;
}

void StaticRayGrid::ObjectsNear(const btVector3& low, const btVector3& high, std::vector<btCollisionObject*>& out) {
    out.clear();
    if (items_.empty()) return;
    NextQuery();
    auto add = [&](std::uint32_t index) {
        Entry& entry = entries_[index];
        if (entry.stamp == stamp_ || !entry.object) return;
        entry.stamp = stamp_;
        entry.accepted = true;
        out.push_back(entry.object);
    };
    for (const Item& item : wide_)
        if (Overlaps(item, low, high)) add(item.entry);
    ForRuns(low, high, [&](const Run& run) {
        if (Overlaps(run, low, high)) add(run.entry);
        return false;
    });
}

bool StaticRayGrid::MayOverlap(int entry, const btVector3& low, const btVector3& high) const {
    if (entry < 0 || static_cast<size_t>(entry) >= entries_.size() || !entries_[static_cast<size_t>(entry)].object)
        return true;
    const auto index = static_cast<std::uint32_t>(entry);
    for (const Item& item : wide_)
        if (item.entry == index && Overlaps(item, low, high)) return true;
    if (items_.empty()) return false;
    return ForRuns(low, high, [&](const Run& run) {
        if (run.entry != index || !Overlaps(run, low, high)) return false;
        const Item* last = cellItems_.data() + run.last;
        for (const Item* item = cellItems_.data() + run.first; item < last; ++item)
            if (Overlaps(*item, low, high)) return true;
        return false;
    });
}

// Whether the ray (widened by `slack` m) lies within the one cell `cell`, so far inside it that
// the row by row walk, rounding and all, would visit that cell alone: it clips the ray to
// nothing shorter and finds no other row or column.
inline bool StaticRayGrid::OneCell(const Ray& ray, float slack, size_t& cell) const {
    const float lowX = std::min(ray.from.x(), ray.to.x()), highX = std::max(ray.from.x(), ray.to.x());
    const float lowZ = std::min(ray.from.z(), ray.to.z()), highZ = std::max(ray.from.z(), ray.to.z());
    if (!(highX - lowX < cell_ && highZ - lowZ < cell_)) return false;  // a longer ray: at once
    const float x = (lowX - originX_) * perCell_, z = (lowZ - originZ_) * perCell_;
    if (!(x >= 0 && z >= 0 && x < static_cast<float>(columns_) && z < static_cast<float>(rows_))) return false;
    const int c = static_cast<int>(x), r = static_cast<int>(z);
    const float left = originX_ + static_cast<float>(c) * cell_, back = originZ_ + static_cast<float>(r) * cell_;
    // Far past the rounding of the walk's sums at these distances from the origin.
    const float scale = std::fabs(highX) + std::fabs(highZ) + std::fabs(originX_) + std::fabs(originZ_);
    const float margin = slack + kOneCellMargin + kOneCellShare * scale;
    if (!(lowX - margin >= left && highX + margin <= left + cell_ && lowZ - margin >= back && highZ + margin <= back + cell_))
        return false;
    cell = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
    return true;
}

// Narrows [t0, t1] to where the ray is over the grid (widened by `slack` m); false when never.
bool StaticRayGrid::ClipToGrid(const Ray& ray, float slack, float& t0, float& t1) const {
    const float low[2] = {originX_, originZ_};
    const float high[2] = {originX_ + static_cast<float>(columns_) * cell_, originZ_ + static_cast<float>(rows_) * cell_};
    for (int k = 0; k < 2; ++k) {
        int a = k * 2;
        if (ray.dir[a] == 0) {
            if (ray.from[a] < low[k] - slack || ray.from[a] > high[k] + slack) return false;
            continue;
        }
        float ta = (low[k] - slack - ray.from[a]) * ray.inverse[a], tb = (high[k] + slack - ray.from[a]) * ray.inverse[a];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    return t0 <= t1;
}

// Offers `cells` each stretch of cells, first to last of one row, that the ray (widened by
// `slack` m) crosses; true once `cells` says stop. The ray goes row by row, each from where it
// enters to where it leaves.
template <typename Cells>
[[gnu::always_inline]] inline bool StaticRayGrid::ForCells(const Ray& ray, float slack, Cells&& cells) const {
    if (size_t cell; OneCell(ray, slack, cell)) return cells(cell, cell);
    return ForRows(ray, slack, cells);
}

// ForCells for a ray that does not keep within one cell.
template <typename Cells>
[[gnu::always_inline]] inline bool StaticRayGrid::ForRows(const Ray& ray, float slack, Cells&& cells) const {
    float t0 = 0, t1 = 1;
    if (!ClipToGrid(ray, slack, t0, t1)) return false;
    float za = ray.from.z() + ray.dir.z() * t0, zb = ray.from.z() + ray.dir.z() * t1;
    int r0 = CellOf((std::min(za, zb) - slack - originZ_) / cell_, rows_);
    int r1 = CellOf((std::max(za, zb) + slack - originZ_) / cell_, rows_);
    for (int r = r0; r <= r1; ++r) {
        float s0 = t0, s1 = t1;
        if (ray.dir.z() != 0) {
            float edge = originZ_ + static_cast<float>(r) * cell_;
            float ta = (edge - slack - ray.from.z()) * ray.inverse[2];
            float tb = (edge + cell_ + slack - ray.from.z()) * ray.inverse[2];
            s0 = std::max(s0, std::min(ta, tb));
            s1 = std::min(s1, std::max(ta, tb));
            if (s0 > s1) continue;
        }
        float xa = ray.from.x() + ray.dir.x() * s0, xb = ray.from.x() + ray.dir.x() * s1;
        int c0 = CellOf((std::min(xa, xb) - slack - originX_) / cell_, columns_);
        int c1 = CellOf((std::max(xa, xb) + slack - originX_) / cell_, columns_);
        const size_t row = static_cast<size_t>(r) * static_cast<size_t>(columns_);
        if (cells(row + static_cast<size_t>(c0), row + static_cast<size_t>(c1))) return true;
    }
    return false;
}

// Offers `hit` the run's items whose bounds meet the ray within `reach`, if the run's do;
// true once `hit` says stop.
// With `OutlineFirst`, an item the ray passes by its outline is passed before its bounds are
// tried: a short ray's neighbouring triangles mostly have bounds it crosses and outlines it
// passes. The same items are offered either way.
template <bool Widened, bool OutlineFirst, typename Reach, typename Hit>
[[gnu::always_inline]] inline bool StaticRayGrid::ForRunItems(const Run& run, const Ray& ray, float widen, Reach&& reach,
                                                              Hit&& hit) const {
    const Entry& entry = entries_[run.entry];
    float limit = reach(entry);  // only a hit can change it
    if (!ray.Crosses<Widened>(run, limit, widen)) return false;
    const Item* last = cellItems_.data() + run.last;
    // Taken once: `hit` could write anything, as far as the compiler knows.
    const bool outlines = OutlineFirst && useFootprints_;
#if defined(__SSE2__)
    // Four outlines a sum, then the items they leave in their order.
    if (outlines) {
        const FourOutlines* four = Grouped(run);
        const Item* base = cellItems_.data() + run.first;
        for (std::uint32_t rest = run.last - run.first;; rest -= 4, base += 4, ++four) {  // a run is never empty
            const unsigned present = rest >= 4 ? 15u : (1u << rest) - 1;
            for (unsigned left = ~ray.PassesFour(*four) & present; left; left &= left - 1) {
                const Item& item = base[std::countr_zero(left)];
                if (!ray.Crosses<Widened>(item, limit, widen)) continue;
                if (hit(item)) return true;
                limit = reach(entry);
            }
            if (rest <= 4) return false;
        }
    }
#endif
    const Footprint* footprints = footprints_.data();
    for (const Item* item = cellItems_.data() + run.first; item < last; ++item) {
        if (outlines && ray.Passes(footprints[item->id])) continue;
        if (!ray.Crosses<Widened>(*item, limit, widen)) continue;
        if (hit(*item)) return true;
        limit = reach(entry);
    }
    return false;
}

// Offers the items in the cells `walk` gives for the ray (widened by `widen` m; ForCells
// gives all it crosses), the wide ones first, to `hit` when `accept` takes their object and
// their bounds meet the ray within `reach`; true once `hit` says stop; without `triggers`,
// triggers are passed unasked. A cell keeps each object's items together, so a refused
// object costs one look.
template <bool Widened, bool OutlineFirst, typename Accept, typename Reach, typename Walk, typename Hit>
[[gnu::always_inline]] inline bool StaticRayGrid::ForItems(const Ray& ray, float widen, bool triggers, Accept&& accept,
                                                           Reach&& reach, Walk&& walk, Hit&& hit) {
    for (const Item& item : wide_) {
        if (!triggers && item.trigger) continue;
        if (accept(item.entry) && ray.Crosses<Widened>(item, reach(entries_[item.entry]), widen) && hit(item))
            return true;
    }
    return walk(ray, kSlack + widen, [&](size_t first, size_t last) __attribute__((always_inline)) {
        // Taken once: the callback's writes could be to anything, as far as the compiler knows.
        const Run* end = runs_.data() + cellStart_[last + 1];
        for (const Run* run = runs_.data() + cellStart_[first]; run < end; ++run) {
            if ((!triggers && run->trigger) || !accept(run->entry)) continue;
            if (ForRunItems<Widened, OutlineFirst>(*run, ray, widen, reach, hit)) return true;
        }
        return false;
    });
}

// ForItems for a ray of kind `kind` too long to keep in one cell, by each cell's list of entries: one mask test passes a
// cell's refused objects together, so only the taken ones' runs are read. The same runs in
// the same order, each object asked once as there.
template <typename Hit>
[[gnu::always_inline]] inline bool StaticRayGrid::ForListedItems(const Ray& ray, bool triggers, int kind,
                                                                 btCollisionWorld::RayResultCallback& callback, bool looked,
                                                                 Hit&& hit) {
    std::uint64_t asked = 0, taken = 0;  // this query's answers, bit by entry
    auto accept = [&](std::uint32_t index) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (!(asked & bit)) {
            asked |= bit;
            if (Answer(entries_[index], kind, callback)) taken |= bit;
        }
        return (taken & bit) != 0;
    };
    auto reach = [&](const Entry& entry) { return entry.mesh ? callback.m_closestHitFraction : 1.0f; };
    for (const Item& item : wide_) {
        if (!triggers && item.trigger) continue;
        if (accept(item.entry) && ray.Crosses<false>(item, reach(entries_[item.entry]), 0) && hit(item)) return true;
    }
    const std::uint64_t allowed = triggers ? ~std::uint64_t{0} : ~triggerEntries_;
    auto take = [&](std::uint64_t present) {
        const std::uint64_t wanted = present & allowed;
        for (std::uint64_t fresh = wanted & ~asked; fresh; fresh &= fresh - 1)
            accept(static_cast<std::uint32_t>(std::countr_zero(fresh)));
        return wanted & taken;
    };
    auto cells = [&](size_t first, size_t last) __attribute__((always_inline)) {
        for (size_t cell = first; cell <= last; ++cell) {
            const std::uint64_t present = cellEntries_[cell], hits = take(present);
            if (!hits) continue;
            // A run's place in the cell is its entry's place among the cell's entries.
            const Run* run = runs_.data() + cellStart_[cell];
            for (std::uint64_t rest = present; rest & hits; rest &= rest - 1, ++run)
                if ((rest & (0 - rest) & hits) && ForRunItems<false, false>(*run, ray, 0, reach, hit)) return true;
        }
        return false;
    };
    // A sensor's ray mostly passes only refused objects: one look at the cells under its
    // bounds then spares the walk (unless RayTest had that look already).
    if (!looked && !BoundsMayHold(ray.from, ray.to, take)) return false;
    return ForRows(ray, kSlack, cells);
}

// Whether the cells under the ray's bounds hold an entry `take` takes (given a set of entries,
// it answers those it takes); false means the row by row walk would meet none either.
template <typename Take>
bool StaticRayGrid::BoundsMayHold(const btVector3& from, const btVector3& to, Take&& take) const {
    const btVector3 sum = from + to;
    if (!std::isfinite(sum.x() + sum.y() + sum.z())) return true;  // left to the walk
    const float scale = std::fabs(from.x()) + std::fabs(from.z()) + std::fabs(to.x()) + std::fabs(to.z()) +
                        std::fabs(originX_) + std::fabs(originZ_);
    const float pad = kSlack + kBoundsPad + kOneCellShare * scale;
    const float lowX = std::min(from.x(), to.x()) - pad, highX = std::max(from.x(), to.x()) + pad;
    const float lowZ = std::min(from.z(), to.z()) - pad, highZ = std::max(from.z(), to.z()) + pad;
    const int c0 = CellOf((lowX - originX_) * perCell_, columns_), c1 = CellOf((highX - originX_) * perCell_, columns_);
    const int r0 = CellOf((lowZ - originZ_) * perCell_, rows_), r1 = CellOf((highZ - originZ_) * perCell_, rows_);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostBoundsCells) return true;  // a long slanting ray: walked
    std::uint64_t present = 0;
    for (int r = r0; r <= r1; ++r) {
        const std::uint64_t* row = cellEntries_.data() + static_cast<size_t>(r) * static_cast<size_t>(columns_);
        for (int c = c0; c <= c1; ++c) present |= row[c];
    }
    return take(present) != 0;
}

// Whether the cells under the segment's bounds hold an entry a ray of kind `kind` takes: false
// means ForListedItems would find nothing. Answers are asked as it asks them, once a kind.
bool StaticRayGrid::MayTake(const btVector3& from, const btVector3& to, bool triggers, int kind,
                            const btCollisionWorld::RayResultCallback& callback) {
    const std::uint64_t allowed = triggers ? ~std::uint64_t{0} : ~triggerEntries_;
    return BoundsMayHold(from, to, [&](std::uint64_t present) {
        std::uint64_t taken = 0;
        for (std::uint64_t rest = present & allowed; rest; rest &= rest - 1) {
            const int index = std::countr_zero(rest);
            if (Answer(entries_[static_cast<size_t>(index)], kind, callback)) taken |= std::uint64_t{1} << index;
        }
        return taken;
    });
}

// Most items a ray tries are triangles it passes by their outline: told where the ray's loop
// runs, the rest called out of it. A whole shape's outline passes nothing.
inline void StaticRayGrid::TestItem(const Item& item, const Ray& ray, LazyBroadphaseRay& broadphase,
                                    btCollisionWorld::RayResultCallback& callback) {
    if (useFootprints_ && ray.Passes(footprints_[item.id])) return;
    TestInside(item, ray, broadphase, callback);
}

// Most triangles a ray tries past their outlines it misses: that path is kept small, and the
// rest is called out of it.
void StaticRayGrid::TestInside(const Item& item, const Ray& ray, LazyBroadphaseRay& broadphase,
                               btCollisionWorld::RayResultCallback& callback) {
    Entry& entry = entries_[item.entry];
    if (item.triangle < 0) return TestShape(entry, ray, broadphase, callback);
    if (entry.localStamp != stamp_) ToLocal(entry, ray);
    float fraction;
    btVector3 normal;
    const Triangle& triangle = triangles_[item.id];
#if defined(__SSE2__)
    if (shortcuts_) {
        if (CrossTriangleLanes(triangle, entry.localFrom, entry.localTo, callback.m_flags,
                               callback.m_closestHitFraction, fraction, normal))
            ReportTriangle(item, entry, ray, fraction, normal, broadphase, callback);
        return;
    }
#endif
    if (CrossTriangle(triangle, entry.localFrom, entry.localTo, callback.m_flags, callback.m_closestHitFraction,
                      fraction, normal))
        ReportTriangle(item, entry, ray, fraction, normal, broadphase, callback);
}

// Whether Bullet's broadphase surely offers the entry's object to `ray`: the ray meets the
// object's leaf shrunk on each axis by more than Bullet's slab sums round there (a share of
// the sizes in that axis's sums and of the ray's length), so some point of it lies inside
// every slab of the leaf well after each entry and before each exit.
bool StaticRayGrid::SurelyOffered(const Entry& entry, const Ray& ray) {
#if defined(__SSE2__)
    // The sums below a lane an axis, on the leaf itself.
    const auto* proxy = static_cast<const btDbvtProxy*>(entry.object->getBroadphaseHandle());
    if (proxy && proxy->leaf) {
        const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 low = Lanes(proxy->leaf->volume.Mins()), high = Lanes(proxy->leaf->volume.Maxs());
        const __m128 length = _mm_and_ps(Lanes(ray.dir), signless);
        __m128 along = _mm_add_ss(_mm_add_ss(length, _mm_shuffle_ps(length, length, _MM_SHUFFLE(1, 1, 1, 1))),
                                  _mm_movehl_ps(length, length));
        along = _mm_shuffle_ps(along, along, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 sizes = _mm_add_ps(_mm_add_ps(_mm_and_ps(low, signless), _mm_and_ps(high, signless)),
                                        _mm_add_ps(_mm_and_ps(ray.from4, signless), _mm_and_ps(Lanes(ray.to), signless)));
        const __m128 margin = _mm_add_ps(_mm_set1_ps(kSureMargin), _mm_mul_ps(_mm_set1_ps(kSureShare), _mm_add_ps(sizes, along)));
        const __m128 innerLow = _mm_add_ps(low, margin), innerHigh = _mm_sub_ps(high, margin);
        if ((_mm_movemask_ps(_mm_cmplt_ps(innerLow, innerHigh)) & 7) != 7) return false;  // too thin (or not finite)
        return ray.CrossesLanes(innerLow, innerHigh, 1.0f);
    }
#endif
    btVector3 low, high;
    BroadphaseBounds(*entry.object, low, high);
    const btVector3 length = ray.dir.absolute();
    const btScalar along = length.x() + length.y() + length.z();
    struct {
        float low[3], high[3];
    } inner;
    for (int a = 0; a < 3; ++a) {
        const btScalar sizes = std::fabs(low[a]) + std::fabs(high[a]) + std::fabs(ray.from[a]) + std::fabs(ray.to[a]);
        const btScalar margin = kSureMargin + kSureShare * (sizes + along);
        inner.low[a] = low[a] + margin;
        inner.high[a] = high[a] - margin;
        if (!(inner.low[a] < inner.high[a])) return false;  // too thin to tell (or not finite)
    }
    return ray.Crosses<false>(inner, 1.0f, 0);
}

// Whether Bullet's broadphase offers the entry's object to the ray, asked once a query.
bool StaticRayGrid::Offered(Entry& entry, LazyBroadphaseRay& broadphase) const {
    if (entry.offerStamp != stamp_) {
        entry.offerStamp = stamp_;
        entry.offered = (*broadphase).Offers(*entry.object);
    }
    return entry.offered;
}

void StaticRayGrid::TestShape(Entry& entry, const Ray& ray, LazyBroadphaseRay& broadphase,
                              btCollisionWorld::RayResultCallback& callback) {
    if (!Offered(entry, broadphase)) return;
    if (exactBoxes_ && BoxRayCast::Cast(*entry.object, ray.from, ray.to, callback)) return;
    const btTransform fromFrame(btMatrix3x3::getIdentity(), ray.from), toFrame(btMatrix3x3::getIdentity(), ray.to);
    btCollisionWorld::rayTestSingle(fromFrame, toFrame, entry.object, entry.object->getCollisionShape(),
                                    entry.object->getWorldTransform(), callback);
}

// The ray in the mesh's own frame, as Bullet's mesh ray cast works there.
void StaticRayGrid::ToLocal(Entry& entry, const Ray& ray) const {
    entry.localStamp = stamp_;
    // At the identity the frame's sums would give back each finite coordinate (a zero's
    // sign aside, which no crossing's sums can tell).
    const btVector3 sum = ray.from + ray.to;
    if (entry.identity && std::isfinite(sum.x() + sum.y() + sum.z())) {
        entry.localFrom = ray.from;
        entry.localTo = ray.to;
    } else {
        entry.localFrom = entry.toLocal * ray.from;
        entry.localTo = entry.toLocal * ray.to;
    }
}

// Reported as Bullet's mesh ray cast reports: part 0, the triangle's index, a world normal.
void StaticRayGrid::ReportTriangle(const Item& item, Entry& entry, const Ray& ray, float fraction,
                                   const btVector3& normal, LazyBroadphaseRay& broadphase,
                                   btCollisionWorld::RayResultCallback& callback) const {
    if (shortcuts_ && entry.offerStamp != stamp_ && SurelyOffered(entry, ray)) {
        entry.offerStamp = stamp_;
        entry.offered = true;
    }
    if (!Offered(entry, broadphase)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = 0;
    info.m_triangleIndex = item.triangle;
    btCollisionWorld::LocalRayResult hit(entry.object, &info, entry.object->getWorldTransform().getBasis() * normal,
                                         fraction);
    callback.addSingleResult(hit, true);
}

template <typename Callback>
bool StaticRayGrid::Accepts(const Entry& entry, const Callback& callback) {
    if (!entry.object) return false;
    btBroadphaseProxy* proxy = entry.object->getBroadphaseHandle();
    return proxy && callback.needsCollision(proxy);
}
