#include "engine/products/tm_geo_ref_map.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace Velmarsh::TileManager::Internal {

namespace {

using Razurarez::Semicircles::BoundingBox;

BoundingBox BoxOfFlat(const bbox_type& flat) {
    return BoundingBox(flat.west, flat.south, flat.east, flat.north);
}

bbox_type UnionOfFlat(const bbox_type& a, const bbox_type& b) {
    BoundingBox box = BoxOfFlat(a);
    box.Add(BoxOfFlat(b));
    return box.ToCType();
}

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
    if (box.south != Razurarez::Semicircles::kInvalidLatitude &&
        box.north != Razurarez::Semicircles::kInvalidLatitude) {
        centre = static_cast<uint32_t>(box.west) +
                 ((static_cast<uint32_t>(box.east) - static_cast<uint32_t>(box.west)) >> 1);
    }
    return static_cast<int64_t>(Interleave(centre + 0x40000000U, centre ^ 0x80000000U));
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
    BoundingBox box;
    if (count > 0) {
        summary.minLevel = entries[0].minLevel;
        summary.maxLevel = entries[0].maxLevel;
    }
    for (uint16_t i = 0; i < count; ++i) {
        box.Add(BoxOfFlat(entries[i].box));
        summary.minLevel = std::min(summary.minLevel, entries[i].minLevel);
        summary.maxLevel = std::max(summary.maxLevel, entries[i].maxLevel);
    }
    summary.box = box.ToCType();
    summary.node = this;
    return summary;
}

// The nodes of one walk from the root, with the entry taken in each. Every
// leaf lies at the same depth, so the first path walked is a longest one and
// a tree too deep is refused before anything changes.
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

void GeoRefMap::Insert(uint32_t mapId, const BoundingBox& box, uint8_t level) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mapId == 0 || mMapIds.count(mapId) != 0) {
        return;
    }
    GeoRefChild entry;
    entry.box = box.ToCType();
    entry.minLevel = level;
    entry.maxLevel = level;
    entry.mapId = mapId;

    // The walk and the allocations come first: when either throws, the
    // tree and the id set are as they were.
    SearchContext path(mPathLimit);
    auto fresh = std::make_unique<GeoRefNode>();
    path.Push(mRoot != nullptr ? mRoot : fresh.get());
    const uint64_t newArea = AreaOf(entry.box);
    while (path.Top().node->level > 0) {
        PathStep& step = path.Top();
        uint64_t best = UINT64_MAX;
        for (uint16_t i = 0; i < step.node->count; ++i) {
            const GeoRefChild& candidate = step.node->entries[i];
            const uint64_t grown = AreaOf(UnionOfFlat(candidate.box, entry.box)) - newArea;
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

    GeoRefNode* split = path.Top().node->AddChild(entry);
    for (int i = path.Size() - 2; i >= 0; --i) {
        PathStep& parent = path.At(static_cast<uint8_t>(i));
        parent.node->entries[parent.index] =
            path.At(static_cast<uint8_t>(i + 1)).node->SummarizeNode();
        if (split != nullptr) {
            split = parent.node->AddChild(split->SummarizeNode());
        }
    }
    if (split != nullptr) {
        auto* root = new GeoRefNode;
        root->level = static_cast<int16_t>(mRoot->level + 1);
        root->AddChild(mRoot->SummarizeNode());
        root->AddChild(split->SummarizeNode());
        mRoot = root;
    }
    mMapIds.emplace(mapId, entry.box);
}

void GeoRefMap::Delete(uint32_t mapId) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto known = mMapIds.find(mapId);
    if (mapId == 0 || known == mMapIds.end() || mRoot == nullptr) {
        return;
    }
    // The map's box leads the walk: only entries that hold it can lead to
    // it. Should a summary not hold it, the plain walk over every entry
    // finds it all the same.
    const BoundingBox target = BoxOfFlat(known->second);
    SearchContext path(mPathLimit);
    bool found = false;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const bool guided = pass == 0;
        path = SearchContext(mPathLimit);
        path.Push(mRoot);
        while (!path.Empty() && !found) {
            PathStep& step = path.Top();
            if (step.node->level == 0) {
                for (uint16_t i = 0; i < step.node->count; ++i) {
                    if (step.node->entries[i].mapId == mapId) {
                        step.index = i;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    path.Pop();
                    if (!path.Empty()) {
                        ++path.Top().index;
                    }
                }
            } else if (step.index < step.node->count) {
                if (guided && !BoxOfFlat(step.node->entries[step.index].box).Contains(target)) {
                    ++step.index;
                } else {
                    path.Push(step.node->entries[step.index].node);
                }
            } else {
                path.Pop();
                if (!path.Empty()) {
                    ++path.Top().index;
                }
            }
        }
    }
    if (!found) {
        return;
    }
    // Remove upwards while nodes empty, then refresh the summaries above.
    int i = path.Size() - 1;
    bool emptied =
        path.At(static_cast<uint8_t>(i)).node->RemoveChild(path.At(static_cast<uint8_t>(i)).index);
    while (emptied && i > 0) {
        delete path.At(static_cast<uint8_t>(i)).node;
        --i;
        PathStep& parent = path.At(static_cast<uint8_t>(i));
        emptied = parent.node->RemoveChild(parent.index);
    }
    if (emptied) {
        delete mRoot;
        mRoot = nullptr;
    } else {
        for (--i; i >= 0; --i) {
            PathStep& parent = path.At(static_cast<uint8_t>(i));
            parent.node->entries[parent.index] =
                path.At(static_cast<uint8_t>(i + 1)).node->SummarizeNode();
        }
    }
    mMapIds.erase(known);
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
    SearchContext path(mPathLimit);
    // A node entered through an entry that the query holds whole, at levels
    // within the limit, reports everything below it unchecked: its depth in
    // the path is remembered here.
    int wholeFrom = -1;
    path.Push(mRoot);
    while (!path.Empty()) {
        PathStep& step = path.Top();
        GeoRefNode* node = step.node;
        const bool whole = wholeFrom >= 0;
        if (node->level == 0) {
            for (uint16_t i = 0; i < node->count; ++i) {
                const GeoRefChild& entry = node->entries[i];
                if (whole || (entry.minLevel <= limit && box.Overlaps(BoxOfFlat(entry.box)))) {
                    mapIds.push_back(entry.mapId);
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
        const GeoRefChild& entry = node->entries[step.index];
        if (whole) {
            path.Push(entry.node);
            continue;
        }
        const BoundingBox entryBox = BoxOfFlat(entry.box);
        if (entry.minLevel <= limit && box.Overlaps(entryBox)) {
            path.Push(entry.node);
            if (entry.maxLevel <= limit && box.Contains(entryBox)) {
                wholeFrom = path.Size() - 1;
            }
        } else {
            ++step.index;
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
    mMapIds.clear();
    return true;
}

void GeoRefMap::SetBuilding(bool building) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mBuildingTask.store(building ? std::this_thread::get_id() : std::thread::id());
}

size_t GeoRefMap::Size() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mMapIds.size();
}

}  // namespace Velmarsh::TileManager::Internal
