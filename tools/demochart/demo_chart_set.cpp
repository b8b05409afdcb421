/*
 * Builds a demo chart set in memory and puts it on disk. BuildDemoChartSet checks that the area
 * fits one tile, fills a ChartSpec with a map per scale, turns it into bytes and appends the port
 * and tide table; BuildWorldOverview makes a separate chart of two resolutions, each cut at the
 * prime meridian. MapBuilder collects layers and features for one map but stores line and ring
 * coordinates in the shared ChartSpec, and Texts hands out the ids those features refer to. The
 * text language must therefore be taken after the maps are built. Helpers report trouble by
 * throwing, which the two build functions turn into an error string, and WriteDemoChartSet then
 * swaps the finished files into place.
 */
#include "tools/demochart/demo_chart_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/tides/tests/tc_accuracy_station_fixture.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "tools/chartwriter/attribute_writer.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

using namespace chartwriter;

namespace demochart {

namespace {

// ---- the tile grid (cells square in the engine's Mercator metres)

constexpr double kCellDeg[2] = {0.133334, 0.533336};  // T08, T32
constexpr const char* kGridNames[2] = {"T08", "T32"};
constexpr double kSouthLimitDeg = -60.0;
constexpr double kNorthLimitDeg = 82.5;
constexpr double kOverlapDeg = 0.0001;
// Multiplier that packs row and column into one number in NameOf. Two cells get different numbers
// as long as the column stays below it.
constexpr uint32_t kColumnsPerRow = 2725;
constexpr char kBaseSet[] = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Cell {
    int row = 0, column = 0;
    double south = 0, north = 0, west = 0, east = 0;
};

// Finds the grid cell that holds a position. Returns false, leaving *cell as it was, for an
// unknown grid, a position outside the covered range or a failed projection.
bool CellOf(int grid, double lat, double lon, Cell* cell) {
    if (grid < 0 || grid > 1 || lat < kSouthLimitDeg || lat > kNorthLimitDeg ||
        std::fabs(lon) > 180) {
        return false;
    }
    const double s = kCellDeg[grid];
    // Neighbouring cells share a strip of kOverlapDeg, so they start one cell size less the
    // overlap apart.
    const double d = s - kOverlapDeg;
    // The latitude limit checked above keeps the quotient from being negative, so truncation
    // rounds down. For latitude 37.7 in T32, 97.7 / 0.533236 is about 183.2, so 183 steps put the
    // southern edge near 37.582.
    const double south = std::trunc((lat - kSouthLimitDeg) / d) * d + kSouthLimitDeg;
    Orvane::OrvGeoPoint p0, p1;
    if (!p0.FromLatLon(south, 0) || !p1.FromLatLon(south + s, 0)) {
        return false;
    }
    double widthLat = 0, width = 0;
    // The cell's height in Mercator metres is used as an x coordinate and converted back, which
    // yields the longitude span that makes the cell square. The span in degrees therefore grows
    // away from the equator and has to be worked out per row.
    if (!Orvane::OrvGeoPoint(p1.y - p0.y, p0.y).ToLatLon(widthLat, width) ||
        !(width > kOverlapDeg)) {
        return false;
    }
    // Rows are numbered from the south pole in full cell heights, unlike the edge above, which
    // steps from 60 south by the shorter distance. A southern edge at 37.582 in T32 is step 183
    // but row 239, from 127.582 / 0.533336.
    cell->row = static_cast<int>(std::floor((south + 90) / s));
    cell->column = static_cast<int>(std::trunc((lon + 180) / (width - kOverlapDeg)));
    cell->south = south;
    cell->north = south + s;
    // Uses the same step as the column number, so the edge agrees with the column chosen for the
    // longitude.
    cell->west = -180 + cell->column * (width - kOverlapDeg);
    cell->east = cell->west + width;
    return true;
}

// Makes the tile name: the grid name followed by the packed cell number in five base-37 digits.
// Row 1, column 0 of T32 packs to 2725 * 16 = 43600, whose digits 0, 0, 31, 31, 14 spell T3200UUD.
std::string NameOf(int grid, const Cell& cell) {
    // The mask keeps the number at or below 67108848, which is less than 37 to the fifth power
    // (69343957), so five digits hold whatever comes out.
    uint32_t key =
        ((static_cast<uint32_t>(cell.row) * kColumnsPerRow + static_cast<uint32_t>(cell.column)) *
         16) &
        0x3FFFFF0u;
    std::string digits(5, '0');
    // The remainder gives the lowest digit first, so the string is filled from its right end and
    // small numbers keep their leading zeros.
    for (int i = 4; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = kBaseSet[key % 37];
        key /= 37;
    }
    return kGridNames[grid] + digits;
}

// ---- chart content

constexpr uint8_t kPointLayer = 0, kLineLayer = 1, kAreaLayer = 2;
constexpr uint16_t kFirstTextId = 16;  // 0..8 are the library's own texts
constexpr char kEditionDate[] = "20250101";
constexpr char kCoverageDate[] = "2025-01-01T00:00:00Z";
constexpr char kChartTitle[] =
    "San Francisco Bay Entrance (demo chart: GSHHG coastline, generated depths, not for "
    "navigation)";
constexpr char kDescription[] =
    "San Francisco Bay Entrance - demo chart\n"
    "Land and coastline: GSHHG 2.3.7 full resolution, extracted with GMT 6.4.0.\n"
    "Depths, contours and soundings are GENERATED from the distance to the shore\n"
    "(10 m per km, at most 50 m). Marks, lights and their characteristics are\n"
    "made up. NOT FOR NAVIGATION.\n";

// A lookup result of 0 means that the acronym is unknown. Throwing here makes a misspelt class
// fail the build instead of ending up in the chart as class 0.
int ClassCode(const char* acronym) {
    const int code = GetS57CodeNumberFromText(acronym);
    if (code == 0) {
        throw std::invalid_argument(std::string("no object class ") + acronym);
    }
    return code;
}

int AttributeCode(const char* acronym) {
    const int code = GetAttributeCodeNumberFromText(acronym);
    if (code == 0) {
        throw std::invalid_argument(std::string("no attribute ") + acronym);
    }
    return code;
}

uint8_t LayerCode(const char* acronym, uint8_t layerType) {
    return static_cast<uint8_t>(GetS57CodeLayerNumberFromText(acronym, layerType));
}

struct MetrePoint {
    int32_t x = 0, y = 0;
};

// Projects to Mercator metres rounded to whole metres. Extents, map corners, point features and
// the vertices of shapes go through here, so they share one rounding.
MetrePoint Project(const GeoPoint& p) {
    Orvane::OrvGeoPoint m;
    if (!m.FromLatLon(p.lat, p.lon)) {
        throw std::invalid_argument("a point cannot be projected");
    }
    return {static_cast<int32_t>(std::lround(m.x)), static_cast<int32_t>(std::lround(m.y))};
}

// Texts of the chart's one language, given ids in order of first use.
class Texts {
public:
    uint16_t Id(const std::string& text) {
        // The size is read before the insertion, so ids run 16, 17, 18 and so on without gaps. A
        // text already in the map keeps its first id, and the number computed here is then
        // discarded.
        auto [it, added] = ids_.emplace(text, static_cast<uint16_t>(kFirstTextId + ids_.size()));
        if (added) {
            entries_.push_back(NarrowText(it->second, text));
        }
        return it->second;
    }
    // Returns a copy of the entries collected so far. A text given its id after this call is not
    // in the result, although features may already refer to it, so call it once the maps are
    // complete.
    TextLanguage Language() const {
        TextLanguage l;
        l.code = "EN";
        l.records = {TextRecord{entries_, {}, {}}};
        return l;
    }

private:
    std::map<std::string, uint16_t> ids_;
    std::vector<TextEntry> entries_;
};

// One map of the chart under construction. Coordinates are map pixels of
// `unitM` metres from the map's south-west corner.
class MapBuilder {
public:
    MapBuilder(ChartSpec* chart, const DemoMapLevels& levels, MetrePoint sw, MetrePoint ne)
        : chart_(chart) {
        unit_ = levels.unitM;
        map_.number = levels.number;
        map_.x1 = sw.x;
        map_.y1 = sw.y;
        // Rounds the width up to whole pixels, then adds one because both edges are pixel
        // positions. A width of 1000 m at 3 m a pixel gives 334 steps and so 335 positions.
        map_.s1 = static_cast<uint32_t>((ne.x - sw.x + unit_ - 1) / unit_ + 1);
        map_.s2 = static_cast<uint32_t>((ne.y - sw.y + unit_ - 1) / unit_ + 1);
        // Exactly 65536 positions are still allowed, since the highest index is then 65535.
        if (map_.s1 > 65536 || map_.s2 > 65536) {
            throw std::invalid_argument("the area is too large for 16-bit map pixels");
        }
        // The far edge is recomputed from the pixel count, so it can lie up to one pixel less a
        // metre beyond the corner passed in: 1002 m instead of 1000 m in the case of 335 positions
        // of 3 m.
        map_.x2 = sw.x + static_cast<int32_t>(map_.s1 - 1) * unit_;
        map_.y2 = sw.y + static_cast<int32_t>(map_.s2 - 1) * unit_;
        map_.level = levels.mapLevel;
        map_.upper = levels.upperLevel;
    }

