#include "engine/products/tm_geo_ref_map.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <stdexcept>

namespace Velmarsh::TileManager::Internal {
namespace {

using Razurarez::Semicircles::BoundingBox;
using Razurarez::Semicircles::kInvalidLatitude;

// The box operations below work on the flat form in place, with the rules
// of BoundingBox (Add, Overlaps, Contains) to the letter: a search tests
// tens of thousands of entries, and turning each back into a BoundingBox
// cost more than the test itself.

bool IsEmptyFlat(const bbox_type& box) {
    return box.south == kInvalidLatitude || box.north == kInvalidLatitude;
}

uint32_t WidthOf(const bbox_type& box) {
    return static_cast<uint32_t>(box.east) - static_cast<uint32_t>(box.west);
}

// Whether the longitude lies in the box, across the meridian as it runs.
bool HoldsLongitude(const bbox_type& box, int32_t longitude) {
    return static_cast<uint32_t>(longitude) - static_cast<uint32_t>(box.west) <= WidthOf(box);
}

// BoundingBox::Add: grows the box to take the other, across the meridian
// where that is shorter.
void AddFlat(bbox_type& box, const bbox_type& other) {
    if (IsEmptyFlat(other)) {
        return;
    }
    if (IsEmptyFlat(box)) {
        box = other;
        return;
    }
    box.south = std::min(box.south, other.south);
    box.north = std::max(box.north, other.north);
    const bool westIn = HoldsLongitude(box, other.west);
    const bool eastIn = HoldsLongitude(box, other.east);
    if (westIn && eastIn) {
        if (box.west != other.west && HoldsLongitude(other, box.west)) {
            box.west = INT32_MIN;
            box.east = INT32_MAX;
        }
    } else if (westIn) {
        box.east = other.east;
    } else if (eastIn) {
        box.west = other.west;
    } else if (HoldsLongitude(other, box.west)) {
        box.west = other.west;
        box.east = other.east;
    } else {
        const uint32_t eastGap =
            static_cast<uint32_t>(other.west) - static_cast<uint32_t>(box.east);
        const uint32_t westGap =
            static_cast<uint32_t>(box.west) - static_cast<uint32_t>(other.east);
        if (westGap >= eastGap) {
            box.east = other.east;
        } else {
            box.west = other.west;
        }
    }
}

constexpr bbox_type kEmptyFlat{kInvalidLatitude, 0, kInvalidLatitude, 0};

// A search's box, with what every test of an entry needs of it worked out
// once.
struct FlatQuery {
    explicit FlatQuery(const BoundingBox& box)
        : flat(box.ToCType()), width(WidthOf(flat)), empty(IsEmptyFlat(flat)) {}

    // BoundingBox::Overlaps (boxes that only touch overlap); the query is
    // not empty.
    bool Overlaps(const bbox_type& entry) const {
        if (IsEmptyFlat(entry) || flat.south > entry.north || flat.north < entry.south) {
            return false;
        }
        const uint32_t entryWidth = WidthOf(entry);
        if (width >= entryWidth) {
            return HoldsLongitude(flat, entry.west) || HoldsLongitude(flat, entry.east);
        }
        return HoldsLongitude(entry, flat.west) || HoldsLongitude(entry, flat.east);
    }

    // Overlaps, with the level limit, in one expression without branches:
    // in a leaf whether an entry passes is hard to foresee, and the tests
    // are cheaper than the mispredicted jumps between them.
    bool Passes(const GeoRefChild& entry, uint16_t limit) const {
        const bbox_type& box = entry.box;
        const uint32_t entryWidth = WidthOf(box);
        const uint32_t west = static_cast<uint32_t>(box.west);
        const uint32_t east = static_cast<uint32_t>(box.east);
        const uint32_t queryWest = static_cast<uint32_t>(flat.west);
        const uint32_t queryEast = static_cast<uint32_t>(flat.east);
        const bool entryInQuery = (west - queryWest <= width) | (east - queryWest <= width);
        const bool queryInEntry =
            (queryWest - west <= entryWidth) | (queryEast - west <= entryWidth);
        const bool longitude = width >= entryWidth ? entryInQuery : queryInEntry;
        return (entry.minLevel <= limit) & (box.south != kInvalidLatitude) &
               (box.north != kInvalidLatitude) & (flat.south <= box.north) &
               (flat.north >= box.south) & longitude;
    }

    // BoundingBox::Contains: the query holds the whole entry.
    bool Contains(const bbox_type& entry) const {
        if (IsEmptyFlat(entry) || entry.north > flat.north || entry.south < flat.south) {
            return false;
        }
        if (width == UINT32_MAX) {
            return true;
        }
        if (WidthOf(entry) > width) {
            return false;
        }
        const uint32_t west = static_cast<uint32_t>(entry.west) - static_cast<uint32_t>(flat.west);
        const uint32_t east = static_cast<uint32_t>(entry.east) - static_cast<uint32_t>(flat.west);
        return west <= east && east <= width;
    }

