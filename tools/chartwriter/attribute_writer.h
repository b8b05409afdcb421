#pragma once
// Attribute blocks and text resources for chart fixtures.
//  - Attribute values are encoded by storage type (AttrText, AttrU16, ...);
//    an AttributeBlock lays the values of one feature out in the order of its
//    class's attribute list (the engine's built-in table) and gives the
//    presence masks of the layer's class entry to go with them.
//  - Text resources: a language directory (type 5) and per language its text
//    records (type 48) ended by a type-0 record, placed among the records
//    that precede the map index (ChartSpec::before), with the directory's
//    offsets filled in once the chart is laid out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/chartwriter/chart_writer.h"

namespace chartwriter {

// ---- attribute values

// A, S: length byte and the bytes (at most 253, else a missing-value marker
// would be written: use AttrMissing for those).
std::vector<uint8_t> AttrText(const std::string& text);
// L: length byte and the enumerated values.
std::vector<uint8_t> AttrList(const std::vector<uint8_t>& values);
// E.
std::vector<uint8_t> AttrByte(uint8_t value);
// B, T, G, H, J, N, O (little-endian).
std::vector<uint8_t> AttrU16(uint16_t value);
// I, K, M, P (little-endian).
std::vector<uint8_t> AttrU32(uint32_t value);
// Length-prefixed missing value: 255 (first marker) or 254 (second).
std::vector<uint8_t> AttrMissing(uint8_t marker);

// One level of a "dspcnt" value; `repeat` writes the repeat byte instead.
struct DisplayControlLevel {
    uint8_t flags = 0;
    uint16_t word = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    bool repeat = false;
};
std::vector<uint8_t> AttrDisplayControl(const std::vector<DisplayControlLevel>& levels);

// One level of an "atedsp" value: a 16-bit value (written high byte first)
// and the anchor offsets; `repeat` writes the repeat byte instead.
struct AnnoteLevel {
    uint16_t value = 0;
    int8_t anchorX = 0;
    int8_t anchorY = 0;
    bool repeat = false;
};
// Header byte, a 16-bit word whose low byte is the flags byte, the levels.
std::vector<uint8_t> AttrAnnoteDisplay(uint8_t header, uint8_t flags,
                                       const std::vector<AnnoteLevel>& levels,
                                       uint8_t wordHighByte = 0);

// The attribute block of one feature of class `cls`.
class AttributeBlock {
public:
    explicit AttributeBlock(uint8_t cls) : cls_(cls) {}

    // The value of attribute `code`, which must be in the class's list
    // (std::invalid_argument otherwise). Values are written in list order,
    // whatever the order of the calls.
    AttributeBlock& Add(int code, std::vector<uint8_t> value);
    // Marks a list position present without writing a value (for fixtures
    // whose masks and block disagree).
    AttributeBlock& MarkPresent(int position);

    std::vector<uint8_t> Bytes() const;
    // The layer's class entry: class byte and the presence masks (position 0
    // in the top bit of mask0).
    ClassEntry Entry() const;

private:
    struct Value {
        int position;
        std::vector<uint8_t> bytes;
    };
    uint8_t cls_;
    std::vector<Value> values_;
    std::vector<int> extraPositions_;
};

// ---- text resources

struct TextEntry {
    uint16_t id = 0;
    std::vector<uint8_t> bytes;  // as stored (16-bit units little-endian)
};
TextEntry NarrowText(uint16_t id, const std::string& text);
TextEntry WideText(uint16_t id, const std::u16string& text);

struct TextRecord {
    std::vector<TextEntry> entries;
    // The id range of the record; the entries' smallest and largest id when unset.
    std::optional<uint16_t> first;
    std::optional<uint16_t> last;
};
std::vector<uint8_t> TextRecordBody(const TextRecord& record);

struct TextLanguage {
    std::string code;  // 2 characters
    bool wide = false;
    std::vector<TextRecord> records;
    // Records of other types written among the text records (after the
    // first text record), which readers pass over.
    std::vector<ChartSpec::Raw> others;
};

// Appends to the chart's "before" records a language directory followed by each language's
// records and a type-0 record, writes the chart and fills the directory's
// offsets. `directoryEntries` > languages.size() adds entries (code "ZZ",
// offset 0) to test the limit on stored languages.
std::vector<uint8_t> WriteChartWithTexts(ChartSpec spec, const std::vector<TextLanguage>& languages,
                                         ChartLayout* layout = nullptr,
                                         size_t directoryEntries = 0);

}  // namespace chartwriter
