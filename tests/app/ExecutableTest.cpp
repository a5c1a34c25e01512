/*
 * Starts the built game as a child process and judges it by exit code and printed text, which also
 * covers what in-process tests bypass. RunGame launches it and collects the output; each test
 * passes the data folder of its own Sandbox, so runs do not share saved data.
 */
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {
struct Result {
    int status;
    std::string output;
};

// Runs the game through the shell and blocks until it ends. The shell splits `arguments` at
// spaces, so one string can hold several options.
Result RunGame(const std::string& arguments) {
    // popen reads standard output alone; "2>&1" adds the error stream, so messages on either one
    // reach `output`.
    std::string command = std::string(REDLINE_EXECUTABLE) + " " + arguments + " 2>&1";
    // -1 stays in place if popen fails, and no test expects that status.
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked; a child
    // that did not exit normally gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
}  // namespace

TEST(Executable, HeadlessRunsTheAskedFramesAndExitsZero) {
    platform::testing::Sandbox sandbox;
    auto result = RunGame("--headless --frames 120 --seed 3 --data-dir " + sandbox.dataPath());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("ran 120 frames"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("random seed 3"), std::string::npos) << result.output;
}

TEST(Executable, WrongOptionOrSceneExitsTwoWithAMessage) {
    platform::testing::Sandbox sandbox;
    // Two bad options and one unknown scene: all of them must end with status 2.
    for (const std::string args : {"--frames -4", "--nonsense", "--headless --frames 1 --scene NoSuchScene"}) {
        auto result = RunGame(args + " --data-dir " + sandbox.dataPath());
        EXPECT_EQ(result.status, 2) << args << ": " << result.output;
        EXPECT_NE(result.output.find("redline:"), std::string::npos) << result.output;
    }
}

TEST(Executable, AHeadlessQuickRaceRunsToItsEndAndPrintsTheStandings) {
    platform::testing::Sandbox sandbox;
    // No "--frames" is given: the run must stop by itself once the race is over.
    auto result = RunGame("--headless --race quick --autopilot --seed 5 --data-dir " + sandbox.dataPath());
    EXPECT_EQ(result.status, 0) << result.output;
    for (const char* text : {"pos  name", "You *", "finished", "result: position", "x real time)"})
        EXPECT_NE(result.output.find(text), std::string::npos) << text << "\n" << result.output;
}

TEST(Executable, ARaceOnAStageThatDoesNotExistExitsTwo) {
    platform::testing::Sandbox sandbox;
    auto result = RunGame("--headless --race nowhere --data-dir " + sandbox.dataPath());
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("no stage with id \"nowhere\""), std::string::npos) << result.output;
}
