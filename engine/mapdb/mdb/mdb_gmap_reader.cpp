/*
 * Opens a map made of separate sub-files or of entries in a disk image, and decodes its points,
 * lines and polygons. Opening reads the tree first, since the levels and subdivisions found there
 * give the byte ranges that the feature header is then checked against. The result is a GmapMap
 * held by the work area, which the later calls fetch again. Polygons can be drawn one at a time
 * through a cursor kept in that map, which must be started with a first-area call, while the level
 * walk hands every feature to a callback and leaves the cursor alone. Both share the same record
 * reader and delta decoder.
 */
#include "engine/mapdb/mdb/mdb_gmap_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/mdb_bytes.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_geometry.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_sort.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_unpck_dlts.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace Velmarsh::Mdb {
namespace {

// Every sub-file starts with the same 21 bytes: header length, signature,
// version, lock byte and creation time.
constexpr uint32_t kCommonHeaderBytes = 21;
constexpr uint32_t kSignatureAt = 2;
// Longer headers than this are read only as far as this; nothing the opener
// keeps lies beyond it.
constexpr uint32_t kMaxHeaderBytes = 1024;

// These are the numbers mdb_fil_name_ext_type_idx gives for TRE, LBL, RGN, NET, NOD and SRT. They
// serve as keys into FileInfo::subfiles.
constexpr unsigned kTreeType = 0;
constexpr unsigned kLabelType = 1;
constexpr unsigned kFeatureType = 2;
constexpr unsigned kNetType = 3;
constexpr unsigned kNodeType = 4;
constexpr unsigned kSortType = 6;

// A level number indexes level_bits and selects a bit of the 16-bit levels_present, so it has to
// stay below 16.
constexpr uint32_t kMaxLevels = 16;
// The content flags of a subdivision, in the order its kinds are stored.
constexpr uint8_t kKindFlags[4] = {0x10, 0x20, 0x40, 0x80};
// Label fields are 24 bits wide; the two bits above this mask are flags in point and line records.
constexpr uint32_t kLabelBits = 0x3FFFFFu;

// The walks report through the shared status codes: not-found marks the end of the areas and
// no-memory marks a record that cannot be parsed.
constexpr int kNoMore = kMdbNotFound;
constexpr int kBadRecord = kMdbNoMemory;

// A zoom level. One unit of its coordinates is 2^(24 - bits) map units, so 1 at 24 bits and 16 at
// 20 bits. The number is what callers ask for and may differ from the position in GmapMap::levels.
struct Level {
    uint8_t number = 0;
    uint8_t bits = 24;
    bool inherited = false;
    uint32_t first = 0;  // index into subdivisions
    uint32_t count = 0;
};

// A tile of one level with the reference position its records are measured from. Its classic
// records fill the half-open range from start to end; end is not stored in the file but taken from
// the following subdivision.
struct Subdivision {
    uint32_t start = 0;  // relative to the feature data position
    uint32_t end = 0;
    uint8_t flags = 0;
    int32_t lon = 0;  // map units
    int32_t lat = 0;
    uint16_t half_width = 0;  // level units
    uint16_t half_height = 0;
    uint8_t level_index = 0;
};

// The starts of one subdivision's records in the three extended sections.
struct ExtendedRange {
    // In each pair, [0] is the start and [1] the end, both relative to the section. The end is
    // copied from the start in the next offset record.
    uint32_t polygons[2] = {};
    uint32_t lines[2] = {};
    uint32_t points[2] = {};
};

// One overview record. The type is the bare byte even for extended points; ForEachPointType adds
// their 0x100. Classic lines and polygons have subtype 0.
struct TypeEntry {
    uint16_t type = 0;
    uint8_t subtype = 0;
    uint8_t level = 0;
};

// Once accepted by SectionAt, pos + len lies within the file. File sizes come from mdb_fseek and
// fit in an int, so casting such positions to int32_t is lossless.
struct Section {
    uint32_t pos = 0;
    uint32_t len = 0;
};

// What the opener keeps for an open map, in the work area's opener_map.
struct GmapMap {
    bbox_type box{};
    std::vector<Level> levels;
    std::vector<Subdivision> subdivisions;
    std::vector<ExtendedRange> extended;  // empty: no extended records
    std::vector<TypeEntry> line_types, polygon_types, point_types;
    std::vector<TypeEntry> ext_line_types, ext_polygon_types, ext_point_types;
    std::vector<uint32_t> copyrights;
    uint8_t display_flags = 0;
    uint8_t priority = 0;
    Section data;  // classic feature data
    Section ext_polygons, ext_lines, ext_points;
    Section poi;
    uint8_t poi_shift = 0;
    Section roads;
    uint8_t road_shift = 0;
    MDB_file_handle net;
    // Area walk: the subdivision (index), the pass (0 classic polygons, 1
    // extended polygons, 2 done) and the record offset in the buffer held.
    uint32_t walk_subdivision = 0;
    // With walk_subdivision this selects the byte range that walk_buffer holds; changing either
    // requires walk_loaded to be cleared.
    int walk_pass = 0;
    uint32_t walk_offset = 0;
    // Kept apart from the buffer's size because an empty buffer is also a valid loaded state, for
    // a subdivision without polygons.
    bool walk_loaded = false;
    int32_t walk_base = 0;  // file position of walk_buffer[0]
    std::vector<uint8_t> walk_buffer;
    // The area the walk handed out last, for mdb_get_gmap_area.
    PackedArea last_area;
    bool has_last_area = false;
};

// The cast is unchecked: opener_map has to hold the GmapMap that OpenExt stores. Null means no
// open tree, and the callers turn that into their own status.
GmapMap* MapOf(MDB_work_area_type* area) {
    return area == nullptr || !area->tree_open ? nullptr
                                               : static_cast<GmapMap*>(area->opener_map.get());
}

int32_t MapUnits24(const uint8_t* p) { return mdb_sign_extend(UTL_get_le24(p), 24); }

// Map units to semicircles: 2^24 units are 360 degrees, 2^32 semicircles.
int32_t ToSemicircles(int64_t units) {
    // The shift is done unsigned, so negative units are well defined and longitudes wrap: 0x400000
    // units become 0x40000000 (90 degrees) and 0x800000 becomes INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(units) << 8));
}

// A whole sub-file header: its common part checked, at most kMaxHeaderBytes
// read, the rest of a shorter file left zero. 0, or 3 for a file that is not
// of the kind.
int ReadHeader(const MDB_file_handle& file, const char* kind, std::vector<uint8_t>& header,
               uint32_t& file_size) {
    const int size = mdb_fseek(file, 0, 2);
    // A failed seek returns -1 and is caught here too.
    if (size < static_cast<int>(kCommonHeaderBytes)) return kMdbNotFound;
    file_size = static_cast<uint32_t>(size);
    uint8_t common[kCommonHeaderBytes];
    if (mdb_fread(file, 0, common, sizeof common) != 0) return kMdbNotFound;
    const std::string signature = std::string("KELDRA ") + kind;
    if (std::memcmp(common + kSignatureAt, signature.data(), signature.size()) != 0) {
        return kMdbNotFound;
    }
    // The first two bytes give the header's own length. It must cover the common part and fit in
    // the file, or the reads below would run past the end.
    const uint32_t length = std::min<uint32_t>(UTL_get_le16(common), kMaxHeaderBytes);
    if (length < kCommonHeaderBytes || length > file_size) return kMdbNotFound;
    header.assign(kMaxHeaderBytes, 0);
    if (mdb_fread(file, 0, header.data(), length) != 0) return kMdbNotFound;
    // At least 0x200 bytes remain even for a short header, so the fixed offsets used by the
    // callers, up to 0x145, can be read without a length check of their own.
    header.resize(std::max<uint32_t>(length, 0x200));
    // Fields past the header's length read as absent (zero).
    std::fill(header.begin() + length, header.end(), 0);
    return 0;
}

// A section of a sub-file: position and length from the header, inside the
// file. False for one that passes the file's end.
bool SectionAt(const std::vector<uint8_t>& header, uint32_t at, uint32_t file_size,
               Section& section) {
    section.pos = UTL_get_le32(header.data() + at);
    section.len = UTL_get_le32(header.data() + at + 4);
    // An absent section is valid. Its position is dropped unchecked, since some value may stand
    // there without meaning.
    if (section.len == 0) {
        section.pos = 0;
        return true;
    }
    // Subtracting avoids an overflow: pos 0xFFFFFFF0 plus len 0x20 would wrap to 0x10 and pass.
    // The first test keeps the subtraction from going below zero.
    return section.pos <= file_size && section.len <= file_size - section.pos;
}

bool ReadBytes(const MDB_file_handle& file, uint32_t pos, uint32_t len, std::vector<uint8_t>& out) {
    // A length of 0 succeeds without touching the file. For other lengths pos must fit in an int,
    // because mdb_fread takes a negative offset to mean the current position.
    out.resize(len);
    return len == 0 || mdb_fread(file, static_cast<int>(pos), out.data(), len) == 0;
}

bool ReadTypeList(const MDB_file_handle& file, const Section& section, uint32_t record_size,
                  uint32_t count, bool with_subtype, std::vector<TypeEntry>& list) {
    list.clear();
    if (count == 0) return true;
    // The bytes used are type, level and, when asked for, subtype. Longer records are accepted and
    // their further bytes skipped. The caller has to make sure that count records lie inside the
    // section.
    if (record_size < (with_subtype ? 3u : 2u)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(file, section.pos, record_size * count, bytes)) return false;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* r = bytes.data() + k * record_size;
        list.push_back({r[0], with_subtype ? r[2] : uint8_t{0}, r[1]});
    }
    return true;
}

