#pragma once
// The tile manager's record of one map file (a tile): a map inside a disk
// image or folder, a downloaded tile file of a folder's manifest, or a
// product description. It answers what the chart, routing and elevation
// layers ask of a map file without opening it. Every other subsystem sees
// it through ITile; the tile map owns tiles, everybody else keeps weak
// references.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/products/tm_content_type.h"
#include "engine/products/tm_file_info.h"
#include "engine/products/tm_product_priority.h"
#include "engine/storage/geo/geo_bounding_box.h"
#include "engine/storage/geo/geo_point.h"

struct MDB_map_info_type;

namespace tsk {
class Rwl;
}

namespace Velmarsh::Mdb {
struct TileInfo;
namespace DataReader {
struct RpdData;
struct FamilyRecord;
}  // namespace DataReader
}  // namespace Velmarsh::Mdb

namespace Velmarsh::TileManager {

struct ManifestTileInfo;

namespace Internal {
class MapProperties;
class Image;
namespace ProductList {
struct StorageTileInfo;
class RpdCollection;
}  // namespace ProductList
}  // namespace Internal

// The product descriptions that cover a tile only partly.
using PartialTileRpds = std::vector<std::weak_ptr<Mdb::DataReader::RpdData>>;

class ITile {
public:
    virtual uint32_t GetMapId() const = 0;
    virtual Razurarez::Semicircles::BoundingBox GetBoundingBox() const = 0;
    virtual const Internal::FileInfo& GetFileInfo() const = 0;
    // A copy taken under the tile lock: the list may change while the
    // caller walks it.
    virtual PartialTileRpds GetPartialTileRpds() const = 0;
    virtual const std::vector<uint8_t>& GetResolutions() const = 0;
    virtual uint8_t GetExtendedResolution() const = 0;
    virtual uint32_t GetDemResolution() const = 0;
    virtual std::vector<ContentType> GetContentTypes() const = 0;
    virtual uint32_t GetChartType() const = 0;
    virtual bool IsContentType(ContentType type) const = 0;
    virtual std::unordered_set<uint16_t> GetFamilies() = 0;
    virtual bool HasPrecollidedLabels() const = 0;
    virtual bool HasGreenZones() const = 0;
    virtual bool HasLakeExtents() const = 0;
    virtual bool HasDynamicLakeLevel() const = 0;
    virtual bool HasMarinePoints() const = 0;
    virtual bool HasTidePoints() const = 0;
    virtual bool HasCurrentPoints() const = 0;
    virtual bool HasMileMarkers() const = 0;
    virtual bool HasBoatRamps() const = 0;
    virtual bool HasMarinas() const = 0;
    virtual bool HasMarineServices() const = 0;
    virtual bool HasOemDealers() const = 0;
    virtual bool HasGpnPoints() const = 0;
    virtual bool HasDynamicIsobaths() const = 0;
    virtual bool HasElevationShading() const = 0;
    virtual bool IsBuiltIn() const = 0;
    virtual bool HasDemsShading() const = 0;
    virtual bool HasDems3d() const = 0;
    virtual bool IsInlandMap() const = 0;
    virtual bool IsDemoMap() const = 0;
    virtual bool HasImagery() const = 0;
    virtual bool IsTransparent() const = 0;
    virtual bool HasLink() const = 0;
    virtual bool IsPartialMap() const = 0;
    virtual bool IsRPDPartial() const = 0;
    virtual bool HouseNumberDisplayLast() const = 0;
    virtual bool DisplayPcodeBeforeCity() const = 0;
    virtual bool IsRoutable() const = 0;
    virtual bool IsWaterBackground() const = 0;
    virtual bool HasIntegratedShoreline() const = 0;
    virtual bool IsCombinable() const = 0;
    virtual bool IsBuiltinInlandProduct() const = 0;
    virtual bool IsBuiltinOffshoreProduct() const = 0;
    virtual bool IsBuiltinUnifiedProduct() const = 0;
    virtual bool IsWWbasemap() const = 0;
    virtual bool IsTileBasedMap() const = 0;
    virtual bool IsQuiltingRoundingReady() const = 0;
    virtual UNI::String GetQuadKeyString() const = 0;
    virtual void GetMapInfo(MDB_map_info_type& info) = 0;
    virtual void GetMapInfo(MDB_map_info_type& info, bool withFamily) = 0;
    virtual bool IsExcludedByRpd(const Razurarez::Semicircles::Point& point) const = 0;
    virtual bool MatchesFilter(const Filter& filter) const = 0;
    virtual ProductPriorityKey GetProductPriorityKey() const = 0;

protected:
    // Tiles are destroyed through their owners' shared references, never
    // through the interface.
    ~ITile() = default;
};

namespace Internal {

class TileTestAccess;

class Tile : public ITile {
public:
    // Property bits (mFlagBits); each predicate reads its bit.
    enum FlagBit : uint32_t {
        kPrecollidedLabels = 0,
        kLocalBuiltIn = 1,
        kGreenZones = 2,
        kLakeExtents = 3,
        kDynamicLakeLevel = 4,
        kMarinePoints = 5,  // then one bit a point category up to 12
        kGpnPoints = 13,
        kDynamicIsobaths = 14,
        kElevationShading = 15,
        kDemsShading = 16,
        kDems3d = 17,
        kInlandMap = 18,
        kDemoMap = 19,
        kImagery = 20,
        kTransparent = 21,
        kLink = 22,
        kPartialMap = 23,
        kHouseNumberDisplayLast = 24,
        kDisplayPcodeBeforeCity = 25,
        kRoutable = 26,
        kWaterBackground = 27,
        kIntegratedShoreline = 28,
        kCombinable = 29,
        kRemoteBuiltIn = 30,
        kQuiltingRoundingReady = 31,
    };
    // mRpdPartialState.
    static constexpr uint32_t kRpdPartialUnknown = 0;
    static constexpr uint32_t kRpdPartial = 1;
    static constexpr uint32_t kRpdNotPartial = 2;
    static constexpr uint32_t kNoProductInfo = 0xFFFFFFFFU;

