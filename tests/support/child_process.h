#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/generous_wait.h"

namespace testsupport {

// A program the test starts (argv[0] a full path), in a process group of its
// own, its standard input empty and its output and errors gathered by a
// thread of ours. Killed with the test program, so a crashed test leaves no
// server behind: start it from the thread that keeps it (the test's own).
// Stopped and reaped, with its whole group, when the object goes.
class ChildProcess {
public:
    // `environment` entries ("NAME=value") are added to ours, replacing the
    // same names.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Everything the program has written so far.
    std::string Output() const;
    // True once the output holds `text`; false when the program closed its
    // output without it or `limit` ran out.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = kGenerousWait);
    // The rest of the first whole line that starts with `prefix`; empty when
    // none came before the output closed or `limit` ran out.
    std::string WaitForLine(const std::string& prefix,
                            std::chrono::milliseconds limit = kGenerousWait);
    // Waits for the program to end on its own: its exit code, or -1 when it
    // was killed by a signal or `limit` ran out (it is then killed).
    int Wait(std::chrono::milliseconds limit = kGenerousWait);
    // Asks the group to end (SIGTERM), kills it when it does not in a while,
    // and reaps the program.
    void Stop();

private:
    void Drain();
    int Reap(std::chrono::milliseconds limit);

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int output_ = -1;
    int stop_[2] = {-1, -1};
    bool reaped_ = false;
    int status_ = -1;
    std::thread drain_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool closed_ = false;
};

struct ProgramResult {
    // The exit code; -1 when the program was killed or ran too long.
    int exitCode = -1;
    std::string output;
};

// Runs a program to its end (at most `limit`).
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         std::chrono::milliseconds limit = kGenerousWait);

}  // namespace testsupport
