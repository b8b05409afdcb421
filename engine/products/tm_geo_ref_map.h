#pragma once
// The geographic index of the tile manager: a bounding-box tree of fan-out 32
// over map ids that answers which maps lie in a box or at a point, up to a
// resolution level. Boxes are kept in their flat form (north, east, south,
// west) and compared modulo 2^32 in longitude, so boxes across the 180th
// meridian work.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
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

    std::atomic<std::thread::id> mBuildingTask{};
    mutable std::mutex mMutex;
    GeoRefNode* mRoot = nullptr;
    // Every map in the tree with its box, which leads a delete to its leaf.
    std::unordered_map<uint32_t, bbox_type> mMapIds;
    // How many nodes one walk may hold.
    uint8_t mPathLimit = kMaxPathNodes;
};

}  // namespace Velmarsh::TileManager::Internal
