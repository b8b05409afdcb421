/*
 * Keeps the tiles of each tree letter in a quadtree and answers which tile sits at a name's cell
 * and whether an area is covered. A name gives both the letter, which picks the tree, and the key,
 * whose coarsest bits pick one child per level until none are left. The coverage check walks the
 * same cells with a pair of corner keys, cutting the pair down to each quadrant. The collection's
 * mutex guards the trees and the list of those with routing-graph tiles; the cells themselves take
 * no lock.
 */
#include "engine/products/tm_quad_tree_collection.h"

#include <cctype>

#include "engine/products/tm_content_type.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

using Razurarez::Semicircles::BoundingBox;
using Razurarez::Semicircles::OsmTile;

constexpr uint8_t kCoverageZoom = 16;

const Filter& RoutingGraphFilter() {
    static const Filter filter(ContentType::RoutingGraph);
    return filter;
}

// Turns a key relative to one cell into the key relative to the child it falls in. The level must
// be above 0, or it would wrap to 255, the no-level mark. With x = 5, y = 2 at level 3 the child
// is column 1, row 0, and the key left is x = 1, y = 2 at level 2.
QuadKey SubKey(const QuadKey& key) {
    QuadKey sub;
    sub.x = key.GetSubXKey();
    sub.y = key.GetSubYKey();
    sub.level = static_cast<uint8_t>(key.level - 1);
    return sub;
}

}  // namespace

bool QuadTile::AddQuadTile(QuadKey key, const std::weak_ptr<Tile>& tile, uint32_t& replacedMapId,
                           bool& replacedWasBuiltIn) {
    replacedMapId = 0;
    replacedWasBuiltIn = false;
    const std::shared_ptr<Tile> added = tile.lock();
    if (!added || key.level == QuadKey::kNoLevel) {
        return false;
    }
    QuadTile* cell = this;
    while (key.level > 0) {
        uint32_t xBit = 0;
        uint32_t yBit = 0;
        key.GetSubQuadrant(xBit, yBit);
        std::unique_ptr<QuadTile>& child = cell->mChildren[yBit * 2 + xBit];
        if (!child) {
            child = std::make_unique<QuadTile>();
        }
        cell = child.get();
        key = SubKey(key);
    }
    const std::shared_ptr<Tile> stored = cell->mTile.lock();
    if (!stored) {
        cell->mTile = tile;
        return true;
    }
    if (stored->GetTimestamp() < added->GetTimestamp()) {
        replacedMapId = stored->GetMapId();
        replacedWasBuiltIn = stored->IsBuiltIn();
        cell->mTile = tile;
        return true;
    }
    // Reached when the stored tile is at least as new. The map id stays in use, so the outputs
    // keep 0 and false and no replacement is reported.
    if (stored->GetMapId() == added->GetMapId() && added->IsBuiltIn() && !stored->IsBuiltIn()) {
        cell->mTile = tile;
        return true;
    }
    return false;
}

std::weak_ptr<Tile> QuadTile::GetTile(QuadKey key) const {
    if (key.level == QuadKey::kNoLevel) {
        return {};
    }
    const QuadTile* cell = this;
    while (key.level > 0) {
        uint32_t xBit = 0;
        uint32_t yBit = 0;
        key.GetSubQuadrant(xBit, yBit);
        cell = cell->mChildren[yBit * 2 + xBit].get();
        if (cell == nullptr) {
            return {};
        }
        key = SubKey(key);
    }
    return cell->mTile;
}

bool QuadTile::DoesCoverageExist(QuadKey low, QuadKey high) const {
    if (!mTile.expired()) {
        return true;
    }
    return CheckQuadrantForCoverage(0, 0, low, high) && CheckQuadrantForCoverage(0, 1, low, high) &&
           CheckQuadrantForCoverage(1, 0, low, high) && CheckQuadrantForCoverage(1, 1, low, high);
}

bool QuadTile::CheckQuadrantForCoverage(uint32_t xq, uint32_t yq, QuadKey low, QuadKey high) const {
    uint32_t xl = 0;
    uint32_t yl = 0;
    uint32_t xh = 1;
    uint32_t yh = 1;
    // A corner key used up at level 0 keeps 0 or 1 here, so the range is the whole cell and deeper
    // tiles count only if they fill it.
    if (low.level > 0) {
        low.GetSubQuadrant(xl, yl);
    }
    if (high.level > 0) {
        high.GetSubQuadrant(xh, yh);
    }
    if ((xq == 1 && xh == 0) || (xq == 0 && xl == 1) || (yq == 0 && yl == 1) ||
        (yq == 1 && yh == 0)) {
        return true;  // outside the range
    }
    const uint8_t subLevel = low.level > 0 ? static_cast<uint8_t>(low.level - 1) : 0;
    const uint32_t largest = subLevel > 0 ? (1U << subLevel) - 1 : 0;
    QuadKey subLow;
    QuadKey subHigh;
    subLow.level = subLevel;
    subHigh.level = subLevel;
    // A corner bounds only the quadrants in its own column or row; elsewhere the range runs to the
    // edge. With columns 2 to 5 at level 3, the left half gets 2 to 3 and the right half 0 to 1.
    subLow.x = (xq == xl && low.level > 0) ? low.GetSubXKey() : 0;
    subLow.y = (yq == yl && low.level > 0) ? low.GetSubYKey() : 0;
    subHigh.x = (xq == xh && high.level > 0) ? high.GetSubXKey() : largest;
    subHigh.y = (yq == yh && high.level > 0) ? high.GetSubYKey() : largest;
    const QuadTile* child = mChildren[yq * 2 + xq].get();
    return child != nullptr && child->DoesCoverageExist(subLow, subHigh);
}

