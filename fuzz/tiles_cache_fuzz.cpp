// Fuzzes the reading of a tile data-set folder's "tiles.cache" (and, when
// the first byte is odd, of the older "ugdTilesCache.xml") from arbitrary
// bytes. Reading never crashes; every version it keeps names a content; an
// unreadable cache is moved aside, never lost; and what it read survives a
// save and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/tiles/orv_tiles_cache.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path folder = fuzz::ScratchFolder("tiles_cache_fuzz");
    for (const char* name : {"tiles.cache", "tiles.cache.bad", "ugdTilesCache.xml"}) {
        std::error_code ignored;
        fs::remove(folder / name, ignored);
    }
    const bool older = (data[0] & 1) != 0;
    const fs::path file = folder / (older ? "ugdTilesCache.xml" : "tiles.cache");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    const UNI::String path(folder.string());
    Orvane::OrvTilesCache cache(path);
    const Orvane::OrvTilesCache::VersionMap read = cache.GetVersions();
    for (const auto& [name, versions] : read) CHECK(!versions.IsEmpty());
    if (!older && read.empty()) {
        // Unparsable files are moved aside whole; parsable ones stay.
        CHECK(fs::exists(folder / "tiles.cache") != fs::exists(folder / "tiles.cache.bad"));
    }

    cache.UpdateCache("T0857SYR", 1, 0);
    CHECK(cache.SaveCacheOnDisk());
    Orvane::OrvTilesCache reread(path);
    Orvane::OrvTilesCache::VersionMap expected = read;
    expected["T0857SYR"].qz2 = 1;
    CHECK(reread.GetVersions() == expected);
    return 0;
}
