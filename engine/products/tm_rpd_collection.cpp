/*
 * Holds product descriptions in two maps under one mutex: one entry per path, and one in use per
 * base name, chosen on insertion by timestamp. Each entry works out on construction whether it is
 * built in and which region it meets, and the check for missing built-in maps relies on that.
 * Separately, the quad keys a description lists are compared with a tile's own key to decide the
 * tile's partial state, which is written under the tile lock. The mutex is not recursive, so the
 * helpers for unloading leave the locking to their caller.
 */
#include "engine/products/tm_rpd_collection.h"

#include <string>

#include "engine/platform/os/tsk-cpp/tsk_rwl.h"
#include "engine/products/tm_file_info.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_quad_key.h"
#include "engine/products/tm_tile.h"
#include "engine/products/tm_tile_map.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

using Mdb::DataReader::RpdData;
using Razurarez::Semicircles::BoundingBox;
using Razurarez::Semicircles::Point;

bool StartsWith(const UNI::String& text, const UNI::String& prefix) {
    // Starting rfind at 0 lets it match only at the front, so a miss does not search the rest of
    // the text.
    return std::string(text.cString()).rfind(prefix.cString(), 0) == 0;
}

// The key of a name without extension. The decoder wants the key's end
// marked, which a name with its extension has.
QuadKey KeyOfName(const UNI::String& name) {
    return QuadKey::GetQuadKey(UNI::String((std::string(name.cString()) + ".").c_str()));
}

// Whether a key of the list (texts without their tree letter) is the key,
// an ancestor or a descendant of it.
bool ListsQuadKey(const std::unordered_set<std::string>& list, const QuadKey& key) {
    if (key.level == QuadKey::kNoLevel) return false;
    for (const std::string& text : list) {
        // GetQuadKey skips the first character as the tree letter; the x only fills that place.
        const QuadKey listed = KeyOfName(UNI::String(("x" + text).c_str()));
        if (listed.level == QuadKey::kNoLevel) continue;
        // Dropping the finer key's lowest bits gives its ancestor at the coarser level. A tile key
        // x = 5, y = 2 at level 3 matches a listed x = 2, y = 1 at level 2, since 5 >> 1 is 2 and
        // 2 >> 1 is 1.
        if (listed.level <= key.level) {
            const unsigned shift = key.level - listed.level;
            if ((key.x >> shift) == listed.x && (key.y >> shift) == listed.y) return true;
        } else {
            const unsigned shift = listed.level - key.level;
            if ((listed.x >> shift) == key.x && (listed.y >> shift) == key.y) return true;
        }
    }
    return false;
}

}  // namespace

RpdInfo::RpdInfo(const FileInfo& file, std::shared_ptr<RpdData> rpd)
    : mPath(file.GetFilePath()),
      mLocalBuiltIn(StartsWith(mPath, FileSystemPaths::mLocalBuiltInMapDirectorySlash)),
      mRemoteBuiltIn(StartsWith(mPath, FileSystemPaths::mRemoteBuiltInMapDirectorySlash)),
      mSourceFolder(file.GetManifestDirectory()),
      mRpd(std::move(rpd)) {
    // Runs after the members are set, because the test reads mRpd; without a description the
    // region stays NoRegion. The flags above likewise need mPath first, which its place in the
    // class ensures.
    for (const auto& [region, box] : BuiltInRegions::mRegionsMultiMap) {
        if (IntersectsBoundingBox(box)) {
            mBuiltInRegion = region;
            break;
        }
    }
}

bool RpdInfo::IntersectsBoundingBox(const BoundingBox& box) const {
    if (mRpd == nullptr) return false;
    const Point corners[] = {
        {box.north, box.east}, {box.north, box.west}, {box.south, box.east}, {box.south, box.west}};
    for (const Mdb::DataReader::RpdBound& bound : mRpd->bounds) {
        // The box test comes first as the cheap one. The corners then catch a box lying wholly
        // inside the polygon, where no point of the polygon falls in the box; the last test takes
        // the polygon's points against the box.
        if (!bound.box.Overlaps(box)) continue;
        for (const Point& corner : corners) {
            if (bound.polygon.IsInside(corner)) return true;
        }
        if (box.ContainsOrIntersects(bound.polygon.GetPoints())) return true;
    }
    return false;
}

