// The MAR routing-graph reader over a sub-file built here and served by a
// test opener.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_mar.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"

namespace {

// Builds a small routing graph as raw bytes, places it behind filler in a container and checks
// what the MAR reader decodes from it. MarFile lays out the header, layer records and tables, and
// a test may patch bytes of the result before Open installs it in g_container and reads the
// header. The reader reaches those bytes through OpenMar, which the fixture puts into the opener
// table and takes out again afterwards. The header has to be read first, since the layer it
// selects supplies the tables for nodes, vertices, adjacencies, heights and radii.
constexpr int32_t kStart = 8;
std::vector<uint8_t> g_container;

// An empty container stands for a map without the sub-file, so clearing g_container makes the open
// fail with 1. A start of 8 rather than 0 exposes a reader that does not add it to the positions
// stored in the file.
int OpenMar(MDB_file_handle& handle, const Velmarsh::Mdb::FileInfo&, const char* extension,
            int32_t* start, uint16_t*) {
    if (g_container.empty() || std::strcmp(extension, ".MAR") != 0) {
        *start = 0;
        return 1;
    }
    handle = mdb_test::MemoryHandle(g_container);
    *start = kStart;
    return 0;
}

// Positions count from the start of the sub-file, not of the container. The 92-byte layer records
// begin at 40, so three of them end at 316 and a fourth would run into the nodes at 320.
enum : uint32_t {
    kLayers = 40,
    kNodes = 320,
    kVertices = 340,
    kBlocks = 360,
    kAdjacencies = 380,
    kBackAdjacencies = 400,
    kBridges = 410,
    kRadius = 420,
};

// Vertex i: latitude delta i + 1, longitude delta 2 (i + 1), flag i & 1; 19-bit deltas.
void PutVertex(std::vector<uint8_t>& mar, uint32_t i) {
    // Latitude takes bits 21-39, longitude bits 2-20 and the flag bit 1. The loop stores the
    // highest byte first, unlike the little-endian header fields. Vertex 1 gives 2 << 21 | 4 << 2
    // | 1 << 1 = 0x400012, stored as 00 00 40 00 12.
    const uint64_t bits = uint64_t{i + 1} << 21 | uint64_t{2 * (i + 1)} << 2 | uint64_t{i & 1} << 1;
    for (unsigned b = 0; b < 5; ++b)
        mar[kVertices + 5 * i + b] = static_cast<uint8_t>(bits >> (8 * (4 - b)));
}

std::vector<uint8_t> MarFile(const std::vector<uint32_t>& depths, uint32_t flags = 0) {
    std::vector<uint8_t> mar(430, 0);
    mdb_test::PutLe(mar, 0, 37, 2);
    std::memcpy(mar.data() + 2, "KELDRA MAR", 10);
    mdb_test::PutLe(mar, 12, 1, 2);
    mdb_test::PutLe(mar, 21, kLayers, 4);
    // Record size, then total byte length: three depths give 276 bytes, hence the layer count of
    // 276 / 92 = 3 that the tests expect.
    mdb_test::PutLe(mar, 25, 92, 4);
    mdb_test::PutLe(mar, 29, static_cast<uint32_t>(92 * depths.size()), 4);
    for (size_t l = 0; l < depths.size(); ++l) {
        const size_t r = kLayers + 92 * l;
        mdb_test::PutLe(mar, r, depths[l], 4);
        mdb_test::PutLe(mar, r + 4, flags, 4);
        // Each row is position, record size and byte length, so an entry count is length over
        // size: 9 / 3 = 3 nodes, 15 / 5 = 3 vertices, 12 / 12 = 1 block.
        const uint32_t tables[][3] = {{kNodes, 3, 9},
                                      {kVertices, 5, 15},
                                      {kBlocks, 12, 12},
                                      {kAdjacencies, 4, 12},
                                      {kBackAdjacencies, 1, 1}};
        for (unsigned t = 0; t < 5; ++t) {
            for (unsigned k = 0; k < 3; ++k)
                mdb_test::PutLe(mar, r + 8 + 12 * t + 4 * k, tables[t][k], 4);
        }
        mdb_test::PutLe(mar, r + 68, kRadius, 4);
        mdb_test::PutLe(mar, r + 72, 2, 4);
        mdb_test::PutLe(mar, r + 76, kBridges, 4);
        mdb_test::PutLe(mar, r + 80, 3, 4);
        mdb_test::PutLe(mar, r + 84, 6, 4);
        mar[r + 88] = 4;   // vertex index bits
        mar[r + 89] = 0;   // vertex block bits
        mar[r + 90] = 4;   // radius bits
        mar[r + 91] = 55;  // radius scale
    }
    // Nodes: (first adjacency, first back entry, radius bit).
    const uint8_t nodes[] = {0, 0, 0, 2, 1, 0xFF, 3, 1, 0xFF};
    // A list's length comes from the next node's start: node 0 has 2 - 0 = 2 adjacencies and 1 - 0
    // = 1 back entry. Node 2 has no successor, so the table's total ends its list, 3 - 3 = 0.
    std::memcpy(mar.data() + kNodes, nodes, sizeof nodes);
    for (uint32_t i = 0; i < 3; ++i) PutVertex(mar, i);
    mdb_test::PutLe(mar, kBlocks, 0, 4);
    mdb_test::PutLe(mar, kBlocks + 4, 100, 4);  // longitude origin
    mdb_test::PutLe(mar, kBlocks + 8, 200, 4);  // latitude origin
    // The last two bytes of each four-byte record are its end nodes: 0 and 1, 0 and 2, 1 and 2.
    const uint8_t adjacencies[] = {1, 2, 0, 1, 1, 3, 0, 2, 2, 3, 1, 2};
    std::memcpy(mar.data() + kAdjacencies, adjacencies, sizeof adjacencies);
    mar[kBackAdjacencies] = 2;
    // Three bytes per record: an adjacency number, then a little-endian height. Adjacency 0 has
    // 0x0102, adjacency 2 has 0xFFFF for no height, and adjacency 1 has no record.
    const uint8_t bridges[] = {0, 0x02, 0x01, 2, 0xFF, 0xFF};
    std::memcpy(mar.data() + kBridges, bridges, sizeof bridges);
    // Node 0's radius list, least significant bit first: present 3, absent, present 15.
    mar[kRadius] = 0xC7;
    // The third entry straddles the two bytes: its present bit and lowest value bit are the top
    // bits of 0xC7, and its other three value bits are the low bits here.
    mar[kRadius + 1] = 0x07;
    return mar;
}

class MarTest : public ::testing::Test {
protected:
    // Replaces just the file opener and keeps the other default entries; previous_ holds the table
    // to put back. The path must be set, as a FileInfo without one is refused with 1.
    void SetUp() override {
        auto table = Velmarsh::Mdb::mdb_default_map_opener();
        table.open_db_file = OpenMar;
        previous_ = Velmarsh::Mdb::mdb_set_map_opener(&table);
        file_.path = UNI::String("map");
    }
    void TearDown() override { Velmarsh::Mdb::mdb_set_map_opener(&previous_); }
    void Install(const std::vector<uint8_t>& mar) {
        g_container.assign(kStart, 0);
        g_container.insert(g_container.end(), mar.begin(), mar.end());
    }
    int Open(const std::vector<uint8_t>& mar) {
        Install(mar);
        return mdb_mar_read_header(&mar_, file_);
    }

