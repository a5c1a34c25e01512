#include "racing/track/TrackPointGrid.h"

#include <limits>

namespace Tarvik {

TrackPointGrid::TrackPointGrid(const std::vector<Vector3>& points, float cell) : cell_(cell) {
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
    // A counting sort keeps each cell's points in index order.
    std::vector<int> next(start_.begin(), start_.end() - 1);
    entries_.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) entries_[next[cells[k]]++] = {points[k], static_cast<int>(k)};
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

}  // namespace Tarvik
