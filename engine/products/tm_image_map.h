#pragma once
// The map images (IMG files) the tile manager knows, by disk id, with the
// tiles each brought and the part numbers it replaces. An update image stays
// only while an image it replaces is present; the replacement check removes
// the others along chains of updates. Lock order: the image map, then an
// image; the tile manager's own locks are taken after both are released.

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/products/tm_content_type.h"
#include "engine/products/tm_product_collections.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

class Tile;
class TileManager;

// The map features present, 26 flags; an image's are the union of its
// tiles'.
class MapProperties {
public:
    static constexpr size_t kFlags = 26;
    void Reset() { mFlags.reset(); }
    void UpdateProperties(const MapProperties& other) { mFlags |= other.mFlags; }
    bool Get(size_t flag) const { return flag < kFlags && mFlags.test(flag); }
    void Set(size_t flag) {
        if (flag < kFlags) mFlags.set(flag);
    }
    bool operator==(const MapProperties&) const = default;

private:
    std::bitset<kFlags> mFlags;
};

// The union of the features of every tile loaded, read by feature number
// (0 to 22; flags 11 to 13 are carried but no feature reads them).
class MapPropertiesManager {
public:
    void ResetProperties();
    void UpdateProperties(const MapProperties& properties);
    // False for a feature above 22.
    bool GetSupport(unsigned feature) const;

private:
    mutable std::mutex mMutex;
    MapProperties mProperties;
};

class Image {
public:
    struct Record {
        std::string partNumber;
        uint16_t diskId = 0;
        uint16_t mpsIndex = 0xFFFF;
        int64_t imageKey = 0;
        std::set<std::string> replacementPartNumbers;
        // Either keeps the image out of the product storage.
        bool storageFlag1 = false;
        bool storageFlag2 = false;
    };

    Image(const Record& record, bool builtIn);
    Image(const Mdb::ImgInfo& img, bool builtIn);

    // A tile of map id 0 changes nothing; a chart tile's box extends the
    // image's.
    void AddTile(const Tile& tile, const MapProperties& tileProperties);
    BuiltInRegion GetLegacyBuiltInRegion() const;
    void SwapMapIds(std::vector<uint32_t>& mapIds);

    uint16_t GetDiskId() const { return mRecord.diskId; }
    uint16_t GetMpsIdx() const { return mRecord.mpsIndex; }
    const std::string& GetPartNumber() const { return mRecord.partNumber; }
    const std::set<std::string>& GetReplacementPartNumbers() const {
        return mRecord.replacementPartNumbers;
    }
    int64_t GetImageKey() const { return mRecord.imageKey; }
    // Either storage flag keeps the image out of the product storage.
    bool HasStorageFlag() const { return mRecord.storageFlag1 || mRecord.storageFlag2; }
    bool IsBuiltIn() const { return mBuiltIn; }
    Razurarez::Semicircles::BoundingBox GetBoundingBox() const;
    std::vector<uint32_t> GetMapIds() const;
    MapProperties GetProperties() const;
    std::set<uint16_t> GetProductLines() const;

private:
    const Record mRecord;
    const bool mBuiltIn;
    mutable std::mutex mMutex;
    Razurarez::Semicircles::BoundingBox mBox;
    std::vector<uint32_t> mMapIds;
    MapProperties mProperties;
    std::set<uint16_t> mProductLines;
};

class ImageMap {
public:
    // Keeps the image already held under the same disk id.
    void AddImage(const std::shared_ptr<Image>& image);
    std::shared_ptr<Image> GetImage(uint16_t diskId) const;
    BuiltInRegion GetBuiltInRegion() const;
    void UpdateGlobalMapProperties(MapProperties& global) const;
    // Removes every update image none of whose replaced images is present,
    // in cascade, and asks the tile manager to drop their tiles when no image
    // holds them any more (when one is given).
    void CheckReplacementMaps(TileManager* manager);
    // Hands every image to the product storage (those with a storage flag
    // are not saved); the storage's answer.
    bool SaveImageMap(ProductList::Storage& storage) const;
    size_t Size() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::unordered_map<uint16_t, std::shared_ptr<Image>> mImages;
};

}  // namespace Velmarsh::TileManager::Internal