    // A new layer; the features added next go into it.
    void StartLayer(uint8_t code, int32_t value1 = 0, int32_t value2 = 0) {
        Layer& l = map_.layers.emplace_back();
        l.code = code;
        l.value1 = value1;
        l.value2 = value2;
        // The attribute rule holds within one layer, so the register of classes starts afresh. The
        // same class may carry other attributes in the next layer and is listed there again. The
        // Add methods write to the last layer, so a layer has to be started before the first of
        // them is called.
        entries_.clear();
    }

    // Points in map pixels, consecutive repeats dropped, simplified with
    // the tolerance (0 keeps every point).
    std::vector<std::pair<int, int>> Pixels(const std::vector<GeoPoint>& points,
                                            double toleranceM) const {
        std::vector<std::pair<int, int>> out;
        for (const GeoPoint& g : points) {
            const MetrePoint m = Project(g);
            // Clamping moves points outside the map onto its edge instead of letting them wrap
            // when they are later cut to 16 bits. Several such points may fall on one pixel, and
            // the test below then drops the repeats.
            const std::pair<int, int> p{
                std::clamp(static_cast<int>(std::lround(double(m.x - map_.x1) / unit_)), 0,
                           int(map_.s1 - 1)),
                std::clamp(static_cast<int>(std::lround(double(m.y - map_.y1) / unit_)), 0,
                           int(map_.s2 - 1))};
            if (out.empty() || out.back() != p) {
                out.push_back(p);
            }
        }
        // Simplify works on pixels, so the tolerance is converted from metres: 60 m at 20 m a
        // pixel is 3 pixels.
        return toleranceM > 0 ? Simplify(out, toleranceM / unit_) : out;
    }

    // A line (one segment) or an area (one segment a ring: the outer one,
    // then its holes) of the attributes' class.
    void AddShape(uint8_t type, const std::vector<std::vector<std::pair<int, int>>>& parts,
                  const AttributeBlock& attributes) {
        // Parts must not be empty, as the first point of each is read without a check. AddAreas,
        // AddLines and BuildWorldMap ensure this by dropping short results of Pixels beforehand.
        Feature f;
        f.type = type;
        f.cls = ClassOf(attributes);
        f.attributes = attributes.Bytes();
        // Starts inside out, with the minimum at the top of the range and the maximum at 0, so the
        // first point sets both corners.
        Box16 box{0xFFFF, 0xFFFF, 0, 0};
        for (const auto& part : parts) {
            // The first point is stored in full and the later ones as differences from the point
            // before, so the order of the points matters.
            CoordStream c(static_cast<uint16_t>(part[0].first),
                          static_cast<uint16_t>(part[0].second));
            for (size_t i = 1; i < part.size(); ++i) {
                c.Delta(part[i].first - part[i - 1].first, part[i].second - part[i - 1].second);
            }
            for (const auto& [x, y] : part) {
                box.x1 = std::min<uint16_t>(box.x1, static_cast<uint16_t>(x));
                box.y1 = std::min<uint16_t>(box.y1, static_cast<uint16_t>(y));
                box.x2 = std::max<uint16_t>(box.x2, static_cast<uint16_t>(x));
                box.y2 = std::max<uint16_t>(box.y2, static_cast<uint16_t>(y));
            }
            // Coordinates live in one list for the whole chart, and the feature keeps the index of
            // its stream. Maps of one chart must therefore be built with the same ChartSpec, and
            // streams already in the list must keep their places.
            chart_->coords.push_back(c);
            f.seg1.push_back(Seg(static_cast<int>(chart_->coords.size() - 1)));
        }
        f.box = box;
        map_.layers.back().features.push_back(std::move(f));
    }

