#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Whole-file access for the data folder. A write never leaves a half-written or empty
/// target behind: the bytes go to a temporary file beside it, reach the disk, and only
/// then replace the target.
class FileStore {
public:
    /// Replaces `path` with exactly `bytes`. Throws StorageError (target untouched) on failure.
    static void WriteAtomic(const std::string& path, std::string_view bytes);
    /// The whole file as bytes; empty optional when it does not exist. Throws StorageError
    /// when it exists but cannot be read.
    static std::optional<std::string> ReadBytes(const std::string& path);
    /// As ReadBytes, with a leading UTF-8 byte-order mark removed.
    static std::optional<std::string> ReadText(const std::string& path);
    /// True when something exists at `path`.
    static bool Exists(const std::string& path);
    /// Removes temporary files that a crash left in `folder` mid-write, when older than
    /// `minimumAgeSeconds` (a younger one may belong to another running copy). Returns how
    /// many went; never touches anything else.
    static int RemoveStaleTemporaries(const std::string& folder, double minimumAgeSeconds);
};
