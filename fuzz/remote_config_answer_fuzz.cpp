// Fuzzes the reading of the main server's configuration answer. Reading must
// never crash, throw or hang; the same body reads the same way twice, and
// what it gives survives the cache's round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/mwc_remote_config_controller.h"
#include "engine/net/mwc_remote_config_format.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto first = mwc::remote_config::ParseAnswer(body);
    const auto second = mwc::remote_config::ParseAnswer(body);
    CHECK(first == second);
    if (!first) return 0;
    const mwc::remote_config::CacheCipher cipher{mwc::RemoteConfigController::DefaultCacheKeyText(),
                                                 mwc::RemoteConfigController::DefaultCacheIvText()};
    const auto cache = mwc::remote_config::WriteCache(*first, cipher);
    CHECK(cache.has_value());
    CHECK(mwc::remote_config::ReadCache(*cache, cipher) == first);
    return 0;
}
