#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

/// A value the object form can carry.
using ObjectValue = std::variant<bool, std::int32_t, float, std::string>;

/// A small self-describing binary form: "RLOB", a version byte, a type tag byte, then the
/// payload little-endian (a float as its IEEE bits, so it comes back bit for bit).
class ObjectSerializer {
public:
    static constexpr std::uint8_t version = 1;

    /// The bytes of `value`.
    static std::string Serialize(const ObjectValue& value);
    /// The value behind `bytes`. Throws DataFormatError for a wrong magic, version or tag,
    /// a short or over-long payload; never reads past the end.
    static ObjectValue Deserialize(std::string_view bytes);
};
