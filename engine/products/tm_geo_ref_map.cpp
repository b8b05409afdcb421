#include "engine/products/tm_geo_ref_map.h"

#include <algorithm>
#include <array>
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

bool SameEntry(const GeoRefChild& a, const GeoRefChild& b) {
    return a.box.north == b.box.north && a.box.east == b.box.east && a.box.south == b.box.south &&
           a.box.west == b.box.west && a.minLevel == b.minLevel && a.maxLevel == b.maxLevel &&
           a.mapId == b.mapId && a.node == b.node;
}

uint16_t IndexInParent(const GeoRefNode* node) {
    const GeoRefNode* parent = node->parent;
    uint16_t i = 0;
    while (parent->entries[i].node != node) {
        ++i;
    }
    return i;
}

uint64_t ReferenceOf(const GeoRefChild& entry, bool leaf) {
    return leaf ? entry.mapId : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entry.node));
}

}  // namespace

GeoRefNode* GeoRefNode::AddChild(const GeoRefChild& entry) {
    if (count < kMaxEntries) {
        entries[count++] = entry;
        return nullptr;
    }
    struct Keyed {
        GeoRefChild entry;
        int64_t zKey;
        uint64_t reference;
    };
    const bool leaf = level == 0;
    std::array<Keyed, kMaxEntries + 1> all;
    for (uint16_t i = 0; i < kMaxEntries; ++i) {
        all[i] = Keyed{entries[i], ZOrderKey(entries[i].box), ReferenceOf(entries[i], leaf)};
    }
    all[kMaxEntries] = Keyed{entry, ZOrderKey(entry.box), ReferenceOf(entry, leaf)};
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
    for (uint16_t i = 0; i < kNewNodeEntries; ++i) {
        split->entries[split->count++] = all[i].entry;
    }
    count = 0;
    for (uint16_t i = kNewNodeEntries; i < kMaxEntries + 1; ++i) {
        entries[count++] = all[i].entry;
    }
    return split;
}

bool GeoRefNode::RemoveChild(uint16_t index) {
    if (index >= count) {
        return false;
    }
    entries[index] = entries[count - 1];
    --count;
    return count == 0;
}

GeoRefChild GeoRefNode::SummarizeNode() {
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
    summary.node = this;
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
    std::vector<GeoRefNode*> leaves(capacity, nullptr);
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

void GeoRefIdTable::Insert(uint32_t mapId, GeoRefNode* leaf) {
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
    mLeaves[gap] = nullptr;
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

    void Push(GeoRefNode* node) {
        if (mSize >= mLimit) {
            throw std::runtime_error("GeoRefSearchContext::Push() Max levels of tree exceeded");
        }
        mSteps[mSize++] = PathStep{node, 0};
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
                pending.push_back(node->entries[i].node);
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
            mMapIds.SetLeaf(split->entries[i].mapId, split);
        } else {
            split->entries[i].node->parent = split;
        }
    }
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
        path.Push(step.node->entries[step.index].node);
    }
    if (mRoot == nullptr) {
        mRoot = fresh.release();
    }

    GeoRefNode* leaf = path.Top().node;
    GeoRefNode* split = leaf->AddChild(entry);
    mMapIds.Insert(mapId, leaf);
    if (split != nullptr) {
        AdoptEntries(split);
    }
    for (int i = path.Size() - 2; i >= 0; --i) {
        PathStep& parent = path.At(static_cast<uint8_t>(i));
        const GeoRefChild summary = path.At(static_cast<uint8_t>(i + 1)).node->SummarizeNode();
        // A summary that came out as it was leaves every one above as it
        // was too.
        if (split == nullptr && SameEntry(parent.node->entries[parent.index], summary)) {
            break;
        }
        parent.node->entries[parent.index] = summary;
        if (split != nullptr) {
            split->parent = parent.node;
            split = parent.node->AddChild(split->SummarizeNode());
            if (split != nullptr) {
                AdoptEntries(split);
            }
        }
    }
    if (split != nullptr) {
        auto* root = new GeoRefNode;
        root->level = static_cast<int16_t>(mRoot->level + 1);
        root->AddChild(mRoot->SummarizeNode());
        root->AddChild(split->SummarizeNode());
        mRoot->parent = root;
        split->parent = root;
        mRoot = root;
    }
}

void GeoRefMap::Delete(uint32_t mapId) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const size_t slot = mMapIds.Find(mapId);
    if (slot == GeoRefIdTable::kNone || mRoot == nullptr) {
        return;
    }
    RequireWalkDepth();
    GeoRefNode* node = mMapIds.LeafAt(slot);
    uint16_t index = 0;
    while (node->entries[index].mapId != mapId) {
        ++index;
    }
    // Remove upwards while nodes empty, then refresh the summaries above.
    bool emptied = node->RemoveChild(index);
    while (emptied && node->parent != nullptr) {
        GeoRefNode* parent = node->parent;
        index = IndexInParent(node);
        delete node;
        node = parent;
        emptied = node->RemoveChild(index);
    }
    if (emptied) {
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
    const uint16_t limit = level == 0 ? 32 : level;
    const FlatQuery query(box);
    SearchContext path(mPathLimit);
    path.Push(mRoot);
    if (query.empty) {
        return true;
    }
    // A node entered through an entry that the query holds whole, at levels
    // within the limit, reports everything below it unchecked: its depth in
    // the path is remembered here.
    int wholeFrom = -1;
    while (!path.Empty()) {
        PathStep& step = path.Top();
        const GeoRefNode* node = step.node;
        if (node->level == 0) {
            const GeoRefChild* entry = node->entries;
            const GeoRefChild* const end = entry + node->count;
            if (wholeFrom >= 0) {
                for (; entry != end; ++entry) {
                    mapIds.push_back(entry->mapId);
                }
            } else {
                for (; entry != end; ++entry) {
                    if (query.Passes(*entry, limit)) {
                        mapIds.push_back(entry->mapId);
                    }
                }
            }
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
            path.Push(node->entries[step.index].node);
            continue;
        }
        // The entries that lead nowhere are passed over here, without a trip
        // through the path.
        uint16_t index = step.index;
        while (index < node->count && (node->entries[index].minLevel > limit ||
                                       !query.Overlaps(node->entries[index].box))) {
            ++index;
        }
        step.index = index;
        if (index < node->count) {
            const GeoRefChild& entry = node->entries[index];
            path.Push(entry.node);
            if (entry.maxLevel <= limit && query.Contains(entry.box)) {
                wholeFrom = path.Size() - 1;
            }
        }
    }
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
