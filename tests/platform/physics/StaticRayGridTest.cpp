#include "platform/physics/StaticRayGrid.h"

#include "IndexedPart.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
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
        array.addIndexedMesh(IndexedPart(points.data(), static_cast<int>(points.size() / 3), indices.data(),
                                         static_cast<int>(indices.size() / 3)),
                             PHY_INTEGER);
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

namespace {
// A bumpy mesh of 1 m quads in a Bullet world of its own, to ask both for the same rays.
struct BumpyGround {
    std::vector<btScalar> points;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject object;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    BumpyGround() {
        constexpr int kQuads = 24;
        for (int i = 0; i <= kQuads; ++i)
            for (int j = 0; j <= kQuads; ++j)
                points.insert(points.end(), {btScalar(i), 0.3f * std::sin(0.9f * i + 0.4f * j), btScalar(j)});
        for (int i = 0; i < kQuads; ++i)
            for (int j = 0; j < kQuads; ++j) {
                int a = i * (kQuads + 1) + j, b = a + kQuads + 1;
                indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
            }
        array.addIndexedMesh(IndexedPart(points.data(), static_cast<int>(points.size() / 3), indices.data(),
                                         static_cast<int>(indices.size() / 3)),
                             PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
        object.setCollisionShape(shape.get());
        world.addCollisionObject(&object);
        world.updateAabbs();
    }

    // Whether `point` is within a few mm of an edge two of the triangles share.
    static bool OnSharedEdge(const btVector3& point) {
        const float x = point.x() - std::floor(point.x()), z = point.z() - std::floor(point.z());
        auto near = [](float v) { return std::fabs(v) < 3e-3f; };
        return near(x) || near(1 - x) || near(z) || near(1 - z) || near(x + z - 1);
    }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// Short rays down and slanting, each straddling or just inside a cell's edge and the edges of
// the quads, must find what Bullet finds to the bit: the grid meets a ray that keeps within one
// cell there alone, and must not lose the next cell's triangles to that shortcut.
TEST(StaticRayGrid, ShortRaysAtCellEdgesHitAsBulletDoes) {
    BumpyGround ground;
    StaticRayGrid grid;
    grid.Build({&ground.object});
    int hits = 0;
    // Cells are 4 m wide from just below x = z = 0: try the ground's edges, cell edges near
    // 4 and 8 m, and points far from both.
    const float bases[] = {0, 3.999f, 4, 7.95f, 8.02f, 10.5f, 24};
    const float offsets[] = {-0.03f, -0.0105f, -0.001f, -1e-6f, 0, 1e-6f, 0.001f, 0.0105f, 0.03f};
    const btVector3 slants[] = {{0, -1, 0}, {0.02f, -1, 0}, {-0.02f, -1, 0.02f}, {0.3f, -1, -0.2f}};
    for (float bx : bases)
        for (float ox : offsets)
            for (float bz : bases)
                for (float oz : offsets)
                    for (const btVector3& slant : slants) {
                        const btVector3 from(bx + ox, 0.6f, bz + oz), to = from + slant.normalized() * 1.2f;
                        btCollisionWorld::ClosestRayResultCallback bullet(from, to), ours(from, to);
                        ground.world.rayTest(from, to, bullet);
                        grid.RayTest(from, to, ours);
                        ASSERT_EQ(ours.hasHit(), bullet.hasHit()) << from.x() << ", " << from.z();
                        if (!bullet.hasHit()) continue;
                        ++hits;
                        EXPECT_TRUE(SameBits(ours.m_closestHitFraction, bullet.m_closestHitFraction))
                            << from.x() << ", " << from.z();
                        // Two triangles met at the same fraction on their shared edge may come in
                        // either order; elsewhere the normal is Bullet's to the bit.
                        if (BumpyGround::OnSharedEdge(bullet.m_hitPointWorld)) continue;
                        for (int a = 0; a < 3; ++a)
                            EXPECT_TRUE(SameBits(ours.m_hitNormalWorld[a], bullet.m_hitNormalWorld[a]))
                                << from.x() << ", " << from.z() << " axis " << a;
                    }
    EXPECT_GT(hits, 4000) << "the rays must really meet the ground";
}

namespace {
// The bumpy ground with boxes on it across many cells, each with a layer a ray's mask takes or
// refuses; every third box is a trigger.
struct LayeredScene : BumpyGround {
    btBoxShape box{btVector3(0.4f, 0.8f, 0.4f)};
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<int> layers;  // by user index: the ground's, then each box's
    std::vector<btCollisionObject*> objects;

    LayeredScene() {
        object.setUserIndex(0);
        layers.push_back(0);
        objects.push_back(&object);
        for (int i = 0; i < 24; ++i) {
            auto& added = boxes.emplace_back(std::make_unique<btCollisionObject>());
            added->setCollisionShape(&box);
            added->getWorldTransform().setOrigin(btVector3(1.3f + 0.93f * i, 0.6f, 2 + std::fmod(7.1f * i, 21.0f)));
            if (i % 3 == 2) added->setCollisionFlags(added->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            added->setUserIndex(static_cast<int>(layers.size()));
            layers.push_back(i % 4);
            world.addCollisionObject(added.get());
            objects.push_back(added.get());
        }
        world.updateAabbs();
    }
};

// A ray that takes only the layers in its mask, and triggers if asked.
struct LayerRay : btCollisionWorld::ClosestRayResultCallback {
    const std::vector<int>& layers;
    int mask;
    bool triggers;
    LayerRay(const btVector3& from, const btVector3& to, const std::vector<int>& l, int m, bool t)
        : ClosestRayResultCallback(from, to), layers(l), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && !object->hasContactResponse()) return false;
        return (mask >> layers[static_cast<size_t>(object->getUserIndex())]) & 1;
    }
};
}  // namespace

// Long rays of several masks, with and without triggers, must meet the same thing at the same
// fraction by each cell's list of objects as run by run, and as Bullet's own rayTest on what
// both meet; a layer changed between rays must be asked again.
TEST(StaticRayGrid, CellListsGiveTheRunByRunAnswers) {
    LayeredScene scene;
    StaticRayGrid grid;
    grid.setExactBoxes(false);  // boxes met as Bullet meets them, to compare with it
    grid.Build(scene.objects);
    for (size_t i = 0; i < scene.objects.size(); ++i) grid.Watch(static_cast<int>(i), &scene.layers[i]);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-2, 26), up(0.1f, 2.5f), turn(0, 6.2832f), reach(4, 30);
    int hits = 0, boxHits = 0, misses = 0;
    for (int round = 0; round < 6; ++round) {
        const int mask = round % 3 == 0 ? 0b1111 : round % 3 == 1 ? 0b0110 : 0b1010;
        const bool triggers = round % 2 == 1;
        const int kind = grid.KindSlot({mask, triggers, 0, 0});
        for (int change = 0; change < 4; ++change) {
            // Straight through one box (no other is in line) by the cell lists, its layer
            // changed between rays of one kind: watched, so asked again.
            scene.layers[5] = (scene.layers[5] + 1) % 4;
            const btVector3 centre = scene.objects[5]->getWorldTransform().getOrigin();
            const btVector3 from = centre - btVector3(0.05f, 0, 12), to = centre + btVector3(-0.05f, 0, 12);
            LayerRay through(from, to, scene.layers, mask, triggers);
            StaticRayGrid::LazyBroadphaseRay broadphase(from, to);
            grid.setCellLists(true);
            grid.RayTest(from, to, broadphase, through, triggers, kind);
            EXPECT_EQ(through.m_collisionObject == scene.objects[5], ((mask >> scene.layers[5]) & 1) != 0)
                << round << " layer " << scene.layers[5];
        }
        for (int i = 0; i < 400; ++i) {
            const float angle = turn(random);
            const btVector3 from(along(random), up(random), along(random));
            const btVector3 to = from + btVector3(std::cos(angle), -0.08f, std::sin(angle)) * reach(random);
            LayerRay listed(from, to, scene.layers, mask, triggers), walked(from, to, scene.layers, mask, triggers),
                bullet(from, to, scene.layers, mask, triggers);
            StaticRayGrid::LazyBroadphaseRay first(from, to), second(from, to);
            grid.setCellLists(true);
            grid.RayTest(from, to, first, listed, triggers, kind);
            grid.setCellLists(false);
            grid.RayTest(from, to, second, walked, triggers, kind);
            scene.world.rayTest(from, to, bullet);
            ASSERT_EQ(listed.m_collisionObject, walked.m_collisionObject) << round << " ray " << i;
            ASSERT_EQ(listed.m_collisionObject, bullet.m_collisionObject) << round << " ray " << i;
            if (!listed.hasHit()) {
                ++misses;
                continue;
            }
            ++hits;
            boxHits += listed.m_collisionObject != &scene.object;
            EXPECT_TRUE(SameBits(listed.m_closestHitFraction, walked.m_closestHitFraction)) << round << " ray " << i;
            for (int a = 0; a < 3; ++a)
                EXPECT_TRUE(SameBits(listed.m_hitNormalWorld[a], walked.m_hitNormalWorld[a])) << round << " ray " << i;
        }
    }
    EXPECT_GT(boxHits, 150) << "the rays must meet boxes of several layers";
    EXPECT_GT(hits - boxHits, 150) << "and the ground";
    EXPECT_GT(misses, 150) << "and pass refused ones";
}

// The bumpy ground with its broadphase leaf cut down to part of it, on all sides: the triangles
// outside the leaf are never offered, those just inside are, and a ray that meets a triangle
// near the leaf's faces must be refused or taken as Bullet's own slab sums decide. Rays with
// and without the grid's shortcuts must then meet the same triangle at the same bits as Bullet.
TEST(StaticRayGrid, ShortcutsGiveBulletsAnswersNearTheLeafsFaces) {
    BumpyGround ground;
    const btVector3 leafLow(5.5f, -0.12f, 6.25f), leafHigh(17.75f, 0.21f, 19.5f);
    // Set on the leaf itself: the broadphase's setAabb keeps a leaf that holds the new box.
    auto* proxy = static_cast<btDbvtProxy*>(ground.object.getBroadphaseHandle());
    auto& broadphase = static_cast<btDbvtBroadphase&>(*ground.world.getBroadphase());
    ASSERT_NE(proxy->stage, btDbvtBroadphase::STAGECOUNT) << "a leaf of the moving set";
    btDbvtVolume volume = btDbvtVolume::FromMM(leafLow, leafHigh);
    broadphase.m_sets[0].update(proxy->leaf, volume);
    ASSERT_EQ(proxy->leaf->volume.Mins(), leafLow);
    ASSERT_EQ(proxy->leaf->volume.Maxs(), leafHigh);
    StaticRayGrid grid;
    grid.Build({&ground.object});
    std::mt19937 random(11);
    std::uniform_real_distribution<float> nudge(-0.004f, 0.004f), across(0, 24), unit(0, 1);
    int hits = 0, refused = 0;
    for (int i = 0; i < 6000; ++i) {
        // Mostly beside a face of the leaf, on either side of it; the rest anywhere.
        btVector3 from(across(random), 0.6f, across(random));
        if (i % 4 == 0) from.setX((i % 8 ? leafLow.x() : leafHigh.x()) + nudge(random));
        if (i % 4 == 1) from.setZ((i % 8 > 4 ? leafLow.z() : leafHigh.z()) + nudge(random));
        if (i % 4 == 2) from.setY(leafHigh.y() + nudge(random));
        btVector3 to = from + btVector3(0.2f * unit(random) - 0.1f, -1, 0.2f * unit(random) - 0.1f) * 1.5f;
        if (i % 4 == 3) to.setY(leafLow.y() + nudge(random));
        btCollisionWorld::ClosestRayResultCallback bullet(from, to), quick(from, to), plain(from, to);
        ground.world.rayTest(from, to, bullet);
        grid.setShortcuts(true);
        grid.RayTest(from, to, quick);
        grid.setShortcuts(false);
        grid.RayTest(from, to, plain);
        ASSERT_EQ(quick.hasHit(), bullet.hasHit()) << "ray " << i;
        ASSERT_EQ(plain.hasHit(), bullet.hasHit()) << "ray " << i;
        // Through the ground's whole height over it, outside the leaf: missed only by refusal.
        const bool outside = from.x() < leafLow.x() || from.x() > leafHigh.x() || from.z() < leafLow.z() ||
                             from.z() > leafHigh.z();
        refused += !bullet.hasHit() && outside && to.y() < -0.5f && from.x() > 0.2f && from.x() < 23.8f &&
                   from.z() > 0.2f && from.z() < 23.8f;
        if (!bullet.hasHit()) continue;
        ++hits;
        EXPECT_TRUE(SameBits(quick.m_closestHitFraction, bullet.m_closestHitFraction)) << "ray " << i;
        EXPECT_TRUE(SameBits(quick.m_closestHitFraction, plain.m_closestHitFraction)) << "ray " << i;
        for (int a = 0; a < 3; ++a)
            EXPECT_TRUE(SameBits(quick.m_hitNormalWorld[a], plain.m_hitNormalWorld[a])) << "ray " << i << " axis " << a;
    }
    EXPECT_GT(hits, 1000) << "the rays must meet the ground inside the leaf";
    EXPECT_GT(refused, 2000) << "and be refused over it outside";
}

namespace {
// A nearest-hit ray that keeps every hit offered to it, in order.
struct OfferedHits : LayerRay {
    struct Offer {
        const btCollisionObject* object;
        int triangle;
        float fraction;
    };
    std::vector<Offer> offers;
    using LayerRay::LayerRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        offers.push_back({result.m_collisionObject,
                          result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1, result.m_hitFraction});
        return LayerRay::addSingleResult(result, normalInWorldSpace);
    }
};
}  // namespace

