/*
 * Turns a region's KML text into polygons in Mercator metres and tells whether points, rectangles
 * or other regions lie inside, outside or across them. The constructor takes the polygons from a
 * binary cache stamped with the source file's modification time, or parses the text and writes
 * that cache; it then derives one box per polygon, and the band and cell indexes. The queries test
 * a polygon's box first and then go through IsInside and IntersectRect, which use the indexes
 * where they exist and the plain geometry walk elsewhere.
 */
#include "engine/tiles/orv_region.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "host/store/host_atomic_file.h"

namespace Orvane {

namespace {

using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;
using Velmarsh::FileSystem::Path;
using Velmarsh::UTL::DateTime;
using Velmarsh::UTL::TimeSpan;

// Stands before the polygon count, before each polygon and at the end of a cache file, so a reader
// that has lost its place notices at the next marker.
constexpr uint64_t kMarker = 0xFFFFFFFFull;
constexpr double kMaxXM = 20038300.0;
constexpr double kMaxYM = 17779936.0;
// A polygon record is at least its marker and vertex count; a vertex two doubles.
constexpr uint64_t kPolygonHeaderBytes = 16;
// Together with the header size this bounds the counts a cache file may claim, before memory is
// reserved for them.
constexpr uint64_t kVertexBytes = 16;

// The stamp's two words: the high and the low part of the date's span from
// the DateTime epoch, as the span serialises them.
void StampWords(const DateTime& date, uint32_t& high, uint32_t& low) {
    const TimeSpan span = date - DateTime();
    unsigned char bytes[6] = {};
    // The six bytes split into four for high and two for low, each little-endian, so low stays
    // below 65536 although it is stored as 32 bits.
    span.Serialize(bytes);
    high = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
    low = uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8;
}

// Bounded little-endian reader over a whole cache file held in memory.
class CacheReader {
public:
    explicit CacheReader(std::vector<unsigned char> bytes) : mBytes(std::move(bytes)) {}
    // Cannot wrap below zero, because Bytes moves mPos only after checking that enough bytes are
    // left.
    uint64_t Left() const { return mBytes.size() - mPos; }
    bool U32(uint32_t& out) {
        uint64_t v = 0;
        if (!Bytes(4, v)) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool U64(uint64_t& out) { return Bytes(8, out); }
    bool Double(double& out) {
        uint64_t v = 0;
        if (!Bytes(8, v)) return false;
        std::memcpy(&out, &v, sizeof(out));
        return true;
    }

private:
    // Reads n bytes, least significant first, and moves on; with fewer left it fails and leaves
    // the position and out alone. n may be at most 8, the width of the shifted value. Bytes 01 02
    // 00 00 give 0x0201.
    bool Bytes(unsigned n, uint64_t& out) {
        if (Left() < n) return false;
        out = 0;
        for (unsigned i = 0; i < n; ++i) out |= uint64_t{mBytes[mPos + i]} << (8 * i);
        mPos += n;
        return true;
    }
    std::vector<unsigned char> mBytes;
    uint64_t mPos = 0;
};

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutDouble(std::string& out, double d) {
    uint64_t v = 0;
    std::memcpy(&v, &d, sizeof(v));
    PutU64(out, v);
}

bool ReadWholeFile(const UNI::String& path, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.cString(), "rb");
    if (file == nullptr) return false;
    // Only a regular file ends: a device node in a file's place could give
    // bytes for ever.
    struct stat info {};
    // The check is made on the open handle, so it speaks of the very file that is read below.
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof(chunk), file);
        bytes.insert(bytes.end(), chunk, chunk + n);
        // A short read means either the end of the file or an error, and ferror tells which. On an
        // error the bytes read so far stay in the vector, so the caller has to heed the result.
        if (n < sizeof(chunk)) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

// The centre x or y of a box's span, truncated to whole metres as the seam
// test compares them.
int32_t CentreX(const OrvGeoRect& box) {
    // The cast drops the fraction towards zero: a span from -10 to 5 has its centre at -2.5 and
    // gives -2.
    return static_cast<int32_t>(box.lowerLeft.x + (box.upperRight.x - box.lowerLeft.x) * 0.5);
}

// Walks kml, Document, Folder, Placemark and answers null at the first one that is absent. The
// element belongs to the document, so it must not outlive it.
OrvTiXmlElement* Placemark(OrvTiXmlDocument& document) {
    OrvTiXmlElement* kml = document.FirstChildElement("kml");
    if (kml == nullptr) return nullptr;
    OrvTiXmlElement* doc = kml->FirstChildElement("Document");
    if (doc == nullptr) return nullptr;
    OrvTiXmlElement* folder = doc->FirstChildElement("Folder");
    if (folder == nullptr) return nullptr;
    return folder->FirstChildElement("Placemark");
}

}  // namespace

// Loads a region in a fixed order: the code first, since the cache file is named after it, then
// the polygons from cache or text, then what is derived from them. A null or unreadable text
// leaves a region without polygons, for which the queries answer disjoint.
OrvRegion::OrvRegion(const char* kml, const UNI::String& path) {
    if (kml == nullptr) return;
    const FileStatus status = FileUtil::getFileAttributes(path);
    const DateTime modified = status.modified;
    const bool named = ParseRegionNameOnly(kml, mCode);
    const UNI::String cachePath = named ? CachedBinaryPath(path) : UNI::String();
    bool fromCache = false;
    if (named && !cachePath.empty()) {
        fromCache = CacheFromFile(cachePath, mCenter, mPolygons, modified);
    }
    // Tests the polygons rather than fromCache, so a cache that holds no polygons also leads to a
    // parse.
    if (mPolygons.empty()) {
        if (!ParseRegionFile(kml, mCode, mCenter, mPolygons)) {
            mPolygons.clear();
            mCode.clear();
            return;
        }
    }
    // A cache that cannot be written only costs the next start a parse.
    if (named && !fromCache && !cachePath.empty()) {
        CacheToFile(cachePath, mCenter, mPolygons, modified);
    }
    // Boxes come first because both index builders read them. Boxes, bands and cells share the
    // polygons' numbering, so they have to be rebuilt together whenever mPolygons changes.
    mBoxes = CalculateBoundingBox(mPolygons);
    BuildBands();
    BuildCells();
    // A centre of exactly (0, 0) counts as not given. The cache was written before this step, so
    // the computed centre is not stored and is worked out again on each load.
    if (mCenter.x == 0.0 && mCenter.y == 0.0) mCenter = CalculateCenter();
}

// Clamps to the first or last band, so a y outside the polygon still gets a valid index. The
// comparisons are made in double before the cast, which keeps huge values from overflowing int,
// and their negated form sends a NaN to band 0. With bottom 0, bandHeight 10 and 4 bands, y = 25
// gives 2, y = -3 gives 0 and y = 99 gives 3.
int OrvRegion::EdgeBands::BandOf(double y) const {
    if (count <= 1 || !(bandHeight > 0.0)) return 0;
    const double band = std::floor((y - bottom) / bandHeight);
    if (!(band > 0.0)) return 0;
    return band >= count - 1 ? count - 1 : static_cast<int>(band);
}

// Cuts each large polygon's height into equal bands and lists for each band the edges that reach
// it, so that a point test looks at one band instead of the whole outline. The lists lie back to
// back in edges; band k owns the positions from first[k] up to, not including, first[k + 1]. It is
// built in two passes, one to count and one to fill, and both must pick bands in the same way.
void OrvRegion::BuildBands() {
    // Below this many vertices the plain walk over the edges is as quick.
    constexpr size_t kIndexedVertices = 64;
    constexpr size_t kVerticesPerBand = 4;
    constexpr int kMaxBands = 1 << 16;
    // Long edges go into every band they span: the index stays within this
    // many entries an edge, or takes fewer bands.
    constexpr size_t kMaxEntriesPerEdge = 8;
    // A polygon skipped below keeps a count of 0, which IsInside and IntersectRect take as the
    // sign to walk the plain outline.
    mBands.assign(mPolygons.size(), EdgeBands());
    for (size_t p = 0; p < mPolygons.size(); ++p) {
        const OrvRegionPolygon& polygon = mPolygons[p];
        const size_t n = polygon.size();
        if (n < kIndexedVertices) continue;
        EdgeBands bands;
        bands.bottom = mBoxes[p].lowerLeft.y;
        const double height = mBoxes[p].upperRight.y - bands.bottom;
        if (!(height > 0.0)) continue;
        const size_t edgeCount = n;  // n - 1 edges and the closing one
        // A polygon of 1000 vertices starts with 250 bands.
        int count = static_cast<int>(std::min<size_t>(n / kVerticesPerBand, kMaxBands));
        // Counts the entries before storing them and quarters the bands while there are too many:
        // 250, 62, 15, 3, 1. With one band each edge has a single entry, so the loop ends there at
        // the latest.
        for (;;) {
            bands.count = count;
            bands.bandHeight = height / count;
            size_t entries = 0;
            for (size_t i = 0; i < edgeCount; ++i) {
                const OrvGeoPoint& a = polygon[i];
                // The remainder joins the last vertex to the first, which gives the closing edge
                // the number n - 1.
                const OrvGeoPoint& b = polygon[(i + 1) % n];
                entries += static_cast<size_t>(bands.BandOf(std::max(a.y, b.y)) -
                                               bands.BandOf(std::min(a.y, b.y)) + 1);
            }
            if (entries <= kMaxEntriesPerEdge * edgeCount || count <= 1) break;
            count = std::max(1, count / 4);
        }
        bands.first.assign(static_cast<size_t>(bands.count) + 1, 0);
        for (size_t i = 0; i < edgeCount; ++i) {
            const OrvGeoPoint& a = polygon[i];
            const OrvGeoPoint& b = polygon[(i + 1) % n];
            for (int k = bands.BandOf(std::min(a.y, b.y)); k <= bands.BandOf(std::max(a.y, b.y));
                 ++k) {
                // Counted one place further on, so that the running sum below turns the counts
                // into start positions.
                ++bands.first[static_cast<size_t>(k) + 1];
            }
        }
        // Band counts of 2, 0 and 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5: band 1 is empty
        // and band 2 owns positions 2 to 4.
        for (int k = 0; k < bands.count; ++k) bands.first[k + 1] += bands.first[k];
        bands.edges.resize(bands.first.back());
        // A copy of the start positions serves as write cursors, because first itself must stay
        // intact for the queries.
        std::vector<uint32_t> fill(bands.first.begin(), bands.first.end() - 1);
        for (size_t i = 0; i < edgeCount; ++i) {
            const OrvGeoPoint& a = polygon[i];
            const OrvGeoPoint& b = polygon[(i + 1) % n];
            for (int k = bands.BandOf(std::min(a.y, b.y)); k <= bands.BandOf(std::max(a.y, b.y));
                 ++k) {
                bands.edges[fill[k]++] = static_cast<uint32_t>(i);
            }
        }
        mBands[p] = std::move(bands);
    }
}

// Clamps as BandOf does, so an x beyond the box falls into a border column. Division by cellWidth
// needs a grid that has been built; IntersectRect checks that columns is above 0 before it asks.
int OrvRegion::EdgeCells::ColumnOf(double x) const {
    const double column = std::floor((x - left) / cellWidth);
    if (!(column > 0.0)) return 0;
    return column >= columns - 1 ? columns - 1 : static_cast<int>(column);
}

int OrvRegion::EdgeCells::RowOf(double y) const {
    const double row = std::floor((y - bottom) / cellHeight);
    if (!(row > 0.0)) return 0;
    return row >= rows - 1 ? rows - 1 : static_cast<int>(row);
}

// Lays a grid over each large polygon's box and lists for each cell the edges whose own boxes
// reach it, so that a small rectangle meets few edges. Cells are numbered row by row, and the
// lists are packed as in BuildBands; a run of neighbouring columns in one row is therefore one
// unbroken stretch of edges. Only IntersectRect uses this index.
void OrvRegion::BuildCells() {
    // Below this many vertices the plain walk over the edges is as quick.
    constexpr size_t kIndexedVertices = 64;
    // About this many cells an edge: the cells near a rectangle then hold
    // few edges that are not near it too.
    constexpr size_t kCellsPerEdge = 2;
    constexpr int kMaxCellsASide = 1 << 12;
    // An edge goes into every cell its box reaches: the index stays within
    // this many entries an edge, or takes coarser cells.
    constexpr size_t kMaxEntriesPerEdge = 8;
    mCells.assign(mPolygons.size(), EdgeCells());
    for (size_t p = 0; p < mPolygons.size(); ++p) {
        const OrvRegionPolygon& polygon = mPolygons[p];
        const size_t n = polygon.size();
        if (n < kIndexedVertices) continue;
        const OrvGeoRect& box = mBoxes[p];
        const double width = box.upperRight.x - box.lowerLeft.x;
        const double height = box.upperRight.y - box.lowerLeft.y;
        // A flat or non-finite box would give cells of no usable size, so such a polygon keeps
        // zero columns and is served by the bands or the plain walk.
        if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
            continue;
        }
        // Leaving out the closing edge matches IntersectRect, which does not test it either, and
        // makes polygon[i + 1] valid without wrapping.
        const size_t edgeCount = n - 1;  // the open chain
        // An edge can be put into cells when its ends are finite and less than kHalfTurnM apart in
        // x. The line test may move a longer one across the 180th meridian, so its plain box would
        // not tell where it can be hit.
        const auto placed = [&polygon](size_t i) {
            const OrvGeoPoint& a = polygon[i];
            const OrvGeoPoint& b = polygon[i + 1];
            return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
                   std::isfinite(b.y) && std::fabs(a.x - b.x) < kHalfTurnM;
        };
        EdgeCells cells;
        cells.left = box.lowerLeft.x;
        cells.bottom = box.lowerLeft.y;
        const double target = static_cast<double>(kCellsPerEdge * edgeCount);
        // Chooses columns and rows so that cells come out roughly square. For 1000 edges the
        // target is 2000 cells; a box twice as wide as high gives the root of 4000, rounded up to
        // 64 columns, and 2000 / 64 rounded up to 32 rows.
        int columns = static_cast<int>(
            std::clamp(std::ceil(std::sqrt(target * width / height)), 1.0, double(kMaxCellsASide)));
        int rows =
            static_cast<int>(std::clamp(std::ceil(target / columns), 1.0, double(kMaxCellsASide)));
        const auto cellsOf = [&cells, &polygon](size_t i, int& c0, int& c1, int& r0, int& r1) {
            const OrvGeoPoint& a = polygon[i];
            const OrvGeoPoint& b = polygon[i + 1];
            c0 = cells.ColumnOf(std::min(a.x, b.x));
            c1 = cells.ColumnOf(std::max(a.x, b.x));
            r0 = cells.RowOf(std::min(a.y, b.y));
            r1 = cells.RowOf(std::max(a.y, b.y));
        };
        // Halves both sides of the grid until the entries fit. cellsOf reads the sizes held in
        // cells, so these must be set before the count on each round. A grid of one cell holds
        // each placed edge once and ends the loop.
        for (;;) {
            cells.columns = columns;
            cells.rows = rows;
            cells.cellWidth = width / columns;
            cells.cellHeight = height / rows;
            size_t entries = 0;
            for (size_t i = 0; i < edgeCount; ++i) {
                if (!placed(i)) continue;
                int c0, c1, r0, r1;
                cellsOf(i, c0, c1, r0, r1);
                entries += static_cast<size_t>(c1 - c0 + 1) * static_cast<size_t>(r1 - r0 + 1);
            }
            if (entries <= kMaxEntriesPerEdge * edgeCount || (columns == 1 && rows == 1)) break;
            columns = std::max(1, columns / 2);
            rows = std::max(1, rows / 2);
        }
        const size_t cellCount = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        cells.first.assign(cellCount + 1, 0);
        for (size_t i = 0; i < edgeCount; ++i) {
            if (!placed(i)) {
                // Edges that fit no cell are kept apart, and IntersectRect tries them for each
                // rectangle; dropping them here would lose crossings.
                cells.unplaced.push_back(static_cast<uint32_t>(i));
                continue;
            }
            int c0, c1, r0, r1;
            cellsOf(i, c0, c1, r0, r1);
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c)
                    ++cells.first[static_cast<size_t>(r) * columns + c + 1];
            }
        }
        // Turns the counts into start positions; the filling pass below must visit the same cells
        // as the counting pass, or entries would run into the next cell's stretch.
        for (size_t k = 0; k < cellCount; ++k) cells.first[k + 1] += cells.first[k];
        cells.edges.resize(cells.first.back());
        std::vector<uint32_t> fill(cells.first.begin(), cells.first.end() - 1);
        for (size_t i = 0; i < edgeCount; ++i) {
            if (!placed(i)) continue;
            int c0, c1, r0, r1;
            cellsOf(i, c0, c1, r0, r1);
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    cells.edges[fill[static_cast<size_t>(r) * columns + c]++] =
                        static_cast<uint32_t>(i);
                }
            }
        }
        mCells[p] = std::move(cells);
    }
}