    bbox_type flat;
    uint32_t width;
    bool empty;
};

// Areas in units of 2^16 square semicircles, so that products fit in 64 bits.
uint64_t AreaOf(const bbox_type& box) {
    const uint64_t height =
        (static_cast<uint32_t>(box.north) - static_cast<uint32_t>(box.south)) >> 8;
    const uint64_t width = (static_cast<uint32_t>(box.east) - static_cast<uint32_t>(box.west)) >> 8;
    return height * width;
}

// Spreads the 32 bits of v over the even bit positions of 64.
uint64_t Spread(uint32_t v) {
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0FULL;
    x = (x | (x << 2)) & 0x3333333333333333ULL;
    x = (x | (x << 1)) & 0x5555555555555555ULL;
    return x;
}

uint64_t Interleave(uint32_t odd, uint32_t even) { return (Spread(odd) << 1) | Spread(even); }

// The split order's Z-order key: both halves come from the centre longitude
// (the offset of the first half is the one that would suit a latitude; with
// the centre latitude there, trees of tiles of many levels in one area came
// out no better).
int64_t ZOrderKey(const bbox_type& box) {
    uint32_t centre = 0;
    if (!IsEmptyFlat(box)) {
        centre = static_cast<uint32_t>(box.west) + (WidthOf(box) >> 1);
    }
    return static_cast<int64_t>(Interleave(centre + 0x40000000U, centre ^ 0x80000000U));
}

// The grid's arithmetic. Longitudes are offsets eastwards from the frame's
// west, modulo 2^32; latitudes signed, in 64 bits, so that a frame may reach
// past the poles' values without wrapping.

constexpr unsigned kSide = GeoRefGrid::kSide;
constexpr unsigned kMaxLonShift = 29;  // 8 columns of 2^29: the whole circle
constexpr unsigned kMaxLatShift = 30;  // 8 rows of 2^30: every int32 latitude

bool IsInvertedFlat(const bbox_type& box) { return box.south > box.north; }

// Bits first..last of a row or column mask.
uint32_t Span(unsigned first, unsigned last) {
    return static_cast<uint32_t>(((uint64_t{2} << last) - 1) & ~((uint64_t{1} << first) - 1));
}

// The columns, of `side` columns of 2^shift semicircles from frameWest, that
// the arc of `width` semicircles eastwards from `west` reaches.
uint32_t ColumnsIn(unsigned side, uint32_t frameWest, unsigned shift, uint32_t west,
                   uint32_t width) {
    const uint64_t frame = uint64_t{side} << shift;
    const uint64_t first = west - frameWest;
    const uint64_t last = first + width;  // past 2^32 when it runs round to the frame's west
    uint32_t columns = 0;
    if (first < frame) {
        columns |= Span(static_cast<unsigned>(first >> shift),
                        static_cast<unsigned>(std::min(last, frame - 1) >> shift));
    }
    if (last >= (uint64_t{1} << 32)) {
        const uint64_t wrapped = last - (uint64_t{1} << 32);
        columns |= Span(0, static_cast<unsigned>(std::min(wrapped, frame - 1) >> shift));
    }
    return columns;
}

// The rows, of `side` rows of 2^shift semicircles from frameSouth, that the
// latitudes from south to north (south <= north) reach.
uint32_t RowsIn(unsigned side, int32_t frameSouth, unsigned shift, int64_t south, int64_t north) {
    const int64_t frame = int64_t{side} << shift;
    const int64_t first = south - frameSouth;
    const int64_t last = north - frameSouth;
    if (last < 0 || first >= frame) {
        return 0;
    }
    return Span(static_cast<unsigned>(std::max<int64_t>(first, 0) >> shift),
                static_cast<unsigned>(std::min(last, frame - 1) >> shift));
}

template <class Frame>
uint8_t ColumnsOf(const Frame& grid, uint32_t west, uint32_t width) {
    return static_cast<uint8_t>(ColumnsIn(kSide, grid.west, grid.lonShift, west, width));
}

template <class Frame>
uint8_t RowsOf(const Frame& grid, int64_t south, int64_t north) {
    return static_cast<uint8_t>(RowsIn(kSide, grid.south, grid.latShift, south, north));
}

// Cell k = row * kSide + column: each row of the mask repeats the columns.
uint64_t CellsOf(uint8_t rows, uint8_t columns) {
    uint64_t spread = 0;
    for (unsigned row = 0; row < kSide; ++row) {
        if ((rows >> row) & 1U) {
            spread |= uint64_t{1} << (row * kSide);
        }
    }
    return spread * columns;
}

// The cells a valid box with south <= north reaches.
template <class Frame>
uint64_t CellsOfBox(const Frame& grid, const bbox_type& box) {
    return CellsOf(RowsOf(grid, box.south, box.north),
                   ColumnsOf(grid, static_cast<uint32_t>(box.west), WidthOf(box)));
}

// Whether the frame holds a valid box with south <= north whole.
bool FrameHolds(const GeoRefGrid& grid, const bbox_type& box) {
    if (!grid.framed) {
        return false;
    }
    // A frame of the whole circle holds every arc, even one across its
    // west.
    const uint64_t offset = static_cast<uint32_t>(box.west) - grid.west;
    return (grid.lonShift == kMaxLonShift ||
            offset + WidthOf(box) < (uint64_t{kSide} << grid.lonShift)) &&
           int64_t{box.south} >= grid.south &&
           int64_t{box.north} < grid.south + (int64_t{kSide} << grid.latShift);
}

void SetInCells(GeoRefGrid& grid, uint64_t cells, uint32_t bit) {
    for (; cells != 0; cells &= cells - 1) {
        grid.cells[std::countr_zero(cells)] |= bit;
    }
}

// A frame a quarter larger than the box, centred on it, in cells of a power
// of two semicircles: the cells of a box are found with shifts, and a node
// whose box grows a little keeps its frame.
void FrameAround(GeoRefGrid& grid, const bbox_type& box) {
    const uint64_t width = WidthOf(box);
    // At least 2 semicircles a cell, so that a parent's record can halve it.
    unsigned lonShift = 1;
    while (lonShift < kMaxLonShift && width + width / 4 >= (uint64_t{kSide} << lonShift)) {
        ++lonShift;
    }
    const uint64_t lonFrame = uint64_t{kSide} << lonShift;
    grid.west = static_cast<uint32_t>(box.west) -
                static_cast<uint32_t>(lonFrame > width ? (lonFrame - width) / 2 : 0);
    grid.lonShift = static_cast<uint8_t>(lonShift);

    const int64_t south = std::min(box.south, box.north);
    const int64_t north = std::max(box.south, box.north);
    const int64_t height = north - south;
    unsigned latShift = 1;
    while (latShift < kMaxLatShift && height + height / 4 >= (int64_t{kSide} << latShift)) {
        ++latShift;
    }
    int64_t frameSouth = south - ((int64_t{kSide} << latShift) - height) / 2;
    frameSouth = std::max<int64_t>(frameSouth, INT32_MIN);
    while (latShift < kMaxLatShift && frameSouth + (int64_t{kSide} << latShift) <= north) {
        ++latShift;
    }
    grid.south = static_cast<int32_t>(frameSouth);
    grid.latShift = static_cast<uint8_t>(latShift);
    grid.framed = true;
}

// Notes a map box below entry i of the node. False when the box lies
// outside the node's frame: the grid must be made afresh.
bool MarkBox(GeoRefGrid& grid, uint16_t index, const bbox_type& box) {
    const uint32_t bit = 1U << index;
    if (IsEmptyFlat(box)) {
        return true;
    }
    if (IsInvertedFlat(box)) {
        grid.always |= bit;
        return true;
    }
    if (!FrameHolds(grid, box)) {
        return false;
    }
    SetInCells(grid, CellsOfBox(grid, box), bit);
    return true;
}

// Notes, for entry i of the node, every cell of the child's grid that holds
// something: each maps to the cells of the node's frame it reaches.
void MarkChildGrid(GeoRefGrid& grid, uint16_t index, const GeoRefGrid& child) {
    const uint32_t bit = 1U << index;
    if (child.always != 0) {
        grid.always |= bit;
    }
    if (!child.framed) {
        return;
    }
    std::array<uint8_t, kSide> columns{};
    std::array<uint8_t, kSide> rows{};
    const uint32_t cellWidth = (uint32_t{1} << child.lonShift) - 1;
    const int64_t cellHeight = (int64_t{1} << child.latShift) - 1;
    for (unsigned i = 0; i < kSide; ++i) {
        columns[i] = ColumnsOf(grid, child.west + (i << child.lonShift), cellWidth);
        const int64_t south = child.south + (int64_t{i} << child.latShift);
        rows[i] = RowsOf(grid, south, south + cellHeight);
    }
    uint64_t cells = 0;
    for (unsigned k = 0; k < GeoRefGrid::kCells; ++k) {
        if (child.cells[k] != 0) {
            cells |= CellsOf(rows[k / kSide], columns[k % kSide]);
        }
    }
    SetInCells(grid, cells, bit);
}

// Makes the node's grid afresh: a frame around the node's box, and every
// entry's box (a leaf) or child's grid (an inner node).
void RebuildGrid(GeoRefNode& node) {
    GeoRefGrid& grid = node.grid;
    grid = GeoRefGrid{};
    const bbox_type box = node.SummarizeNode().box;
    if (!IsEmptyFlat(box) && !IsInvertedFlat(box)) {
        FrameAround(grid, box);
    }
    for (uint16_t i = 0; i < node.count; ++i) {
        if (node.level == 0) {
            // The frame holds every box of the node; were one left out, the
            // entry is tested always rather than missed.
            if (!MarkBox(grid, i, node.entries[i].box)) {
                grid.always |= 1U << i;
            }
        } else {
            MarkChildGrid(grid, i, node.children[i].node->grid);
        }
    }
}

// The new map's box below entry i of the node.
// The new map's box below entry i of the node; true when that took a new
// grid.
bool NoteMapBelow(GeoRefNode& node, uint16_t index, const bbox_type& box) {
    if (!MarkBox(node.grid, index, box)) {
        RebuildGrid(node);
        return true;
    }
    return false;
}

// Entry i of an inner node leads to a different or changed child: its cells
// are taken afresh from the child's grid.
void RenoteChild(GeoRefNode& node, uint16_t index) {
    const uint32_t keep = ~(1U << index);
    for (uint32_t& cell : node.grid.cells) {
        cell &= keep;
    }
    node.grid.always &= keep;
    const GeoRefNode& child = *node.children[index].node;
    if (child.grid.framed && !FrameHolds(node.grid, child.SummarizeNode().box)) {
        RebuildGrid(node);
        return;
    }
    MarkChildGrid(node.grid, index, child.grid);
}

// A parent's record of a child's grid is finer than the grid: 16 by 16
// half cells of the child's frame, row r in bits 16 * (r % 4) on of word
// r / 4. A leaf of small maps fills few of them, so the search passes over
// it without reading it.
constexpr unsigned kFineSide = 2 * kSide;

void AddFineCells(GeoRefChildNode& record, const bbox_type& box) {
    const uint32_t rows =
        RowsIn(kFineSide, record.south, record.latShift - 1U, box.south, box.north);
    const uint64_t columns = ColumnsIn(kFineSide, record.west, record.lonShift - 1U,
                                       static_cast<uint32_t>(box.west), WidthOf(box));
    for (uint32_t r = rows; r != 0; r &= r - 1) {
        const auto row = static_cast<unsigned>(std::countr_zero(r));
        record.filled[row / 4] |= columns << (16 * (row % 4));
    }
}

// Whether a valid box with south <= north reaches a filled half cell.
bool MeetsFineCells(const GeoRefChildNode& record, const bbox_type& box) {
    const uint32_t rows =
        RowsIn(kFineSide, record.south, record.latShift - 1U, box.south, box.north);
    if (rows == 0) {
        return false;
    }
    const uint64_t columns = ColumnsIn(kFineSide, record.west, record.lonShift - 1U,
                                       static_cast<uint32_t>(box.west), WidthOf(box));
    for (uint32_t r = rows; r != 0; r &= r - 1) {
        const auto row = static_cast<unsigned>(std::countr_zero(r));
        if (((record.filled[row / 4] >> (16 * (row % 4))) & columns) != 0) {
            return true;
        }
    }
    return false;
}

GeoRefChildNode ChildNodeOf(GeoRefNode* node) {
    GeoRefChildNode child;
    child.node = node;
    const GeoRefGrid& grid = node->grid;
    child.west = grid.west;
    child.south = grid.south;
    child.lonShift = grid.lonShift;
    child.latShift = grid.latShift;
    child.framed = grid.framed;
    child.always = grid.always != 0;
    if (!grid.framed) {
        return child;
    }
    if (node->level == 0) {
        // From the maps themselves; one the frame does not hold is always
        // tested (it is in the grid's always).
        for (uint16_t i = 0; i < node->count; ++i) {
            const bbox_type& box = node->entries[i].box;
            if (!IsEmptyFlat(box) && !IsInvertedFlat(box) && FrameHolds(grid, box)) {
                AddFineCells(child, box);
            }
        }
        return child;
    }
    // From the child's cells, each four half cells.
    for (unsigned k = 0; k < GeoRefGrid::kCells; ++k) {
        if (grid.cells[k] != 0) {
            const unsigned row = 2 * (k / kSide);
            const uint64_t columns = uint64_t{3} << (2 * (k % kSide));
            child.filled[row / 4] |= columns << (16 * (row % 4));
            child.filled[(row + 1) / 4] |= columns << (16 * ((row + 1) % 4));
        }
    }
    return child;
}

// A search first walks the inner nodes and lists, in tree order, the leaves
// it enters and the cells of each it reaches; then it reads the cells of all
// of them, and then their entries. Each pass fetches what the next needs
// ahead of it, so the memory is read for many leaves at once rather than one
// leaf after another, and the maps still come out in tree order.
struct LeafVisit {
    const GeoRefNode* leaf;
    uint64_t cells;    // in the leaf's frame
    uint32_t entries;  // the entries to test (or, whole, to report)
    bool whole;        // every entry, unchecked
};

void AddLeafVisit(std::vector<LeafVisit>& visits, const GeoRefNode* leaf, uint64_t cells,
                  bool whole) {
    visits.push_back(LeafVisit{leaf, cells, 0, whole});
    __builtin_prefetch(leaf);
    for (uint64_t c = cells; c != 0; c &= c - 1) {
        __builtin_prefetch(&leaf->grid.cells[std::countr_zero(c)]);
    }
}

// The leaves below a node of level 1 that the query enters.
template <class Query>
void ListLeaves(const GeoRefNode& node, uint32_t pending, bool whole, const Query& query,
                bool useCells, uint16_t limit, std::vector<LeafVisit>& visits) {
    if (whole) {
        for (uint16_t i = 0; i < node.count; ++i) {
            AddLeafVisit(visits, node.children[i].node, 0, true);
        }
        return;
    }
    for (; pending != 0; pending &= pending - 1) {
        const auto i = static_cast<uint16_t>(std::countr_zero(pending));
        const GeoRefChild& entry = node.entries[i];
        if (entry.minLevel > limit || !query.Overlaps(entry.box)) {
            continue;
        }
        const GeoRefChildNode& child = node.children[i];
        if (entry.maxLevel <= limit && query.Contains(entry.box)) {
            AddLeafVisit(visits, child.node, 0, true);
        } else if (!useCells) {
            AddLeafVisit(visits, child.node, ~uint64_t{0}, false);
        } else if (child.always || (child.framed && MeetsFineCells(child, query.flat))) {
            AddLeafVisit(visits, child.node, child.framed ? CellsOfBox(child, query.flat) : 0,
                         false);
        }
    }
}

// The entries of each listed leaf worth testing, then the maps.
template <class Query>
void ReportLeaves(std::vector<LeafVisit>& visits, const Query& query, bool useCells, uint16_t limit,
                  std::vector<uint32_t>& mapIds) {
    for (LeafVisit& visit : visits) {
        const GeoRefNode& leaf = *visit.leaf;
        const uint32_t all = leaf.count == 32 ? ~0U : (1U << leaf.count) - 1;
        if (visit.whole || !useCells) {
            visit.entries = all;
            continue;
        }
        const GeoRefGrid& grid = leaf.grid;
        uint32_t found = grid.always;
        for (uint64_t c = visit.cells; c != 0; c &= c - 1) {
            found |= grid.cells[std::countr_zero(c)];
        }
        visit.entries = found & all;
        for (uint32_t e = visit.entries; e != 0; e &= e - 1) {
            __builtin_prefetch(&leaf.entries[std::countr_zero(e)]);
        }
    }
    for (const LeafVisit& visit : visits) {
        const GeoRefNode& leaf = *visit.leaf;
        if (visit.whole) {
            for (uint16_t i = 0; i < leaf.count; ++i) {
                mapIds.push_back(leaf.entries[i].mapId);
            }
            continue;
        }
        for (uint32_t e = visit.entries; e != 0; e &= e - 1) {
            const GeoRefChild& entry = leaf.entries[std::countr_zero(e)];
            if (query.Passes(entry, limit)) {
                mapIds.push_back(entry.mapId);
            }
        }
    }
}
bool SameEntry(const GeoRefChild& a, const GeoRefChild& b) {
    return a.box.north == b.box.north && a.box.east == b.box.east && a.box.south == b.box.south &&
           a.box.west == b.box.west && a.minLevel == b.minLevel && a.maxLevel == b.maxLevel &&
           a.mapId == b.mapId;
}

uint16_t IndexInParent(const GeoRefNode* node) {
    const GeoRefNode* parent = node->parent;
    uint16_t i = 0;
    while (parent->children[i].node != node) {
        ++i;
    }
    return i;
}

}  // namespace

GeoRefNode* GeoRefNode::AddChild(const GeoRefChild& entry, const GeoRefChildNode& child) {
    if (count < kMaxEntries) {
        if (level > 0) {
            children[count] = child;
        }
        entries[count++] = entry;
        return nullptr;
    }
    struct Keyed {
        GeoRefChild entry;
        GeoRefChildNode child;
        int64_t zKey;
        uint64_t reference;
    };
    const bool leaf = level == 0;
    auto keyed = [leaf](const GeoRefChild& e, const GeoRefChildNode& node) {
        return Keyed{
            e, node, ZOrderKey(e.box),
            leaf ? e.mapId : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node.node))};
    };
    std::array<Keyed, kMaxEntries + 1> all;
    for (uint16_t i = 0; i < kMaxEntries; ++i) {
        all[i] = keyed(entries[i], leaf ? GeoRefChildNode{} : children[i]);
    }
    all[kMaxEntries] = keyed(entry, child);
    std::sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
        if (a.entry.minLevel != b.entry.minLevel) {
            return a.entry.minLevel < b.entry.minLevel;
        }
        if (a.zKey != b.zKey) {
            return a.zKey < b.zKey;
        }
        return a.reference < b.reference;
    });
    constexpr uint16_t kNewNodeEntries = (kMaxEntries + 1) / 2;
    auto* split = new GeoRefNode;
    split->level = level;
    if (!leaf) {
        split->children = std::make_unique<GeoRefChildNode[]>(kMaxEntries);
    }
    for (uint16_t i = 0; i < kNewNodeEntries; ++i) {
        if (!leaf) {
            split->children[split->count] = all[i].child;
        }
        split->entries[split->count++] = all[i].entry;
    }
    count = 0;
    for (uint16_t i = kNewNodeEntries; i < kMaxEntries + 1; ++i) {
        if (!leaf) {
            children[count] = all[i].child;
        }
        entries[count++] = all[i].entry;
    }
    return split;
}

