#pragma once

#include <array>
#include <string>
#include <string_view>

/// The MD5 digest (for checksums and names, not for secrets).
class Md5 {
public:
    using Digest = std::array<unsigned char, 16>;
    /// The 16-byte digest of `bytes`.
    static Digest Of(std::string_view bytes);
    /// The digest as 32 lowercase hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};
