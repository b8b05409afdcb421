// Reads arbitrary bytes as the basemaps service's description answer.
// Reading never crashes or throws; every basemap read has a plain file name
// (no separator, not "." or "..", so it cannot leave the download folder,
// and not the cache file's name), a
// date that the cache's layout writes, and no files; the same text reads the
// same way twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/downloads/orv_basemaps_downloader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Orvane::OrvBasemapInfo> first;
    const bool parsed = Orvane::OrvBasemapsDownloader::ParseReceivedDescription(text, first);
    if (!parsed) CHECK(first.empty());
    for (const Orvane::OrvBasemapInfo& basemap : first) {
        const std::string name = basemap.mName.toUtf8();
        CHECK(!name.empty() && name != "." && name != "..");
        CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
        CHECK(name.rfind(Orvane::CACHE_FILE, 0) != 0);
        CHECK(basemap.mFiles.empty());
        CHECK(basemap.mResourceType == Orvane::OrvDownloadedResourceInfo::kBasemap);
        Velmarsh::UTL::DateTime again;
        CHECK(again.FromString(basemap.mLastUpdate.ToString(), Velmarsh::UTL::DateStringIso));
        CHECK(again == basemap.mLastUpdate);
    }
    std::vector<Orvane::OrvBasemapInfo> second;
    CHECK(Orvane::OrvBasemapsDownloader::ParseReceivedDescription(text, second) == parsed);
    CHECK(second.size() == first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        CHECK(second[i].mName == first[i].mName);
        CHECK(second[i].mLastUpdate == first[i].mLastUpdate);
        CHECK(second[i].mSize == first[i].mSize);
    }
    return 0;
}
