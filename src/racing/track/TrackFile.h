#pragma once

#include "racing/track/TrackData.h"

#include <string>

namespace Tarvik {

/// Reads track files (assets/Tracks/<name>.json). A file with a mistake is refused with a
/// TrackFileError naming the file and the problem; nothing half-read is returned.
class TrackFile {
public:
    /// Reads and checks the file at `path`.
    static TrackData Load(const std::string& path);
    /// Checks and converts the text of a track file; `file` names it in messages.
    static TrackData Parse(const std::string& text, const std::string& file);
    /// The file of track `name` under the assets folder `assetsRoot`.
    static std::string PathOf(const std::string& assetsRoot, const std::string& name);
};

}  // namespace Tarvik
