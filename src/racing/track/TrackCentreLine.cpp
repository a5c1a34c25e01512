/*
 * Turns control points into a closed line of evenly spaced samples and answers distance and
 * proximity questions about it. The constructor first walks the spline in fine steps, measures the
 * arc length, then picks samples at equal distances. Positions must exist before tangents, and
 * tangents before curvature, so the order of its calls matters. The point grid comes last and lets
 * the crossing and closeness searches look only at nearby samples. Indices wrap modulo the sample
 * count, because the last sample joins the first.
 */
#include "racing/track/TrackCentreLine.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {
namespace {

struct D3 {
    double x, y, z;
};
D3 Of(const Vector3& v) { return {v.x, v.y, v.z}; }
// Blends linearly so that t = ta gives a and t = tb gives b; outside that range it extrapolates.
// With ta = 0, tb = 4 and t = 1 the weights are 0.75 and 0.25. ta and tb must differ.
D3 Mix(const D3& a, const D3& b, double ta, double tb, double t) {
    const double wa = (tb - t) / (tb - ta), wb = (t - ta) / (tb - ta);
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}
// The lower bound keeps the interval above zero when two control points coincide, as Mix divides
// by it. A chord of 9 m gives an interval of 3.
double Knot(const D3& a, const D3& b) {
    const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    return std::max(std::sqrt(d), 1e-6);  // centripetal: square root of the chord
}

// The centripetal segment p1..p2, its knots worked out once for all its points.
struct Segment {
    D3 p0, p1, p2, p3;
    // Each knot is computed from the one before it, and members are initialised in declaration
    // order, so these must stay in this order and after the points.
    double t0, t1, t2, t3;

    Segment(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3)
        : p0(Of(v0)), p1(Of(v1)), p2(Of(v2)), p3(Of(v3)), t0(0), t1(t0 + Knot(p0, p1)), t2(t1 + Knot(p1, p2)),
          t3(t2 + Knot(p2, p3)) {}

    // Barry-Goldman evaluation at u in 0..1.
    Vector3 At(double u) const {
        // u = 0 gives exactly p1 and u = 1 gives p2; p0 and p3 only shape the curve between them.
        // Neighbouring segments therefore meet at the control points.
        const double t = t1 + (t2 - t1) * u;
        const D3 a1 = Mix(p0, p1, t0, t1, t), a2 = Mix(p1, p2, t1, t2, t), a3 = Mix(p2, p3, t2, t3, t);
        const D3 b1 = Mix(a1, a2, t0, t2, t), b2 = Mix(a2, a3, t1, t3, t);
        const D3 c = Mix(b1, b2, t1, t2, t);
        return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
    }
};

// Plan-view segment intersection, endpoints touching included.
bool Intersect(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    auto cross = [](const Vector3& o, const Vector3& p, const Vector3& q) {
        return static_cast<double>(p.x - o.x) * (q.z - o.z) - static_cast<double>(p.z - o.z) * (q.x - o.x);
    };
    // The sign of each cross product tells on which side of one segment's line an end of the other
    // lies. The segments meet when each one's ends lie on different sides of the other, or on its
    // line.
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // The box comparisons matter for segments on one common line: all four products are then zero,
    // and only the overlap in x and z tells touching from separate ones.
    return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
           std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
           std::min(a.z, b.z) <= std::max(c.z, d.z) && std::min(c.z, d.z) <= std::max(a.z, b.z);
}

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

constexpr float kGridCell = 16;  // m: a few samples' worth of road crosses each cell
constexpr float kSlack = 0.01f;  // m added to every search box against rounding

}  // namespace

