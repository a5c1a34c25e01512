#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

/// A helper program a test starts with fork/exec and reads line by line from its stdout.
/// Killed and reaped when it goes, so a failing test leaves no stray process behind.
class ChildProcess {
public:
    /// Starts `path` with `args` (not counting the program name); throws when it cannot.
    ChildProcess(const std::string& path, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next whole line of output, waiting at most `timeout`; false on timeout or end.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    /// Collects every line that arrives within `duration` into `lines`.
    void CollectFor(std::chrono::microseconds duration, std::vector<std::string>& lines);
    /// Sends SIGKILL, reaps the process and appends the lines it had already written.
    void Kill(std::vector<std::string>& lines);
    /// Waits for the process to end by itself; returns its wait status.
    int Wait();
    /// The wait status once reaped (see `waitpid`).
    int status() const { return status_; }

private:
    bool Fill(std::chrono::microseconds timeout);
    bool PopLine(std::string& line);

    pid_t pid_ = -1;
    int out_ = -1;
    bool eof_ = false;
    int status_ = 0;
    std::string buffer_;
};