    // Unlike the vertices of shapes, a point's position is stored in Mercator metres and not in
    // map pixels. It is neither clamped to the map nor rounded to its pixel size.
    void AddPoint(const GeoPoint& at, const AttributeBlock& attributes) {
        const MetrePoint m = Project(at);
        Feature f;
        f.type = kPoint;
        f.cls = ClassOf(attributes);
        f.attributes = attributes.Bytes();
        f.x = m.x;
        f.y = m.y;
        map_.layers.back().features.push_back(std::move(f));
    }

    // A point shown at the map's own levels only, as its per-level display
    // control entries expect.
    void AddAnnotation(const GeoPoint& at, const AttributeBlock& attributes) {
        AddPoint(at, attributes);
        // Packs the coarsest and finest level into the two halves of a byte. Levels 11 and 14
        // would give 0xBE. It changes the feature that AddPoint has just appended, so nothing may
        // be added in between.
        map_.layers.back().features.back().zoom =
            static_cast<uint8_t>((map_.level & 0x0F) << 4 | (map_.upper & 0x0F));
    }

    // A spot sounding: its depth in tenths of the layer's unit (metres).
    void AddSounding(const GeoPoint& at, double depthM, uint8_t cls) {
        const MetrePoint m = Project(at);
        Feature f;
        f.type = kPointValue;
        f.cls = cls;
        f.x = m.x;
        f.y = m.y;
        // A depth of 12.34 m is stored as 123. Negative depths become 0 and those above 819.1 m
        // are held at 8191, the largest value that fits in 13 bits.
        f.value = static_cast<uint16_t>(std::clamp<long>(std::lround(depthM * 10), 0, 0x1FFF));
        map_.layers.back().features.push_back(std::move(f));
        // Soundings carry no attribute bytes, yet their class must still be listed in the layer,
        // so an empty block is registered for it.
        Register(AttributeBlock(cls));
    }

    // Moves the map out, so the builder must not be used afterwards.
    MapSpec Finish() { return std::move(map_); }

private:
    uint8_t ClassOf(const AttributeBlock& attributes) { return Register(attributes); }
    // A layer's class entry says which attributes every feature of the class
    // carries, so all of them must carry the same ones.
    uint8_t Register(const AttributeBlock& attributes) {
        const ClassEntry e = attributes.Entry();
        auto [it, added] = entries_.emplace(e.cls, e);
        // Compares the two attribute masks and not the values: two lights may differ in name or
        // range, but not in which attributes they have.
        if (!added && (it->second.mask0 != e.mask0 || it->second.mask1 != e.mask1)) {
            throw std::logic_error(
                "features of one class differ in their attributes within a layer");
        }
        if (added) {
            map_.layers.back().classes.push_back(e);
        }
        return e.cls;
    }