bool GeoRefNode::RemoveChild(uint16_t index) {
    if (index >= count) {
        return false;
    }
    const uint16_t last = count - 1;
    entries[index] = entries[last];
    if (level > 0) {
        children[index] = children[last];
    }
    // The last entry's cells move with it.
    const uint32_t from = 1U << last;
    const uint32_t to = 1U << index;
    auto move = [from, to](uint32_t& cell) {
        cell = (cell & ~(from | to)) | ((cell & from) != 0 ? to : 0U);
    };
    for (uint32_t& cell : grid.cells) {
        move(cell);
    }
    move(grid.always);
    --count;
    return count == 0;
}

GeoRefChild GeoRefNode::SummarizeNode() const {
    GeoRefChild summary;
    summary.box = kEmptyFlat;
    if (count > 0) {
        summary.minLevel = entries[0].minLevel;
        summary.maxLevel = entries[0].maxLevel;
    }
    for (uint16_t i = 0; i < count; ++i) {
        AddFlat(summary.box, entries[i].box);
        summary.minLevel = std::min(summary.minLevel, entries[i].minLevel);
        summary.maxLevel = std::max(summary.maxLevel, entries[i].maxLevel);
    }
    return summary;
}

size_t GeoRefIdTable::SlotOf(uint32_t mapId) const {
    // Fibonacci hashing: ids that count up spread over the whole table.
    return static_cast<size_t>((mapId * 0x9E3779B97F4A7C15ULL) >> mShift);
}

