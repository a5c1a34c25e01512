#include "racing/track/TrackPointGrid.h"

#include <limits>

namespace Tarvik {

TrackPointGrid::TrackPointGrid(const std::vector<Vector3>& points, float cell) : points_(points), cell_(cell) {
    if (points.empty()) return;
    float right = points[0].x, top = points[0].z;
    left_ = right, bottom_ = top;
    for (const Vector3& p : points) {
        left_ = std::min(left_, p.x), right = std::max(right, p.x);
        bottom_ = std::min(bottom_, p.z), top = std::max(top, p.z);
    }
    columns_ = Column(right) + 1, rows_ = Row(top) + 1;
    std::vector<int> cells(points.size());
    start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (std::size_t k = 0; k < points.size(); ++k) {
        cells[k] = Row(points[k].z) * columns_ + Column(points[k].x);
        ++start_[cells[k] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    std::vector<int> next(start_.begin(), start_.end() - 1);
    entries_.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) entries_[next[cells[k]]++] = {points[k], static_cast<int>(k)};
    // West to east within a cell, so a search can stop at a cell's part it needs.
    const auto byX = [](const Entry& a, const Entry& b) { return a.point.x < b.point.x || (a.point.x == b.point.x && a.index < b.index); };
    for (std::size_t c = 0; c + 1 < start_.size(); ++c) std::sort(entries_.begin() + start_[c], entries_.begin() + start_[c + 1], byX);
}

void TrackPointGrid::Visit(int first, int last, float x, float z, int& best, float& bestDistance) const {
    for (int e = first; e < last; ++e) {
        const Vector3& p = entries_[e].point;
        const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
        if (d < bestDistance || (d == bestDistance && entries_[e].index < best)) bestDistance = d, best = entries_[e].index;
    }
}

void TrackPointGrid::Ring(int ci, int cj, int r, float x, float z, int& best, float& bestDistance) const {
    // A row's cells are neighbours in the entries, so the ring's top and bottom rows are one
    // run each and empty cells cost nothing.
    const int i0 = std::max(ci - r, 0), i1 = std::min(ci + r, columns_ - 1);
    if (i0 > i1) return;
    const int j0 = std::max(cj - r, 0), j1 = std::min(cj + r, rows_ - 1);
    for (int j = j0; j <= j1; ++j) {
        const int row = j * columns_;
        if (j == cj - r || j == cj + r) {
            Visit(start_[row + i0], start_[row + i1 + 1], x, z, best, bestDistance);
            continue;
        }
        if (ci - r == i0) Visit(start_[row + i0], start_[row + i0 + 1], x, z, best, bestDistance);
        if (r > 0 && ci + r == i1) Visit(start_[row + i1], start_[row + i1 + 1], x, z, best, bestDistance);
    }
}

std::pair<int, float> TrackPointGrid::Nearest(float x, float z) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    if (entries_.empty() || !std::isfinite(x) || !std::isfinite(z)) return {best, bestDistance};
    const int ci = Column(x), cj = Row(z);
    // Rings nearer than the grid's edge hold nothing.
    const int first = std::max({0, -ci, ci - (columns_ - 1), -cj, cj - (rows_ - 1)});
    for (int r = first;; ++r) {
        Ring(ci, cj, r, x, z, best, bestDistance);
        if (ci - r <= 0 && cj - r <= 0 && ci + r >= columns_ - 1 && cj + r >= rows_ - 1) break;
        // Every point not yet seen lies at least `reach` away; stop once the best is clearly
        // nearer, with room for the rounding of the squared distances.
        const float reach = std::min({x - (left_ + static_cast<float>(ci - r) * cell_), left_ + static_cast<float>(ci + r + 1) * cell_ - x,
                                      z - (bottom_ + static_cast<float>(cj - r) * cell_), bottom_ + static_cast<float>(cj + r + 1) * cell_ - z});
        const float safe = reach - 0.01f - reach * 1e-5f;
        if (best >= 0 && safe > 0 && bestDistance < safe * safe) break;
    }
    return {best, bestDistance};
}

std::pair<int, float> TrackPointGrid::Nearest(float x, float z, int hint) const {
    const int n = static_cast<int>(points_.size());
    if (hint < 0 || hint >= n || !std::isfinite(x) || !std::isfinite(z)) return Nearest(x, z);
    // The hint itself bounds the search: its neighbours along the lap tighten it too little to pay.
    const Vector3& p = points_[static_cast<std::size_t>(hint)];
    int best = hint;
    float bestDistance = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
    // Any point as near as the best so far lies within its distance; the slack covers the
    // rounding of the squared distances and of the cell bounds.
    const float reach = std::sqrt(bestDistance);
    if (!std::isfinite(reach)) return Nearest(x, z);
    const float slack = 0.01f + 1e-5f * (reach + std::fabs(x) + std::fabs(z) + std::fabs(left_) + std::fabs(bottom_));
    Disc(x, z, reach + slack, best, bestDistance);
    return {best, bestDistance};
}

void TrackPointGrid::Disc(float x, float z, float radius, int& best, float& bestDistance) const {
    // A row's cells are neighbours in the entries: each row of cells the disc meets is one run.
    // Cell numbers here may round a little differently from Cell's; the radius's slack covers it.
    const float share = 1.0f / cell_;
    auto cell = [share](float v, float origin, int last) {
        const float at = (v - origin) * share;
        return at <= 0 ? 0 : at >= static_cast<float>(last) ? last : static_cast<int>(at);
    };
    const int j0 = cell(z - radius, bottom_, rows_ - 1), j1 = cell(z + radius, bottom_, rows_ - 1);
    for (int j = j0; j <= j1; ++j) {
        const float low = bottom_ + static_cast<float>(j) * cell_, high = low + cell_;
        const float dz = low > z ? low - z : z > high ? z - high : 0.0f;
        const float square = radius * radius - dz * dz;
        if (square < 0) continue;
        const float half = std::sqrt(square);
        const int row = j * columns_;
        const float west = x - half, east = x + half;
        int first = start_[row + cell(west, left_, columns_ - 1)], last = start_[row + cell(east, left_, columns_ - 1) + 1];
        // The end cells are sorted by x: their points beyond the disc's chord are left out.
        while (first < last && entries_[first].point.x < west) ++first;
        while (last > first && entries_[last - 1].point.x > east) --last;
        Visit(first, last, x, z, best, bestDistance);
    }
}

}  // namespace Tarvik