    // Not owned. It must outlive the builder, which appends coordinate streams to it.
    ChartSpec* chart_;
    MapSpec map_;
    int32_t unit_ = 1;
    std::map<uint8_t, ClassEntry> entries_;
};

AttributeBlock Plain(const char* cls) {
    return AttributeBlock(static_cast<uint8_t>(ClassCode(cls)));
}

AttributeBlock Named(const char* cls, Texts& texts, const std::string& name) {
    AttributeBlock b = Plain(cls);
    b.Add(AttributeCode("OBJNAM"), AttrU16(texts.Id(name)));
    return b;
}

// ---- marks

struct LightSector {
    uint8_t colour;   // 1 white, 3 red, 4 green
    // A sector may run through north, in which case from is larger than to: 300 to 20 covers 80
    // degrees.
    double from, to;  // degrees, clockwise, as seen from seaward
};
struct LightSpec {
    const char* name;
    double periodS;
    double rangeNm;
    double heightM;
    std::vector<LightSector> sectors;
};

// Looked up by the name of the mark in DemoMarks. A light added there needs an entry here under
// exactly the same name, or the lookup throws and the chart is not built.
const std::map<std::string, LightSpec>& Lights() {
    static const std::map<std::string, LightSpec> lights = {
        {"Point Bonita Light", {"Point Bonita Light", 4, 18, 38, {{1, 290, 110}, {3, 110, 160}}}},
        {"Point Diablo Light", {"Point Diablo Light", 2.5, 8, 26, {{1, 200, 300}, {3, 300, 20}}}},
        {"Lime Point Light", {"Lime Point Light", 5, 7, 9, {{1, 150, 290}, {4, 290, 330}}}},
        {"Mile Rocks Light", {"Mile Rocks Light", 5, 15, 15, {{1, 0, 270}, {3, 270, 360}}}},
        {"Alcatraz Light", {"Alcatraz Light", 5, 22, 65, {{1, 0, 240}, {4, 240, 360}}}},
        {"Point Blunt Light", {"Point Blunt Light", 5, 8, 18, {{1, 40, 200}, {3, 200, 260}}}},
        {"Yerba Buena Light", {"Yerba Buena Light", 4, 12, 29, {{1, 120, 320}, {4, 320, 20}}}},
    };
    return lights;
}

struct Label {
    const char* cls;
    const char* name;
    GeoPoint at;
    // Compared with the map's number, where a higher number is a coarser map. A label with 2
    // appears in maps 1 and 2 but not in 3.
    int coarsestMap;  // 1 harbour only, 2 also approach, 3 also overview
};

// Positions are written longitude first, the opposite of the argument order of FromLatLon.
const std::vector<Label>& Labels() {
    static const std::vector<Label> labels = {
        {"SEAARE", "Pacific Ocean", {-122.530, 37.735}, 3},
        {"SEAARE", "Golden Gate", {-122.490, 37.812}, 3},
        {"SEAARE", "San Francisco Bay", {-122.335, 37.760}, 3},
        {"SEAARE", "Richardson Bay", {-122.487, 37.868}, 2},
        {"SEAARE", "Raccoon Strait", {-122.447, 37.868}, 2},
        {"BUAARE", "San Francisco", {-122.440, 37.765}, 3},
        {"BUAARE", "Oakland", {-122.265, 37.805}, 3},
        {"BUAARE", "Berkeley", {-122.270, 37.870}, 2},
        {"BUAARE", "Alameda", {-122.255, 37.765}, 2},
        {"BUAARE", "Sausalito", {-122.485, 37.857}, 2},
        {"BUAARE", "Tiburon", {-122.456, 37.880}, 2},
        {"LNDRGN", "Point Bonita", {-122.528, 37.818}, 1},
        {"LNDRGN", "Angel Island", {-122.432, 37.862}, 2},
        {"LNDRGN", "Alcatraz Island", {-122.423, 37.827}, 1},
        {"LNDRGN", "Treasure Island", {-122.371, 37.824}, 2},
        {"LNDRGN", "Yerba Buena Island", {-122.364, 37.810}, 1},
        {"LNDRGN", "Lands End", {-122.507, 37.782}, 1},
        {"HRBFAC", "San Francisco Marina", {-122.440, 37.807}, 1},
        {"HRBFAC", "Sausalito Yacht Harbor", {-122.479, 37.857}, 1},
    };
    return labels;
}

// A text annotation of the name: one display-control entry a level of the
// map (the first written, the others repeating it). Names of places are
// centred on the point; those of harbour facilities, which lie beside the
// town they serve, hang below it so that the two do not cover each other.
AttributeBlock AnnotationOf(Texts& texts, const Label& label, const DemoMapLevels& levels) {
    constexpr uint8_t kCentred = 4;  // anchor type: centred across and up
    constexpr uint8_t kBelow = 7;    // centred across
    // Offsets count upward; this one clears a big-font town name.
    constexpr int8_t kBelowOffset = -30;
    const std::string cls = label.cls;
    const bool bigFont = cls == "SEAARE" || cls == "BUAARE";
    const bool below = cls == "HRBFAC";
    DisplayControlLevel first;
    first.flags = below ? kBelow : kCentred;
    first.word = static_cast<uint16_t>((bigFont ? 1 : 0) << 9);
    // The offset of -30 is stored as the byte 226, its two's complement form.
    first.byte2 = static_cast<uint8_t>(below ? kBelowOffset : 0);
    std::vector<DisplayControlLevel> perLevel{first};
    // Adds one repeating entry for each level above the first. Levels 11 to 14 would give four
    // entries: the full one and three repeats.
    for (uint32_t level = levels.mapLevel; level < levels.upperLevel; ++level) {
        DisplayControlLevel same;
        same.repeat = true;
        perLevel.push_back(same);
    }
    AttributeBlock b = Named("ANNOTA", texts, label.name);
    b.Add(AttributeCode("DSPCNT"), AttrDisplayControl(perLevel));
    return b;
}

// ---- the port and its tide station

constexpr uint16_t kTideItem = 1;
constexpr uint16_t kTideSiteFlags = 0x220 | 16;
constexpr GeoPoint kPortAt{-122.4165, 37.8085};

// Describes one port with one tide station. The tide item's number is used in the service map as
// well as in the port's own list of services, so the two have to change together.
BPTableSpec PortTable() {
    BPTableSpec spec;
    spec.languages[0].texts = {"Tides", "Fuel", "Water", "Repairs", "Guest berths"};
    spec.items = {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}};
    spec.serviceMap = {{kBPTideStations, kTideItem}};
    spec.commonData = {{0, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}}};

    // The harmonic constants the tide accuracy test checks the predictor
    // with: amplitudes in metres, in the constituent table's order.
    TcHarmonicTide station;
    station.meridianMinutes = static_cast<int16_t>(kAccuracyMeridianS / 60);
    station.z0 = static_cast<float>(kAccuracyDatumMm / 1000.0);
    uint16_t rows = 0;
    for (const TcAccuracyConstituent& c : kAccuracyConstituents) {
        // Rows are places in the constituent table and need not be given in order or without gaps.
        // The list is made as long as the highest row requires, so rows 0, 1 and 4 would give five
        // pairs, with 2 and 3 left at their defaults.
        rows = std::max<uint16_t>(rows, static_cast<uint16_t>(c.row + 1));
    }
    station.pairs.assign(rows, TcPair{});
    for (const TcAccuracyConstituent& c : kAccuracyConstituents) {
        // The fixture holds millimetres, the station metres: 250 mm becomes 0.25.
        station.pairs[c.row] = {static_cast<float>(c.amplitudeMm / 1000.0),
                                static_cast<float>(c.phaseDeg)};
    }
    spec.stationSections[kBPTideStations].push_back(
        TcStation(TcTypeWord(0), EncodeHarmonicTide(station)));

