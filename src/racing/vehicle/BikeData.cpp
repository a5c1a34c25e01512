/*
 * Reads a bike's tuning from JSON over the built-in defaults and hands the controller its share.
 * Load finds the file and passes its contents to FromJson, which sends each member through
 * ReadField: plain floats are matched in a table, the rest go to ReadOther. The readers report a
 * bad value by throwing, and FromJson turns the first throw into an error text and drops the
 * half-filled result.
 */
#include "racing/vehicle/BikeData.h"

#include "platform/runtime/Debug.h"
#include "platform/storage/Resources.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace Tarvik {

namespace {
// The member pointer lets ReadFloat fill whichever field the row names. Both bounds are allowed
// values.
struct FloatField {
    const char* name;
    float BikeData::*member;
    float min, max;
};

constexpr float kBig = 1e6f;
// Names must match the file's keys exactly. A new float setting needs a row here, and a copy in
// ApplyTo if the controller uses it.
const FloatField kFloats[] = {
    {"engineTorque", &BikeData::engineTorque, 0, kBig}, {"brakeTorque", &BikeData::brakeTorque, 0, kBig},
    {"maxSteerAngle", &BikeData::maxSteerAngle, 0, 89}, {"topSpeed", &BikeData::topSpeed, 1, 1000},
    {"boost", &BikeData::boost, 0, kBig}, {"brakeForce", &BikeData::brakeForce, 0, kBig},
    {"downforce", &BikeData::downforce, 0, kBig}, {"leanAmount", &BikeData::leanAmount, 0, 1000},
    {"maxLeanAngle", &BikeData::maxLeanAngle, 0, 80}, {"leanDamping", &BikeData::leanDamping, 0, 1000},
    {"steerHelper", &BikeData::steerHelper, 0, 1}, {"traction", &BikeData::traction, 0, 10},
    {"nitroStrength", &BikeData::nitroStrength, 0, 1000}, {"nitroAddedSpeed", &BikeData::nitroAddedSpeed, 0, 1000},
    {"slipstreamStrength", &BikeData::slipstreamStrength, 0, 1000},
    {"sensitivityFactor", &BikeData::sensitivityFactor, 0.01f, 100}, {"mass", &BikeData::mass, 1, 10000},
    {"wheelRadius", &BikeData::wheelRadius, 0.1f, 1.5f}, {"wheelBase", &BikeData::wheelBase, 0.5f, 5},
};

void ReadFloat(const nlohmann::json& value, const FloatField& field, BikeData& data) {
    if (!value.is_number()) throw std::invalid_argument("a number is expected");
    float number = value.get<float>();
    // The finite check has to stay beside the range check: a NaN makes both comparisons false and
    // would pass them. The field is written only after all checks.
    if (!std::isfinite(number) || number < field.min || number > field.max)
        throw std::invalid_argument(fmt::format("{} is outside {}..{}", value.dump(), field.min, field.max));
    data.*field.member = number;
}

Vector3 ReadVector(const nlohmann::json& value) {
    // The size is checked before indexing, since reading past the end of a const JSON array is
    // undefined.
    if (!value.is_array() || value.size() != 3) throw std::invalid_argument("three numbers [x, y, z] are expected");
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        if (!value[static_cast<size_t>(i)].is_number()) throw std::invalid_argument("three numbers are expected");
        v[i] = value[static_cast<size_t>(i)].get<float>();
        if (!std::isfinite(v[i])) throw std::invalid_argument("the numbers must be finite");
    }
    return v;
}

// False means the name is unknown, while a known name with a bad value throws, so the two get
// different messages.
bool ReadOther(const std::string& name, const nlohmann::json& value, BikeData& data) {
    if (name == "numberOfGears") {
        // A number written as 6.0 is parsed as a float and refused here.
        if (!value.is_number_integer()) throw std::invalid_argument("a whole number is expected");
        // Read wide and narrowed after the range check: 4294967298 cut to 32 bits would become 2
        // and be accepted.
        auto gears = value.get<long long>();
        if (gears < 2 || gears > 20) throw std::invalid_argument("a bike needs 2 to 20 gears");
        data.numberOfGears = static_cast<int>(gears);
    } else if (name == "enableNitro" || name == "enableSlipstream") {
        if (!value.is_boolean()) throw std::invalid_argument("true or false is expected");
        (name == "enableNitro" ? data.enableNitro : data.enableSlipstream) = value.get<bool>();
    } else if (name == "centerOfMass") {
        data.centerOfMass = ReadVector(value);
    } else if (name == "color") {
        data.color = ReadVector(value);
    } else {
        return false;
    }
    return true;
}

void ReadField(const std::string& name, const nlohmann::json& value, BikeData& data) {
    for (const FloatField& field : kFloats) {
        if (name != field.name) continue;
        ReadFloat(value, field, data);
        return;
    }
    if (name == "key") return;  // names the file's bike; the path already says which
    if (!ReadOther(name, value, data)) throw std::invalid_argument("not a bike setting");
}
}  // namespace

std::optional<BikeData> BikeData::FromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "the file must hold one object";
        return std::nullopt;
    }
    // Starts from the defaults, so a member the file leaves out keeps its default value.
    BikeData data;
    for (const auto& [name, value] : json.items()) {
        try {
            ReadField(name, value, data);
        } catch (const std::exception& problem) {
            // For example, a traction of 12 gives "traction: 12 is outside 0..10". The first bad
            // member ends the reading, so later ones are not reported.
            error = fmt::format("{}: {}", name, problem.what());
            return std::nullopt;
        }
    }
    return data;
}

BikeData BikeData::Load(const std::string& key) {
    std::string path = "Bikes/" + key;
    // A bike without a file is a normal case, so it gets the defaults with no log entry, before
    // LoadJson is asked for it.
    if (!std::filesystem::exists(Resources::root() + "/" + path + ".json")) return BikeData{};
    auto json = Resources::LoadJson(path);  // logs a file that does not parse
    if (!json) return BikeData{};
    std::string error;
    if (auto data = FromJson(*json, error)) return *data;
    Debug::LogError("Bike data {}/{}.json refused ({}); the bike rides on the default settings", Resources::root(),
                    path, error);
    return BikeData{};
}

// Overwrites the controller's values even where the file set nothing, as the defaults are copied
// too. Mass, wheel radius, wheel base and colour are not passed on here, so whoever builds the
// bike has to read them from this object.
void BikeData::ApplyTo(Motorbike_Controller& c) const {
    c.engineTorque = engineTorque, c.brakeTorque = brakeTorque, c.maxSteerAngle = maxSteerAngle;
    c.topSpeed = topSpeed, c.boost = boost, c.brakeForce = brakeForce, c.downforce = downforce;
    c.leanAmount = leanAmount, c.maxLeanAngle = maxLeanAngle, c.leanDamping = leanDamping;
    c.steerHelper = steerHelper, c.traction = traction, c.nitroStrength = nitroStrength;
    c.nitroAddedSpeed = nitroAddedSpeed, c.slipstreamStrength = slipstreamStrength;
    c.sensitivityFactor = sensitivityFactor, c.numberOfGears = numberOfGears;
    c.enableNitro = enableNitro, c.enableSlipstream = enableSlipstream, c.centerOfMass = centerOfMass;
}

}  // namespace Tarvik
