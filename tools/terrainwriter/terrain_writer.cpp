/*
 * Builds a terrain dataset in memory and writes it to a folder. BuildDataset checks the spec,
 * takes or generates a height grid and runs BuildTile for each tile, which predicts every vertex
 * from decoded neighbours in two triangle trees, packs the records into blocks and appends images
 * and directories. The tile files come next, then the dataset file, whose tables point to them.
 * Heights are whole eighths of a unit throughout, and grid rows run from the south. In a tile the
 * order is fixed: BuildNode, SettleErrors, InlineSize, then Packer, each using what the one before
 * left in the nodes.
 */
#include "tools/terrainwriter/terrain_writer.h"

#include <zlib.h>

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace terrainwriter {

namespace {

// ---- little-endian output ----

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Writes in place, so the buffer must already reach at + 2. Bits above 16 are dropped, which
    // lets callers pass the cast of a negative number or a wider value.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low half first: 0x01020304 is laid down as 04 03 02 01, whatever the byte order of the host.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}
// The float's bit pattern is copied into an integer first, so that Put32 settles the byte order.
void PutF32(std::vector<uint8_t>& b, size_t at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(b, at, u);
}
void PutF64(std::vector<uint8_t>& b, size_t at, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    Put32(b, at, static_cast<uint32_t>(u));
    Put32(b, at + 4, static_cast<uint32_t>(u >> 32));
}
void Append16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Returns false in every case, so a caller can set the message and leave in one statement. A null
// error pointer just drops the message.
bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
}

// ---- one tile's triangle trees ----

struct Node {
    // Roots are level 1, and a child is one deeper than its parent. The parity of the level picks
    // the order of the children and some of the layouts.
    int32_t level = 1;
    // Grid positions as (x, y). nv is the middle of the edge from left to right, and it is the
    // vertex this node's record describes.
    int32_t apex[2] = {}, left[2] = {}, right[2] = {}, nv[2] = {};
    // Indices into TileBuild::nodes, or -1 for no child. Indices are used because the vector moves
    // its nodes as it grows.
    int32_t child[2] = {-1, -1};
    // Flag byte, water if explicit, delta, error, then attribute if the tile has them. The low
    // four bits of the flag byte stay 0 until Packer puts the layout there.
    std::vector<uint8_t> record;  // the record without its child part
    // In eighths, as a reader gets it back from storedError; storedError itself is in the node's
    // own scale.
    int32_t decodedError = 0;
    uint32_t storedError = 0;
    // True when neither this vertex nor its subtree changes anything against plain interpolation,
    // so pruning may drop it.
    bool flat = false;
    int32_t size = 0;  // the whole subtree written inline
};

// Working state of one tile, shared by the steps that build its trees. The grids hold side x side
// values, row by row from the southern edge. All nodes of both trees live in one vector.
struct TileBuild {
    int32_t g = 0;  // grid steps a side
    int32_t side = 0;
    std::vector<int32_t> truth;    // true heights (eighths)
    std::vector<int32_t> decoded;  // as the reader decodes them; INT32_MIN unset
    std::vector<int32_t> water;
    std::vector<uint16_t> attrs;
    bool attributes = false;
    bool prune = false;
    std::vector<Node> nodes;
    int32_t depth = 0;

    size_t Idx(const int32_t p[2]) const {
        return static_cast<size_t>(p[1]) * static_cast<size_t>(side) + static_cast<size_t>(p[0]);
    }
};

bool FitsI16(int64_t v) { return v >= -32768 && v <= 32767; }

// Builds the node whose triangle is (apex, left, right); returns its index.
int32_t BuildNode(TileBuild& t, int32_t level, const int32_t apex[2], const int32_t left[2],
                  const int32_t right[2], int32_t parentError, bool root) {
    // The index is taken before the node is added and stays good, while references to nodes do not
    // survive the recursion below.
    const int32_t id = static_cast<int32_t>(t.nodes.size());
    t.nodes.emplace_back();
    {
        Node& n = t.nodes[id];
        n.level = level;
        for (int i = 0; i < 2; ++i) {
            n.apex[i] = apex[i];
            n.left[i] = left[i];
            n.right[i] = right[i];
            n.nv[i] = (left[i] + right[i]) >> 1;
        }
    }
    // A copy, not a reference: building the children appends to t.nodes, which may move every
    // node.
    Node n = t.nodes[id];
    const size_t v = t.Idx(n.nv);
    // The prediction uses decoded heights, not true ones, so it starts from what a reader has and
    // rounding does not add up down the tree. Both ends belong to ancestors or are tile corners,
    // so they are already set.
    const int32_t avg = (t.decoded[t.Idx(n.left)] + t.decoded[t.Idx(n.right)]) >> 1;
    const int64_t d = static_cast<int64_t>(t.truth[v]) - avg;
    // The scale depends on the vertex only, so the two nodes that share a
    // vertex decode it alike.
    const bool coarse = !FitsI16(2 * d) || !FitsI16(2 * int64_t{t.water[v]});
    // Fine scale stores sixteenths, coarse scale steps of four eighths. A difference of 5 eighths
    // is stored as 10 and decodes to 5. For 20003, twice the value does not fit 16 bits, so it is
    // stored as (20003 + 2) / 4 = 5001 and decodes to 20004.
    int32_t storedDelta = 0;
    if (coarse) {
        // Rounds to the nearest step, with halves away from zero. The sign is taken out first
        // because integer division would otherwise round negative values differently.
        int64_t s = d >= 0 ? (d + 2) / 4 : -((-d + 2) / 4);
        s = std::clamp<int64_t>(s, -32768, 32767);
        storedDelta = static_cast<int32_t>(s);
    } else {
        storedDelta = static_cast<int32_t>(2 * d);
    }
    const int32_t decodedDelta = coarse ? storedDelta * 4 : storedDelta >> 1;
    // Must be set before the recursion, since the children predict from this vertex.
    t.decoded[v] = avg + decodedDelta;
    // Water is inherited from the apex, so it is written only where the level differs from the one
    // there.
    const bool explicitWater = t.water[v] != t.water[t.Idx(n.apex)];

    // Children first: the node's error covers its subtree.
    int32_t childError = 0;
    bool childrenFlat = true;
    int32_t kids[2] = {-1, -1};
    if (level < t.depth) {
        // The two halves swap places with the parity of the level. With g = 8 the first root has
        // apex (0, 0), left (8, 0), right (0, 8) and nv (4, 4). Its child 0 is then (4, 4), (0,
        // 8), (0, 0), and child 1 is (4, 4), (0, 0), (8, 0). One level down, child 0 is the half
        // on the left side.
        const bool odd = (level & 1) != 0;
        for (int side = 0; side < 2; ++side) {
            const int32_t* l = nullptr;
            const int32_t* r = nullptr;
            if (odd == (side == 0)) {
                l = n.right;
                r = n.apex;
            } else {
                l = n.apex;
                r = n.left;
            }
            kids[side] = BuildNode(t, level + 1, n.nv, l, r, 0, false);
        }
    }
    // The error is the largest decoded delta of this vertex and its subtree, in eighths. It
    // measures what is lost by stopping above this node, not the rounding of the stored heights.
    int64_t error = std::llabs(decodedDelta);
    for (int32_t k : kids) {
        if (k < 0) continue;
        error = std::max<int64_t>(error, t.nodes[k].decodedError);
        childrenFlat = childrenFlat && t.nodes[k].flat;
    }
    (void)childError;
    (void)parentError;
    uint32_t storedError = 0;
    int32_t decodedError = 0;
    if (coarse) {
        // Rounded up, so that below the cap the stored figure is not under the real one: 20001
        // becomes 5001 steps, which decode to 20004.
        storedError = static_cast<uint32_t>(std::min<int64_t>((error + 3) / 4, 65535));
        decodedError = static_cast<int32_t>(storedError * 4);
    } else {
        storedError = static_cast<uint32_t>(std::min<int64_t>(2 * error, 65535));
        decodedError = static_cast<int32_t>(storedError >> 1);
    }
    // The reference is taken only now, when no more nodes are added by this call.
    Node& out = t.nodes[id];
    out.decodedError = decodedError;
    // With attributes on nothing counts as flat, because each record then carries a value of its
    // own.
    out.flat = decodedDelta == 0 && !explicitWater && !t.attributes && childrenFlat;
    for (int side = 0; side < 2; ++side) {
        const int32_t k = kids[side];
        // A pruned child stays in t.nodes but is no longer linked, so the later passes do not
        // reach it. Its decoded heights remain valid, as a flat subtree equals the interpolation.
        out.child[side] = (k >= 0 && !(t.prune && t.nodes[k].flat)) ? k : -1;
    }
    // The record's fixed part; the error is inherited where the parent's
    // decoded error is the same (filled in by the caller's pass below).
    std::vector<uint8_t>& rec = out.record;
    // Bit 7 marks the coarse scale and bit 4 a one-byte delta. Bits 5 and 6 together mean explicit
    // water; singly they describe the error, which SettleErrors decides.
    uint8_t f = coarse ? 0x80 : 0x00;
    const bool shortDelta = storedDelta >= -128 && storedDelta <= 127;
    if (shortDelta) f |= 0x10;
    // Holds the place of the flag byte, which is complete only after the fields below.
    rec.push_back(0);
    if (explicitWater) {
        f |= 0x60;
        const int32_t w = t.water[v];
        // Same scale as the delta, which is why the water level also takes part in the choice of
        // coarse: 24 eighths are written as 48, or as 6 in a coarse record.
        Append16(rec, static_cast<uint32_t>(coarse ? w / 4 : 2 * w));
    }
    // One signed byte for -128 to 127, otherwise two bytes: 10 is written as 0A, 200 as C8 00.
    if (shortDelta)
        rec.push_back(static_cast<uint8_t>(static_cast<int8_t>(storedDelta)));
    else
        Append16(rec, static_cast<uint32_t>(storedDelta));
    // The error's form is settled in SettleErrors.
    rec[0] = f;
    (void)root;
    out.storedError = storedError;
    return id;
}

// Appends the error and attribute fields: inherited (bit 6) where the parent
// decodes to the same error, short (bit 5) where it fits a byte.
void SettleErrors(TileBuild& t, int32_t id, int32_t parentError, bool root) {
    // Runs once for each tree, from the root down, after BuildNode. The parent's error is known
    // only once its whole subtree is built, so this cannot be done there. It lengthens the
    // records, so InlineSize has to come later.
    Node& n = t.nodes[id];
    const uint32_t stored = n.storedError;
    std::vector<uint8_t>& rec = n.record;
    // Explicit water uses both error bits, so such a record can neither inherit its error nor
    // shorten it and takes the two-byte form.
    const bool explicitWater = (rec[0] & 0x60) == 0x60;
    // Compared as decoded eighths, since parent and child may use different scales. A root has no
    // parent to inherit from.
    if (!explicitWater && !root && n.decodedError == parentError) {
        rec[0] |= 0x40;
    } else if (!explicitWater && stored <= 255) {
        rec[0] |= 0x20;
        rec.push_back(static_cast<uint8_t>(stored));
    } else {
        Append16(rec, stored);
    }
    // Comes after the error, as the last field of the record.
    if (t.attributes) Append16(rec, t.attrs[t.Idx(n.nv)]);
    for (int32_t k : n.child)
        if (k >= 0) SettleErrors(t, k, n.decodedError, false);
}

// Fills Node::size for the whole subtree, which Emit compares with the room left in a block. Two
// children cost 2 more bytes for the length EmitInline writes between record and child 0: a 4-byte
// record with two 3-byte leaves takes 4 + 2 + 3 + 3 = 12.
int32_t InlineSize(TileBuild& t, int32_t id) {
    Node& n = t.nodes[id];
    int32_t size = static_cast<int32_t>(n.record.size());
    const int32_t c0 = n.child[0];
    const int32_t c1 = n.child[1];
    if (c0 >= 0 && c1 >= 0) size += 2;
    for (int32_t k : {c0, c1})
        if (k >= 0) size += InlineSize(t, k);
    n.size = size;
    return size;
}

// ---- packing into blocks ----

struct Pending {
    // A subtree still to be placed, and where its reference sits: the block, counted within this
    // tree, and the byte in it. Pack fills the reference in once the place is known.
    int32_t node;
    int32_t block;
    size_t at;
};

// Spreads one tree over blocks of at most blockSize bytes. A subtree that does not fit is replaced
// by a 3-byte reference and queued, and Pack takes the queue in order. Each tree has its own
// Packer, while the nodes and the set of layouts are shared.
struct Packer {
    TileBuild* t = nullptr;
    int32_t blockSize = 0;
    int32_t base = 0;  // tile-wide number of this tree's first block
    std::vector<std::vector<uint8_t>> blocks;
    std::deque<Pending> pending;
    std::set<int32_t>* layouts = nullptr;
    bool variedLeaves = false;
    int32_t leafTurn = 0;
    std::vector<std::pair<int32_t, size_t>> refs;  // (block, at) of every reference written

    // The values of the low four bits not taken by nodes with children, which use 1, 2, 3, 5, 7,
    // 10, 11 and 15.
    static constexpr uint8_t kLeafLayouts[8] = {0, 4, 6, 8, 9, 12, 13, 14};

    // The room that is enough to start a node: its record and, at worst, two 3-byte references. A
    // record has at most 1 + 2 + 2 + 2 + 2 = 9 bytes, so 15 do, and an empty block of the smallest
    // allowed size, 32, can take any node.
    int32_t MinFit(int32_t id) const {
        return static_cast<int32_t>(t->nodes[id].record.size()) + 6;
    }

    // Keeps the scale, water, error and delta bits in the upper half of the flag byte and sets the
    // layout in the lower half.
    void WriteRecord(std::vector<uint8_t>& b, const Node& n, uint8_t layout) {
        const size_t at = b.size();
        b.insert(b.end(), n.record.begin(), n.record.end());
        b[at] = static_cast<uint8_t>((b[at] & 0xF0) | layout);
        layouts->insert(layout);
    }

    // With varied leaves the eight codes take turns, starting again for each tree because the
    // counter belongs to the Packer.
    uint8_t LeafLayout() {
        if (!variedLeaves) return 0;
        return kLeafLayouts[leafTurn++ % 8];
    }

    // Reserves three zero bytes and notes them twice: pending is used up by Pack, while refs
    // remains as the list of all references.
    void Placeholder(std::vector<uint8_t>& b, int32_t block, int32_t node) {
        refs.emplace_back(block, b.size());
        pending.push_back({node, block, b.size()});
        b.insert(b.end(), 3, 0);
    }

    // Writes a whole subtree without references. The caller must have checked that size fits the
    // block, as nothing is checked here.
    void EmitInline(std::vector<uint8_t>& b, int32_t id) {
        const Node& n = t->nodes[id];
        const int32_t c0 = n.child[0];
        const int32_t c1 = n.child[1];
        if (c0 < 0 && c1 < 0) {
            WriteRecord(b, n, LeafLayout());
        } else if (c0 >= 0 && c1 >= 0) {
            WriteRecord(b, n, 3);
            // The length of child 0 comes before it, so that child 1 can be found without walking
            // through child 0.
            Append16(b, static_cast<uint32_t>(t->nodes[c0].size));
            EmitInline(b, c0);
            EmitInline(b, c1);
        } else {
            WriteRecord(b, n, c0 >= 0 ? 1 : 2);
            EmitInline(b, c0 >= 0 ? c0 : c1);
        }
    }

    // Writes a node into the given block, whole if it fits, otherwise with some children
    // referenced. The caller guarantees room for the whole subtree or for MinFit. No block is
    // added here, so the reference b stays valid through the recursion.
    void Emit(int32_t blockIndex, int32_t id) {
        std::vector<uint8_t>& b = blocks[blockIndex];
        const Node& n = t->nodes[id];
        const int32_t rem = blockSize - static_cast<int32_t>(b.size());
        if (n.size <= rem) {
            EmitInline(b, id);
            return;
        }
        const int32_t rec = static_cast<int32_t>(n.record.size());
        const int32_t c0 = n.child[0];
        const int32_t c1 = n.child[1];
        if (c0 >= 0 && c1 >= 0) {
            // One child inline when its head fits, the other referenced:
            // child 1 inline (layout 7) at odd levels, child 0 (11) at even.
            const int32_t in = (n.level & 1) != 0 ? 1 : 0;
            const int32_t kid = n.child[in];
            // The 3 bytes are the sibling's reference, which is written ahead of the inline child.
            // With two 5-byte records and 32 bytes left, 32 - 5 - 3 = 24 covers the 11 the child
            // needs. With 18 left only 10 remain, so both children are referenced, taking 5 + 6 =
            // 11 bytes.
            if (rem - rec - 3 >= MinFit(kid)) {
                WriteRecord(b, n, in == 1 ? 7 : 11);
                Placeholder(b, blockIndex, n.child[1 - in]);
                Emit(blockIndex, kid);
            } else {
                WriteRecord(b, n, 15);
                Placeholder(b, blockIndex, c0);
                Placeholder(blocks[blockIndex], blockIndex, c1);
            }
            return;
        }
        // A single child that does not fit whole: inline at even levels when
        // its head fits (layouts 1 and 2), referenced otherwise (5 and 10).
        const int32_t kid = c0 >= 0 ? c0 : c1;
        // No reference is written beside the child here, so only the record is taken off the room
        // left.
        if (rem - rec >= MinFit(kid) && (n.level & 1) == 0) {
            WriteRecord(b, n, c0 >= 0 ? 1 : 2);
            Emit(blockIndex, kid);
        } else {
            WriteRecord(b, n, c0 >= 0 ? 5 : 10);
            Placeholder(b, blockIndex, kid);
        }
    }

    // Places the root in block 0, then each queued subtree in the last block, or in a new one if
    // not even its head fits. Earlier blocks are not tried again. Placing one subtree may queue
    // more, so the loop runs until the queue is empty.
    void Pack(int32_t root) {
        blocks.emplace_back();
        Emit(0, root);
        while (!pending.empty()) {
            const Pending p = pending.front();
            pending.pop_front();
            int32_t b = static_cast<int32_t>(blocks.size()) - 1;
            const int32_t rem = blockSize - static_cast<int32_t>(blocks[b].size());
            if (!(t->nodes[p.node].size <= rem || rem >= MinFit(p.node))) {
                blocks.emplace_back();
                ++b;
            }
            // Both are read before Emit writes, so they give the place where the subtree starts.
            // The offset counts within the uncompressed block, the number across both trees of the
            // tile.
            const uint32_t offset = static_cast<uint32_t>(blocks[b].size());
            const uint32_t number = static_cast<uint32_t>(base + b);
            // Taken after the possible emplace_back, which may move the blocks.
            std::vector<uint8_t>& at = blocks[p.block];
            // A reference is 24 bits, low byte first: 14 bits of offset, then 10 bits of block
            // number. Offset 300 in block 5 gives 2C 41 01, that is 5 * 16384 + 300. These widths
            // limit a block to 16384 bytes and a tile to the numbers below 1024.
            at[p.at] = static_cast<uint8_t>(offset & 0xFF);
            at[p.at + 1] = static_cast<uint8_t>(((offset >> 8) & 0x3F) | ((number & 3) << 6));
            at[p.at + 2] = static_cast<uint8_t>(number >> 2);
            Emit(b, p.node);
        }
    }
};

// ---- images ----
//
// Image rows run from the tile's southern edge northwards, as the library
// reads them: it draws a texture's first row at the bottom of the tile.

void JpegNoMessage(j_common_ptr) {}

// Three bytes a pixel, taken from a grid vertex with no blending. The first and last pixels fall
// on the tile's edges: with 256 pixels and g = 8, pixel 128 reads vertex 128 * 8 / 255 = 4.
std::vector<uint8_t> ColourPixels(const TileBuild& t, int32_t size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 3);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const int32_t gx = size > 1 ? x * t.g / (size - 1) : 0;
            const int32_t gy = size > 1 ? y * t.g / (size - 1) : 0;
            const int32_t h = t.decoded[static_cast<size_t>(gy) * t.side + gx];
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 3];
            // Heights are in eighths: -800 gives a blue of 200 - 100 = 100, and 80 gives red 100
            // and green 150.
            if (h < 0) {
                p[0] = 20, p[1] = 60, p[2] = static_cast<uint8_t>(std::clamp(200 + h / 8, 60, 255));
            } else {
                p[0] = static_cast<uint8_t>(std::clamp(80 + h / 4, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(160 - h / 8, 0, 255));
                p[2] = 40;
            }
        }
    }
    return px;
}