uint8_t QuadTreeCollection::LetterOf(const UNI::String& name) {
    const auto* text = reinterpret_cast<const unsigned char*>(name.cString());
    if (text[0] < 0x80) {
        return static_cast<uint8_t>(std::toupper(text[0]));
    }
    // Two-byte UTF-8 sequences reach U+00FF, the Latin-1 half that code page
    // 1252 shares; its lower-case letters lie 0x20 above the capitals.
    if ((text[0] & 0xE0) == 0xC0 && (text[1] & 0xC0) == 0x80) {
        const uint32_t code = ((text[0] & 0x1FU) << 6) | (text[1] & 0x3FU);
        if (code >= 0xA0 && code <= 0xFF) {
            // 0xF7 is the division sign and 0xFF has its capital outside this range, so both stay
            // as they are; 0xE9 becomes 0xC9.
            const bool lower = code >= 0xE0 && code != 0xF7 && code != 0xFF;
            return static_cast<uint8_t>(lower ? code - 0x20 : code);
        }
    }
    return '?';
}

bool QuadTreeCollection::AddTile(const UNI::String& name, const std::weak_ptr<Tile>& tile,
                                 uint32_t& replacedMapId, bool& replacedWasBuiltIn) {
    replacedMapId = 0;
    replacedWasBuiltIn = false;
    const QuadKey key = QuadKey::GetQuadKey(name);
    // A name without a key has no cell: placing it would walk 255 levels.
    if (key.level == QuadKey::kNoLevel) {
        return false;
    }
    const std::shared_ptr<Tile> live = tile.lock();
    const bool routing = live && live->MatchesFilter(RoutingGraphFilter());
    const std::lock_guard<std::mutex> lock(mMutex);
    auto found = mTrees.find(LetterOf(name));
    if (found == mTrees.end()) {
        QuadTree tree;
        tree.root = std::make_shared<QuadTile>();
        const bool placed = tree.root->AddQuadTile(key, tile, replacedMapId, replacedWasBuiltIn);
        tree.inCoverageList = routing;
        if (routing) {
            // Shares the root with the map's entry, so tiles added to the tree later count for
            // coverage without another registration.
            mCoverageRoots.push_back(tree.root);
        }
        mTrees.emplace(LetterOf(name), std::move(tree));
        return placed;
    }
    QuadTree& tree = found->second;
    const bool placed = tree.root->AddQuadTile(key, tile, replacedMapId, replacedWasBuiltIn);
    if (!tree.inCoverageList && routing) {
        tree.inCoverageList = true;
        mCoverageRoots.push_back(tree.root);
    }
    return placed;
}

std::weak_ptr<Tile> QuadTreeCollection::GetTile(const UNI::String& name) const {
    const QuadKey key = QuadKey::GetQuadKey(name);
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mTrees.find(LetterOf(name));
    if (found == mTrees.end()) {
        return {};
    }
    return found->second.root->GetTile(key);
}

bool QuadTreeCollection::CheckCoverageExists(const BoundingBox& box) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    // West of the meridian the box runs to the highest longitude, east of it from the lowest.
    // Unsplit, the low column would exceed the high one and quadrants would be dismissed as
    // outside the range, which counts as covered.
    if (box.east < box.west) {
        BoundingBox west = box;
        west.east = INT32_MAX;
        BoundingBox east = box;
        east.west = INT32_MIN;
        return CoversLocked(west) && CoversLocked(east);
    }
    return CoversLocked(box);
}

bool QuadTreeCollection::CoversLocked(const BoundingBox& box) const {
    // With no coverage trees the loop below would find nothing missing and answer true.
    if (mCoverageRoots.empty()) {
        return false;
    }
    QuadKey low;
    low.x = OsmTile::LongitudeToTileXKey(box.west, kCoverageZoom);
    // Rows grow southward, so the north edge gives the low row and the south edge the high one.
    low.y = OsmTile::LatitudeToTileYKey(box.north, kCoverageZoom);
    low.level = kCoverageZoom;
    QuadKey high;
    high.x = OsmTile::LongitudeToTileXKey(box.east, kCoverageZoom);
    high.y = OsmTile::LatitudeToTileYKey(box.south, kCoverageZoom);
    high.level = kCoverageZoom;
    for (const std::shared_ptr<QuadTile>& root : mCoverageRoots) {
        if (!root->DoesCoverageExist(low, high)) {
            return false;
        }
    }
    return true;
}

void QuadTreeCollection::ClearAll() {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Both containers go under one lock, since the roots in the coverage list would otherwise keep
    // the trees alive.
    mTrees.clear();
    mCoverageRoots.clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
