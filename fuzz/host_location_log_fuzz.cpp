// The replay-log parser on arbitrary text. A log that parses writes back to
// text that parses to the same entries; a rejected log yields no entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/location/host_location_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const host::LocationLogParseResult parsed = host::ParseLocationLog(text);
    if (!parsed.ok) {
        if (!parsed.entries.empty() || parsed.error.empty()) std::abort();
        return 0;
    }
    const host::LocationLogParseResult again =
        host::ParseLocationLog(host::FormatLocationLog(parsed.entries));
    if (!again.ok || !(again.entries == parsed.entries)) std::abort();
    return 0;
}