// Passing triangles by their outline seen from above must offer the callback the same hits,
// in the same order and to the bit, as trying each one's exact sums, and meet what Bullet
// meets: short rays down (straight and slanting) and long ones, by kind and without, through
// the ground, boxes and a steep moved mesh whose outlines are thin.
TEST(StaticRayGrid, FootprintsOfferTheExactSumsHits) {
    LayeredScene scene;
    BumpyGround wall;  // tipped up and moved into the scene
    wall.world.removeCollisionObject(&wall.object);
    wall.object.getWorldTransform().setBasis(btMatrix3x3(btQuaternion(btVector3(1, 0.2f, 0).normalized(), 1.3f)));
    wall.object.getWorldTransform().setOrigin(btVector3(3, -0.5f, 9));
    wall.object.setUserIndex(0);
    scene.world.addCollisionObject(&wall.object);
    scene.world.updateAabbs();
    std::vector<btCollisionObject*> objects = scene.objects;
    objects.push_back(&wall.object);
    StaticRayGrid grid;
    grid.setExactBoxes(false);
    grid.Build(objects);
    std::mt19937 random(23);
    std::uniform_real_distribution<float> along(-1, 25), up(0.3f, 1.6f), lean(-0.3f, 0.3f), turn(0, 6.2832f);
    int hits = 0, multiple = 0, wallHits = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool triggers = i % 2 == 1;
        const int mask = i % 3 == 0 ? 0b1111 : 0b0101;
        const int kind = i % 4 == 0 ? -1 : grid.KindSlot({mask, triggers, 0, 0});
        btVector3 from(along(random), up(random), along(random));
        if (i % 7 == 0) from = btVector3(std::round(from.x()), from.y(), std::round(from.z()));  // on the quads' corners
        btVector3 dir(0, -1, 0);  // straight down: no move along x or z
        if (i % 5 == 1) dir = btVector3(lean(random), -1, lean(random));
        if (i % 5 == 2) dir = btVector3(std::cos(turn(random)) * 8, -0.5f, std::sin(turn(random)) * 8);
        if (i % 5 == 3) dir = btVector3(0, -1, lean(random));
        const btVector3 to = from + dir * (i % 5 == 2 ? 3.0f : 2.0f);
        OfferedHits outlined(from, to, scene.layers, mask, triggers), exact(from, to, scene.layers, mask, triggers);
        LayerRay bullet(from, to, scene.layers, mask, triggers);
        StaticRayGrid::LazyBroadphaseRay first(from, to), second(from, to);
        grid.setFootprints(true);
        grid.RayTest(from, to, first, outlined, triggers, kind);
        grid.setFootprints(false);
        grid.RayTest(from, to, second, exact, triggers, kind);
        scene.world.rayTest(from, to, bullet);
        ASSERT_EQ(outlined.offers.size(), exact.offers.size()) << "ray " << i;
        for (size_t k = 0; k < exact.offers.size(); ++k) {
            EXPECT_EQ(outlined.offers[k].object, exact.offers[k].object) << "ray " << i << " offer " << k;
            EXPECT_EQ(outlined.offers[k].triangle, exact.offers[k].triangle) << "ray " << i << " offer " << k;
            EXPECT_TRUE(SameBits(outlined.offers[k].fraction, exact.offers[k].fraction)) << "ray " << i << " offer " << k;
        }
        ASSERT_EQ(outlined.m_collisionObject, bullet.m_collisionObject) << "ray " << i;
        if (!bullet.hasHit()) continue;
        ++hits;
        multiple += exact.offers.size() > 1;
        wallHits += bullet.m_collisionObject == &wall.object;
        EXPECT_TRUE(SameBits(outlined.m_closestHitFraction, bullet.m_closestHitFraction)) << "ray " << i;
    }
    EXPECT_GT(hits, 1500) << "the rays must meet things";
    EXPECT_GT(wallHits, 100) << "the steep mesh among them";
    EXPECT_GT(multiple, 30) << "and some more than one, nearer after farther";
}

