#pragma once

#include <stdexcept>
#include <string>

/// A file of the data folder could not be read or written. Carries the path and the
/// operating system's reason.
class StorageError : public std::runtime_error {
public:
    StorageError(std::string path, std::string reason);

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    /// The reason text for an errno value.
    static std::string ReasonFromErrno(int error);

private:
    std::string path_;
    std::string reason_;
};
