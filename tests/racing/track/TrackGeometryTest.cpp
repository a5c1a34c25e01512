/*
 * Checks the six shipped circuits as the game would use them: their shape, route nodes, start
 * grids, brake zones, meshes, trees and gates. Each circuit is loaded on first use and shared by
 * the tests as a const reference, so no test can alter what another sees. Much of the work is done
 * for both directions of travel, with positions turned into signed or wrapped distances from the
 * start line so that one set of comparisons serves both.
 */
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGeometry.h"
#include "racing/track/TrackMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

using namespace Tarvik;

namespace {

const char* const kTracks[] = {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"};

// Each circuit read once for the whole file: the checks are slow-ish.
const TrackGeometry& Track(const std::string& name) {
    // The map lives until the program ends, so the references handed out stay good. If loading
    // throws, the slot stays null and the next call for that name tries again.
    static std::map<std::string, std::unique_ptr<TrackGeometry>> loaded;
    auto& slot = loaded[name];
    if (!slot) slot = std::make_unique<TrackGeometry>(TrackGeometry::FromFile(TrackFile::PathOf(REDLINE_ASSETS_DIR, name)));
    return *slot;
}

Vector3 Forward(const TrackPose& pose) { return pose.rotation * Vector3::forward(); }
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Lap distance of `d` (centre-line m) past the start line in a direction.
float LapDistance(const TrackGeometry& track, float d, bool mirrored) {
    // With the start line at 100 m, a place at 150 m is 50 m into the forward lap. Mirrored it
    // comes to -50, which on a 2000 m lap is the same place as 1950.
    return track.centreLine().Wrap(mirrored ? track.startDistance() - d : d - track.startDistance());
}

}  // namespace

TEST(TrackGeometry, SixCircuitsOfDifferentCharacterAndLength) {
    std::set<std::string> characters;
    float lowest = 1e9f, highest = -1e9f;
    for (const char* name : kTracks) {
        const TrackGeometry& track = Track(name);
        EXPECT_GE(track.length(), 1500) << name;
        EXPECT_LE(track.length(), 4000) << name;
        EXPECT_FALSE(track.centreLine().FindCrossing()) << name;
        characters.insert(track.data().character);
        // Only the hilly circuit feeds the height range. If none were hilly, the starting values
        // would leave the range hugely negative and the check for at least 20 m would fail.
        if (track.data().character != "hilly") continue;
        for (const TrackSample& s : track.centreLine().samples()) lowest = std::min(lowest, s.position.y), highest = std::max(highest, s.position.y);
    }
    // Six names and six distinct characters mean that no two circuits share one.
    EXPECT_EQ(characters.size(), 6u);
    EXPECT_GE(highest - lowest, 20);
    EXPECT_LE(highest - lowest, 40);
    EXPECT_GT(Track("Summit").length(), 3800);
    EXPECT_GE(Track("Canyon").TightCorners().size(), 4u);
}

TEST(TrackGeometry, RouteNodesSuitRegisterDistanceAndRunBackwardsWhenMirrored) {
    for (const char* name : kTracks) {
        const TrackGeometry& track = Track(name);
        const auto forward = track.RouteNodes(false), mirrored = track.RouteNodes(true);
        ASSERT_EQ(forward.size(), mirrored.size()) << name;
        const int n = static_cast<int>(forward.size());
        EXPECT_EQ(forward[0].position, track.centreLine().At(track.startDistance()).position) << name;
        for (int k = 0; k < n; ++k) {
            // The modulo closes the loop, so the gap from the last node back to the first is held
            // to the same limits.
            const float gap = Vector3::Distance(forward[k].position, forward[(k + 1) % n].position);
            EXPECT_TRUE(gap > 8 && gap < 15) << name << " node " << k << ": " << gap << " m";  // well inside 20 m
            // A dot product above 0.9 allows about 26 degrees between the node's facing and the
            // direction of travel.
            EXPECT_GT(Vector3::Dot(Forward(forward[k]), track.Along(k * track.length() / n, false).tangent), 0.9f) << name;
            // Both routes begin at the same node and then part: with 200 nodes, mirrored 1 must
            // lie on forward 199. The modulo keeps k = 0 on node 0 instead of running past the
            // end.
            EXPECT_LT(Vector3::Distance(mirrored[k].position, forward[(n - k) % n].position), 0.2f) << name << " node " << k;
        }
    }
}

TEST(TrackGeometry, StartGridsStandBehindTheLineFacingTheirDirection) {
    for (const char* name : kTracks) {
        const TrackGeometry& track = Track(name);
        for (bool mirrored : {false, true}) {
            const auto grid = track.StartGrid(mirrored);
            ASSERT_GE(grid.size(), 12u) << name;
            const TrackSample line = track.Along(0, mirrored);
            float previous = 0;
            for (std::size_t i = 0; i < grid.size(); ++i) {
                // Signed distance along the direction of travel, with height left out: negative
                // means the slot is behind the line.
                const float ahead = Vector3::Dot(Flat(grid[i].position - line.position), Flat(line.tangent));
                // Starting from 0, the first slot must be more than 1 m behind the line. If it
                // stands at -8, the second must be beyond -9.
                EXPECT_LT(ahead, previous - 1.0f) << name << " slot " << i + 1;  // behind, each further back
                previous = ahead;
                EXPECT_GT(Vector3::Dot(Forward(grid[i]), line.tangent), 0.95f) << name << " slot " << i + 1;
                // Finds the centre line level with the slot and measures how far to the side the
                // slot stands. On a 10 m road that must be under 4 m, which leaves a metre to the
                // edge.
                EXPECT_LT(Flat(grid[i].position - track.centreLine().At(track.LineDistance(ahead, mirrored)).position).magnitude(),
                          track.data().roadWidth * 0.5f - 1.0f) << name;  // on the road
                for (std::size_t j = 0; j < i; ++j) EXPECT_GT(Vector3::Distance(grid[i].position, grid[j].position), 3.5f) << name;
            }
            // Guards against a grid that ignores the direction asked for: the first slot must face
            // almost straight against the other direction's tangent.
            const TrackSample other = track.Along(0, !mirrored);
            EXPECT_LT(Vector3::Dot(Forward(grid[0]), other.tangent), -0.95f) << name;  // the directions face apart
        }
    }
}

TEST(TrackGeometry, BrakeZonesEndJustBeforeTheTightestCornersInBothDirections) {
    for (const char* name : kTracks) {
        const TrackGeometry& track = Track(name);
        const auto corners = track.TightCorners();
        for (bool mirrored : {false, true}) {
            const auto zones = track.BrakeZones(mirrored);
            // Checks at most the first three corners listed; a circuit with fewer has them all
            // checked.
            for (std::size_t c = 0; c < std::min<std::size_t>(corners.size(), 3); ++c) {
                const float apex = LapDistance(track, corners[c].first, mirrored);
                bool covered = false;
                for (const TrackBrakeZone& zone : zones) {
                    // A zone's ends are stored in centre-line order, so a mirrored lap enters at
                    // "to" and leaves at "from". Without the swap its length would come out
                    // negative.
                    const float from = LapDistance(track, mirrored ? zone.zone.to : zone.zone.from, mirrored);
                    const float to = LapDistance(track, mirrored ? zone.zone.from : zone.zone.to, mirrored);
                    // The zone must end before the apex but less than 10 m from it, and be at
                    // least 25 m long. With the apex at 500, a zone from 440 to 495 counts; one
                    // ending at 485 is too early.
                    covered |= to < apex && apex - to < 10 && to - from >= 25 && !zone.zone.pieces.empty();
                }
                EXPECT_TRUE(covered) << name << (mirrored ? " mirrored" : "") << ": corner at " << corners[c].first << " m";
            }
            for (const TrackBrakeZone& zone : zones) {
                EXPECT_GT(zone.targetSpeed, 0) << name;
                EXPECT_LT(zone.targetSpeed, 90) << name;
            }
        }
    }
    EXPECT_EQ(Track("Harbour").BrakeZones(false).size(), Track("Harbour").data().brakeCorners.size());
}

TEST(TrackGeometry, MeshesAreSoundAndTheFlatRoadFacesUp) {
    for (const char* name : {"Docklands", "Highlands"}) {
        const TrackGeometry& track = Track(name);
        const TrackMeshBuilder builder(track);
        const Mesh road = builder.Road();
        const Mesh parts[] = {road, builder.Kerbs(), builder.Shoulders(), builder.Ground(), builder.Barriers(),
                              builder.StartLineMarkings(false), builder.StartLineMarkings(true)};
        for (const Mesh& mesh : parts) {
            // This must hold before the loop below, which uses the triangle indices without
            // checking them.
            ASSERT_TRUE(mesh.IsValid()) << name;
            EXPECT_GT(mesh.triangleCount(), 0) << name;
            for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
                const Vector3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                              c = mesh.vertices[mesh.triangles[t + 2]];
                // The winding must agree with the first vertex's normal; a triangle wound the
                // other way gives a negative product. Zero is allowed, so a triangle without area
                // passes.
                ASSERT_GE(Vector3::Dot(Vector3::Cross(b - a, c - a), mesh.normals[mesh.triangles[t]]), 0) << name;
            }
        }
        EXPECT_LT(road.triangleCount(), 40000) << name;
        const float halfWidth = track.data().roadWidth * 0.5f;
        // Looks at every fortieth vertex; the extra centimetre leaves room for rounding.
        for (std::size_t v = 0; v < road.vertices.size(); v += 40)
            EXPECT_LE(track.centreLine().PlanDistanceTo(road.vertices[v]), halfWidth + 0.01f) << name;
        if (std::string(name) == "Docklands") {
            for (const Vector3& n : road.normals) ASSERT_GT(n.y, 0.999f);
        }
        // The ground must lie more than half a metre under the road at each sample, or it could
        // show through the surface.
        for (const TrackSample& s : track.centreLine().samples())
            ASSERT_LT(track.GroundHeightAt(s.position.x, s.position.z), s.position.y - 0.5f) << name;
    }
}

TEST(TrackGeometry, TreesAndGatesStandWhereTheyShould) {
    for (const char* name : kTracks) {
        const TrackGeometry& track = Track(name);
        for (const TrackPose& tree : track.TreeSpots())
            EXPECT_GT(track.centreLine().PlanDistanceTo(tree.position), track.halfWidth() + 2) << name;
        for (const TrackGatePlan& gate : track.Gates()) {
            const Vector3 road = track.centreLine().At(gate.distance).position;
            // The gate is centred on the road and wider than it, so a bike can't pass beside it
            // while on the road. It also reaches from below the surface to over 2 m above: with
            // the road at 10, a box from 9 to 15 passes.
            EXPECT_LT(Flat(gate.box.center - road).magnitude(), 1.0f) << name;
            EXPECT_GT(gate.box.size.x, track.data().roadWidth) << name;
            EXPECT_GT(gate.box.center.y + gate.box.size.y * 0.5f, road.y + 2) << name;
            EXPECT_LT(gate.box.center.y - gate.box.size.y * 0.5f, road.y) << name;
        }
        for (const TrackZone& zone : track.NitroZones()) EXPECT_FALSE(zone.pieces.empty()) << name;
    }
}
