#pragma once

#include <stdexcept>
#include <string>

/// A save file whose content is not a value of the type asked for. Names the key and the file.
class SaveParseError : public std::runtime_error {
public:
    SaveParseError(std::string key, std::string path, const std::string& expected, const std::string& content);

    const std::string& key() const { return key_; }
    const std::string& path() const { return path_; }

private:
    std::string key_;
    std::string path_;
};