// One byte a pixel, in two modes. With shading the value follows the west to east slope and lo and
// hi are not used. Otherwise lo maps to 0 and hi to 255.
std::vector<uint8_t> GreyPixels(const TileBuild& t, int32_t size, bool shading, int32_t lo,
                                int32_t hi) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const int32_t gx = size > 1 ? x * t.g / (size - 1) : 0;
            const int32_t gy = size > 1 ? y * t.g / (size - 1) : 0;
            const size_t i = static_cast<size_t>(gy) * t.side + gx;
            int32_t v = 0;
            if (shading) {
                // At the eastern and western edges the vertex itself stands in for the neighbour
                // outside the tile, so the index stays in its row. Level ground gives 128.
                const int32_t east = t.decoded[i + (gx < t.g ? 1 : 0)];
                const int32_t west = t.decoded[i - (gx > 0 ? 1 : 0)];
                v = std::clamp(128 + (west - east) / 2, 0, 255);
            } else {
                // The product is formed in 64 bits, as a height range times 255 can pass 32. A
                // tile of one height would divide by zero and gets 0 instead.
                v = hi > lo ? static_cast<int32_t>((int64_t{t.decoded[i]} - lo) * 255 / (hi - lo))
                            : 0;
            }
            px[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(v);
        }
    }
    return px;
}

}  // namespace

