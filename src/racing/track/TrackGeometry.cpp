/*
 * Samples a track's control points into a closed centre line, checks it against limits on length,
 * corner radius, slope and overlap, and derives route, grid, gate, zone and tree placements from
 * it. The constructor runs the checks, so the other methods work on a line that passed them. Two
 * distances are in use: centre-line metres from the first control point, and lap metres from the
 * start line in a race direction; LineDistance turns the second into the first. A mirrored race
 * runs the same line backwards. BoxBetween makes the trigger boxes, with Zone splitting longer
 * stretches.
 */
#include "racing/track/TrackGeometry.h"

#include "racing/track/TrackFile.h"
#include "racing/track/TrackFileError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tarvik {
namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// Runs before the centre line is built from the points. The gap from the last point back to the
// first counts too, so repeating the first point to close the loop is refused.
const std::vector<Vector3>& CheckedPoints(const TrackData& track) {
    const auto& p = track.points;
    if (p.size() < 4)
        throw TrackFileError(track.file, fmt::format("a closed circuit needs at least 4 control points, found {}", p.size()));
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = (i + 1) % p.size();
        const float gap = Vector3::Distance(p[i], p[j]);
        if (gap < 2.0f)
            throw TrackFileError(track.file, fmt::format("control points {} and {} are {:.1f} m apart (at least 2 m)", i, j, gap));
    }
    return p;
}

// A small fixed hash, so decoration never draws from the race's random generator.
float Jitter(int index, int salt) {
    // Unsigned arithmetic wraps by definition, so the same index and salt give the same value on
    // each run. Different salts give one tree separate values for its offsets and heading.
    // Changing a constant moves the trees of existing tracks.
    unsigned h = static_cast<unsigned>(index) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The result runs from 0 to 0.9999 and never reaches 1.
    return static_cast<float>(h % 10000u) / 10000.0f;
}

}  // namespace

// `data_` is declared before `line_`, so it already holds the moved track when CheckedPoints reads
// it; swapping the two members would break this.
TrackGeometry::TrackGeometry(TrackData track)
    : data_(std::move(track)), line_(CheckedPoints(data_), 2.0f) {
    start_ = data_.startLine * line_.length();
    CheckLine();
    CheckZones();
    std::vector<Vector3> heights;
    // Grid entry n is sample 2n; GroundHeightAt relies on this step of two to get back to the
    // sample.
    for (std::size_t i = 0; i < line_.samples().size(); i += 2) heights.push_back(line_.samples()[i].position);
    ground_ = TrackPointGrid(heights, 32.0f);
}

TrackGeometry TrackGeometry::FromFile(const std::string& path) {
    return TrackGeometry(TrackFile::Load(path));
}

void TrackGeometry::CheckLine() const {
    const std::string& file = data_.file;
    const float length = line_.length(), w = data_.roadWidth;
    if (length < kMinLength || length > kMaxLength)
        throw TrackFileError(file, fmt::format("the lap is {:.0f} m long; a circuit must be {:.0f} to {:.0f} m", length, kMinLength, kMaxLength));
    for (const TrackSample& s : line_.samples()) {
        // The floor on curvature avoids a division by zero: a dead straight sample counts as a
        // radius of 1,000,000 m. A 10 m road needs at least 7.5 m.
        const float radius = 1.0f / std::max(std::fabs(s.curvature), 1e-6f);
        if (radius < 0.75f * w)
            throw TrackFileError(file, fmt::format("the corner at {:.0f} m is too tight: radius {:.1f} m, a {:.0f} m road needs {:.1f} m",
                                                   s.distance, radius, w, 0.75f * w));
        // Rise over plan distance, uphill or downhill alike: 0.2 is 20 m of height in 100 m.
        const float grade = std::fabs(s.tangent.y) / std::max(Flat(s.tangent).magnitude(), 1e-3f);
        if (grade > 0.2f)
            throw TrackFileError(file, fmt::format("the road at {:.0f} m is too steep: {:.0f} % (at most 20 %)", s.distance, grade * 100));
    }
    if (auto crossing = line_.FindCrossing())
        throw TrackFileError(file, fmt::format("the centre line crosses itself at {:.0f} m and {:.0f} m (bridges are not supported)",
                                               crossing->first, crossing->second));
    if (auto close = line_.FindCloseApproach(w + 2.0f, 3.0f * w + 10.0f))
        throw TrackFileError(file, fmt::format("the road runs over itself at {:.0f} m and {:.0f} m", close->first, close->second));
}

