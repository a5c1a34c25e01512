#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// A ground-plan grid over static collision objects for short ray casts: each triangle of a
/// static mesh, and each other static shape whole, sits in the cells its bounds cover, so a
/// ray tests the few things near it instead of walking Bullet's trees from the top. A hit is
/// found as Bullet finds it (its ray–triangle sums on the same triangles in the mesh's own
/// frame, rayTestSingle for other shapes) and reported to the callback as Bullet's
/// rayTest would, so results are Bullet's. The objects must not move while indexed: one that
/// moves or leaves is dropped first.
class StaticRayGrid {
public:
    /// Indexes `objects` (static, in a world) from scratch; entry i is objects[i] (m).
    void Build(const std::vector<btCollisionObject*>& objects);
    /// Forgets everything.
    void Clear();
    /// Rays pass entry `entry` from now on (its object moved or left the world).
    void Drop(int entry);
    /// Entries dropped since the last build.
    int dropped() const { return dropped_; }
    /// Number of indexed entries, dropped ones included.
    int entries() const { return static_cast<int>(entries_.size()); }
    /// The bounds Bullet's broadphase tries rays and sweeps on for `object` (m): its tree
    /// leaf, a little wider than the shape. A convex shape's ray test may hit just outside
    /// the shape's own bounds, never outside these.
    static void BroadphaseBounds(const btCollisionObject& object, btVector3& low, btVector3& high) {
        // Our world's broadphase keeps Bullet's tree proxies and their leaf bounds.
        const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
        if (proxy && proxy->leaf) {
            low = proxy->leaf->volume.Mins();
            high = proxy->leaf->volume.Maxs();
            return;
        }
        LeaflessBounds(object, low, high);
    }
    /// A ray set up as Bullet's rayTest sets it up for its broadphase walk.
    struct BroadphaseRay {
        btVector3 from, inverse;
        unsigned signs[3];
        btScalar lambdaMax;
        BroadphaseRay(const btVector3& from, const btVector3& to);
        /// Whether Bullet's broadphase would offer `object` to this ray: its tree leaf
        /// against the whole ray, with Bullet's own sums.
        bool Offers(const btCollisionObject& object) const;
        /// The same for a shape swept along the ray, whose bounds about its path are
        /// `shapeLow`..`shapeHigh` (m): Bullet widens each leaf by them.
        bool Offers(const btCollisionObject& object, const btVector3& shapeLow, const btVector3& shapeHigh) const;
    };

    /// A BroadphaseRay made only when something asks for it: most rays never do.
    class LazyBroadphaseRay {
    public:
        LazyBroadphaseRay(const btVector3& from, const btVector3& to) : from_(from), to_(to) {}
        const BroadphaseRay& operator*() {
            if (!ray_) ray_.emplace(from_, to_);
            return *ray_;
        }

    private:
        btVector3 from_, to_;
        std::optional<BroadphaseRay> ray_;
    };

