#include "engine/mapdb/mdb/mdb_mar.h"

#include <cstring>
#include <utility>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_geometry.h"
#include "engine/mapdb/mdb/mdb_map_id.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr int kNotFound = 3;
constexpr char kSignature[] = "KELDRA MAR";
constexpr unsigned kHeaderBytes = 37;
constexpr unsigned kLayerRecordBytes = 92;
constexpr unsigned kVertexBlockBytes = 12;

// Bytes of a number of at most max_value; with a flag bit each bound is one
// byte lower.
unsigned SizedWidth(uint32_t max_value, bool with_flag = false) {
    if (with_flag) {
        if (max_value <= 0xFFu) return 2;
        if (max_value < 0x10000u) return 3;
        return 4;
    }
    if (max_value <= 0xFFu) return 1;
    if (max_value < 0x10000u) return 2;
    if (max_value < 0x1000000u) return 3;
    return 4;
}

uint32_t Mask(unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Reads width bytes little-endian at the byte position of record index of
// table, at offset inside the record; positions past 2^31 are refused.
int ReadField(const MarWorkArea* mar, const mdb_mar_table_t& table, uint32_t index, uint32_t offset,
              unsigned width, uint32_t* value) {
    const uint64_t at = uint64_t{table.position} + uint64_t{index} * table.record_size + offset;
    if (width == 0 || width > 4 || at + width > static_cast<uint64_t>(INT32_MAX)) return 1;
    uint8_t bytes[4] = {};
    if (int status = mdb_fread(mar->file, static_cast<int>(at), bytes, width); status != 0)
        return status;
    *value = UTL_get_le(bytes, width);
    return 0;
}

mdb_mar_table_t Table(const uint8_t* p, uint32_t start) {
    mdb_mar_table_t t{};
    t.position = start + UTL_get_le(p, 4);
    t.record_size = UTL_get_le(p + 4, 4);
    t.length = UTL_get_le(p + 8, 4);
    t.count = t.record_size == 0 ? 0 : t.length / t.record_size;
    return t;
}

// The node's three fields with its flag bits taken out.
struct NodeFields {
    uint32_t first_adj = 0;
    uint32_t first_bk = 0;
    uint32_t radius = 0;
    uint8_t flag_a = 0;
    uint8_t flag_b = 0;
};

int ReadNodeFields(const MarWorkArea* mar, uint32_t index, NodeFields* out) {
    const mdb_mar_lyr_info_t& layer = mar->layer;
    unsigned w_adj = SizedWidth(layer.adjacencies.count);
    const unsigned w_bk = SizedWidth(layer.back_adjacencies.count);
    const unsigned w_rad = SizedWidth(static_cast<uint32_t>(
        uint64_t{8} * layer.radius_length > 0xFFFFFFFFu ? 0xFFFFFFFFu : 8u * layer.radius_length));
    if (layer.nodes.record_size == w_rad + w_adj + w_bk + 1)
        w_adj = SizedWidth(layer.adjacencies.count, true);
    if (w_adj + w_bk + w_rad > layer.nodes.record_size) return 1;
    if (int s = ReadField(mar, layer.nodes, index, 0, w_adj, &out->first_adj); s != 0) return s;
    if (int s = ReadField(mar, layer.nodes, index, w_adj, w_bk, &out->first_bk); s != 0) return s;
    if (int s = ReadField(mar, layer.nodes, index, w_adj + w_bk, w_rad, &out->radius); s != 0)
        return s;
    auto take = [](uint32_t& field, unsigned bit) {
        const uint8_t flag = static_cast<uint8_t>(field >> bit & 1u);
        field &= ~(1u << bit);
        return flag;
    };
    unsigned radius_bits = 8 * w_rad;
    switch (layer.node_flag_kind) {
        case 1:
            out->flag_a = take(out->radius, 8 * w_rad - 1);
            radius_bits -= 1;
            break;
        case 2:
            out->flag_a = take(out->first_adj, 8 * w_adj - 1);
            break;
        case 3:
            out->flag_a = take(out->first_bk, 8 * w_bk - 1);
            break;
        default:
            break;
    }
    if (layer.node_flag2) out->flag_b = take(out->first_adj, 8 * w_adj - 2);
    if (out->radius == Mask(radius_bits)) out->radius = kMdbMarNoRadius;
    return 0;
}

// Bit reader of the radius data: least significant bit first.
struct RadiusBits {
    const MarWorkArea* mar;
    uint64_t bit;  // from the start of the radius data
    uint64_t end;  // bits in the radius data

    int Take(unsigned n, uint32_t* value) {
        if (n > 32 || bit + n > end) return 1;
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit) {
            uint8_t byte = 0;
            const uint64_t at = mar->layer.radius_position + bit / 8;
            if (at > static_cast<uint64_t>(INT32_MAX)) return 1;
            if (int s = mdb_fread(mar->file, static_cast<int>(at), &byte, 1); s != 0) return s;
            v |= static_cast<uint32_t>(byte >> (bit % 8) & 1u) << i;
        }
        *value = v;
        return 0;
    }
};

