#pragma once
// The product descriptions (".SRPD" files) the tile manager has loaded: the
// one in use under each base name, and every one seen by path. They answer
// which descriptions cover an area, whether a family is described, whether
// a downloaded tile is covered only partly, which newer description
// replaces an older one of its name, and which updates of a built-in map
// have lost that map. Lock order: the collection, then the tile lock or the
// tile map's.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/mapdb/mdb/data_reader_rpd.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_content_type.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

class FileInfo;
class GeoRefMap;
class ImageMap;
class Tile;

namespace ProductList {

class TileMap;

class RpdInfo {
public:
    RpdInfo(const FileInfo& file, std::shared_ptr<Mdb::DataReader::RpdData> rpd);

    // Whether a coverage polygon of the description meets the box.
    bool IntersectsBoundingBox(const Razurarez::Semicircles::BoundingBox& box) const;

    // The first built-in region the coverage meets; NoRegion for none.
    BuiltInRegion GetBuiltInRegion() const { return mBuiltInRegion; }
    const UNI::String& GetPath() const { return mPath; }
    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    bool IsLocalBuiltIn() const { return mLocalBuiltIn; }
    bool IsRemoteBuiltIn() const { return mRemoteBuiltIn; }
    // The folder of the manifest that listed the file; empty for a disk's.
    const UNI::String& GetSourceFolder() const { return mSourceFolder; }
    const std::shared_ptr<Mdb::DataReader::RpdData>& GetRpdData() const { return mRpd; }

private:
    BuiltInRegion mBuiltInRegion = BuiltInRegion::NoRegion;
    UNI::String mPath;
    bool mActive = true;
    bool mLocalBuiltIn = false;
    bool mRemoteBuiltIn = false;
    UNI::String mSourceFolder;
    std::shared_ptr<Mdb::DataReader::RpdData> mRpd;
};

class RpdCollection {
public:
    using RpdInfoMap = std::unordered_map<UNI::String, std::shared_ptr<RpdInfo>>;

    // True when the description is now the one in use under its base name.
    // When it replaced an older one, that one's map id (whose tile the
    // manager removes) and local-built-in flag are written out.
    bool InsertItems(const Tile& tile, const std::shared_ptr<Mdb::DataReader::RpdData>& rpd,
                     uint32_t& removedMapId, bool& removedWasLocalBuiltIn);
    std::shared_ptr<Mdb::DataReader::RpdData> GetRpdData(const UNI::String& baseName) const;
    std::shared_ptr<RpdInfo> GetRpdInfo(const UNI::String& path) const;
    RpdInfoMap GetRpdInfos() const;
    std::vector<std::pair<UNI::String, std::shared_ptr<Mdb::DataReader::RpdData>>>
    GetIntersectingRpds(const Razurarez::Semicircles::BoundingBox& box) const;
    // False for an empty set.
    bool IsFamilyLoaded(const std::unordered_set<uint16_t>& families) const;

    // Settles whether a downloaded tile is covered only partly: when some
    // description lists its quad key among its partly covered tiles and no
    // description of one of the tile's families leaves it out. A settled
    // tile is left alone; a tile no description lists stays undecided.
    void SetIsTileRpdPartial(Tile& tile) const;
    // Settles the tile against one description that now covers its area: an
    // undecided tile as SetIsTileRpdPartial does; a decided one, when the
    // description is of one of its families, partial (the description
    // appended) when it lists the tile's quad key, not partial (the list
    // emptied) when it does not.
    void SettleTileAgainstRpd(Tile& tile,
                              const std::shared_ptr<Mdb::DataReader::RpdData>& rpd) const;

    // Removes the description in use under the name and its tile; the
    // caller holds the collection's lock.
    void UnloadRpd(const UNI::String& baseName, TileMap& tiles, GeoRefMap& general,
                   GeoRefMap& routing, GeoRefMap& g1);
    // Unloads the updates of a built-in map that is missing; true when it
    // unloaded any.
    bool CheckReplacementMaps(const ImageMap& images, TileMap& tiles, GeoRefMap& general,
                              GeoRefMap& routing, GeoRefMap& g1);
    bool DoesUpdateRpdHaveRequiredBuiltIn(const RpdInfo& info, const ImageMap& images) const;
    void Clear();

private:
    bool HasRequiredBuiltInNoLock(const RpdInfo& info, const ImageMap& images) const;

    RpdInfoMap mByName;
    RpdInfoMap mByPath;
    mutable std::mutex mMutex;
};

}  // namespace ProductList

}  // namespace Velmarsh::TileManager::Internal