    /// What a kind of query's needsCollision answers depend on besides the indexed object, its
    /// user index and its watched value (see Watch): queries of one kind share remembered answers.
    using QueryKind = std::array<std::int32_t, 4>;
    /// The slot that remembers `kind`'s answers, -1 when too many kinds are in use.
    int KindSlot(const QueryKind& kind) {
        // Rays of one kind mostly come together (the wheels, then the sensors).
        return lastKind_ >= 0 && SameKind(kinds_[static_cast<size_t>(lastKind_)], kind) ? lastKind_ : FindKind(kind);
    }
    /// Whether two kinds are the same, in two word compares rather than a call to memcmp.
    static bool SameKind(const QueryKind& a, const QueryKind& b) {
        std::uint64_t x[2], y[2];
        std::memcpy(x, a.data(), sizeof x);
        std::memcpy(y, b.data(), sizeof y);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    /// Forgets every remembered answer (something they depend on changed).
    void ForgetAnswers();
    /// Answers about `entry` are asked again whenever `*value` changes; `value` must live while
    /// the entry does (until it is dropped or the grid rebuilt).
    void Watch(int entry, const int* value);

    /// A mesh triangle in its object's frame (m), with the sums of Bullet's ray test that
    /// depend on it alone.
    struct Triangle {
        btVector3 corner[3];
        btVector3 normal, unit;     // (v1 - v0) × (v2 - v0), and it normalised
        btScalar plane, tolerance;  // corner 0 · normal, and the edge test's limit
    };

    /// Whether boxes are met by an exact slab test (true, the default) or by Bullet's
    /// approximate convex ray test, as Bullet's own rayTest meets them.
    void setExactBoxes(bool value) { exactBoxes_ = value; }
    /// Whether a ray of a kind (see KindSlot) steps over the objects its callback refuses by
    /// each cell's list of objects (true, the default), or looks at each object's run in turn.
    /// Both give the same hits; the list is kept only while there are at most 64 entries.
    void setCellLists(bool value) { cellLists_ = value; }
    /// Whether rays take the shortcuts that give Bullet's answers with fewer sums (true, the
    /// default): triangle edges tested side by side, a hit far inside its object's broadphase
    /// leaf taken as offered, and a query whose cells hold nothing it takes ended at once.
    void setShortcuts(bool value) { shortcuts_ = value; }
    bool shortcuts() const { return shortcuts_; }
    /// Whether a triangle is first tried by its outline seen from above (true, the default):
    /// a ray wholly outside it cannot hit it, and is spared the exact sums. The same hits.
    void setFootprints(bool value) { useFootprints_ = value; }
    /// Offers every indexed object near the segment `from`→`to` (world, m) to `callback`:
    /// needsCollision first, then hits through addSingleResult as Bullet's rayTest does.
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback);
    /// The same, with the segment's broadphase ray (made if needed); with `triggers` false,
    /// triggers are passed without asking the callback (for one that refuses them all).
    /// With `kind` a slot from KindSlot, whose answers the callback gives, they are asked once
    /// per object, not once per query.
    void RayTest(const btVector3& from, const btVector3& to, LazyBroadphaseRay& broadphase,
                 btCollisionWorld::RayResultCallback& callback, bool triggers = true, int kind = -1);
    /// Whether a sphere of `radius` (m) swept from `from` to `to` may touch an indexed object
    /// that `filter`'s needsCollision accepts; false means a sweep surely finds nothing here.
    bool MayTouch(const btVector3& from, const btVector3& to, float radius,
                  const btCollisionWorld::ConvexResultCallback& filter);
    /// The same for every indexed object that is no trigger, whatever asks: false means no
    /// sweep of a sphere of `radius` (m) or less inside that path's reach can stop at one.
    bool MayTouch(const btVector3& from, const btVector3& to, float radius);
    /// Every indexed object with something whose bounds may meet the world box `low`..`high`
    /// (m), each once, into `out` (cleared first): all that a sweep inside the box could touch.
    void ObjectsNear(const btVector3& low, const btVector3& high, std::vector<btCollisionObject*>& out);
    /// Whether entry `entry` may have something within the world box `low`..`high` (m);
    /// false means none of its triangles' (or its shape's) bounds meet the box. A dropped
    /// entry may have anything anywhere.
    bool MayOverlap(int entry, const btVector3& low, const btVector3& high) const;

private:
    static constexpr int kKinds = 16;  // kinds of query whose answers are remembered at once
    struct Entry {
        btCollisionObject* object = nullptr;  // null once dropped
        btTransform toLocal;                  // world to the object's frame
        bool mesh = false;
        bool trigger = false;
        std::uint32_t stamp = 0;  // the query that last looked at it
        bool accepted = false;    // the callback's needsCollision in that query
        // A mesh's ray in its own frame, and its broadphase verdict, are worked out in a
        // query only once one of its triangles is tried, or hit.
        std::uint32_t localStamp = 0, offerStamp = 0;
        bool offered = false;
        bool identity = false;  // a mesh unmoved at the origin, whose frame changes no finite point
        btVector3 localFrom, localTo;
        // Remembered needsCollision answers per kind of query: 0 not asked, 1 yes, 2 no. They
        // hold while the object's user index and the watched value stay as they were.
        std::uint8_t answers[kKinds] = {};
        const int* watched = nullptr;
        int seen = 0, seenIndex = 0;
    };
    struct Item {
        float low[3], high[3];  // world bounds, a little wider than the shape (m)
        std::uint32_t entry : 31;
        std::uint32_t trigger : 1;  // its object's, so a ray that skips triggers need not look
        std::int32_t triangle;  // index in its mesh; -1 for a whole shape
        std::uint32_t id;       // its place in items_
    };

    // Leaves an element it makes without a value uninitialised: the build writes every one.
    template <typename T>
    struct Unfilled : std::allocator<T> {
        Unfilled() = default;
        template <typename U>
        Unfilled(const Unfilled<U>&) noexcept {}
        template <typename U>
        struct rebind {
            using other = Unfilled<U>;
        };
        template <typename U, typename... Args>
        void construct(U* at, Args&&... args) {
            if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(at)) U;
            else ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };

    struct Ray;
    struct Run;
    struct Span {
        int c0, c1, r0, r1;  // the cells an item covers; c0 -1 for one too wide to bin
    };

