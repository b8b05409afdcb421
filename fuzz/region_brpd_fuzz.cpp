// Fuzzes the reading of a region's ".brpd" binary cache from arbitrary
// bytes. Reading never crashes or allocates beyond what the file holds; a
// cache that reads is written back byte for byte the same up to its trailing
// marker, and a cache that does not read leaves no polygon behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/tiles/orv_region.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::ScratchFolder("region_brpd_fuzz");
    const fs::path file = folder / "R.brpd";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The stamp the first eight bytes hold decides nothing here: the date
    // of the epoch is what an all-zero stamp says.
    const Velmarsh::UTL::DateTime stamp;
    Orvane::OrvRegionPolygons polygons;
    Orvane::OrvGeoPoint centre;
    const UNI::String path(file.string());
    if (!Orvane::OrvRegion::CacheFromFile(path, centre, polygons, stamp)) {
        CHECK(polygons.empty());
        return 0;
    }
    const fs::path copy = folder / "S.brpd";
    CHECK(Orvane::OrvRegion::CacheToFile(UNI::String(copy.string()), centre, polygons, stamp));
    const std::string written = ReadAll(copy);
    CHECK(written.size() <= bytes.size());
    CHECK(bytes.compare(0, written.size(), written) == 0);
    return 0;
}
