/*
 * Turns the centre line and dimensions of a circuit into coloured meshes, a new mesh for each
 * call. Strip-shaped parts take one path: Span samples a stretch of the line, Offset moves a
 * sample sideways and up, and Strip joins neighbouring samples into quads; Kerbs goes through
 * StripedStrip, which cuts that path into stripes. Painted marks are single quads from Patch, the
 * ground is a height lattice and the barriers are rows of boxes. The builder holds only a
 * reference to the geometry, so the geometry must outlive it.
 */
#include "racing/track/TrackMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {
namespace {

void Patch(Mesh& mesh, const Vector3& center, const Vector3& forward, const Vector3& right, float halfLength,
           float halfWidth, Mesh::Rgba color) {
    const Vector3 f = forward * halfLength, r = right * halfWidth;
    // Forward cross right points up: (0,0,1) x (1,0,0) = (0,1,0). Swapping the two would turn the
    // normal into the ground.
    const Vector3 normal = Vector3::Cross(forward, right).normalized();
    mesh.AddQuad(mesh.AddVertex(center - r - f, normal, color), mesh.AddVertex(center - r + f, normal, color),
                 mesh.AddVertex(center + r + f, normal, color), mesh.AddVertex(center + r - f, normal, color));
}

}  // namespace

Vector3 TrackMeshBuilder::Offset(const TrackSample& s, float offset, float lift) const {
    // On the inside of a bend, stop short of the bend's centre so strips never fold over.
    const float limit = 0.8f / std::max(std::fabs(s.curvature), 1e-6f);
    // Curvature and offset share a sign on the inside of a bend, so offsets to the outside stay as
    // they are. At curvature 0.1 the radius is 10 m and the limit 8 m: an inner offset of 9
    // becomes 8. The 1e-6 floor keeps a straight from dividing by zero.
    if (s.curvature * offset > 0) offset = std::clamp(offset, -limit, limit);
    return s.position + s.right * offset + Vector3::up() * lift;
}

void TrackMeshBuilder::Span(float from, float to, Stretch& stretch) const {
    const TrackCentreLine& line = geometry_.centreLine();
    // Rounds up so no step is longer than the line's spacing, bar the small tolerance: 10.0005
    // spacings make 10 steps, not 11. At least one step keeps the division below valid and gives
    // Strip the two samples it needs.
    const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / line.spacing() - 1e-3f)));
    const float step = (to - from) / static_cast<float>(steps);
    stretch.samples.resize(static_cast<std::size_t>(steps) + 1);
    stretch.normals.resize(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const TrackSample s = k == 0 ? line.At(from) : line.At(from + step * static_cast<float>(k));
        stretch.samples[static_cast<std::size_t>(k)] = s;
        stretch.normals[static_cast<std::size_t>(k)] = Vector3::Cross(s.tangent, s.right).normalized();
    }
}

void TrackMeshBuilder::Strip(Mesh& mesh, const Stretch& stretch, float inner, float outer, float lift,
                             Mesh::Rgba color) const {
    const std::size_t steps = stretch.samples.size() - 1;
    // Quads share no vertices, hence four per step.
    Mesh::Writer writer(mesh, 4 * steps, steps);
    Vector3 innerA = Offset(stretch.samples[0], inner, lift), outerA = Offset(stretch.samples[0], outer, lift);
    for (std::size_t k = 1; k <= steps; ++k) {
        const Vector3 innerB = Offset(stretch.samples[k], inner, lift), outerB = Offset(stretch.samples[k], outer, lift);
        const Vector3 &na = stretch.normals[k - 1], &nb = stretch.normals[k];
        // Last corner first, as strips have always been laid out.
        const int first = writer.Vertex(outerA, na, color);
        writer.Vertex(outerB, nb, color), writer.Vertex(innerB, nb, color), writer.Vertex(innerA, na, color);
        // The corners were written as outerA, outerB, innerB, innerA, so this reads them back as
        // innerA, innerB, outerB, outerA, the same turn as in Patch. It faces up only while inner
        // is the smaller offset, which is why left-hand strips are passed as (-outer, -half).
        writer.Quad(first + 3, first + 2, first + 1, first);
        innerA = innerB, outerA = outerB;
    }
}

void TrackMeshBuilder::StripedStrip(Mesh& mesh, float from, float to, float inner, float outer, float lift,
                                    Stretch& scratch) const {
    const float stripe = 2.0f;
    for (float d = from; d < to; d += stripe) {
        // The colour follows the distance along the lap, so the kerbs on both edges match. Floor
        // keeps stripes alternating below zero: d = -1 gives -1, white, where plain truncation
        // would give 0, red like its neighbour at d = 1.
        const bool red = static_cast<int>(std::floor(d / stripe)) % 2 == 0;
        Span(d, std::min(d + stripe, to), scratch);
        Strip(mesh, scratch, inner, outer, lift, red ? kRed : kWhite);
    }
}

