// Reads arbitrary bytes as the auto-routing data service's proutes list.
// Reading never crashes or throws; only an object with a "proutes" array is
// a list; every proute read has a plain file name, the auto-routing type and
// nothing pending.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "engine/downloads/orv_ar_data_downloader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Orvane::OrvARDataDownloader;
    const std::string answer(reinterpret_cast<const char*>(data), size);
    std::list<OrvARDataDownloader::OrvARresourceInfo> proutes;
    if (!OrvARDataDownloader::ParseProutesDescription(answer, proutes)) {
        CHECK(proutes.empty());
        return 0;
    }
    CHECK(answer.find("proutes") != std::string::npos);
    for (const auto& proute : proutes) {
        const std::string name = proute.mName.toUtf8();
        CHECK(!name.empty());
        CHECK(name.find_first_of("/\\") == std::string::npos);
        CHECK(name.find("..") == std::string::npos);
        CHECK(proute.mResourceType == Orvane::OrvDownloadedResourceInfo::kAutoroutingData);
        CHECK(proute.mPending == 0);
    }
    return 0;
}