// Counts the edges met by a ray from the point towards greater x; an odd number means inside. The
// index must be below the number of polygons, as the polygon is fetched before any check. The
// result has to agree with the plain walk used for small polygons.
bool OrvRegion::IsInside(size_t index, const OrvGeoPoint& point) const {
    const OrvRegionPolygon& polygon = mPolygons[index];
    if (index >= mBands.size() || mBands[index].count == 0) return point.IsInsidePolygon(polygon);
    const EdgeBands& bands = mBands[index];
    const size_t n = polygon.size();
    // When the last vertex repeats the first, the closing edge has no length and is skipped.
    const bool closed = polygon[n - 1] == polygon[0];
    const double x = point.x;
    const double y = point.y;
    size_t crossings = 0;
    // The edge test of OrvGeoPoint::IsInsidePolygon, operation for
    // operation: an edge counts only when y lies in (its lowest, its highest
    // y], and every such edge lies in y's band.
    const int band = bands.BandOf(y);
    for (uint32_t e = bands.first[band]; e < bands.first[band + 1]; ++e) {
        const size_t i = bands.edges[e];
        if (i == n - 1 && closed) continue;
        const OrvGeoPoint& p1 = polygon[i];
        const OrvGeoPoint& p2 = polygon[i + 1 == n ? 0 : i + 1];
        // The lower end is left out and the upper end kept, so where an outline passes upwards
        // through a vertex one of the two edges counts and not both. For the square from (0, 0) to
        // (10, 10) and the point (5, 5), the right edge counts and the left one fails the x test:
        // one crossing, inside.
        if (y > std::min(p1.y, p2.y) && y <= std::max(p1.y, p2.y) && x <= std::max(p1.x, p2.x) &&
            p1.y != p2.y) {
            // The x of the edge at the point's height, which decides on which side the point lies.
            // On the edge from (0, 0) to (10, 20) at y = 10 it is 0 + 10 * 10 / 20 = 5, so points
            // with x up to and including 5 count.
            if (p1.x == p2.x || x <= p1.x + (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y)) {
                ++crossings;
            }
        }
    }
    return (crossings % 2) == 1;
}

