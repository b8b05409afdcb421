/*
 * Forwards each call to the udb_item functions, adding a bool result and a fallback text buffer.
 */
#include "engine/platform/vmh/vmh_versioning_utilities.h"

#include "engine/platform/utl/utl_vstamp.h"

namespace vmh {

// vstamp_p passes a buffer on without its size, so the two constants must agree.
static_assert(VersioningUtilities::kPrintSize == UTL_VSTAMP_PRINT_SIZE);

uint64_t VersioningUtilities::vstamp_initial() { return udb_item_vstamp_initial(); }

uint64_t VersioningUtilities::vstamp_increment(uint64_t stamp) {
    return udb_item_vstamp_increment(stamp);
}

int64_t VersioningUtilities::vstamp_compare(uint64_t a, uint64_t b) {
    return udb_item_vstamp_compare(a, b);
}

bool VersioningUtilities::vstamp_is_valid(uint64_t stamp) {
    return udb_item_vstamp_is_valid(stamp) != 0;
}

char* VersioningUtilities::vstamp_p(char* text, uint64_t stamp) {
    // One buffer per thread, so threads that pass no text cannot overwrite each other's result.
    thread_local char own_text[kPrintSize];
    return udb_item_vstamp_p(text != nullptr ? text : own_text, stamp);
}

}  // namespace vmh
