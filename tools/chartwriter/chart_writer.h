#pragma once
// Writer of vector chart files (".qz2" layout) for tests, fuzz seeds and demo
// data. Two levels:
//  - ChartBytes: a little-endian byte buffer with tagged records and 32-bit
//    references to labels that are resolved when the buffer is finished, for
//    hand-made record chains;
//  - ChartSpec: "a chart with these maps, layers and features", written by
//    WriteChart into exact bytes with the offset of every part reported in a
//    ChartLayout, so that a test can check or corrupt any field afterwards.
// Every field the reader checks has a knob (an override) so that error paths
// can be reached without hand-editing bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chartwriter {

constexpr uint32_t kPresenceMark = 0x081273ABu;
constexpr uint32_t kNoContinuation = 0xFFFFFFFFu;

// Record types of the chart file.
enum RecordType : uint8_t {
    kEndOfChain = 0,
    kMapIndex = 4,
    kChartInfo = 16,
    kMapHeader = 17,
    kLayer = 18,
    kSpatialBox = 19,
    kArea = 24,
    kAreasOwnZoom = 25,
    kAreasSharedZoom = 26,
    kLine = 32,
    kLinesOwnZoom = 33,
    kLinesSharedZoom = 34,
    kPoint = 40,
    kPointsOwnClass = 41,
    kPointsSharedClass = 42,
    kPointAlt = 43,
    kPointValue = 44,
    kPointsValue = 45,
    kRelation = 54,
};

// How a record header is written. width 0 picks the smallest length field
// that holds the body; 1, 2 or 4 force that width (a body too long for a
// forced width keeps its true length truncated to the field, a corruption
// the caller asked for).
struct RecordOptions {
    bool valid = true;                       // header bit 15
    bool bit14 = false;                      // header bit 14 (feature flag)
    uint8_t typeBits = 0;                    // header bits 8..13
    uint8_t width = 0;                       // 0 auto, 1, 2, 4
    std::optional<uint32_t> lengthOverride;  // written instead of the body length
};

// Header word of a record as the writer lays it out.
uint16_t RecordHeaderWord(uint8_t type, const RecordOptions& options, uint8_t width);
// The smallest length field width (1, 2, 4) that holds `length`.
uint8_t LengthWidthFor(uint32_t length);

class ChartBytes {
public:
    using Label = int;

    ChartBytes();

    Label NewLabel();
    // Binds the label to the current end of this buffer.
    void Bind(Label label);

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const std::vector<uint8_t>& bytes);
    // A 32-bit value = offset of the label in the finished buffer | orBits.
    void Ref32(Label label, uint32_t orBits = 0);
    // A value of width 1, 2 or 4 bytes.
    void Uw(uint8_t width, uint32_t v);

    // Appends a tagged record whose body is `body` (which must share this
    // buffer's labels, i.e. come from Body()). Returns the record's offset.
    uint32_t Record(uint8_t type, const RecordOptions& options, const ChartBytes& body);
    // A new, empty buffer sharing this buffer's labels, for a record body.
    ChartBytes Body() const;

    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
    // Resolves every reference; throws std::logic_error for an unbound label.
    std::vector<uint8_t> Finish() const;
    // Offset of a label bound in this (top-level) buffer.
    uint32_t OffsetOf(Label label) const;

private:
    struct Fixup {
        uint32_t at;
        Label label;
        uint32_t orBits;
    };
    struct Binding {
        Label label;
        uint32_t at;
    };
    std::vector<uint8_t> bytes_;
    std::vector<Fixup> fixups_;
    std::vector<Binding> bindings_;
    std::shared_ptr<int> nextLabel_;
};

// Coordinate record: start point then a byte-code stream. The builder picks
// the shortest code for a delta; the explicit forms write one code exactly.
class CoordStream {
public:
    CoordStream() : CoordStream(0, 0) {}
    CoordStream(uint16_t x, uint16_t y) : startX(x), startY(y), curX(x), curY(y), points_{{x, y}} {}