bool RpdCollection::InsertItems(const Tile& tile, const std::shared_ptr<RpdData>& rpd,
                                uint32_t& removedMapId, bool& removedWasLocalBuiltIn) {
    // Keeps null data out of both maps; the other methods read through GetRpdData() unchecked.
    if (rpd == nullptr) return false;
    const auto entry = std::make_shared<RpdInfo>(tile.GetFileInfo(), rpd);
    const std::lock_guard<std::mutex> lock(mMutex);

    const UNI::String& path = tile.GetFileInfo().GetFilePath();
    const auto [known, added] = mByPath.emplace(path, entry);
    // A path seen before keeps its entry unless the file now holds another map.
    if (!added && known->second->GetRpdData()->mapId != rpd->mapId) known->second = entry;

    const UNI::String& name = tile.GetFileInfo().GetBaseName();
    const auto found = mByName.find(name);
    if (found == mByName.end()) {
        mByName.emplace(name, entry);
        return true;
    }
    const std::shared_ptr<RpdInfo> inUse = found->second;
    if (inUse->GetRpdData()->timestamp < rpd->timestamp) {
        // The outputs are written in this branch alone; for the other outcomes they keep what the
        // caller put there.
        removedMapId = inUse->GetRpdData()->mapId;
        removedWasLocalBuiltIn = inUse->IsLocalBuiltIn();
        inUse->SetActive(false);
        found->second = entry;
        return true;
    }
    const bool localBuiltIn = (tile.GetFlagBits() >> Tile::kLocalBuiltIn & 1U) != 0;
    // A local built-in copy of the same map takes over even when it is not newer. Nothing is
    // reported as removed, since the map id stays in use.
    if (inUse->GetRpdData()->mapId == rpd->mapId && localBuiltIn) {
        inUse->SetActive(false);
        found->second = entry;
        return true;
    }
    entry->SetActive(false);
    return false;
}

std::shared_ptr<RpdData> RpdCollection::GetRpdData(const UNI::String& baseName) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mByName.find(baseName);
    return found == mByName.end() ? nullptr : found->second->GetRpdData();
}

std::shared_ptr<RpdInfo> RpdCollection::GetRpdInfo(const UNI::String& path) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mByPath.find(path);
    return found == mByPath.end() ? nullptr : found->second;
}

RpdCollection::RpdInfoMap RpdCollection::GetRpdInfos() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mByName;
}

std::vector<std::pair<UNI::String, std::shared_ptr<RpdData>>> RpdCollection::GetIntersectingRpds(
    const BoundingBox& box) const {
    std::vector<std::pair<UNI::String, std::shared_ptr<RpdData>>> out;
    const std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [name, info] : mByName) {
        if (info->IntersectsBoundingBox(box)) out.emplace_back(name, info->GetRpdData());
    }
    return out;
}

bool RpdCollection::IsFamilyLoaded(const std::unordered_set<uint16_t>& families) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [name, info] : mByName) {
        if (families.count(info->GetRpdData()->family.familyId) != 0) return true;
    }
    return false;
}

void RpdCollection::SettleTileAgainstRpd(Tile& tile, const std::shared_ptr<RpdData>& rpd) const {
    if (rpd == nullptr) return;
    // An undecided tile needs the whole collection's verdict, not just this description's.
    // SetIsTileRpdPartial takes the mutex, so the caller must not hold it.
    if (tile.GetRpdPartialState() == Tile::kRpdPartialUnknown) {
        const QuadKey key = KeyOfName(tile.GetFileInfo().GetBaseName());
        if (ListsQuadKey(rpd->partialTiles, key)) SetIsTileRpdPartial(tile);
        return;
    }
    if (tile.InternalGetFamilies().count(rpd->family.familyId) == 0) return;
    const QuadKey key = KeyOfName(tile.GetFileInfo().GetBaseName());
    const bool listed = ListsQuadKey(rpd->partialTiles, key);
    const tsk::RwlLocker write(Tile::TileMutex(), true);
    if (listed) {
        tile.mRpdPartialState = Tile::kRpdPartial;
        tile.mPartialTileRpds.push_back(rpd);
    } else {
        tile.mRpdPartialState = Tile::kRpdNotPartial;
        tile.mPartialTileRpds.clear();
    }
}