    Velmarsh::Mdb::MdbMapOpener previous_{};
    Velmarsh::Mdb::FileInfo file_;
    MarWorkArea mar_;
};

TEST_F(MarTest, OpensAndSelectsLayerZero) {
    ASSERT_EQ(Open(MarFile({2, 4, 8})), 0);
    EXPECT_EQ(mar_.layer_count, 3u);
    ASSERT_TRUE(mar_.has_layer);
    EXPECT_EQ(mar_.layer.layer_depth, 2u);
    EXPECT_EQ(mar_.layer.nodes.count, 3u);
    EXPECT_EQ(mar_.layer.nodes.position, kStart + kNodes);
}

TEST_F(MarTest, RefusesBadHeadersAndMissingSubfile) {
    auto mar = MarFile({2});
    // Byte 13 is the high half of the word at 12, so the 1 stored there becomes 257.
    mar[13] = 1;
    EXPECT_EQ(Open(mar), 1);
    mar = MarFile({2});
    mar[5] = 'x';
    EXPECT_EQ(Open(mar), 1);
    // From here the opener itself fails, which the reader reports as 3, distinct from the 1 for a
    // bad header.
    g_container.clear();
    EXPECT_EQ(mdb_mar_read_header(&mar_, file_), 3);
    Velmarsh::Mdb::FileInfo separate = file_;
    separate.subfiles[2] = 1;
    EXPECT_EQ(mdb_mar_read_header(&mar_, separate), 3);
    EXPECT_EQ(mdb_mar_read_header(&mar_, Velmarsh::Mdb::FileInfo{}), 1);
}

TEST_F(MarTest, LayerRecordSizeZeroGivesNoLayers) {
    auto mar = MarFile({2});
    // The table's byte length stays 92, so the count cannot be had by dividing. The header is
    // still accepted, with no layers.
    mdb_test::PutLe(mar, 25, 0, 4);
    EXPECT_EQ(Open(mar), 0);
    EXPECT_EQ(mar_.layer_count, 0u);
    EXPECT_FALSE(mar_.has_layer);
    mdb_mar_lyr_info_t layer{};
    EXPECT_EQ(mdb_mar_read_layer_header(&mar_, 0, &layer), 1);
}

TEST_F(MarTest, SelectsFirstLayerDeepEnough) {
    ASSERT_EQ(Open(MarFile({2, 4, 8})), 0);
    ASSERT_EQ(mdb_mar_open_layer_at_depth(&mar_, 5), 0);
    EXPECT_EQ(mar_.layer.layer_depth, 8u);
    EXPECT_EQ(mar_.layer.index, 2);
    // No layer reaches depth 9, so the call fails and the layer chosen before stays selected.
    EXPECT_EQ(mdb_mar_open_layer_at_depth(&mar_, 9), 3);
    EXPECT_EQ(mar_.layer.layer_depth, 8u);
}

TEST_F(MarTest, NodesWithCountsFromTheNextNode) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    mdb_mar_node_t node{};
    node.node_index = 0;
    ASSERT_EQ(mdb_mar_read_node(&mar_, &node), 0);
    EXPECT_EQ(node.adj_count, 2u);
    EXPECT_EQ(node.bk_count, 1u);
    EXPECT_EQ(node.radius_bit, 0u);
    node.node_index = 2;
    ASSERT_EQ(mdb_mar_read_node(&mar_, &node), 0);
    EXPECT_EQ(node.first_adj, 3u);
    EXPECT_EQ(node.adj_count, 0u);
    EXPECT_EQ(node.radius_bit, kMdbMarNoRadius);
    node.node_index = 3;
    EXPECT_EQ(mdb_mar_read_node(&mar_, &node), 1);
}