struct BridgeSearch {
    const MarWorkArea* mar;
    unsigned width;
    uint32_t node;
};

int CompareBridge(void* context, int index) {
    const auto* search = static_cast<const BridgeSearch*>(context);
    const mdb_mar_table_t& bridges = search->mar->layer.bridges;
    if (index < 0 || static_cast<uint32_t>(index) >= bridges.count) return MDB_BSCF_STOP;
    uint32_t value = 0;
    if (ReadField(search->mar, bridges, static_cast<uint32_t>(index), 0, search->width, &value) !=
        0) {
        return MDB_BSCF_STOP;
    }
    if (search->node < value) return MDB_BSCF_AFTER;
    if (search->node > value) return MDB_BSCF_BEFORE;
    return MDB_BSCF_EQUAL;
}

}  // namespace

int mdb_mar_read_header(MarWorkArea* mar, const Velmarsh::Mdb::FileInfo& file) {
    if (mar == nullptr || file.path.empty()) return 1;
    mar->file = mdb_fclose(mar->file);
    mar->has_layer = false;
    mar->layer_count = 0;
    mar->base = file.map_id;
    if (!MDB_is_gmp(file)) return kNotFound;
    int32_t start = 0;
    uint16_t value = 0;
    const int found = Velmarsh::Mdb::mdb_gmap_open_db_file(mar->file, file, ".MAR", &start, &value);
    if (found == 1) return kNotFound;
    if (found != 0) return found;
    if (start < 0) return 1;
    mar->start = static_cast<uint32_t>(start);
    uint8_t header[kHeaderBytes] = {};
    if (int status = mdb_fread(mar->file, start, header, kHeaderBytes); status != 0) return status;
    if (std::memcmp(header + 2, kSignature, 10) != 0 || UTL_get_le(header + 12, 2) != 1) return 1;
    mar->layer_table_position = mar->start + UTL_get_le(header + 21, 4);
    mar->layer_record_size = UTL_get_le(header + 25, 4);
    mar->layer_table_length = UTL_get_le(header + 29, 4);
    mar->layer_count =
        mar->layer_record_size == 0 ? 0 : mar->layer_table_length / mar->layer_record_size;
    if (mar->layer_count == 0) return 0;
    const int status = mdb_mar_read_layer_header(mar, 0, &mar->layer);
    mar->has_layer = status == 0;
    return status;
}