int32_t Eighths(double value) {
    const float f = static_cast<float>(value);
    if (f == 0.0f || std::isnan(f)) return 0;
    const int64_t truncated = static_cast<int64_t>(static_cast<double>(f) * 16.0);
    return static_cast<int32_t>((truncated + 1) >> 1);
}

// Encodes rows in the order they are stored, so row 0 of the pixels, the southern edge, is the
// first row of the image. pixels must hold width * height * components bytes.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                int32_t components, int32_t quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which reports through it.
    info.err = jpeg_std_error(&err);
    err.output_message = JpegNoMessage;
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates this buffer and leaves it to the caller, so it is copied and freed below,
    // after the compressor is destroyed.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set already, as the defaults depend on it. It also resets the
    // quality, so jpeg_set_quality follows.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines moves next_scanline on, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            pixels.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// The same size, seed and amplitude give the same relief. The three weights add up to 1, so
// heights stay within plus or minus amplitude before rounding.
HeightGrid GeneratedRelief(int32_t width, int32_t height, uint32_t seed, double amplitude) {
    HeightGrid g;
    g.width = width;
    g.height = height;
    g.eighths.resize(static_cast<size_t>(width) * height);
    // The seed changes the wavelengths as well as the phase: seed 1 gives a = 0.81 and b = 1.47.
    const double a = 0.7 + (seed % 7) * 0.11;
    const double b = 1.3 + (seed % 5) * 0.17;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = x * 0.21 * a;
            const double v = y * 0.17 * b;
            const double h =
                amplitude * (0.55 * std::sin(u) * std::cos(v) + 0.3 * std::sin(0.5 * u + v + seed) +
                             0.15 * std::cos(1.7 * u - 0.6 * v));
            g.eighths[static_cast<size_t>(y) * width + x] = Eighths(h);
        }
    }
    return g;
}

