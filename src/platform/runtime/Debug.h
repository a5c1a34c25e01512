#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

enum class LogType { Log, Warning, Error };

/// The runtime log: diagnostics for developers, to stderr and to a log file.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    template <typename... T>
    static void Log(fmt::format_string<T...> format, T&&... args) {
        Log(std::string_view(fmt::format(format, std::forward<T>(args)...)));
    }
    template <typename... T>
    static void LogWarning(fmt::format_string<T...> format, T&&... args) {
        LogWarning(std::string_view(fmt::format(format, std::forward<T>(args)...)));
    }
    template <typename... T>
    static void LogError(fmt::format_string<T...> format, T&&... args) {
        LogError(std::string_view(fmt::format(format, std::forward<T>(args)...)));
    }

    /// Also appends every line to this file (empty path: no file).
    static void SetLogFile(const std::string& path);
    /// Whether lines are echoed to stderr (on by default).
    static void SetEchoToStderr(bool echo);
    /// Observes every line; tests use it to assert on messages. Empty function: none.
    using Listener = std::function<void(LogType, const std::string&)>;
    static void SetListener(Listener listener);

private:
    static void Write(LogType type, std::string_view message);
};
