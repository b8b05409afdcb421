#pragma once
// The geographic index of the tile manager: a bounding-box tree of fan-out 32
// over map ids that answers which maps lie in a box or at a point, up to a
// resolution level. Boxes are kept in their flat form (north, east, south,
// west) and compared modulo 2^32 in longitude, so boxes across the 180th
// meridian work.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/storage/geo/geo_bbox_type.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

struct GeoRefNode;

// One entry of a node: a map in a leaf, a child node in an inner node (the
// node itself is kept beside the entries, in the node's children).
struct GeoRefChild {
    bbox_type box{};
    // A map entry's own level; for a node entry the least and greatest level
    // below it.
    uint16_t minLevel = 0;
    uint16_t maxLevel = 0;
    uint32_t mapId = 0;
};

// Where the maps below a node lie, coarsely: a frame holding every map box
// below the node, cut into 8 by 8 cells, and for each cell the entries of
// the node with a map below them whose box reaches into the cell. A search
// tests only the entries of the cells its box touches, in entry order: the
// entries it passes over are ones the full test would refuse, so it reports
// the same maps in the same order as a walk that tests every entry.
// The cells of an entry are never cleared when maps leave it (they only
// ever say "maybe").
struct GeoRefGrid {
    static constexpr unsigned kSide = 8;
    static constexpr unsigned kCells = kSide * kSide;

    // The frame: kSide columns of 2^lonShift semicircles eastwards from
    // west, across the meridian as it runs, and kSide rows of 2^latShift
    // northwards from south.
    uint32_t west = 0;
    int32_t south = 0;
    uint8_t lonShift = 0;
    uint8_t latShift = 0;
    // No frame yet: no map below has a box that lies in cells.
    bool framed = false;
    // Entries with a map below whose box has its south north of its north:
    // the overlap test can pass such a box for boxes nowhere near it, so
    // they are always tested.
    uint32_t always = 0;
    // Bit i of a cell: entry i.
    uint32_t cells[kCells]{};
};

// An inner node's child node, with what a search needs of the child's grid
// to pass it over without reading it: its frame and which quarters of its
// cells hold something (16 by 16, row by row).
struct GeoRefChildNode {
    GeoRefNode* node = nullptr;
    uint64_t filled[4]{};
    uint32_t west = 0;
    int32_t south = 0;
    uint8_t lonShift = 0;
    uint8_t latShift = 0;
    bool framed = false;
    // The child's grid has entries that are always tested.
    bool always = false;
};

struct GeoRefNode {
    static constexpr uint16_t kMaxEntries = 32;

    // 0 for a leaf, one more than the children's level otherwise.
    int16_t level = 0;
    uint16_t count = 0;
    // A leaf's number in its index, by which the id set names it.
    uint32_t number = 0;
    // The node whose entry this node is, none for the root: a delete climbs
    // from the map's leaf without searching the tree for it.
    GeoRefNode* parent = nullptr;
    // An inner node's child nodes, entry i leading to children[i]; none in
    // a leaf.
    std::unique_ptr<GeoRefChildNode[]> children;
    // The grid before the entries: a search reads the node's header, its
    // frame and a cell first, and then only the entries the cell names.
    GeoRefGrid grid;
    GeoRefChild entries[kMaxEntries];

    // Appends the entry (with its node, in an inner node); a full node
    // splits, keeps 17 of the 33 entries and returns a new node of the same
    // level holding the other 16 (the caller adds its summary to the
    // parent). The grids of the node and of a new one are the caller's.
    GeoRefNode* AddChild(const GeoRefChild& entry, const GeoRefChildNode& child);
    // Removes the entry (the last one takes its place, in the grid too);
    // true when the node is left empty.
    bool RemoveChild(uint16_t index);
    // The parent's entry for this node: the union of the boxes and the range
    // of the levels below.
    GeoRefChild SummarizeNode() const;
};