void RpdCollection::SetIsTileRpdPartial(Tile& tile) const {
    if (tile.GetRpdPartialState() == Tile::kRpdNotPartial) return;
    const QuadKey key = KeyOfName(tile.GetFileInfo().GetBaseName());
    // The tile's families, read once and only when a description asks.
    bool familiesRead = false;
    std::unordered_set<uint16_t> families;
    const auto tileFamilies = [&]() -> const std::unordered_set<uint16_t>& {
        if (!familiesRead) {
            families = tile.InternalGetFamilies();
            familiesRead = true;
        }
        return families;
    };
    const auto markPartial = [&tile](const std::shared_ptr<RpdData>& rpd) {
        const tsk::RwlLocker write(Tile::TileMutex(), true);
        tile.mRpdPartialState = Tile::kRpdPartial;
        tile.mPartialTileRpds.push_back(rpd);
    };

    const std::lock_guard<std::mutex> lock(mMutex);
    // The families of the descriptions met before the first listing one.
    std::unordered_set<uint16_t> before;
    bool found = false;
    for (const auto& [name, info] : mByName) {
        const std::shared_ptr<RpdData>& rpd = info->GetRpdData();
        const uint16_t family = rpd->family.familyId;
        const bool lists = ListsQuadKey(rpd->partialTiles, key);
        if (!found) {
            if (!lists) {
                // Families are gathered, not judged yet: only a listing makes them matter. If
                // family 7 leaves the tile out and family 9 then lists it, the tile is first
                // marked partial and then, if 7 is among its own families, settled as not partial.
                before.insert(family);
                continue;
            }
            markPartial(rpd);
            found = true;
            bool leftOut = false;
            for (uint16_t earlier : before) leftOut = leftOut || tileFamilies().count(earlier) != 0;
            if (!leftOut) continue;
        } else {
            // Once one description lists the tile, only those of its own families can add to the
            // list or overturn the result.
            if (tileFamilies().count(family) == 0) continue;
            if (lists) {
                markPartial(rpd);
                continue;
            }
        }
        // A description of the tile's own family leaves it out: not partial.
        const tsk::RwlLocker write(Tile::TileMutex(), true);
        tile.mRpdPartialState = Tile::kRpdNotPartial;
        tile.mPartialTileRpds.clear();
        return;
    }
}

void RpdCollection::UnloadRpd(const UNI::String& baseName, TileMap& tiles, GeoRefMap& general,
                              GeoRefMap& routing, GeoRefMap& g1) {
    const auto found = mByName.find(baseName);
    if (found == mByName.end()) return;
    // Goes before the erase, which would invalidate the entry that gives the map id. The by-path
    // entry stays.
    tiles.RemoveTile(found->second->GetRpdData()->mapId, general, routing, g1);
    mByName.erase(found);
}

bool RpdCollection::HasRequiredBuiltInNoLock(const RpdInfo& info, const ImageMap& images) const {
    // The by-path map is searched, so a built-in description counts even when a newer one has
    // taken its name.
    for (const auto& [path, other] : mByPath) {
        if ((other->IsLocalBuiltIn() || other->IsRemoteBuiltIn()) &&
            other->GetBuiltInRegion() == info.GetBuiltInRegion()) {
            return true;
        }
    }
    return info.GetBuiltInRegion() == images.GetBuiltInRegion();
}

bool RpdCollection::DoesUpdateRpdHaveRequiredBuiltIn(const RpdInfo& info,
                                                     const ImageMap& images) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return HasRequiredBuiltInNoLock(info, images);
}

bool RpdCollection::CheckReplacementMaps(const ImageMap& images, TileMap& tiles, GeoRefMap& general,
                                         GeoRefMap& routing, GeoRefMap& g1) {
    // Held for the whole walk; this is the lock UnloadRpd expects, and the reason for calling the
    // variant that takes none.
    const std::lock_guard<std::mutex> lock(mMutex);
    bool unloaded = false;
    // The walk is over the by-path map, which unloading leaves as it is.
    for (const auto& [path, info] : mByPath) {
        if (info->IsLocalBuiltIn() || info->IsRemoteBuiltIn() ||
            !info->GetRpdData()->builtInUpdate ||
            FileSystemPaths::IsSubscriptionDownloadPath(path)) {
            continue;
        }
        if (HasRequiredBuiltInNoLock(*info, images)) continue;
        // Another path with the same base name may come up later; UnloadRpd then finds no entry
        // and returns.
        UnloadRpd(GetBaseFileName(path), tiles, general, routing, g1);
        unloaded = true;
    }
    return unloaded;
}

void RpdCollection::Clear() {
    // Descriptions already handed out live on through their shared pointers.
    const std::lock_guard<std::mutex> lock(mMutex);
    mByPath.clear();
    mByName.clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