int mdb_mar_read_layer_header(MarWorkArea* mar, unsigned index, mdb_mar_lyr_info_t* layer) {
    if (mar == nullptr || layer == nullptr || index >= mar->layer_count) return 1;
    const uint64_t at =
        uint64_t{mar->layer_table_position} + uint64_t{index} * mar->layer_record_size;
    if (at + kLayerRecordBytes > static_cast<uint64_t>(INT32_MAX)) return 1;
    uint8_t r[kLayerRecordBytes] = {};
    if (int status = mdb_fread(mar->file, static_cast<int>(at), r, kLayerRecordBytes); status != 0)
        return status;
    // Table positions are kept as positions in the container.
    const uint32_t start = mar->start;
    *layer = {};
    layer->layer_depth = UTL_get_le(r, 4);
    const uint32_t flags = UTL_get_le(r + 4, 4);
    layer->node_flag_kind = flags & 3u;
    layer->node_flag2 = (flags >> 2) & 1u;
    layer->nodes = Table(r + 8, start);
    layer->vertices = Table(r + 20, start);
    layer->vertex_blocks = Table(r + 32, start);
    layer->adjacencies = Table(r + 44, start);
    layer->back_adjacencies = Table(r + 56, start);
    layer->radius_position = start + UTL_get_le(r + 68, 4);
    layer->radius_length = UTL_get_le(r + 72, 4);
    layer->bridges = Table(r + 76, start);
    layer->vtx_index_bits = r[88];
    layer->vtx_block_bits = r[89];
    layer->radius_bits = r[90];
    layer->radius_scale = r[91];
    layer->index = static_cast<uint8_t>(index);
    return 0;
}

int mdb_mar_open_layer_at_depth(MarWorkArea* mar, int depth) {
    if (mar == nullptr) return 1;
    if (mar->has_layer && int64_t{mar->layer.layer_depth} == depth) return 0;
    for (unsigned i = 0; i < mar->layer_count; ++i) {
        mdb_mar_lyr_info_t layer{};
        if (int status = mdb_mar_read_layer_header(mar, i, &layer); status != 0) return status;
        if (int64_t{layer.layer_depth} >= depth) {
            mar->layer = layer;
            mar->has_layer = true;
            return 0;
        }
    }
    return kNotFound;
}

int mdb_mar_read_node(MarWorkArea* mar, mdb_mar_node_t* node) {
    if (mar == nullptr || node == nullptr || !mar->has_layer) return 1;
    const mdb_mar_lyr_info_t& layer = mar->layer;
    if (node->node_index >= layer.nodes.count) return 1;
    NodeFields fields;
    if (int status = ReadNodeFields(mar, node->node_index, &fields); status != 0) return status;
    node->first_adj = fields.first_adj;
    node->first_bk = fields.first_bk;
    node->radius_bit = fields.radius;
    node->flag_a = fields.flag_a;
    node->flag_b = fields.flag_b;
    uint32_t next_adj = layer.adjacencies.count;
    uint32_t next_bk = layer.back_adjacencies.count;
    if (node->node_index + 1 < layer.nodes.count) {
        NodeFields next;
        if (int status = ReadNodeFields(mar, node->node_index + 1, &next); status != 0)
            return status;
        next_adj = next.first_adj;
        next_bk = next.first_bk;
    }
    // The lists of a node end where the next node's begin; a list that ends
    // before it begins, or past its table, is a bad file.
    if (next_adj < node->first_adj || next_bk < node->first_bk ||
        next_adj > layer.adjacencies.count || next_bk > layer.back_adjacencies.count) {
        return 1;
    }
    node->adj_count = next_adj - node->first_adj;
    node->bk_count = next_bk - node->first_bk;
    return 0;
}