// Looks for an outline edge that meets the rectangle, which means crossing. If there is none, the
// rectangle lies wholly on one side of the outline, and one corner is enough to tell which. Cells
// narrow the search where they exist and the rectangle is plain; otherwise bands do.
int OrvRegion::IntersectRect(size_t index, const OrvGeoRect& rect) const {
    const OrvRegionPolygon& polygon = mPolygons[index];
    if (index >= mBands.size() || mBands[index].count == 0) return rect.IntersectPolygon(polygon);
    const size_t n = polygon.size();
    // The corners may come in either order in y, so they are sorted; a reversed pair would give an
    // empty range of rows or bands.
    const double south = std::min(rect.lowerLeft.y, rect.upperRight.y);
    const double north = std::max(rect.lowerLeft.y, rect.upperRight.y);
    // The outline test of OrvGeoRect::IntersectPolygon: its open chain of
    // edges (never the closing one); only edges that reach the rectangle's
    // rows can meet it.
    // Where neither the rectangle nor an edge is moved across the 180th
    // meridian by the line test, an edge wholly east or west of the
    // rectangle cannot meet it.
    const double west = rect.lowerLeft.x;
    const double east = rect.upperRight.x;
    // With west above east the rectangle runs across the 180th meridian, and a simple comparison
    // of x values would reject edges that do meet it.
    const bool plain = west <= east && west >= -kHalfTurnM && east <= kHalfTurnM;
    // Needs i + 1 to be a valid vertex, so the closing edge must not be passed in. The quick
    // rejection just saves calls; IntersectLine has the final word.
    const auto crosses = [&](size_t i) {
        const OrvGeoPoint& a = polygon[i];
        const OrvGeoPoint& b = polygon[i + 1];
        if (plain && std::fabs(a.x - b.x) < kHalfTurnM &&
            (std::max(a.x, b.x) < west || std::min(a.x, b.x) > east)) {
            return false;
        }
        return rect.IntersectLine(a, b);
    };
    const bool cellsFit = index < mCells.size() && mCells[index].columns > 0 && plain &&
                          std::isfinite(south) && std::isfinite(north);
    if (cellsFit) {
        // Every edge whose box meets the rectangle's lies in a cell the
        // rectangle reaches; the others fail the line test.
        const EdgeCells& cells = mCells[index];
        // These have no place in the grid, so the cells visited below would not bring them up.
        for (uint32_t i : cells.unplaced) {
            if (crosses(i)) return kOrvGeoCrossing;
        }
        const int c0 = cells.ColumnOf(west);
        const int c1 = cells.ColumnOf(east);
        const int r0 = cells.RowOf(south);
        const int r1 = cells.RowOf(north);
        for (int r = r0; r <= r1; ++r) {
            const size_t row = static_cast<size_t>(r) * static_cast<size_t>(cells.columns);
            // Covers the columns c0 to c1 of one row in a single run, since neighbouring cells'
            // lists follow each other. An edge that reaches several cells may be tested more than
            // once, which costs time but cannot change the answer.
            for (uint32_t e = cells.first[row + c0]; e < cells.first[row + c1 + 1]; ++e) {
                const size_t i = cells.edges[e];
                if (crosses(i)) return kOrvGeoCrossing;
            }
        }
    } else {
        const EdgeBands& bands = mBands[index];
        const int low = bands.BandOf(south);
        const int high = bands.BandOf(north);
        // A rectangle over most of the polygon's height visits most edges in
        // several bands: the plain walk is quicker then.
        if ((high - low + 1) * 4 > bands.count) return rect.IntersectPolygon(polygon);
        // With 250 bands, a rectangle that spans 62 is searched here, as 62 * 4 is 248; one that
        // spans 63 has already gone to the plain walk.
        for (int k = low; k <= high; ++k) {
            for (uint32_t e = bands.first[k]; e < bands.first[k + 1]; ++e) {
                const size_t i = bands.edges[e];
                // The bands also hold the closing edge for IsInside; it is passed over here
                // because it is no part of the open chain and has no vertex at i + 1.
                if (i + 1 < n && crosses(i)) return kOrvGeoCrossing;
            }
        }
    }
    if (IsInside(index, rect.lowerLeft)) return kOrvGeoInside;
    // Polygons may have vertices beyond 180 degrees, so the corner is tried again one kTurnM away,
    // westwards from x >= 0 and eastwards otherwise.
    const OrvGeoPoint moved(
        rect.lowerLeft.x >= 0.0 ? rect.lowerLeft.x - kTurnM : rect.lowerLeft.x + kTurnM,
        rect.lowerLeft.y);
    return IsInside(index, moved) ? kOrvGeoInside : kOrvGeoDisjoint;
}

