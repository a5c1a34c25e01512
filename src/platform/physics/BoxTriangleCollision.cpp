#include "platform/physics/BoxTriangleCollision.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// A later axis replaces the best so far only when clearly better, so a box resting on a face
// keeps that face's normal from step to step instead of flickering to a near-equal edge.
constexpr btScalar kRelativeTolerance = 0.98f;
constexpr btScalar kAbsoluteTolerance = 0.001f;  // m
constexpr btScalar kNoArea = 1e-12f;             // squared length of a cross too short to be an axis
constexpr int kBuffer = 16;                      // corners a clipped polygon may reach, with room

enum class Feature { TriangleFace, BoxFace, Edges };

struct Axis {
    btVector3 normal;               // unit, from the triangle to the box
    btScalar overlap = BT_LARGE_FLOAT;  // m; below 0 they are apart
    Feature feature = Feature::TriangleFace;
    int box = 0;   // the box's axis (BoxFace, Edges)
    int edge = 0;  // the triangle's edge (Edges)
};

struct Shapes {
    btVector3 half;   // box half extents (m)
    btVector3 v[3];   // triangle corners, box frame
    btVector3 e[3];   // triangle edges: e[j] runs from v[j] to v[j + 1]
    btScalar margin;  // the triangle's thickness (m)
    btScalar reach;   // contacts this far apart still count (m)
};

// How far the box and the triangle overlap along unit `axis`, and which way the box leaves;
// false when they are apart along it by more than the reach.
bool Overlap(const Shapes& s, const btVector3& axis, Feature feature, int box, int edge, Axis& best) {
    const btScalar r = std::fabs(axis.x()) * s.half.x() + std::fabs(axis.y()) * s.half.y() + std::fabs(axis.z()) * s.half.z();
    const btScalar p0 = axis.dot(s.v[0]), p1 = axis.dot(s.v[1]), p2 = axis.dot(s.v[2]);
    const btScalar above = r - (std::min({p0, p1, p2}) - s.margin);  // triangle on the axis's side
    const btScalar below = std::max({p0, p1, p2}) + s.margin + r;
    const btScalar overlap = std::min(above, below);
    if (overlap < -s.reach) return false;
    if (best.overlap == BT_LARGE_FLOAT || overlap < kRelativeTolerance * best.overlap - kAbsoluteTolerance)
        best = {above < below ? -axis : axis, overlap, feature, box, edge};
    return true;
}

btVector3 Unit(int axis) {
    btVector3 u(0, 0, 0);
    u[axis] = 1;
    return u;
}

// Keeps the part of polygon `in` where plane · p >= offset, as Sutherland and Hodgman do.
int Clip(const btVector3* in, int count, const btVector3& plane, btScalar offset, btVector3* out) {
    int n = 0;
    for (int i = 0; i < count && n < kBuffer - 1; ++i) {
        const btVector3& a = in[i];
        const btVector3& b = in[i + 1 < count ? i + 1 : 0];
        const btScalar da = plane.dot(a) - offset, db = plane.dot(b) - offset;
        if (da >= 0) out[n++] = a;
        if ((da >= 0) != (db >= 0)) out[n++] = a + (b - a) * (da / (da - db));
    }
    return n;
}

void Add(BoxTriangleCollision::Contact& contact, const btVector3& point, btScalar depth, btScalar reach) {
    if (depth > reach || contact.count == BoxTriangleCollision::kMaxPoints) return;
    contact.points[contact.count] = point;
    contact.depths[contact.count++] = depth;
}

// The box's face turned most towards the triangle, cut to the triangle's sides.
void TriangleFaceContact(const Shapes& s, const btVector3& face, BoxTriangleCollision::Contact& contact) {
    const btVector3& n = contact.normal;
    const int k = n.absolute().maxAxis(), i1 = (k + 1) % 3, i2 = (k + 2) % 3;
    btVector3 a[kBuffer], b[kBuffer];
    const btScalar signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        a[c][k] = n[k] > 0 ? -s.half[k] : s.half[k];
        a[c][i1] = signs[c][0] * s.half[i1];
        a[c][i2] = signs[c][1] * s.half[i2];
    }
    int count = 4;
    for (int j = 0; j < 3 && count > 0; ++j) {
        const btVector3 inward = face.cross(s.e[j]);  // the corners wound round `face` keep it inside
        count = Clip(j % 2 ? b : a, count, inward, inward.dot(s.v[j]), j % 2 ? a : b);
    }
    const btVector3* kept = b;  // three clips: the last wrote b
    for (int c = 0; c < count; ++c) {
        const btScalar depth = n.dot(kept[c] - s.v[0]) - s.margin;
        Add(contact, kept[c] - n * depth, depth, s.reach);
    }
}

// The triangle cut to the side faces of the box's face that looks at it.
void BoxFaceContact(const Shapes& s, int k, BoxTriangleCollision::Contact& contact) {
    const btVector3& n = contact.normal;
    const btScalar side = n[k] > 0 ? -1 : 1;  // the face at side * half[k] looks at the triangle
    btVector3 a[kBuffer] = {s.v[0], s.v[1], s.v[2]}, b[kBuffer];
    int count = 3;
    const int across[2] = {(k + 1) % 3, (k + 2) % 3};
    for (int c = 0; c < 4 && count > 0; ++c) {
        const btVector3 plane = Unit(across[c / 2]) * (c % 2 ? -1 : 1);  // keeps -half <= x <= half
        count = Clip(c % 2 ? b : a, count, plane, -s.half[across[c / 2]], c % 2 ? a : b);
    }
    for (int c = 0; c < count; ++c)  // four clips: the last wrote a
        Add(contact, a[c] + n * s.margin, side * a[c][k] - s.half[k] - s.margin, s.reach);
}

