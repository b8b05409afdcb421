#include "engine/platform/utl/utl_rand.h"

#include <sys/random.h>
#include <cerrno>
#include <cstring>

namespace {

// getrandom(2) may return fewer bytes than asked for large requests or when a
// signal arrives; the kernel caps one call at 32 MiB - 1 bytes.
constexpr size_t kMaxBytesPerCall = 33554431;

ssize_t kernel_random(void* buffer, size_t size, unsigned flags) {
    return ::getrandom(buffer, size, flags);
}

}  // namespace

int utl_rand_data_from(void* buffer, size_t size, utl_rand_source_fn source) {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < size) {
        const size_t want = size - filled < kMaxBytesPerCall ? size - filled : kMaxBytesPerCall;
        const ssize_t got = source(out + filled, want, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || static_cast<size_t>(got) > want) {
            // Never hand back predictable bytes as random ones.
            std::memset(buffer, 0, size);
            return -1;
        }
        filled += static_cast<size_t>(got);
    }
    return 0;
}

int UTL_rand_data(void* buffer, size_t size) {
    return utl_rand_data_from(buffer, size, kernel_random);
}
