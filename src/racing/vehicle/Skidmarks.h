#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"

#include <vector>

namespace Tarvik {

/// The scene's skid-mark painter: a ring of at most 1024 mark segments that the renderer
/// draws as dark strips on the ground.
class Skidmarks : public Component {
public:
    static constexpr int kMaxMarks = 1024;
    static constexpr float kWidth = 0.35f;        ///< m
    static constexpr float kGroundOffset = 0.02f; ///< m above the ground
    static constexpr float kMinDistance = 1.0f;   ///< m between segments

    struct Mark {
        Vector3 position;
        Vector3 normal;
        float intensity = 0;  ///< 0..1
        int previous = -1;    ///< the segment this one continues; -1 starts a new strip
    };

    Skidmarks() { marks_.reserve(kMaxMarks); }

    /// Adds a segment at `position` (m) continuing `lastIndex` (-1: a new strip); returns its
    /// index, or `lastIndex` when the wheel has not moved kMinDistance since that segment.
    int AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex);
    /// The segments painted so far (oldest overwritten past kMaxMarks).
    const std::vector<Mark>& marks() const { return marks_; }

private:
    std::vector<Mark> marks_;
    int next_ = 0;
};

}  // namespace Tarvik
