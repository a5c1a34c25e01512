#include "platform/storage/PrefsDatabase.h"

#include "platform/storage/StorageError.h"

#include <sqlite3.h>

namespace {

// The stored type is the PrefValue alternative index.
enum Type { kInt = 0, kFloat = 1, kString = 2 };

// A rollback journal with synchronous=FULL: each autocommit statement syncs the journal
// and the database before it returns, so a Set is on disk when it returns and a crash
// mid-write is rolled back on the next open. WAL would be as safe only with FULL too, and
// adds two side files and a shared-memory index for no gain at this write rate.
constexpr const char* kSetUp =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// Another copy of the game may hold the file for a moment; wait that long, no longer.
constexpr int kBusyTimeoutMs = 100;

}  // namespace

class PrefsDatabase::Statement {
public:
    Statement(PrefsDatabase& owner, const char* sql) : owner_(owner) {
        if (sqlite3_prepare_v2(owner.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) owner.Fail("preparing a query");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const std::string& text) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
    }
    void BindInt(int index, int value) { Check(sqlite3_bind_int(stmt_, index, value)); }
    void Bind(int index, const PrefValue& value) {
        if (auto* i = std::get_if<int>(&value)) BindInt(index, *i);
        if (auto* f = std::get_if<float>(&value)) Check(sqlite3_bind_double(stmt_, index, double(*f)));
        if (auto* s = std::get_if<std::string>(&value)) Bind(index, *s);
    }
    /// True while a row is there; false when done.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) owner_.Fail("running a query");
        return false;
    }
    PrefValue Value(int typeColumn) const {
        int valueColumn = typeColumn + 1;
        switch (sqlite3_column_int(stmt_, typeColumn)) {
            case kInt: return int(sqlite3_column_int64(stmt_, valueColumn));
            case kFloat: return float(sqlite3_column_double(stmt_, valueColumn));
            default: return Text(valueColumn);
        }
    }
    std::string Text(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) owner_.Fail("binding a value");
    }
    PrefsDatabase& owner_;
    sqlite3_stmt* stmt_ = nullptr;
};

PrefsDatabase::PrefsDatabase(std::string path) : path_(std::move(path)) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(path_, "cannot open: " + reason);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        // The full check, before anything writes: the quick one misses a damaged key index,
        // which would hide intact values behind their defaults.
        {
            Statement check(*this, "PRAGMA integrity_check(1);");
            if (check.Step() && check.Text(0) != "ok") throw StorageError(path_, "damaged: " + check.Text(0));
        }
        Exec(kSetUp, "setting up");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

PrefsDatabase::~PrefsDatabase() { sqlite3_close(db_); }

void PrefsDatabase::Fail(const std::string& doing) const {
    throw StorageError(path_, doing + ": " + sqlite3_errmsg(db_));
}

void PrefsDatabase::Exec(const char* sql, const std::string& doing) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(doing);
}

std::optional<PrefValue> PrefsDatabase::Get(const std::string& key) {
    Statement query(*this, "SELECT type, value FROM prefs WHERE key = ?1;");
    query.Bind(1, key);
    if (!query.Step()) return std::nullopt;
    return query.Value(0);
}

void PrefsDatabase::Set(const std::string& key, const PrefValue& value) {
    Statement insert(*this, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3);");
    insert.Bind(1, key);
    insert.BindInt(2, int(value.index()));
    insert.Bind(3, value);
    insert.Step();
}

void PrefsDatabase::Delete(const std::string& key) {
    Statement remove(*this, "DELETE FROM prefs WHERE key = ?1;");
    remove.Bind(1, key);
    remove.Step();
}

void PrefsDatabase::DeleteAll() { Exec("DELETE FROM prefs;", "deleting every key"); }

std::map<std::string, PrefValue> PrefsDatabase::ReadAll() {
    std::map<std::string, PrefValue> values;
    Statement query(*this, "SELECT key, type, value FROM prefs;");
    while (query.Step()) values[query.Text(0)] = query.Value(1);
    return values;
}
