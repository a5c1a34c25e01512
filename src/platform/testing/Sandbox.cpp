#include "platform/testing/Sandbox.h"

#include "platform/runtime/StaticState.h"
#include "platform/storage/Application.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platform::testing {

namespace {
std::string MakeTempFolder() {
    auto base = std::filesystem::temp_directory_path() / "redline-test-XXXXXX";
    std::string pattern = base.string();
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
    Debug::SetListener(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dataPath_, ignored);
}

bool Sandbox::Logged(LogType type, const std::string& fragment) const {
    for (const auto& line : logs_)
        if (line.type == type && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform::testing