Mesh TrackMeshBuilder::Road() const {
    const float half = geometry_.data().roadWidth * 0.5f, length = geometry_.length();
    const Mesh::Rgba asphalt = geometry_.data().roadSurface == "concrete" ? Mesh::Rgba{0.55f, 0.55f, 0.53f, 1}
                                                                          : Mesh::Rgba{0.22f, 0.22f, 0.24f, 1};
    Mesh mesh;
    Stretch lap;
    Span(0, length, lap);
    Strip(mesh, lap, -half, half, 0, asphalt);
    // Edge lines run from 0.4 to 0.6 m inside the road edge, -4.6 to -4.4 on a 10 m road. They lie
    // 1 cm above the asphalt so the two surfaces do not flicker through each other.
    Strip(mesh, lap, -half + 0.4f, -half + 0.6f, 0.01f, kWhite);
    Strip(mesh, lap, half - 0.6f, half - 0.4f, 0.01f, kWhite);
    return mesh;
}

Mesh TrackMeshBuilder::Kerbs() const {
    const auto& samples = geometry_.centreLine().samples();
    const int n = static_cast<int>(samples.size());
    const float half = geometry_.data().roadWidth * 0.5f, spacing = geometry_.centreLine().spacing();
    auto curved = [&](int i) { return std::fabs(samples[i % n].curvature) > 1.0f / TrackGeometry::kKerbRadius; };
    // Starts the scan at a straight sample, so a bend that crosses the start line stays one run
    // instead of two. If the whole lap is curved, first ends at n and the lap becomes a single
    // run.
    int first = 0;
    while (first < n && curved(first)) ++first;
    Mesh mesh;
    Stretch stripe;
    for (int i = first; i < first + n; ++i) {
        if (!curved(i)) continue;
        const int begin = i;
        while (i < first + n && curved(i)) ++i;
        // A run found past the last sample gets a lap length added, so its distances carry on from
        // the lap before. Kerbs start 4 m ahead of the bend: five curved samples 2 m apart from
        // distance 100 give 96 to 114. The range may begin below zero or end beyond the lap, so
        // the centre line has to accept such distances.
        const float from = samples[begin % n].distance + (begin >= n ? geometry_.length() : 0.0f) - 4.0f;
        const float to = from + 8.0f + static_cast<float>(i - begin) * spacing;
        StripedStrip(mesh, from, to, half, half + 1.0f, 0.04f, stripe);
        StripedStrip(mesh, from, to, -half - 1.0f, -half, 0.04f, stripe);
    }
    return mesh;
}

Mesh::Rgba TrackMeshBuilder::ShoulderColor() const {
    return geometry_.data().shoulderSurface == "sand" ? Mesh::Rgba{0.82f, 0.72f, 0.5f, 1} : Mesh::Rgba{0.25f, 0.55f, 0.2f, 1};
}

Mesh TrackMeshBuilder::Shoulders() const {
    // Out to the barriers' middle: no trench in front of them that a bike cannot climb out of.
    const float half = geometry_.data().roadWidth * 0.5f, outer = geometry_.halfWidth() + kBarrierOffset;
    Mesh mesh;
    Stretch lap;
    Span(0, geometry_.length(), lap);
    // Shoulders sit 2 cm under the road strip, which leaves the road on top where they overlap.
    Strip(mesh, lap, half, outer, -0.02f, ShoulderColor());
    Strip(mesh, lap, -outer, -half, -0.02f, ShoulderColor());
    return mesh;
}

Mesh TrackMeshBuilder::Ground() const {
    Vector3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const TrackSample& s : geometry_.centreLine().samples()) lo = Vector3::Min(lo, s.position), hi = Vector3::Max(hi, s.position);
    // The margin is added on both sides: a circuit 400 m wide gives 700 m, or 70 cells and 71
    // vertices across.
    const float margin = 150, cell = 10;
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x + 2 * margin) / cell)), nz = static_cast<int>(std::ceil((hi.z - lo.z + 2 * margin) / cell));
    const Mesh::Rgba color = geometry_.data().shoulderSurface == "sand" ? Mesh::Rgba{0.7f, 0.62f, 0.42f, 1} : Mesh::Rgba{0.2f, 0.45f, 0.16f, 1};
    Mesh mesh;
    Mesh::Writer writer(mesh, static_cast<std::size_t>(nx + 1) * (nz + 1), static_cast<std::size_t>(nx) * nz);
    int rowStart = -1;  // each row's first nearest sample starts the next row's search
    for (int j = 0; j <= nz; ++j) {
        int hint = rowStart;
        for (int i = 0; i <= nx; ++i) {
            const float x = lo.x - margin + i * cell, z = lo.z - margin + j * cell;
            writer.Vertex({x, geometry_.GroundHeightAt(x, z, hint), z}, Vector3::up(), color);
            // Kept from the row's first point because the next row starts just one cell from it,
            // while the hint left at the row's end is on the far side of the ground.
            if (i == 0) rowStart = hint;
        }
    }
    // Columns run along +x, rows along +z: (i,j), (i,j+1), (i+1,j+1) faces up.
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // With nx = 3 a row has 4 vertices, so cell i = 0, j = 1 uses 4, 8, 9 and 5.
            const int a = j * (nx + 1) + i;
            writer.Quad(a, a + nx + 1, a + nx + 2, a + 1);
        }
    return mesh;
}

