#pragma once
// Writer of port-services tables (inside a chart file, as a ".bp2" file or as
// a stand-alone file with a file information header) and of aerial-photo
// index files (".ap"), for tests and fuzz seeds.
//
// A table is described section by section; the writer sorts the positions by
// x and the names ignoring case, lays every section out after the section
// directory and reports where each section landed, so that a test can check
// or corrupt any field afterwards. All offsets inside the table are relative
// to its base, so the same bytes serve every place a table can live.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/chartwriter/chart_writer.h"

namespace chartwriter {

constexpr uint32_t kAerialPresenceMark = 0x1103EF70u;

// Offset of record `index` (0-based) in a section of records of `size` bytes.
constexpr uint32_t BPRecordOffset(uint32_t index, uint32_t size) { return 12 + index * size; }

struct BPLanguage {
    uint16_t code = 1;
    std::string name = "English";
    std::vector<std::string> texts;  // text identifier i + 1
};

struct BPIcon {
    uint16_t code = 0;
    std::vector<uint8_t> data;  // padded or cut to the mode's record size - 2
};

struct BPGraphicMode {
    uint16_t mode = 1;
    uint16_t recordSize = 6;
    std::vector<BPIcon> icons;
};

// A service group or item record.
struct BPService {
    uint16_t icon = 0;
    uint16_t text = 0;
    uint16_t parent = 0;
};

struct BPServiceEntry {
    uint16_t item = 0;
    uint32_t offset = 0;  // of the port's record in the item's data section
};

struct BPPort {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    uint16_t flags = 0x10;  // bits 0-4 range class, 5-11 site kind
    int16_t iconDx = 0;
    int16_t iconDy = 0;
    int mainPort = 0;  // 1-based port code of the main port, 0 none
    std::vector<BPServiceEntry> services;
    std::optional<uint16_t> serviceCountOverride;
};

struct BPStationRecord {
    uint16_t first = 0;
    uint16_t blockWord = 0;
    uint32_t blockLong = 0;
    std::vector<uint8_t> data;
};

struct BPObjectEntry {
    uint16_t fileIndex = 1;  // 1-based record of the external file names
    uint32_t value = 0;
};
struct BPObjectBlock {
    uint16_t code = 0;
    std::vector<BPObjectEntry> entries;
};

struct BPDescriptor {
    uint8_t type = 0;
    uint8_t kind = 0;
    uint16_t nameText = 0;
    std::vector<uint16_t> enumTexts;  // written for type 0 only
};

// A service section of attribute lists: its descriptors (in the type-17
// section) and per port record the value stream.
struct BPAttributeSection {
    uint16_t type = 256;
    std::vector<BPDescriptor> descriptors;
    std::vector<std::vector<uint8_t>> records;
};

struct BPRawSection {
    uint16_t type = 0;
    uint16_t recordSize = 0;
    uint16_t count = 0;
    std::vector<uint8_t> body;
};

struct BPTableSpec {
    std::vector<BPLanguage> languages{BPLanguage{}};
    bool writeLanguages = true;
    std::vector<BPGraphicMode> graphicModes{BPGraphicMode{}};
    std::vector<BPService> groups;
    std::vector<BPService> items;
    std::vector<BPPort> ports;
    std::vector<std::pair<uint16_t, uint16_t>> serviceMap;  // {section type, item}
    bool writeServiceMap = true;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> commonData;  // key, bytes
    std::map<uint16_t, std::vector<BPStationRecord>> stationSections;   // type -> records
    std::vector<std::vector<BPObjectBlock>> objectLists;                // per index record
    bool writeObjectLists = false;
    std::vector<std::string> externalFiles;
    std::vector<BPAttributeSection> attributeSections;
    std::vector<BPRawSection> extraSections;
    std::vector<uint16_t> omitTypes;  // sections left out of the directory
    std::optional<uint16_t> sectionCountOverride;
};

// Where the parts of a written table lie, relative to its base.
struct BPTableLayout {
    std::map<uint16_t, uint32_t> sections;  // first section of a type -> start
    std::vector<uint32_t> textTables;       // per language
    std::vector<uint32_t> iconTables;       // per graphic mode
    std::vector<uint32_t> portEntries;      // per port code - 1
    std::vector<uint32_t> portData;
    uint32_t directory = 0;
    uint32_t size = 0;
};

// The table's bytes; `headerLength` > 0 puts a ".bp2" header of that length
// (carrying the presence mark at +4) in front of the directory.
std::vector<uint8_t> WriteBPTable(const BPTableSpec& spec, BPTableLayout* layout = nullptr,
                                  uint16_t headerLength = 0);

// The 58-byte file information header of a port-services file.
struct BPFileHeader {
    uint8_t byte1 = 1;
    uint8_t byte2 = 2;
    std::string fileCode = "BPFILE01";
    std::string firstDate = "150124";  // ddmmyy
    std::string secondDate = "010224";
    uint16_t number1 = 7;
    uint16_t number2 = 8;
    uint16_t number3 = 9;
    std::string text = "PORT SERVICES";
    uint16_t length = 58;
    uint32_t presence = kPresenceMark;
    uint32_t tableBase = 58;  // at offset 54 for a stand-alone file
};
std::vector<uint8_t> WriteBPFileHeader(const BPFileHeader& header);

// A stand-alone file (origin 1): file header, then the table at its base.
std::vector<uint8_t> WriteBPStandaloneFile(const BPTableSpec& spec,
                                           BPTableLayout* layout = nullptr);
// A ".bp2" file (origin 3): the table at 0, optionally with its header.
std::vector<uint8_t> WriteBP2File(const BPTableSpec& spec, BPTableLayout* layout = nullptr,
                                  uint16_t headerLength = 0);
// A chart whose port-services directory (type 6) gives the address of the
// table appended after the chart; *address receives it. `extra` addresses
// are listed after it.
std::vector<uint8_t> WriteChartWithBPTable(const BPTableSpec& spec, ChartSpec chart,
                                           uint32_t* address, BPTableLayout* layout = nullptr,
                                           const std::vector<uint32_t>& extra = {});

// Value-stream helpers for attribute records.
void PutU8(std::vector<uint8_t>& v, uint8_t x);
void PutU16(std::vector<uint8_t>& v, uint16_t x);
void PutU32(std::vector<uint8_t>& v, uint32_t x);

// ---- Station records of the tide and current predictor ----
//
// Encoders of the data bytes of station blocks (sections 13 and 14). Floats
// are written as IEEE single; TcNoValue() writes the all-ones "no value"
// pattern. A reference offset names another record of a station section:
// TcStationOffset(i) is the offset of its record i.

// The float whose four bytes are all 0xFF.
float TcNoValue();
void PutF32(std::vector<uint8_t>& v, float x);

constexpr uint32_t TcStationOffset(uint32_t index) { return BPRecordOffset(index, 6); }
// Service type word: units (bits 0-1), current kind (bits 2-3), method (bits 4-7).
constexpr uint16_t TcTypeWord(uint16_t method, uint16_t units = 0, uint16_t kind = 0) {
    return static_cast<uint16_t>((units & 3) | ((kind & 3) << 2) | ((method & 0xF) << 4));
}
// A station section record with its block.
BPStationRecord TcStation(uint16_t typeWord, std::vector<uint8_t> data, uint16_t referenceType = 0,
                          uint32_t referenceOffset = 0);

struct TcPair {
    float amplitude = 0;
    float phase = 0;  // degrees
};

// Harmonic tide station (methods 0 and 4).
struct TcHarmonicTide {
    int16_t meridianMinutes = 0;
    float levels[4] = {0, 0, 0, 0};
    float z0 = 0;
    std::vector<TcPair> pairs;  // in constituent-table order
};
std::vector<uint8_t> EncodeHarmonicTide(const TcHarmonicTide& station);

// Harmonic subordinate tide station: time differences in minutes, height
// differences in the reference's units.
struct TcSubordinateTide {
    int16_t meridianMinutes = 0;
    float hwTime = 0, hwRatio = 1, hwHeight = 0;
    float lwTime = 0, lwRatio = 1, lwHeight = 0;
};
std::vector<uint8_t> EncodeSubordinateTide(const TcSubordinateTide& station);

// Harmonic current station, reversing or rotary (second component).
struct TcHarmonicCurrent {
    int16_t meridianMinutes = 0;
    float floodDirection = 0;  // degrees true
    float ebbDirection = 180;
    float constant = 0;
    std::vector<TcPair> pairs;
    bool rotary = false;
    float secondConstant = 0;
    std::vector<TcPair> secondPairs;  // as many as pairs
};
std::vector<uint8_t> EncodeHarmonicCurrent(const TcHarmonicCurrent& station);

// Harmonic subordinate current station (64 bytes).
struct TcSubordinateCurrent {
    int16_t meridianMinutes = 0;
    float slackBeforeFlood = 0, maxFlood = 0, slackBeforeEbb = 0, maxEbb = 0;  // minutes
    float floodRatio = 1, ebbRatio = 1;
    float floodDirection = 0, ebbDirection = 180;
};
std::vector<uint8_t> EncodeSubordinateCurrent(const TcSubordinateCurrent& station);

// Admiralty standard port with constant parameters (method 8).
struct BaConstantPort {
    int16_t meridianMinutes = 0;
    float levels[4] = {0, 0, 0, 0};  // MHWS MHWN MLWN MLWS
    float z0 = 0;
    TcPair main[4];  // M2 S2 K1 O1 (amplitude metres, phase degrees)
    float quarterPhase = 0, quarterCoefficient = 0, sixthPhase = 0, sixthCoefficient = 0;
    std::vector<float> seasonal;  // 12 values or none
};
std::vector<uint8_t> EncodeBaConstantPort(const BaConstantPort& port);

// Admiralty standard port with extended parameters (method 9): up to 14
// blocks, each written as a signed count byte and its floats.
struct BaExtendedPort {
    int16_t meridianMinutes = 0;
    float levels[4] = {0, 0, 0, 0};
    std::vector<std::vector<float>> blocks;
};
std::vector<uint8_t> EncodeBaExtendedPort(const BaExtendedPort& port);

// Admiralty secondary port (method 2): times in minutes, height differences
// in the standard port's units.
struct BaSecondaryPort {
    float times[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float heights[4] = {0, 0, 0, 0};
    std::vector<float> seasonal;  // 12 values or none
};
std::vector<uint8_t> EncodeBaSecondaryPort(const BaSecondaryPort& port);

// Admiralty tidal stream: entries for hours -6 .. +6.
struct BaStreamHour {
    int8_t hour = 0;
    int16_t direction = 0;
    float spring = 0;
    float neap = 0;
};
struct BaStreamRecord {
    int16_t timeOffset = 0;
    BaStreamHour hours[13];
};
std::vector<uint8_t> EncodeBaStream(const BaStreamRecord& stream);

// ---- Aerial-photo index ----

struct APPhoto {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t a = 0, b = 0, c = 0;
    uint16_t d = 0;
    uint16_t highest = 20;
    uint16_t lowest = 0;
    uint32_t g = 0;
    uint8_t blocks = 0;  // 16-byte blocks before the name
    std::string image = "photo.jpg";
};

struct APChainItem {
    enum Kind { kPhoto, kBox, kRaw } kind = kPhoto;
    APPhoto photo;
    BoxM box;        // kBox
    int covers = 0;  // kBox: how many following items the box covers
    uint8_t rawType = 0;
    std::vector<uint8_t> raw;
};

struct APIndexSpec {
    ChartInfo info = [] {
        ChartInfo i;
        i.presence = kAerialPresenceMark;
        return i;
    }();
    std::vector<ChartSpec::Raw> before;  // records between the information and the index
    bool writeIndex = true;
    std::vector<APChainItem> chain;
};

struct APIndexLayout {
    uint32_t index = 0;
    std::vector<uint32_t> chain;  // offset of each chain record
    uint32_t end = 0;             // the type-0 record
};

std::vector<uint8_t> WriteAerialIndex(const APIndexSpec& spec, APIndexLayout* layout = nullptr);
APChainItem Photo(const APPhoto& photo);
APChainItem Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int covers);

}  // namespace chartwriter
