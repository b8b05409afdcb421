// Fuzzes the top-down tile names: names and file paths from arbitrary bytes,
// and arbitrary coordinates for encoding and selection. Nothing may crash,
// and a name that decodes gives a tile inside the world.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "fuzz/fuzz_check.h"

namespace {

// Copies the bytes, as the input need not be aligned for a double. Any bit pattern can come out,
// NaN and infinities included.
double ReadDouble(const uint8_t* data) {
    double value = 0.0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The path ends at the input's first zero byte, whatever follows it.
    const UNI::String path(text.c_str());

    vmh::TopDownTile::ZoomLevel(path);
    vmh::TopDownTile::Zone(path);
    float sizeFactor = 0.0f;
    const Orvane::OrvGeoPoint origin = vmh::TopDownTile::Decode(path, sizeFactor);
    const Orvane::OrvGeoRect extent = vmh::TopDownTile::Extent(path);
    // The size factor and longitude are checked only for an origin within the latitude limit; a
    // NaN latitude fails the comparison and skips them too.
    if (origin.y <= Orvane::OrvGeoPoint::sMMLATMAX) {
        CHECK(sizeFactor >= 1.0f && sizeFactor <= 16.0f);
        CHECK(std::fabs(origin.x) <= Orvane::OrvGeoPoint::sSCMM);
        vmh::TopDownTile::Select(extent);
    }

    // At least 33 bytes are needed: doubles at offsets 0, 8, 16 and 24, then the zoom at 32.
    if (size >= 4 * sizeof(double) + 1) {
        const double x0 = ReadDouble(data);
        const double y0 = ReadDouble(data + 8);
        const double x1 = ReadDouble(data + 16);
        const double y1 = ReadDouble(data + 24);
        // The signed cast lets the zoom run from -128 to 127: byte 0xFF gives -1.
        const int zoom = static_cast<int8_t>(data[32]);
        const UNI::String name = vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(x0, y0), zoom);
        CHECK(name.empty() || name.size() >= 8);
        Orvane::OrvGeoRect box;
        // The corners are not put in order, so the lower left may lie above or right of the upper
        // right.
        box.lowerLeft = Orvane::OrvGeoPoint(x0, y0);
        box.upperRight = Orvane::OrvGeoPoint(x1, y1);
        for (const UNI::String& tile : vmh::TopDownTile::Select(box)) CHECK(!tile.empty());
    }
    return 0;
}
