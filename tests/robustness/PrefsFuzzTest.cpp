#include "robustness/FileBytes.h"
#include "robustness/FuzzTally.h"
#include "robustness/Mutator.h"

#include "platform/runtime/StaticState.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PrefsDatabase.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>

namespace {
constexpr unsigned kSeed = 7101;
constexpr int kCases = 1500;
constexpr std::size_t kPageSize = 4096;  // SQLite's default

using Values = std::map<std::string, PrefValue>;

PrefValue SampleValue(int i) {
    if (i % 3 == 0) return i * 1009 - 20000;
    if (i % 3 == 1) return float(i) * 0.375f - 7.0f;
    return std::string(std::size_t(40 + i * 37 % 260), char('a' + i % 26)) + "#" + std::to_string(i);
}

void Store(const std::string& key, const PrefValue& value) {
    if (auto* i = std::get_if<int>(&value)) PlayerPrefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) PlayerPrefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) PlayerPrefs::SetString(key, *s);
}

/// A real preferences file written by PlayerPrefs, and the values in it.
struct PrefsFile {
    Values values;
    std::string bytes;

    explicit PrefsFile(int keys) {
        platform::testing::Sandbox sandbox;
        for (int i = 0; i < keys; ++i) values["key" + std::to_string(i)] = SampleValue(i);
        for (const auto& [key, value] : values) Store(key, value);
        StaticState::ResetAll();  // closes the database, so the file holds everything
        bytes = FileBytes::Read(PlayerPrefs::path()).value();
    }
};

/// What SQLite itself makes of a file, read through its own connection: whether it is a
/// sound database, and the rows it holds.
struct Oracle {
    bool sound = false;
    Values rows;
};

std::string Text(sqlite3_stmt* row, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(row, column))) : std::string();
}

PrefValue Column(sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 1)) {
        case SQLITE_INTEGER: return int(sqlite3_column_int64(row, 1));
        case SQLITE_FLOAT: return float(sqlite3_column_double(row, 1));
        default: return Text(row, 1);
    }
}

// The first column of the first row of `sql`; nothing when the query fails.
std::optional<std::string> Scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* query = nullptr;
    std::optional<std::string> result;
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        result = Text(query, 0);
    sqlite3_finalize(query);
    return result;
}

bool ReadRows(sqlite3* db, Values& rows) {
    sqlite3_stmt* query = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &query, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(query)) == SQLITE_ROW) rows[Text(query, 0)] = Column(query);
    sqlite3_finalize(query);
    return ok && rc == SQLITE_DONE;
}

Oracle Inspect(const std::string& path) {
    Oracle oracle;
    sqlite3* db = nullptr;
    std::string uri = "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        bool rows = ReadRows(db, oracle.rows);
        // No schema at all: SQLite takes an empty or very short file for a new database.
        bool fresh = Scalar(db, "SELECT count(*) FROM sqlite_master;") == "0";
        oracle.sound = Scalar(db, "PRAGMA integrity_check;") == "ok" && (fresh || rows);
    }
    sqlite3_close(db);
    return oracle;
}

/// Reads `key` as the type of `expected`; a default of another type marks "not found".
PrefValue ReadLike(const std::string& key, const PrefValue& expected) {
    if (std::holds_alternative<int>(expected)) return PlayerPrefs::GetInt(key, -999999);
    if (std::holds_alternative<float>(expected)) return PlayerPrefs::GetFloat(key, -999999.0f);
    return PlayerPrefs::GetString(key, "<absent>");
}

std::vector<std::size_t> PageStarts(std::size_t size) {
    std::vector<std::size_t> starts{0, 100};  // the file header, then page 1's tree header
    for (std::size_t at = kPageSize; at < size; at += kPageSize) starts.push_back(at);
    return starts;
}

/// One damaged file: refused with a message and left as it is, or used with every value
/// that SQLite still holds intact. True when refused.
bool RunCase(const PrefsFile& base, const std::string& mutant, int index, FuzzTally& tally) {
    platform::testing::Sandbox sandbox;
    FileBytes::Write(sandbox.dataPath() + "/oracle.sqlite", mutant);
    Oracle oracle = Inspect(sandbox.dataPath() + "/oracle.sqlite");
    FileBytes::Write(PlayerPrefs::path(), mutant);
    Values seen;
    for (const auto& [key, value] : base.values) seen[key] = ReadLike(key, value);
    PlayerPrefs::SetInt("probe", 7);
    if (PlayerPrefs::GetInt("probe") != 7) tally.Fault(index, "a write after opening was lost");
    if (PlayerPrefs::inMemory()) {
        if (!sandbox.Logged(LogType::Error, PlayerPrefs::path())) tally.Fault(index, "refused without a message");
        if (FileBytes::Read(PlayerPrefs::path()) != mutant) tally.Fault(index, "the refused file was changed");
        return true;
    }
    if (!oracle.sound) tally.Fault(index, "a database that SQLite's integrity check finds damaged was used "
                                          "without a message");
    for (const auto& [key, value] : base.values) {
        auto row = oracle.rows.find(key);
        if (row != oracle.rows.end() && row->second == value && seen[key] != value)
            tally.Fault(index, key + " is intact in the file but did not read back");
    }
    return false;
}
}  // namespace

TEST(PrefsFuzz, DamagedDatabaseIsRefusedWithAMessageOrReadIntact) {
    const PrefsFile big(60), small(3);
    const std::vector<std::string> donors{big.bytes, small.bytes};
    Mutator mutator(kSeed);
    FuzzTally tally{"prefs"};
    for (; tally.cases < kCases; ++tally.cases) {
        const PrefsFile& base = tally.cases % 4 == 3 ? small : big;
        std::string mutant = mutator.Mutate(base.bytes, donors, PageStarts(base.bytes.size()));
        std::size_t faults = tally.faults.size();
        (RunCase(base, mutant, tally.cases, tally) ? tally.refused : tally.accepted)++;
        if (tally.faults.size() > faults) tally.Keep(tally.cases, mutant);
        for (std::size_t i = faults; i < tally.faults.size(); ++i)
            tally.faults[i] += std::string(" (") + Mutator::Name(mutator.lastKind()) + ")";
    }
    tally.Report(kSeed);
    EXPECT_GT(tally.refused, kCases / 20) << "the mutations hardly ever broke the file: the test proves little";
}