Mesh TrackMeshBuilder::Barriers() const {
    const TrackCentreLine& line = geometry_.centreLine();
    const float offset = geometry_.halfWidth() + kBarrierOffset, piece = 6.0f;
    const int count = static_cast<int>(std::lround(geometry_.length() / piece));
    // Stretches the pieces to close the lap exactly: 1000 m gives 167 pieces of about 5.99 m.
    const float step = geometry_.length() / static_cast<float>(count);
    Mesh mesh;
    // A box a side: room made up front, so the boxes' own writers move nothing.
    mesh.vertices.reserve(2 * 24 * static_cast<std::size_t>(count)), mesh.normals.reserve(2 * 24 * static_cast<std::size_t>(count));
    mesh.colors.reserve(2 * 24 * static_cast<std::size_t>(count)), mesh.triangles.reserve(2 * 36 * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const TrackSample a = line.At(k * step), b = line.At((k + 1) * step);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 pa = a.position + a.right * (side * offset), pb = b.position + b.right * (side * offset);
            Vector3 mid = (pa + pb) * 0.5f;
            // A piece normally stands 0.8 m beyond the half width. It comes nearer when another
            // stretch of road passes by or a tight bend folds back, and is then dropped.
            if (line.PlanDistanceTo(mid) < geometry_.halfWidth() + 0.3f) continue;
            const Vector3 along{pb.x - pa.x, 0, pb.z - pa.z};
            // Boxes turn only about the vertical, so the height takes up the slope: ends at 2 and
            // 3 m give a box from 1.5 to 4.2 m. The extra 0.3 m of length below overlaps
            // neighbours to cover the gaps at bends.
            const float bottom = std::min(pa.y, pb.y) - 0.5f, top = std::max(pa.y, pb.y) + 1.2f;
            mid.y = (bottom + top) * 0.5f;
            mesh.AddBox(mid, Quaternion::LookRotation(along), {0.6f, top - bottom, along.magnitude() + 0.3f},
                        k % 2 == 0 ? kRed : kWhite);
        }
    }
    return mesh;
}

Mesh TrackMeshBuilder::StartLineMarkings(bool mirrored) const {
    Mesh mesh;
    const TrackSample line = geometry_.Along(0, mirrored);
    const Vector3 forward = Vector3{line.tangent.x, 0, line.tangent.z}.normalized();
    const float width = geometry_.data().roadWidth;
    const int columns = static_cast<int>(width);
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < columns; ++c) {
            // Squares are 1 m wide, and the two rows are centred half a metre behind and ahead of
            // the line, so the band straddles it. On a 10 m road the column centres run from -4.5
            // to 4.5.
            const Vector3 center = line.position + line.right * (-width * 0.5f + c + 0.5f) +
                                   forward * (row - 0.5f) + Vector3::up() * 0.015f;
            Patch(mesh, center, forward, line.right, 0.5f, 0.5f, (row + c) % 2 == 0 ? kWhite : kBlack);
        }
    for (const TrackPose& slot : geometry_.StartGrid(mirrored)) {
        const Vector3 f = slot.rotation * Vector3::forward(), r = slot.rotation * Vector3::right();
        Patch(mesh, slot.position + f * 1.5f - Vector3::up() * 0.485f, f, r, 0.15f, 1.25f, kWhite);
    }
    return mesh;
}

Mesh TrackMeshBuilder::ZoneMarkings(const TrackZone& zone, Mesh::Rgba color) const {
    Mesh mesh;
    // Patches are 3 m long, 8 m apart and flat. A zone from 100 to 120 gets centres at 102, 110
    // and 118; one of 2 m or less gets none.
    for (float d = zone.from + 2.0f; d < zone.to; d += 8.0f) {
        const TrackSample s = geometry_.centreLine().At(d);
        Patch(mesh, s.position + Vector3::up() * 0.015f, s.tangent, s.right, 1.5f, geometry_.data().roadWidth * 0.2f, color);
    }
    return mesh;
}

}  // namespace Tarvik
