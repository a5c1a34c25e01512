#pragma once

#include <string>
#include <vector>

/// The game's scenes in build order. Index 0 is the scene the game opens first.
class BuildList {
public:
    /// Adds every scene to the scene manager's build list.
    static void Register();
    /// The registered scene names, in build order.
    static const std::vector<std::string>& Names();
};