    const MetrePoint at = Project(kPortAt);
    BPPort port;
    port.name = "San Francisco";
    port.x = at.x;
    port.y = at.y;
    port.flags = kTideSiteFlags;
    // The tide service refers to station 0, the one pushed into the tide section above. Another
    // station placed before it would change what this entry points to.
    port.services = {{kTideItem, TcStationOffset(0)}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    spec.ports.push_back(port);
    return spec;
}

// ---- the maps

// Points closer than this to a kept one are left out of the approach map.
constexpr double kApproachSoundingSpacingM = 1500;
// Rings smaller than this many map pixels across are left out.
constexpr int kMinRingPixels = 4;

// At 1 m a pixel every distinct pixel is kept. On coarser maps the tolerance comes to 3 pixels
// whatever the unit, because Pixels divides by that unit again.
double ToleranceM(const DemoMapLevels& m) { return m.unitM == 1 ? 0.0 : 3.0 * m.unitM; }

// The ring must not be empty; callers test its size first. Both directions have to be small, so a
// ring 3 pixels wide and 10 high stays while one of 3 by 3 goes.
bool Tiny(const std::vector<std::pair<int, int>>& ring) {
    int x1 = ring[0].first, x2 = x1, y1 = ring[0].second, y2 = y1;
    for (const auto& [x, y] : ring) {
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
    }
    return x2 - x1 < kMinRingPixels && y2 - y1 < kMinRingPixels;
}

void AddAreas(MapBuilder& b, const DemoMapLevels& levels, const DemoGeometry& g, const char* kind,
              double low, const AttributeBlock& attributes) {
    for (const Area& a : g.areas) {
        // Depths are compared exactly. That works because the low value comes from Values, which
        // copies it from these same areas without rounding.
        if (a.kind != kind || a.low != low) {
            continue;
        }
        std::vector<std::vector<std::pair<int, int>>> parts;
        for (const Ring& ring : a.rings) {
            std::vector<std::pair<int, int>> p = b.Pixels(ring, ToleranceM(levels));
            // A closed ring with an area needs three corners plus the repeated first point, hence
            // at least four points. Small rings are kept on the 1 m map.
            if (p.size() < 4 || (levels.unitM > 1 && Tiny(p))) {
                if (parts.empty()) {
                    break;  // the outer ring is gone: so is the area
                }
                // A hole that has shrunk away is left out by itself, and the area is drawn without
                // it.
                continue;
            }
            parts.push_back(std::move(p));
        }
        if (!parts.empty()) {
            b.AddShape(kArea, parts, attributes);
        }
    }
}

void AddLines(MapBuilder& b, const DemoMapLevels& levels, const DemoGeometry& g, const char* kind,
              double value, const AttributeBlock& attributes) {
    for (const Line& l : g.lines) {
        if (l.kind != kind || l.value != value) {
            continue;
        }
        std::vector<std::pair<int, int>> p = b.Pixels(l.points, ToleranceM(levels));
        if (p.size() >= 2) {
            b.AddShape(kLine, {p}, attributes);
        }
    }
}

// Collects the distinct depths of a kind in ascending order. BuildMap starts a layer for each, so
// this order is also the order of its depth layers.
std::vector<double> Values(const DemoGeometry& g, const std::string& kind, bool areas) {
    std::vector<double> v;
    if (areas) {
        for (const Area& a : g.areas)
            if (a.kind == kind) v.push_back(a.low);
    } else {
        for (const Line& l : g.lines)
            if (l.kind == kind) v.push_back(l.value);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Takes the first depth area with this lower limit, so areas that share a lower limit are expected
// to share the upper one too. Without a match the band is given no height.
double HighOf(const DemoGeometry& g, double low) {
    for (const Area& a : g.areas)
        if (a.kind == "depth" && a.low == low) return a.high;
    return low;
}

int32_t Tenths(double v) { return static_cast<int32_t>(std::lround(v * 10)); }

// Builds one map of the harbour chart, layer by layer. Map 1 holds everything, map 2 thins
// contours, soundings and names and has no buoys, and map 3 also goes without soundings and
// lights. A layer may end up empty here, which is why the caller runs DropEmptyLayers on the
// result.
MapSpec BuildMap(ChartSpec* chart, const DemoMapLevels& levels, const DemoGeometry& g, Texts& texts,
                 MetrePoint sw, MetrePoint ne) {
    MapBuilder b(chart, levels, sw, ne);
    const bool harbour = levels.number == 1;
    const bool overview = levels.number == 3;

    for (double low : Values(g, "depth", true)) {
        const double high = HighOf(g, low);
        // The limits are written twice, on the layer and as attributes of its areas, so a band
        // needs a layer of its own. A band from 5 to 10 m has 50 and 100 in both places.
        b.StartLayer(LayerCode("DEPARE", kAreaLayer), Tenths(low), Tenths(high));
        AttributeBlock a = Plain("DEPARE");
        a.Add(AttributeCode("DRVAL1"), AttrU32(static_cast<uint32_t>(Tenths(low))));
        a.Add(AttributeCode("DRVAL2"), AttrU32(static_cast<uint32_t>(Tenths(high))));
        AddAreas(b, levels, g, "depth", low, a);
    }
    b.StartLayer(LayerCode("LNDARE", kAreaLayer));
    AddAreas(b, levels, g, "land", 0, Plain("LNDARE"));

    // With contours at 2, 5 and 10 m, the harbour map gets all three, the approach map 5 and 10,
    // and the overview 10 alone.
    for (double value : Values(g, "contour", false)) {
        // Zooming out keeps the deeper contours only.
        if ((!harbour && value < 5) || (overview && value < 10)) {
            continue;
        }
        b.StartLayer(LayerCode("DEPCNT", kLineLayer), Tenths(value));
        AttributeBlock a = Plain("DEPCNT");
        a.Add(AttributeCode("VALDCO"), AttrU32(static_cast<uint32_t>(Tenths(value))));
        AddLines(b, levels, g, "contour", value, a);
    }
    b.StartLayer(LayerCode("COALNE", kLineLayer));
    AddLines(b, levels, g, "coast", 0, Plain("COALNE"));

    if (!overview) {
        b.StartLayer(LayerCode("SOUNDG", kPointLayer));
        const uint8_t cls = static_cast<uint8_t>(ClassCode("SOUNDG"));
        std::vector<MetrePoint> kept;
        for (const Sounding& s : g.soundings) {
            const MetrePoint m = Project(s.at);
            const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const MetrePoint& k) {
                return std::hypot(double(k.x - m.x), double(k.y - m.y)) < kApproachSoundingSpacingM;
            });
            if (harbour || !crowded) {
                kept.push_back(m);
                b.AddSounding(s.at, s.depthM, cls);
            }
        }
    }

    if (!overview) {
        b.StartLayer(LayerCode("LIGHTS", kPointLayer));
        for (const DemoMark& m : DemoMarks()) {
            if (m.kind == DemoMark::kLight) {
                // Throws if the mark's name is missing from Lights, which ends the build with an
                // error.
                const LightSpec& light = Lights().at(m.name);
                // A light becomes one point feature per sector, stacked at the same position. Each
                // repeats the name, period, range and height, as the features of a class must
                // carry the same attributes.
                for (const LightSector& s : light.sectors) {
                    AttributeBlock a = Named("LIGHTS", texts, light.name);
                    a.Add(AttributeCode("COLOUR"), AttrList({s.colour}));
                    a.Add(AttributeCode("LITCHR"), AttrByte(2));  // flashing
                    // The period and the sector limits go in as hundredths, range and height as
                    // tenths: 2.5 s becomes 250, 360 degrees 36000 and 18 miles 180. The largest
                    // of these still fits in 16 bits.
                    a.Add(AttributeCode("SIGPER"),
                          AttrU16(static_cast<uint16_t>(std::lround(light.periodS * 100))));
                    a.Add(AttributeCode("SECTR1"),
                          AttrU16(static_cast<uint16_t>(std::lround(s.from * 100))));
                    a.Add(AttributeCode("SECTR2"),
                          AttrU16(static_cast<uint16_t>(std::lround(s.to * 100))));
                    a.Add(AttributeCode("VALNMR"),
                          AttrU16(static_cast<uint16_t>(std::lround(light.rangeNm * 10))));
                    a.Add(AttributeCode("HEIGHT"),
                          AttrU16(static_cast<uint16_t>(std::lround(light.heightM * 10))));
                    b.AddPoint(m.at, a);
                }
            }
        }
    }
    if (harbour) {
        b.StartLayer(LayerCode("BOYLAT", kPointLayer));
        for (const DemoMark& m : DemoMarks()) {
            if (m.kind == DemoMark::kLight) {
                continue;
            }
            const bool lateral =
                m.kind == DemoMark::kLateralPort || m.kind == DemoMark::kLateralStarboard;
            // Both kinds of buoy share this layer but keep separate classes. They have to, since
            // one carries CATLAM and the other CATCAM, and Register rejects such a mix within one
            // class.
            AttributeBlock a = Named(lateral ? "BOYLAT" : "BOYCAR", texts, m.name);
            uint8_t category = 0;
            switch (m.kind) {
                case DemoMark::kLateralPort:
                    category = 1;
                    break;
                case DemoMark::kLateralStarboard:
                    category = 2;
                    break;
                case DemoMark::kCardinalNorth:
                    category = 1;
                    break;
                case DemoMark::kCardinalEast:
                    category = 2;
                    break;
                case DemoMark::kCardinalSouth:
                    category = 3;
                    break;
                case DemoMark::kCardinalWest:
                    category = 4;
                    break;
                case DemoMark::kLight:
                    break;
            }
            a.Add(AttributeCode(lateral ? "CATLAM" : "CATCAM"), AttrByte(category));
            a.Add(AttributeCode("BOYSHP"),
                  AttrByte(lateral ? (category == 1 ? 2 : 1) : 4));  // can, conical, pillar
            b.AddPoint(m.at, a);
        }
    }

    // Names: text annotations, the features the drawer writes a chart's
    // names from (a named area point alone carries no text to draw), shown
    // at every level of the map; the names of sea areas and towns in the big
    // font. Coarser maps keep fewer.
    b.StartLayer(LayerCode("ANNOTA", kPointLayer));
    for (const Label& l : Labels()) {
        if (l.coarsestMap >= levels.number) {
            b.AddAnnotation(l.at, AnnotationOf(texts, l, levels));
        }
    }
    return b.Finish();
}

// Layers left without features are dropped: a reader must find something in
// every layer of the chart.
void DropEmptyLayers(MapSpec* map) {
    map->layers.erase(std::remove_if(map->layers.begin(), map->layers.end(),
                                     [](const Layer& l) { return l.features.empty(); }),
                      map->layers.end());
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The chart's bytes with its texts. The type-0 record that ends the text
// records must lead on to the map index, or a reader looking for the index
// stops there.
std::vector<uint8_t> ChartBytes(const ChartSpec& chart,
                                const std::vector<TextLanguage>& languages) {
    ChartLayout layout;
    std::vector<uint8_t> bytes = WriteChartWithTexts(chart, languages, &layout);
    // Steps over the record's head to its four-byte body: two bytes, then the length field, whose
    // width depends on the length it holds.
    const uint32_t continuation = layout.before.back() + 2 + LengthWidthFor(4);
    // The body is expected to still hold its filler. Checking it stops the build if the layout has
    // shifted, before the address is written over other data.
    if (continuation + 4 > bytes.size() || bytes[continuation] != 0xFF) {
        throw std::logic_error("the text records do not end where expected");
    }
    Patch32(bytes, continuation, layout.mapIndex);
    return bytes;
}

// ---- the world overview

constexpr char kWorldTitle[] =
    "World overview (demo chart: GSHHG low and crude coastlines, no depths, not for navigation)";

// Whether the step from a to b runs along the frame of the world's extent
// or along the prime meridian, where the land is cut into its two maps: the
// land's edge there is the end of the data, not a shore.
bool AlongCut(const DemoGeometry& g, const GeoPoint& a, const GeoPoint& b) {
    constexpr double kOnEdgeDeg = 1e-6;
    const auto same = [](double u, double v) { return std::fabs(u - v) < kOnEdgeDeg; };
    // Both ends must lie on the same cut line. A step from longitude 0 to 0.5 merely touches the
    // meridian and remains a shore, while one from latitude 10 to 12 along longitude 0 does not.
    return (same(a.lon, b.lon) &&
            (same(a.lon, g.west) || same(a.lon, 0.0) || same(a.lon, g.east))) ||
           (same(a.lat, b.lat) && (same(a.lat, g.south) || same(a.lat, g.north)));
}

// The coastline of the land areas within [west, east]: every ring's edge but
// its runs along the cuts.
std::vector<std::vector<GeoPoint>> ShoresOf(const std::vector<const Area*>& areas,
                                            const DemoGeometry& g) {
    std::vector<std::vector<GeoPoint>> shores;
    for (const Area* a : areas) {
        for (const Ring& ring : a->rings) {
            std::vector<GeoPoint> run;
            // Takes pairs of neighbouring points and adds no edge from the last to the first, so a
            // ring must repeat its first point to get its closing edge. Written as i + 1, the test
            // also holds for an empty ring.
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                if (AlongCut(g, ring[i], ring[i + 1])) {
                    if (run.size() >= 2) shores.push_back(std::move(run));
                    run.clear();
                    continue;
                }
                // A run opens with the start of its first edge and then takes the end of each. In
                // a ring A B C D A with B to C on a cut, this gives the shores A B and C D A,
                // which meet at A but stay two lines.
                if (run.empty()) run.push_back(ring[i]);
                run.push_back(ring[i + 1]);
            }
            if (run.size() >= 2) shores.push_back(std::move(run));
        }
    }
    return shores;
}

// The land areas whose outer ring lies within [west, east].
std::vector<const Area*> LandWithin(const DemoGeometry& g, double west, double east) {
    // The pointers refer to g.areas, so the geometry has to stay alive and unchanged while they
    // are used.
    std::vector<const Area*> found;
    for (const Area& a : g.areas) {
        if (a.kind != "land" || a.rings.empty()) continue;
        // Land that crosses the limit belongs to neither half and would vanish from both, so the
        // input must already be cut there. Points exactly on the limit count as inside.
        const bool inside =
            std::all_of(a.rings[0].begin(), a.rings[0].end(),
                        [&](const GeoPoint& p) { return p.lon >= west && p.lon <= east; });
        if (inside) found.push_back(&a);
    }
    return found;
}

// One half of one resolution: the land and its shores between west and east.
MapSpec BuildWorldMap(ChartSpec* chart, DemoMapLevels levels, const DemoGeometry& g, double west,
                      double east) {
    MetrePoint sw = Project({west, g.south});
    const MetrePoint ne = Project({east, g.north});
    // A map's far edge lies a whole number of map pixels from its near one:
    // the near edge moves in by the remainder (less than a pixel), and points
    // beyond it land on its edge.
    sw.x = ne.x - (ne.x - sw.x) / levels.unitM * levels.unitM;
    // With 1003 m at 100 m a pixel the near edge moves in by 3 m. MapBuilder then finds exactly 10
    // steps, and its far edge falls on the corner passed in instead of beyond it.
    sw.y = ne.y - (ne.y - sw.y) / levels.unitM * levels.unitM;
    MapBuilder b(chart, levels, sw, ne);
    const std::vector<const Area*> land = LandWithin(g, west, east);
    b.StartLayer(LayerCode("LNDARE", kAreaLayer));
    const AttributeBlock landClass = Plain("LNDARE");
    for (const Area* a : land) {
        std::vector<std::vector<std::pair<int, int>>> parts;
        for (const Ring& ring : a->rings) {
            std::vector<std::pair<int, int>> p = b.Pixels(ring, ToleranceM(levels));
            if (p.size() < 4 || Tiny(p)) {
                if (parts.empty()) break;  // the outer ring is gone: so is the area
                continue;
            }
            parts.push_back(std::move(p));
        }
        if (!parts.empty()) b.AddShape(kArea, parts, landClass);
    }
    b.StartLayer(LayerCode("COALNE", kLineLayer));
    const AttributeBlock coast = Plain("COALNE");
    for (const std::vector<GeoPoint>& shore : ShoresOf(land, g)) {
        std::vector<std::pair<int, int>> p = b.Pixels(shore, ToleranceM(levels));
        if (p.size() >= 2) {
            b.AddShape(kLine, {p}, coast);
        }
    }
    MapSpec map = b.Finish();
    DropEmptyLayers(&map);
    return map;
}

}  // namespace