int mdb_mar_read_adj(MarWorkArea* mar, unsigned index, unsigned node, mdb_mar_adj_t* adjacency) {
    if (mar == nullptr || adjacency == nullptr || !mar->has_layer) return 1;
    const mdb_mar_lyr_info_t& layer = mar->layer;
    if (index >= layer.adjacencies.count) return 1;
    const unsigned w_node = SizedWidth(layer.nodes.count);
    const unsigned w_vtx = (layer.vtx_index_bits + layer.vtx_block_bits + 7u) / 8u;
    uint32_t n1 = 0, n2 = 0, v1 = 0, v2 = 0;
    if (int s = ReadField(mar, layer.adjacencies, index, 0, w_node, &n1); s != 0) return s;
    if (int s = ReadField(mar, layer.adjacencies, index, w_node, w_node, &n2); s != 0) return s;
    if (int s = ReadField(mar, layer.adjacencies, index, 2 * w_node, w_vtx, &v1); s != 0) return s;
    if (int s = ReadField(mar, layer.adjacencies, index, 2 * w_node + w_vtx, w_vtx, &v2); s != 0)
        return s;
    scposn_type_ p1{}, p2{};
    unsigned char f1 = 0, f2 = 0;
    if (int s = mar_read_vtx(mar, v1, &p1, &f1); s != 0) return s;
    if (int s = mar_read_vtx(mar, v2, &p2, &f2); s != 0) return s;
    int status = 0;
    uint32_t far = n2 == 0 ? kMdbMarNoNode : n2 - 1;
    if (node == far) {
        std::swap(p1, p2);
        std::swap(f1, f2);
        if (n1 == 0) {
            far = 0;
            status = kNotFound;
        } else {
            far = n1 - 1;
        }
    }
    adjacency->packed = (adjacency->packed & 0xFC000000u) | (far & 0xFFFFFFu) | uint32_t{f1} << 24 |
                        uint32_t{f2} << 25;
    adjacency->first = p1;
    adjacency->second = p2;
    return status;
}

int mdb_mar_read_bk_adj(MarWorkArea* mar, unsigned index, unsigned node, mdb_mar_adj_t* adjacency) {
    if (mar == nullptr || adjacency == nullptr || !mar->has_layer) return 1;
    const mdb_mar_lyr_info_t& layer = mar->layer;
    if (index >= layer.back_adjacencies.count) return 1;
    uint32_t adj = 0;
    if (int s = ReadField(mar, layer.back_adjacencies, index, 0,
                          SizedWidth(layer.adjacencies.count), &adj);
        s != 0) {
        return s;
    }
    return mdb_mar_read_adj(mar, adj, node, adjacency);
}

int mdb_mar_read_frst_adj(MarWorkArea* mar, mdb_mar_adj_read_wa_t* walk, mdb_mar_adj_t* adjacency) {
    if (walk == nullptr) return 1;
    walk->left = walk->node.adj_count + walk->node.bk_count;
    return mdb_mar_read_nxt_adj(mar, walk, adjacency);
}

int mdb_mar_read_nxt_adj(MarWorkArea* mar, mdb_mar_adj_read_wa_t* walk, mdb_mar_adj_t* adjacency) {
    if (mar == nullptr || walk == nullptr || adjacency == nullptr) return 1;
    const uint32_t n = walk->left;
    if (n == 0) return kNotFound;
    walk->left = n - 1;
    const mdb_mar_node_t& node = walk->node;
    if (n > node.bk_count) {
        return mdb_mar_read_adj(mar, node.first_adj + node.adj_count - (n - node.bk_count),
                                node.node_index, adjacency);
    }
    return mdb_mar_read_bk_adj(mar, node.first_bk + node.bk_count - n, node.node_index, adjacency);
}