// Refuses separators, zero bytes and two dots in a row anywhere, so that a code cannot lead out of
// the folder; "a..b" is refused as well.
bool OrvRegion::IsPlainFileName(const UNI::String& code) {
    if (code.empty()) return false;
    const std::string text(code.cString(), code.size());
    return text.find('/') == std::string::npos && text.find('\\') == std::string::npos &&
           text.find("..") == std::string::npos && text.find('\0') == std::string::npos;
}

// Names the cache after the region's code, in the folder of the region file. It needs mCode to be
// set, creates the folder as a side effect, and answers an empty path when the code may not serve
// as a name, which makes the constructor do without a cache.
UNI::String OrvRegion::CachedBinaryPath(const UNI::String& path) const {
    // The code comes from the region file; only a plain name may pick the
    // file that gets written.
    if (!IsPlainFileName(mCode)) return UNI::String();
    if (path.empty()) return mCode + ".brpd";
    const Path parsed(path);
    const UNI::String& folder = parsed.GetPath();
    if (!folder.empty()) Directory::Create(folder);
    return folder + mCode + ".brpd";
}

// Parses no more than the first kNamePrefixBytes, to get the code without the cost of the whole
// text. A name that lies beyond them, or an empty one, answers false; the constructor then skips
// the cache and parses in full.
bool OrvRegion::ParseRegionNameOnly(const char* kml, UNI::String& code) {
    if (kml == nullptr) return false;
    const size_t length = strnlen(kml, kNamePrefixBytes);
    const std::string prefix(kml, length);
    OrvTiXmlDocument document;
    // A prefix of a longer text is cut-off XML: the parser's complaint is
    // expected, and the elements completed before the cut are still there.
    document.Parse(prefix.c_str(), OrvTiXmlEncodingUnknown);
    OrvTiXmlElement* placemark = Placemark(document);
    if (placemark == nullptr) return false;
    OrvTiXmlElement* name = placemark->FirstChildElement("name");
    if (name == nullptr) return false;
    const char* text = name->GetText();
    code = UNI::String(text != nullptr ? text : "");
    return !code.empty();
}

