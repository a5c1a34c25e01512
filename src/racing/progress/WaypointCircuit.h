#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Mathf.h"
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
    /// The stretch a caller's last look-up fell in, kept by the caller between look-ups so
    /// that the next one in the same stretch and lap needs no search and no wrap; any span
    /// gives the same result.
    struct Span {
        float start = 0, end = -1;  ///< m in the lap: the stretch covers (start, end]
        float width = 0;            ///< m: end - start
        float lapLow = 0, lapHigh = -1;  ///< m: unwrapped distances inside the lap, its ends left out
        float lapBase = 0;          ///< m: what the wrap takes off in that lap
        const Segment* terms = nullptr;
        int point = -1;             ///< the cached point that ends the stretch
        unsigned revision = 0;      ///< the route caching it was taken from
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
    /// As GetRoutePosition, from the stretch `span` keeps while the distance stays in it.
    Vector3 GetRoutePosition(float dist, Span& span) {
        if (span.revision == revision_ && span.lapLow < dist && dist < span.lapHigh) {
            float at = dist - span.lapBase;
            if (span.start < at && at <= span.end) return InSpan(span, at);
        }
        return FindPosition(dist, span);
    }
    /// As GetRoutePoint, from the stretch `span` keeps while both ends stay in it.
    RoutePoint GetRoutePoint(float dist, Span& span) {
        float ahead = dist + 0.1f;
        if (span.revision == revision_ && span.lapLow < dist && ahead < span.lapHigh) {
            float here = dist - span.lapBase, further = ahead - span.lapBase;
            if (span.start < here && further <= span.end) {
                Vector3 p1 = InSpan(span, here);
                Vector3 p2 = InSpan(span, further);
                return {p1, (p2 - p1).normalized()};
            }
        }
        return FindPoint(dist, span);
    }

private:
    // Mathf::Repeat's result to the bit: inside the lap the quotient rounds below 1, so the
    // formula gives the distance itself (0 and -0 go the long way: it turns -0 into +0).
    static float InLap(float dist, float length) {
        return dist > 0 && dist < length ? dist : Mathf::Repeat(dist, length);
    }
    // Inside (start, end] of a stretch of some length, InverseLerp's clamp and its check for
    // a stretch of none change nothing: the same division gives the same bits.
    Vector3 InSpan(const Span& span, float dist) {
        p1n = span.point - 1;
        i = (dist - span.start) / span.width;
        return CatmullRom(*span.terms, i);
    }
    static Vector3 CatmullRom(const Segment& s, float t) {
        // Each lane takes the same operations in the same order as one axis of the Vector3
        // form, so the result has its bits; the three axes just go at once.
        float t2 = t * t;
        float t3 = t2 * t;
        Lanes sum = 0.5f * (s.constant + s.linear * t + s.square * t2 + s.cube * t3);
        return {sum[0], sum[1], sum[2]};
    }
    Vector3 FindPosition(float dist, Span& span);
    RoutePoint FindPoint(float dist, Span& span);
    bool StepOn(Span& span, float from, float to) const;
    void Keep(Span& span, int point, float dist) const;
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