// Reads side x side little-endian 32-bit floats. Rows are kept in file order, so the first one
// becomes y = 0, the south. A shorter file fails; bytes beyond the grid are not read.
bool ReadRawFloatGrid(const std::string& path, int32_t side, HeightGrid* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    if (side < 2 || side > 65535) return Fail(error, "bad grid side");
    const size_t n = static_cast<size_t>(side) * side;
    std::vector<uint8_t> bytes(n * 4);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(error, path + ": fewer than side x side floats");
    out->width = out->height = side;
    out->eighths.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The top byte is widened to unsigned before the shift, because a shift into the sign bit
        // of an int must be avoided.
        uint32_t u = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                     (static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
        float f;
        std::memcpy(&f, &u, 4);
        // Infinities have to be caught here, since Eighths screens out only NaN and could not
        // convert them to an integer.
        out->eighths[i] = std::isfinite(f) ? Eighths(f) : 0;
    }
    return true;
}

// Reads header keys in any order and letter case until a word is not a key, which is then the
// first sample. The corner or centre coordinates are read but not kept. cellSize may be null.
bool ReadEsriAsciiGrid(const std::string& path, HeightGrid* out, double* cellSize,
                       std::string* error) {
    std::ifstream in(path);
    if (!in) return Fail(error, "cannot open " + path);
    int64_t cols = -1, rows = -1;
    double cell = 0, nodata = -9999;
    bool haveNodata = false;
    std::string key;
    std::streampos dataStart = in.tellg();
    while (in >> key) {
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        double value = 0;
        if (lower == "ncols" || lower == "nrows" || lower == "xllcorner" || lower == "yllcorner" ||
            lower == "xllcenter" || lower == "yllcenter" || lower == "cellsize" ||
            lower == "nodata_value") {
            if (!(in >> value)) return Fail(error, path + ": no value after " + key);
            if (lower == "ncols") cols = static_cast<int64_t>(value);
            if (lower == "nrows") rows = static_cast<int64_t>(value);
            if (lower == "cellsize") cell = value;
            if (lower == "nodata_value") nodata = value, haveNodata = true;
            // Remembers the end of the last header value, so that the sample swallowed as a key
            // can be read again.
            dataStart = in.tellg();
        } else {
            break;
        }
    }
    // Written as !(cell > 0) so that NaN is refused as well.
    if (cols < 2 || rows < 2 || cols > 65535 || rows > 65535 || !(cell > 0))
        return Fail(error, path + ": ncols, nrows and cellsize are needed");
    // The header loop may have run into the end of the file; the state must be cleared before
    // seeking back.
    in.clear();
    in.seekg(dataStart);
    out->width = static_cast<int32_t>(cols);
    out->height = static_cast<int32_t>(rows);
    out->eighths.assign(static_cast<size_t>(cols * rows), 0);
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < cols; ++c) {
            double v = 0;
            if (!(in >> v)) return Fail(error, path + ": fewer samples than ncols x nrows");
            // Missing samples become height 0, but only when the header names the value. Without
            // that line, -9999 is taken as a height.
            if (haveNodata && v == nodata) v = 0;
            // Rows run from the north; the grid from y = 0 (south).
            out->eighths[static_cast<size_t>((rows - 1 - r) * cols + c)] = Eighths(v);
        }
    }
    if (cellSize != nullptr) *cellSize = cell;
    return true;
}

// Cuts the south-western part that the tiles need. Neighbouring tiles share their edge vertices,
// hence the single extra one: 2 columns at 3 levels need 2 * 8 + 1 = 17 samples. If the grid is
// too small, out is left untouched. out must not be g itself, since it is resized before the copy.
bool CropForTiles(const HeightGrid& g, int32_t levels, int32_t columns, int32_t rows,
                  HeightGrid* out) {
    const int64_t w = int64_t{columns} * (int64_t{1} << levels) + 1;
    const int64_t h = int64_t{rows} * (int64_t{1} << levels) + 1;
    if (w > g.width || h > g.height) return false;
    out->width = static_cast<int32_t>(w);
    out->height = static_cast<int32_t>(h);
    out->eighths.resize(static_cast<size_t>(w * h));
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x)
            out->eighths[static_cast<size_t>(y * w + x)] =
                g.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
    return true;
}