// Reads the first Placemark in full. Unlike the name-only parse it refuses a text with XML errors,
// but it accepts an empty name. The centre is optional, and center keeps its value when there is
// none to read.
bool OrvRegion::ParseRegionFile(const char* kml, UNI::String& code, OrvGeoPoint& center,
                                OrvRegionPolygons& polygons) {
    code.clear();
    polygons.clear();
    if (kml == nullptr) return false;
    OrvTiXmlDocument document;
    document.Parse(kml, OrvTiXmlEncodingUnknown);
    if (document.Error()) return false;
    OrvTiXmlElement* placemark = Placemark(document);
    if (placemark == nullptr) return false;
    OrvTiXmlElement* name = placemark->FirstChildElement("name");
    if (name == nullptr) return false;
    const char* text = name->GetText();
    code = UNI::String(text != nullptr ? text : "");
    if (OrvTiXmlElement* centre = placemark->FirstChildElement("center")) {
        if (OrvTiXmlElement* coordinates = centre->FirstChildElement("coordinates")) {
            const char* tuple = coordinates->GetText();
            OrvGeoPoint point;
            if (tuple != nullptr && ParseCoordinate(UNI::String(tuple), point)) center = point;
        }
    }
    // Polygons may stand in a MultiGeometry or directly in the Placemark; when the former is
    // present, those beside it are not read.
    OrvTiXmlNode* holder = placemark->FirstChildElement("MultiGeometry");
    if (holder == nullptr) holder = placemark;
    return ParsePolygons(holder, polygons);
}