    // Shortest code for the step; a step of (0, 0) is written as 0x89 0 0
    // (which yields no point); a step out of byte range as an absolute point.
    CoordStream& Delta(int dx, int dy);
    CoordStream& Nibble(int dx, int dy);            // both -7..7
    CoordStream& ByteX(int dx, int dyNibble);       // 0x8N: dx byte, dy -6..7
    CoordStream& ByteY(int dxNibble, int dy);       // 0xN8: dx -7..7, dy byte
    CoordStream& Medium(int dx, int dy);            // 0x89: both bytes
    CoordStream& Absolute(uint16_t x, uint16_t y);  // 0x88
    CoordStream& Raw(uint8_t byte);

    uint16_t startX = 0, startY = 0;
    std::vector<uint8_t> codes;
    bool writeEnd = true;  // false leaves the stream without its 0x00 (corruption)
    // The points the stream describes (start point and every non-zero step),
    // in map pixels, as a reader without scaling returns them.
    const std::vector<std::pair<int32_t, int32_t>>& points() const { return points_; }

private:
    void Step(int dx, int dy);
    int32_t curX = 0, curY = 0;
    std::vector<std::pair<int32_t, int32_t>> points_;
};

// Entry of a segment list: a coordinate record of the chart (index into
// ChartSpec::coords) or a raw 30-bit offset.
struct Segment {
    int coord = -1;
    uint32_t rawOffset = 0;
    bool flag30 = false;
    bool flag31 = true;
};
using SegmentList = std::vector<Segment>;

