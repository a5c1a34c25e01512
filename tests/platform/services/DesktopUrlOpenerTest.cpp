/*
 * Checks how an address reaches the external opener program, using a recording script in its
 * place. The script leaves its arguments in a file, which the test waits for because the file may
 * appear after OpenURL returns.
 */
#include "platform/services/DesktopUrlOpener.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// A stand-in opener that writes its argument count and arguments to a file.
std::string MakeRecorder(const std::string& folder) {
    const std::string script = folder + "/opener.sh";
    // The rename at the end makes the finished file appear in one step, so a waiting reader never
    // sees half of it.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << folder << "/args.tmp\"\n"
                          << "mv \"" << folder << "/args.tmp\" \"" << folder << "/args\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

std::string WaitForFile(const std::string& path) {
    // Waits about two seconds at most; if nothing appears, the result is an empty string.
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    platform::testing::Sandbox sandbox;
    DesktopUrlOpener opener;
    opener.program = MakeRecorder(sandbox.dataPath());
    // A shell would split this at the space and the semicolon and run the part in $().
    const std::string url = "https://example.com/a b?x=1;touch pwned&y=$(id)";
    ASSERT_TRUE(opener.OpenURL(url));
    EXPECT_EQ(WaitForFile(sandbox.dataPath() + "/args"), "1\n" + url + "\n");
}

TEST(DesktopUrlOpener, RefusesWhatWouldBeReadAsAnOption) {
    platform::testing::Sandbox sandbox;
    DesktopUrlOpener opener;
    opener.program = MakeRecorder(sandbox.dataPath());
    EXPECT_FALSE(opener.OpenURL("--help"));
    EXPECT_FALSE(opener.OpenURL(""));
    EXPECT_TRUE(sandbox.Logged(LogType::Warning, "not opening"));
}
}  // namespace
