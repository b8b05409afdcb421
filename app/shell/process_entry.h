#pragma once

#include <sys/resource.h>

// The first thing Brisel's main does: room for the many chart, tile and
// database files the engine keeps open.
namespace brisel {

inline constexpr rlim_t kMaxOpenFilesSoftLimit = 10240;

// The soft limit main asks for given the current limit: at most 10240 and
// never above the hard limit.
rlim_t OpenFileSoftLimitFor(const struct rlimit& current);

// Raises the process's open-file soft limit to OpenFileSoftLimitFor of the
// current one. False when the limit could not be read or written (main goes
// on either way).
bool RaiseOpenFileLimit();

}  // namespace brisel