TEST_F(MarTest, NodeFlagsComeOutOfTheirFields) {
    // Flag kind 2 (top bit of the adjacency field) and the second flag.
    auto mar = MarFile({2}, 2 | 4);
    // The byte is 0xC2, both flags above the number 2, so first_adj shows whether they are masked
    // off.
    mar[kNodes + 3] = 0x80 | 0x40 | 2;
    ASSERT_EQ(Open(mar), 0);
    mdb_mar_node_t node{};
    node.node_index = 1;
    ASSERT_EQ(mdb_mar_read_node(&mar_, &node), 0);
    EXPECT_EQ(node.first_adj, 2u);
    EXPECT_EQ(node.flag_a, 1);
    EXPECT_EQ(node.flag_b, 1);
}

TEST_F(MarTest, NodeListsRunningBackwardsAreABadFile) {
    auto mar = MarFile({2});
    mar[kNodes + 3] = 0;  // node 1 starts before node 0's first adjacency + count
    // Node 0's count would be 0 - 1, which wraps to a huge unsigned value. Opening still succeeds;
    // the read of node 0 reports the error.
    mar[kNodes] = 1;
    ASSERT_EQ(Open(mar), 0);
    mdb_mar_node_t node{};
    EXPECT_EQ(mdb_mar_read_node(&mar_, &node), 1);
}

TEST_F(MarTest, VerticesWith19BitDeltas) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    scposn_type_ p{};
    unsigned char flag = 9;
    ASSERT_EQ(mar_read_vtx(&mar_, 1, &p, &flag), 0);
    // The block origin is added before scaling: (200 + 2) * 16 = 3232, and (100 + 4) * 16 = 1664
    // for the longitude.
    EXPECT_EQ(p.lat, (200 + 2) * 16);
    EXPECT_EQ(p.lon, (100 + 4) * 16);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(mar_read_vtx(&mar_, 3, &p, &flag), 3);
}