// Appends one ring for each Polygon child and fails when there are none. On failure the rings read
// before the bad one remain in the output; the constructor clears them.
bool OrvRegion::ParsePolygons(OrvTiXmlNode* node, OrvRegionPolygons& polygons) {
    if (node == nullptr) return false;
    bool any = false;
    for (OrvTiXmlElement* polygon = node->FirstChildElement("Polygon"); polygon != nullptr;
         polygon = polygon->NextSiblingElement("Polygon")) {
        OrvRegionPolygon ring;
        // One polygon without points makes the whole region unreadable.
        if (!ParsePolygonVertexes(polygon, ring)) return false;
        polygons.push_back(std::move(ring));
        any = true;
    }
    return any;
}

// Reads the outer boundary alone, so holes in a polygon are not represented. A tuple that cannot
// be read is left out, and the ring fails only if no vertex remains.
bool OrvRegion::ParsePolygonVertexes(OrvTiXmlNode* node, OrvRegionPolygon& polygon) {
    if (node == nullptr) return false;
    OrvTiXmlElement* outer = node->FirstChildElement("outerBoundaryIs");
    if (outer == nullptr) return false;
    OrvTiXmlElement* ring = outer->FirstChildElement("LinearRing");
    if (ring == nullptr) return false;
    OrvTiXmlElement* coordinates = ring->FirstChildElement("coordinates");
    if (coordinates == nullptr) return false;
    const char* text = coordinates->GetText();
    if (text == nullptr) return false;
    // Tuples are separated by any white space: files with one tuple per line
    // keep every vertex.
    const char* p = text;
    while (*p != '\0') {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
        const char* start = p;
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        // Reached with nothing to read when the text ends in white space.
        if (p == start) break;
        OrvGeoPoint point;
        if (ParseCoordinate(UNI::String(start, static_cast<uint64_t>(p - start)), point)) {
            polygon.push_back(point);
        }
    }
    return !polygon.empty();
}

// A tuple is longitude, latitude and an optional height, which is ignored: "13.4,52.5" is
// longitude 13.4 and latitude 52.5. FromLatLon takes them the other way round. The output is
// written only on success.
bool OrvRegion::ParseCoordinate(const UNI::String& tuple, OrvGeoPoint& point) {
    const std::vector<UNI::String> fields = tuple.split(',');
    if (fields.size() < 2) return false;
    const double lon = std::strtod(fields[0].cString(), nullptr);
    const double lat = std::strtod(fields[1].cString(), nullptr);
    // strtod accepts "nan" and "inf" and answers infinity for numbers too large, so these are
    // turned away here.
    if (!std::isfinite(lon) || !std::isfinite(lat)) return false;
    OrvGeoPoint converted;
    if (!converted.FromLatLon(lat, lon)) return false;
    point = converted;
    return true;
}

