#pragma once

/// Where the physics layer plugs into the frame loop. This base does nothing: the headless
/// back-end without physics.
class PhysicsHook {
public:
    virtual ~PhysicsHook() = default;
    /// Advances the simulation by one fixed step of `seconds` (after FixedUpdate).
    virtual void Step(float /*seconds*/) {}
    /// Hands out the contacts and trigger overlaps the step collected (after Step).
    virtual void DispatchContacts() {}
};