// Needs the lap length, so it follows CheckLine. On a 2000 m lap a nitro zone must stay under 1000
// m and a brake approach under 500 m; an approach of 0 passes, as BrakeZoneFor picks its length
// later.
void TrackGeometry::CheckZones() const {
    const float length = line_.length();
    for (std::size_t i = 0; i < data_.nitroZones.size(); ++i)
        if (data_.nitroZones[i].length >= length / 2)
            throw TrackFileError(data_.file, fmt::format("nitroZones[{}] is {:.0f} m long, more than half the {:.0f} m lap", i,
                                                         data_.nitroZones[i].length, length));
    for (std::size_t i = 0; i < data_.brakeCorners.size(); ++i)
        if (data_.brakeCorners[i].length >= length / 4)
            throw TrackFileError(data_.file, fmt::format("brakeZones[{}] is {:.0f} m long, more than a quarter of the lap", i,
                                                         data_.brakeCorners[i].length));
}

// With the start at 100 m, a lapDistance of 150 gives 250 forwards and -50 mirrored, before Wrap.
// Negative distances lie behind the start line, as StartGrid uses them.
float TrackGeometry::LineDistance(float lapDistance, bool mirrored) const {
    return line_.Wrap(mirrored ? start_ - lapDistance : start_ + lapDistance);
}

TrackSample TrackGeometry::Along(float lapDistance, bool mirrored) const {
    TrackSample s = line_.At(LineDistance(lapDistance, mirrored));
    if (mirrored) {
        // All three signs turn together, so positive curvature still means a bend towards `right`,
        // which InsidePole depends on.
        s.tangent = -s.tangent;
        s.right = -s.right;
        s.curvature = -s.curvature;
    }
    return s;
}

// The count is rounded and the lap shared out evenly, so the gap from the last node to the first
// matches the others: 2000 m gives 167 nodes about 11.98 m apart.
std::vector<TrackPose> TrackGeometry::RouteNodes(bool mirrored) const {
    const int count = std::max(4, static_cast<int>(std::lround(length() / kNodeSpacing)));
    const float spacing = length() / static_cast<float>(count);
    std::vector<TrackPose> nodes(count);
    for (int k = 0; k < count; ++k) nodes[k].position = Along(k * spacing, mirrored).position;
    // A second pass, since each node faces the next one's position; the last faces the first.
    for (int k = 0; k < count; ++k)
        nodes[k].rotation = Quaternion::LookRotation(nodes[(k + 1) % count].position - nodes[k].position);
    return nodes;
}

// True puts pole on the right. Takes the first bend under 150 m radius within 600 m of the start
// in the race direction; with none, pole stays on the right.
bool TrackGeometry::InsidePole(bool mirrored) const {
    // Pole goes on the inside of the first real corner.
    for (float d = 0; d < 600; d += line_.spacing()) {
        const TrackSample s = Along(d, mirrored);
        if (std::fabs(s.curvature) > 1.0f / 150.0f) return s.curvature > 0;
    }
    return true;
}

std::vector<TrackPose> TrackGeometry::StartGrid(bool mirrored) const {
    const float pole = InsidePole(mirrored) ? 1.0f : -1.0f;
    std::vector<TrackPose> slots(kGridSlots);
    for (int k = 0; k < kGridSlots; ++k) {
        // Slot 0 stands 6 m behind the line and slot 11 stands 50 m behind. Columns sit a quarter
        // of the road width off centre, 2.5 m on a 10 m road, and even slots take the pole side.
        const TrackSample s = Along(-(6.0f + 4.0f * k), mirrored);
        const float side = (k % 2 == 0) ? pole : -pole;
        slots[k].position = s.position + s.right * (side * data_.roadWidth * 0.25f) + Vector3::up() * 0.5f;
        slots[k].rotation = Quaternion::LookRotation(s.tangent);
    }
    return slots;
}