// Reads what CacheToFile wrote, in the same order. On failure polygons is empty and center is
// untouched, so the constructor can go on to the parse.
bool OrvRegion::CacheFromFile(const UNI::String& cachePath, OrvGeoPoint& center,
                              OrvRegionPolygons& polygons, DateTime expected) {
    polygons.clear();
    std::vector<unsigned char> bytes;
    if (cachePath.empty() || !ReadWholeFile(cachePath, bytes)) return false;
    CacheReader in(std::move(bytes));
    uint32_t high = 0, low = 0, wantHigh = 0, wantLow = 0;
    StampWords(expected, wantHigh, wantLow);
    // The stamps must be equal: a region file replaced by an older one makes the cache stale just
    // as a newer one does.
    if (!in.U32(high) || !in.U32(low) || high != wantHigh || low != wantLow) return false;
    OrvGeoPoint readCentre;
    uint64_t marker = 0, count = 0;
    if (!in.Double(readCentre.x) || !in.Double(readCentre.y)) return false;
    if (!in.U64(marker) || marker != kMarker || !in.U64(count)) return false;
    // Every polygon needs its header: a count beyond the bytes left is damage,
    // found before anything is allocated for it.
    if (count > in.Left() / kPolygonHeaderBytes) return false;
    OrvRegionPolygons read;
    read.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t vertices = 0;
        if (!in.U64(marker) || marker != kMarker || !in.U64(vertices)) return false;
        // Dividing the bytes left, rather than multiplying the claimed count, keeps a huge count
        // from overflowing its way past the check.
        if (vertices > in.Left() / kVertexBytes) return false;
        OrvRegionPolygon polygon(static_cast<size_t>(vertices));
        for (OrvGeoPoint& v : polygon) {
            // The results need no check, since the bytes for all these vertices were found to be
            // there above.
            in.Double(v.x);
            in.Double(v.y);
            // The parse never gives a vertex that is not a number; longitudes
            // beyond 180 degrees it does give, so x is not bounded here.
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        }
        read.push_back(std::move(polygon));
    }
    if (!in.U64(marker) || marker != kMarker) return false;
    // What a damaged file delivered before the damage was found is never used.
    polygons = std::move(read);
    center = readCentre;
    return true;
}

// Writes the stamp, the centre, a marker and the polygon count, then for each polygon a marker,
// its vertex count and its vertices, and a last marker. One polygon of 4 vertices takes 8 + 16 +
// 16 + 16 + 64 + 8 = 128 bytes. Any change to this order must be made in CacheFromFile too.
bool OrvRegion::CacheToFile(const UNI::String& cachePath, const OrvGeoPoint& center,
                            const OrvRegionPolygons& polygons, DateTime stamp) {
    if (cachePath.empty()) return false;
    std::string out;
    uint32_t high = 0, low = 0;
    StampWords(stamp, high, low);
    PutU32(out, high);
    PutU32(out, low);
    PutDouble(out, center.x);
    PutDouble(out, center.y);
    PutU64(out, kMarker);
    PutU64(out, polygons.size());
    for (const OrvRegionPolygon& polygon : polygons) {
        PutU64(out, kMarker);
        PutU64(out, polygon.size());
        for (const OrvGeoPoint& v : polygon) {
            PutDouble(out, v.x);
            PutDouble(out, v.y);
        }
    }
    PutU64(out, kMarker);
    // Replaced whole, so a reader never meets a half-written cache.
    return host::ReplaceFileAtomically(std::string(cachePath.cString(), cachePath.size()), out);
}