TEST_F(MarTest, AdjacencySeenFromEitherEnd) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    mdb_mar_adj_t adj{};
    // The top six bits are set beforehand because the read must leave them alone while it fills in
    // the far node and the two vertex flags below.
    adj.packed = 0xFC000000u;
    ASSERT_EQ(mdb_mar_read_adj(&mar_, 0, 0, &adj), 0);
    EXPECT_EQ(adj.packed & 0xFFFFFFu, 1u);
    EXPECT_EQ(adj.packed >> 26, 0x3Fu);
    EXPECT_EQ(adj.first.lat, 201 * 16);
    EXPECT_EQ(adj.packed >> 25 & 1u, 1u);  // vertex 1 has its flag
    // From the other end the roles swap: node 0 is the far one, the position comes from vertex 1,
    // and that vertex's flag moves from bit 25 to bit 24.
    ASSERT_EQ(mdb_mar_read_adj(&mar_, 0, 1, &adj), 0);
    EXPECT_EQ(adj.packed & 0xFFFFFFu, 0u);
    EXPECT_EQ(adj.first.lat, 202 * 16);
    EXPECT_EQ(adj.packed >> 24 & 1u, 1u);
    EXPECT_EQ(mdb_mar_read_adj(&mar_, 3, 0, &adj), 1);
}

TEST_F(MarTest, WalkHandsOutForwardThenBackEntries) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    mdb_mar_adj_read_wa_t walk{};
    walk.node.node_index = 0;
    // The walk takes its list starts and counts from this node, so it must be read before the
    // first step. Node 0 gives two forward entries, one back entry and then 3 for the end.
    ASSERT_EQ(mdb_mar_read_node(&mar_, &walk.node), 0);
    mdb_mar_adj_t adj{};
    ASSERT_EQ(mdb_mar_read_frst_adj(&mar_, &walk, &adj), 0);
    EXPECT_EQ(adj.packed & 0xFFFFFFu, 1u);  // adjacency 0: to node 1
    ASSERT_EQ(mdb_mar_read_nxt_adj(&mar_, &walk, &adj), 0);
    EXPECT_EQ(adj.packed & 0xFFFFFFu, 2u);  // adjacency 1: to node 2
    ASSERT_EQ(mdb_mar_read_nxt_adj(&mar_, &walk, &adj), 0);
    EXPECT_EQ(adj.packed & 0xFFFFFFu, 2u);  // back entry: adjacency 2 (node 1 to 2)
    EXPECT_EQ(mdb_mar_read_nxt_adj(&mar_, &walk, &adj), 3);
}

TEST_F(MarTest, BridgeHeights) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    unsigned height = 0;
    ASSERT_EQ(mdb_mar_read_bridge_height(&mar_, 0, &height), 0);
    EXPECT_EQ(height, 0x0102u);
    ASSERT_EQ(mdb_mar_read_bridge_height(&mar_, 2, &height), 0);
    EXPECT_EQ(height, kMdbMarNoHeight);
    EXPECT_EQ(mdb_mar_read_bridge_height(&mar_, 1, &height), 3);
}

TEST_F(MarTest, RadiusEntries) {
    ASSERT_EQ(Open(MarFile({2})), 0);
    mdb_mar_node_t node{};
    ASSERT_EQ(mdb_mar_read_node(&mar_, &node), 0);
    struct Case {
        unsigned entry;
        unsigned char radius;
    };
    // Absent entries count in the numbering, so reaching entry 2 means passing the five bits of
    // entry 0 and the single bit of entry 1. Raw values 3 and 15 come back as 40 and 200, and an
    // absent entry as 255.
    for (const Case c : {Case{0, 40}, Case{1, 255}, Case{2, 200}, Case{0xFFFFFFFFu, 0}}) {
        unsigned char radius = 1;
        ASSERT_EQ(mdb_mar_read_radius(&mar_, &node, c.entry, &radius), 0) << c.entry;
        EXPECT_EQ(radius, c.radius) << c.entry;
    }
    unsigned char radius = 0;
    // The five zero bits after entry 2 are entries 3 to 7, so entry 40 lies beyond the two bytes.
    EXPECT_EQ(mdb_mar_read_radius(&mar_, &node, 40, &radius), 1);  // past the radius data
    node.node_index = 1;
    ASSERT_EQ(mdb_mar_read_node(&mar_, &node), 0);
    ASSERT_EQ(mdb_mar_read_radius(&mar_, &node, 0, &radius), 0);
    EXPECT_EQ(radius, 255);
}

}  // namespace