int OpenSubfile(MDB_file_handle& handle, const FileInfo& file, unsigned type, const char* ext,
                uint32_t map_id) {
    // The extension goes onto the path for both kinds of map; for a disk image the path already
    // carries the disk number that mdb_fopen looks for.
    const std::string name = file.path.toUtf8() + ext;
    if (file.location == 1) {
        return mdb_fopen(handle, name.c_str(), map_id, MDB_FP_IDX_UFS, 0);
    }
    // A disk image opens a sub-file by its entry index, so a type missing from the list fails
    // without an open. A map of separate files finds out by trying.
    const auto it = file.subfiles.find(type);
    if (it == file.subfiles.end()) return kMdbNotFound;
    return mdb_fopen(handle, name.c_str(), map_id, MDB_FP_IDX_FIL, it->second) == 0 ? 0
                                                                                    : kMdbNotFound;
}

// The tree sub-file: box, levels, subdivisions, overviews, copyrights.
int ReadTree(MDB_work_area_type* area, GmapMap& map) {
    std::vector<uint8_t> h;
    uint32_t size = 0;
    if (int status = ReadHeader(area->tree_file, "TRE", h, size); status != 0) return status;
    const uint8_t* p = h.data();
    // The header stores north, east, south and west in that order, three bytes each, whereas the
    // call takes north, south, west, east.
    mdb_calc_bbox_from_hdr(MapUnits24(p + 0x15), MapUnits24(p + 0x1B), MapUnits24(p + 0x1E),
                           MapUnits24(p + 0x18), &map.box);
    Section levels, subdivisions, copyrights, lines, polygons, points, ext_offsets, ext_overview;
    // Checking the sections together means the later steps need to compare sizes only with a
    // section's length, not with the file again.
    if (!SectionAt(h, 0x21, size, levels) || !SectionAt(h, 0x29, size, subdivisions) ||
        !SectionAt(h, 0x31, size, copyrights) || !SectionAt(h, 0x4A, size, lines) ||
        !SectionAt(h, 0x58, size, polygons) || !SectionAt(h, 0x66, size, points) ||
        !SectionAt(h, 0x7C, size, ext_offsets) || !SectionAt(h, 0x8A, size, ext_overview)) {
        return kMdbNotFound;
    }
    map.display_flags = p[0x3F];
    map.priority = p[0x40];
    area->map_id = UTL_get_le32(p + 0x74);
    area->format_letter = p[0x145];

    // Levels, least detailed first.
    const uint32_t level_count = levels.len / 4;
    // At least one level is required because the last one decides the record size below.
    if (level_count == 0 || level_count > kMaxLevels) return kMdbNotFound;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(area->tree_file, levels.pos, level_count * 4, bytes)) return kMdbNotFound;
    uint32_t total = 0;
    for (uint32_t k = 0; k < level_count; ++k) {
        Level level;
        level.number = bytes[k * 4] & 0x7F;
        level.inherited = (bytes[k * 4] & 0x80) != 0;
        level.bits = bytes[k * 4 + 1];
        level.count = UTL_get_le16(bytes.data() + k * 4 + 2);
        // The running total makes first an index into the flat subdivision list. With at most 16
        // levels of 65535 subdivisions the total stays near one million, so the sums fit in 32
        // bits.
        level.first = total;
        // More than 24 bits would make the shift in Position wrap below zero, and a number of 16
        // or more would run past level_bits.
        if (level.bits == 0 || level.bits > 24 || level.number >= kMaxLevels) return kMdbNotFound;
        total += level.count;
        map.levels.push_back(level);
    }

    // Subdivisions: 16-byte records, 14 on the last level, then the u32 end
    // of the feature data.
    const uint32_t last_count = map.levels.back().count;
    // Levels of 1, 4 and 20 subdivisions take 5 * 16 + 20 * 14 = 360 bytes, and 364 with the
    // trailing end of data.
    const uint64_t record_bytes = uint64_t{total - last_count} * 16 + uint64_t{last_count} * 14;
    if (record_bytes + 4 > subdivisions.len) return kMdbNotFound;
    if (!ReadBytes(area->tree_file, subdivisions.pos, static_cast<uint32_t>(record_bytes + 4),
                   bytes)) {
        return kMdbNotFound;
    }
    map.subdivisions.resize(total);
    uint32_t at = 0;
    for (uint32_t li = 0; li < level_count; ++li) {
        const bool last = li + 1 == level_count;
        for (uint32_t k = 0; k < map.levels[li].count; ++k) {
            Subdivision& s = map.subdivisions[map.levels[li].first + k];
            const uint8_t* r = bytes.data() + at;
            // The start is 24 bits wide; the fourth byte of the word holds the content flags that
            // KindRanges reads.
            s.start = UTL_get_le24(r);
            s.flags = r[3];
            s.lon = MapUnits24(r + 4);
            s.lat = MapUnits24(r + 7);
            s.half_width = UTL_get_le16(r + 10) & 0x7FFF;
            s.half_height = UTL_get_le16(r + 12);
            s.level_index = static_cast<uint8_t>(li);
            at += last ? 14 : 16;
        }
    }
    const uint32_t data_end = UTL_get_le32(bytes.data() + at);
    // Each range ends where the next record's begins, also across a change of level, and the last
    // one ends at data_end. Equal starts give an empty subdivision, which is valid.
    for (uint32_t k = 0; k < total; ++k) {
        Subdivision& s = map.subdivisions[k];
        s.end = k + 1 < total ? map.subdivisions[k + 1].start : data_end;
        // Starts never decrease; a range that runs backwards is a broken tree.
        if (s.end < s.start) return kMdbNotFound;
    }

    // Overviews and extended-type sections.
    const uint32_t line_size = UTL_get_le16(p + 0x52);
    const uint32_t polygon_size = UTL_get_le16(p + 0x60);
    const uint32_t point_size = UTL_get_le16(p + 0x6E);
    // A record size of 0 would be a division by zero below. It is accepted for an empty section,
    // where the conditional expressions supply a count of 0.
    if ((lines.len != 0 && line_size == 0) || (polygons.len != 0 && polygon_size == 0) ||
        (points.len != 0 && point_size == 0)) {
        return kMdbNotFound;
    }
    if (!ReadTypeList(area->tree_file, lines, line_size, line_size ? lines.len / line_size : 0,
                      false, map.line_types) ||
        !ReadTypeList(area->tree_file, polygons, polygon_size,
                      polygon_size ? polygons.len / polygon_size : 0, false, map.polygon_types) ||
        !ReadTypeList(area->tree_file, points, point_size, point_size ? points.len / point_size : 0,
                      true, map.point_types)) {
        return kMdbNotFound;
    }
    area->pnt_overview_pos = static_cast<int32_t>(points.pos);
    area->pnt_overview_count = point_size ? points.len / point_size : 0;

    const uint32_t overview_size = UTL_get_le16(p + 0x92);
    const uint32_t ext_counts[3] = {UTL_get_le16(p + 0x94), UTL_get_le16(p + 0x96),
                                    UTL_get_le16(p + 0x98)};
    // Three 16-bit counts times a 16-bit record size can pass 32 bits, so the product is formed in
    // 64 bits before it is compared with the section.
    const uint64_t ext_records = uint64_t{ext_counts[0]} + ext_counts[1] + ext_counts[2];
    if (ext_records != 0) {
        if (overview_size < 3 || ext_records * overview_size > ext_overview.len) {
            return kMdbNotFound;
        }
        std::vector<TypeEntry>* lists[3] = {&map.ext_line_types, &map.ext_polygon_types,
                                            &map.ext_point_types};
        // The lists lie back to back as lines, polygons and points. The group's position moves on
        // by the bytes of each list; its length is left at 0 as ReadTypeList does not look at it.
        Section group{ext_overview.pos, 0};
        for (int g = 0; g < 3; ++g) {
            if (!ReadTypeList(area->tree_file, group, overview_size, ext_counts[g], true,
                              *lists[g])) {
                return kMdbNotFound;
            }
            group.pos += ext_counts[g] * overview_size;
        }
        // The extended point types follow the other two lists: counts of 5, 7 and 3 with 4-byte
        // records put them 48 bytes into the section.
        area->pnt_types2_pos =
            ext_counts[2] != 0
                ? static_cast<int32_t>(ext_overview.pos +
                                       (ext_counts[0] + ext_counts[1]) * overview_size)
                : 0;
        area->pnt_types2_count = ext_counts[2];
    }
    const uint32_t offsets_size = UTL_get_le16(p + 0x84);
    if (ext_offsets.len != 0) {
        // One record more than there are subdivisions is needed, because each range ends at the
        // start held by the following record. The product can exceed 32 bits.
        const uint64_t need = uint64_t{total + 1} * offsets_size;
        // Three 32-bit offsets make 12 bytes the smallest usable record.
        if (offsets_size < 12 || need > ext_offsets.len) return kMdbNotFound;
        if (!ReadBytes(area->tree_file, ext_offsets.pos, static_cast<uint32_t>(need), bytes)) {
            return kMdbNotFound;
        }
        map.extended.resize(total);
        for (uint32_t k = 0; k < total; ++k) {
            const uint8_t* r = bytes.data() + k * offsets_size;
            const uint8_t* n = r + offsets_size;
            ExtendedRange& e = map.extended[k];
            e.polygons[0] = UTL_get_le32(r);
            e.polygons[1] = UTL_get_le32(n);
            e.lines[0] = UTL_get_le32(r + 4);
            e.lines[1] = UTL_get_le32(n + 4);
            e.points[0] = UTL_get_le32(r + 8);
            e.points[1] = UTL_get_le32(n + 8);
            // A range running backwards is refused here, so the checks against the section lengths
            // in ReadFeatureHeader need to look at the ends alone.
            if (e.polygons[1] < e.polygons[0] || e.lines[1] < e.lines[0] ||
                e.points[1] < e.points[0]) {
                return kMdbNotFound;
            }
        }
    }

    // Copyright records: a label number in the low 22 bits of each.
    const uint32_t copyright_size = UTL_get_le16(p + 0x39);
    if (copyright_size >= 3 && copyrights.len != 0) {
        const uint32_t count = std::min<uint32_t>(copyrights.len / copyright_size, 64);
        if (!ReadBytes(area->tree_file, copyrights.pos, count * copyright_size, bytes)) {
            return kMdbNotFound;
        }
        for (uint32_t k = 0; k < count; ++k) {
            map.copyrights.push_back(UTL_get_le24(bytes.data() + k * copyright_size) & kLabelBits);
        }
    }

    // The levels for choosing a resolution: every level with content.
    area->first_level = 0;
    area->last_level = 0;
    area->levels_present = 0;
    area->levels_excluded = 0;
    for (const Level& level : map.levels) {
        // The resolution is stored for inherited levels as well, but they get no bit in
        // levels_present. Level 3 with its own content sets 0x0008.
        area->level_bits[level.number] = level.bits;
        area->last_level = std::max(area->last_level, level.number);
        if (!level.inherited) area->levels_present |= static_cast<uint16_t>(1u << level.number);
    }
    // The area walk takes its level from this field, so a caller picks the level here before
    // asking for the first area.
    area->current_level = 0;
    // The lists are appended to, which relies on OpenExt having cleared them. An extended type
    // 0x0A with subtype 3 is stored as 0x30A.
    for (const TypeEntry& t : map.polygon_types) area->polygon_types.push_back(t.type);
    for (const TypeEntry& t : map.ext_polygon_types) {
        area->ext_polygon_types.push_back(uint32_t{t.type} | uint32_t{t.subtype} << 8);
    }
    return 0;
}

