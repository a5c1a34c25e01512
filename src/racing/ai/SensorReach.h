#pragma once

#include "platform/runtime/Vector3.h"

#include <vector>

class Transform;

namespace Tarvik {

/// Which other racers one rider's sensor rays may reach. A ray that can reach none of them
/// meets only walls and the road, and those change no decision unless a racer is ahead or
/// backing up is near. A racer is what the rays take for one: a root carrying a Statistics.
/// Its bound is a sphere round its body where the physics last placed it, widened by a margin
/// past Bullet's own ray slack (only a rounding slack for a body of boxes on the root while the
/// physics meets boxes exactly); a racer whose colliders are not all on one body at its root has no
/// bound and may be reached by every ray.
class SensorReach {
public:
    /// Takes the racers other than `self`'s that may lie within `farthest` m of `origin`.
    void Gather(const Transform& self, const Vector3& origin, float farthest);
    /// Whether a ray from `origin` along the unit `direction` may meet a gathered racer within
    /// `reach` m.
    bool MayReach(const Vector3& origin, const Vector3& direction, float reach) const;
    /// Whether any racer was gathered.
    bool any() const { return anywhere_ || !near_.empty(); }

    /// m added to every bound for a ray of `reach` m.
    static float Margin(float reach) { return 1.0f + 0.1f * reach; }
    /// m added to the bound of a body of boxes for a ray of `reach` m, while rays meet boxes
    /// exactly: far above the rounding of the box test, far below Margin.
    static float BoxMargin(float reach) { return 0.01f + 0.001f * reach; }

private:
    struct Near {
        Vector3 centre;
        float radius;  // m
        bool boxes;    // a body of boxes met exactly: the tight margin holds
    };
    std::vector<Near> near_;
    bool anywhere_ = false;  // a racer without a bound is in the race
};

}  // namespace Tarvik
