#pragma once
// Runs a peer tool of a benchmark (found on PATH unless the name is a path)
// with its standard output thrown away, and waits for it: true when it ran
// and exited with status 0. Measures the peak memory of one piece of work in
// a child of its own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline bool RunTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The peer of the download benchmarks: curl fetching the URLs of a config
// file, ten transfers at once, trusting the test authority.
inline bool RunCurlParallel(const std::string& authorityPem, const std::string& configPath) {
    return RunTool({"curl", "--silent", "--no-progress-meter", "--fail", "--parallel",
                    "--parallel-max", "10", "--cacert", authorityPem, "--config", configPath});
}

// Peak resident size (KiB) of a forked child that runs `work` once and
// exits; -1 when the work fails. What the parent holds (a test server) stays
// in the parent.
inline long ChildPeakKiB(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

}  // namespace bench