// Needs the subdivisions and extended ranges of ReadTree, which it checks against the section
// lengths found here. After it succeeds, adding a range to its section's position cannot pass the
// end of the file.
int ReadFeatureHeader(MDB_work_area_type* area, GmapMap& map) {
    std::vector<uint8_t> h;
    uint32_t size = 0;
    if (int status = ReadHeader(area->feature_file, "RGN", h, size); status != 0) return status;
    // The Huffman table section lies past the header lengths the layouts
    // describe: at 0x7D (position) and 0x81 (length), in headers of 133
    // bytes or more; a shorter header reads it as absent.
    Section huffman;
    if (!SectionAt(h, 0x15, size, map.data) || !SectionAt(h, 0x1D, size, map.ext_polygons) ||
        !SectionAt(h, 0x39, size, map.ext_lines) || !SectionAt(h, 0x55, size, map.ext_points) ||
        !SectionAt(h, 0x7D, size, huffman)) {
        return kMdbNotFound;
    }
    area->huffman_start = static_cast<int32_t>(huffman.pos);
    area->huffman_length = huffman.len;
    // Every subdivision's range must lie in the data section.
    for (const Subdivision& s : map.subdivisions) {
        // The start needs no test of its own, as ReadTree has made sure that it is not above the
        // end.
        if (s.end > map.data.len) return kMdbNotFound;
    }
    for (const ExtendedRange& e : map.extended) {
        if (e.polygons[1] > map.ext_polygons.len || e.lines[1] > map.ext_lines.len ||
            e.points[1] > map.ext_points.len) {
            return kMdbNotFound;
        }
    }
    return 0;
}