// Makes one chart of four maps, a western and an eastern half at each resolution. *file is
// assigned as the last step, so a failure leaves it as it was and sets *error.
bool BuildWorldOverview(const DemoGeometry& low, const DemoGeometry& crude, DemoFile* file,
                        std::string* error) {
    try {
        // The order must match kWorldResolutions, as the loop further down pairs the two by index.
        const DemoGeometry* resolutions[] = {&low, &crude};
        for (const DemoGeometry* g : resolutions) {
            if (g->west != low.west || g->east != low.east || g->south != low.south ||
                g->north != low.north) {
                *error = "the world overview's resolutions differ in their extent";
                return false;
            }
        }
        // The halves are split at longitude 0, and without land area on both sides of it one of
        // them would have no width or a negative one.
        if (!(low.west < 0 && low.east > 0)) {
            *error = "the world overview must reach both sides of the prime meridian";
            return false;
        }
        const MetrePoint sw = Project({low.west, low.south});
        const MetrePoint ne = Project({low.east, low.north});
        ChartSpec chart;
        Texts texts;
        chart.info.nameTextId = texts.Id(kWorldTitle);
        chart.info.editionDate = kEditionDate;
        chart.info.extents = {sw.x, sw.y, ne.x, ne.y};
        for (size_t i = 0; i < std::size(kWorldResolutions); ++i) {
            const DemoGeometry& g = *resolutions[i];
            DemoMapLevels levels = kWorldResolutions[i];
            // Numbers run on across the resolutions: the first gets maps 1 and 2, the second 3 and
            // 4, west before east.
            levels.number = static_cast<uint16_t>(2 * i + 1);
            chart.maps.push_back(BuildWorldMap(&chart, levels, g, g.west, 0.0));
            levels.number = static_cast<uint16_t>(2 * i + 2);
            chart.maps.push_back(BuildWorldMap(&chart, levels, g, 0.0, g.east));
        }
        *file = {kWorldOverviewFile, ChartBytes(chart, {texts.Language()})};
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

// Positions and kinds of the marks. Light names double as keys into Lights, and the kind decides
// which layer, class and category BuildMap gives a mark.
const std::vector<DemoMark>& DemoMarks() {
    static const std::vector<DemoMark> marks = {
        {DemoMark::kLateralPort, "Golden Gate 1", {-122.4950, 37.8140}},
        {DemoMark::kLateralStarboard, "Golden Gate 2", {-122.4950, 37.8040}},
        {DemoMark::kLateralPort, "Golden Gate 3", {-122.4700, 37.8190}},
        {DemoMark::kLateralStarboard, "Golden Gate 4", {-122.4600, 37.8110}},
        {DemoMark::kCardinalNorth, "Potato Patch", {-122.5300, 37.7950}},
        {DemoMark::kCardinalEast, "Harding Rock", {-122.4440, 37.8360}},
        {DemoMark::kCardinalSouth, "Alcatraz South", {-122.4220, 37.8220}},
        {DemoMark::kCardinalWest, "Blossom Rock", {-122.4080, 37.8180}},
        {DemoMark::kLight, "Point Bonita Light", {-122.5297, 37.8157}},
        {DemoMark::kLight, "Point Diablo Light", {-122.4998, 37.8201}},
        {DemoMark::kLight, "Lime Point Light", {-122.4780, 37.8255}},
        {DemoMark::kLight, "Mile Rocks Light", {-122.5108, 37.7931}},
        {DemoMark::kLight, "Alcatraz Light", {-122.4223, 37.8262}},
        {DemoMark::kLight, "Point Blunt Light", {-122.4188, 37.8530}},
        {DemoMark::kLight, "Yerba Buena Light", {-122.3620, 37.8075}},
    };
    return marks;
}

// Returns an empty string when the position has no tile, and then leaves *row and *column
// untouched. Both pointers must be valid on success.
std::string TileName(int grid, double lat, double lon, int* row, int* column) {
    Cell cell;
    if (!CellOf(grid, lat, lon, &cell)) {
        return {};
    }
    *row = cell.row;
    *column = cell.column;
    return NameOf(grid, cell);
}

bool BuildDemoChartSet(const DemoGeometry& geometry, std::vector<DemoFile>* files,
                       std::string* error) {
    try {
        constexpr int kGridT32 = 1;
        Cell cell;
        // The cell is found from the south-west corner, so that corner lies inside it by
        // construction and the northern and eastern sides are what remains to be tested. An area
        // that fits the tile's size can still fail if it straddles an edge.
        if (!CellOf(kGridT32, geometry.south, geometry.west, &cell) ||
            geometry.north > cell.north || geometry.east > cell.east) {
            *error = "the area does not fit one T32 tile";
            return false;
        }
        const std::string name = NameOf(kGridT32, cell);
        const std::string folder = "T32/" + std::to_string(cell.row) + "/";

        const MetrePoint sw = Project({geometry.west, geometry.south});
        const MetrePoint ne = Project({geometry.east, geometry.north});
        ChartSpec chart;
        Texts texts;
        chart.info.nameTextId = texts.Id(kChartTitle);
        chart.info.editionDate = kEditionDate;
        chart.info.extents = {sw.x, sw.y, ne.x, ne.y};
        for (const DemoMapLevels& levels : kDemoMaps) {
            MapSpec map = BuildMap(&chart, levels, geometry, texts, sw, ne);
            DropEmptyLayers(&map);
            chart.maps.push_back(std::move(map));
        }

        // The port-services directory (type 6) holds the table's address,
        // the end of the chart: written once to learn it, then for good.
        ChartSpec::Raw directory;
        directory.type = 6;
        // Four placeholder bytes give the record its final length, so the chart has the same size
        // in both passes.
        directory.body.assign(4, 0);
        chart.before.push_back(directory);
        // Taken after the maps, when the names of marks and places have their ids.
        const std::vector<TextLanguage> languages = {texts.Language()};
        // The table is appended straight after the chart, so the chart's size is the table's
        // address. Anything that changes the chart's length from here on, or is inserted before
        // the table, would make that address wrong.
        const uint32_t base = static_cast<uint32_t>(WriteChartWithTexts(chart, languages).size());
        chart.before[0].body.clear();
        PutU32(chart.before[0].body, base);
        // ChartBytes overwrites four bytes in place and adds none, so the size measured above
        // still holds.
        std::vector<uint8_t> bytes = ChartBytes(chart, languages);
        const std::vector<uint8_t> table = WriteBPTable(PortTable());
        bytes.insert(bytes.end(), table.begin(), table.end());

        // Lists the one tile of the set, which is why the lowest and highest column are the same.
        const std::string coverage =
            std::string("<?xml version=\"1.0\" ?>\n<root id=\"T32\" timestamp=\"") + kCoverageDate +
            "\">\n    <node ndx=\"" + std::to_string(cell.row) + "\">\n        <tag min=\"" +
            std::to_string(cell.column) + "\" max=\"" + std::to_string(cell.column) +
            "\" />\n    </node>\n</root>\n";
        *files = {
            {folder + name + ".qz2", std::move(bytes)},
            {folder + name + ".txt", Bytes(kDescription)},
            {"T32/coverage.xml", Bytes(coverage)},
        };
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

// Writes the set into a sibling folder and swaps it in by renaming, so a failed write leaves the
// existing set in place. Returns false with *error set if a file cannot be written or a folder
// cannot be moved.
bool WriteDemoChartSet(const std::vector<DemoFile>& files, const std::string& folder,
                       std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::path(folder).lexically_normal();
    const fs::path fresh = target.string() + ".new";
    const fs::path old = target.string() + ".old";
    // Clears what an earlier run may have left, so its files do not mix with the new set and the
    // renames below find their names free. Errors are ignored here because a folder that is really
    // in the way makes a later step fail.
    fs::remove_all(fresh, ec);
    fs::remove_all(old, ec);
    for (const DemoFile& f : files) {
        const fs::path path = fresh / f.relativePath;
        // The error is not looked at: without the folder the stream fails to open, and the test
        // after the write catches that.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()),
                  static_cast<std::streamsize>(f.bytes.size()));
        // Closing before the test matters, because buffered data may reach the disk at this point
        // and a full disk would show up no earlier.
        out.close();
        if (!out) {
            *error = "cannot write " + path.string();
            fs::remove_all(fresh, ec);
            return false;
        }
    }
    // On the first run there is no set to move aside. Later the old one is kept until the new one
    // is in place.
    if (fs::exists(target, ec)) {
        fs::rename(target, old, ec);
        if (ec) {
            *error = "cannot move the old set aside: " + ec.message();
            return false;
        }
    }
    // With an empty list of files the new folder was not created, so this rename fails and the old
    // set is moved back.
    fs::rename(fresh, target, ec);
    if (ec) {
        *error = "cannot put the new set in place: " + ec.message();
        // Tries to bring the old set back. The message is composed before this call because it
        // overwrites ec.
        fs::rename(old, target, ec);
        return false;
    }
    // The new set is already in place, so a failure to delete the old one does not change the
    // result. The next call tries again.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace demochart
