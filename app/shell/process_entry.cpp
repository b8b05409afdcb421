#include "app/shell/process_entry.h"

#include <algorithm>

namespace brisel {

rlim_t OpenFileSoftLimitFor(const struct rlimit& current) {
    // RLIM_INFINITY is the largest rlim_t, so min() handles an unlimited hard
    // value as any other.
    return std::min<rlim_t>(current.rlim_max, kMaxOpenFilesSoftLimit);
}

bool RaiseOpenFileLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = OpenFileSoftLimitFor(limit);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace brisel
