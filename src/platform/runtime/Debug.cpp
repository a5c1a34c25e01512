/*
 * Sends each message to up to three places held in one shared state: stderr, a log file and a
 * listener. The public calls all end in Write.
 */
#include "platform/runtime/Debug.h"

#include "platform/runtime/StaticState.h"

#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct LogState {
    std::unique_ptr<std::FILE, FileCloser> file;
    bool echo = true;
    Debug::Listener listener;
};

LogState& State() {
    static LogState state;
    return state;
}

// Only the listener is dropped on a reset; the log file and the echo choice carry on.
const bool registered = StaticState::Register([] { State().listener = nullptr; });

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::SetLogFile(const std::string& path) {
    auto& state = State();
    // The new file is opened before reset closes the old one; if opening fails, no file is left
    // and Write skips that step.
    state.file.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "a"));
    if (!path.empty() && !state.file)
        std::fprintf(stderr, "warning: cannot open log file %s\n", path.c_str());
}

void Debug::SetEchoToStderr(bool echo) { State().echo = echo; }

void Debug::SetListener(Listener listener) { State().listener = std::move(listener); }

void Debug::Write(LogType type, std::string_view message) {
    auto& state = State();
    const char* prefix = Prefix(type);
    if (state.echo) std::fprintf(stderr, "%s%.*s\n", prefix, int(message.size()), message.data());
    if (state.file) {
        std::fprintf(state.file.get(), "%s%.*s\n", prefix, int(message.size()), message.data());
        // Flushed line by line so that what was logged survives a later crash of the process.
        std::fflush(state.file.get());
    }
    // The listener gets the level and the bare message, without the prefix.
    if (state.listener) state.listener(type, std::string(message));
}
