#pragma once

#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// Vector3::Angle without the library's double arctangent where a series settles the float
/// it rounds to; the arctangent itself where it cannot. Same bits.
class QuickAngle {
public:
    /// Vector3::Angle(from, to), bit for bit: degrees 0..180.
    static float Between(const Vector3& from, const Vector3& to);
};

}  // namespace Tarvik
