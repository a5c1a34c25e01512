#include "platform/storage/FileStore.h"

#include "FileSizeLimit.h"
#include "platform/storage/StorageError.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `check` in a child process under the "nobody" user id; its result.
template <typename Check>
bool AsUnprivilegedUser(Check check) {
    pid_t child = fork();
    if (child == 0) _exit(setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(FileStore, WritesExactBytesAndReplacesWithoutLeftovers) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/coins.dat";
    FileStore::WriteAtomic(path, "1250");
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
    WriteRaw(path, "\xEF\xBB\xBF\xEF\xBB\xBFhi");
    EXPECT_EQ(FileStore::ReadText(path), "\xEF\xBB\xBFhi");
    EXPECT_EQ(FileStore::ReadBytes(path)->size(), 8u);
}

TEST(FileStore, MissingFolderIsReportedWithThePath) {
    platform::testing::Sandbox sandbox;
    std::string path = sandbox.dataPath() + "/no-such-folder/coins.dat";
    try {
        FileStore::WriteAtomic(path, "1");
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
    fs::permissions(sandbox.dataPath(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root writes anywhere: try the write as an ordinary user then.
    auto refused = [&] {
        try {
            FileStore::WriteAtomic(folder + "/coins.dat", "8");
            return false;
        } catch (const StorageError& error) {
            return std::string(error.what()).find("Permission denied") != std::string::npos;
        }
    };
    EXPECT_TRUE(geteuid() == 0 ? AsUnprivilegedUser(refused) : refused());
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(FileStore::ReadBytes(folder + "/coins.dat"), "7");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"coins.dat"});
}

TEST(FileStore, TargetThatIsAFolderFailsAndCleansUp) {
    platform::testing::Sandbox sandbox;
    fs::create_directory(sandbox.dataPath() + "/coins.dat");
    EXPECT_THROW(FileStore::WriteAtomic(sandbox.dataPath() + "/coins.dat", "1"), StorageError);
    EXPECT_THROW(FileStore::ReadBytes(sandbox.dataPath() + "/coins.dat"), StorageError);
    EXPECT_EQ(Entries(sandbox.dataPath()), std::vector<std::string>{"coins.dat"});
}