// Needs at least one point and a positive spacing. The loop is closed by wrapping the neighbour
// indices, so the first point is not to be repeated at the end.
TrackCentreLine::TrackCentreLine(const std::vector<Vector3>& points, float spacing) {
    const int n = static_cast<int>(points.size());
    // Steps of about 0.25 m, but at least 16 per segment: control points 10 m apart give 40 steps,
    // and 2 m apart give 16 instead of 8.
    auto stepsAfter = [&](int i) { return std::max(16, static_cast<int>(Vector3::Distance(points[i], points[(i + 1) % n]) / 0.25f)); };
    std::size_t total = 1;
    for (int i = 0; i < n; ++i) total += static_cast<std::size_t>(stepsAfter(i));
    std::vector<Vector3> dense;
    std::vector<double> lengths{0.0};
    dense.reserve(total), lengths.reserve(total);
    for (int i = 0; i < n; ++i) {
        const int steps = stepsAfter(i);
        const Segment segment(points[(i + n - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]);
        for (int s = 0; s < steps; ++s) dense.push_back(segment.At(static_cast<double>(s) / steps));
    }
    // Segments leave out their end point because the next one begins with it, so the last one
    // needs the first point added here to close the lap.
    dense.push_back(points[0]);
    for (std::size_t i = 1; i < dense.size(); ++i) lengths.push_back(lengths.back() + Vector3::Distance(dense[i - 1], dense[i]));
    length_ = static_cast<float>(lengths.back());
    // The spacing is adjusted to fit a whole number of samples into the lap. A lap of 999 m at 2 m
    // gives 499.5, rounded to 500 samples 1.998 m apart, so the closing step is as long as the
    // others.
    const int count = std::max(4, static_cast<int>(std::lround(length_ / spacing)));
    spacing_ = length_ / static_cast<float>(count);
    samples_.resize(count);
    Resample(dense, lengths);
    ComputeFrames();
    ComputeCurvature();
    BuildGrid();
}

void TrackCentreLine::BuildGrid() {
    const int n = static_cast<int>(samples_.size());
    std::vector<Vector3> points(n);
    for (int i = 0; i < n; ++i) {
        points[i] = samples_[i].position;
        const Vector3 step = samples_[(i + 1) % n].position - points[i];
        // The longest extent tells FindCrossing how far outside a segment's box the start of
        // another segment meeting it can lie.
        longestStep_ = std::max({longestStep_, std::fabs(step.x), std::fabs(step.z)});
    }
    grid_ = TrackPointGrid(points, kGridCell);
}

void TrackCentreLine::Resample(const std::vector<Vector3>& dense, const std::vector<double>& lengths) {
    // k only moves forward, since s grows with each sample, so one pass over the dense points
    // serves all samples. Starting at 1 keeps k - 1 valid.
    std::size_t k = 1;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const double s = static_cast<double>(i) * spacing_;
        while (k + 1 < lengths.size() && lengths[k] < s) ++k;
        const double span = std::max(lengths[k] - lengths[k - 1], 1e-9);
        // For s = 2.0 between dense points at 1.8 and 2.1 m, t is 0.2 / 0.3, about 0.67.
        const float t = static_cast<float>((s - lengths[k - 1]) / span);
        samples_[i].position = Vector3::LerpUnclamped(dense[k - 1], dense[k], t);
        samples_[i].distance = static_cast<float>(s);
    }
}

void TrackCentreLine::ComputeFrames() {
    const int n = static_cast<int>(samples_.size());
    for (int i = 0; i < n; ++i) {
        TrackSample& s = samples_[i];
        // The direction runs from the previous to the next sample, which smooths it and works
        // across the closing point too.
        s.tangent = (samples_[(i + 1) % n].position - samples_[(i + n - 1) % n].position).normalized();
        s.right = Vector3::Cross(Vector3::up(), Flat(s.tangent)).normalized();
    }
}

void TrackCentreLine::ComputeCurvature() {
    // Heading change over a few metres each side, so single-sample noise does not count.
    const int n = static_cast<int>(samples_.size());
    const int k = std::max(1, static_cast<int>(std::lround(4.0f / spacing_)));
    for (int i = 0; i < n; ++i) {
        const Vector3 before = Flat(samples_[(i + n - k) % n].tangent), after = Flat(samples_[(i + k) % n].tangent);
        const float turn = Vector3::SignedAngle(before, after, Vector3::up()) * 3.14159265f / 180.0f;
        // The two tangents lie 2k samples apart, so dividing the turn in radians by that length
        // gives 1/m. At 2 m spacing k is 2: a turn of 0.1 over 8 m gives 0.0125, a radius of 80 m.
        samples_[i].curvature = turn / (2.0f * k * spacing_);
    }
}

float TrackCentreLine::Wrap(float distance) const {
    // fmod keeps the sign of its input, so a negative distance needs one lap added: -10 on a 1000
    // m lap becomes 990.
    const float wrapped = std::fmod(distance, length_);
    return wrapped < 0 ? wrapped + length_ : wrapped;
}

