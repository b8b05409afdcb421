#pragma once
// Version stamps of user-database items (engine/platform/utl/utl_vstamp.h)
// for the class-based components: a 32-bit sequence over a 32-bit random
// part; 0 is never a valid stamp.

#include <cstdint>

namespace vmh {

class VersioningUtilities {
public:
    // Room for any printed stamp with its terminator.
    static constexpr uint32_t kPrintSize = 25;

    static uint64_t vstamp_initial();
    static uint64_t vstamp_increment(uint64_t stamp);
    // Positive when a is newer, negative when b is newer, 0 when equal.
    static int64_t vstamp_compare(uint64_t a, uint64_t b);
    static bool vstamp_is_valid(uint64_t stamp);
    // "sequence.sub.random" into `text` (kPrintSize bytes); with no text, into
    // a buffer of the calling thread that the next call overwrites. Returns
    // the text.
    static char* vstamp_p(char* text, uint64_t stamp);
};

}  // namespace vmh