namespace {

// A finished tile and the positions in it that ApplyTileDamage needs later. stageTable is 0 where
// the tile has no stages, which cannot be a real position because the header comes first.
struct TileBytes {
    std::vector<uint8_t> bytes;
    TileInfo info;
    size_t stageTable = 0;
    size_t blockDirectory = 0;
    std::vector<std::pair<int32_t, size_t>> refs;  // (tile-wide block, position in the tile)
    std::vector<size_t> blockStarts;
};

// Builds the tile in column tx and row ty. Header fields that point to a part are filled in when
// that part is appended, as only then is its position known.
bool BuildTile(const DatasetSpec& spec, const HeightGrid& grid, int32_t tx, int32_t ty,
               TileBytes* out, std::string* error) {
    const TileOptions& o = spec.tile;
    TileBuild t;
    t.g = 1 << spec.levels;
    t.side = t.g + 1;
    // Two levels of splitting halve the grid spacing. With 3 levels, g is 8 and depth 6: the edges
    // split at levels 2, 4 and 6 are 8, 4 and 2 steps long, so the last level reaches the
    // remaining vertices.
    t.depth = 2 * spec.levels;
    t.attributes = o.attributes;
    t.prune = o.pruneFlat;
    const size_t n = static_cast<size_t>(t.side) * t.side;
    t.truth.resize(n);
    t.decoded.assign(n, INT32_MIN);
    t.water.assign(n, 0);
    t.attrs.assign(n, 0);
    for (int32_t y = 0; y < t.side; ++y) {
        for (int32_t x = 0; x < t.side; ++x) {
            const size_t i = static_cast<size_t>(y) * t.side + x;
            // The last column and row are the first ones of the next tile, so neighbours read the
            // same samples along their common edge.
            t.truth[i] = grid.At(tx * t.g + x, ty * t.g + y);
            if (o.water && t.truth[i] < o.seaLevel) t.water[i] = o.seaLevel;
            // The callback gets positions within the tile, not within the dataset.
            t.attrs[i] = o.attributeAt != nullptr
                             ? o.attributeAt(x, y)
                             : static_cast<uint16_t>((x * 7 + y * 13 + 1) & 0xFFFF);
        }
    }
    // Corners: A0 (0, 0), C1 (g, 0), A1 (g, g), C2 (0, g).
    const int32_t corner[4][2] = {{0, 0}, {t.g, 0}, {t.g, t.g}, {0, t.g}};
    // The corners are kept exactly and have to be set before BuildNode, which starts its
    // predictions from them.
    for (const auto& c : corner) t.decoded[t.Idx(c)] = t.truth[t.Idx(c)];
    // The trees share the diagonal from C1 to C2, so both write its middle vertex, and with the
    // same value.
    const int32_t roots[2] = {BuildNode(t, 1, corner[0], corner[1], corner[3], 0, true),
                              BuildNode(t, 1, corner[2], corner[3], corner[1], 0, true)};
    // Errors first, because they lengthen the records that InlineSize adds up and the packers then
    // rely on.
    for (int32_t r : roots) SettleErrors(t, r, 0, true);
    for (int32_t r : roots) InlineSize(t, r);
    for (size_t i = 0; i < n; ++i)
        if (t.decoded[i] == INT32_MIN) t.decoded[i] = t.truth[i];  // left out as flat

    std::set<int32_t> layouts;
    Packer packers[2];
    int32_t base = 0;
    for (int tree = 0; tree < 2; ++tree) {
        Packer& p = packers[tree];
        p.t = &t;
        p.blockSize = o.blockSize;
        // Blocks of the second tree are numbered on from those of the first, so the base is known
        // only when the first is packed.
        p.base = base;
        p.layouts = &layouts;
        p.variedLeaves = o.variedLeaves;
        p.Pack(roots[tree]);
        base += static_cast<int32_t>(p.blocks.size());
    }
    const int32_t total = base;
    // A reference has 10 bits for the block number.
    if (total > 1023) return Fail(error, "more than 1023 blocks in a tile: use larger blocks");

    TileInfo& info = out->info;
    info.gridSize = t.side;
    info.depth = t.depth;
    info.decoded = t.decoded;
    info.water = t.water;
    info.attributes = t.attrs;
    info.blocks0 = static_cast<int32_t>(packers[0].blocks.size());
    info.blocks1 = static_cast<int32_t>(packers[1].blocks.size());
    info.layoutsUsed.assign(layouts.begin(), layouts.end());

    std::vector<uint8_t>& b = out->bytes;
    b.assign(192, 0);
    int32_t zmin = INT32_MAX, zmax = INT32_MIN;
    for (int32_t h : t.decoded) zmin = std::min(zmin, h), zmax = std::max(zmax, h);
    PutF64(b, 40, zmin / 8.0);
    PutF64(b, 48, zmax / 8.0);
    // Each corner takes 12 bytes: x and y as integers, then the height as a float in whole units.
    const int cornerAt[4] = {56, 68, 80, 92};
    for (int c = 0; c < 4; ++c) {
        Put32(b, cornerAt[c], static_cast<uint32_t>(corner[c][0]));
        Put32(b, cornerAt[c] + 4, static_cast<uint32_t>(corner[c][1]));
        PutF32(b, cornerAt[c] + 8, static_cast<float>(t.decoded[t.Idx(corner[c])] / 8.0));
        Put16(b, 108 + 2 * c, t.attrs[t.Idx(corner[c])]);
    }
    Put16(b, 104, static_cast<uint32_t>(t.side));
    b[106] = static_cast<uint8_t>(t.depth);
    b[107] = o.attributes ? 1 : 0;
    Put16(b, 116, static_cast<uint32_t>(info.blocks0));
    Put16(b, 118, static_cast<uint32_t>(info.blocks1));

    // Stages: each tree's blocks in o.stages contiguous runs.
    const int32_t stages = std::clamp(o.stages, 0, 16);
    if (stages > 0) {
        out->stageTable = b.size();
        Put32(b, 128, static_cast<uint32_t>(b.size()));
        for (int32_t s = 0; s < stages; ++s) {
            const size_t at = b.size();
            b.resize(at + 28, 0);
            // Multiplying before dividing spreads the remainder and leaves no gaps. 10 blocks in 4
            // stages start at 0, 2, 5 and 7, with 2, 3, 2 and 3 blocks. With fewer blocks than
            // stages some runs are empty.
            const int32_t a0 = s * info.blocks0 / stages, e0 = (s + 1) * info.blocks0 / stages;
            const int32_t a1 = s * info.blocks1 / stages, e1 = (s + 1) * info.blocks1 / stages;
            Put32(b, at, static_cast<uint32_t>(a0));
            Put32(b, at + 8, static_cast<uint32_t>(e0 - a0));
            Put32(b, at + 12, static_cast<uint32_t>(info.blocks0 + a1));
            Put32(b, at + 20, static_cast<uint32_t>(e1 - a1));
        }
    }
    b[127] = static_cast<uint8_t>(stages);

    // Blocks.
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::pair<int32_t, size_t>> refs;
    for (int tree = 0; tree < 2; ++tree) {
        // Turns block numbers within a tree into numbers within the tile, matching the order in
        // which the blocks are joined below.
        for (const auto& r : packers[tree].refs)
            refs.emplace_back(packers[tree].base + r.first, r.second);
        for (auto& blk : packers[tree].blocks) blocks.push_back(blk);
    }
    size_t largest = 0;
    for (const auto& blk : blocks) largest = std::max(largest, blk.size());
    std::vector<std::vector<uint8_t>> stored = blocks;
    uint8_t flags = 0;
    // Padding to one length makes the position of a block a multiplication, so fixed blocks need a
    // single directory entry.
    if (o.blocks == BlockKind::kFixed) {
        flags = 0x01;
        for (auto& blk : stored) blk.resize(static_cast<size_t>(o.blockSize), 0);
        Put16(b, 124, static_cast<uint32_t>(o.blockSize));
    } else {
        // The largest length before compression, for compressed blocks too.
        Put16(b, 124, static_cast<uint32_t>(largest));
        if (o.blocks == BlockKind::kCompressed) {
            flags = 0x02;
            for (auto& blk : stored) {
                // compressBound gives the worst case, so the output always has room; compress2
                // then sets size to the real length.
                uLongf size = compressBound(static_cast<uLong>(blk.size()));
                std::vector<uint8_t> z(size);
                if (compress2(z.data(), &size, blk.data(), static_cast<uLong>(blk.size()), 9) !=
                    Z_OK)
                    return Fail(error, "zlib failed");
                z.resize(size);
                if (z.size() > 16384) return Fail(error, "a compressed block above 16384 bytes");
                blk = std::move(z);
            }
        }
    }
    b[126] = flags;
    out->blockDirectory = b.size();
    Put32(b, 120, static_cast<uint32_t>(b.size()));
    // One entry more than blocks, so that each length is the difference of two entries: starts at
    // 300 and 420 with an end of 500 mean 120 and 80 bytes.
    const size_t dirEntries = o.blocks == BlockKind::kFixed ? 1 : blocks.size() + 1;
    const size_t dir = b.size();
    b.resize(dir + 4 * dirEntries, 0);
    for (size_t i = 0; i < stored.size(); ++i) {
        const size_t at = b.size();
        out->blockStarts.push_back(at);
        if (o.blocks != BlockKind::kFixed || i == 0)
            Put32(b, dir + 4 * i, static_cast<uint32_t>(at));
        b.insert(b.end(), stored[i].begin(), stored[i].end());
    }
    if (o.blocks != BlockKind::kFixed)
        Put32(b, dir + 4 * stored.size(), static_cast<uint32_t>(b.size()));
    // Positions of references can be given only where the block bytes stand in the tile as packed.
    // For compressed blocks the list stays empty, and reference damage has no effect.
    if (o.blocks != BlockKind::kCompressed) {
        for (const auto& r : refs)
            out->refs.emplace_back(r.first,
                                   out->blockStarts[static_cast<size_t>(r.first)] + r.second);
    } else {
        out->refs = {};
    }

    // Auxiliary directory: an entry of a kind the library skips, then the
    // corner water levels (sixteenths).
    const size_t aux = b.size();
    Put32(b, 132, static_cast<uint32_t>(aux));
    // 4 bytes for the count, two entries of 12 and four levels of 4 bytes, so the levels start at
    // aux + 28.
    b.resize(aux + 4 + 24 + 16, 0);
    Put32(b, aux, 2);
    Put32(b, aux + 4, 7);
    Put32(b, aux + 8, 0);
    Put32(b, aux + 16, 1);
    Put32(b, aux + 20, static_cast<uint32_t>(aux + 28));
    for (int c = 0; c < 4; ++c)
        Put32(b, aux + 28 + 4 * c, static_cast<uint32_t>(2 * t.water[t.Idx(corner[c])]));

    // Appends an image and fills its 12-byte header field. The position is taken before the
    // insertion, so it is that of the first image byte.
    auto embed = [&](size_t field, const std::vector<uint8_t>& jpeg, int32_t size) {
        Put32(b, field, static_cast<uint32_t>(b.size()));
        Put32(b, field + 4, static_cast<uint32_t>(jpeg.size()));
        Put16(b, field + 8, static_cast<uint32_t>(size));
        Put16(b, field + 10, 2);
        b.insert(b.end(), jpeg.begin(), jpeg.end());
    };
    if (o.colourSize > 0)
        embed(
            136,
            EncodeJpeg(ColourPixels(t, o.colourSize), o.colourSize, o.colourSize, 3, o.jpegQuality),
            o.colourSize);
    if (o.heightMapSize > 0) {
        info.heightMapJpeg = EncodeJpeg(GreyPixels(t, o.heightMapSize, false, zmin, zmax),
                                        o.heightMapSize, o.heightMapSize, 1, o.jpegQuality);
        embed(156, info.heightMapJpeg, o.heightMapSize);
        // The heights that grey 0 and grey 255 stand for, needed to turn the map back into
        // heights.
        PutF32(b, 168, static_cast<float>(zmin / 8.0));
        PutF32(b, 172, static_cast<float>(zmax / 8.0));
    }
    if (o.shadingSize > 0)
        embed(180,
              EncodeJpeg(GreyPixels(t, o.shadingSize, true, 0, 0), o.shadingSize, o.shadingSize, 1,
                         o.jpegQuality),
              o.shadingSize);
    if (o.validityMap) {
        // Cells near the A0 corner carry no data.
        const int32_t cells = t.g;
        // One bit a cell, row by row, with the highest bit first. With 8 cells a side the limit is
        // 2, so (0, 0), (1, 0) and (0, 1) are empty and the first two bytes are 3F and 7F.
        std::vector<uint8_t> bits(static_cast<size_t>(cells) * cells / 8, 0);
        info.validity.assign(static_cast<size_t>(cells) * cells, 0);
        for (int32_t y = 0; y < cells; ++y) {
            for (int32_t x = 0; x < cells; ++x) {
                const size_t i = static_cast<size_t>(y) * cells + x;
                const bool valid = x + y >= cells / 4;
                info.validity[i] = valid ? 1 : 0;
                if (valid) bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
            }
        }
        uLongf size = compressBound(static_cast<uLong>(bits.size()));
        std::vector<uint8_t> z(size);
        compress2(z.data(), &size, bits.data(), static_cast<uLong>(bits.size()), 9);
        z.resize(size);
        Put32(b, 148, static_cast<uint32_t>(b.size()));
        Put32(b, 152, static_cast<uint32_t>(z.size()));
        b.insert(b.end(), z.begin(), z.end());
    }
    return true;
}

// Overwrites chosen fields of a finished tile. For most of them a negative value means leave
// alone; stageFirstBlock uses -1000 for that, because small negative numbers can be written there.
void ApplyTileDamage(const Damage& d, TileBytes* tile, const TileOptions& o) {
    std::vector<uint8_t>& b = tile->bytes;
    if (d.depth >= 0) b[106] = static_cast<uint8_t>(d.depth);
    if (d.blockCount0 >= 0) Put16(b, 116, static_cast<uint32_t>(d.blockCount0));
    if (d.blockCount1 >= 0) Put16(b, 118, static_cast<uint32_t>(d.blockCount1));
    if (d.blockSize >= 0) Put16(b, 124, static_cast<uint32_t>(d.blockSize));
    if (d.stageCount >= 0) b[127] = static_cast<uint8_t>(d.stageCount);
    if (d.stageFirstBlock != -1000 && tile->stageTable != 0)
        Put32(b, tile->stageTable, static_cast<uint32_t>(d.stageFirstBlock));
    // A block's length is the gap between two directory entries, so the second one is moved, which
    // shifts the start of block 1 as well. Fixed blocks have no second entry.
    if (d.block0Length >= 0 && o.blocks != BlockKind::kFixed) {
        const uint32_t first = b[tile->blockDirectory] | (b[tile->blockDirectory + 1] << 8) |
                               (b[tile->blockDirectory + 2] << 16) |
                               (static_cast<uint32_t>(b[tile->blockDirectory + 3]) << 24);
        Put32(b, tile->blockDirectory + 4, static_cast<uint32_t>(first + d.block0Length));
    }
    if ((d.badReference || d.badReferenceOffset) && !tile->refs.empty()) {
        const size_t at = tile->refs.front().second;
        if (d.badReference) {
            const uint32_t number = 1000;  // far beyond any block count
            b[at + 1] = static_cast<uint8_t>((b[at + 1] & 0x3F) | ((number & 3) << 6));
            b[at + 2] = static_cast<uint8_t>(number >> 2);
        }
        // Sets all 14 offset bits, giving 16383, and keeps the block number in the upper two bits
        // of the second byte.
        if (d.badReferenceOffset) {
            b[at] = 0xFF;
            b[at + 1] = static_cast<uint8_t>(b[at + 1] | 0x3F);
        }
    }
    if (d.validityLength >= 0) Put32(b, 152, static_cast<uint32_t>(d.validityLength));
    // Has to be last, since the changes above may write beyond the first 192 bytes.
    if (d.truncateTileAfterHeader) b.resize(192);
}

}  // namespace