int ReadLabelHeader(MDB_work_area_type* area, GmapMap& map) {
    std::vector<uint8_t> h;
    uint32_t size = 0;
    if (int status = ReadHeader(area->label_file, "LBL", h, size); status != 0) return status;
    Section labels;
    // The second section holds the records that points refer to when their label field carries the
    // 0x400000 flag; poi_shift scales the offsets into it.
    if (!SectionAt(h, 0x15, size, labels) || !SectionAt(h, 0x57, size, map.poi)) {
        return kMdbNotFound;
    }
    const uint8_t* p = h.data();
    area->label_data_pos = static_cast<int32_t>(labels.pos);
    area->label_data_len = labels.len;
    area->label_multiplier = p[0x1D];
    area->label_encoding = p[0x1E];
    map.poi_shift = p[0x5F];
    area->label_codepage = UTL_get_le16(p + 0xAA);
    // The table of Huffman-coded labels (encodings 11 and 12): the byte at
    // 0xC4, past the header lengths the layouts describe; 0 when shorter.
    area->label_huffman_table = p[0xC4];
    // The sort descriptor holds the two sort identifiers where the reader
    // of sort files looks for a code page and an identifier.
    area->label_sort_codepage = UTL_get_le16(p + 0xAC);
    area->label_sort_id = UTL_get_le16(p + 0xAE);
    return 0;
}

// The network sub-file's road records, for the labels of road lines.
void ReadNetHeader(GmapMap& map) {
    std::vector<uint8_t> h;
    uint32_t size = 0;
    if (map.net == nullptr || ReadHeader(map.net, "NET", h, size) != 0 ||
        !SectionAt(h, 0x15, size, map.roads)) {
        // Dropping the handle makes IndirectLabel answer 0 for road lines, and keeps MapInfo from
        // reporting a routing graph.
        map.net.reset();
        return;
    }
    map.road_shift = h[0x1D];
}

// The label number of a record that points into another section: the low 22
// bits of the three bytes at section position + (offset << shift); 0 when it
// cannot be read.
uint32_t IndirectLabel(const MDB_file_handle& file, const Section& section, uint8_t shift,
                       uint32_t offset) {
    // With the shift below 32 and an offset of at most 22 bits, the product fits easily in 64
    // bits.
    if (file == nullptr || shift >= 32) return 0;
    // Offsets count units of 2^shift bytes: offset 0x100 with shift 2 is byte 0x400 of the
    // section.
    const uint64_t at = uint64_t{offset} << shift;
    // All three bytes must lie inside the section. A label that fails this is reported as 0, and
    // the feature itself is kept.
    if (at + 3 > section.len) return 0;
    uint8_t bytes[3];
    if (mdb_fread(file, static_cast<int>(section.pos + at), bytes, 3) != 0) return 0;
    return UTL_get_le24(bytes) & kLabelBits;
}

// Reads the bytes of [begin, end) of the feature sub-file.
bool LoadRange(MDB_work_area_type* area, uint32_t begin, uint32_t end, std::vector<uint8_t>& out) {
    // An empty range succeeds and leaves out empty; a reversed one fails before the unsigned
    // subtraction.
    return end >= begin && ReadBytes(area->feature_file, begin, end - begin, out);
}

scposn_type_ Position(const Subdivision& s, uint8_t bits, int16_t dlon, int16_t dlat) {
    // At 20 bits a delta of 5 is 5 * 16 = 80 map units, or 20480 semicircles. Multiplying rather
    // than shifting handles negative deltas, and the 64-bit sum cannot overflow before
    // ToSemicircles wraps it.
    const unsigned shift = 24u - bits;
    scposn_type_ p;
    p.lat = ToSemicircles(int64_t{s.lat} + (int64_t{dlat} * (int64_t{1} << shift)));
    p.lon = ToSemicircles(int64_t{s.lon} + (int64_t{dlon} * (int64_t{1} << shift)));
    return p;
}

// Record readers over a subdivision's bytes: each parses the record at
// offset, advances offset past it and fills the feature. False for a record
// that overruns its range or a stream that cannot be read.
class RecordReader {
public:
    // Holds references, so the map and the subdivision must outlive the reader. The number is the
    // index plus 1, as regions are counted from 1. The resolution comes from the subdivision's
    // level.
    RecordReader(MDB_work_area_type* area, GmapMap& map, const Subdivision& s, uint32_t number)
        : area_(area), map_(map), s_(s), number_(number), bits_(map.levels[s.level_index].bits) {}

    bool Point(const std::vector<uint8_t>& b, uint32_t& offset, uint32_t end, bool indexed,
               GmapFeature& f) {
        // A record is the type byte, the 3-byte label field and two 16-bit deltas, with a subtype
        // byte after them when the field's top bit is set.
        if (offset + 8 > end) return false;
        const uint8_t* r = b.data() + offset;
        const uint32_t field = UTL_get_le24(r + 1);
        const bool has_subtype = (field & 0x800000u) != 0;
        if (has_subtype && offset + 9 > end) return false;
        Start(f, indexed ? GmapFeatureKind::kIndexedPoint : GmapFeatureKind::kPoint, r[0]);
        f.subtype = has_subtype ? r[8] : 0;
        // With the 0x400000 flag the low 22 bits are an offset into the point section, where the
        // label number has to be fetched; otherwise they are the label itself.
        f.label = (field & 0x400000u) != 0 ? IndirectLabel(area_->label_file, map_.poi,
                                                           map_.poi_shift, field & kLabelBits)
                                           : field & kLabelBits;
        f.points.push_back(Position(s_, bits_, static_cast<int16_t>(UTL_get_le16(r + 4)),
                                    static_cast<int16_t>(UTL_get_le16(r + 6))));
        offset += has_subtype ? 9 : 8;
        return true;
    }

