#pragma once

#include <string>

/// Typed stored preferences (int, float, string under string keys) in one SQLite file,
/// `<data folder>/prefs.sqlite`, opened on first use and again when the data folder moves.
/// Reading a key as a type other than the stored one gives the default. When the file
/// cannot be used (not a database, corrupt, locked) the error is logged once, the file is
/// left untouched and values live in memory for the rest of the session.
class PlayerPrefs {
public:
    /// The stored int, or `defaultValue` when absent or of another type.
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// The stored float, or `defaultValue` when absent or of another type.
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    /// The stored string, or `defaultValue` when absent or of another type.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    /// Stores an int; on disk when this returns.
    static void SetInt(const std::string& key, int value);
    /// Stores a float; on disk when this returns.
    static void SetFloat(const std::string& key, float value);
    /// Stores a string; on disk when this returns.
    static void SetString(const std::string& key, const std::string& value);
    /// True when some value is stored under `key`.
    static bool HasKey(const std::string& key);
    /// Removes `key` and its value.
    static void DeleteKey(const std::string& key);
    /// Removes every key.
    static void DeleteAll();
    /// Nothing left to flush: every Set is already durable. Kept for callers that ask.
    static void Save();

    /// The preferences file for the current data folder.
    static std::string path();
    /// True while the file could not be used and values are kept in memory.
    static bool inMemory();
};
