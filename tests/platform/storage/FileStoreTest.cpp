/*
 * Checks that a file write either replaces the whole value or leaves the old one, and that no
 * temporary file remains in either case. Failures are provoked with real conditions: a missing
 * folder, a size limit, removed permissions and a folder in the target's place. After a failed
 * write the tests look at both the stored bytes and the folder listing. Reading and the sweep of
 * old temporaries are covered as well.
 */
#include "platform/storage/FileStore.h"

#include "FileSizeLimit.h"
#include "platform/storage/StorageError.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Nothing but the named files is left in the folder (no temporary files).
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `check` in a child process under the "nobody" user id; its result.
template <typename Check>
bool AsUnprivilegedUser(Check check) {
    // The user id is changed in a child because a process that gives up root this way cannot take
    // it back. The child leaves through _exit, so it does not run the exit handlers or flush the
    // buffers it inherited from the test program.
    pid_t child = fork();
    if (child == 0) _exit(setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal counts as false, the same as a failed check.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(FileStore, WritesExactBytesAndReplacesWithoutLeftovers) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/coins.dat";
    FileStore::WriteAtomic(path, "1250");
    // The explicit length keeps the zero byte and the "b" after it, which a C string would cut
    // off.
    FileStore::WriteAtomic(path, std::string("a\0b", 3));
    EXPECT_EQ(FileStore::ReadBytes(path), std::string("a\0b", 3));
    EXPECT_EQ(Entries(sandbox.dataPath()), std::vector<std::string>{"coins.dat"});
}

TEST(FileStore, MissingFileIsNoValueAndReadCreatesNothing) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/absent.dat";
    EXPECT_FALSE(FileStore::Exists(path));
    EXPECT_EQ(FileStore::ReadText(path), std::nullopt);
    EXPECT_FALSE(FileStore::Exists(path));
}

TEST(FileStore, TextReadSkipsOneByteOrderMarkOnly) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/bom.dat";
    // Two marks of three bytes and two letters make 8 bytes. The text read drops the first mark
    // and returns 5 bytes; the raw read returns all 8.
    WriteRaw(path, "\xEF\xBB\xBF\xEF\xBB\xBFhi");
    EXPECT_EQ(FileStore::ReadText(path), "\xEF\xBB\xBFhi");
    EXPECT_EQ(FileStore::ReadBytes(path)->size(), 8u);
}

TEST(FileStore, MissingFolderIsReportedWithThePath) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/no-such-folder/coins.dat";
    try {
        FileStore::WriteAtomic(path, "1");
        // Reached only if the write did not throw, which would otherwise pass silently.
        FAIL() << "no error";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
}

TEST(FileStore, FullDiskKeepsTheOldValueAndLeavesNoTemporaryFile) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/coins.dat";
    FileStore::WriteAtomic(path, "12");
    {
        // Nine bytes do not fit in four, so the write fails part way. The limit covers the whole
        // process and is lifted at the end of this scope, before the checks.
        platform::testing::FileSizeLimit full(4);
        EXPECT_THROW(FileStore::WriteAtomic(path, "123456789"), StorageError);
    }
    EXPECT_EQ(FileStore::ReadBytes(path), "12");
    EXPECT_EQ(Entries(sandbox.dataPath()), std::vector<std::string>{"coins.dat"});
}

TEST(FileStore, ReadOnlyFolderKeepsTheOldValue) {
    platform::testing::Sandbox sandbox;
    std::string folder = sandbox.dataPath() + "/locked";
    fs::create_directory(folder);
    FileStore::WriteAtomic(folder + "/coins.dat", "7");
    // The unprivileged child has to pass through this folder to reach the locked one, so others
    // keep read and execute here.
    fs::permissions(sandbox.dataPath(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    // Creating or renaming a file needs write permission on its folder, so taking that away blocks
    // the replacement even though the file itself stays writable.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root writes anywhere: try the write as an ordinary user then.
    auto refused = [&] {
        try {
            FileStore::WriteAtomic(folder + "/coins.dat", "8");
            return false;
        } catch (const StorageError& error) {
            // Only a permission error counts as a refusal; any other storage error makes the check
            // fail.
            return std::string(error.what()).find("Permission denied") != std::string::npos;
        }
    };
    EXPECT_TRUE(geteuid() == 0 ? AsUnprivilegedUser(refused) : refused());
    // Removing entries also needs write permission on the folder, so it is given back before the
    // test ends.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(FileStore::ReadBytes(folder + "/coins.dat"), "7");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"coins.dat"});
}

TEST(FileStore, TargetThatIsAFolderFailsAndCleansUp) {
    platform::testing::Sandbox sandbox;
    fs::create_directory(sandbox.dataPath() + "/coins.dat");
    // A file cannot be renamed over a folder, so this fails late, when a temporary file may
    // already exist and has to be removed.
    EXPECT_THROW(FileStore::WriteAtomic(sandbox.dataPath() + "/coins.dat", "1"), StorageError);
    EXPECT_THROW(FileStore::ReadBytes(sandbox.dataPath() + "/coins.dat"), StorageError);
    EXPECT_EQ(Entries(sandbox.dataPath()), std::vector<std::string>{"coins.dat"});
}

// A crash mid-write leaves "<key>.dat.tmp-XXXXXX" behind; old ones are swept, nothing else.
TEST(FileStore, StaleTemporariesAreSweptAndNothingElse) {
    platform::testing::Sandbox sandbox;
    const std::string folder = sandbox.dataPath();
    auto plant = [&](const std::string& name, int ageSeconds) {
        std::ofstream(folder + "/" + name) << "x";
        // The time is set after the file is written and closed, because writing would make it
        // recent again.
        auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
        std::filesystem::last_write_time(folder + "/" + name, when);
    };
    plant("coins.dat.tmp-AbC123", 7200);       // left by a crash: goes
    plant("music.dat.tmp-XyZ789", 10);         // may be another copy's write in progress: stays
    plant("coins.dat", 7200);                  // values and kept-aside files always stay
    plant("coins.dat.corrupt", 7200);
    plant("notes.tmp-short", 7200);            // not a name the writer makes

    // The limit is one hour. Four of the planted files are two hours old, but just one of them
    // also has a temporary's name, hence the count of 1.
    EXPECT_EQ(FileStore::RemoveStaleTemporaries(folder, 3600), 1);
    EXPECT_FALSE(FileStore::Exists(folder + "/coins.dat.tmp-AbC123"));
    for (const char* kept : {"music.dat.tmp-XyZ789", "coins.dat", "coins.dat.corrupt", "notes.tmp-short"})
        EXPECT_TRUE(FileStore::Exists(folder + "/" + kept)) << kept;
}