    // A map read from a map file; image is null for a map outside any disk
    // image.
    Tile(const Mdb::TileInfo& record, const std::shared_ptr<Image>& image, bool remoteBuiltIn,
         bool localBuiltIn, const std::set<int32_t>& copyrightIds, uint32_t productInfoId);
    // A downloaded tile file listed by the manifest of the folder basePath.
    Tile(const ManifestTileInfo& record, const UNI::String& basePath, bool unused);
    // A map as the product-list database stored it.
    Tile(const ProductList::StorageTileInfo& record, const std::shared_ptr<Image>& image,
         bool remoteBuiltIn, bool localBuiltIn);
    virtual ~Tile() = default;
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // chart type: 6 for series 9 and 10, 0 for 15, 30 and 34, 5 for 23, 4
    // for 58; else by product line: 0 for 2 and 13, 1 for 11, 3 for 17 to
    // 24, 4 for 35, 2 for the rest.
    static uint32_t GetChartType(uint16_t mapSeries, uint16_t productLine);

    uint32_t GetMapId() const override { return mMapId; }
    Razurarez::Semicircles::BoundingBox GetBoundingBox() const override { return mBoundingBox; }
    const FileInfo& GetFileInfo() const override { return mFileInfo; }
    PartialTileRpds GetPartialTileRpds() const override;
    const std::vector<uint8_t>& GetResolutions() const override { return mResolutions; }
    uint8_t GetExtendedResolution() const override { return mExtendedResolution; }
    uint32_t GetDemResolution() const override { return mDemResolution; }
    std::vector<ContentType> GetContentTypes() const override;
    uint32_t GetChartType() const override { return mChartType; }
    bool IsContentType(ContentType type) const override;
    std::unordered_set<uint16_t> GetFamilies() override { return InternalGetFamilies(); }
    std::unordered_set<uint16_t> InternalGetFamilies();

    bool HasPrecollidedLabels() const override { return Flag(kPrecollidedLabels); }
    bool HasGreenZones() const override { return Flag(kGreenZones); }
    bool HasLakeExtents() const override { return Flag(kLakeExtents); }
    bool HasDynamicLakeLevel() const override { return Flag(kDynamicLakeLevel); }
    bool HasMarinePoints() const override { return Flag(kMarinePoints); }
    bool HasTidePoints() const override { return Flag(kMarinePoints + 1); }
    bool HasCurrentPoints() const override { return Flag(kMarinePoints + 2); }
    bool HasMileMarkers() const override { return Flag(kMarinePoints + 3); }
    bool HasBoatRamps() const override { return Flag(kMarinePoints + 4); }
    bool HasMarinas() const override { return Flag(kMarinePoints + 5); }
    bool HasMarineServices() const override { return Flag(kMarinePoints + 6); }
    bool HasOemDealers() const override { return Flag(kMarinePoints + 7); }
    bool HasGpnPoints() const override { return Flag(kGpnPoints); }
    bool HasDynamicIsobaths() const override { return Flag(kDynamicIsobaths); }
    bool HasElevationShading() const override { return Flag(kElevationShading); }
    bool IsBuiltIn() const override { return Flag(kLocalBuiltIn) || Flag(kRemoteBuiltIn); }
    bool HasDemsShading() const override { return Flag(kDemsShading); }
    bool HasDems3d() const override { return Flag(kDems3d); }
    bool IsInlandMap() const override { return Flag(kInlandMap); }
    bool IsDemoMap() const override { return Flag(kDemoMap); }
    bool HasImagery() const override { return Flag(kImagery); }
    bool IsTransparent() const override { return Flag(kTransparent); }
    bool HasLink() const override { return Flag(kLink); }
    bool IsPartialMap() const override { return Flag(kPartialMap); }
    bool IsRPDPartial() const override;
    bool HouseNumberDisplayLast() const override { return Flag(kHouseNumberDisplayLast); }
    bool DisplayPcodeBeforeCity() const override { return Flag(kDisplayPcodeBeforeCity); }
    bool IsRoutable() const override { return Flag(kRoutable); }
    bool IsWaterBackground() const override { return Flag(kWaterBackground); }
    bool HasIntegratedShoreline() const override { return Flag(kIntegratedShoreline); }
    bool IsCombinable() const override { return Flag(kCombinable); }
    bool IsBuiltinInlandProduct() const override;
    bool IsBuiltinOffshoreProduct() const override;
    bool IsBuiltinUnifiedProduct() const override;
    bool IsWWbasemap() const override;
    bool IsTileBasedMap() const override { return mTileBasedMap; }
    bool IsQuiltingRoundingReady() const override { return Flag(kQuiltingRoundingReady); }
    // The base name without its tree letter for a downloaded tile file.
    UNI::String GetQuadKeyString() const override;
    void GetMapInfo(MDB_map_info_type& info) override { GetMapInfo(info, true); }
    void GetMapInfo(MDB_map_info_type& info, bool withFamily) override;
    // True for a point in the tile's box that none of its partial
    // descriptions covers.
    bool IsExcludedByRpd(const Razurarez::Semicircles::Point& point) const override;
    bool MatchesFilter(const Filter& filter) const override;
    bool IsSubsetOf(const Filter& filter) const;
    ProductPriorityKey GetProductPriorityKey() const override;

