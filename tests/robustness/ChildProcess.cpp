/*
 * Runs a helper program with its stdout on a pipe and turns the bytes into lines. Fill is the one
 * place that reads the pipe, adding to a buffer from which PopLine cuts whole lines; the public
 * calls differ in how long they keep filling. Once the child is reaped by Kill or Wait, pid_ is -1
 * and the destructor leaves it alone.
 */
#include "robustness/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

[[noreturn]] void ExecChild(const std::string& path, const std::vector<std::string>& args,
                            int pipeOut) {
    dup2(pipeOut, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv failed; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}
}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) ExecChild(path, args, fds[1]);  // dup2 clears close-on-exec on stdout
    // While the parent held this write end open, reading would never reach end of file.
    close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (out_ >= 0) close(out_);
}

// Reads what is available within `timeout`; false when nothing more will come in time.
bool ChildProcess::Fill(std::chrono::microseconds timeout) {
    if (eof_) return false;
    pollfd fd{out_, POLLIN, 0};
    // Rounded up, since 300 µs cut down to 0 ms would make the callers spin.
    int ready = poll(&fd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(timeout).count()));
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t got = read(out_, chunk, sizeof chunk);
    if (got <= 0) {
        // An interrupted read is no end of output, so the caller tries again.
        if (got < 0 && errno == EINTR) return true;
        eof_ = true;
        return false;
    }
    buffer_.append(chunk, std::size_t(got));
    return true;
}

bool ChildProcess::PopLine(std::string& line) {
    auto end = buffer_.find('\n');
    if (end == std::string::npos) return false;
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return true;
}

// An unterminated last line stays in the buffer and is not returned.
bool ChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!PopLine(line)) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !Fill(left)) return PopLine(line);
    }
    return true;
}

void ChildProcess::CollectFor(std::chrono::microseconds duration, std::vector<std::string>& lines) {
    auto deadline = Clock::now() + duration;
    while (!eof_) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // The result is ignored: the loop condition and the deadline check cover both end and
        // timeout.
        Fill(left);
    }
    for (std::string line; PopLine(line);) lines.push_back(line);
}

void ChildProcess::Kill(std::vector<std::string>& lines) {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    // Bytes already in the pipe outlive the process, so they are drained after the kill.
    while (Fill(std::chrono::seconds(5))) {}
    for (std::string line; PopLine(line);) lines.push_back(line);
}

int ChildProcess::Wait() {
    if (pid_ > 0) {
        // Draining comes before waitpid because a child blocked on a full pipe would never exit.
        // The 60 s limit each silence, not the whole run.
        while (Fill(std::chrono::seconds(60))) {}
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    return status_;
}