    // Parses a classic line or polygon. base must be the file position of b[0], because the delta
    // stream is decoded from the file and not from b. offset moves only after the decoding has
    // succeeded.
    bool Shape(const std::vector<uint8_t>& b, int32_t base, uint32_t& offset, uint32_t end,
               bool line, GmapFeature& f) {
        if (offset + 9 > end) return false;
        const uint8_t* r = b.data() + offset;
        const bool wide = (r[0] & 0x80) != 0;
        if (wide && offset + 10 > end) return false;
        // The stored length is one less than the stream's. At offset 100 with a one-byte length of
        // 11, the stream takes 12 bytes from 109 and the next record starts at 121.
        const uint32_t stream_bytes = (wide ? UTL_get_le16(r + 8) : r[8]) + 1u;
        const uint32_t stream_at = offset + (wide ? 10 : 9);
        // Written as a subtraction because stream_at is already known not to pass end, whereas a
        // sum could.
        if (stream_bytes > end - stream_at) return false;
        const uint32_t field = UTL_get_le24(r + 1);
        // Bit 0x40 gives the direction of a line, so a line's type has 6 bits; a polygon's has 7.
        Start(f, line ? GmapFeatureKind::kLine : GmapFeatureKind::kPolygon,
              static_cast<uint16_t>(r[0] & (line ? 0x3F : 0x7F)));
        f.direction = line && (r[0] & 0x40) != 0;
        // A flagged line names a road record instead of a label, and the label number is read from
        // the network sub-file. For polygons the two upper bits are ignored.
        if (line && (field & 0x800000u) != 0) {
            f.label = IndirectLabel(map_.net, map_.roads, map_.road_shift, field & kLabelBits);
        } else {
            f.label = field & kLabelBits;
        }
        // For lines this flag tells the decoder that the stream carries an extra bit.
        const uint8_t flags = line && (field & 0x400000u) != 0 ? kMdbDltExtraBit : 0;
        const scposn_type_ first = Position(s_, bits_, static_cast<int16_t>(UTL_get_le16(r + 4)),
                                            static_cast<int16_t>(UTL_get_le16(r + 6)));
        if (mdb_get_common(area_, base + static_cast<int32_t>(stream_at), stream_bytes, flags,
                           bits_, first, f.points) == 0) {
            return false;
        }
        offset = stream_at + stream_bytes;
        return true;
    }

    // An extended record of the section kind (0 polygons, 1 lines, 2 points).
    bool Extended(const std::vector<uint8_t>& b, int32_t base, uint32_t& offset, uint32_t end,
                  int kind, GmapFeature& f) {
        // The fixed part is the type, a byte of flags and subtype, and two 16-bit deltas. What
        // follows depends on the section kind and the flag bits, so at tracks the parse and offset
        // is left alone until the end.
        if (offset + 6 > end) return false;
        const uint8_t* r = b.data() + offset;
        static constexpr GmapFeatureKind kKinds[3] = {
            GmapFeatureKind::kPolygon, GmapFeatureKind::kLine, GmapFeatureKind::kPoint};
        // Points take 0x100 plus their byte, which keeps them apart from classic point types.
        // Lines and polygons keep the bare byte and are told apart by extended.
        Start(f, kKinds[kind], static_cast<uint16_t>(kind == 2 ? 0x100 + r[0] : r[0]));
        f.extended = true;
        f.subtype = r[1] & 0x1F;
        const scposn_type_ first = Position(s_, bits_, static_cast<int16_t>(UTL_get_le16(r + 2)),
                                            static_cast<int16_t>(UTL_get_le16(r + 4)));
        uint32_t at = offset + 6;
        if (kind == 2) {
            f.points.push_back(first);
        } else {
            uint32_t length = 0;
            unsigned size = 0;
            // Unlike in a classic record, the stream length has a variable size and is the exact
            // byte count, so 0 is refused.
            if (!mdb_var_fld_size_from_bytes(b.data() + at, end - at, &length, &size)) {
                return false;
            }
            at += size;
            if (length == 0 || length > end - at) return false;
            if (mdb_aux_get_common(area_, base + static_cast<int32_t>(at), length, bits_, first,
                                   f.points) == 0) {
                return false;
            }
            at += length;
        }
        // The label is optional and comes after the stream; without this bit the feature keeps the
        // label 0 set by Start.
        if (r[1] & 0x20) {
            if (at + 3 > end) return false;
            f.label = UTL_get_le24(b.data() + at) & kLabelBits;
            at += 3;
        }
        // An additional block is skipped, not interpreted, but its size must be worked out to find
        // the next record.
        if (r[1] & 0x80) {
            if (at + 1 > end) return false;
            const uint8_t h = b[at++];
            uint32_t data = 0;
            // With the top bit clear the block is this one byte. Otherwise the top three bits give
            // 4 to 7: codes 4, 5 and 6 mean 1, 2 and 3 more bytes, so 0xA0 skips 2, and code 7
            // puts a variable-size length next.
            if ((h & 0x80) != 0) {
                const uint8_t code = h >> 5;
                if (code == 7) {
                    unsigned size = 0;
                    if (!mdb_var_fld_size_from_bytes(b.data() + at, end - at, &data, &size)) {
                        return false;
                    }
                    at += size;
                } else {
                    data = code - 3u;
                }
            }
            if (data > end - at) return false;
            at += data;
        }
        offset = at;
        return true;
    }

private:
    // The walks reuse one GmapFeature for many records, so values left by the previous one must be
    // cleared before parsing goes on.
    void Start(GmapFeature& f, GmapFeatureKind kind, uint16_t type) const {
        f.kind = kind;
        f.type = type;
        f.subtype = 0;
        f.extended = false;
        f.direction = false;
        f.label = 0;
        f.subdivision = number_;
        f.level = map_.levels[s_.level_index].number;
        f.points.clear();
    }

    MDB_work_area_type* area_;
    GmapMap& map_;
    const Subdivision& s_;
    uint32_t number_;
    uint8_t bits_;
};

// The byte ranges of the four classic kinds inside a subdivision's data
// (relative to its start); false when the pointers run outside it.
bool KindRanges(const std::vector<uint8_t>& b, uint8_t flags, uint32_t ranges[4][2]) {
    // present lists the kinds that occur: 0 points, 1 indexed points, 2 lines, 3 polygons. Kinds
    // that do not occur keep an empty range.
    uint32_t present[4];
    uint32_t count = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        ranges[k][0] = ranges[k][1] = 0;
        if (flags & kKindFlags[k]) present[count++] = k;
    }
    if (count == 0 || b.empty()) return true;  // a flag on empty data: no records
    const uint32_t size = static_cast<uint32_t>(b.size());
    const uint32_t pointers = (count - 1) * 2;
    if (pointers > size) return false;
    uint32_t begin = pointers;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t end = i + 1 < count ? UTL_get_le16(b.data() + i * 2) : size;
        // Also refuses a first pointer that leads back into the pointer table.
        if (end < begin || end > size) return false;
        ranges[present[i]][0] = begin;
        ranges[present[i]][1] = end;
        begin = end;
    }
    return true;
}

