#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/KeptRoutePoint.h"
#include "racing/progress/WaypointCircuit.h"

#include <gtest/gtest.h>

#include <cstring>

using Tarvik::KeptRoutePoint;
using Tarvik::RoutePoint;
using Tarvik::WaypointCircuit;

namespace {
WaypointCircuit* Route(float side) {
    const Vector3 at[] = {{0, 0, 0}, {0, 0, side}, {side, 1, side}, {side, 0, 0}};
    auto* route = GameObject::Create("Path");
    for (const Vector3& p : at) GameObject::Create("Node", route->transform())->transform()->setPosition(p);
    return route->AddComponent<WaypointCircuit>();
}

bool Same(const RoutePoint& a, const RoutePoint& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.direction, &b.direction, sizeof a.direction) == 0;
}
}  // namespace

// A kept point is always the fresh look-up's: asked again, at a signed zero, on another route,
// and after its route was cached again with a node moved.
TEST(KeptRoutePoint, AlwaysGivesTheFreshLookUp) {
    platform::testing::Sandbox sandbox;
    WaypointCircuit* first = Route(100);
    WaypointCircuit* second = Route(60);
    KeptRoutePoint kept;
    WaypointCircuit::Span hint;
    struct Ask {
        WaypointCircuit* circuit;
        float dist;
    };
    for (Ask ask : {Ask{first, 150}, Ask{first, 150}, Ask{first, 0.0f}, Ask{first, -0.0f}, Ask{first, 0.0f},
                    Ask{second, 0.0f}, Ask{second, 150}, Ask{first, 150}})
        ASSERT_TRUE(Same(kept.At(*ask.circuit, ask.dist, hint), ask.circuit->GetRoutePoint(ask.dist))) << ask.dist;

    first->Waypoints()[2]->setPosition({100, 30, 120});
    first->CachePositionsAndDistances();
    RoutePoint moved = kept.At(*first, 150, hint);
    EXPECT_TRUE(Same(moved, first->GetRoutePoint(150)));
    EXPECT_GT(moved.position.y, 1.0f);  // on the lifted corner's side, not the old route
}