// An upright box across road and shoulders, from 1 m below the lower end to 6 m above the higher:
// on level road at height 0 it spans -1 to 6. The extra metre of length makes neighbouring pieces
// overlap. Ends may lie outside the lap, as when FinishLine asks for -1 with the start at 0.
TrackBox TrackGeometry::BoxBetween(float from, float to) const {
    const Vector3 a = line_.At(from).position, b = line_.At(to).position;
    Vector3 along = Flat(b - a);
    // Ends at the same plan position give no direction to face, so the road's tangent stands in.
    if (along.sqrMagnitude() < 1e-6f) along = Flat(line_.At(from).tangent);
    const float top = std::max(a.y, b.y), bottom = std::min(a.y, b.y) - 1.0f;
    const float height = top - bottom + 6.0f;
    return {Vector3{(a.x + b.x) * 0.5f, bottom + height * 0.5f, (a.z + b.z) * 0.5f}, Quaternion::LookRotation(along),
            Vector3{2.0f * halfWidth(), height, Flat(b - a).magnitude() + 1.0f}};
}

TrackBox TrackGeometry::FinishLine() const {
    return BoxBetween(start_ - 1.0f, start_ + 1.0f);
}

TrackZone TrackGeometry::Zone(float from, float to) const {
    // Split until each box's straight chord stays within a metre and a half of the road.
    TrackZone zone{from, to, {}};
    std::vector<std::pair<float, float>> pending{{from, to}};
    while (!pending.empty()) {
        // Copies the pair, because pop_back destroys the element.
        auto [a, b] = pending.back();
        pending.pop_back();
        const Vector3 pa = Flat(line_.At(a).position), chord = Flat(line_.At(b).position) - pa;
        float worst = 0;
        for (float d = a; d < b; d += line_.spacing()) {
            const Vector3 p = Flat(line_.At(d).position) - pa;
            // The cross product with a unit chord is the sideways distance from the chord.
            worst = std::max(worst, Vector3::Cross(chord.normalized(), p).magnitude());
        }
        // The length limit ends the splitting even where the bend stays too sharp for the 1.5 m
        // tolerance.
        if (worst <= 1.5f || b - a <= 4.0f * line_.spacing()) {
            zone.pieces.push_back(BoxBetween(a, b));
        } else {
            // The far half is pushed first so that the near half is popped first, which keeps the
            // pieces in order from `from` to `to`.
            pending.push_back({(a + b) * 0.5f, b});
            pending.push_back({a, (a + b) * 0.5f});
        }
    }
    return zone;
}

std::vector<TrackGatePlan> TrackGeometry::Gates() const {
    std::vector<TrackGatePlan> gates;
    for (const TrackGateData& gate : data_.gates) {
        const float d = gate.at * length();
        gates.push_back({BoxBetween(d - 1.0f, d + 1.0f), gate.type, gate.timeToAdd, d});
    }
    return gates;
}

float TrackGeometry::FirstCheckpointSeconds(bool mirrored) const {
    float first = -1, paid = 0;
    for (const TrackGateData& gate : data_.gates) {
        if (gate.type != TrackGateType::TimeCheckpoint) continue;
        const float d = gate.at * length();
        // Adding two laps keeps fmod's input positive. On a 2000 m lap with the start at 100 and a
        // gate at 500, the gate is 400 m away forwards and 1600 m mirrored.
        const float lap = std::fmod((mirrored ? start_ - d : d - start_) + 2 * length(), length());
        if (first < 0 || lap < first) first = lap;
        paid += gate.timeToAdd;
    }
    if (first < 0 || paid <= 0) return 0;
    // Gates paying 100 s in all over 2000 m give 20 m/s; a first gate 400 m away then needs (400 +
    // 50) / 20 + 5 = 27.5 s.
    const float pace = length() / paid;                        // m/s the gates pay for over a lap
    const float lastSlot = 6.0f + 4.0f * (kGridSlots - 1);     // m behind the line, as StartGrid lays it
    return (first + lastSlot) / pace + kStandingStart;
}

std::vector<TrackZone> TrackGeometry::NitroZones() const {
    std::vector<TrackZone> zones;
    // The end is not wrapped: a 200 m zone at 0.95 of a 2000 m lap runs from 1900 to 2100.
    for (const TrackZoneData& z : data_.nitroZones) zones.push_back(Zone(z.at * length(), z.at * length() + z.length));
    return zones;
}

