#pragma once

#include "platform/runtime/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace Tarvik {

class Motorbike_Controller;

/// One bike's tuning, read from "Bikes/<key>.json" over the design's defaults. Every field
/// is optional; a file with a wrong field is refused whole, with a message naming the file
/// and the field, and the bike then rides on the defaults.
class BikeData {
public:
    // Controller tuning (the controller's own defaults unless the file says otherwise).
    float engineTorque = 1000, brakeTorque = 1000, maxSteerAngle = 30, topSpeed = 150;
    float boost = 2000, brakeForce = 8000, downforce = 100, leanAmount = 60, maxLeanAngle = 40;
    float leanDamping = 2.5f, steerHelper = 0.5f, traction = 0.5f, nitroStrength = 5;
    float nitroAddedSpeed = 20, slipstreamStrength = 2.5f, sensitivityFactor = 2.1f;
    int numberOfGears = 6;
    bool enableNitro = false, enableSlipstream = false;
    // The template's body and look.
    float mass = 250;          ///< kg, bike and rider
    float wheelRadius = 0.34f; ///< m
    float wheelBase = 1.45f;   ///< m between the axles
    Vector3 centerOfMass{0, 0.45f, -0.05f};  ///< m, local
    Vector3 color{0.8f, 0.1f, 0.1f};          ///< paint, RGB 0..1

    /// Tuning for bike `key`: its file over the defaults; the defaults alone when the file
    /// is absent or refused (refusals are logged).
    static BikeData Load(const std::string& key);
    /// Reads `json` over the defaults; empty, with `error` set ("field: problem"), when a
    /// field is unknown, mistyped or out of range, or the bike has fewer than two gears.
    static std::optional<BikeData> FromJson(const nlohmann::json& json, std::string& error);
    /// Copies the controller tuning onto `controller`.
    void ApplyTo(Motorbike_Controller& controller) const;
};

}  // namespace Tarvik