// Rays that end a hair short of, on, or past a box's face or the ground must be offered the same
// hits, in the same order and to the bit, with the shortcuts (which pass bounds lying off a
// ray's own bounds unsummed) as without, and meet what Bullet meets.
TEST(StaticRayGrid, BoundsJustOffARaysEndAreMetAsWithoutShortcuts) {
    LayeredScene scene;
    StaticRayGrid grid;
    grid.setExactBoxes(false);
    grid.Build(scene.objects);
    const int kind = grid.KindSlot({0b1111, false, 0, 0});
    const float ends[] = {-0.0105f, -2e-3f, -1e-4f, -1e-6f, 0, 1e-6f, 1e-4f, 2e-3f, 0.0105f};
    std::mt19937 random(31);
    std::uniform_real_distribution<float> aside(-0.35f, 0.35f), along(0.5f, 23.5f);
    int hits = 0, near = 0;
    auto compare = [&](const btVector3& from, const btVector3& to, const char* what) {
        OfferedHits quick(from, to, scene.layers, 0b1111, false), plain(from, to, scene.layers, 0b1111, false);
        LayerRay bullet(from, to, scene.layers, 0b1111, false);
        StaticRayGrid::LazyBroadphaseRay first(from, to), second(from, to);
        grid.setShortcuts(true);
        grid.RayTest(from, to, first, quick, false, kind);
        grid.setShortcuts(false);
        grid.RayTest(from, to, second, plain, false, kind);
        scene.world.rayTest(from, to, bullet);
        ASSERT_EQ(quick.offers.size(), plain.offers.size()) << what;
        for (size_t k = 0; k < plain.offers.size(); ++k) {
            EXPECT_EQ(quick.offers[k].object, plain.offers[k].object) << what << " offer " << k;
            EXPECT_EQ(quick.offers[k].triangle, plain.offers[k].triangle) << what << " offer " << k;
            EXPECT_TRUE(SameBits(quick.offers[k].fraction, plain.offers[k].fraction)) << what << " offer " << k;
        }
        ASSERT_EQ(quick.m_collisionObject, bullet.m_collisionObject) << what;
        hits += bullet.hasHit();
    };
    for (int i = 0; i < 300; ++i) {
        // Down onto the ground, ending about where Bullet finds it.
        const btVector3 top(along(random), 1.2f, along(random));
        btCollisionWorld::ClosestRayResultCallback probe(top, top - btVector3(0, 3, 0));
        scene.world.rayTest(top, top - btVector3(0, 3, 0), probe);
        if (probe.hasHit() && probe.m_collisionObject == &scene.object) {
            ++near;
            for (float end : ends) compare(top, probe.m_hitPointWorld + btVector3(0, -end, 0), "ground");
        }
        // Along x and down onto a box's faces.
        const btCollisionObject& box = *scene.objects[1 + i % 24];
        const btVector3 centre = box.getWorldTransform().getOrigin();
        for (float end : ends) {
            const btVector3 side = centre + btVector3(0, aside(random) * 2, aside(random));
            compare(side - btVector3(2.5f, 0, 0), side - btVector3(0.4f - end, 0, 0), "side");
            const btVector3 above = centre + btVector3(aside(random), 0, aside(random));
            compare(above + btVector3(0, 1.6f, 0), above + btVector3(0, 0.8f - end, 0), "top");
        }
    }
    EXPECT_GT(near, 200) << "the rays must find the ground";
    EXPECT_GT(hits, 2000) << "and meet it and the boxes";
}

