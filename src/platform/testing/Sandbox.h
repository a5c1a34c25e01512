#pragma once

#include "platform/runtime/Debug.h"

#include <string>
#include <vector>

namespace platform::testing {

/// A fresh world for one test: a temporary data folder, reset static state (no objects,
/// time at 0, headless frame loop), a quiet log that the test can read. Removes its folder
/// when it goes.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    /// Runs frames of at most 1/60 s until `seconds` of unscaled time have passed.
    void Step(double seconds);
    /// Runs `frames` frames of 1/60 s each.
    void StepFrames(int frames);

    /// The temporary data folder.
    const std::string& dataPath() const { return dataPath_; }

    struct LogLine {
        LogType type;
        std::string text;
    };
    const std::vector<LogLine>& Logs() const { return logs_; }
    /// True when some logged line of `type` contains `fragment`.
    bool Logged(LogType type, const std::string& fragment) const;

private:
    std::string dataPath_;
    std::vector<LogLine> logs_;
};

}  // namespace platform::testing
