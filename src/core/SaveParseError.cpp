/*
 * Builds the message of a save-content error from the key, the path, the expected type and a short
 * printable excerpt of the content.
 */
#include "core/SaveParseError.h"

#include <fmt/format.h>

namespace {
// Enough of the content to recognise it in a log line, without control characters.
std::string Excerpt(const std::string& content) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (std::size_t i = 0; i < content.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(content[i]);
        shown.push_back(c < 0x20 || c == 0x7F ? '?' : char(c));
    }
    // Content of 50 bytes shows its first 40, then "... (50 bytes)"; content of exactly 40 is
    // shown whole.
    if (content.size() > kShown) shown += fmt::format("... ({} bytes)", content.size());
    return shown;
}
}  // namespace

// The base class is initialised before the members, so the message is formatted before key and
// path are moved from.
SaveParseError::SaveParseError(std::string key, std::string path, const std::string& expected,
                               const std::string& content)
    : std::runtime_error(fmt::format("save key \"{}\" in {} does not hold {}: \"{}\"", key, path, expected,
                                     Excerpt(content))),
      key_(std::move(key)), path_(std::move(path)) {}
