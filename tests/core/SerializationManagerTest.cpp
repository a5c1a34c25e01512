/*
 * Checks how values are stored, one file per key below the data folder: plain text for ints, bools
 * and strings, base64 for objects. Small helpers reach the file bytes directly, so writing and
 * reading are tested apart from each other: save and compare the bytes, or plant bytes and read
 * them. An absent file yields the caller's default, whereas a malformed one throws SaveParseError.
 * The remaining tests cover failed writes, the object form without files, MD5 text and random
 * words.
 */
#include "core/SerializationManager.h"

#include "../platform/storage/FileSizeLimit.h"
#include "core/SaveParseError.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFormatError.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/StorageError.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>

using platform::testing::Sandbox;
namespace fs = std::filesystem;

namespace {

// Dereferences the optional result without a check, so call it just for keys whose file exists.
std::string FileOf(const std::string& key) { return *FileStore::ReadBytes(SerializationManager::PathOf(key)); }

void WriteRaw(const std::string& key, const std::string& bytes) {
    std::ofstream(SerializationManager::PathOf(key), std::ios::binary) << bytes;
}

bool FolderIsEmpty(const Sandbox& sandbox) { return fs::is_empty(sandbox.dataPath()); }

}  // namespace

TEST(SerializationManager, FreshReadsGiveTheDefaultsAndCreateNothing) {
    Sandbox sandbox;
    EXPECT_EQ(SerializationManager::ReadFileInt("coins", 0), 0);
    EXPECT_EQ(SerializationManager::ReadFileInt("playerLevel", 1), 1);
    EXPECT_EQ(SerializationManager::ReadFileInt("gasAmount", 10), 10);
    EXPECT_TRUE(SerializationManager::ReadFileBool("music", true));
    EXPECT_EQ(SerializationManager::ReadFileString("upgradeStat", "SPEED"), "SPEED");
    EXPECT_EQ(SerializationManager::ReadFileObject("Sensitivity", 1.5f), ObjectValue(1.5f));
    // A read that wrote its default to disk would fix that value, and later calls with a different
    // default would no longer get theirs.
    EXPECT_TRUE(FolderIsEmpty(sandbox));
}

TEST(SerializationManager, TextFormsByteForByte) {
    Sandbox sandbox;
    SerializationManager::SaveFile("zero", 0);
    SerializationManager::SaveFile("coins", 1250);
    SerializationManager::SaveFile("minus", -3);
    // The lowest int has no positive counterpart, so code that negates before formatting would
    // overflow here.
    SerializationManager::SaveFile("lowest", std::numeric_limits<int>::min());
    SerializationManager::SaveFile("on", true);
    SerializationManager::SaveFile("off", false);
    // A string literal converts to bool more readily than to std::string, so without care in the
    // overloads this would be stored as True.
    SerializationManager::SaveFile("upgradeStat", "BRAKES");
    SerializationManager::SaveFile("text", std::string("caf\xC3\xA9"));
    SerializationManager::SaveFile("Sensitivity", ObjectValue(1.0f));
    const std::pair<const char*, std::string> expected[] = {
        {"zero", "0"}, {"coins", "1250"}, {"minus", "-3"}, {"lowest", "-2147483648"}, {"on", "True"},
        {"off", "False"}, {"upgradeStat", "BRAKES"}, {"text", "caf\xC3\xA9"}, {"Sensitivity", "UkxPQgEDAACAPw=="},
    };
    for (const auto& [key, bytes] : expected) EXPECT_EQ(FileOf(key), bytes) << key;
}

TEST(SerializationManager, IntReadBack) {
    Sandbox sandbox;
    // Accepted forms include surrounding whitespace, a plus sign, leading zeros and a UTF-8 byte
    // order mark. The last literal is split in two because a hex escape would otherwise swallow
    // the 5. The default 99 matches none of the values, so falling back to it would show.
    const std::pair<const char*, int> good[] = {
        {"-3", -3}, {" 42 ", 42}, {"\t+7\r\n", 7}, {"007", 7}, {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()}, {"\xEF\xBB\xBF" "5", 5},
    };
    for (const auto& [text, value] : good) {
        WriteRaw("n", text);
        EXPECT_EQ(SerializationManager::ReadFileInt("n", 99), value) << text;
    }
    // Rejected forms include a fraction, blank text, values one beyond either end of the int
    // range, hex, exponents, two numbers and a digit outside ASCII. They must throw and not
    // quietly give 99.
    for (const char* text : {"4.2", "", " ", "2147483648", "-2147483649", "0x10", "1 2", "--1", "+", "1e3", "٣"}) {
        WriteRaw("n", text);
        EXPECT_THROW(SerializationManager::ReadFileInt("n", 99), SaveParseError) << '"' << text << '"';
    }
}

TEST(SerializationManager, BoolReadBack) {
    Sandbox sandbox;
    const std::pair<const char*, bool> good[] = {
        {"True", true}, {"true", true}, {" TRUE ", true}, {"False", false}, {"\tfalse\n", false},
    };
    for (const auto& [text, value] : good) {
        WriteRaw("b", text);
        // The default is the opposite of the expected value, so a match can come just from the
        // file.
        EXPECT_EQ(SerializationManager::ReadFileBool("b", !value), value) << text;
    }
    // The whole text has to be one of the two words: digits, a cut-off word and a pair of words
    // are all refused.
    for (const char* text : {"1", "0", "", "yes", "Tru", "True False"}) {
        WriteRaw("b", text);
        EXPECT_THROW(SerializationManager::ReadFileBool("b", true), SaveParseError) << '"' << text << '"';
    }
}