// The box's corner that reaches furthest against the normal `n`, towards the triangle.
btVector3 DeepestCorner(const Shapes& s, const btVector3& n) {
    btVector3 corner(0, 0, 0);  // the fourth lane set too: it is copied out
    for (int i = 0; i < 3; ++i) corner[i] = n[i] > 0 ? -s.half[i] : s.half[i];
    return corner;
}

// Closest points of segments p + s d and q + t e, s and t in 0..1.
void ClosestPoints(const btVector3& p, const btVector3& d, const btVector3& q, const btVector3& e, btVector3& onP,
                   btVector3& onQ) {
    const btVector3 r = p - q;
    const btScalar dd = d.dot(d), ee = e.dot(e), de = d.dot(e), dr = d.dot(r), er = e.dot(r);
    const btScalar denominator = dd * ee - de * de;
    btScalar s = denominator > kNoArea ? btClamped((de * er - dr * ee) / denominator, btScalar(0), btScalar(1)) : 0;
    btScalar t = (de * s + er) / ee;
    if (t < 0) {
        t = 0;
        s = btClamped(-dr / dd, btScalar(0), btScalar(1));
    } else if (t > 1) {
        t = 1;
        s = btClamped((de - dr) / dd, btScalar(0), btScalar(1));
    }
    onP = p + d * s;
    onQ = q + e * t;
}

// The box's edge along axis `k` that reaches furthest towards the triangle, against edge `j`.
void EdgeContact(const Shapes& s, int k, int j, BoxTriangleCollision::Contact& contact) {
    const btVector3& n = contact.normal;
    btVector3 corner = DeepestCorner(s, n);
    corner[k] = -s.half[k];
    btVector3 onBox, onTriangle;
    ClosestPoints(corner, Unit(k) * (2 * s.half[k]), s.v[j], s.e[j], onBox, onTriangle);
    Add(contact, onTriangle + n * s.margin, n.dot(onBox - onTriangle) - s.margin, s.reach);
}

// The box's corner deepest in the triangle: a last answer when clipping kept nothing of an
// overlap (only rounding can do that).
void CornerContact(const Shapes& s, btScalar overlap, BoxTriangleCollision::Contact& contact) {
    const btVector3& n = contact.normal;
    const btVector3 corner = DeepestCorner(s, n);
    Add(contact, corner + n * overlap, -overlap, s.reach);
}
}  // namespace

btCollisionAlgorithm* BoxTriangleCollision::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                                const btCollisionObjectWrapper* box,
                                                                                const btCollisionObjectWrapper* triangle) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleCollision));
    return new (memory) BoxTriangleCollision(info, box, triangle);
}

BoxTriangleCollision::BoxTriangleCollision(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*,
                                           const btCollisionObjectWrapper*)
    : btCollisionAlgorithm(info), manifold_(info.m_manifold) {}

BoxTriangleCollision::~BoxTriangleCollision() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxTriangleCollision::Find(const btVector3& half, const btVector3 corners[3], btScalar margin, btScalar reach,
                                Contact& contact) {
    contact.count = 0;
    Shapes s{half, {corners[0], corners[1], corners[2]}, {}, margin, reach};
    for (int j = 0; j < 3; ++j) s.e[j] = s.v[j < 2 ? j + 1 : 0] - s.v[j];
    btVector3 face = s.e[0].cross(s.v[2] - s.v[0]);
    if (face.length2() < kNoArea) return;  // a sliver has no side to meet
    face.normalize();
    Axis best;
    if (!Overlap(s, face, Feature::TriangleFace, 0, 0, best)) return;
    for (int k = 0; k < 3; ++k)
        if (!Overlap(s, Unit(k), Feature::BoxFace, k, 0, best)) return;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            btVector3 axis = Unit(k).cross(s.e[j]);
            const btScalar length2 = axis.length2();
            if (length2 < kNoArea * s.e[j].length2()) continue;  // parallel: the faces' axes cover it
            if (!Overlap(s, axis / std::sqrt(length2), Feature::Edges, k, j, best)) return;
        }
    contact.normal = best.normal;
    switch (best.feature) {
        case Feature::TriangleFace: TriangleFaceContact(s, face, contact); break;
        case Feature::BoxFace: BoxFaceContact(s, best.box, contact); break;
        case Feature::Edges: EdgeContact(s, best.box, best.edge, contact); break;
    }
    if (contact.count == 0 && best.overlap > 0) CornerContact(s, best.overlap, contact);
}

void BoxTriangleCollision::processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                                            const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(box->getCollisionObject(), triangle->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    const btTransform& frame = box->getWorldTransform();
    const btTransform toBox = frame.inverseTimes(triangle->getWorldTransform());
    const auto& shape = *static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btVector3 corners[3] = {toBox(shape.m_vertices1[0]), toBox(shape.m_vertices1[1]), toBox(shape.m_vertices1[2])};
    // Bullet rounds a box's edges by its margin: the core box against the triangle thickened
    // by both margins is that same shape, so boxes slide over the seams of a mesh as before.
    const auto& cube = *static_cast<const btBoxShape*>(box->getCollisionShape());
    Contact contact;
    Find(cube.getHalfExtentsWithoutMargin(), corners, shape.getMargin() + cube.getMargin(),
         manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold, contact);
    const btVector3 normal = frame.getBasis() * contact.normal;
    for (int i = 0; i < contact.count; ++i) contact.points[i] -= contact.normal * cube.getMargin();
    for (int i = 0; i < contact.count; ++i) result->addContactPoint(normal, frame(contact.points[i]), contact.depths[i]);
    if (ownManifold_) result->refreshContactPoints();
}

void BoxTriangleCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    if (ownManifold_ && manifold_) manifolds.push_back(manifold_);
}
