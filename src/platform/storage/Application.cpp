/*
 * Settles where the data folder is and keeps the flag that asks the program to stop. The folder is
 * chosen on the first read unless setPersistentDataPath has already named one. The callback given
 * to StaticState clears the quit flag but leaves the folder as it is.
 */
#include "platform/storage/Application.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// Being local to the function, the string is built on first use, so even another file's static
// initializer can ask for it.
std::string& DataPath() {
    static std::string path;
    return path;
}

bool quit = false;
const bool registered = StaticState::Register([] { quit = false; });
}  // namespace

std::string Application::DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/redline";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/redline";
    return "redline-data";
}

std::string Application::persistentDataPath() {
    auto& path = DataPath();
    // `path` refers to the same string that setPersistentDataPath assigns, so the return below
    // sees the new value.
    if (path.empty()) setPersistentDataPath(DefaultDataPath());
    return path;
}

void Application::setPersistentDataPath(const std::string& path) {
    // "/tmp/x//" becomes "/tmp/x"; the size test in the loop keeps a lone "/" whole.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::error_code error;
    std::filesystem::create_directories(trimmed, error);
    // A failure is logged, not thrown, and the path is stored all the same.
    if (error) Debug::LogError("cannot create data folder {}: {}", trimmed, error.message());
    DataPath() = trimmed;
}

void Application::Quit() { quit = true; }

bool Application::quitRequested() { return quit; }