TEST(SerializationManager, EmptyStringIsAValueNotTheDefault) {
    Sandbox sandbox;
    // Saving empty text leaves a file of zero bytes. It is the file's existence, not its length,
    // that decides between the stored value and the default.
    SerializationManager::SaveFile("upgradeCarId", "");
    EXPECT_TRUE(FileStore::Exists(SerializationManager::PathOf("upgradeCarId")));
    EXPECT_EQ(FileOf("upgradeCarId"), "");
    EXPECT_EQ(SerializationManager::ReadFileString("upgradeCarId", "default"), "");
}

TEST(SerializationManager, KeyWithSlashIsUsedVerbatimBelowTheDataFolder) {
    Sandbox sandbox;
    // The subfolder is made beforehand because saving does not create folders; the write failure
    // test below relies on exactly that.
    fs::create_directory(sandbox.dataPath() + "/stage");
    SerializationManager::SaveFile("stage/01_unlocked", true);
    EXPECT_EQ(*FileStore::ReadBytes(sandbox.dataPath() + "/stage/01_unlocked.dat"), "True");
    EXPECT_TRUE(SerializationManager::ReadFileBool("stage/01_unlocked", false));
}

TEST(SerializationManager, SensitivityFloatRoundTripsBitForBit) {
    Sandbox sandbox;
    // 0.7 and 1/3 have no exact binary form, and the others probe the sign of zero, the smallest
    // denormal and a value near the float maximum. A decimal text form with too few digits would
    // lose some of them.
    for (float value : {0.7f, 1.0f / 3.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 3.4e38f}) {
        SerializationManager::SaveFile("Sensitivity", ObjectValue(value));
        auto back = std::get<float>(SerializationManager::ReadFileObject("Sensitivity", 1.0f));
        // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value));
    }
}

TEST(SerializationManager, ParseErrorNamesTheKeyAndTheFile) {
    Sandbox sandbox;
    WriteRaw("coins", "4.2");
    try {
        SerializationManager::ReadFileInt("coins", 0);
        // Reached when no exception was thrown; without it, a quiet return of the default would
        // pass the test.
        FAIL() << "no error";
    } catch (const SaveParseError& error) {
        EXPECT_EQ(error.key(), "coins");
        EXPECT_EQ(error.path(), sandbox.dataPath() + "/coins.dat");
        std::string message = error.what();
        EXPECT_NE(message.find("\"coins\""), std::string::npos) << message;
        EXPECT_NE(message.find(sandbox.dataPath() + "/coins.dat"), std::string::npos) << message;
        EXPECT_NE(message.find("4.2"), std::string::npos) << message;
    }
    WriteRaw("Sensitivity", "not base64!");
    // Through a file, undecodable object text surfaces as SaveParseError. DeserializeFromString,
    // which has no key or path to report, throws DataFormatError instead.
    EXPECT_THROW(SerializationManager::ReadFileObject("Sensitivity", 1.0f), SaveParseError);
}

TEST(SerializationManager, WriteFailureIsReportedAndTheOldValueStays) {
    Sandbox sandbox;
    EXPECT_THROW(SerializationManager::SaveFile("missing/coins", 1), StorageError);
    SerializationManager::SaveFile("coins", 7);
    {
        // The longer value fails to write under the limit, and the 7 must still be whole once the
        // block has lifted it.
        platform::testing::FileSizeLimit full(0);
        EXPECT_THROW(SerializationManager::SaveFile("coins", 123456), StorageError);
    }
    EXPECT_EQ(SerializationManager::ReadFileInt("coins", 0), 7);
}

TEST(SerializationManager, StreamsAndStringsOfTheObjectForm) {
    Sandbox sandbox;
    auto stream = SerializationManager::SerializeToStream(ObjectValue(2.5f));
    stream.get();  // reading moves the position; deserializing rewinds first
    EXPECT_EQ(SerializationManager::DeserializeFromStream(stream), ObjectValue(2.5f));
    auto text = SerializationManager::SerializeToString(std::string("x"));
    EXPECT_EQ(SerializationManager::DeserializeFromString(text), ObjectValue(std::string("x")));
    EXPECT_THROW(SerializationManager::DeserializeFromString("AAAA"), DataFormatError);
}

TEST(SerializationManager, Md5EncrypterIsLowercaseHexOfUtf8) {
    EXPECT_EQ(SerializationManager::Md5Encrypter(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The hash runs over UTF-8 bytes, seven here, as each accented letter takes two. The literal
    // is split so that the a after \xB1 is not read as another hex digit.
    EXPECT_EQ(SerializationManager::Md5Encrypter("\xC3\xB1" "and\xC3\xBA"), "97e5094e8302a2129151f075165779e2");
}

TEST(SerializationManager, RandomWordDrawsIndexThenCase) {
    Sandbox sandbox;
    EXPECT_EQ(SerializationManager::GenerateRandomWord(0), "");
    EXPECT_EQ(SerializationManager::GenerateRandomWord(-4), "");
    // Seeding again before the loop replays the same draws, so the loop can rebuild the word step
    // by step.
    Random::InitState(42);
    std::string word = SerializationManager::GenerateRandomWord(64);
    Random::InitState(42);
    std::string expected;
    for (int i = 0; i < 64; ++i) {
        // The upper bound is exclusive, so 36 covers the indices 0 to 35 of the alphabet.
        char c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[Random::Range(0, 36)];
        // Digits take the case draw too, although tolower leaves them as they are. Skipping it for
        // digits would shift each later draw and change the rest of the word.
        expected.push_back(Random::Range(0, 2) == 1 ? char(std::tolower(c)) : c);
    }
    EXPECT_EQ(word, expected);
    // Both cases must turn up, so that the comparison has really exercised both outcomes of the
    // second draw.
    EXPECT_NE(word.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_NE(word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}