    void AddObject(int entry);
    struct Footprint;
    void AddItem(const Item& item, const btVector3* triangle, const btVector3* world, float margin, bool finite);
    static Footprint Outline(const btVector3* at, float margin, bool finite);
    static bool Binnable(const Item& item);
    void Bin();
    void Fill(const std::vector<Span, Unfilled<Span>>& spans);
    void GroupOutlines();
    struct FourOutlines;
    const FourOutlines* Grouped(const Run& run) const;
    static void Widen(Run& run, const Item& item);
    void NextQuery();
    bool ClipToGrid(const Ray& ray, float slack, float& t0, float& t1) const;
    [[gnu::always_inline]] inline bool OneCell(const Ray& ray, float slack, size_t& cell) const;
    template <typename Visit>
    bool ForRuns(const btVector3& low, const btVector3& high, Visit&& visit) const;
    template <typename Cells>
    bool ForCells(const Ray& ray, float slack, Cells&& cells) const;
    template <typename Cells>
    bool ForRows(const Ray& ray, float slack, Cells&& cells) const;
    template <typename Take>
    bool BoundsMayHold(const btVector3& from, const btVector3& to, Take&& take) const;
    template <bool Widened, bool OutlineFirst, typename Accept, typename Reach, typename Walk, typename Hit>
    bool ForItems(const Ray& ray, float widen, bool triggers, Accept&& accept, Reach&& reach, Walk&& walk, Hit&& hit);
    template <bool Widened, bool OutlineFirst, typename Reach, typename Hit>
    bool ForRunItems(const Run& run, const Ray& ray, float widen, Reach&& reach, Hit&& hit) const;
    template <typename Hit>
    bool ForListedItems(const Ray& ray, bool triggers, int kind, btCollisionWorld::RayResultCallback& callback,
                        bool looked, Hit&& hit);
    bool MayTake(const btVector3& from, const btVector3& to, bool triggers, int kind,
                 const btCollisionWorld::RayResultCallback& callback);
    [[gnu::always_inline]] inline void TestItem(const Item& item, const Ray& ray, LazyBroadphaseRay& broadphase,
                                                btCollisionWorld::RayResultCallback& callback);
    [[gnu::noinline]] void TestInside(const Item& item, const Ray& ray, LazyBroadphaseRay& broadphase,
                                      btCollisionWorld::RayResultCallback& callback);
    bool Offered(Entry& entry, LazyBroadphaseRay& broadphase) const;
    [[gnu::noinline]] void TestShape(Entry& entry, const Ray& ray, LazyBroadphaseRay& broadphase,
                                     btCollisionWorld::RayResultCallback& callback);
    [[gnu::noinline]] void ToLocal(Entry& entry, const Ray& ray) const;
    [[gnu::noinline]] void ReportTriangle(const Item& item, Entry& entry, const Ray& ray, float fraction,
                                          const btVector3& normal, LazyBroadphaseRay& broadphase,
                                          btCollisionWorld::RayResultCallback& callback) const;
    static bool SurelyOffered(const Entry& entry, const Ray& ray);
    int FindKind(const QueryKind& kind);
    bool Answer(Entry& entry, int kind, const btCollisionWorld::RayResultCallback& callback);
    static void LeaflessBounds(const btCollisionObject& object, btVector3& low, btVector3& high);
    template <typename Callback>
    static bool Accepts(const Entry& entry, const Callback& callback);

    std::vector<Entry> entries_;
    std::vector<Item> items_;
    std::vector<Triangle, Unfilled<Triangle>> triangles_;  // one per item (left empty for whole shapes)
    // A triangle's outline seen from above: lane k is its edge k's line in x and z, at + b z + c
    // the distance (m) inside it, less a margin; a line of zeros and a huge c passes everything.
    struct alignas(16) Footprint {
        float a[4], b[4], c[4];
    };
    std::vector<Footprint, Unfilled<Footprint>> footprints_;  // one per item, as triangles_
    std::vector<std::uint32_t> itemStamp_;
    std::vector<Item> wide_;  // items covering too many cells to bin
    struct Run {
        std::uint32_t entry : 31;
        std::uint32_t trigger : 1;
        std::uint32_t first, last;  // that object's items of one cell, in cellItems_
        float low[3], high[3];      // their bounds together (m)
        // Its items' outlines, four to a group, from here in runOutlines_: grouped when a ray
        // first needs them (rays meet few of a track's cells), kUngrouped till then.
        mutable std::uint32_t outlines;
    };
    static constexpr std::uint32_t kUngrouped = ~std::uint32_t{0};
    // Four items' outlines side by side, lane j item j's: a[k], b[k], c[k] its edge k's line (see
    // Footprint; its fourth line is always open). Lanes past a run's end are open.
    struct alignas(16) FourOutlines {
        float a[3][4], b[3][4], c[3][4];
    };
    // Room for every run's groups is kept from the build, so grouping never allocates.
    mutable std::vector<FourOutlines, Unfilled<FourOutlines>> runOutlines_;
    std::vector<std::uint32_t> cellStart_;  // each cell's runs, in runs_
    // Each cell's entries, bit i for entry i: its runs come in that order, so a bit's place
    // among the cell's bits is its run's. Empty with more than 64 entries.
    std::vector<std::uint64_t> cellEntries_;
    std::uint64_t triggerEntries_ = 0;  // the same bits for the entries that are triggers
    std::vector<Run, Unfilled<Run>> runs_;
    std::vector<Item, Unfilled<Item>> cellItems_;  // copies, cell by cell, so a ray reads one stretch of memory
    float originX_ = 0, originZ_ = 0, cell_ = 4, perCell_ = 0.25f;  // perCell_ = 1 / cell_
    int columns_ = 0, rows_ = 0;
    int dropped_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<QueryKind> kinds_;  // slot by slot
    int lastKind_ = -1;
    bool exactBoxes_ = true;
    bool cellLists_ = true;
    bool shortcuts_ = true;
    bool useFootprints_ = true;
};
