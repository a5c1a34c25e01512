/*
 * Keeps a bounded ring of ground segments, each linked by index to the one before it; a caller
 * extends a strip by passing back the index it last got.
 */
#include "racing/vehicle/Skidmarks.h"

#include "platform/runtime/Mathf.h"

namespace Tarvik {

int Skidmarks::AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex) {
    bool continues = lastIndex >= 0 && lastIndex < static_cast<int>(marks_.size());
    if (continues && Vector3::Distance(marks_[static_cast<size_t>(lastIndex)].position, position) < kMinDistance)
        return lastIndex;
    Mark mark{position + normal * kGroundOffset, normal, Mathf::Clamp01(intensity), continues ? lastIndex : -1};
    int index = next_;
    // The vector grows to 1024 entries; once next_ wraps from 1023 to 0, existing slots are
    // overwritten.
    if (index < static_cast<int>(marks_.size())) marks_[static_cast<size_t>(index)] = mark;
    else marks_.push_back(mark);
    next_ = (next_ + 1) % kMaxMarks;
    return index;
}

}  // namespace Tarvik
