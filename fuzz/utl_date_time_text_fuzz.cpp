// Fuzzes the date-time text readers in every format, the tagged one included.
// The first byte picks the format (a value beyond 10 exercises the refusal),
// the rest is the text. A read must never throw; a value it accepts must be
// in range, and for the numbered formats its own text must read back to the
// same value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"
#include "fuzz/fuzz_check.h"

namespace {

using Velmarsh::UTL::DateDelimiterToken;
using Velmarsh::UTL::DateStringType;
using Velmarsh::UTL::DateTime;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto type = static_cast<DateStringType>(data[0] % 12);
    const UNI::String text(reinterpret_cast<const char*>(data + 1), size - 1);
    DateTime value;
    bool ok = false;
    try {
        ok = value.FromString(text, type);
        if (type == Velmarsh::UTL::DateStringTagged) {
            DateTime other;
            CHECK(other.FromFormattedString(text) == (ok || text.empty()));
        }
    } catch (...) {
        __builtin_trap();
    }
    if (!ok) {
        return 0;
    }
    CHECK(DateTime(1970, 1, 1, 0, 0, 0, 0) <= value);
    // 2101-01-01 itself is reached only by arithmetic, never by reading.
    CHECK(value < DateTime(31, 12, 2100) + Velmarsh::UTL::TimeSpan::OneDay);
    // Formats 8 and 9 keep milliseconds; write and read back in format 8.
    std::string written;
    CHECK(value.ToString(written, Velmarsh::UTL::DateStringIsoMilliseconds,
                         static_cast<DateDelimiterToken>(0)));
    DateTime back;
    CHECK(back.FromString(UNI::String(written), Velmarsh::UTL::DateStringIsoMilliseconds));
    CHECK(back == value);
    UNI::String shortForm;
    CHECK(Velmarsh::UTL::DateToString(value, shortForm));
    return 0;
}
