// Fuzzes the reading of the remote configuration's cache file, both as it
// lies on disk (any bytes) and as the plain text inside a well-enciphered
// file. Reading must never crash, throw or hang; values read are written
// back and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/net/mwc_remote_config_format.h"
#include "fuzz/fuzz_check.h"

namespace {

void CheckRoundTrip(const mwc::remote_config::Values& values,
                    const mwc::remote_config::CacheCipher& cipher) {
    const auto written = mwc::remote_config::WriteCache(values, cipher);
    CHECK(written.has_value());
    CHECK(mwc::remote_config::ReadCache(*written, cipher) == values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mwc::remote_config::CacheCipher cipher{mwc::RemoteConfigController::DefaultCacheKeyText(),
                                                 mwc::RemoteConfigController::DefaultCacheIvText()};
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (const auto values = mwc::remote_config::ReadCache(bytes, cipher)) {
        CheckRoundTrip(*values, cipher);
    }
    // The input as the text inside the cipher.
    if (size > (1u << 20)) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> enciphered(size + 16);
    std::string key = cipher.keyText;
    std::string iv = cipher.ivText;
    const int n =
        AES_256_cbc_encrypt(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(size),
                            reinterpret_cast<unsigned char*>(key.data()),
                            reinterpret_cast<unsigned char*>(iv.data()), enciphered.data());
    CHECK(n > 0);
    enciphered.resize(static_cast<std::size_t>(n));
    if (const auto values = mwc::remote_config::ReadCache(enciphered, cipher)) {
        CheckRoundTrip(*values, cipher);
    }
    return 0;
}
