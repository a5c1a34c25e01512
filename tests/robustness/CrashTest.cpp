/*
 * Checks that a process killed in the middle of saving leaves each stored value either old or new,
 * never torn or lost. A helper process writes numbered generations of values and reports each one
 * it finishes; the test kills it at a random moment, reads the values back through the game's own
 * storage calls and compares them with the last reported generation and the one after. All rounds
 * share one sandbox folder, so each writer starts from whatever the previous kill left behind.
 */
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
// Fixes the sequence of random draws; the actual delays still scale with the measured speed of the
// machine.
constexpr std::uint32_t kSeed = 20240611;
constexpr int kKills = 300;

struct Tally {
    int kills = 0;
    int saveFilesAhead = 0;  // rounds where a save file already held the unfinished generation
    int prefsAhead = 0;      // the same for a preference
    long generations = 0;    // generations reported complete, over all rounds
    std::size_t strayFiles = 0;
};

// Shows the size and at most the first 24 bytes, so a long damaged string stays readable in a
// failure message.
std::string Describe(const std::string& text) {
    return fmt::format("{} bytes \"{}{}\"", text.size(), text.substr(0, 24), text.size() > 24 ? "…" : "");
}
std::string Describe(bool value) { return value ? "true" : "false"; }
std::string Describe(const ObjectValue& value) {
    return std::visit([](const auto& v) { return fmt::format("object {}", v); }, value);
}
// Takes the remaining types, such as int and float; the plain overloads above win for strings,
// booleans and objects.
template <typename T>
std::string Describe(T value) { return fmt::format("{}", value); }

/// 0 when `value` is the finished generation's, 1 when the next one's; a failure otherwise.
template <typename T, typename Get>
int Classify(const char* key, const T& value, long finished, Get get) {
    // The finished generation is tried first, so a value that both generations share counts as 0
    // and never as a step ahead.
    if (value == get(CrashGeneration{finished})) return 0;
    if (value == get(CrashGeneration{finished + 1})) return 1;
    // Records the failure without leaving the function, so the other keys are still checked; the
    // kill loop then stops at its next condition check.
    ADD_FAILURE() << key << " holds " << Describe(value) << ": neither generation " << finished
                  << " (" << Describe(get(CrashGeneration{finished})) << ") nor " << finished + 1;
    return 0;
}

// Separate bits, so one return value can report both stores.
constexpr int kSaveFilesAhead = 1, kPrefsAhead = 2;

/// Reads every key through the game's own API; says which store had a key a step ahead.
int CheckEveryKey(long finished) {
    using S = SerializationManager;
    int ahead = 0;
    // The fallback values stand in for a missing key. Since generation 1 is complete before the
    // first kill, a lost value shows up as a mismatch wherever its fallback differs from both
    // generations.
    ahead |= Classify("coins", S::ReadFileInt("coins", 0), finished, [](auto v) { return v.coins(); });
    ahead |= Classify("playerLevel", S::ReadFileInt("playerLevel", 0), finished,
                      [](auto v) { return v.playerLevel(); });
    ahead |= Classify("music", S::ReadFileBool("music", false), finished, [](auto v) { return v.music(); });
    ahead |= Classify("upgradeCarId", S::ReadFileString("upgradeCarId", ""), finished,
                      [](auto v) { return v.upgradeCarId(); });
    ahead |= Classify("Sensitivity", S::ReadFileObject("Sensitivity", ObjectValue{}), finished,
                      [](auto v) { return ObjectValue{v.sensitivity()}; });
    // Kept apart from the save files, because the preferences live in a database of their own and
    // can be ahead independently.
    int prefs = Classify("Laps", PlayerPrefs::GetInt("Laps", 0), finished, [](auto v) { return v.laps(); });
    prefs |= Classify("adTime", PlayerPrefs::GetFloat("adTime", 0), finished, [](auto v) { return v.adTime(); });
    prefs |= Classify("TrackName", PlayerPrefs::GetString("TrackName", ""), finished,
                      [](auto v) { return v.trackName(); });
    return (ahead ? kSaveFilesAhead : 0) | (prefs ? kPrefsAhead : 0);
}

/// Files that are neither a value nor the preference database: temporary files a kill left.
std::size_t CountStrayFiles(const std::string& folder) {
    // The journal, wal and shm names are SQLite's own side files, which may remain when a process
    // dies with the database open.
    static const std::set<std::string> expected{"coins.dat", "playerLevel.dat", "music.dat",
        "upgradeCarId.dat", "Sensitivity.dat", "prefs.sqlite", "prefs.sqlite-journal",
        "prefs.sqlite-wal", "prefs.sqlite-shm"};
    std::size_t stray = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (expected.count(name)) continue;
        // An unknown .dat file would pass for a saved value, so it is a failure; other leftovers
        // are merely counted.
        EXPECT_FALSE(name.ends_with(".dat")) << "unexpected value file " << name;
        ++stray;
    }
    return stray;
}

