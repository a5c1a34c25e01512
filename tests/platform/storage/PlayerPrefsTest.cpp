/*
 * Checks typed preferences kept in an SQLite file, and what happens when that file cannot be used.
 * In normal use values survive closing and reopening. If the file is damaged or locked,
 * PlayerPrefs logs an error, answers with defaults and keeps new values in memory, leaving the
 * file as it was. A second SQLite connection plays the program that holds the lock.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/storage/Application.h"
#include "platform/storage/FileStore.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using platform::testing::Sandbox;

namespace {

// Another program holding the preferences file.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing also rolls back a transaction left open, so the lock does not outlast this object.
    ~OtherConnection() { sqlite3_close(db_); }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Makes PlayerPrefs close its file and open it again.
void Reopen(const Sandbox& sandbox) {
    Application::setPersistentDataPath(sandbox.dataPath() + "/elsewhere");
    // The path change takes effect at the next access, so one call is needed while the path points
    // elsewhere. Without it the path would be back before the file was closed.
    PlayerPrefs::HasKey("x");
    Application::setPersistentDataPath(sandbox.dataPath());
}

}  // namespace

TEST(PlayerPrefs, ValuesAreTypedAndSurviveAReopen) {
    Sandbox sandbox;
    PlayerPrefs::SetInt("Laps", 3);
    PlayerPrefs::SetFloat("adTime", 0.1f);
    PlayerPrefs::SetString("TrackName", "Dunes \xC3\xB1");
    PlayerPrefs::SetString("empty", "");
    Reopen(sandbox);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("adTime"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("TrackName"), "Dunes \xC3\xB1");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // A stored empty string is a value and must not be mistaken for an absent key.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_FALSE(PlayerPrefs::inMemory());
}

TEST(PlayerPrefs, AbsentOrOtherTypeGivesTheDefault) {
    Sandbox sandbox;
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageSelected", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageSelected"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("clock", "nodate"), "nodate");
    PlayerPrefs::SetFloat("adTime", 30.0f);
    // A float is not converted to an int: another type counts as absent and gives the caller's
    // default.
    EXPECT_EQ(PlayerPrefs::GetInt("adTime", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("adTime", "none"), "none");
    PlayerPrefs::SetInt("adTime", 5);  // a new type replaces the old
    EXPECT_EQ(PlayerPrefs::GetInt("adTime"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("adTime", 2.0f), 2.0f);
}

TEST(PlayerPrefs, DeleteKeyAndDeleteAll) {
    Sandbox sandbox;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    // Reading after a reopen shows that the deletion reached the file and not just memory.
    Reopen(sandbox);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST(PlayerPrefs, KeysAreDataNotSql) {
    Sandbox sandbox;
    // Pasted into a statement, the quote would end the string and the rest would drop the table.
    // Writing and reading a second key shows that the table is still there.
    const std::string key = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetInt(key, 9);
    PlayerPrefs::SetInt("other", 1);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
}

TEST(PlayerPrefs, GarbageFileGivesDefaultsAMessageAndStaysUntouched) {
    Sandbox sandbox;
    std::string garbage(3000, 'g');
    std::ofstream(PlayerPrefs::path(), std::ios::binary) << garbage;
    // This first access is what opens the file and finds that it is no database.
    EXPECT_EQ(PlayerPrefs::GetInt("TypeControl", 1), 1);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, PlayerPrefs::path()));
    EXPECT_TRUE(PlayerPrefs::inMemory());
    PlayerPrefs::SetInt("TypeControl", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("TypeControl", 1), 2);  // kept for the session
    // Even deleting everything may touch only the values in memory.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(FileStore::ReadBytes(PlayerPrefs::path()), garbage);
    int errors = 0;
    for (const auto& line : sandbox.Logs()) errors += line.type == LogType::Error;
    // Several calls were made on the unusable file, but the problem is reported once and not at
    // each call.
    EXPECT_EQ(errors, 1);
}

TEST(PlayerPrefs, LockedFileGivesDefaultsAMessageAndStaysUntouched) {
    Sandbox sandbox;
    OtherConnection other(PlayerPrefs::path());
    // The table is built by hand with a stored value of 3, so getting the default 7 below shows
    // that the locked row was not read.
    ASSERT_EQ(other.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES ('Laps', 0, 3);"),
              SQLITE_OK);
    // The bytes are taken before the lock, and compared only after it is released.
    auto before = FileStore::ReadBytes(PlayerPrefs::path());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps", 7), 7);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, PlayerPrefs::path()));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "locked"));
    PlayerPrefs::SetInt("Laps", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps", 7), 5);
    other.Exec("COMMIT;");
    EXPECT_EQ(FileStore::ReadBytes(PlayerPrefs::path()), before);
}

TEST(PlayerPrefs, LockTakenMidSessionKeepsLaterWritesInMemory) {
    Sandbox sandbox;
    // This write opens the file first, so the lock hits a session that was already working on
    // disk.
    PlayerPrefs::SetInt("Laps", 3);
    OtherConnection other(PlayerPrefs::path());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
    PlayerPrefs::SetInt("Opponents", 4);  // fails on disk, kept in memory
    EXPECT_EQ(PlayerPrefs::GetInt("Opponents"), 4);
    other.Exec("COMMIT;");
    // The lock is gone by now, yet the session stays in memory and does not return to the file.
    EXPECT_TRUE(PlayerPrefs::inMemory());
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "prefs.sqlite"));
}
