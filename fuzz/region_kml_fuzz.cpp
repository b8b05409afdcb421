// Fuzzes the reading of a region's KML text from arbitrary bytes: the
// name-only parse, the full parse and a region built from the text with its
// binary cache. Nothing crashes; a region that reads has a box per polygon,
// never an empty polygon, and its cache reads back to the same polygons.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/foundation/fs/file_util.h"
#include "engine/tiles/orv_region.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* kml = text.c_str();  // stops at the first NUL, as a file read does

    UNI::String code;
    Orvane::OrvRegion::ParseRegionNameOnly(kml, code);
    Orvane::OrvRegionPolygons polygons;
    Orvane::OrvGeoPoint centre;
    if (Orvane::OrvRegion::ParseRegionFile(kml, code, centre, polygons)) {
        for (const auto& polygon : polygons) CHECK(!polygon.empty());
    }

    const fs::path folder = fuzz::ScratchFolder("region_kml_fuzz");
    const fs::path file = folder / "r.erpd";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const UNI::String path(file.string());
    const Orvane::OrvRegion region(kml, path);
    if (region.GetRegionCode().empty()) {
        CHECK(region.GetPolygons().empty());
        return 0;
    }
    CHECK(region.GetBoundingBoxes().size() == region.GetPolygons().size());
    region.CheckPoint(region.GetCenter());
    const UNI::String cache = region.CachedBinaryPath(path);
    if (!cache.empty() && fs::exists(cache.cString())) {
        Orvane::OrvRegionPolygons cached;
        Orvane::OrvGeoPoint cachedCentre;
        const auto stamp = Velmarsh::FileSystem::FileUtil::getFileAttributes(path).modified;
        CHECK(Orvane::OrvRegion::CacheFromFile(cache, cachedCentre, cached, stamp));
        CHECK(cached == region.GetPolygons());
        fs::remove(cache.cString());
    }
    return 0;
}