size_t GeoRefIdTable::Find(uint32_t mapId) const {
    if (mSize == 0 || mapId == 0) {
        return kNone;
    }
    const size_t mask = mIds.size() - 1;
    for (size_t slot = SlotOf(mapId);; slot = (slot + 1) & mask) {
        if (mIds[slot] == mapId) {
            return slot;
        }
        if (mIds[slot] == 0) {
            return kNone;
        }
    }
}

void GeoRefIdTable::ReserveOne() {
    // At most four fifths full, so that a probe for an absent id stays
    // short.
    if ((mSize + 1) * 5 > mIds.size() * 4) {
        Rehash(std::max<size_t>(16, mIds.size() * 2));
    }
}

void GeoRefIdTable::Rehash(size_t capacity) {
    std::vector<uint32_t> ids(capacity, 0);
    std::vector<uint32_t> leaves(capacity, 0);
    ids.swap(mIds);
    leaves.swap(mLeaves);
    mShift = 64;
    for (size_t c = capacity; c > 1; c >>= 1) {
        --mShift;
    }
    mSize = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0) {
            Insert(ids[i], leaves[i]);
        }
    }
}

void GeoRefIdTable::Insert(uint32_t mapId, uint32_t leaf) {
    const size_t mask = mIds.size() - 1;
    size_t slot = SlotOf(mapId);
    while (mIds[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    mIds[slot] = mapId;
    mLeaves[slot] = leaf;
    ++mSize;
}

void GeoRefIdTable::EraseAt(size_t slot) {
    // Shifts back the ids after the gap that probed past it, so that no
    // probe stops early at the freed slot.
    const size_t mask = mIds.size() - 1;
    size_t gap = slot;
    for (size_t next = (gap + 1) & mask; mIds[next] != 0; next = (next + 1) & mask) {
        const size_t home = SlotOf(mIds[next]);
        // The id at next may fill the gap when its home is not within
        // (gap, next], cyclically.
        if (((next - home) & mask) >= ((next - gap) & mask)) {
            mIds[gap] = mIds[next];
            mLeaves[gap] = mLeaves[next];
            gap = next;
        }
    }
    mIds[gap] = 0;
    mLeaves[gap] = 0;
    --mSize;
}

void GeoRefIdTable::Clear() {
    mIds = {};
    mLeaves = {};
    mSize = 0;
    mShift = 64;
}

// The nodes of one walk from the root, with the entry taken in each.
class GeoRefMap::SearchContext {
public:
    explicit SearchContext(uint8_t limit) : mLimit(limit) {}

    void Push(GeoRefNode* node, uint32_t pending = 0) {
        if (mSize >= mLimit) {
            throw std::runtime_error("GeoRefSearchContext::Push() Max levels of tree exceeded");
        }
        mSteps[mSize++] = PathStep{node, 0, pending};
    }
    void Pop() { --mSize; }
    bool Empty() const { return mSize == 0; }
    uint8_t Size() const { return mSize; }
    PathStep& Top() { return mSteps[mSize - 1]; }
    PathStep& At(uint8_t i) { return mSteps[i]; }

private:
    std::array<PathStep, kMaxPathNodes> mSteps{};
    uint8_t mSize = 0;
    uint8_t mLimit;
};

GeoRefMap::~GeoRefMap() { FreeTree(mRoot); }

void GeoRefMap::FreeTree(GeoRefNode* root) {
    if (root == nullptr) {
        return;
    }
    std::vector<GeoRefNode*> pending{root};
    while (!pending.empty()) {
        GeoRefNode* node = pending.back();
        pending.pop_back();
        if (node->level > 0) {
            for (uint16_t i = 0; i < node->count; ++i) {
                pending.push_back(node->children[i].node);
            }
        }
        delete node;
    }
}

void GeoRefMap::RequireWalkDepth() const {
    if (mRoot != nullptr && mRoot->level >= mPathLimit) {
        throw std::runtime_error("GeoRefSearchContext::Push() Max levels of tree exceeded");
    }
}

void GeoRefMap::AdoptEntries(GeoRefNode* split) {
    for (uint16_t i = 0; i < split->count; ++i) {
        if (split->level == 0) {
            mMapIds.SetLeaf(split->entries[i].mapId, split->number);
        } else {
            split->children[i].node->parent = split;
        }
    }
}

void GeoRefMap::ReserveLeafNumber() {
    if (mFreeLeafNumbers.empty() && mLeaves.size() == mLeaves.capacity()) {
        mLeaves.reserve(std::max<size_t>(16, mLeaves.size() * 2));
        // A release never allocates: a delete cannot fail half-way.
        mFreeLeafNumbers.reserve(mLeaves.capacity());
    }
}

void GeoRefMap::NumberLeaf(GeoRefNode* leaf) {
    if (!mFreeLeafNumbers.empty()) {
        leaf->number = mFreeLeafNumbers.back();
        mFreeLeafNumbers.pop_back();
        mLeaves[leaf->number] = leaf;
        return;
    }
    leaf->number = static_cast<uint32_t>(mLeaves.size());
    mLeaves.push_back(leaf);
}

void GeoRefMap::ReleaseLeafNumber(const GeoRefNode* leaf) {
    mLeaves[leaf->number] = nullptr;
    mFreeLeafNumbers.push_back(leaf->number);
}

void GeoRefMap::Insert(uint32_t mapId, const BoundingBox& box, uint8_t level) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mapId == 0 || mMapIds.Find(mapId) != GeoRefIdTable::kNone) {
        return;
    }
    GeoRefChild entry;
    entry.box = box.ToCType();
    entry.minLevel = level;
    entry.maxLevel = level;
    entry.mapId = mapId;

    // The walk and the allocations come first: when either throws, the
    // tree and the id set are as they were.
    RequireWalkDepth();
    mMapIds.ReserveOne();
    ReserveLeafNumber();
    SearchContext path(mPathLimit);
    auto fresh = std::make_unique<GeoRefNode>();
    path.Push(mRoot != nullptr ? mRoot : fresh.get());
    const uint64_t newArea = AreaOf(entry.box);
    while (path.Top().node->level > 0) {
        PathStep& step = path.Top();
        uint64_t best = UINT64_MAX;
        for (uint16_t i = 0; i < step.node->count; ++i) {
            const GeoRefChild& candidate = step.node->entries[i];
            bbox_type grownBox = candidate.box;
            AddFlat(grownBox, entry.box);
            const uint64_t grown = AreaOf(grownBox) - newArea;
            const int levelGap = level > candidate.minLevel ? level - candidate.minLevel
                                                            : candidate.minLevel - level;
            const uint64_t cost = grown * static_cast<uint64_t>(levelGap + 1);
            if (cost < best) {
                best = cost;
                step.index = i;
                if (cost == 0) {
                    break;
                }
            }
        }
        path.Push(step.node->children[step.index].node);
    }
    if (mRoot == nullptr) {
        mRoot = fresh.release();
        NumberLeaf(mRoot);
    }

    GeoRefNode* leaf = path.Top().node;
    GeoRefNode* split = leaf->AddChild(entry, GeoRefChildNode{});
    mMapIds.Insert(mapId, leaf->number);
    bool gridMadeAnew = true;
    if (split != nullptr) {
        NumberLeaf(split);
        AdoptEntries(split);
        RebuildGrid(*leaf);
        RebuildGrid(*split);
    } else {
        gridMadeAnew = NoteMapBelow(*leaf, leaf->count - 1, entry.box);
    }
    // Once a summary comes out as it was, every one above is as it was too;
    // the grids above still learn of the new map. A parent's record of a
    // child's grid takes the new map's cells, or is taken afresh when the
    // child's grid was made anew.
    bool summariesSettled = false;
    for (int i = path.Size() - 2; i >= 0; --i) {
        PathStep& parent = path.At(static_cast<uint8_t>(i));
        GeoRefNode* node = parent.node;
        GeoRefChildNode& record = node->children[parent.index];
        if (gridMadeAnew) {
            record = ChildNodeOf(record.node);
        } else if (IsInvertedFlat(entry.box)) {
            record.always = true;
        } else if (!IsEmptyFlat(entry.box)) {
            AddFineCells(record, entry.box);
        }
        if (!summariesSettled) {
            const GeoRefChild summary = path.At(static_cast<uint8_t>(i + 1)).node->SummarizeNode();
            if (split == nullptr && SameEntry(node->entries[parent.index], summary)) {
                summariesSettled = true;
            } else {
                node->entries[parent.index] = summary;
            }
        }
        if (split == nullptr) {
            gridMadeAnew = NoteMapBelow(*node, parent.index, entry.box);
            continue;
        }
        gridMadeAnew = true;
        split->parent = node;
        split = node->AddChild(split->SummarizeNode(), ChildNodeOf(split));
        if (split != nullptr) {
            AdoptEntries(split);
            RebuildGrid(*node);
            RebuildGrid(*split);
        } else {
            RenoteChild(*node, parent.index);
            RenoteChild(*node, node->count - 1);
        }
    }
    if (split != nullptr) {
        auto* root = new GeoRefNode;
        root->level = static_cast<int16_t>(mRoot->level + 1);
        root->children = std::make_unique<GeoRefChildNode[]>(GeoRefNode::kMaxEntries);
        root->AddChild(mRoot->SummarizeNode(), ChildNodeOf(mRoot));
        root->AddChild(split->SummarizeNode(), ChildNodeOf(split));
        mRoot->parent = root;
        split->parent = root;
        mRoot = root;
        RebuildGrid(*root);
    }
}

