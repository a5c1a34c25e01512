#pragma once

#include <stdexcept>
#include <string>

namespace Tarvik {

/// A track file that cannot be raced; the message names the file and the problem.
class TrackFileError : public std::runtime_error {
public:
    TrackFileError(const std::string& file, const std::string& problem)
        : std::runtime_error(file + ": " + problem) {}
};

}  // namespace Tarvik
