// Fuzzes the reading of a data folder's "regions.cache" from arbitrary
// bytes. Reading never crashes or throws, and the dates it keeps survive a
// save and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/tiles/orv_regions_cache.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::ScratchFolder("regions_cache_fuzz");
    {
        std::ofstream out(folder / "regions.cache", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const UNI::String path(folder.string());
    Orvane::OrvRegionsCache cache(path);
    Orvane::OrvRegionsCache::DateMap expected = cache.GetDates();
    Velmarsh::UTL::DateTime latest;
    CHECK(cache.GeLastUpdateDate(latest));
    for (const auto& [code, date] : expected) CHECK(!(date > latest));

    const Velmarsh::UTL::DateTime added(2021, 7, 5, 8, 3, 9, 0);
    cache.SetRegionDate("fuzz", added);
    CHECK(cache.SaveOnDisk());
    expected["fuzz"] = added;
    Orvane::OrvRegionsCache reread(path);
    CHECK(reread.GetDates() == expected);
    return 0;
}