void GeoRefMap::Delete(uint32_t mapId) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const size_t slot = mMapIds.Find(mapId);
    if (slot == GeoRefIdTable::kNone || mRoot == nullptr) {
        return;
    }
    RequireWalkDepth();
    GeoRefNode* node = mLeaves[mMapIds.LeafAt(slot)];
    uint16_t index = 0;
    while (node->entries[index].mapId != mapId) {
        ++index;
    }
    // Remove upwards while nodes empty, then refresh the summaries above.
    bool emptied = node->RemoveChild(index);
    while (emptied && node->parent != nullptr) {
        GeoRefNode* parent = node->parent;
        index = IndexInParent(node);
        if (node->level == 0) {
            ReleaseLeafNumber(node);
        }
        delete node;
        node = parent;
        emptied = node->RemoveChild(index);
    }
    if (emptied) {
        if (mRoot->level == 0) {
            ReleaseLeafNumber(mRoot);
        }
        delete mRoot;
        mRoot = nullptr;
    } else {
        for (; node->parent != nullptr; node = node->parent) {
            GeoRefChild& held = node->parent->entries[IndexInParent(node)];
            const GeoRefChild summary = node->SummarizeNode();
            if (SameEntry(held, summary)) {
                break;
            }
            held = summary;
        }
    }
    mMapIds.EraseAt(slot);
}

