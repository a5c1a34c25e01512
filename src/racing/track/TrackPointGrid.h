#pragma once

#include "platform/runtime/Vector3.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Tarvik {

/// Points of a circuit bucketed by plan position in square cells, so questions about what lies
/// near a place look at a few cells instead of the whole lap.
class TrackPointGrid {
public:
    TrackPointGrid() = default;
    /// Buckets `points` (their x and z) into cells `cell` m wide.
    TrackPointGrid(const std::vector<Vector3>& points, float cell);

    /// Calls `visit(index, point)` for every point whose cell meets the plan box x0..x1, z0..z1
    /// (m): all points inside the box and some beside it, in no promised order.
    template <class Visit>
    void ForEachNear(float x0, float z0, float x1, float z1, Visit&& visit) const {
        if (entries_.empty()) return;
        const int i0 = std::max(0, Column(x0)), i1 = std::min(columns_ - 1, Column(x1));
        const int j0 = std::max(0, Row(z0)), j1 = std::min(rows_ - 1, Row(z1));
        if (i0 > i1) return;
        for (int j = j0; j <= j1; ++j)  // a row's cells are neighbours in the entries
            for (int e = start_[j * columns_ + i0]; e < start_[j * columns_ + i1 + 1]; ++e) visit(entries_[e].index, entries_[e].point);
    }

    /// The point nearest (x, z) in plan view, the lowest index among equals: its index and
    /// squared plan distance (m^2), worked out exactly as a search of every point would; index
    /// -1 when there are no points or the place is not a finite number.
    std::pair<int, float> Nearest(float x, float z) const;
    /// Nearest(x, z), the same answer, found faster when `hint` is the nearest point of a place
    /// close by (as along a row of a lattice): its distance bounds the search to a disc.
    std::pair<int, float> Nearest(float x, float z, int hint) const;

private:
    struct Entry {
        Vector3 point;
        int index;
    };

    int Column(float x) const { return Cell(x, left_); }
    int Row(float z) const { return Cell(z, bottom_); }
    int Cell(float v, float origin) const {
        // Clamped well outside the grid so far-off or broken input cannot overflow.
        return static_cast<int>(std::fmin(std::fmax(std::floor((v - origin) / cell_), -1.0e6f), 1.0e6f));
    }
    void Ring(int ci, int cj, int r, float x, float z, int& best, float& bestDistance) const;
    void Visit(int first, int last, float x, float z, int& best, float& bestDistance) const;
    void Disc(float x, float z, float radius, int& best, float& bestDistance) const;

    std::vector<Vector3> points_;  // in index order, to find a hint
    std::vector<Entry> entries_;  // by cell, each cell's points by x
    std::vector<int> start_;      // first entry of each cell, and one past the last
    float left_ = 0, bottom_ = 0, cell_ = 1;
    int columns_ = 0, rows_ = 0;
};

}  // namespace Tarvik