// Returns the number in the last report, or finished unchanged if the writer was killed before
// completing anything. The prefix is 11 characters long, so "generation 42" yields 42.
long LastGeneration(const std::vector<std::string>& lines, long finished) {
    for (const auto& line : lines)
        if (line.rfind("generation ", 0) == 0) finished = std::stol(line.substr(11));
    return finished;
}

/// Writes generation 1 with a fresh writer and says how long that took after start-up:
/// fsyncs and the sanitizer build set the pace, so the kill moments follow it.
std::chrono::microseconds FirstGenerationTime(const std::string& folder) {
    ChildProcess writer(REDLINE_CRASH_WRITER, {folder, "1", "1"});
    std::string line;
    EXPECT_TRUE(writer.ReadLine(line, std::chrono::seconds(30)) && line == "ready") << "writer did not start";
    // The clock starts after "ready", which keeps process start-up out of the measured pace.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(writer.ReadLine(line, std::chrono::seconds(30)) && line == "generation 1") << line;
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(writer.Wait(), 0) << "the writer could not write generation 1";
    return std::chrono::duration_cast<std::chrono::microseconds>(took);
}

/// One writer run, killed after `delay`; returns the last generation it reported.
long RunAndKill(const std::string& folder, long finished, std::chrono::microseconds delay) {
    // Starting at finished + 1 writes again the generation the last kill may have cut short, so
    // stored values are never more than one step ahead of the reports.
    ChildProcess writer(REDLINE_CRASH_WRITER, {folder, std::to_string(finished + 1)});
    std::string line;
    EXPECT_TRUE(writer.ReadLine(line, std::chrono::seconds(30)) && line == "ready") << "writer did not start";
    std::vector<std::string> lines;
    writer.CollectFor(delay, lines);
    // Also adds lines the writer printed between the end of collecting and the kill. Missing one
    // would make finished lag, and correct values would then look wrong.
    writer.Kill(lines);
    // A writer that quit early would leave nothing interrupted, and the round would prove nothing.
    EXPECT_TRUE(WIFSIGNALED(writer.status()) && WTERMSIG(writer.status()) == SIGKILL)
        << "writer ended by itself (status " << writer.status() << ") before the kill";
    return LastGeneration(lines, finished);
}
}  // namespace

TEST(CrashSafety, EveryValueReadsOldOrNewAfterSigkillMidWrite) {
    platform::testing::Sandbox sandbox;
    // Besides giving the pace, this fills the folder with generation 1, which is why finished
    // starts at 1 below.
    const auto generation = FirstGenerationTime(sandbox.dataPath());
    std::mt19937 rng(kSeed);
    // Kill moments spread over the first three generations a fresh writer makes here.
    std::uniform_int_distribution<long> delay(0, 3 * generation.count());
    Tally tally;
    long finished = 1;
    // Stops at the first failure, leaving no later round to overwrite the state that caused it.
    for (; tally.kills < kKills && !testing::Test::HasFailure(); ++tally.kills) {
        long reported = RunAndKill(sandbox.dataPath(), finished, std::chrono::microseconds(delay(rng)));
        tally.generations += reported - finished;
        finished = reported;
        int ahead = CheckEveryKey(finished);
        tally.saveFilesAhead += (ahead & kSaveFilesAhead) != 0;
        tally.prefsAhead += (ahead & kPrefsAhead) != 0;
        // Assigned rather than added up: the folder is shared by all rounds, so the latest count
        // already includes older leftovers.
        tally.strayFiles = CountStrayFiles(sandbox.dataPath());
    }
    std::cout << fmt::format("[ crash    ] seed {}: {} kills over {} us generations; {} generations completed; "
                             "kills that caught a generation half-done: {} in the save files, {} in the "
                             "preferences; {} stray temporary files left\n",
                             kSeed, tally.kills, generation.count(), tally.generations, tally.saveFilesAhead,
                             tally.prefsAhead, tally.strayFiles);
    // With 300 kills, at least 31 must have caught a save file ahead, and the next check asks the
    // same of the preferences. Otherwise the kills may all have fallen between writes.
    EXPECT_GT(tally.saveFilesAhead, kKills / 10) << "too few kills landed mid-write to prove anything";
    EXPECT_GT(tally.prefsAhead, kKills / 10) << "too few kills landed mid-write to prove anything";
}
