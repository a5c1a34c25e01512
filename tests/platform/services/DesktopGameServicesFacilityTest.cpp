/*
 * Exercises sign-in, the login notification and the file that carries achievements and best scores
 * from one facility to the next. ManagedInitialization signs in, and reports made before it are
 * dropped. Reading needs no sign-in, so the tests check what reached the disk by asking a freshly
 * built facility.
 */
#include "platform/runtime/Event.h"
#include "platform/services/DesktopGameServicesFacility.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on file before a
// facility is built.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(DesktopGameServices, SignInSucceedsAndRaisesTheNotification) {
    platform::testing::Sandbox sandbox;
    int succeeded = 0;
    // The event belongs to the class and not to one facility, and the handler refers to a local
    // counter, so it must be unsubscribed before this test returns.
    auto token = GameServicesFacility::OnUserLoginSucceeded.Subscribe([&] { ++succeeded; });
    DesktopGameServicesFacility facility;
    EXPECT_FALSE(facility.IsInitialized());
    facility.ManagedInitialization();
    EXPECT_TRUE(facility.IsInitialized());
    EXPECT_EQ(succeeded, 1);
    facility.SignOut();
    EXPECT_FALSE(facility.IsInitialized());
    GameServicesFacility::OnUserLoginSucceeded.Unsubscribe(token);
}

TEST(DesktopGameServices, AchievementsAndBestScoreArePersisted) {
    platform::testing::Sandbox sandbox;
    {
        // The inner scope ends this facility before the file is opened again, so the values below
        // cannot come from its memory.
        DesktopGameServicesFacility facility;
        facility.ManagedInitialization();
        facility.UnlockAchievement("firstcar");
        facility.ReportAchievementProgress("allstars", 40);
        facility.ReportAchievementProgress("allstars", 10);  // progress never goes back
        facility.ReportScore(12, "stars");
        facility.ReportScore(7, "stars");  // a lower score keeps the best
    }
    DesktopGameServicesFacility reopened;
    EXPECT_TRUE(reopened.AchievementUnlocked("firstcar"));
    EXPECT_DOUBLE_EQ(reopened.AchievementProgress("allstars"), 40.0);
    EXPECT_FALSE(reopened.AchievementUnlocked("allstars"));
    EXPECT_EQ(reopened.BestScore("stars"), 12);
    // A board without a score answers -1, which keeps it distinct from a real score of 0.
    EXPECT_EQ(reopened.BestScore("other"), -1);
}

TEST(DesktopGameServices, ReportsWhileSignedOutAreNotStored) {
    platform::testing::Sandbox sandbox;
    DesktopGameServicesFacility facility;
    facility.UnlockAchievement("firstcar");
    facility.ReportScore(3, "stars");
    EXPECT_FALSE(std::filesystem::exists(DesktopGameServicesFacility::FilePath()));
    EXPECT_FALSE(facility.AchievementUnlocked("firstcar"));
}

TEST(DesktopGameServices, CorruptFileIsRefusedKeptAsideAndNeverOverwritten) {
    platform::testing::Sandbox sandbox;
    const std::string path = DesktopGameServicesFacility::FilePath();
    // One text that is no JSON, then valid JSON with a wrong type at three depths: a list for an
    // object, text for a number, a fraction for a whole score.
    const std::string cases[] = {"{not json", R"({"achievements": []})",
                                 R"({"achievements": {"x": {"progress": "a lot"}}, "leaderboards": {}})",
                                 R"({"achievements": {}, "leaderboards": {"stars": {"best": 1.5}}})"};
    int n = 0;
    for (const std::string& bad : cases) {
        WriteAll(path, bad);
        DesktopGameServicesFacility facility;
        facility.ManagedInitialization();
        EXPECT_EQ(facility.BestScore("stars"), -1) << bad;
        // Each refused file needs a name of its own: the first gets ".corrupt", the second
        // ".corrupt.1", the fourth ".corrupt.3".
        const std::string aside = path + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
        EXPECT_EQ(ReadAll(aside), bad);
        EXPECT_TRUE(sandbox.Logged(LogType::Error, aside));
        facility.ReportScore(5, "stars");
        EXPECT_EQ(DesktopGameServicesFacility().BestScore("stars"), 5);
        ++n;
    }
}
}  // namespace
