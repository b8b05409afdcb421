#pragma once
// Random bytes from the kernel's random source.

#include <sys/types.h>
#include <cstddef>

// Fills size bytes from the kernel's random source. Returns 0 on success; -1
// when the source failed, and the buffer is then zero-filled. There is no
// fallback to a weaker generator: callers use these bytes for names and
// stamps that must not repeat.
int UTL_rand_data(void* buffer, size_t size);

// The read of UTL_rand_data with its source given, so that failures of the
// source can be tested. The source has the contract of getrandom(2).
using utl_rand_source_fn = ssize_t (*)(void* buffer, size_t size, unsigned flags);
int utl_rand_data_from(void* buffer, size_t size, utl_rand_source_fn source);
