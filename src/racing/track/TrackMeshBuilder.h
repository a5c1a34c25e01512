#pragma once

#include "platform/render/Mesh.h"
#include "racing/track/TrackGeometry.h"

#include <vector>

namespace Tarvik {

/// Makes the meshes of a circuit from its geometry: the road strip, red and white kerbs on
/// tight corners, grass or sand shoulders, the ground, the barrier walls and the markings.
/// Strips never reach past the centre of a corner on its inside.
class TrackMeshBuilder {
public:
    explicit TrackMeshBuilder(const TrackGeometry& geometry) : geometry_(geometry) {}

    /// The road surface with its white edge lines.
    Mesh Road() const;
    /// Kerbs on both edges wherever the corner is tighter than TrackGeometry::kKerbRadius.
    Mesh Kerbs() const;
    /// Shoulders from the road edge out under the barriers, both sides.
    Mesh Shoulders() const;
    /// A height grid under and around the circuit, kGroundDrop below the nearest road.
    Mesh Ground() const;
    /// Boxes along both sides beyond the shoulders, left out where they would stand on road.
    Mesh Barriers() const;
    /// The chequered start line and one mark in front of each grid slot of a direction.
    Mesh StartLineMarkings(bool mirrored) const;
    /// Painted patches along a zone (nitro).
    Mesh ZoneMarkings(const TrackZone& zone, Mesh::Rgba color) const;

    /// m from the shoulder width's edge to the barriers' middle.
    static constexpr float kBarrierOffset = 0.8f;
    static constexpr Mesh::Rgba kWhite{0.95f, 0.95f, 0.95f, 1}, kRed{0.8f, 0.1f, 0.1f, 1}, kBlack{0.05f, 0.05f, 0.05f, 1};

private:
    // The samples a strip's quads run between, with the road's normal at each: strips over
    // the same stretch of line share them.
    struct Stretch {
        std::vector<TrackSample> samples;
        std::vector<Vector3> normals;
    };
    void Span(float from, float to, Stretch& stretch) const;
    void Strip(Mesh& mesh, const Stretch& stretch, float inner, float outer, float lift, Mesh::Rgba color) const;
    void StripedStrip(Mesh& mesh, float from, float to, float inner, float outer, float lift, Stretch& scratch) const;
    Vector3 Offset(const TrackSample& s, float offset, float lift) const;
    Mesh::Rgba ShoulderColor() const;

    const TrackGeometry& geometry_;
};

}  // namespace Tarvik
