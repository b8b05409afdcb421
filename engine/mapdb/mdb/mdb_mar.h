#pragma once
// The MAR routing-graph sub-file of a combined ".GMP" map: its layers, each
// built for a depth, with nodes, adjacencies (edges), back adjacencies,
// bit-packed vertex positions, per-node radius lists and bridge heights.
//
// Status: 0 success; 1 a bad argument, a bad file or an index out of range;
// 3 not found (no MAR sub-file, no such layer, no far node, not in the
// table); else the file layer's error. Readers stop at their first failing
// read; an output may then be partly filled.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_semicircles.h"

namespace Velmarsh::Mdb {
struct FileInfo;
}

// One table of a layer: byte position in the container, record size,
// length in bytes and the record count derived from them.
struct mdb_mar_table_t {
    uint32_t position;
    uint32_t record_size;
    uint32_t length;
    uint32_t count;  // length / record_size; 0 when record_size is 0
};

struct mdb_mar_lyr_info_t {
    uint32_t layer_depth;
    mdb_mar_table_t nodes;
    mdb_mar_table_t vertices;
    mdb_mar_table_t vertex_blocks;
    mdb_mar_table_t adjacencies;
    mdb_mar_table_t back_adjacencies;
    mdb_mar_table_t bridges;
    uint32_t radius_position;
    uint32_t radius_length;  // bytes
    uint8_t vtx_index_bits;  // low bits of a vertex reference: the index in its block
    uint8_t vtx_block_bits;  // the block number above them
    uint8_t radius_bits;
    uint8_t radius_scale;
    uint8_t index;           // in the layer table
    uint8_t node_flag_kind;  // 0 none, 1 radius, 2 adjacency, 3 back adjacency field
    uint8_t node_flag2;
};

struct MarWorkArea {
    MDB_file_handle file;
    uint32_t base = 0;   // the container's value from the file information, kept only
    uint32_t start = 0;  // of the sub-file in its container
    uint32_t layer_table_position = 0;
    uint32_t layer_record_size = 0;
    uint32_t layer_table_length = 0;
    uint32_t layer_count = 0;
    bool has_layer = false;
    mdb_mar_lyr_info_t layer{};
};

inline constexpr uint32_t kMdbMarNoRadius = 0xFFFFFFFFu;
inline constexpr uint32_t kMdbMarNoNode = 0xFFFFFFu;
inline constexpr uint32_t kMdbMarNoHeight = 0xFFFFFFFFu;

struct mdb_mar_node_t {
    uint32_t node_index;  // set by the caller
    uint32_t radius_bit;  // bit position of the radius list; kMdbMarNoRadius when none
    uint32_t first_adj;
    uint32_t adj_count;
    uint32_t first_bk;
    uint32_t bk_count;
    uint8_t flag_a;
    uint8_t flag_b;
};

struct mdb_mar_adj_t {
    // Bits 0-23 the far node (kMdbMarNoNode when none), bit 24 the flag of the
    // first position, bit 25 of the second; bits 26-31 are the caller's.
    uint32_t packed;
    scposn_type_ first;  // the caller's end
    scposn_type_ second;
};

struct mdb_mar_adj_read_wa_t {
    uint32_t left;
    mdb_mar_node_t node;
};

// Opens the map's MAR sub-file and selects layer 0.
int mdb_mar_read_header(MarWorkArea* mar, const Velmarsh::Mdb::FileInfo& file);
int mdb_mar_read_layer_header(MarWorkArea* mar, unsigned index, mdb_mar_lyr_info_t* layer);
// Selects the first layer whose depth is at least depth.
int mdb_mar_open_layer_at_depth(MarWorkArea* mar, int depth);
int mdb_mar_read_node(MarWorkArea* mar, mdb_mar_node_t* node);
int mdb_mar_read_adj(MarWorkArea* mar, unsigned index, unsigned node, mdb_mar_adj_t* adjacency);
int mdb_mar_read_bk_adj(MarWorkArea* mar, unsigned index, unsigned node, mdb_mar_adj_t* adjacency);
// Every adjacency of walk->node (read by the caller), forward ones first.
int mdb_mar_read_frst_adj(MarWorkArea* mar, mdb_mar_adj_read_wa_t* walk, mdb_mar_adj_t* adjacency);
int mdb_mar_read_nxt_adj(MarWorkArea* mar, mdb_mar_adj_read_wa_t* walk, mdb_mar_adj_t* adjacency);
int mar_read_vtx(MarWorkArea* mar, unsigned reference, scposn_type_* position, unsigned char* flag);
int mdb_mar_read_bridge_height(MarWorkArea* mar, unsigned node, unsigned* height);
// The radius of entry of the node's list: 255 when the node has no list or
// the entry no value; 0 for entry 0xFFFFFFFF.
int mdb_mar_read_radius(MarWorkArea* mar, const mdb_mar_node_t* node, unsigned entry,
                        unsigned char* radius);