int mar_read_vtx(MarWorkArea* mar, unsigned reference, scposn_type_* position,
                 unsigned char* flag) {
    if (mar == nullptr || position == nullptr || !mar->has_layer) return 1;
    const mdb_mar_lyr_info_t& layer = mar->layer;
    const unsigned index_bits = layer.vtx_index_bits;
    const unsigned block_bits = layer.vtx_block_bits;
    const uint32_t block =
        block_bits == 0 || index_bits >= 32 ? 0 : (reference >> index_bits) & Mask(block_bits);
    const uint32_t index = index_bits == 0 ? 0 : reference & Mask(index_bits);
    if (block >= layer.vertex_blocks.count || index >= layer.vertices.count) return kNotFound;
    if (layer.vertex_blocks.record_size < kVertexBlockBytes) return 1;
    uint32_t base = 0, lon = 0, lat = 0;
    if (int s = ReadField(mar, layer.vertex_blocks, block, 0, 4, &base); s != 0) return s;
    if (int s = ReadField(mar, layer.vertex_blocks, block, 4, 4, &lon); s != 0) return s;
    if (int s = ReadField(mar, layer.vertex_blocks, block, 8, 4, &lat); s != 0) return s;
    // Two deltas and a flag bit fill the vertex record; a record wider than
    // 8 bytes would give deltas beyond 32 bits.
    const uint32_t size = layer.vertices.record_size;
    if (size == 0 || size > 8) return 1;
    const uint64_t at = uint64_t{layer.vertices.position} + base + uint64_t{index} * size;
    if (at + size > static_cast<uint64_t>(INT32_MAX)) return 1;
    uint8_t bytes[8] = {};
    if (int s = mdb_fread(mar->file, static_cast<int>(at), bytes, size); s != 0) return s;
    uint64_t bits = 0;
    for (uint32_t i = 0; i < size; ++i) bits = bits << 8 | bytes[i];
    const unsigned total = 8 * size;
    const unsigned m = (total - 1) / 2;
    const uint32_t lat_delta = static_cast<uint32_t>(bits >> (total - m)) & Mask(m);
    const uint32_t lon_delta = static_cast<uint32_t>(bits >> (total - 2 * m)) & Mask(m);
    const unsigned flag_bit = static_cast<unsigned>(bits >> (total - 2 * m - 1)) & 1u;
    position->lat = static_cast<int32_t>((lat + lat_delta) * 16u);
    position->lon = static_cast<int32_t>((lon + lon_delta) * 16u);
    if (flag != nullptr) *flag = static_cast<unsigned char>(flag_bit);
    return 0;
}

int mdb_mar_read_bridge_height(MarWorkArea* mar, unsigned node, unsigned* height) {
    if (mar == nullptr || height == nullptr || !mar->has_layer) return 1;
    const mdb_mar_table_t& bridges = mar->layer.bridges;
    if (bridges.count == 0) return kNotFound;
    BridgeSearch search{mar, SizedWidth(mar->layer.nodes.count), node};
    int first = 0;
    const int matches =
        mdb_binary_search(CompareBridge, &search, 0, static_cast<int>(bridges.count - 1), &first);
    if (matches <= 0) return kNotFound;
    if (matches > 1) return 1;
    if (bridges.record_size <= search.width) return 1;
    const unsigned width = bridges.record_size - search.width;
    if (width > 4) return 1;
    uint32_t value = 0;
    if (int s = ReadField(mar, bridges, static_cast<uint32_t>(first), search.width, width, &value);
        s != 0)
        return s;
    *height = value == Mask(8 * width) ? kMdbMarNoHeight : value;
    return 0;
}

int mdb_mar_read_radius(MarWorkArea* mar, const mdb_mar_node_t* node, unsigned entry,
                        unsigned char* radius) {
    if (mar == nullptr || node == nullptr || radius == nullptr || !mar->has_layer) return 1;
    if (node->radius_bit == kMdbMarNoRadius) {
        *radius = 255;
        return 0;
    }
    if (entry == 0xFFFFFFFFu) {
        *radius = 0;
        return 0;
    }
    const mdb_mar_lyr_info_t& layer = mar->layer;
    if (layer.radius_bits == 0 || layer.radius_bits > 31) return 1;
    RadiusBits reader{mar, node->radius_bit, uint64_t{layer.radius_length} * 8};
    uint32_t value = 0;
    bool has_value = false;
    for (unsigned i = 0; i <= entry; ++i) {
        uint32_t present = 0;
        if (int s = reader.Take(1, &present); s != 0) return s;
        has_value = present != 0;
        if (has_value) {
            if (int s = reader.Take(layer.radius_bits, &value); s != 0) return s;
        }
    }
    if (!has_value) {
        *radius = 255;
        return 0;
    }
    const uint32_t v = value == 0 ? 1 : value;
    *radius = static_cast<unsigned char>(uint64_t{v} * (255u - layer.radius_scale) /
                                         Mask(layer.radius_bits));
    return 0;
}
