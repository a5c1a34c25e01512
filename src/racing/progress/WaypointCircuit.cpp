#include "racing/progress/WaypointCircuit.h"

#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"
#include "racing/progress/RouteNodes.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {

namespace {
using Lanes = WaypointCircuit::Lanes;

Lanes ToLanes(const Vector3& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }

// The terms of a uniform Catmull-Rom segment that do not depend on t, summed as the whole
// formula sums them, so that the position from them is the formula's to the bit.
WaypointCircuit::Segment SegmentTerms(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    return {ToLanes(2.0f * p1), ToLanes(p2 - p0), ToLanes(2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3),
            ToLanes(3.0f * p1 - p0 - 3.0f * p2 + p3)};
}

}  // namespace

void WaypointCircuit::Awake() {
    waypointList.circuit = this;
    if (waypointList.items.empty()) waypointList.items = RouteNodes::Of(*transform());
    CachePositionsAndDistances();
}

void WaypointCircuit::CachePositionsAndDistances() {
    const auto& nodes = waypointList.items;
    int n = static_cast<int>(nodes.size());
    points.clear();
    distances.clear();
    numPoints = 0;
    length_ = 0;
    revision_ = ++lastRevision_;
    if (n < 2) return;
    float accumulated = 0;
    for (int k = 0; k <= n; ++k) {
        Vector3 p = nodes[static_cast<size_t>(k % n)]->position();
        if (k > 0) accumulated += Vector3::Distance(points.back(), p);
        points.push_back(p);
        distances.push_back(accumulated);
    }
    numPoints = n;
    segments_.clear();
    for (int point = 0; point <= n; ++point) {
        SegmentNodes(point);
        segments_.push_back(SegmentTerms(points[static_cast<size_t>(p0n)], points[static_cast<size_t>(p1n)],
                                         points[static_cast<size_t>(p2n)], points[static_cast<size_t>(p3n)]));
    }
}

Vector3 WaypointCircuit::GetRoutePosition(float dist) {
    int hint = -1;
    return GetRoutePosition(dist, hint);
}

// The first cached point not short of `dist` (among the first n), exactly as a bisection would
// find it; a racer moves a few metres a frame, so the point of its last call is nearly always it.
inline int WaypointCircuit::SegmentFrom(float dist, int hint) const {
    int n = numPoints;
    auto fits = [&](int point) {
        return (point == 0 || distances[static_cast<size_t>(point - 1)] < dist) &&
               (point == n || distances[static_cast<size_t>(point)] >= dist);
    };
    if (hint >= 0 && hint <= n) {
        for (int step = 0; step < 3; ++step) {
            if (fits(hint)) return hint;
            if (hint < n && distances[static_cast<size_t>(hint)] < dist) ++hint;
            else if (hint > 0) --hint;
        }
    }
    auto first = distances.begin();
    return static_cast<int>(std::lower_bound(first, first + n, dist) - first);
}

void WaypointCircuit::SegmentNodes(int point) {
    int n = numPoints;
    // 0 <= point <= n, so each index wraps at most once: no division needed.
    p1n = point >= 1 ? point - 1 : point - 1 + n;
    p2n = point == n ? 0 : point;
    p0n = point >= 2 ? point - 2 : point - 2 + n;
    p3n = point + 1 >= n ? point + 1 - n : point + 1;
}

inline Vector3 WaypointCircuit::PositionInSegment(float dist, int point, float start) {
    i = Mathf::InverseLerp(start, distances[static_cast<size_t>(point)], dist);
    return CatmullRom(segments_[static_cast<size_t>(point)], i);
}

inline Vector3 WaypointCircuit::PositionInSegment(float dist, int point) {
    // The stretch's terms are cached: of its four nodes only the start's index is wanted here.
    p1n = point >= 1 ? point - 1 : point - 1 + numPoints;
    return PositionInSegment(dist, point, distances[static_cast<size_t>(p1n)]);
}

Vector3 WaypointCircuit::GetRoutePosition(float dist, int& hint) {
    float length = Length();
    if (length <= 0) return points.empty() ? Vector3() : points.front();
    dist = InLap(dist, length);
    hint = SegmentFrom(dist, hint);
    return PositionInSegment(dist, hint);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    int hint = -1;
    return GetRoutePoint(dist, hint);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist, int& hint) {
    float length = Length();
    if (length <= 0) {
        Vector3 p = GetRoutePosition(dist, hint);
        return {p, (p - p).normalized()};
    }
    // Both ends as GetRoutePosition finds them, the lap measured once.
    float here = InLap(dist, length), further = InLap(dist + 0.1f, length);
    hint = SegmentFrom(here, hint);
    // Nearly always `further` lies in the same stretch: past `here`, not past its end.
    bool same = further >= here && (hint == numPoints || distances[static_cast<size_t>(hint)] >= further);
    Vector3 p1 = PositionInSegment(here, hint);
    // The same stretch starts where it did for `here` (p1n as that look-up left it).
    Vector3 p2 = same ? PositionInSegment(further, hint, distances[static_cast<size_t>(p1n)])
                      : PositionInSegment(further, SegmentFrom(further, hint));
    return {p1, (p2 - p1).normalized()};
}

Vector3 WaypointCircuit::FindPosition(float dist, Span& span) {
    if (StepOn(span, dist, dist)) return GetRoutePosition(dist, span);
    int hint = span.revision == revision_ ? span.point : -1;
    Vector3 position = GetRoutePosition(dist, hint);
    Keep(span, hint, dist);
    return position;
}

RoutePoint WaypointCircuit::FindPoint(float dist, Span& span) {
    if (StepOn(span, dist, dist + 0.1f)) return GetRoutePoint(dist, span);
    int hint = span.revision == revision_ ? span.point : -1;
    RoutePoint point = GetRoutePoint(dist, hint);
    Keep(span, hint, dist);
    return point;
}

// The commonest miss is moving on into the next stretch: true when `from` to `to` lie in it
// as the kept look-ups test, which then take them.
bool WaypointCircuit::StepOn(Span& span, float from, float to) const {
    if (span.revision != revision_ || span.point < 1 || span.point >= numPoints) return false;
    Keep(span, span.point + 1, from);
    return span.lapLow < from && to < span.lapHigh && span.start < from - span.lapBase && to - span.lapBase <= span.end;
}

// Within a lap, its ends left out by far more than the quotient's rounding, Mathf::Repeat's
// floor is the lap's number, so the wrap is the one subtraction it makes and its clamp does
// nothing (the first lap's is none: there the distance is its own wrap).
void WaypointCircuit::Keep(Span& span, int point, float dist) const {
    span = Span{};
    span.revision = revision_;
    if (point < 1 || point > numPoints || !(distances[static_cast<size_t>(point - 1)] < distances[static_cast<size_t>(point)]))
        return;  // only a stretch of some length (the first point's wraps round the lap)
    float lap = std::floor(dist / length_);
    if (!(length_ > 0 && std::abs(lap) <= 100)) return;
    span.lapBase = lap * length_;
    span.lapLow = static_cast<float>((lap + 1e-4) * double{length_});
    span.lapHigh = static_cast<float>((lap + 1 - 1e-4) * double{length_});
    span.start = distances[static_cast<size_t>(point - 1)];
    span.end = distances[static_cast<size_t>(point)];
    span.width = span.end - span.start;
    span.terms = &segments_[static_cast<size_t>(point)];
    span.point = point;
}

}  // namespace Tarvik
