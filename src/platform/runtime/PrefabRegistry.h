#pragma once

#include "platform/runtime/Prefab.h"

#include <string>

/// Every object template by path ("PlayerVehicles/Storm"), registered by the code that
/// defines it.
class PrefabRegistry {
public:
    /// Registers (or replaces, with a warning) the template at `path`; its name is the last
    /// part of the path. Earlier pointers from Find stay valid.
    static const Prefab* Register(const std::string& path, Prefab::Builder builder);
    /// The template at `path`; null, with a logged error, when none is registered.
    static const Prefab* Find(const std::string& path);
    /// True when a template is registered at `path` (no log).
    static bool Contains(const std::string& path);
};
