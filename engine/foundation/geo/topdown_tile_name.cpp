/*
 * Translates between map points in projected metres and eight-character tile names, and picks the
 * tiles that cover a box. Encode finds the zone from latitude and longitude, cuts the point to the
 * tile grid and prints the digits; Decode reverses this, taking the signs from the zone. Select
 * chooses a tile size, encodes the box's lower-left corner, decodes that name to get a grid
 * origin, and walks from there, encoding at each step. Failures travel as an empty name or as a
 * point beyond the valid y, so callers test for these before going on.
 */
#include "engine/foundation/geo/topdown_tile_name.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"

namespace vmh {

// Indexed by zoom character minus '1', so the order of the rows is part of the name format. Encode
// uses the level as a power of two for its grid step; Decode hands out the size factor.
const TopDownTileInfo kTileInfo[7] = {
    {0, 1.0f}, {1, 2.0f}, {2, 4.0f}, {3, 8.0f}, {4, 16.0f}, {-2, 1.0f}, {-1, 1.0f},
};

namespace {

// One zone digit, three digits of x, three of y and one zoom character.
constexpr int kNameLength = 8;
constexpr int kUnitM = 4096;  // one easting/northing index step
// The far longitude bands hold X modulo 4096; a decoded X up to 0x31C means
// X + 4096 (4892 units reach the 180th meridian at 20038300 m).
constexpr int kWrappedXMax = 796;
// One past the largest zone, 15, so that it cannot be mistaken for a real one.
constexpr int kNoZone = 16;

// The length checks below are made on this result, so a full path and a bare name are treated
// alike.
UNI::String BaseName(const UNI::String& path) {
    return Velmarsh::FileSystem::Path(path).GetFileName();
}

// The zoom table entry of a zoom character, or null.
const TopDownTileInfo* InfoOf(char zoomChar) {
    if (zoomChar < '1' || zoomChar > '7') return nullptr;
    return &kTileInfo[zoomChar - '1'];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A field of exactly `count` hexadecimal digits; any other byte in it
// (a sign, blank or "0x" prefix included) makes the whole field 0.
int HexField(const UNI::String& name, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const int digit = HexDigit(name[static_cast<uint64_t>(i)]);
        // A partial value would point to a wrong but believable tile, so the digits read so far
        // are discarded.
        if (digit < 0) return 0;
        value = value * 16 + digit;
    }
    return value;
}

// Zones are 4 × longitude band + latitude band, so 0 to 3 and 12 to 15 are the bands beyond 90
// degrees west and east.
bool IsFarLongitudeZone(int zone) { return zone <= 3 || zone >= 12; }
bool IsWestZone(int zone) { return zone < 8; }
// The remainder by 4 is the latitude band; bands 2 and 3 lie below the equator.
bool IsSouthZone(int zone) { return zone % 4 >= 2; }

Orvane::OrvGeoPoint NoTilePoint() {
    return Orvane::OrvGeoPoint(Orvane::OrvGeoPoint::sCMM + 1.0,
                               Orvane::OrvGeoPoint::sMMLATMAX + 1.0);
}

// Testing y is enough: three hexadecimal digits reach at most 4095 × 4096 = 16773120, which is
// below the limit.
bool IsNoTile(const Orvane::OrvGeoPoint& p) { return p.y > Orvane::OrvGeoPoint::sMMLATMAX; }

}  // namespace

// The bands must stay in step with the zone tests above, which take zones apart by division and
// remainder. Latitude 45 belongs to band 1, -45 to band 2, and both zero lines to the north and
// east. NaN fails all comparisons and gives kNoZone.
int CheckZone(double lat, double lon) {
    int latBand = 0;
    if (lat > 45.0 && lat <= 90.0) {
        latBand = 0;
    } else if (lat >= 0.0 && lat <= 45.0) {
        latBand = 1;
    } else if (lat >= -45.0 && lat < 0.0) {
        latBand = 2;
    } else if (lat >= -90.0 && lat < -45.0) {
        latBand = 3;
    } else {
        return kNoZone;
    }
    int lonBand = 0;
    if (lon >= -180.0 && lon < -90.0) {
        lonBand = 0;
    } else if (lon >= -90.0 && lon < 0.0) {
        lonBand = 1;
    } else if (lon >= 0.0 && lon <= 90.0) {
        lonBand = 2;
    } else if (lon > 90.0 && lon <= 180.0) {
        lonBand = 3;
    } else {
        return kNoZone;
    }
    return 4 * lonBand + latBand;
}

int TopDownTile::ZoomLevel(const UNI::String& path) {
    const UNI::String name = BaseName(path);
    // -1 and -2 are real levels, so failure needs -3.
    if (name.size() != kNameLength) return -3;
    const TopDownTileInfo* info = InfoOf(name[kNameLength - 1]);
    return info != nullptr ? info->zoomLevel : -3;
}

int TopDownTile::Zone(const UNI::String& path) {
    const UNI::String name = BaseName(path);
    if (name.size() != kNameLength) return -1;
    const int zone = HexDigit(name[0]);
    return zone < 0 ? 0 : zone;
}

Orvane::OrvGeoPoint TopDownTile::Decode(const UNI::String& path, float& sizeFactor) {
    const UNI::String name = BaseName(path).toUpper();
    if (name.size() != kNameLength) return NoTilePoint();
    const TopDownTileInfo* info = InfoOf(name[kNameLength - 1]);
    if (info == nullptr) return NoTilePoint();
    // Written before the zone is checked, so a name with a bad zone digit still changes the
    // caller's value. A bad length or zoom character leaves it alone.
    sizeFactor = info->sizeFactor;

    const int zone = HexDigit(name[0]);
    if (zone < 0) return NoTilePoint();
    int tileX = HexField(name, 1, 3);
    const int tileY = HexField(name, 4, 3);
    // A far band begins at 90 degrees, about 2446 steps out, so a small x there can only be a
    // wrapped one: 0x31C = 796 stands for 4892.
    if (IsFarLongitudeZone(zone) && tileX <= kWrappedXMax) tileX += 4096;

    const int64_t x = int64_t{tileX} * kUnitM;
    const int64_t y = int64_t{tileY} * kUnitM;
    // Single precision is exact here: at most 13 significant bits times 4096.
    const float sx = static_cast<float>(IsWestZone(zone) ? -x : x);
    const float sy = static_cast<float>(IsSouthZone(zone) ? -y : y);
    return Orvane::OrvGeoPoint(sx, sy);
}

Orvane::OrvGeoRect TopDownTile::Extent(const UNI::String& path) {
    float sizeFactor = 1.0f;
    const Orvane::OrvGeoPoint origin = Decode(path, sizeFactor);
    const double edge = kUnitM * static_cast<double>(sizeFactor);
    // For an unusable name the origin's y is out of range, and the box constructor then yields the
    // zero box.
    return Orvane::OrvGeoRect(origin, Orvane::OrvGeoPoint(origin.x + edge, origin.y + edge));
}

UNI::String TopDownTile::Encode(const Orvane::OrvGeoPoint& point, int zoomIndex) {
    // Must come first, as the index goes straight into kTileInfo below.
    if (zoomIndex < 1 || zoomIndex > 7) return UNI::String();
    // Truncation to int below needs x in range; y is bounded by the
    // projection's valid band.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) >= 2147483647.0) {
        return UNI::String();
    }
    double lat = 0.0;
    double lon = 0.0;
    if (!point.ToLatLon(lat, lon)) return UNI::String();
    const int zone = CheckZone(lat, lon);
    if (zone == kNoZone) return UNI::String();

