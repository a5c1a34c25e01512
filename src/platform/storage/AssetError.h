#pragma once

#include <stdexcept>
#include <string>

/// A data asset that cannot be used, with the file and the field at fault.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string field, const std::string& reason)
        : std::runtime_error(file + ": " + (field.empty() ? reason : "field \"" + field + "\": " + reason)),
          file_(std::move(file)), field_(std::move(field)) {}

    const std::string& file() const { return file_; }
    /// The field at fault; empty when the file as a whole is wrong.
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};
