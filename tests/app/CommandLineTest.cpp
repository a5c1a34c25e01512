/*
 * Checks CommandLine::Parse, which returns either LaunchOptions or an Exit with a status and a
 * text. ParseArgs supplies the program name, so a test lists nothing but options. The tests cover
 * accepted values, refused input, the help text and the ways to launch a race.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::variant<LaunchOptions, CommandLine::Exit> ParseArgs(std::vector<const char*> args) {
    // argv[0] is the program's name by convention, so the real arguments have to start at index 1.
    args.insert(args.begin(), "redline");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, ReadsHeadlessFramesSeedAndDataFolder) {
    auto parsed = ParseArgs({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"});
    // std::get throws if Parse returned an Exit, which fails the test.
    const auto& options = std::get<LaunchOptions>(parsed);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.dataDir, "/tmp/x");
}

TEST(CommandLine, WrongOptionsAndValuesExitWithStatusTwoAndSayWhy) {
    // In turn: an unknown option, a value that is no number, zero frames, a negative seed, two
    // missing values, an empty race id, and two pairs of options that exclude each other.
    for (auto args : std::vector<std::vector<const char*>>{
             {"--bogus"}, {"--frames", "ten"}, {"--frames", "0"}, {"--seed", "-1"}, {"--frames"}, {"--race"},
             {"--race", ""}, {"--race", "quick", "--scene", "Boot"}, {"--realtime", "--fast"}}) {
        auto parsed = ParseArgs(args);
        // ASSERT rather than EXPECT, since std::get below would throw on the wrong alternative.
        ASSERT_TRUE(std::holds_alternative<CommandLine::Exit>(parsed)) << args[0];
        const auto& exit = std::get<CommandLine::Exit>(parsed);
        EXPECT_EQ(exit.status, 2) << args[0];
        EXPECT_NE(exit.text.find("redline:"), std::string::npos) << exit.text;
    }
}

TEST(CommandLine, HelpListsTheOptionsAndExitsZero) {
    auto parsed = ParseArgs({"--help"});
    const auto& exit = std::get<CommandLine::Exit>(parsed);
    EXPECT_EQ(exit.status, 0);
    for (const char* option : {"--headless", "--frames", "--seed", "--data-dir", "--scene", "--race", "--autopilot",
                               "--profile", "--realtime", "--fast"})
        EXPECT_NE(exit.text.find(option), std::string::npos) << option;
}

TEST(CommandLine, ReadsARaceLaunchAndItsModes) {
    auto options = std::get<LaunchOptions>(ParseArgs({"--race", "s03", "--autopilot", "--profile", "--realtime"}));
    EXPECT_EQ(options.race, "s03");
    EXPECT_TRUE(options.autopilot && options.profile && options.realtime);
    auto fast = std::get<LaunchOptions>(ParseArgs({"--race", "quick", "--fast"}));
    EXPECT_EQ(fast.race, "quick");
    // The modes not asked for stay off, and "--fast" leaves `realtime` false.
    EXPECT_FALSE(fast.realtime || fast.autopilot || fast.profile);
}