    // The grid step in units of 4096 m: level 3 gives 8, and level -2 gives 0.25, an edge of 1024
    // m.
    const float h = std::ldexp(1.0f, kTileInfo[zoomIndex - 1].zoomLevel);
    const int edgeM = static_cast<int>(h * kUnitM);
    const int ax = std::abs(static_cast<int>(point.x));
    const int ay = std::abs(static_cast<int>(point.y));
    // The first division drops the part within the tile, so order matters. With ax = 13000 and an
    // 8192 m edge: 13000 / 8192 = 1, × 8192 / 4096 = 2. The sign is left out because the zone
    // carries it.
    int tx = ax / edgeM * edgeM / kUnitM;
    int ty = ay / edgeM * edgeM / kUnitM;
    if (h > 4.0f) {
        // The two largest sizes lie on a grid offset by 16384 m east-west and
        // 24576 m north-south from the zero lines.
        const int units = static_cast<int>(h);
        tx += point.x >= 0.0 ? 4 : units - 4;
        ty += point.y >= 0.0 ? 6 : units - 6;
    }
    char text[32];
    // x can reach 4892 near the 180th meridian, four digits in hexadecimal, so it is kept modulo
    // 4096 to hold the name at eight characters. Decode adds the 4096 back.
    std::snprintf(text, sizeof text, "%X%03X%03X%X", static_cast<unsigned>(zone),
                  static_cast<unsigned>(tx % 4096), static_cast<unsigned>(ty),
                  static_cast<unsigned>(zoomIndex));
    return UNI::String(text).toUpper();
}

