#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/WaypointCircuit.h"

#include <gtest/gtest.h>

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
