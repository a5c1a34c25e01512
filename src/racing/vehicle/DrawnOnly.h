#pragma once

class Component;
class Transform;

namespace Tarvik {

/// Parts whose pose or content changes only what is drawn (wheel models, a leaning chassis
/// of models, markers, labels). With no renderer plugged in nothing sees them, so a headless
/// run may leave them as they stand without changing the race.
class DrawnOnly {
public:
    /// True while no renderer is plugged in: posing such parts is wasted work.
    static bool Unseen();
    /// True when `part` and everything below it hold nothing but models, meshes and texts
    /// (and `asker`, the component that poses it): nothing there collides, sounds or drives.
    static bool Holds(const Transform& part, const Component* asker = nullptr);
};

}  // namespace Tarvik