std::set<UNI::String> TopDownTile::Select(const Orvane::OrvGeoRect& box) {
    std::set<UNI::String> names;
    const double xmin = box.lowerLeft.x;
    const double ymin = box.lowerLeft.y;
    const double xmax = box.upperRight.x;
    const double ymax = box.upperRight.y;
    if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) ||
        !std::isfinite(ymax)) {
        return names;
    }

    // The longer side decides the tile size. The added metre keeps a box of zero size above zero.
    const float b = static_cast<float>(std::max(xmax - xmin + 1.0, ymax - ymin + 1.0));
    int k = -1;
    for (int i = 0; i <= 4; ++i) {
        const float r = b / std::ldexp(static_cast<float>(kUnitM), i);
        // Neighbouring ranges overlap and the first hit wins, so the smaller tile is preferred:
        // 6001 fits both 4096 (1.47) and 8192 (0.73) and gets 4096. 7001 / 4096 = 1.71 is too
        // large, so it gets 8192.
        if (0.5f < r && r < 1.5f) {
            k = i;
            break;
        }
    }
    // No size fits when the box is at most half the smallest tile or at least one and a half times
    // the largest.
    if (k < 0) {
        if (b / kUnitM <= 0.5f) {
            k = 0;
        } else {
            k = 4;
            // Fifteen or more 65536 m tiles: too many to list.
            if (b / std::ldexp(static_cast<float>(kUnitM), 4) >= 15.0f) return names;
        }
    }

    const int64_t t = int64_t{kUnitM} << k;
    // k counts levels from 0 while zoom characters start at 1, hence k + 1. Decoding this name
    // again gives the corner's position on the tile grid.
    const UNI::String first = Encode(box.lowerLeft, k + 1);
    if (first.empty()) return names;
    float sizeFactor = 1.0f;
    const Orvane::OrvGeoPoint origin = Decode(first, sizeFactor);
    if (IsNoTile(origin)) return names;
    const auto ox = static_cast<int64_t>(origin.x);
    const auto oy = static_cast<int64_t>(origin.y);

    // Encoding truncates toward zero, so west or south of the zero lines the
    // corner's tile can start beyond the corner: begin one tile further out.
    const int64_t startX = static_cast<int64_t>(xmin) < ox ? ox - t : ox;
    const int64_t startY = static_cast<int64_t>(ymin) < oy ? oy - t : oy;
    // The comparison is strict, so a tile that would begin exactly on the far edge of the box is
    // left out.
    for (int64_t y = startY; ymax > static_cast<double>(y); y += t) {
        for (int64_t x = startX; xmax > static_cast<double>(x); x += t) {
            UNI::String name =
                Encode(Orvane::OrvGeoPoint(static_cast<double>(x), static_cast<double>(y)), k + 1);
            // Steps that fall outside the valid zones have no name and are skipped, and the set
            // drops repeated names.
            if (!name.empty()) names.insert(name);
        }
    }
    return names;
}

}  // namespace vmh