std::vector<OrvGeoRect> OrvRegion::CalculateBoundingBox(const OrvRegionPolygons& polygons) {
    std::vector<OrvGeoRect> boxes;
    boxes.reserve(polygons.size());
    for (const OrvRegionPolygon& polygon : polygons) {
        OrvGeoRect box;
        // Starts from an inside-out box so that the first vertex pulls the sides in. A polygon
        // without vertices keeps it, and one wholly east of kMaxXM gets a box that begins at
        // kMaxXM and still covers it.
        box.lowerLeft = OrvGeoPoint(kMaxXM, kMaxYM);
        box.upperRight = OrvGeoPoint(-kMaxXM, -kMaxYM);
        for (const OrvGeoPoint& v : polygon) {
            box.lowerLeft.x = std::min(box.lowerLeft.x, v.x);
            box.lowerLeft.y = std::min(box.lowerLeft.y, v.y);
            box.upperRight.x = std::max(box.upperRight.x, v.x);
            box.upperRight.y = std::max(box.upperRight.y, v.y);
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Takes the middle of the box with the longest diagonal, not of the whole region, so the centre
// falls on the largest part. Of equal diagonals the first wins, and a box whose diagonal cannot be
// measured is passed over. A box from 0 to 9 has its middle at 0 + 10 * 0.5 = 5.
OrvGeoPoint OrvRegion::CalculateCenter() const {
    OrvGeoRect chosen(0.0, 0.0, 0.0, 0.0);
    float longest = 0.0f;
    for (const OrvGeoRect& box : mBoxes) {
        float diagonal = 0.0f;
        if (!box.lowerLeft.DistanceTo(box.upperRight, diagonal, DistanceUnit::NauticalMiles)) {
            continue;
        }
        if (diagonal > longest) {
            longest = diagonal;
            chosen = box;
        }
    }
    // Width and height are counted as difference + 1.
    return OrvGeoPoint(chosen.lowerLeft.x + (chosen.upperRight.x - chosen.lowerLeft.x + 1) * 0.5,
                       chosen.lowerLeft.y + (chosen.upperRight.y - chosen.lowerLeft.y + 1) * 0.5);
}

void OrvRegion::ShiftPolygon(OrvRegionPolygon& polygon, int direction) {
    if (direction == 0) return;
    const double by = direction > 0 ? kTurnM : -kTurnM;
    for (OrvGeoPoint& v : polygon) v.x += by;
}

// Stops at the first polygon that holds the point. The answer is inside or disjoint, never
// crossing, which CheckRegion relies on when it compares vertices.
int OrvRegion::CheckPoint(const OrvGeoPoint& point) const {
    int result = kOrvGeoDisjoint;
    for (size_t i = 0; i < mPolygons.size() && result != kOrvGeoInside; ++i) {
        if (mBoxes[i].Contains(point) && IsInside(i, point)) {
            result = kOrvGeoInside;
        }
    }
    return result;
}

int OrvRegion::CheckRect(const OrvGeoRect& rect) const {
    int result = kOrvGeoDisjoint;
    for (size_t i = 0; i < mPolygons.size() && result != kOrvGeoInside; ++i) {
        // Taking the maximum relies on the values ranking inside above crossing above disjoint, so
        // one polygon that contains the rectangle outweighs others that are merely crossed.
        if (mBoxes[i].Intersect(rect)) result = std::max(result, IntersectRect(i, rect));
    }
    return result;
}

// Tells how the other region lies relative to this one. Each of its polygons is judged by its box
// first, and by its vertices only if that box is crossed; polygons that disagree make the whole
// answer crossing.
int OrvRegion::CheckRegion(const OrvRegion& other) const {
    if (other.mPolygons.empty() || mPolygons.empty()) return kOrvGeoDisjoint;
    int previous = kOrvGeoDisjoint;
    int r = kOrvGeoDisjoint;
    for (size_t j = 0; j < other.mPolygons.size(); ++j) {
        const OrvGeoRect& box = other.mBoxes[j];
        r = kOrvGeoDisjoint;
        for (size_t k = 0; k < mPolygons.size() && r != kOrvGeoInside; ++k) {
            if (mBoxes[k].Intersect(box)) r = std::max(r, IntersectRect(k, box));
        }
        if (r == kOrvGeoCrossing) {
            // The boxes only tell that the outlines may meet: the vertices of
            // the other polygon decide whether it lies on one side.
            int previousVertex = 0;
            bool first = true;
            for (const OrvGeoPoint& v : other.mPolygons[j]) {
                const int rv = CheckPoint(v);
                // A vertex on another side than the one before it settles the matter, so the rest
                // need no test.
                if (!first && rv != previousVertex) return kOrvGeoCrossing;
                previousVertex = rv;
                first = false;
            }
            // The value is still 0 when the polygon had no vertices; crossing is then the cautious
            // answer.
            r = previousVertex == 0 ? kOrvGeoCrossing : previousVertex;
        }
        if (j > 0 && r != previous) return kOrvGeoCrossing;
        if (r == kOrvGeoCrossing) return kOrvGeoCrossing;
        previous = r;
    }
    return r;
}

// Adds the polygons that match the request to list, without clearing it, and answers inside or
// disjoint whatever was requested. A point cannot cross an outline, so a request for crossing
// alone ends at once.
int OrvRegion::GetPolygonsListForPoint(const OrvGeoPoint& point, OrvGeoIntersectionType request,
                                       OrvRegionPolygonList& list) const {
    if (request == kOrvGeoCrossing) return kOrvGeoDisjoint;
    int result = kOrvGeoDisjoint;
    for (size_t i = 0; i < mPolygons.size(); ++i) {
        // This comes before the request is looked at, so a disjoint request lists polygons whose
        // box holds the point but whose outline does not.
        if (!mBoxes[i].Contains(point)) continue;
        const bool inside = IsInside(i, point);
        if ((inside && (request & kOrvGeoInside) != 0) ||
            (!inside && (request & kOrvGeoDisjoint) != 0)) {
            list.push_back(mPolygons[i]);
        }
        if (inside) result = kOrvGeoInside;
    }
    return result;
}

// Appends copies of the polygons that match the request, moved next to the rectangle where the
// 180th meridian lies between them, and answers the highest result met. Polygons whose boxes miss
// the rectangle count as disjoint and can be listed too.
int OrvRegion::GetPolygonsListForRect(const OrvGeoRect& rect, OrvGeoIntersectionType request,
                                      OrvRegionPolygonList& list) const {
    int result = kOrvGeoDisjoint;
    const int32_t rectCentre = CentreX(rect);
    for (size_t i = 0; i < mPolygons.size(); ++i) {
        // Widened to 64 bits because the difference of two 32-bit centres may not fit in 32.
        const int64_t distance = std::llabs(int64_t{rectCentre} - int64_t{CentreX(mBoxes[i])});
        int direction = 0;
        // Centres further apart than kHalfTurnM are nearer to each other the other way round the
        // world. A rectangle centred in the far east and a polygon in the far west give 1, and the
        // polygon's copy moves east by kTurnM.
        if (static_cast<double>(distance) > kHalfTurnM) direction = rectCentre >= 1 ? 1 : -1;
        const int v =
            mBoxes[i].Intersect(rect) ? IntersectRect(i, rect) : static_cast<int>(kOrvGeoDisjoint);
        if (((request & kOrvGeoInside) != 0 && v == kOrvGeoInside) ||
            ((request & kOrvGeoCrossing) != 0 && v == kOrvGeoCrossing) ||
            ((request & kOrvGeoDisjoint) != 0 && v == kOrvGeoDisjoint)) {
            // The stored polygon must keep its place, since its box and indexes describe it there;
            // the shift is applied to the copy.
            OrvRegionPolygon copy = mPolygons[i];
            ShiftPolygon(copy, direction);
            list.push_back(std::move(copy));
        }
        result = std::max(result, v);
    }
    return result;
}

}  // namespace Orvane
