#pragma once
// The map opener of maps made of separate sub-files (tree, feature and label
// sub-files, map_type 0), on a mounted map disk or as files of the unified
// file system: the table the engine installs by default (mdb_map_opener.h),
// the shape readers that hand coordinate streams to the delta decoder, and a
// walk over every feature of a level for the map's other readers.
//
// What it reads: the tree header's box, sections, map identifier and format
// letter; the levels with their coordinate bits; the subdivisions with their
// data ranges; the type overviews (polygons, points and the extended-type
// groups); the copyright records; the feature sub-file's classic and
// extended records; the label header values the work area keeps. Every
// length and position is checked against its sub-file before it is used: a
// header that points outside its file does not open (status 3).
//
// Two fields lie past the header lengths the layouts describe, so the
// opener decided where they are: the feature sub-file's Huffman table
// section (position and length at 0x7D and 0x81) and the table number of
// Huffman-coded labels (label header byte 0xC4); shorter headers have none.
//
// What it does not read: combined map files (map_type 1), routing networks
// beyond the road labels the network sub-file names, time-zone records, the
// local style fields, the inner search box (searches answer every area of
// the outer box).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/mapdb/mdb/mdb_semicircles.h"

struct MDB_work_area_type;

namespace Velmarsh::Mdb {

struct MdbMapOpener;

// The opener of maps of separate sub-files: the engine's default table.
const MdbMapOpener& mdb_gmap_map_opener();

enum class GmapFeatureKind : uint8_t { kPoint, kIndexedPoint, kLine, kPolygon };

// One feature as the level walk hands it out.
struct GmapFeature {
    GmapFeatureKind kind = GmapFeatureKind::kPoint;
    // Classic records: the type bits of the record (points 8, lines 6,
    // polygons 7). Extended records: the type byte, plus 0x100 for points.
    uint16_t type = 0;
    uint8_t subtype = 0;
    bool extended = false;
    // Lines only: the one-way flag of the record.
    bool direction = false;
    // The label number for mdb_get_lbl_offset (POI and road records already
    // followed); 0 without a label.
    uint32_t label = 0;
    // The subdivision (numbered from 1) and the level number it lies on.
    uint32_t subdivision = 0;
    uint8_t level = 0;
    // Semicircles; one point for points, the decoded outline or course else.
    std::vector<scposn_type_> points;
};

// Calls visit with every feature of the subdivisions of level (a level
// number, 0 the most detailed) of the open map, in subdivision and record
// order; visit returns false to stop. 0 when the walk ended or was stopped,
// 1 for a work area without an open map or an unknown level, 2 for a record
// that overruns its subdivision or a stream that cannot be read.
int mdb_gmap_walk_level(MDB_work_area_type* area, uint8_t level,
                        const std::function<bool(const GmapFeature&)>& visit);

}  // namespace Velmarsh::Mdb

// The shape readers: each positions the feature sub-file at the stream's
// first byte (the base-width byte), sets up the delta-stream state (the
// level's coordinate bits, the stream flags, the stream's byte count, the
// first point in semicircles) and appends the decoded points to points.
// mdb_get_common reads the streams of classic line and polygon records
// (flags bit 0 when every point carries an extra bit); mdb_aux_get_common
// those of extended records, which declare their extra bits. A last point
// equal to its predecessor is the writer's zero padding read as a delta and
// is dropped. The number of points, 0 when the stream cannot be read.
uint32_t mdb_get_common(MDB_work_area_type* area, int32_t stream_pos, uint32_t stream_bytes,
                        uint8_t stream_flags, uint8_t coord_bits, scposn_type_ first,
                        std::vector<scposn_type_>& points);
uint32_t mdb_aux_get_common(MDB_work_area_type* area, int32_t stream_pos, uint32_t stream_bytes,
                            uint8_t coord_bits, scposn_type_ first,
                            std::vector<scposn_type_>& points);