bool GeoRefMap::GetMapsFromBbox(const BoundingBox& box, std::vector<uint32_t>& mapIds,
                                uint8_t level) const {
    const std::thread::id builder = mBuildingTask.load();
    if (builder != std::thread::id() && builder != std::this_thread::get_id()) {
        return true;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mRoot == nullptr) {
        return true;
    }
    RequireWalkDepth();
    const uint16_t limit = level == 0 ? 32 : level;
    const FlatQuery query(box);
    if (query.empty) {
        return true;
    }
    // The entries of a node worth testing: those of the cells the query
    // reaches. A query whose south lies north of its north passes boxes its
    // cells do not reach, and tests every entry.
    const bool useCells = !IsInvertedFlat(query.flat);
    auto worthTesting = [&](const GeoRefNode& node) {
        const uint32_t all = node.count == 32 ? ~0U : (1U << node.count) - 1;
        if (!useCells) {
            return all;
        }
        const GeoRefGrid& grid = node.grid;
        uint32_t found = grid.always;
        if (grid.framed) {
            for (uint64_t cells = CellsOfBox(grid, query.flat); cells != 0; cells &= cells - 1) {
                found |= grid.cells[std::countr_zero(cells)];
            }
        }
        return found & all;
    };
    std::vector<LeafVisit> visits;
    visits.reserve(64);
    if (mRoot->level == 0) {
        AddLeafVisit(
            visits, mRoot,
            useCells && mRoot->grid.framed ? CellsOfBox(mRoot->grid, query.flat) : ~uint64_t{0},
            false);
        ReportLeaves(visits, query, useCells, limit, mapIds);
        return true;
    }
    SearchContext path(mPathLimit);
    path.Push(mRoot, worthTesting(*mRoot));
    // A node entered through an entry that the query holds whole, at levels
    // within the limit, has everything below it reported unchecked: its
    // depth in the path is remembered here.
    int wholeFrom = -1;
    while (!path.Empty()) {
        PathStep& step = path.Top();
        const GeoRefNode* node = step.node;
        if (node->level == 1) {
            ListLeaves(*node, step.pending, wholeFrom >= 0, query, useCells, limit, visits);
            step.index = node->count;
        }
        if (step.index >= node->count) {
            if (wholeFrom == path.Size() - 1) {
                wholeFrom = -1;
            }
            path.Pop();
            if (!path.Empty()) {
                ++path.Top().index;
            }
            continue;
        }
        if (wholeFrom >= 0) {
            path.Push(node->children[step.index].node);
            continue;
        }
        // The entries that lead nowhere are passed over here, without a trip
        // through the path; step.index is then the entry taken.
        uint32_t pending = step.pending;
        uint16_t index = node->count;
        while (pending != 0) {
            const auto i = static_cast<uint16_t>(std::countr_zero(pending));
            pending &= pending - 1;
            const GeoRefChild& entry = node->entries[i];
            if (entry.minLevel <= limit && query.Overlaps(entry.box)) {
                const GeoRefChildNode& child = node->children[i];
                if (!useCells || child.always || !child.framed ||
                    MeetsFineCells(child, query.flat) ||
                    (entry.maxLevel <= limit && query.Contains(entry.box))) {
                    index = i;
                    break;
                }
            }
        }
        step.pending = pending;
        step.index = index;
        if (index < node->count) {
            const GeoRefChild& entry = node->entries[index];
            GeoRefNode* child = node->children[index].node;
            path.Push(child);
            if (entry.maxLevel <= limit && query.Contains(entry.box)) {
                wholeFrom = path.Size() - 1;
            } else {
                path.Top().pending = worthTesting(*child);
            }
        }
    }
    ReportLeaves(visits, query, useCells, limit, mapIds);
    return true;
}

bool GeoRefMap::GetMapsFromPnt(const Razurarez::Semicircles::Point& point,
                               std::vector<uint32_t>& mapIds, uint8_t level) const {
    const BoundingBox box(point.longitude, point.latitude, point.longitude, point.latitude);
    return GetMapsFromBbox(box, mapIds, level);
}

bool GeoRefMap::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    FreeTree(mRoot);
    mRoot = nullptr;
    mMapIds.Clear();
    mLeaves = {};
    mFreeLeafNumbers = {};
    return true;
}

void GeoRefMap::SetBuilding(bool building) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mBuildingTask.store(building ? std::this_thread::get_id() : std::thread::id());
}

size_t GeoRefMap::Size() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mMapIds.Size();
}

}  // namespace Velmarsh::TileManager::Internal
