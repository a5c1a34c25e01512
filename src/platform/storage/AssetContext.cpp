/*
 * Converts JSON values into typed fields and refuses those that do not fit. The read templates in
 * the header choose a Convert overload by the type of the target. Each overload here checks first
 * and assigns last, so a refused value leaves the target unchanged. Fail throws and never returns,
 * which is why the code after a check can rely on it having passed.
 */
#include "platform/storage/AssetContext.h"

#include "platform/runtime/Debug.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
std::string Got(const nlohmann::json& value) { return ", got " + std::string(value.type_name()); }
}  // namespace

void AssetContext::WarnUnknownFields(const nlohmann::json& object,
                                     std::initializer_list<std::string_view> known) const {
    // Looks at the keys of this object alone; a nested object needs its own call.
    for (const auto& item : object.items())
        if (std::find(known.begin(), known.end(), item.key()) == known.end())
            Debug::LogWarning("{}: unknown field \"{}\" ignored", file_, item.key());
}

void AssetContext::Convert(const nlohmann::json& value, const std::string& field, bool& out) const {
    if (!value.is_boolean()) Fail(field, "expected true or false" + Got(value));
    out = value.get<bool>();
}

void AssetContext::Convert(const nlohmann::json& value, const std::string& field, int& out) const {
    // A number written as 3.0 is held as floating point and is accepted as 3, while 3.5 is
    // refused.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (d != std::floor(d)) Fail(field, "expected a whole number, got " + value.dump());
    } else if (!value.is_number()) {
        Fail(field, "expected a whole number" + Got(value));
    }
    // A double holds every 32-bit integer exactly, so the limits compare correctly: 2147483647
    // passes and 2147483648 fails. The test must precede the cast, since converting an
    // out-of-range double to int is undefined.
    double d = value.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        Fail(field, "number " + value.dump() + " is outside the 32-bit range");
    out = value.is_number_float() ? static_cast<int>(d) : static_cast<int>(value.get<long long>());
}

void AssetContext::Convert(const nlohmann::json& value, const std::string& field, float& out) const {
    if (!value.is_number()) Fail(field, "expected a number" + Got(value));
    double d = value.get<double>();
    // Guards the narrowing below: 1e39 is refused, while a value that merely loses digits, such as
    // 0.1, is rounded.
    if (std::abs(d) > std::numeric_limits<float>::max())
        Fail(field, "number " + value.dump() + " is outside the float range");
    out = static_cast<float>(d);
}

void AssetContext::Convert(const nlohmann::json& value, const std::string& field, std::string& out) const {
    if (!value.is_string()) Fail(field, "expected a text" + Got(value));
    out = value.get<std::string>();
}

std::size_t AssetContext::EnumIndex(const nlohmann::json& value, const std::string& field,
                                    std::span<const std::string_view> names) const {
    // Built before the checks because both failure messages quote it.
    std::string list;
    for (auto name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    if (!value.is_string()) Fail(field, "expected one of " + list + Got(value));
    auto name = value.get<std::string>();
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) Fail(field, "unknown name \"" + name + "\" (expected one of " + list + ")");
    // The header's templates cast this position straight to the enum, so `names` must follow the
    // enum's values from 0 without gaps. The match is case-sensitive.
    return static_cast<std::size_t>(found - names.begin());
}

// Counts from 0, so the third element of "colors" is "colors[2]"; a list within a list gives
// "grid[1][2]".
std::string AssetContext::ElementName(const std::string& field, std::size_t index) {
    return field + "[" + std::to_string(index) + "]";
}
