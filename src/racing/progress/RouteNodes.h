#pragma once

#include <vector>

class Transform;

namespace Tarvik {

/// The route nodes and start positions of a track are every descendant of their container.
class RouteNodes {
public:
    /// Every descendant of `container` in hierarchy order (depth first), the container excluded.
    static std::vector<Transform*> Of(const Transform& container);
};

}  // namespace Tarvik
