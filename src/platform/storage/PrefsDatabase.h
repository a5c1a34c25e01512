#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

/// A stored preference: int, float or string.
using PrefValue = std::variant<int, float, std::string>;

/// The SQLite side of PlayerPrefs: one table (key primary, type, value), every statement
/// with bound parameters. Every failure throws StorageError naming the file; the file is
/// never deleted, recreated or overwritten on a failure.
class PrefsDatabase {
public:
    /// Opens (creating when absent) and checks the file.
    explicit PrefsDatabase(std::string path);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    /// The value under `key`, if any.
    std::optional<PrefValue> Get(const std::string& key);
    /// Stores `value` under `key` (durable on return).
    void Set(const std::string& key, const PrefValue& value);
    /// Removes `key`.
    void Delete(const std::string& key);
    /// Removes every key.
    void DeleteAll();
    /// Every stored value (to carry on in memory after a failure).
    std::map<std::string, PrefValue> ReadAll();

    const std::string& path() const { return path_; }

private:
    class Statement;
    [[noreturn]] void Fail(const std::string& doing) const;
    void Exec(const char* sql, const std::string& doing);

    std::string path_;
    sqlite3* db_ = nullptr;
};