// A grid built again over the same objects, moved, must try the new outlines: none tried by
// rays before the rebuild may stay.
TEST(StaticRayGrid, RebuiltGridsTryTheNewOutlines) {
    BumpyGround ground;
    StaticRayGrid grid;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(0.2f, 23.8f), lean(-0.05f, 0.05f);
    auto compare = [&](const char* what) {
        int hits = 0;
        for (int i = 0; i < 2000; ++i) {
            const btVector3 from(across(random), 0.6f, across(random)), to = from + btVector3(lean(random), -1.2f, lean(random));
            btCollisionWorld::ClosestRayResultCallback bullet(from, to), ours(from, to);
            ground.world.rayTest(from, to, bullet);
            grid.RayTest(from, to, ours);
            EXPECT_EQ(ours.hasHit(), bullet.hasHit()) << what << " ray " << i;
            if (!bullet.hasHit() || !ours.hasHit()) continue;
            ++hits;
            EXPECT_TRUE(SameBits(ours.m_closestHitFraction, bullet.m_closestHitFraction)) << what << " ray " << i;
        }
        return hits;
    };
    grid.Build({&ground.object});
    EXPECT_GT(compare("as built"), 1500);
    ground.world.removeCollisionObject(&ground.object);
    ground.object.getWorldTransform().setOrigin(btVector3(0.45f, 0, 0.7f));
    ground.world.addCollisionObject(&ground.object);
    ground.world.updateAabbs();
    grid.Build({&ground.object});
    EXPECT_GT(compare("moved"), 1500);
}

