#pragma once

#include <string>
#include <string_view>

/// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
public:
    /// The Base64 text of `bytes`.
    static std::string Encode(std::string_view bytes);
    /// The bytes behind `text`. Throws DataFormatError for anything but canonical padded
    /// Base64 (wrong length, a character outside the alphabet, misplaced "=").
    static std::string Decode(std::string_view text);
};
