#pragma once

#include <string>

/// Surface properties of a collider, shared by name: the game matches road and grass
/// surfaces by the material's name.
class PhysicMaterial {
public:
    std::string name;
    /// Friction coefficient; a contact uses the mean of both sides.
    float friction = 0.6f;
    /// 0 (no bounce) .. 1 (elastic); a contact uses the mean of both sides.
    float bounciness = 0.0f;

    /// The material called `name`, made with the default values on first use. Lives until
    /// the static state is reset.
    static PhysicMaterial* Get(const std::string& name);
    /// The material called `name`, or null when none was made.
    static PhysicMaterial* Find(const std::string& name);
};