// A broken mesh with a vertex at infinity must not stretch the grid without end. Bullet's own
// bounds for that mesh hold a NaN, so its broadphase offers it no ray; the grid is still built
// and finds what Bullet finds on the sound ground under it.
TEST(StaticRayGrid, AVertexAtInfinityNeitherHangsTheBuildNorHidesTheGround) {
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    std::vector<btScalar> points = {0, 0.5f, 0, 0, 0.5f, 9, 9, 0.5f, 0, 5, 0.4f, 5, inf, 0.4f, 5, 5, 0.4f, 7};
    std::vector<int> indices = {0, 1, 2, 3, 4, 5};
    btTriangleIndexVertexArray array;
    array.addIndexedMesh(IndexedPart(points.data(), 6, indices.data(), 2), PHY_INTEGER);
    btBvhTriangleMeshShape shape(&array, true, false);  // no tree: Bullet's would be built on the NaN
    btCollisionObject broken;
    broken.setCollisionShape(&shape);
    BumpyGround ground;
    StaticRayGrid grid;
    grid.Build({&broken, &ground.object});
    int hits = 0;
    for (float x = 0.25f; x < 9; x += 0.5f)
        for (float z = 0.25f; z < 9; z += 0.5f) {
            const btVector3 from(x, 0.6f, z), to(x, -0.6f, z);
            btCollisionWorld::ClosestRayResultCallback bullet(from, to), ours(from, to);
            ground.world.rayTest(from, to, bullet);
            grid.RayTest(from, to, ours);
            ASSERT_EQ(ours.hasHit(), bullet.hasHit()) << x << ", " << z;
            if (!bullet.hasHit()) continue;
            ++hits;
            EXPECT_EQ(ours.m_collisionObject, &ground.object) << x << ", " << z;
            EXPECT_TRUE(SameBits(ours.m_closestHitFraction, bullet.m_closestHitFraction)) << x << ", " << z;
        }
    EXPECT_GT(hits, 300);
}

