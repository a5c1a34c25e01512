/*
 * Checks the layer over SerializationManager that keeps a damaged save from stopping the game.
 * Tests plant raw bytes at the path a key maps to, read through SaveRecovery, and then look at the
 * result, the log and the files left behind. An unreadable file is moved aside and the caller's
 * default returned, while a failed write comes back as false with a log entry.
 */
#include "core/SaveRecovery.h"

#include "../platform/storage/FileSizeLimit.h"
#include "platform/storage/FileStore.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::testing::Sandbox;

namespace {
// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next read.
void WriteRaw(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
}  // namespace

TEST(SaveRecovery, CorruptFileIsMovedAsideAndTheDefaultUsed) {
    Sandbox sandbox;
    std::string path = SerializationManager::PathOf("coins");
    WriteRaw(path, "4.2");
    EXPECT_EQ(SaveRecovery::ReadInt("coins", 0), 0);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, path));
    EXPECT_FALSE(FileStore::Exists(path));
    EXPECT_EQ(FileStore::ReadBytes(path + ".corrupt"), "4.2");
    EXPECT_EQ(SaveRecovery::ReadInt("coins", 0), 0);  // now simply absent
}

TEST(SaveRecovery, EveryCorruptCopyIsKept) {
    Sandbox sandbox;
    std::string path = SerializationManager::PathOf("music");
    const char* copies[] = {"yes", "no", "maybe"};
    // Each pass damages the same key again. The suffixes count up from .corrupt to .corrupt.1 and
    // .corrupt.2, so no earlier copy is overwritten.
    for (const char* text : copies) {
        WriteRaw(path, text);
        EXPECT_TRUE(SaveRecovery::ReadBool("music", true));
    }
    EXPECT_EQ(FileStore::ReadBytes(path + ".corrupt"), "yes");
    EXPECT_EQ(FileStore::ReadBytes(path + ".corrupt.1"), "no");
    EXPECT_EQ(FileStore::ReadBytes(path + ".corrupt.2"), "maybe");
}

TEST(SaveRecovery, GoodValuesAndObjectsPassThrough) {
    Sandbox sandbox;
    ASSERT_TRUE(SaveRecovery::Save("coins", 5));
    ASSERT_TRUE(SaveRecovery::Save("Sensitivity", ObjectValue(0.25f)));
    EXPECT_EQ(SaveRecovery::ReadInt("coins", 0), 5);
    EXPECT_EQ(SaveRecovery::ReadObject("Sensitivity", 1.0f), ObjectValue(0.25f));
    // The character @ is outside the base64 alphabet, so the object cannot be decoded.
    WriteRaw(SerializationManager::PathOf("Sensitivity"), "@@@@");
    EXPECT_EQ(SaveRecovery::ReadObject("Sensitivity", 1.0f), ObjectValue(1.0f));
    EXPECT_TRUE(FileStore::Exists(SerializationManager::PathOf("Sensitivity") + ".corrupt"));
}

TEST(SaveRecovery, FailedWriteIsLoggedAndKeepsTheOldValue) {
    Sandbox sandbox;
    SaveRecovery::Save("coins", 40);
    {
        // Writes fail while this limit is in scope. The old 40 survives only if a failed save
        // leaves the existing file untouched.
        platform::testing::FileSizeLimit full(0);
        EXPECT_FALSE(SaveRecovery::Save("coins", 90));
    }
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "cannot save \"coins\""));
    EXPECT_EQ(SaveRecovery::ReadInt("coins", 0), 40);
}