// The id set of the index: every map id in the tree with the number of the
// leaf that holds it. Open addressing over two flat arrays (0 marks a free
// slot, as map id 0 is never stored), so that a map costs 8 bytes and no
// allocation of its own.
class GeoRefIdTable {
public:
    static constexpr size_t kNone = SIZE_MAX;

    size_t Size() const { return mSize; }
    // The slot holding the id, or kNone.
    size_t Find(uint32_t mapId) const;
    uint32_t LeafAt(size_t slot) const { return mLeaves[slot]; }
    // Makes room for one more id, so that the Insert that follows cannot
    // fail.
    void ReserveOne();
    // Adds an id that is not in the table; ReserveOne first.
    void Insert(uint32_t mapId, uint32_t leaf);
    void SetLeaf(uint32_t mapId, uint32_t leaf) { mLeaves[Find(mapId)] = leaf; }
    void EraseAt(size_t slot);
    void Clear();

private:
    size_t SlotOf(uint32_t mapId) const;
    void Rehash(size_t capacity);

    std::vector<uint32_t> mIds;
    std::vector<uint32_t> mLeaves;
    size_t mSize = 0;
    // 64 minus log2 of the capacity: the hash keeps its top bits.
    unsigned mShift = 64;
};

class GeoRefMap {
public:
    GeoRefMap() = default;
    GeoRefMap(const GeoRefMap&) = delete;
    GeoRefMap& operator=(const GeoRefMap&) = delete;
    ~GeoRefMap();

    // Adds the map's box at its resolution level; map id 0 and an id already
    // in the index change nothing. Throws std::runtime_error, with the index
    // unchanged, when the tree is deeper than a walk can hold.
    void Insert(uint32_t mapId, const Razurarez::Semicircles::BoundingBox& box, uint8_t level);
    // Removes the map; an unknown id or 0 changes nothing. Throws as Insert,
    // with the index unchanged.
    void Delete(uint32_t mapId);
    // Appends the ids of the maps whose boxes overlap the box (boxes that only
    // touch overlap) and whose level is at most the given one (0: every level
    // up to 32), in tree order. While another thread builds the index
    // nothing is appended. Always true.
    bool GetMapsFromBbox(const Razurarez::Semicircles::BoundingBox& box,
                         std::vector<uint32_t>& mapIds, uint8_t level) const;
    bool GetMapsFromPnt(const Razurarez::Semicircles::Point& point, std::vector<uint32_t>& mapIds,
                        uint8_t level) const;
    bool Clear();
    // Records the calling thread as the one filling the index (or none), so
    // that other threads' searches do not see a half-built index.
    void SetBuilding(bool building);

    size_t Size() const;

private:
    friend class GeoRefMapTestAccess;

    static constexpr uint8_t kMaxPathNodes = 31;

    struct PathStep {
        GeoRefNode* node;
        uint16_t index;
        // A search's entries of the node still to test.
        uint32_t pending;
    };
    class SearchContext;

    void FreeTree(GeoRefNode* root);
    // Every walk runs from the root to a leaf, all of which lie at one
    // depth: the walk that cannot be held is refused before it starts.
    void RequireWalkDepth() const;
    // After a node split: the maps or child nodes that moved into the new
    // node learn where they are now.
    void AdoptEntries(GeoRefNode* split);
    // Leaf numbers: a new leaf takes a free one; room for one more is made
    // before an insert changes the tree.
    void ReserveLeafNumber();
    void NumberLeaf(GeoRefNode* leaf);
    void ReleaseLeafNumber(const GeoRefNode* leaf);

    std::atomic<std::thread::id> mBuildingTask{};
    mutable std::mutex mMutex;
    GeoRefNode* mRoot = nullptr;
    GeoRefIdTable mMapIds;
    std::vector<GeoRefNode*> mLeaves;
    std::vector<uint32_t> mFreeLeafNumbers;
    // How many nodes one walk may hold.
    uint8_t mPathLimit = kMaxPathNodes;
};

}  // namespace Velmarsh::TileManager::Internal
