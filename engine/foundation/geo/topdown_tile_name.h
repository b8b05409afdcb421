#pragma once
// Names of the square tiles of top-down (aerial) photos: eight characters,
// a hemisphere zone (one hexadecimal digit), the easting and northing index
// in units of 4096 engine metres (three hexadecimal digits each) and a zoom
// character '1' to '7'. File names are accepted: the folder and the
// extension after the last dot are ignored.

#include <set>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {
class OrvGeoPoint;
class OrvGeoRect;
}  // namespace Orvane

namespace vmh {

struct TopDownTileInfo {
    int zoomLevel;     // 0 .. 4; -2 and -1 for the finer photos on the 4096 m grid
    float sizeFactor;  // tile edge in units of 4096 m
};

// The zoom table, indexed by the zoom character minus '1'.
extern const TopDownTileInfo kTileInfo[7];

// Zone 0 .. 15 of a position in degrees: 4 × longitude band + latitude band;
// 16 outside -90..90 / -180..180.
int CheckZone(double lat, double lon);

class TopDownTile {
public:
    TopDownTile() = default;
    ~TopDownTile() = default;

    // The zoom level of the eighth character; -3 when the base name is not
    // eight characters long or that character is not '1' .. '7'.
    static int ZoomLevel(const UNI::String& path);
    // The zone from the first character; 0 when that is not a hexadecimal
    // digit, -1 when the base name is not eight characters long.
    static int Zone(const UNI::String& path);
    // The tile's origin (lower-left) corner and its size factor. A name that
    // does not decode gives the no-tile point (sCMM + 1, sMMLATMAX + 1) and
    // leaves sizeFactor alone.
    static Orvane::OrvGeoPoint Decode(const UNI::String& path, float& sizeFactor);
    // The tile as a box; the all-zero box for a name that does not decode.
    static Orvane::OrvGeoRect Extent(const UNI::String& path);
    // The upper-case name of the tile holding the point at zoom character
    // zoomIndex (1 .. 7); empty outside every zone or for another index.
    static UNI::String Encode(const Orvane::OrvGeoPoint& point, int zoomIndex);
    // The names of the tiles covering the box at one zoom chosen from its
    // size; empty when the box spans 15 or more of the largest tiles.
    static std::set<UNI::String> Select(const Orvane::OrvGeoRect& box);
};

}  // namespace vmh
