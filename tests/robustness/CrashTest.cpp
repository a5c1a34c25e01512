#include "robustness/ChildProcess.h"
#include "tools/CrashGeneration.h"

#include "core/SerializationManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <random>
#include <set>
#include <sys/wait.h>

namespace {
constexpr std::uint32_t kSeed = 20240611;
constexpr int kKills = 300;

struct Tally {
    int kills = 0;
    int midGeneration = 0;   // rounds where some key already held the unfinished generation
    long generations = 0;    // generations reported complete, over all rounds
    std::size_t strayFiles = 0;
};

std::string Describe(const std::string& text) {
    return fmt::format("{} bytes \"{}{}\"", text.size(), text.substr(0, 24), text.size() > 24 ? "…" : "");
}
std::string Describe(bool value) { return value ? "true" : "false"; }
std::string Describe(const ObjectValue& value) {
    return std::visit([](const auto& v) { return fmt::format("object {}", v); }, value);
}
template <typename T>
std::string Describe(T value) { return fmt::format("{}", value); }

/// 0 when `value` is the finished generation's, 1 when the next one's; a failure otherwise.
template <typename T, typename Get>
int Classify(const char* key, const T& value, long finished, Get get) {
    if (value == get(CrashGeneration{finished})) return 0;
    if (value == get(CrashGeneration{finished + 1})) return 1;
    ADD_FAILURE() << key << " holds " << Describe(value) << ": neither generation " << finished
                  << " (" << Describe(get(CrashGeneration{finished})) << ") nor " << finished + 1;
    return 0;
}

/// Reads every key through the game's own API; true when some key was a step ahead.
bool CheckEveryKey(long finished) {
    using S = SerializationManager;
    int ahead = 0;
    ahead |= Classify("coins", S::ReadFileInt("coins", 0), finished, [](auto v) { return v.coins(); });
    ahead |= Classify("playerLevel", S::ReadFileInt("playerLevel", 0), finished,
                      [](auto v) { return v.playerLevel(); });
    ahead |= Classify("music", S::ReadFileBool("music", false), finished, [](auto v) { return v.music(); });
    ahead |= Classify("upgradeCarId", S::ReadFileString("upgradeCarId", ""), finished,
                      [](auto v) { return v.upgradeCarId(); });
    ahead |= Classify("Sensitivity", S::ReadFileObject("Sensitivity", ObjectValue{}), finished,
                      [](auto v) { return ObjectValue{v.sensitivity()}; });
    ahead |= Classify("Laps", PlayerPrefs::GetInt("Laps", 0), finished, [](auto v) { return v.laps(); });
    ahead |= Classify("adTime", PlayerPrefs::GetFloat("adTime", 0), finished, [](auto v) { return v.adTime(); });
    ahead |= Classify("TrackName", PlayerPrefs::GetString("TrackName", ""), finished,
                      [](auto v) { return v.trackName(); });
    return ahead != 0;
}

/// Files that are neither a value nor the preference database: temporary files a kill left.
std::size_t CountStrayFiles(const std::string& folder) {
    static const std::set<std::string> expected{"coins.dat", "playerLevel.dat", "music.dat",
        "upgradeCarId.dat", "Sensitivity.dat", "prefs.sqlite", "prefs.sqlite-journal",
        "prefs.sqlite-wal", "prefs.sqlite-shm"};
    std::size_t stray = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (expected.count(name)) continue;
        EXPECT_FALSE(name.ends_with(".dat")) << "unexpected value file " << name;
        ++stray;
    }
    return stray;
}

long LastGeneration(const std::vector<std::string>& lines, long finished) {
    for (const auto& line : lines)
        if (line.rfind("generation ", 0) == 0) finished = std::stol(line.substr(11));
    return finished;
}

/// One writer run, killed after `delay`; returns the last generation it reported.
long RunAndKill(const std::string& folder, long finished, std::chrono::microseconds delay) {
    ChildProcess writer(REDLINE_CRASH_WRITER, {folder, std::to_string(finished + 1)});
    std::string line;
    EXPECT_TRUE(writer.ReadLine(line, std::chrono::seconds(30)) && line == "ready") << "writer did not start";
    std::vector<std::string> lines;
    writer.CollectFor(delay, lines);
    writer.Kill(lines);
    EXPECT_TRUE(WIFSIGNALED(writer.status()) && WTERMSIG(writer.status()) == SIGKILL)
        << "writer ended by itself (status " << writer.status() << ") before the kill";
    return LastGeneration(lines, finished);
}
}  // namespace

TEST(CrashSafety, EveryValueReadsOldOrNewAfterSigkillMidWrite) {
    platform::testing::Sandbox sandbox;
    ChildProcess first(REDLINE_CRASH_WRITER, {sandbox.dataPath(), "1", "1"});
    ASSERT_EQ(first.Wait(), 0) << "the writer could not write generation 1";
    std::mt19937 rng(kSeed);
    // Mostly within the first generations of a run, sometimes well into it.
    std::uniform_int_distribution<int> shortDelay(0, 6000), longDelay(0, 40000);
    Tally tally;
    long finished = 1;
    for (; tally.kills < kKills && !testing::Test::HasFailure(); ++tally.kills) {
        int delay = rng() % 4 == 0 ? longDelay(rng) : shortDelay(rng);
        long reported = RunAndKill(sandbox.dataPath(), finished, std::chrono::microseconds(delay));
        tally.generations += reported - finished;
        finished = reported;
        tally.midGeneration += CheckEveryKey(finished);
        tally.strayFiles = CountStrayFiles(sandbox.dataPath());
    }
    std::cout << fmt::format("[ crash    ] seed {}: {} kills, {} generations completed, {} kills left a "
                             "generation half-written, {} stray temporary files at the end\n",
                             kSeed, tally.kills, tally.generations, tally.midGeneration, tally.strayFiles);
    EXPECT_GT(tally.midGeneration, kKills / 10) << "too few kills landed mid-generation to prove anything";
}