std::vector<std::pair<float, float>> TrackGeometry::TightCorners() const {
    const auto& s = line_.samples();
    const int n = static_cast<int>(s.size());
    auto radius = [&](int i) { return 1.0f / std::max(std::fabs(s[i % n].curvature), 1e-6f); };
    int first = 0;
    while (first < n && radius(first) < kTightRadius) ++first;
    // A long bend can open up for a few metres between control points: runs closer than
    // 20 m are one corner.
    const int bridge = static_cast<int>(20.0f / line_.spacing());
    std::vector<std::pair<float, float>> corners;
    // Starts at a sample outside any tight corner, if there is one, so a corner lying across
    // sample 0 is not cut in two. Indices run past n and are brought back with % n.
    for (int i = first; i < first + n; ++i) {
        if (radius(i) >= kTightRadius) continue;
        int apex = i, last = i;
        for (; i < first + n && i - last <= bridge; ++i) {
            if (radius(i) >= kTightRadius) continue;
            last = i;
            if (radius(i) < radius(apex)) apex = i;
        }
        // Steps back to the last tight sample, because the inner loop has read on into the gap
        // after it.
        i = last;
        corners.push_back({s[apex % n].distance, radius(apex)});
    }
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return corners;
}

TrackBrakeZone TrackGeometry::BrakeZoneFor(float corner, float targetSpeed, float approach, bool mirrored) const {
    const float radius = line_.RadiusAt(corner);
    // Sharper corners get a longer approach: 30 m at a radius of 45 m, 50 m at 20 m, and 60 m from
    // 7.5 m down.
    if (approach <= 0) approach = std::clamp(30.0f + (kTightRadius - radius) * 0.8f, 30.0f, 60.0f);
    // The zone ends 3 m short of the apex, and mirrored riders come from the higher distances. An
    // apex at 500 m with a 50 m approach gives 450 to 497, or 503 to 550 mirrored.
    const float from = mirrored ? corner + 3.0f : corner - approach;
    const float to = mirrored ? corner + approach : corner - 3.0f;
    return {Zone(from, to), line_.Wrap(corner), radius, targetSpeed};
}

std::vector<TrackBrakeZone> TrackGeometry::BrakeZones(bool mirrored) const {
    std::vector<TrackBrakeZone> zones;
    for (const TrackCornerData& c : data_.brakeCorners)
        zones.push_back(BrakeZoneFor(c.at * length(), c.targetSpeed, c.length, mirrored));
    // A single corner in the file turns off the search by curvature for the whole track.
    if (!data_.brakeCorners.empty()) return zones;
    for (auto [corner, radius] : TightCorners()) {
        // A cornering grip of about 8 m/s^2, in mph.
        const float speed = std::clamp(std::round(2.237f * std::sqrt(8.0f * radius)), 20.0f, 80.0f);
        zones.push_back(BrakeZoneFor(corner, speed, 0.0f, mirrored));
    }
    return zones;
}

float TrackGeometry::GroundHeightAt(float x, float z) const {
    int hint = -1;
    return GroundHeightAt(x, z, hint);
}

// Finds the nearest grid point in plan view and takes its road height less kGroundDrop, so the
// ground goes in steps between points. `hint` is overwritten with the point found; a negative
// index gives -1 m.
float TrackGeometry::GroundHeightAt(float x, float z, int& hint) const {
    const int nearest = ground_.Nearest(x, z, hint).first;
    hint = nearest;
    return (nearest < 0 ? 0.0f : line_.samples()[2 * static_cast<std::size_t>(nearest)].position.y) - kGroundDrop;
}

std::vector<TrackPose> TrackGeometry::TreeSpots() const {
    std::vector<TrackPose> spots;
    int index = 0;
    for (const TrackTreeRow& row : data_.treeRows) {
        for (float d = row.from * length(); d < row.to * length(); d += row.spacing) {
            const TrackSample s = line_.At(d);
            for (float side : {-1.0f, 1.0f}) {
                if ((row.side == TrackSide::Left && side > 0) || (row.side == TrackSide::Right && side < 0)) continue;
                // Counted before the clearance test, so a spot that is dropped does not change the
                // jitter of those after it.
                ++index;
                // Between 4 and 12 m beyond the shoulder's edge, then up to 0.3 of the spacing
                // along the road either way, 4.5 m for a 15 m row.
                Vector3 p = s.position + s.right * (side * (halfWidth() + 4.0f + 8.0f * Jitter(index, 1)));
                p += Flat(s.tangent) * ((Jitter(index, 2) - 0.5f) * row.spacing * 0.6f);
                // Tests against the whole line, since a spot clear of its own stretch can land on
                // another, as inside a hairpin.
                if (line_.PlanDistanceTo(p) < halfWidth() + 2.5f) continue;
                p.y = GroundHeightAt(p.x, p.z);
                spots.push_back({p, Quaternion::Euler(0, 360.0f * Jitter(index, 3), 0)});
            }
        }
    }
    return spots;
}

}  // namespace Tarvik
