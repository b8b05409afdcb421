#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testsupport {
namespace {

// How long a stopped program gets to end before it is killed.
constexpr std::chrono::milliseconds kStopGrace = std::chrono::seconds(5);

// Ends a forked child that could not start its program, straight through the
// system call: the sanitizers hook _exit() and would judge the copy of our
// process (its threads gone) as if it were the test program ending.
[[noreturn]] void ExitChild(int code) {
    ::syscall(SYS_exit_group, code);
    __builtin_unreachable();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a threaded process.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced) envText.push_back(entry);
    }
    for (const std::string& given : environment) envText.push_back(given);
    std::vector<char*> env;
    for (const std::string& e : envText) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) std::abort();
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ExitChild(127);
        ::dup2(devNull, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::execve(args[0], args.data(), env.data());
        ExitChild(127);
    }
    ::close(devNull);
    ::close(out[1]);
    output_ = out[0];
    if (pid_ < 0) {
        closed_ = true;
        return;
    }
    // Through syscall(): glibc 2.36 declares pidfd_open without C linkage.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    drain_ = std::thread([this] { Drain(); });
}

ChildProcess::~ChildProcess() {
    Stop();
    [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
    if (drain_.joinable()) drain_.join();
    ::close(output_);
    ::close(stop_[0]);
    ::close(stop_[1]);
    if (pidfd_ >= 0) ::close(pidfd_);
}

void ChildProcess::Drain() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{output_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if ((fds[1].revents & POLLIN) != 0) break;
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        text_.append(buffer, static_cast<std::size_t>(n));
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    return text_;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit,
                      [&] { return closed_ || text_.find(text) != std::string::npos; });
    return text_.find(text) != std::string::npos;
}

std::string ChildProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds limit) {
    std::string rest;
    const auto found = [&] {
        for (std::size_t at = 0; at < text_.size();) {
            const std::size_t end = text_.find('\n', at);
            if (end == std::string::npos) return false;
            if (text_.compare(at, prefix.size(), prefix) == 0) {
                rest = text_.substr(at + prefix.size(), end - at - prefix.size());
                return true;
            }
            at = end + 1;
        }
        return false;
    };
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return found() || closed_; });
    found();
    return rest;
}

int ChildProcess::Reap(std::chrono::milliseconds limit) {
    if (reaped_ || pid_ <= 0) return status_;
    pollfd fd{pidfd_, POLLIN, 0};
    if (pidfd_ >= 0 && ::poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return -2;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -2;
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    const int code = Reap(limit);
    if (code != -2) {
        // The output may still be on its way after the program ended.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kStopGrace, [&] { return closed_; });
        return code;
    }
    Stop();
    return -1;
}

void ChildProcess::Stop() {
    if (reaped_ || pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    if (Reap(kStopGrace) == -2) {
        ::kill(-pid_, SIGKILL);
        Reap(kGenerousWait);
    }
    // Whatever the program left running in its group goes too.
    ::kill(-pid_, SIGKILL);
}

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit) {
    ChildProcess child(argv, environment);
    ProgramResult result;
    result.exitCode = child.Wait(limit);
    result.output = child.Output();
    return result;
}

}  // namespace testsupport