// Fills out with the dataset file, the data files and a description of each tile. When it fails,
// out may already have been cleared, so its contents must not be used.
bool BuildDataset(const DatasetSpec& spec, Dataset* out, std::string* error) {
    if (spec.levels < 1 || spec.levels > 11) return Fail(error, "levels must be 1 to 11");
    if (spec.columns < 1 || spec.rows < 1 || int64_t{spec.columns} * spec.rows > 16383)
        return Fail(error, "1 to 16383 tiles");
    if (spec.step < 1) return Fail(error, "the grid step is a whole unit of at least 1");
    // The upper limit is what the 14-bit offset of a reference can address; the lower one leaves
    // ample room for any node in an empty block.
    if (spec.tile.blockSize < 32 || spec.tile.blockSize > 16384)
        return Fail(error, "block size 32 to 16384");
    const int32_t g = 1 << spec.levels;
    HeightGrid grid = spec.heights;
    const int32_t w = spec.columns * g + 1;
    const int32_t h = spec.rows * g + 1;
    if (grid.eighths.empty()) grid = GeneratedRelief(w, h, spec.seed);
    if (grid.width < w || grid.height < h) return Fail(error, "the height grid is too small");

    const bool super = spec.superColumns > 0 && spec.superRows > 0;
    // Tile order: row-major, or grouped by super-tile.
    struct Placed {
        int32_t i, j, super;
    };
    std::vector<Placed> order;
    std::vector<std::pair<int32_t, int32_t>> superRanges;  // first tile, count
    if (super) {
        // Rounded up, so the last super-tiles may be smaller or empty: 5 columns in 4
        // super-columns give 2, 2, 1 and 0. Empty ones still get a range, so that their numbers
        // match the table.
        const int32_t perCol = (spec.columns + spec.superColumns - 1) / spec.superColumns;
        const int32_t perRow = (spec.rows + spec.superRows - 1) / spec.superRows;
        for (int32_t sj = 0; sj < spec.superRows; ++sj) {
            for (int32_t si = 0; si < spec.superColumns; ++si) {
                const int32_t s = sj * spec.superColumns + si;
                const int32_t first = static_cast<int32_t>(order.size());
                for (int32_t j = sj * perRow; j < std::min(spec.rows, (sj + 1) * perRow); ++j)
                    for (int32_t i = si * perCol; i < std::min(spec.columns, (si + 1) * perCol);
                         ++i)
                        order.push_back({i, j, s});
                superRanges.emplace_back(first, static_cast<int32_t>(order.size()) - first);
            }
        }
    } else {
        for (int32_t j = 0; j < spec.rows; ++j)
            for (int32_t i = 0; i < spec.columns; ++i) order.push_back({i, j, -1});
    }

    // Tile bounds are relative to the centre of the dataset. With 3 columns of 8 steps of 10
    // units, tiles are 80 wide and start at -120, -40 and 40.
    const double tileSize = static_cast<double>(g) * spec.step;
    const double halfW = spec.columns * tileSize / 2;
    const double halfH = spec.rows * tileSize / 2;
    out->tiles.clear();
    out->files.clear();
    std::vector<TileBytes> tiles(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        TileBytes& tb = tiles[k];
        if (!BuildTile(spec, grid, order[k].i, order[k].j, &tb, error)) return false;
        char name[32];
        std::snprintf(name, sizeof name, "t%03dx%03d", order[k].i, order[k].j);
        tb.info.name = name;
        tb.info.index = static_cast<int32_t>(k);
        tb.info.x0 = -halfW + order[k].i * tileSize;
        tb.info.y0 = -halfH + order[k].j * tileSize;
        tb.info.x1 = tb.info.x0 + tileSize;
        tb.info.y1 = tb.info.y0 + tileSize;
        // Done before the files and tables are made, so a changed tile length reaches the offsets
        // and sizes recorded there.
        if (k == 0) ApplyTileDamage(spec.damage, &tb, spec.tile);
    }

    // Data files.
    std::vector<std::string> stems;
    if (super) {
        for (size_t s = 0; s < superRanges.size(); ++s) {
            char stem[32];
            // Gives 8 characters for numbers up to 99999, the length copied into the super-tile
            // table.
            std::snprintf(stem, sizeof stem, "sup%05zu", s);
            stems.push_back(stem);
            std::vector<uint8_t> file;
            for (int32_t k = 0; k < superRanges[s].second; ++k) {
                TileBytes& tb = tiles[static_cast<size_t>(superRanges[s].first + k)];
                tb.info.file = std::string(stem) + ".tdm";
                // Tiles of a super-tile stand one after another in the order, so the running file
                // length is each tile's offset.
                tb.info.offset = static_cast<uint32_t>(file.size());
                file.insert(file.end(), tb.bytes.begin(), tb.bytes.end());
            }
            if (superRanges[s].second > 0)
                out->files.emplace_back(std::string(stem) + ".tdm", std::move(file));
        }
    } else {
        for (TileBytes& tb : tiles) {
            tb.info.file = tb.info.name + ".dam";
            out->files.emplace_back(tb.info.file, tb.bytes);
        }
    }

    // The dataset file: header, tile table, super-tile table, locators.
    const Damage& d = spec.damage;
    const uint32_t count = static_cast<uint32_t>(tiles.size());
    const uint32_t supers = static_cast<uint32_t>(superRanges.size());
    std::vector<uint8_t>& dds = out->dds;
    // The three table positions in this header stay 0 until all tables are written at the end.
    dds.assign(112, 0);
    const double shift = d.extentsShift;
    PutF64(dds, 8, spec.originX - halfW + shift);
    PutF64(dds, 16, spec.originY - halfH + shift);
    PutF64(dds, 24, spec.originX + halfW + shift);
    PutF64(dds, 32, spec.originY + halfH + shift);
    const char* version = d.badSignature ? "XNV200a1" : d.oldVersion ? "DNV100a9" : "DNV200a1";
    std::memcpy(&dds[40], version, 8);
    PutF64(dds, 48, spec.originX);
    PutF64(dds, 56, spec.originY);
    int32_t zmin = INT32_MAX, zmax = INT32_MIN;
    for (const TileBytes& tb : tiles)
        for (int32_t v : tb.info.decoded) zmin = std::min(zmin, v), zmax = std::max(zmax, v);
    PutF32(dds, 64, static_cast<float>(zmin / 8.0));
    PutF32(dds, 68, static_cast<float>(zmax / 8.0));
    PutF64(dds, 80, spec.step);
    Put32(dds, 88, d.tileCount >= 0 ? static_cast<uint32_t>(d.tileCount) : count);
    Put16(dds, 92, 0x0102);
    Put16(dds, 94, 0x001C);
    Put16(dds, 96, super ? static_cast<uint32_t>(spec.superColumns) : 0);
    Put16(dds, 98, super ? static_cast<uint32_t>(spec.superRows) : 0);

    const size_t tileTable = dds.size();
    for (const TileBytes& tb : tiles) {
        const size_t at = dds.size();
        dds.resize(at + 80, 0);
        std::string name = tb.info.name;
        if (tb.info.index == 0 && !d.tile0Name.empty()) name = d.tile0Name;
        // The field is 24 bytes, already zeroed. A longer name is cut, and one that fills the
        // field has no ending zero.
        std::memcpy(&dds[at], name.data(), std::min<size_t>(name.size(), 24));
        PutF64(dds, at + 24, tb.info.x0);
        PutF64(dds, at + 32, tb.info.y0);
        PutF64(dds, at + 40, tb.info.index == 0 && d.zeroWidthTile0 ? tb.info.x0 : tb.info.x1);
        PutF64(dds, at + 48, tb.info.y1);
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int32_t v : tb.info.decoded) lo = std::min(lo, v), hi = std::max(hi, v);
        PutF32(dds, at + 56, static_cast<float>(lo / 8.0));
        PutF32(dds, at + 60, static_cast<float>(hi / 8.0));
        PutF64(dds, at + 64, spec.step);
        Put16(dds, at + 72, static_cast<uint32_t>(tb.info.gridSize));
        Put16(dds, at + 74, static_cast<uint32_t>(std::clamp(spec.tile.stages, 0, 16)));
        Put32(dds, at + 76, static_cast<uint32_t>(tb.bytes.size()));
    }
    const size_t superTable = dds.size();
    for (uint32_t s = 0; s < supers; ++s) {
        const size_t at = dds.size();
        dds.resize(at + 64, 0);
        const int32_t first = superRanges[s].first;
        const int32_t n = superRanges[s].second;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int32_t k = 0; k < n; ++k) {
            const TileInfo& ti = tiles[static_cast<size_t>(first + k)].info;
            x0 = std::min(x0, ti.x0), y0 = std::min(y0, ti.y0);
            x1 = std::max(x1, ti.x1), y1 = std::max(y1, ti.y1);
        }
        // Without tiles the starting values of the search would remain, so an empty super-tile
        // gets a box of zeros.
        if (n == 0) x0 = y0 = x1 = y1 = 0;
        PutF64(dds, at + 8, x0);
        PutF64(dds, at + 16, y0);
        PutF64(dds, at + 24, x1);
        PutF64(dds, at + 32, y1);
        std::memcpy(&dds[at + 40], stems[s].data(), 8);
        PutF32(dds, at + 48, static_cast<float>(zmin / 8.0));
        PutF32(dds, at + 52, static_cast<float>(zmax / 8.0));
        // The tiles are base + first-tile offset + k: both fields are used.
        const int32_t offset = std::min<int32_t>(static_cast<int32_t>(s), first);
        Put16(dds, at + 56, static_cast<uint32_t>(offset));
        Put16(dds, at + 58, static_cast<uint32_t>(n));
        Put32(dds, at + 60, static_cast<uint32_t>(first - offset));
    }
    const size_t locators = dds.size();
    // One locator of 8 bytes for each tile, in the order of the tile table: the super-tile's
    // number and the tile's offset in its file. Without super-tiles both are 0.
    for (const TileBytes& tb : tiles) {
        const size_t at = dds.size();
        dds.resize(at + 8, 0);
        int32_t s = super ? order[static_cast<size_t>(tb.info.index)].super : 0;
        if (tb.info.index == 0 && d.locatorSuperTile >= 0) s = d.locatorSuperTile;
        Put16(dds, at + 2, static_cast<uint32_t>(s));
        Put32(dds, at + 4, super ? tb.info.offset : 0);
    }
    const uint32_t end = static_cast<uint32_t>(dds.size());
    // The short variants point so close to the end that not even one entry fits: 40 bytes for an
    // entry of 80, 4 for one of 8, 10 for one of 64.
    Put32(dds, 100, d.shortTileTable ? end - 40 : static_cast<uint32_t>(tileTable));
    Put32(dds, 104, d.shortLocatorTable ? end - 4 : static_cast<uint32_t>(locators));
    Put32(dds, 108, d.shortSuperTileTable ? end - 10 : static_cast<uint32_t>(superTable));

    // Moves the descriptions out last, because the tables above still read them.
    for (TileBytes& tb : tiles) out->tiles.push_back(std::move(tb.info));
    return true;
}

bool WriteDataset(const Dataset& dataset, const std::string& folder, const std::string& name,
                  std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failure is not reported here; it shows up when the first file cannot be opened.
    fs::create_directories(folder, ec);
    auto write = [&](const fs::path& path, const std::vector<uint8_t>& bytes) {
        // Whole files through a temporary one renamed over the target.
        const fs::path temp = path.string() + ".part";
        {
            // The inner scope closes the stream before the rename, so that the data is flushed and
            // no open handle stands in the way.
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            if (!f) return false;
            f.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
            if (!f) return false;
        }
        fs::rename(temp, path, ec);
        return !ec;
    };
    // The dataset file goes first, then the data files. Writing stops at the first failure, and
    // files already renamed stay in the folder.
    if (!write(fs::path(folder) / (name + ".dds"), dataset.dds))
        return Fail(error, "cannot write " + name + ".dds in " + folder);
    for (const auto& [file, bytes] : dataset.files)
        if (!write(fs::path(folder) / file, bytes)) return Fail(error, "cannot write " + file);
    return true;
}

}  // namespace terrainwriter
