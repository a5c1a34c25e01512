/*
 * Wraps the save store's reads so that damaged content or a storage error costs the player one
 * value instead of ending in an exception. The typed readers differ in the read they hand to
 * Recover, which turns both kinds of exception into a log line and the default. Moving a damaged
 * file aside frees the key's path, so the next read finds no file and gives the default quietly.
 */
#include "core/SaveRecovery.h"

#include "core/SaveParseError.h"

#include <cerrno>
#include <fmt/format.h>
#include <unistd.h>

template <typename T, typename Reader>
T SaveRecovery::Recover(const std::string& key, const T& defaultValue, Reader read) {
    try {
        return read();
    } catch (const SaveParseError& error) {
        std::string aside = MoveAside(error.path());
        if (aside.empty())
            Debug::LogError("{}; using the default, the file could not be moved aside", error.what());
        else
            Debug::LogError("{}; moved to {}, using the default", error.what(), aside);
    } catch (const StorageError& error) {
        // The content is not known to be bad here, so the file stays in place and a later read can
        // still succeed.
        Debug::LogError("cannot read save key \"{}\": {}; using the default", key, error.what());
    }
    return defaultValue;
}

int SaveRecovery::ReadInt(const std::string& key, int defaultValue) {
    return Recover(key, defaultValue, [&] { return SerializationManager::ReadFileInt(key, defaultValue); });
}

bool SaveRecovery::ReadBool(const std::string& key, bool defaultValue) {
    return Recover(key, defaultValue, [&] { return SerializationManager::ReadFileBool(key, defaultValue); });
}

std::string SaveRecovery::ReadString(const std::string& key, const std::string& defaultValue) {
    return Recover(key, defaultValue, [&] { return SerializationManager::ReadFileString(key, defaultValue); });
}

ObjectValue SaveRecovery::ReadObject(const std::string& key, const ObjectValue& defaultValue) {
    return Recover(key, defaultValue, [&] { return SerializationManager::ReadFileObject(key, defaultValue); });
}

// link() refuses an existing name, so an older copy is never replaced, even by a race.
std::string SaveRecovery::MoveAside(const std::string& path) {
    for (int n = 0; n < 1000; ++n) {
        std::string aside = n == 0 ? path + ".corrupt" : fmt::format("{}.corrupt.{}", path, n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            // Until the unlink both names lead to the same file; if it fails, the next read meets
            // the same content again.
            if (::unlink(path.c_str()) != 0) Debug::LogError("cannot remove {} after copying it aside", path);
            return aside;
        }
        // Another suffix helps only when the name is taken; any other error ends the search with
        // an empty result.
        if (errno != EEXIST) break;
    }
    return {};
}
