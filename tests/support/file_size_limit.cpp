/*
 * Runs a check in a forked child under a lowered file-size limit and decodes how the child ended;
 * the limit is set after the fork, so the test process keeps its own.
 */
#include "tests/support/file_size_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

ChildOutcome RunWithFileSizeLimit(std::uint64_t limitBytes, const std::function<bool()>& body,
                                  AtLimit atLimit) {
    ChildOutcome outcome;
    const pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::signal(SIGXFSZ, atLimit == AtLimit::FailTheWrite ? SIG_IGN : SIG_DFL);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        // Exit code 2 keeps a failed setup apart from body's answers, 0 for false and 1 for true;
        // the parent then returns the default outcome.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        ::_exit(body() ? 1 : 0);
    }
    int status = 0;
    pid_t waited = 0;
    do {
        // A signal handler in the parent can interrupt the wait, which is then repeated so the
        // child is still reaped.
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) return outcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) {
        outcome.exited = true;
        outcome.answer = WEXITSTATUS(status) == 1;
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace testsupport
