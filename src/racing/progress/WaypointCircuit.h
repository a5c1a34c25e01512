#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"
#include "platform/uikit/Color.h"
#include "racing/progress/RoutePoint.h"

#include <vector>

class Transform;

namespace Tarvik {

class WaypointCircuit;

/// The route nodes of a circuit, in driving order.
struct WaypointList {
    WaypointCircuit* circuit = nullptr;
    std::vector<Transform*> items;
};

/// The closed route through the nodes: a uniform Catmull-Rom spline, measured along the
/// straight lines between the nodes.
class WaypointCircuit : public Component {
public:
    /// Four floats worked on at once (x, y, z and an unused lane).
    using Lanes = float __attribute__((vector_size(16)));
    /// One stretch of the spline: the terms that do not change along it, a lane an axis.
    struct Segment {
        Lanes constant, linear, square, cube;
    };

    WaypointList waypointList;
    std::vector<float> distances;  ///< cumulative m at each cached point (n + 1 entries)
    int numPoints = 0;
    std::vector<Vector3> points;   ///< node positions (n + 1 entries; the last repeats the first)
    bool showPath = true;          ///< editor drawing only
    float pathSmoothness = 100;    ///< editor drawing only
    Color pathColor = {1.0f, 0.92f, 0.016f, 1.0f};  ///< editor drawing only

    /// Takes the nodes from this object's descendants when the scene listed none, then caches.
    void Awake() override;
    /// Caches node positions and distances; with fewer than two nodes caches nothing.
    void CachePositionsAndDistances();
    /// One lap in metres (0 with fewer than two nodes).
    float Length() {
        if (length_ == 0 && !distances.empty()) length_ = distances.back();
        return length_;
    }
    /// Changes each time the route is cached (of any circuit), so kept route points can tell they are stale.
    unsigned revision() const { return revision_; }
    /// The route's nodes.
    const std::vector<Transform*>& Waypoints() const { return waypointList.items; }
    /// The spline position `dist` metres along the route (wrapped to one lap).
    Vector3 GetRoutePosition(float dist);
    /// The position at `dist` and the unit direction towards 0.1 m further on.
    RoutePoint GetRoutePoint(float dist);
    /// As GetRoutePosition, starting the segment search at `hint` (a node index the caller
    /// keeps between calls) and leaving there the segment found; same result for any hint.
    Vector3 GetRoutePosition(float dist, int& hint);
    /// As GetRoutePoint, with a remembered segment as for GetRoutePosition.
    RoutePoint GetRoutePoint(float dist, int& hint);

private:
    int SegmentFrom(float dist, int hint) const;
    void SegmentNodes(int point);
    Vector3 PositionInSegment(float dist, int point);
    Vector3 PositionInSegment(float dist, int point, float start);

    float length_ = 0;
    unsigned revision_ = 0;
    static inline unsigned lastRevision_ = 0;  // shared, so no two cachings look alike
    std::vector<Segment> segments_;  // by the cached point that ends each stretch (n + 1)
    // Scratch of the spline evaluation, kept as the design names it.
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    float i = 0;
};

}  // namespace Tarvik
