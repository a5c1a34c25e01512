#pragma once

#include "core/SerializationManager.h"
#include "platform/runtime/Debug.h"
#include "platform/storage/StorageError.h"

#include <string>

/// How the game's own callers use the save store so that the player keeps playing: a file
/// that does not parse is logged, moved aside as `<key>.dat.corrupt` (then `.corrupt.1`,
/// `.2`, …; never overwritten, never deleted) and the default is used; a file that cannot
/// be read gives the default; a write that fails is logged and the old value stays.
class SaveRecovery {
public:
    /// ReadFileInt, recovering as above.
    static int ReadInt(const std::string& key, int defaultValue);
    /// ReadFileBool, recovering as above.
    static bool ReadBool(const std::string& key, bool defaultValue);
    /// ReadFileString; an unreadable file gives the default.
    static std::string ReadString(const std::string& key, const std::string& defaultValue);
    /// ReadFileObject, recovering as above.
    static ObjectValue ReadObject(const std::string& key, const ObjectValue& defaultValue);

    /// SaveFile; false (and an error logged) when the value could not be written.
    template <typename T>
    static bool Save(const std::string& key, const T& value) {
        try {
            SerializationManager::SaveFile(key, value);
            return true;
        } catch (const StorageError& error) {
            Debug::LogError("cannot save \"{}\": {}; the previous value is kept", key, error.what());
            return false;
        }
    }

    /// Renames `path` to the first free `<path>.corrupt[.N]`; that name, or empty on failure.
    static std::string MoveAside(const std::string& path);

private:
    template <typename T, typename Reader>
    static T Recover(const std::string& key, const T& defaultValue, Reader read);
};
