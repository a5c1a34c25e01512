/*
 * Builds the "path: reason" message and turns errno values into text.
 */
#include "platform/storage/StorageError.h"

#include <cstring>

// The base is built first, so its message reads both strings before they are moved.
StorageError::StorageError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}

std::string StorageError::ReasonFromErrno(int error) { return std::strerror(error); }
