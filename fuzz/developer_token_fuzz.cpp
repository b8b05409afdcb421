// Fuzzes the developer-token reader on arbitrary text. Reading must never
// crash or hang; an accepted token gives texts without zero bytes, and the
// same token reads the same way twice.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/orv_network_settings.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string token(reinterpret_cast<const char*>(data), size);
    const auto first = Orvane::ReadDeveloperToken(token);
    const auto second = Orvane::ReadDeveloperToken(token);
    CHECK(first.has_value() == second.has_value());
    if (first) {
        CHECK(first->platform.find('\0') == std::string::npos);
        CHECK(first->serverUrl.find('\0') == std::string::npos);
        CHECK(first->platform == second->platform && first->serverUrl == second->serverUrl);
    }
    return 0;
}
