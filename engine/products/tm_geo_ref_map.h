#pragma once
// The geographic index of the tile manager: a bounding-box tree of fan-out 32
// over map ids that answers which maps lie in a box or at a point, up to a
// resolution level. Boxes are kept in their flat form (north, east, south,
// west) and compared modulo 2^32 in longitude, so boxes across the 180th
// meridian work.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/storage/geo/geo_bbox_type.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

struct GeoRefNode;

// One entry of a node: a map in a leaf, a child node in an inner node.
struct GeoRefChild {
    bbox_type box{};
    // A map entry's own level; for a node entry the least and greatest level
    // below it.
    uint16_t minLevel = 0;
    uint16_t maxLevel = 0;
    uint32_t mapId = 0;
    GeoRefNode* node = nullptr;
};

struct GeoRefNode {
    static constexpr uint16_t kMaxEntries = 32;

    // 0 for a leaf, one more than the children's level otherwise.
    int16_t level = 0;
    uint16_t count = 0;
    GeoRefChild entries[kMaxEntries];
    // The node whose entry this node is, none for the root: a delete climbs
    // from the map's leaf without searching the tree for it.
    GeoRefNode* parent = nullptr;

    // Appends the entry; a full node splits, keeps 17 of the 33 entries and
    // returns a new node of the same level holding the other 16 (the caller
    // adds its summary to the parent).
    GeoRefNode* AddChild(const GeoRefChild& entry);
    // Removes the entry (the last one takes its place); true when the node
    // is left empty.
    bool RemoveChild(uint16_t index);
    // The parent's entry for this node: the union of the boxes and the range
    // of the levels below.
    GeoRefChild SummarizeNode();
};

// The id set of the index: every map id in the tree with the leaf that
// holds it. Open addressing over two flat arrays (0 marks a free slot, as
// map id 0 is never stored), so that a map costs 12 bytes and no allocation
// of its own.
class GeoRefIdTable {
public:
    static constexpr size_t kNone = SIZE_MAX;

    size_t Size() const { return mSize; }
    // The slot holding the id, or kNone.
    size_t Find(uint32_t mapId) const;
    GeoRefNode*& LeafAt(size_t slot) { return mLeaves[slot]; }
    // Makes room for one more id, so that the Insert that follows cannot
    // fail.
    void ReserveOne();
    // Adds an id that is not in the table; ReserveOne first.
    void Insert(uint32_t mapId, GeoRefNode* leaf);
    void SetLeaf(uint32_t mapId, GeoRefNode* leaf) { mLeaves[Find(mapId)] = leaf; }
    void EraseAt(size_t slot);
    void Clear();

private:
    size_t SlotOf(uint32_t mapId) const;
    void Rehash(size_t capacity);

    std::vector<uint32_t> mIds;
    std::vector<GeoRefNode*> mLeaves;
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
    };
    class SearchContext;

    void FreeTree(GeoRefNode* root);
    // Every walk runs from the root to a leaf, all of which lie at one
    // depth: the walk that cannot be held is refused before it starts.
    void RequireWalkDepth() const;
    // After a node split: the maps or child nodes that moved into the new
    // node learn where they are now.
    void AdoptEntries(GeoRefNode* split);

    std::atomic<std::thread::id> mBuildingTask{};
    mutable std::mutex mMutex;
    GeoRefNode* mRoot = nullptr;
    GeoRefIdTable mMapIds;
    // How many nodes one walk may hold.
    uint8_t mPathLimit = kMaxPathNodes;
};

}  // namespace Velmarsh::TileManager::Internal