struct Box16 {
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct BoxM {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct OriginBox {
    int32_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
};

// One element of a grouped record (types 25, 26, 33, 34, 41, 42, 45); the
// fields that the record type has are written, the others ignored.
struct Element {
    uint8_t zoom = 0x0F;
    uint8_t cls = 0;
    std::vector<uint8_t> attributes;
    SegmentList seg1, seg2;
    uint16_t dx = 0, dy = 0;
    uint16_t value = 0;
};

// Short forms for tests (designated initialisers would warn about the
// fields they leave out).
Segment Seg(int coord, bool flag31 = true, bool flag30 = false);
Segment RawSeg(uint32_t offset, bool flag31 = true, bool flag30 = false);
Element PointElement(uint16_t dx, uint16_t dy, uint16_t value = 0, uint8_t cls = 0);
Element LineElement(SegmentList seg1, SegmentList seg2 = {}, uint8_t zoom = 0x0F);

struct Relation {
    uint8_t kind = 0;
    uint32_t value = 0;
};

// A record of a layer's feature chain. The fields of `type` are written
// (see WriteChart); `rawBody` is the whole body of a type not listed.
struct Feature {
    uint8_t type = kArea;
    RecordOptions rec;
    Box16 box;  // map-pixel box (24..26, 32..34, type 19 in pixels)
    BoxM boxM;  // type 19 with rec.typeBits != 0
    uint8_t cls = 0;
    uint8_t zoom = 0x0F;
    std::vector<uint8_t> attributes;
    std::optional<uint32_t> attributeLengthOverride;
    SegmentList seg1, seg2;
    std::optional<uint32_t> seg1CountOverride;
    bool writeSecondList = true;  // areas (24): a second segment list follows
    int32_t x = 0, y = 0;
    uint16_t value = 0;
    OriginBox origin;
    std::vector<Element> elements;
    std::vector<Relation> relations;
    // Type 19: how many following records of the chain the box covers; the
    // skip offset points after them unless overridden.
    int covers = 0;
    std::optional<uint32_t> skipOverride;
    std::vector<uint8_t> rawBody;
};

struct ClassEntry {
    uint8_t cls = 0;
    uint32_t mask0 = 0, mask1 = 0;
};

// A record of a map's layer chain: a layer (type 18), a spatial box (19,
// covering the next `covers` records) or any other type with the layer body.
struct Layer {
    uint8_t type = kLayer;
    RecordOptions rec;  // rec.typeBits bits 0..2: depth unit of the values
    uint8_t code = 0;
    uint16_t word = 0;
    uint32_t second = 0;  // the second 32-bit value of the record
    int32_t value1 = 0, value2 = 0;
    std::vector<ClassEntry> classes;
    std::vector<Feature> features;
    bool writeFeatureEnd = true;
    std::optional<uint32_t> firstFeatureOverride;
    BoxM box;  // type 19
    int covers = 0;
    std::optional<uint32_t> skipOverride;
};

struct MapSpec {
    RecordOptions rec;
    uint8_t type = kMapHeader;
    uint16_t number = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t s1 = 1, s2 = 1;  // scale values as stored
    uint32_t upper = 0;
    uint32_t level = 0;
    std::vector<Layer> layers;
    bool writeLayerEnd = true;
    std::optional<uint32_t> firstLayerOverride;
    std::optional<uint32_t> indexEntryOverride;  // map index entry for this map
};

// The chart information record body, field by field at the offsets the
// reader expects (offsets from the body start in the comments).
struct ChartInfo {
    uint32_t presence = kPresenceMark;  // 0
    uint8_t byte4 = 0;
    uint16_t word5 = 0;
    uint32_t value7 = 0;
    uint16_t word11 = 0;
    uint16_t nameTextId = 0;  // 13
    uint16_t word15 = 0;
    uint16_t word17 = 0;
    uint16_t word19 = 0;
    uint16_t word21 = 0;
    uint16_t prodSpec = 0;                 // 23
    std::string editionDate = "20240115";  // 25, 8 characters
    std::string text33 = "QZCHART1";       // 33, 8 characters
    BoxM extents;                          // 41
    uint16_t words57[11] = {};
    uint8_t byte79 = 0;
    uint16_t word80 = 0;
    uint16_t word82 = 0;
    uint8_t byte84 = 0;
    uint8_t byte85 = 0;
    uint16_t word86 = 0;
    uint32_t values88[7] = {};
    uint16_t word116 = 0;
    uint32_t value118 = 0;
    uint16_t word122 = 0;
    uint32_t bodyLength = 130;  // padded with zeros (or cut) to this length
};

struct ChartSpec {
    ChartInfo info;
    RecordOptions infoRec{
        .valid = true, .bit14 = false, .typeBits = 0, .width = 2, .lengthOverride = {}};
    // Records between the chart information and the map index (e.g. other
    // directories); each is written as type + raw body.
    struct Raw {
        uint8_t type = 0;
        RecordOptions rec;
        std::vector<uint8_t> body;
    };
    std::vector<Raw> before;
    bool writeMapIndex = true;
    RecordOptions indexRec;
    std::vector<MapSpec> maps;
    std::vector<CoordStream> coords;
};

struct FeatureLayout {
    uint32_t offset = 0;
    std::vector<uint32_t> elements;  // offset of each element of a grouped record
};
struct LayerLayout {
    uint32_t offset = 0;
    uint32_t firstFeature = 0;
    std::vector<FeatureLayout> features;
};
struct MapLayout {
    uint32_t header = 0;
    uint32_t firstLayer = 0;
    std::vector<LayerLayout> layers;
};
struct ChartLayout {
    uint32_t info = 0;
    std::vector<uint32_t> before;
    uint32_t mapIndex = 0;
    std::vector<MapLayout> maps;
    std::vector<uint32_t> coords;
    uint32_t size = 0;
};

// Lays the chart out as: chart information, `before` records, map index, map
// headers, then per map its layer chain (ended by a type-0 record) followed by
// each layer's feature chain (ended by a type-0 record), then the coordinate
// records. Type-0 records carry 0xFFFFFFFF as continuation.
std::vector<uint8_t> WriteChart(const ChartSpec& spec, ChartLayout* layout = nullptr);
bool WriteChartFile(const std::string& path, const std::vector<uint8_t>& bytes);

// In-place corruption helpers (little-endian).
void Patch8(std::vector<uint8_t>& bytes, uint32_t at, uint8_t v);
void Patch16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t v);
void Patch32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t v);

// A small but complete chart: one map with a point, a line and an area layer
// (used by seeds and smoke tests). Map rectangle around (0, 0).
ChartSpec SampleChart();

}  // namespace chartwriter
