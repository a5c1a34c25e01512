/*
 * Holds the fast spatial searches to the answers of plain scans that try every candidate. The
 * scans are the reference, so their order matters: where several answers are possible they take
 * the first in lap order, and the searches must return that same one. Comparisons are for
 * equality, not closeness, both on the real circuits and on small hand-made layouts. Other checks
 * pin known results, so that a search and its scan can't pass merely by agreeing.
 */
#include "racing/track/TrackCentreLine.h"
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGeometry.h"
#include "racing/track/TrackPointGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tarvik;

namespace {

// The plain searches the grid stands in for: every sample, in lap order.
int NearestByScan(const std::vector<TrackSample>& samples, float x, float z, int stride) {
    // The strict comparison below keeps the earliest of equally near samples. The result indexes
    // the full sample list even when the stride skips some, and is -1 if there are no samples. The
    // stride must be at least 1 for the loop to end.
    float best = 1e30f;
    int nearest = -1;
    for (std::size_t i = 0; i < samples.size(); i += stride) {
        const Vector3& p = samples[i].position;
        const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
        if (d < best) best = d, nearest = static_cast<int>(i);
    }
    return nearest;
}

bool Meet(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    // The sign tells which side of the line from o to p the point q lies on, and zero means on the
    // line. The products are taken in double to lose less to rounding.
    auto side = [](const Vector3& o, const Vector3& p, const Vector3& q) {
        return static_cast<double>(p.x - o.x) * (q.z - o.z) - static_cast<double>(p.z - o.z) * (q.x - o.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    // Each segment's ends must lie on opposite sides of the other, or touch it. The box tests are
    // needed for segments on one line, where all four values are zero: spans 0 to 1 and 2 to 3
    // would otherwise count as meeting.
    return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
           std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
           std::min(a.z, b.z) <= std::max(c.z, d.z) && std::min(c.z, d.z) <= std::max(a.z, b.z);
}

std::optional<std::pair<float, float>> CrossingByScan(const TrackCentreLine& line) {
    const auto& s = line.samples();
    const int n = static_cast<int>(s.size());
    // Segment i runs from sample i to the next, wrapping at the end. Neighbours share a sample and
    // would always seem to meet, so j starts two further on, and the first and last segments,
    // which meet at sample 0, are left out as well.
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j)
            if (!(i == 0 && j == n - 1) && Meet(s[i].position, s[(i + 1) % n].position, s[j].position, s[(j + 1) % n].position))
                return std::make_pair(s[i].distance, s[j].distance);
    return std::nullopt;
}

std::optional<std::pair<float, float>> CloseApproachByScan(const TrackCentreLine& line, float clearance, float separation) {
    const auto& s = line.samples();
    for (std::size_t i = 0; i < s.size(); ++i)
        for (std::size_t j = i + 1; j < s.size(); ++j) {
            const float along = s[j].distance - s[i].distance;
            // Takes the shorter way round the lap. On a 2000 m lap, samples at 10 and 1990 m are
            // 20 m apart along the road, so with a separation of 40 they are merely neighbours and
            // are skipped.
            if (std::min(along, line.length() - along) < separation) continue;
            const Vector3 d = s[j].position - s[i].position;
            if (d.x * d.x + d.z * d.z < clearance * clearance) return std::make_pair(s[i].distance, s[j].distance);
        }
    return std::nullopt;
}

}  // namespace

TEST(TrackPointGrid, GroundAndRoadDistanceMatchAScanOfEverySampleOnEveryCircuit) {
    for (const char* name : {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"}) {
        const TrackGeometry track = TrackGeometry::FromFile(TrackFile::PathOf(REDLINE_ASSETS_DIR, name));
        const auto& samples = track.centreLine().samples();
        Vector3 lo = samples[0].position, hi = lo;
        for (const TrackSample& s : samples) lo = Vector3::Min(lo, s.position), hi = Vector3::Max(hi, s.position);
        // Off the ground mesh's own lattice, and well past the grid on every side.
        int checked = 0;
        for (float z = lo.z - 400; z <= hi.z + 400; z += 7.3f)
            for (float x = lo.x - 400; x <= hi.x + 400; x += 7.3f) {
                // The ground follows every second sample while the road distance uses them all,
                // hence the two strides.
                const int ground = NearestByScan(samples, x, z, 2), road = NearestByScan(samples, x, z, 1);
                // Exact equality works only if the grid picks the very sample the scan did; a
                // different sample at another height would show.
                ASSERT_EQ(track.GroundHeightAt(x, z), samples[ground].position.y - TrackGeometry::kGroundDrop) << name << " " << x << "," << z;
                const Vector3 d = samples[road].position - Vector3{x, 0, z};
                // The height of 5 given here must have no effect, as the expected distance uses
                // only x and z.
                ASSERT_EQ(track.centreLine().PlanDistanceTo({x, 5, z}), std::sqrt(d.x * d.x + d.z * d.z)) << name;
                ++checked;
            }
        // Shows that the loops really ran: the 400 m margins alone give about 110 steps each way.
        EXPECT_GT(checked, 5000) << name;
    }
}

TEST(TrackPointGrid, NearestTakesTheFirstOfEqualPointsAndCopesWithNoneOrNoPlace) {
    // Four points on a circle round (5, 5), in cells of their own and shared.
    const TrackPointGrid grid({{9, 0, 5}, {5, 0, 1}, {1, 0, 5}, {5, 0, 9}, {40, 0, 40}}, 4.0f);
    // The result is an index and a squared distance. The first four points are all 4 m away,
    // giving 16, and the lowest index must win.
    EXPECT_EQ(grid.Nearest(5, 5), std::make_pair(0, 16.0f));
    EXPECT_EQ(grid.Nearest(-500, 5).first, 2);
    // Floats near 1e9 are 64 apart, so taking 9 from it changes nothing while taking 40 gives 1e9
    // - 64. That is enough for point 4 to come out nearer.
    EXPECT_EQ(grid.Nearest(1e9f, 1e9f).first, 4);
    // No distance to such a place can be compared, so the answer is -1, the same as for a grid
    // without points.
    EXPECT_EQ(grid.Nearest(std::numeric_limits<float>::quiet_NaN(), 0).first, -1);
    EXPECT_EQ(TrackPointGrid({}, 4.0f).Nearest(0, 0).first, -1);
    // A hint, good, poor, stale or out of range, never changes the answer.
    for (int hint : {-1, 0, 1, 2, 3, 4, 5, 1000}) {
        // Hints 1 to 3 name points exactly as near as point 0. They must not win the tie, so a
        // hint may speed up the search but not settle it.
        EXPECT_EQ(grid.Nearest(5, 5, hint), std::make_pair(0, 16.0f)) << hint;
        EXPECT_EQ(grid.Nearest(-500, 5, hint).first, 2) << hint;
        EXPECT_EQ(grid.Nearest(1e9f, 1e9f, hint).first, 4) << hint;
        EXPECT_EQ(grid.Nearest(0, std::numeric_limits<float>::infinity(), hint).first, -1) << hint;
    }
    // Index 0 is out of range here, so the hint must be checked against the number of points
    // before it is used.
    EXPECT_EQ(TrackPointGrid({}, 4.0f).Nearest(0, 0, 0).first, -1);
}

TEST(TrackPointGrid, HintedSearchAlongRowsMatchesAScanOnEveryCircuit) {
    for (const char* name : {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"}) {
        const TrackGeometry track = TrackGeometry::FromFile(TrackFile::PathOf(REDLINE_ASSETS_DIR, name));
        const auto& samples = track.centreLine().samples();
        std::vector<Vector3> points;
        // Keeping every second sample means that grid index k is sample 2k, which is why the
        // scan's result is halved before comparing.
        for (std::size_t i = 0; i < samples.size(); i += 2) points.push_back(samples[i].position);
        const TrackPointGrid grid(points, 32.0f);
        Vector3 lo = samples[0].position, hi = lo;
        for (const TrackSample& s : samples) lo = Vector3::Min(lo, s.position), hi = Vector3::Max(hi, s.position);
        // Rows as the ground mesh walks them, off its lattice, each hint the last answer; every
        // seventh place starts from a hint across the lap instead.
        int stale = 0, checked = 0;
        for (float z = lo.z - 300; z <= hi.z + 300; z += 9.7f) {
            int hint = -1;
            for (float x = lo.x - 300; x <= hi.x + 300; x += 9.7f, ++checked) {
                // The count runs on across rows. With 500 points the hints would go 97, 194 and so
                // on to 485, then wrap to 82, landing all round the lap.
                if (checked % 7 == 0) hint = (stale += 97) % static_cast<int>(points.size());
                const auto found = grid.Nearest(x, z, hint);
                const int scan = NearestByScan(samples, x, z, 2);
                const Vector3 d = samples[scan].position - Vector3{x, 0, z};
                // Both the index and the squared distance must match exactly, so the grid has to
                // do the same float arithmetic as the scan.
                ASSERT_EQ(found, std::make_pair(scan / 2, d.x * d.x + d.z * d.z)) << name << " " << x << "," << z << " hint " << hint;
                hint = found.first;
            }
        }
        EXPECT_GT(checked, 5000) << name;
    }
}

TEST(TrackPointGrid, CrossingAndCloseApproachFindTheSamePairAsAScan) {
    // A figure of eight, a hairpin whose legs run side by side, and a plain oval.
    const std::vector<std::vector<Vector3>> lines = {
        {{0, 0, 0}, {300, 0, 300}, {600, 0, 0}, {300, 0, -300}, {20, 0, 10}, {-300, 0, 300}, {-600, 0, 0}, {-300, 0, -300}},
        {{0, 0, 0}, {400, 0, 0}, {400, 0, 14}, {0, 0, 14}, {-200, 0, 200}, {-400, 0, 0}, {-200, 0, -200}},
        {{0, 0, 0}, {300, 0, 0}, {450, 0, 150}, {300, 0, 300}, {0, 0, 300}, {-150, 0, 150}},
    };
    int approaches = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TrackCentreLine line(lines[k]);
        // Two empty results also compare equal, so this alone would pass if neither search found
        // anything.
        EXPECT_EQ(line.FindCrossing(), CrossingByScan(line)) << "line " << k;
        for (float clearance : {12.0f, 20.0f, 60.0f}) {
            EXPECT_EQ(line.FindCloseApproach(clearance, 40.0f), CloseApproachByScan(line, clearance, 40.0f)) << "line " << k;
            approaches += line.FindCloseApproach(clearance, 40.0f).has_value();
        }
    }
    // These fix the answer for two shapes outright, apart from the scan.
    EXPECT_TRUE(TrackCentreLine(lines[0]).FindCrossing());
    EXPECT_FALSE(TrackCentreLine(lines[2]).FindCrossing());
    // Of the nine searches above, at least three must have found a pair, or the comparisons could
    // have been between empty results only.
    EXPECT_GE(approaches, 3);
}
