#pragma once
// A writer of maps of separate sub-files (tree, feature and label sub-files)
// and of map disk images that hold them, from a small description: the
// fixtures of the map opener's tests, its fuzz seeds and its benchmark.
//
// Layout it produces (the map tree and feature layouts of the map reader):
// one empty top level of one subdivision, then the levels asked for, each
// cut into the same grid of cells; a feature goes to the cell of its first
// point and is written on every level from 0 up to its highest level, its
// positions rounded to that level's units (consecutive points that round to
// one are written once; a line of fewer than two or an area of fewer than
// three points left is not written on that level). Delta streams use signed
// axes of the narrowest width that holds their deltas, with escapes past the
// widest. Labels are stored once each, in 6-bit text, code page 1252 or
// UTF-8 (6-bit text holds letters, digits, the ASCII symbols and the
// shield bytes 0x01-0x06), or Huffman-coded; label number 0 is no label.
// Huffman-coded maps carry two fields the map reader's layouts leave open:
// the feature header's table section (position and length at 0x7D, header
// length 133) and the label header's table number (0xC4, header length 200). The writer throws
// std::invalid_argument for what the layouts cannot hold.

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

// A position in map units (2^24 units = 360 degrees).
struct MapPoint {
    int32_t lat = 0;
    int32_t lon = 0;
};

enum class FeatureKind : uint8_t { kPoint, kLine, kPolygon };

struct Feature {
    FeatureKind kind = FeatureKind::kPoint;
    // Classic records: points 8 bits, lines 6, polygons 7. Extended records:
    // the type byte (the reader numbers extended points 0x100 + it).
    uint8_t type = 0;
    uint8_t subtype = 0;  // classic points 8 bits; extended 5 bits
    bool extended = false;
    std::string label;  // UTF-8; empty: no label
    std::vector<MapPoint> points;
    // The highest level number (0 the most detailed) the feature is on.
    uint8_t max_level = 15;
};

// kHuffman: code page 1252 text, Huffman-coded with one canonical code over
// every label of the map (table 0 of the feature sub-file's table section).
enum class LabelEncoding : uint8_t { kSixBit = 6, kCodePage = 9, kUtf8 = 10, kHuffman = 11 };

struct MapSpec {
    uint32_t map_id = 0x00A1B2C3;
    // Coordinate bits of the levels, least detailed first; the last is level 0.
    std::vector<uint8_t> level_bits{18, 21, 24};
    LabelEncoding encoding = LabelEncoding::kCodePage;
    // The label offset shift written into the label header.
    uint8_t label_shift = 1;
    // Cell edge of the subdivision grid in map units (at most 0x8000, so
    // that every first point fits its record's 16 bits).
    int32_t cell_units = 0x8000;
    std::vector<std::string> copyrights;
    std::vector<Feature> features;
};

// The three sub-files of a map.
struct MapFiles {
    std::string tre;
    std::string rgn;
    std::string lbl;
};

MapFiles WriteMapFiles(const MapSpec& map);

// The 8-digit name of a map's sub-files on a disk.
std::string MapName(uint32_t map_id);

// A disk image of one volume holding each map's three sub-files, named
// MapName(map_id) with extensions TRE, RGN and LBL, in the order given.
std::string WriteMapDisk(const std::vector<MapSpec>& maps,
                         const std::string& volume_label = "MAPS");

}  // namespace mapwriter
