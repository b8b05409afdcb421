// The region resources service's answer on arbitrary text: reading never
// crashes, it succeeds exactly when it gives codes, and every code is a
// described plain name, given once, that can name a picture file in the
// folder.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "engine/downloads/orv_region_resources_downloader.h"
#include "fuzz/fuzz_check.h"

using Resources = Orvane::OrvRegionResourcesDownloader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Resources::Regions regions;
    Orvane::OrvList<UNI::String> codes;
    const bool read = Resources::ParseJsonResponse(text.c_str(), regions, codes);
    CHECK(read == !codes.empty());
    std::set<std::string> seen;
    for (const UNI::String& code : codes) {
        const std::string plain = code.toUtf8();
        CHECK(regions.count(code) == 1);
        CHECK(seen.insert(plain).second);
        CHECK(!plain.empty() && plain != "." && plain != "..");
        CHECK(plain.find('/') == std::string::npos);
        const std::string file = Resources::GetFileName("/pictures/", code, 2).toUtf8();
        CHECK(file.rfind('/') == std::string("/pictures/").size() - 1);
    }
    CHECK(regions.size() == seen.size());
    return 0;
}
