#pragma once
// One region: a named sea area made of the outer rings of one or more
// polygons, read from the small KML subset that region files carry
// (kml/Document/Folder/Placemark with its "name", an optional "center" and
// its Polygon elements, directly or inside a MultiGeometry), with a bounding
// box per polygon and a centre. Coordinates are the engine's Mercator metres.
//
// A region file's parsed polygons are kept beside it in a binary cache,
// "<folder of the region file><code>.brpd", stamped with the region file's
// modification time, so that a later start skips the XML. Layout, all numbers
// little-endian: the stamp as two 32-bit words (high, then low part of its
// span from the DateTime epoch), the centre (two doubles), the marker
// 0xFFFFFFFF as a 64-bit word, the polygon count (64 bits), per polygon the
// marker, its vertex count (64 bits) and the vertices (x, y doubles), and the
// marker again at the end. Bytes after the trailing marker are never read.
// Only a code that is a plain file name names a cache; any other region stays
// valid and simply has none.
//
// A region has no lock; its owner serialises access.

#include <cstdint>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

class OrvTiXmlNode;

namespace Orvane {

using OrvRegionPolygon = std::vector<OrvGeoPoint>;
using OrvRegionPolygons = std::vector<OrvRegionPolygon>;
using OrvRegionPolygonList = OrvList<OrvRegionPolygon>;

class OrvRegion {
public:
    // One turn of longitude in x.
    static constexpr double kTurnM = 40076600.0;
    static constexpr double kHalfTurnM = 20038300.0;
    // The name-only parse looks at no more of the text than this.
    static constexpr uint64_t kNamePrefixBytes = 1024;

    // Empty: no code (invalid), centre (0, 0), no polygons.
    OrvRegion() = default;
    // Reads the region from its KML text (never null); path names the region
    // file it came from (its date stamps the cache, its folder holds it) and
    // may be empty. An unreadable text leaves an invalid region (empty code,
    // no polygons).
    OrvRegion(const char* kml, const UNI::String& path);

    UNI::String GetRegionCode() const { return mCode; }
    OrvGeoPoint GetCenter() const { return mCenter; }
    const OrvRegionPolygons& GetPolygons() const { return mPolygons; }
    const std::vector<OrvGeoRect>& GetBoundingBoxes() const { return mBoxes; }

    // OrvGeoIntersectionType values: 1 or 4.
    int CheckPoint(const OrvGeoPoint& point) const;
    // 1, 2 or 4: how the rectangle lies against this region.
    int CheckRect(const OrvGeoRect& rect) const;
    // 1, 2 or 4: how `other` lies against this region.
    int CheckRegion(const OrvRegion& other) const;
    // Appends copies of the polygons matching the request (a bit set of
    // 1 outside and 4 inside; exactly 2 lists nothing) and answers 1 or 4.
    int GetPolygonsListForPoint(const OrvGeoPoint& point, OrvGeoIntersectionType request,
                                OrvRegionPolygonList& list) const;
    // Appends copies of the polygons matching the request (bits 1, 2, 4),
    // moved by one turn when they lie across the 180th meridian from the
    // rectangle; answers the strongest result, 1 without polygons.
    int GetPolygonsListForRect(const OrvGeoRect& rect, OrvGeoIntersectionType request,
                               OrvRegionPolygonList& list) const;

    // The code from the first kNamePrefixBytes of the text; true when not empty.
    static bool ParseRegionNameOnly(const char* kml, UNI::String& code);
    // The full parse; false when the placemark, its name or a polygon's
    // points are missing.
    static bool ParseRegionFile(const char* kml, UNI::String& code, OrvGeoPoint& center,
                                OrvRegionPolygons& polygons);
    // The cache of the region file at path, named by this region's code;
    // empty when the code cannot name a file.
    UNI::String CachedBinaryPath(const UNI::String& path) const;
    // Reads a cache stamped with `expected`; on any failure the outputs are
    // left empty (centre untouched) and the answer is false.
    static bool CacheFromFile(const UNI::String& cachePath, OrvGeoPoint& center,
                              OrvRegionPolygons& polygons, Velmarsh::UTL::DateTime expected);
    // Writes the cache through a temporary file renamed onto cachePath; true
    // only when every byte was written and the rename succeeded.
    static bool CacheToFile(const UNI::String& cachePath, const OrvGeoPoint& center,
                            const OrvRegionPolygons& polygons, Velmarsh::UTL::DateTime stamp);
    static std::vector<OrvGeoRect> CalculateBoundingBox(const OrvRegionPolygons& polygons);
    OrvGeoPoint CalculateCenter() const;
    // "lon,lat[,alt]" in degrees.
    static bool ParseCoordinate(const UNI::String& tuple, OrvGeoPoint& point);
    static bool ParsePolygons(::OrvTiXmlNode* node, OrvRegionPolygons& polygons);
    static bool ParsePolygonVertexes(::OrvTiXmlNode* node, OrvRegionPolygon& polygon);
    // Moves every x by one turn east (direction > 0) or west (< 0).
    static void ShiftPolygon(OrvRegionPolygon& polygon, int direction);
    // Whether a code can name a file in the region folder.
    static bool IsPlainFileName(const UNI::String& code);

    // The point and rectangle tests of one polygon through its band index;
    // they answer exactly as OrvGeoPoint::IsInsidePolygon and
    // OrvGeoRect::IntersectPolygon do.
    bool IsInside(size_t polygon, const OrvGeoPoint& point) const;
    int IntersectRect(size_t polygon, const OrvGeoRect& rect) const;

private:
    // Per polygon, its edges sorted into horizontal bands of its box: a test
    // at height y looks only at the edges whose span reaches y's band, so
    // polygons of many thousand vertices answer without visiting them all.
    struct EdgeBands {
        double bottom = 0.0;
        double bandHeight = 0.0;
        int count = 0;
        std::vector<uint32_t> first;  // count + 1 offsets into edges
        std::vector<uint32_t> edges;  // edge i joins vertex i and i + 1 (the last wraps to 0)
        int BandOf(double y) const;
    };
    // Per polygon, the edges of its open chain (never the closing one)
    // sorted into a grid of cells over its box, each edge in every cell its
    // own box reaches: a rectangle looks only at the edges near it, as an
    // index over the edges does. Edges too wide to place (across the 180th
    // meridian, or not finite) are kept apart and always tested.
    struct EdgeCells {
        double left = 0.0;
        double bottom = 0.0;
        double cellWidth = 0.0;
        double cellHeight = 0.0;
        int columns = 0;
        int rows = 0;
        std::vector<uint32_t> first;  // columns * rows + 1 offsets into edges, row by row
        std::vector<uint32_t> edges;
        std::vector<uint32_t> unplaced;
        int ColumnOf(double x) const;
        int RowOf(double y) const;
    };
    void BuildBands();
    void BuildCells();

    UNI::String mCode;
    OrvGeoPoint mCenter;
    OrvRegionPolygons mPolygons;
    std::vector<OrvGeoRect> mBoxes;
    std::vector<EdgeBands> mBands;
    std::vector<EdgeCells> mCells;
};

}  // namespace Orvane