    MapProperties GetMapProperties() const;
    // The map flags word of the map-information record.
    uint32_t GetMdbInfoFlags() const;
    // True when the tile is not a downloaded tile file, does not also exist
    // outside a disk image, and every image that held it is gone.
    bool DoesTileNeedUnloading() const;
    void SetFamilies(const std::vector<Mdb::DataReader::FamilyRecord>& records);

    // What the product-list database stores of the tile.
    const std::set<int32_t>& GetCopyrightIds() const { return mCopyrightIds; }
    // The images that hold the tile and whether it also lies outside every
    // image: a tile map merging another record of the map id changes both
    // while the tile is shared, so they are read under the tile lock.
    std::vector<std::weak_ptr<Image>> GetImages() const;
    bool HasNoImage() const;
    // Appends the images of another record of the map id; the tile lies
    // outside every image when either record does.
    void MergeImages(const std::vector<std::weak_ptr<Image>>& images, bool noImage);
    uint16_t GetProductLine() const { return mProductLine; }
    uint16_t GetMapSeries() const { return mMapSeries; }
    uint16_t GetProductVintageYear() const { return mVintageYear; }
    const std::array<uint8_t, 2>& GetProductVintageBytes() const { return mVintageBytes; }
    uint32_t GetProductInfoId() const { return mProductInfoId; }
    uint32_t GetFlagBits() const { return mFlagBits; }
    uint32_t GetContentTypeBits() const { return mContentTypes; }
    uint32_t GetMarBits() const { return mMarBits; }
    // Seconds: for maps 1 January of the vintage year since 31 December
    // 1989, for downloaded tile files their creation day.
    uint32_t GetTimestamp() const { return mTimestamp; }
    // The partial-description state (kRpd*), read under the tile lock.
    uint32_t GetRpdPartialState() const;

    // The lock of every tile's families, partial descriptions and image
    // list; the RPD collection takes it for writing when it settles a
    // tile's state. Taken alone: nothing is locked while it is held.
    static const tsk::Rwl& TileMutex();

private:
    friend class TileTestAccess;
    friend class ProductList::RpdCollection;
    // Stamps a product description's tile with what the description says.
    friend class TileManager;

    Tile() = default;
    bool Flag(uint32_t bit) const { return (mFlagBits >> bit & 1U) != 0; }
    void SetFlag(uint32_t bit, bool on) {
        if (on) mFlagBits |= 1U << bit;
    }
    void SetTimestampFromVintage();

    uint32_t mMapId = 0;
    FileInfo mFileInfo;
    std::vector<uint8_t> mResolutions;
    uint8_t mExtendedResolution = 0;
    uint32_t mDemResolution = 0;
    uint16_t mProductLine = 0;
    uint16_t mVintageYear = 0;
    std::array<uint8_t, 2> mVintageBytes{};
    uint32_t mTimestamp = 0;
    Razurarez::Semicircles::BoundingBox mBoundingBox;
    uint8_t mMapInfoByte = 0;
    uint16_t mMapSeries = 0;
    std::set<int32_t> mCopyrightIds;
    // Guarded by TileMutex() once the tile is shared, as is mNoImage.
    std::vector<std::weak_ptr<Image>> mImages;
    bool mNoImage = false;
    uint32_t mProductInfoId = kNoProductInfo;
    bool mTileBasedMap = false;
    uint32_t mChartType = 0;
    uint32_t mMarBits = 0;
    // Guarded by TileMutex(), as are the two below.
    uint32_t mRpdPartialState = kRpdNotPartial;
    std::unique_ptr<std::unordered_set<uint16_t>> mFamilies;
    PartialTileRpds mPartialTileRpds;
    uint32_t mFlagBits = 0;
    uint32_t mContentTypes = 0;
};

}  // namespace Internal

}  // namespace Velmarsh::TileManager