TrackSample TrackCentreLine::At(float distance) const {
    const float d = Wrap(distance);
    const int n = static_cast<int>(samples_.size());
    // Rounding can bring d / spacing_ up to n for a distance at the very end of the lap; the limit
    // keeps the index on the last sample, which blends towards sample 0.
    const int i = std::min(n - 1, static_cast<int>(d / spacing_));
    const TrackSample &a = samples_[i], &b = samples_[(i + 1) % n];
    const float t = std::clamp((d - a.distance) / spacing_, 0.0f, 1.0f);
    TrackSample s;
    s.position = Vector3::LerpUnclamped(a.position, b.position, t);
    s.tangent = Vector3::LerpUnclamped(a.tangent, b.tangent, t).normalized();
    s.right = Vector3::Cross(Vector3::up(), Flat(s.tangent)).normalized();
    s.distance = d;
    s.curvature = a.curvature + (b.curvature - a.curvature) * t;
    return s;
}

float TrackCentreLine::RadiusAt(float distance) const {
    // The lower bound avoids a division by zero and caps the radius of a straight at about
    // 1,000,000 m.
    return 1.0f / std::max(std::fabs(At(distance).curvature), 1e-6f);
}

std::optional<std::pair<float, float>> TrackCentreLine::FindCrossing() const {
    // The first crossing in lap order: for each segment, the earliest later one that meets
    // it. A segment that meets it starts within one segment's reach of its box.
    const int n = static_cast<int>(samples_.size());
    const float reach = longestStep_ + kSlack;
    for (int i = 0; i < n; ++i) {
        const Vector3 &a = samples_[i].position, &b = samples_[(i + 1) % n].position;
        int first = n;
        grid_.ForEachNear(std::min(a.x, b.x) - reach, std::min(a.z, b.z) - reach, std::max(a.x, b.x) + reach,
                          std::max(a.z, b.z) + reach, [&](int j, const Vector3& c) {
                              // Skips the segment itself, the next one, which shares an end point,
                              // and earlier ones already compared. Keeping only a smaller j finds
                              // the earliest partner whatever order the grid visits samples in.
                              if (j < i + 2 || j >= first) return;
                              if (i == 0 && j == n - 1) return;  // neighbours across the closing point
                              if (Intersect(a, b, c, samples_[(j + 1) % n].position)) first = j;
                          });
        if (first < n) return std::make_pair(samples_[i].distance, samples_[first].distance);
    }
    return std::nullopt;
}

std::optional<std::pair<float, float>> TrackCentreLine::FindCloseApproach(float clearance, float minSeparation) const {
    // The first pair in lap order; only samples in the cells around each one can be that close.
    const int n = static_cast<int>(samples_.size());
    const float limit = clearance * clearance, reach = clearance + kSlack;
    for (int i = 0; i < n; ++i) {
        const Vector3& p = samples_[i].position;
        int first = n;
        grid_.ForEachNear(p.x - reach, p.z - reach, p.x + reach, p.z + reach, [&](int j, const Vector3& q) {
            if (j <= i || j >= first) return;
            const float along = samples_[j].distance - samples_[i].distance;
            // Separation is the shorter way round the lap: samples at 10 m and 990 m of a 1000 m
            // lap are 20 m apart, not 980. Without this, neighbours across the start would be
            // reported.
            if (std::min(along, length_ - along) < minSeparation) return;
            // Height is dropped, so a road passing over another counts as close. The squared
            // length is compared with the squared clearance, which saves a root per pair.
            const Vector3 d = Flat(q - p);
            if (d.sqrMagnitude() < limit) first = j;
        });
        if (first < n) return std::make_pair(samples_[i].distance, samples_[first].distance);
    }
    return std::nullopt;
}

float TrackCentreLine::PlanDistanceTo(const Vector3& point) const {
    const auto [nearest, distance] = grid_.Nearest(point.x, point.z);
    // The grid gives a squared distance to the nearest sample, not to the segments between
    // samples. A negative index means no sample was found and yields a huge distance of about
    // 1e15.
    return std::sqrt(nearest < 0 ? 1e30f : distance);
}

}  // namespace Tarvik
