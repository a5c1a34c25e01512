#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/WaypointCircuit.h"

#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using Tarvik::WaypointCircuit;

namespace {

// A 100 m square with nodes at its corners: a 400 m lap.
WaypointCircuit* Square(int corners = 4) {
    const Vector3 at[] = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
    auto* route = GameObject::Create("Path");
    for (int k = 0; k < corners; ++k) GameObject::Create("Node", route->transform())->transform()->setPosition(at[k]);
    return route->AddComponent<WaypointCircuit>();
}

}  // namespace

TEST(WaypointCircuit, MeasuresTheClosedLapAndPassesThroughItsNodes) {
    platform::testing::Sandbox sandbox;
    WaypointCircuit* circuit = Square();
    EXPECT_EQ(circuit->numPoints, 4);
    ASSERT_EQ(circuit->distances.size(), 5u);
    EXPECT_FLOAT_EQ(circuit->Length(), 400.0f);
    EXPECT_EQ(circuit->GetRoutePosition(100), (Vector3{0, 0, 100}));
    EXPECT_EQ(circuit->GetRoutePosition(200), (Vector3{100, 0, 100}));
    // Distances wrap to one lap either way.
    EXPECT_EQ(circuit->GetRoutePosition(500), circuit->GetRoutePosition(100));
    EXPECT_EQ(circuit->GetRoutePosition(-300), circuit->GetRoutePosition(100));
    Tarvik::RoutePoint mid = circuit->GetRoutePoint(150);
    EXPECT_NEAR(mid.direction.magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(mid.direction.x, 0.9f);  // along the top side, towards +X
}

TEST(WaypointCircuit, OneNodeIsNoRoute) {
    platform::testing::Sandbox sandbox;
    WaypointCircuit* circuit = Square(1);
    EXPECT_EQ(circuit->Length(), 0.0f);
    EXPECT_TRUE(circuit->distances.empty());
    EXPECT_EQ(circuit->GetRoutePosition(50), (Vector3{0, 0, 0}));
}

TEST(WaypointCircuit, ARememberedSegmentNeverChangesThePoint) {
    platform::testing::Sandbox sandbox;
    // Uneven sides and one node doubled, so that two cached distances are equal.
    const Vector3 at[] = {{0, 0, 0}, {0, 0, 30}, {0, 0, 30}, {80, 2, 45}, {90, 0, -20}, {40, 1, -35}};
    auto* route = GameObject::Create("Path");
    for (const Vector3& p : at) GameObject::Create("Node", route->transform())->transform()->setPosition(p);
    WaypointCircuit* circuit = route->AddComponent<WaypointCircuit>();
    float length = circuit->Length();
    const float probes[] = {0, 30, 30.0001f, 29.9999f, length, length - 0.05f, 0.05f, -12, length * 2.5f, 117.3f};
    for (int hint : {-1, 0, 1, 2, 3, 5, 6, 40}) {
        for (float dist : probes) {
            int kept = hint;
            EXPECT_EQ(circuit->GetRoutePosition(dist, kept), circuit->GetRoutePosition(dist)) << dist << " from " << hint;
            Tarvik::RoutePoint plain = circuit->GetRoutePoint(dist);
            Tarvik::RoutePoint hinted = circuit->GetRoutePoint(dist, kept);
            EXPECT_EQ(hinted.position, plain.position) << dist << " from " << hint;
            EXPECT_EQ(hinted.direction, plain.direction) << dist << " from " << hint;
        }
    }
    // Walking the lap in small steps with one remembered segment, as a racer does.
    int kept = -1;
    for (float dist = -3; dist < length * 2; dist += 1.7f)
        ASSERT_EQ(circuit->GetRoutePosition(dist, kept), circuit->GetRoutePosition(dist)) << dist;
}

// Between nodes the route is the uniform Catmull-Rom curve through its neighbours, measured along
// the chords; caching again after a node moved follows the node.
TEST(WaypointCircuit, FollowsTheSplineBetweenNodesAndANodeMoved) {
    platform::testing::Sandbox sandbox;
    WaypointCircuit* circuit = Square();
    auto curve = [](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
        float a = -0.5f * t * t * t + t * t - 0.5f * t, b = 1.5f * t * t * t - 2.5f * t * t + 1;
        float c = -1.5f * t * t * t + 2 * t * t + 0.5f * t, d = 0.5f * t * t * t - 0.5f * t * t;
        return p0 * a + p1 * b + p2 * c + p3 * d;
    };
    const Vector3 a{0, 0, 0}, b{0, 0, 100}, c{100, 0, 100}, d{100, 0, 0};
    struct Case {
        float dist;
        Vector3 expected;
    };
    const Case cases[] = {{25, curve(d, a, b, c, 0.25f)}, {150, curve(a, b, c, d, 0.5f)}, {390, curve(c, d, a, b, 0.9f)}};
    for (const Case& k : cases) {
        Vector3 at = circuit->GetRoutePosition(k.dist);
        EXPECT_NEAR(Vector3::Distance(at, k.expected), 0.0f, 1e-3f) << k.dist;
    }
    circuit->Waypoints()[1]->setPosition({0, 10, 100});
    circuit->CachePositionsAndDistances();
    float side = Vector3::Distance({0, 0, 0}, {0, 10, 100});
    EXPECT_NEAR(Vector3::Distance(circuit->GetRoutePosition(side), {0, 10, 100}), 0.0f, 1e-3f);
    Vector3 mid = circuit->GetRoutePosition(side * 0.5f);
    EXPECT_NEAR(Vector3::Distance(mid, curve(d, a, {0, 10, 100}, c, 0.5f)), 0.0f, 1e-3f);
}

namespace {
// The route position by the plain formula: the first cached point not short of the wrapped
// distance, the Catmull-Rom terms in Vector3 form, all as written before any shortcut.
Vector3 PlainPosition(const WaypointCircuit& c, float dist) {
    float length = c.distances.back();
    dist = Mathf::Repeat(dist, length);
    int n = c.numPoints;
    int point = static_cast<int>(std::lower_bound(c.distances.begin(), c.distances.begin() + n, dist) - c.distances.begin());
    auto at = [&](int k) { return c.points[static_cast<size_t>((k % n + n) % n)]; };
    Vector3 p0 = at(point - 2), p1 = at(point - 1), p2 = at(point == n ? 0 : point), p3 = at(point + 1);
    int start = point >= 1 ? point - 1 : point - 1 + n;
    float t = Mathf::InverseLerp(c.distances[static_cast<size_t>(start)], c.distances[static_cast<size_t>(point)], dist);
    Vector3 constant = 2.0f * p1, linear = p2 - p0, square = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    Vector3 cube = 3.0f * p1 - p0 - 3.0f * p2 + p3;
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (constant + linear * t + square * t2 + cube * t3);
}

bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The lane-wise spline, the in-lap shortcut of the wrap and the shared stretch of a point's
// two ends must give the plain formula's bits: at nodes, either side of them, at the lap's
// ends, over several laps, and walking as a racer does with remembered stretches.
TEST(WaypointCircuit, RouteQueriesGiveThePlainFormulasBits) {
    platform::testing::Sandbox sandbox;
    const Vector3 at[] = {{0, 0, 0}, {0.3f, 1, 30}, {0.3f, 1, 30}, {80, 2.5f, 45}, {90, -1, -20}, {40.7f, 1, -35}};
    auto* route = GameObject::Create("Path");
    for (const Vector3& p : at) GameObject::Create("Node", route->transform())->transform()->setPosition(p);
    WaypointCircuit* circuit = route->AddComponent<WaypointCircuit>();
    float length = circuit->Length();
    std::vector<float> probes = {0.0f, -0.0f, length, std::nextafter(length, 0.0f), std::nextafter(length, 2 * length),
                                 length - 0.1f, length - 0.05f, 3 * length, -length, std::nextafter(0.0f, 1.0f), -0.05f};
    for (float lap : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f})
        for (float node : circuit->distances)
            for (float offset : {-0.1f, -0.05f, -1e-4f, 0.0f, 1e-4f, 0.05f, 0.1f}) probes.push_back(lap * length + node + offset);
    for (float dist = -2 * length; dist < 4 * length; dist += 0.37f) probes.push_back(dist);
    int position = -1, point = -1;
    WaypointCircuit::Span positionSpan, pointSpan;
    for (float dist : probes) {
        Vector3 from = PlainPosition(*circuit, dist);
        Vector3 towards = (PlainPosition(*circuit, dist + 0.1f) - from).normalized();
        ASSERT_TRUE(SameBits(circuit->GetRoutePosition(dist, position), from)) << dist;
        ASSERT_TRUE(SameBits(circuit->GetRoutePosition(dist, positionSpan), from)) << dist;
        for (Tarvik::RoutePoint got : {circuit->GetRoutePoint(dist, point), circuit->GetRoutePoint(dist, pointSpan)}) {
            ASSERT_TRUE(SameBits(got.position, from)) << dist;
            ASSERT_TRUE(SameBits(got.direction, towards)) << dist;
        }
    }
}

// A kept stretch belongs to one caching of one route: asked of another route, or of the same
// route cached again with a node moved, it gives that route's point, not the stretch's.
TEST(WaypointCircuit, AKeptStretchFollowsTheRouteItIsAskedOf) {
    platform::testing::Sandbox sandbox;
    WaypointCircuit* square = Square();
    auto* route = GameObject::Create("Other");
    for (const Vector3& p : {Vector3{0, 5, 0}, Vector3{0, 5, 120}, Vector3{70, 5, 90}})
        GameObject::Create("Node", route->transform())->transform()->setPosition(p);
    WaypointCircuit* other = route->AddComponent<WaypointCircuit>();
    WaypointCircuit::Span span;
    ASSERT_TRUE(SameBits(square->GetRoutePoint(50, span).position, PlainPosition(*square, 50)));
    ASSERT_TRUE(SameBits(other->GetRoutePoint(50, span).position, PlainPosition(*other, 50)));
    ASSERT_TRUE(SameBits(square->GetRoutePosition(50, span), PlainPosition(*square, 50)));
    square->Waypoints()[1]->setPosition({0, 10, 100});
    square->CachePositionsAndDistances();
    Vector3 moved = square->GetRoutePosition(50, span);
    EXPECT_TRUE(SameBits(moved, PlainPosition(*square, 50)));
    EXPECT_GT(moved.y, 1.0f);
}