// Translates a level number into its position in the list. With duplicate numbers the first wins,
// and index is left untouched when there is none.
bool LevelIndex(const GmapMap& map, uint8_t number, uint32_t& index) {
    for (uint32_t k = 0; k < map.levels.size(); ++k) {
        if (map.levels[k].number == number) {
            index = k;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The table's entries

int OpenExt(MDB_work_area_type* area, const FileInfo& file, unsigned char mask) {
    // Releases the previous map before the fields are reset, so that nothing of it shows through
    // when the new map lacks a section or fails to open.
    MDB_close(area);
    auto map = std::make_shared<GmapMap>();
    area->polygon_types.clear();
    area->ext_polygon_types.clear();
    area->flist_cache.clear();
    std::fill(std::begin(area->level_bits), std::end(area->level_bits), uint8_t{0});
    area->pnt_overview_pos = 0;
    area->pnt_overview_count = 0;
    area->pnt_types2_pos = 0;
    area->pnt_types2_count = 0;
    area->label_data_pos = 0;
    area->label_data_len = 0;
    area->label_multiplier = 0;
    area->label_encoding = 0;
    area->label_codepage = 0;
    area->label_erased_from = -1;
    area->dictionary_size = 0;
    area->tide_section_len = 0;
    area->huffman_length = 0;
    area->map_type = 0;
    area->format_letter = 0;
    area->base_path = file.path;
    // The caller's identifier may be 0, in which case the tree is read past the block cache. The
    // sub-files opened later use the identifier settled below, which is not 0.
    if (OpenSubfile(area->tree_file, file, kTreeType, ".TRE", file.map_id) != 0) {
        return kMdbNotFound;
    }
    // MapOf answers null until this flag is set, so the flag and the map are set together.
    area->tree_open = true;
    area->opener_map = map;
    if (int status = ReadTree(area, *map); status != 0) return status;
    // The identifier in the tree wins over the caller's. With neither there is nothing to pass to
    // the opener for caching, and the map is refused.
    if (area->map_id == 0) area->map_id = file.map_id;
    if (area->map_id == 0) return kMdbNotFound;
    if (mask & kMdbOpenRegionFile) {
        if (OpenSubfile(area->feature_file, file, kFeatureType, ".RGN", area->map_id) != 0) {
            return kMdbNotFound;
        }
        if (int status = ReadFeatureHeader(area, *map); status != 0) return status;
        // The flag is set after the ranges have been checked; the walks test it before they read
        // any feature bytes.
        area->open_subfiles |= kMdbOpenRegionFile;
    }
    if (mask & kMdbOpenLabelFile) {
        if (OpenSubfile(area->label_file, file, kLabelType, ".LBL", area->map_id) != 0) {
            return kMdbNotFound;
        }
        if (int status = ReadLabelHeader(area, *map); status != 0) return status;
        area->open_subfiles |= kMdbOpenLabelFile;
    }
    // An equality test: a mask with just some of the files asks for none of the extras.
    if (mask == kMdbOpenAllFiles) {
        // Road labels and the sort descriptor are extras: a map without
        // them opens all the same.
        if (OpenSubfile(map->net, file, kNetType, ".NET", area->map_id) == 0) ReadNetHeader(*map);
        // Shares the handle the map holds, or stays empty when the network header was refused.
        area->net_file[0] = map->net;
        OpenSubfile(area->nod_file[0], file, kNodeType, ".NOD", area->map_id);
        if (file.location == 1 || file.subfiles.count(kSortType) != 0) {
            mdb_open_srt_file(area, file);
        }
    }
    // The order is north, east, south, west. This covers the whole world, with the edge pair
    // CoversAllLongitudes looks for, so areas are not filtered by place until a caller narrows the
    // box.
    area->search_box = {1 << 30, INT32_MAX, -(1 << 30), INT32_MIN};
    area->first_region = 1;
    area->current_region = 1;
    return 0;
}

// Reports failure with an empty handle and start set to 0; the last argument is not written.
int OpenDbFile(MDB_file_handle& handle, const FileInfo& /*file*/, const char* /*extension*/,
               int32_t* start, uint16_t* /*value*/) {
    // Maps of separate sub-files carry no combined-file sub-files.
    handle.reset();
    if (start != nullptr) *start = 0;
    return 1;
}

int MapInfo(MDB_work_area_type* area, FileInfo /*file*/, TileInfo* tile, unsigned room,
            uint32_t* copyright_offsets, bool /*product*/) {
    GmapMap* map = MapOf(area);
    if (map == nullptr) return kMdbBadArgument;
    tile->map_id = area->map_id;
    tile->bbox = map->box;
    tile->flags = 0;
    // The graph counts as present when both the network and the node sub-file are open.
    tile->flags2 =
        map->net != nullptr && area->nod_file[0] != nullptr ? kMdbRoutingGraphPresent : 0;
    if (copyright_offsets != nullptr) {
        for (unsigned k = 0; k < room; ++k) {
            copyright_offsets[k] = k < map->copyrights.size() ? map->copyrights[k] : 0;
        }
    }
    return 0;
}

void AreaOf(const GmapFeature& f, PackedArea& out) {
    out.points = f.points;
    out.label = f.label;
    out.time_zone_ref = 0xFFFFFFFFu;
    // Starting west at the highest value and east at the lowest lets the first point set both.
    // NextArea has refused features without points by then.
    int32_t west = INT32_MAX;
    int32_t east = INT32_MIN;
    for (const scposn_type_& p : f.points) {
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
    }
    out.bbox_west = west;
    out.bbox_east = east;
}

// Compares the feature's bounding box with the search box, so a polygon passes when the boxes meet
// even if its outline stays outside.
bool InSearchBox(const MDB_work_area_type* area, const GmapFeature& f) {
    if (f.points.empty()) return false;
    bbox_type box{f.points[0].lat, f.points[0].lon, f.points[0].lat, f.points[0].lon};
    for (const scposn_type_& p : f.points) {
        box.north = std::max(box.north, p.lat);
        box.south = std::min(box.south, p.lat);
        box.east = std::max(box.east, p.lon);
        box.west = std::min(box.west, p.lon);
    }
    bool overlap = false;
    MDB_bbxs_ovrlp(&area->search_box, &box, &overlap);
    return overlap;
}

// The next polygon of the current level that passes the filter set and lies
// in the search box: 0, kNoMore at the end, kBadRecord for a broken record.
int NextArea(MDB_work_area_type* area, PackedArea& out) {
    GmapMap* map = MapOf(area);
    if (map == nullptr || (area->open_subfiles & kMdbOpenRegionFile) == 0) return kMdbBadArgument;
    uint32_t li = 0;
    // A level the map does not have counts as a walk without areas, not as an error.
    if (!LevelIndex(*map, area->current_level, li)) return kNoMore;
    const Level& level = map->levels[li];
    GmapFeature f;
    while (map->walk_subdivision < level.first + level.count) {
        const uint32_t index = map->walk_subdivision;
        const Subdivision& s = map->subdivisions[index];
        if (!map->walk_loaded) {
            // Both stay 0 in the extended pass of a map without extended records; the load then
            // gives an empty buffer and the pass ends at once.
            uint32_t begin = 0;
            uint32_t end = 0;
            if (map->walk_pass == 0) {
                // The whole subdivision is read once to find its pointers. The polygon part is
                // then loaded by itself, so that offsets in walk_buffer count from the first
                // polygon.
                std::vector<uint8_t> all;
                uint32_t ranges[4][2];
                if (!LoadRange(area, map->data.pos + s.start, map->data.pos + s.end, all) ||
                    !KindRanges(all, s.flags, ranges)) {
                    return kBadRecord;
                }
                begin = map->data.pos + s.start + ranges[3][0];
                end = map->data.pos + s.start + ranges[3][1];
            } else if (map->walk_pass == 1 && !map->extended.empty()) {
                begin = map->ext_polygons.pos + map->extended[index].polygons[0];
                end = map->ext_polygons.pos + map->extended[index].polygons[1];
            }
            if (!LoadRange(area, begin, end, map->walk_buffer)) return kBadRecord;
            map->walk_base = static_cast<int32_t>(begin);
            map->walk_offset = 0;
            map->walk_loaded = true;
        }
        RecordReader reader(area, *map, s, index + 1);
        const uint32_t end = static_cast<uint32_t>(map->walk_buffer.size());
        // The offset has already moved past the record handed out last, so the next call resumes
        // behind it without reloading.
        while (map->walk_offset < end) {
            const bool read = map->walk_pass == 0
                                  ? reader.Shape(map->walk_buffer, map->walk_base, map->walk_offset,
                                                 end, false, f)
                                  : reader.Extended(map->walk_buffer, map->walk_base,
                                                    map->walk_offset, end, 0, f);
            // The offset has not moved, so a further call meets the same record and fails again;
            // the walk does not skip it.
            if (!read) return kBadRecord;
            // A set that lists nothing was never set up: every area passes.
            const bool kept = area->filter_set.count == 0 ||
                              MDB_vts_contains(&area->filter_set, f.type, f.subtype);
            if (kept && InSearchBox(area, f)) {
                AreaOf(f, out);
                // The copy lets CurrentArea repeat the area after the cursor has moved on.
                map->last_area = out;
                map->has_last_area = true;
                area->current_region = index + 1;
                return 0;
            }
        }
        // The buffer is used up: pass 0 is followed by pass 1 of the same subdivision, and then by
        // pass 0 of the next one.
        map->walk_loaded = false;
        if (++map->walk_pass == 2) {
            map->walk_pass = 0;
            ++map->walk_subdivision;
        }
    }
    area->current_region = map->walk_subdivision + 1;
    return kNoMore;
}

int FirstArea(MDB_work_area_type* area, PackedArea& out, unsigned short /*level*/,
              MDB_aux_info_type* aux) {
    // Starts the walk over and fetches from it. The level comes from current_level in the work
    // area, not from the argument.
    GmapMap* map = MapOf(area);
    if (map == nullptr) return kMdbBadArgument;
    uint32_t li = 0;
    if (!LevelIndex(*map, area->current_level, li)) return kNoMore;
    // A first area is the first of the level: a search that stopped early
    // leaves the region mid-level, and the next search must not skip what
    // lies before it.
    map->walk_subdivision = map->levels[li].first;
    map->walk_pass = 0;
    map->walk_loaded = false;
    map->has_last_area = false;
    if (aux != nullptr) aux->kind = kMdbAuxNoFeature;
    return NextArea(area, out);
}

int NextAreaEntry(MDB_work_area_type* area, PackedArea& out, unsigned short /*level*/,
                  MDB_aux_info_type* aux) {
    // Continues from the cursor FirstArea has set; the level must not change in between, since
    // walk_subdivision is an index within one level's range.
    if (aux != nullptr) aux->kind = kMdbAuxNoFeature;
    return NextArea(area, out);
}

int CurrentArea(MDB_work_area_type* area, PackedArea& out, unsigned short /*level*/,
                MDB_aux_info_type* aux) {
    GmapMap* map = MapOf(area);
    if (map == nullptr) return kMdbBadArgument;
    // Nothing is decoded here. The stored area stays available after the walk has reached its end,
    // until FirstArea clears it.
    if (!map->has_last_area) return kNoMore;
    if (aux != nullptr) aux->kind = kMdbAuxNoFeature;
    out = map->last_area;
    return 0;
}

// Combined maps are not read by this opener.
int NoCombinedArea(MDB_work_area_type*, PackedArea&, unsigned short, MDB_aux_info_type*,
                   FeatureFilterInclusionType*) {
    return kMdbBadArgument;
}
int NoNextCombinedArea(MDB_work_area_type*, PackedArea&, unsigned short, MDB_aux_info_type*) {
    return kMdbBadArgument;
}

// The map's point types: classic by their type byte, extended by 0x100 plus
// theirs, each with its subtype.
template <typename Visit>
void ForEachPointType(const GmapMap& map, Visit visit) {
    // Classic types come first and extended ones after them; PointLists reports an index in this
    // order, so it must not change.
    for (const TypeEntry& t : map.point_types) visit(t.type, t.subtype);
    for (const TypeEntry& t : map.ext_point_types)
        visit(static_cast<uint16_t>(0x100 + t.type), t.subtype);
}

// Counts the point types that pass the filter and gives the index of the first: matches at 2 and 4
// give index 2 and count 2. Without a match list_index is left as it was. count must not be null.
int PointLists(MDB_work_area_type* area, uint16_t* list_index, uint16_t /*lists*/, uint16_t* count,
               const void* /*extra*/, unsigned /*extra_flags*/) {
    GmapMap* map = MapOf(area);
    *count = 0;
    if (map == nullptr) return kMdbNotFound;  // no map holds no points
    uint16_t index = 0;
    bool first = true;
    ForEachPointType(*map, [&](uint16_t type, uint8_t subtype) {
        // An empty filter selects nothing here, while NextArea lets every area pass in that case.
        if (area->filter_set.count != 0 && MDB_vts_contains(&area->filter_set, type, subtype)) {
            if (first && list_index != nullptr) *list_index = index;
            first = false;
            ++*count;
        }
        ++index;
    });
    return *count != 0 ? 0 : kMdbNotFound;
}

// Answers from the type lists of the tree, so no feature data is read. Classic polygon types are
// looked up with subtype 0.
int PolygonListHolds(MDB_work_area_type* area, const MDB_vts_type* set) {
    GmapMap* map = MapOf(area);
    if (map == nullptr || set->count == 0) return 0;
    for (const TypeEntry& t : map->polygon_types) {
        if (MDB_vts_contains(set, t.type, 0)) return 1;
    }
    for (const TypeEntry& t : map->ext_polygon_types) {
        if (MDB_vts_contains(set, t.type, t.subtype)) return 1;
    }
    return 0;
}

// A filter's feature codes name polygon types in their low 16 bits.
FeatureListType FeaturesOf(const FeatureFilterInclusionType& filter) {
    FeatureListType list;
    for (uint32_t code : filter.inclusion) {
        // The cast drops the upper half: code 0x0001004B becomes type 0x4B. The mask of ones
        // beside it accepts every subtype bit.
        list.types.push_back(static_cast<uint16_t>(code));
        list.subtype_masks.push_back(0xFFFFFFFFu);
    }
    return list;
}

bool FilterListMatch(MDB_work_area_type* area, const FeatureFilterInclusionType& filter) {
    // Held in a local because MDB_vts_init receives pointers into its vectors and the set is used
    // right after.
    const FeatureListType list = FeaturesOf(filter);
    MDB_vts_type set;
    MDB_vts_init(&set, list.types.data(), list.subtype_masks.data(),
                 static_cast<unsigned>(list.types.size()));
    return PolygonListHolds(area, &set) != 0;
}

void FmiBits(MDB_work_area_type* area, uint16_t* mask) {
    GmapMap* map = MapOf(area);
    if (map == nullptr) return;
    // The result has 16 bits, so categories from 16 on are left out.
    for (unsigned category = 0; category < mdb_fnd_ftr_mnu_itm_cnt && category < 16; ++category) {
        MDB_vts_type set;
        MDB_vts_init(&set, MDB_get_fmi_pt_types(category), MDB_get_fmi_pt_sub_types(category),
                     MDB_get_fmi_nmbr_pt_types(category));
        if (set.count == 0) continue;
        bool found = false;
        ForEachPointType(*map, [&](uint16_t type, uint8_t subtype) {
            found = found || MDB_vts_contains(&set, type, subtype);
        });
        // Bits are added to what the caller passed in, so the mask has to be initialised there.
        // Category 3 sets 0x0008.
        if (found) *mask = static_cast<uint16_t>(*mask | (1u << category));
    }
}

// This and the similar entries below report that nothing was found and leave the caller's output
// arguments unwritten.
bool NoLineStyle(MDB_work_area_type*, uint32_t, LineDrawType*) { return false; }
bool NoFillStyle(MDB_work_area_type*, uint32_t, AreaDrawType*) { return false; }
bool NoPointSymbol(MDB_work_area_type*, uint32_t, PointDrawType*) { return false; }
// Clears the pointer without freeing anything.
void ReleaseNothing(MDB_work_area_type* area) { area->unpacked_way = nullptr; }
int NoTimeZones(MDB_work_area_type*, uint32_t, uint32_t, bool&, int&, int&) { return kMdbNotFound; }
bool LabelsFromLabelFile(MDB_work_area_type*, uint32_t, UNI::String&) { return false; }
void IgnoreSearchBox(MDB_work_area_type*, scposn_type_) {}

// The entries are matched by position. Several share one signature, such as the first, next and
// current area calls, so the compiler would not notice if two of them were swapped.
constexpr MdbMapOpener kGmapOpener{
    OpenExt,         OpenDbFile,     MapInfo,          FirstArea,
    NextAreaEntry,   CurrentArea,    NoCombinedArea,   NoNextCombinedArea,
    NoCombinedArea,  PointLists,     PolygonListHolds, FilterListMatch,
    FeaturesOf,      FmiBits,        NoLineStyle,      NoFillStyle,
    NoPointSymbol,   ReleaseNothing, NoTimeZones,      LabelsFromLabelFile,
    IgnoreSearchBox,
};

}  // namespace

// The table is a constant, so the reference stays valid for the whole run and can be kept.
const MdbMapOpener& mdb_gmap_map_opener() { return kGmapOpener; }

// Hands over the features of one level, subdivision by subdivision, without applying the filter
// set or the search box. It uses its own buffers and not the area cursor, so a polygon walk in
// progress keeps its place.
int mdb_gmap_walk_level(MDB_work_area_type* area, uint8_t level,
                        const std::function<bool(const GmapFeature&)>& visit) {
    GmapMap* map = MapOf(area);
    uint32_t li = 0;
    if (map == nullptr || (area->open_subfiles & kMdbOpenRegionFile) == 0 || !visit ||
        !LevelIndex(*map, level, li)) {
        return kMdbBadArgument;
    }
    const Level& lv = map->levels[li];
    std::vector<uint8_t> bytes;
    // One feature object is reused for every record, so visit must copy whatever it wants to keep.
    GmapFeature f;
    for (uint32_t index = lv.first; index < lv.first + lv.count; ++index) {
        const Subdivision& s = map->subdivisions[index];
        RecordReader reader(area, *map, s, index + 1);
        const uint32_t base = map->data.pos + s.start;
        uint32_t ranges[4][2];
        if (!LoadRange(area, base, map->data.pos + s.end, bytes) ||
            !KindRanges(bytes, s.flags, ranges)) {
            return kBadRecord;
        }
        // Kinds 0 and 1 are points and indexed points, 2 is lines and 3 polygons. The offsets
        // count from the start of the subdivision, so base is the matching file position.
        for (int kind = 0; kind < 4; ++kind) {
            uint32_t offset = ranges[kind][0];
            while (offset < ranges[kind][1]) {
                const bool read = kind < 2
                                      ? reader.Point(bytes, offset, ranges[kind][1], kind == 1, f)
                                      : reader.Shape(bytes, static_cast<int32_t>(base), offset,
                                                     ranges[kind][1], kind == 2, f);
                if (!read) return kBadRecord;
                // A visitor that stops the walk gets the same status 0 as one that saw it all.
                if (!visit(f)) return 0;
            }
        }
        if (map->extended.empty()) continue;
        const ExtendedRange& e = map->extended[index];
        // The order of both arrays is the kind number Extended expects: polygons, lines, points.
        const Section* sections[3] = {&map->ext_polygons, &map->ext_lines, &map->ext_points};
        const uint32_t* bounds[3] = {e.polygons, e.lines, e.points};
        for (int kind = 0; kind < 3; ++kind) {
            const uint32_t begin = sections[kind]->pos + bounds[kind][0];
            // Replaces the classic bytes, which are finished with by now; offsets therefore
            // restart at 0 and begin serves as the base.
            if (!LoadRange(area, begin, sections[kind]->pos + bounds[kind][1], bytes)) {
                return kBadRecord;
            }
            uint32_t offset = 0;
            const uint32_t end = static_cast<uint32_t>(bytes.size());
            while (offset < end) {
                if (!reader.Extended(bytes, static_cast<int32_t>(begin), offset, end, kind, f)) {
                    return kBadRecord;
                }
                if (!visit(f)) return 0;
            }
        }
    }
    return 0;
}

}  // namespace Velmarsh::Mdb

namespace {

// Decodes one delta stream of the feature sub-file and appends its points. The seek puts the file
// at the stream before the decoder runs. A result of 0 means failure, and points then has its
// former size again.
uint32_t Decode(MDB_work_area_type* area, int32_t stream_pos, uint32_t stream_bytes,
                uint8_t stream_flags, uint8_t coord_bits, scposn_type_ first,
                std::vector<scposn_type_>& points) {
    if (area == nullptr || stream_pos < 0 || stream_bytes == 0 || coord_bits == 0 ||
        coord_bits > 24 || mdb_fseek(area->feature_file, stream_pos, 0) != stream_pos) {
        return 0;
    }
    mdb_unpck_dlts_ws_type state;
    state.coord_bits = coord_bits;
    state.stream_flags = stream_flags;
    state.stream_bytes = stream_bytes;
    state.first = first;
    state.work_area = area;
    // The vector may already hold points, so the new ones are counted from here.
    const std::size_t before = points.size();
    // The limit is the decoder's 16-bit point count.
    const uint32_t count = mdb_unpck_dlts(&state, points, 0xFFFF, false);
    if (count == 0) {
        points.resize(before);
        return 0;
    }
    // A repeated last point is dropped, once: five decoded points whose last two are equal become
    // four. The count returned is therefore taken from the vector, not from the decoder.
    const std::size_t size = points.size();
    if (size - before >= 2 && points[size - 1].lat == points[size - 2].lat &&
        points[size - 1].lon == points[size - 2].lon) {
        points.pop_back();
    }
    return static_cast<uint32_t>(points.size() - before);
}

}  // namespace

uint32_t mdb_get_common(MDB_work_area_type* area, int32_t stream_pos, uint32_t stream_bytes,
                        uint8_t stream_flags, uint8_t coord_bits, scposn_type_ first,
                        std::vector<scposn_type_>& points) {
    // Keeps just the extra-bit flag, so a caller cannot switch on another stream mode by way of
    // the flags.
    return Decode(area, stream_pos, stream_bytes,
                  static_cast<uint8_t>(stream_flags & kMdbDltExtraBit), coord_bits, first, points);
}

uint32_t mdb_aux_get_common(MDB_work_area_type* area, int32_t stream_pos, uint32_t stream_bytes,
                            uint8_t coord_bits, scposn_type_ first,
                            std::vector<scposn_type_>& points) {
    // Extended records have no flag for the extra bit outside the stream, so the mode is fixed and
    // there is no flags argument.
    return Decode(area, stream_pos, stream_bytes, kMdbDltDeclaresExtra, coord_bits, first, points);
}
