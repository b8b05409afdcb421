// Fuzzes the reading of a message banner's information text (key;;;value
// pairs sent by the ad service). Reading must never crash; no key or value is
// longer than the text; the dictionary is refilled in place; and pairs free
// of ';' written back as text read back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/chart/views/banner_object.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto info = brisel::BannerObject::DFPBannerInfoFromString(text);
    CHECK(info);
    bool plain = true;
    std::string written;
    for (const auto& [key, value] : *info) {
        CHECK(key.size() <= text.size() && value.size() <= text.size());
        if (key.find(';') != std::string::npos || value.find(';') != std::string::npos) {
            plain = false;
        }
        if (!written.empty()) written += ";;;";
        written += key + ";;;" + value;
    }
    if (plain) CHECK(*brisel::BannerObject::DFPBannerInfoFromString(written) == *info);

    brisel::BannerObject banner(nullptr, info);
    banner.setDFPBannerInfoFromString(text);
    CHECK(banner.dfpBannerInfo() == info);
    CHECK(*banner.dfpBannerInfo() == *brisel::BannerObject::DFPBannerInfoFromString(text));
    return 0;
}
