/*
 * Gives a test its own temporary data folder, freshly reset static state and a record of logged
 * lines, and drives the player loop by hand. The constructor sets this up and the destructor
 * undoes it. Data folder and log listener are process-wide, so sandboxes should not overlap.
 */
#include "platform/testing/Sandbox.h"

#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/Application.h"

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <stdexcept>

namespace platform::testing {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

std::string MakeTempFolder() {
    auto base = std::filesystem::temp_directory_path() / "redline-test-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}
}  // namespace

Sandbox::Sandbox() : dataPath_(MakeTempFolder()) {
    StaticState::ResetAll();
    Application::setPersistentDataPath(dataPath_);
    Debug::SetEchoToStderr(std::getenv("REDLINE_TEST_LOG") != nullptr);
    Debug::SetListener([this](LogType type, const std::string& text) { logs_.push_back({type, text}); });
}

Sandbox::~Sandbox() {
    StaticState::ResetAll();
    // The listener captured this object and must not outlive it.
    Debug::SetListener(nullptr);
    std::error_code ignored;
    // Cleanup errors are dropped, since a destructor must not throw.
    std::filesystem::remove_all(dataPath_, ignored);
}

// Step(0.04) runs two frames of 1/60 s and a last one of about 0.0067 s; zero or less runs none.
void Sandbox::Step(double seconds) {
    // A remainder below a nanosecond is rounding left by the subtraction, not a frame.
    while (seconds > 1e-9) {
        double frame = std::min(kFrameSeconds, seconds);
        PlayerLoop::Frame(frame);
        seconds -= frame;
    }
}

void Sandbox::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) PlayerLoop::Frame(kFrameSeconds);
}

// Matches part of a line, case-sensitively; an empty fragment matches any line of that type.
bool Sandbox::Logged(LogType type, const std::string& fragment) const {
    for (const auto& line : logs_)
        if (line.type == type && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform::testing