// A corner that is not a number drops out of its triangle's bounds, wherever it stands: the
// triangle is still found near its other two corners, and nowhere else.
TEST(StaticRayGrid, ACornerNotANumberLeavesTheOtherCornersBounds) {
    const btScalar nan = std::numeric_limits<btScalar>::quiet_NaN();
    for (int bad = 0; bad < 3; ++bad) {
        std::vector<btScalar> points = {1, 0, 1, 3, 0.5f, 2, 2, 1, 3};
        for (int a = 0; a < 3; ++a) points[static_cast<size_t>(bad * 3 + a)] = nan;
        std::vector<int> indices = {0, 1, 2};
        btTriangleIndexVertexArray array;
        array.addIndexedMesh(IndexedPart(points.data(), 3, indices.data(), 1), PHY_INTEGER);
        btBvhTriangleMeshShape shape(&array, true, false);
        btCollisionObject object;
        object.setCollisionShape(&shape);
        StaticRayGrid grid;
        grid.Build({&object});
        const btVector3 tiny(0.01f, 0.01f, 0.01f);
        for (int k = 0; k < 3; ++k) {
            const btVector3 corner(points[static_cast<size_t>(k * 3)], points[static_cast<size_t>(k * 3 + 1)],
                                   points[static_cast<size_t>(k * 3 + 2)]);
            if (k == bad) continue;
            EXPECT_TRUE(grid.MayOverlap(0, corner - tiny, corner + tiny)) << bad << ", " << k;
        }
        EXPECT_FALSE(grid.MayOverlap(0, btVector3(6, -1, 6), btVector3(7, 2, 7))) << bad;
        EXPECT_FALSE(grid.MayOverlap(0, btVector3(0, 3, 0), btVector3(4, 4, 4))) << bad;  // above every corner
    }
}
