/*
 * Builds a tile from one of three sources, a map file's record, a manifest entry or a stored
 * database row, and reduces each to the same property flags and content-type bits. The queries
 * then answer from those bits whatever the source was, and GetMapInfo turns them back into the map
 * record's layout. Images, families and the partial state with its descriptions are reached under
 * one lock common to all tiles; the other fields are filled by the constructors and read without
 * it. Families may be loaded late, on the first request.
 */
#include "engine/products/tm_tile.h"

#include <algorithm>
#include <string>

#include "engine/mapdb/mdb/data_reader_rpd.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/os/tsk-cpp/tsk_rwl.h"
#include "engine/products/tm_builtin_products.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/products/tm_storage_records.h"

namespace Velmarsh::TileManager::Internal {

namespace {

using Razurarez::Semicircles::BoundingBox;

// The low 24 bits of the elevation word are the resolution; the bits from 24 up are separate
// flags.
constexpr uint32_t kElevationResolutionMask = 0xFFFFFF;
constexpr uint16_t kSeriesWorldBasemap = 30;
constexpr uint16_t kSeriesTiled = 58;
constexpr uint8_t kResolutionBumped = 24;
constexpr uint8_t kResolutionBumpedTo = 28;
constexpr uint32_t kSecondsPerDay = 86400;

// The shift is done on 64 bits because the manifest's flags go beyond bit 31; bit must stay below
// 64.
bool Bit(uint64_t word, unsigned bit) { return (word >> bit & 1U) != 0; }

// The edges in the order the box is built from.
BoundingBox BoxOf(int32_t north, int32_t east, int32_t south, int32_t west) {
    // The parameters run north, east, south, west while the box takes west, south, east, north.
    // All four are plain integers, so a swapped pair would compile unnoticed.
    return BoundingBox(west, south, east, north);
}

// The comparison is by exact bytes, so case counts, and an empty prefix matches every text.
bool StartsWith(const UNI::String& text, const UNI::String& prefix) {
    const std::string whole = text.cString();
    const std::string start = prefix.cString();
    return whole.compare(0, start.size(), start) == 0;
}

// The chart types whose 24 is read as 28.
bool BumpsResolution24(uint32_t chartType) { return chartType == 2 || chartType == 3; }

// The families of a product description; a map file's own records are not
// read here, so its set stays empty.
std::vector<Mdb::DataReader::FamilyRecord> ReadFamilyRecords(const FileInfo& file) {
    if (file.GetFileType() != FileType::SignedRpd) return {};
    // The description's path is kept without its extension.
    const UNI::String path((std::string(file.GetFilePath().cString()) + ".SRPD").c_str());
    const auto rpd = Mdb::DataReader::RpdFactory::GetFileData(path);
    if (rpd == nullptr) return {};
    return {rpd->family};
}

}  // namespace

// One lock serves all tiles and is created on first use. Keep the work done under it short, since
// a writer on one tile holds up readers of the others.
const tsk::Rwl& Tile::TileMutex() {
    static const tsk::Rwl mutex;
    return mutex;
}

uint32_t Tile::GetChartType(uint16_t mapSeries, uint16_t productLine) {
    switch (mapSeries) {
        case 9:
        case 10:
            return 6;
        case 15:
        case 30:
        case 34:
            return 0;
        case 23:
            return 5;
        case kSeriesTiled:
            return 4;
        default:
            break;
    }
    if (productLine == 2 || productLine == 13) return 0;
    if (productLine == 11) return 1;
    if (productLine >= 17 && productLine <= 24) return 3;
    if (productLine == 35) return 4;
    return 2;
}

// The order of steps matters: the chart type needs the series and product line, the bump from 24
// needs the chart type, and the timestamp needs the vintage year. A null image marks the tile as
// having none.
Tile::Tile(const Mdb::TileInfo& record, const std::shared_ptr<Image>& image, bool remoteBuiltIn,
           bool localBuiltIn, const std::set<int32_t>& copyrightIds, uint32_t productInfoId)
    : mMapId(record.map_id), mFileInfo(record, image == nullptr) {
    // The record's own count is capped at the array's capacity before it is used to form the end
    // iterator.
    const int count = std::min<int>(record.resolution_count, MDB_map_info_type::kMaxResolutions);
    mResolutions.assign(record.resolutions.begin(), record.resolutions.begin() + count);
    mExtendedResolution = mResolutions.empty() ? 0 : mResolutions.front();
    const uint32_t d = record.elevation;
    const uint32_t f = record.map_flags;
    mDemResolution = d & kElevationResolutionMask;
    mProductLine = record.product_line;
    mVintageYear = record.vintage_year;
    mVintageBytes = record.vintage_bytes;
    mBoundingBox = BoxOf(record.bbox.north, record.bbox.east, record.bbox.south, record.bbox.west);
    mMapInfoByte = record.map_info_byte;
    mMapSeries = record.map_series;
    mCopyrightIds = copyrightIds;
    if (image != nullptr) mImages.push_back(image);
    mNoImage = image == nullptr;
    mProductInfoId = productInfoId;
    mTileBasedMap = false;
    mRpdPartialState = kRpdNotPartial;
    mChartType = GetChartType(mMapSeries, mProductLine);
    mMarBits = record.max_node_id_bits;
    // Only the extended resolution changes to 28; the layer list keeps its 24, which GetMapInfo
    // hands back.
    if (BumpsResolution24(mChartType) && mExtendedResolution == kResolutionBumped) {
        mExtendedResolution = kResolutionBumpedTo;
    }
    SetTimestampFromVintage();

    // The low eight bits are one flag for each marine point category.
    const uint32_t points = record.find_menu_bits & 0xFF;
    SetFlag(kPrecollidedLabels, Bit(f, 23));
    SetFlag(kLocalBuiltIn, localBuiltIn);
    SetFlag(kGreenZones, record.green_zones != 0);
    SetFlag(kLakeExtents, record.lake_extents != 0);
    SetFlag(kDynamicLakeLevel, record.lake_level_dynamic != 0);
    // The eight category flags are neighbours starting at kMarinePoints, so the byte is shifted in
    // whole: its bit 6 lands on kMarinePoints + 6. The flags must stay contiguous and in this
    // order.
    mFlagBits |= points << kMarinePoints;
    SetFlag(kGpnPoints, Bit(f, 26));
    SetFlag(kDynamicIsobaths, Bit(d, 25));
    SetFlag(kElevationShading, record.elevation_shading != 0);
    const bool shading = mDemResolution != 0 && mMapSeries != 9 && mMapSeries != 10;
    SetFlag(kDemsShading, shading);
    // 3D is withheld from shading only when bit 26 is set and the series is 29; either one alone
    // leaves it on.
    SetFlag(kDems3d, shading && (!Bit(d, 26) || mMapSeries != 29));
    SetFlag(kInlandMap, Bit(d, 26));
    SetFlag(kDemoMap, Bit(d, 27));
    SetFlag(kImagery, Bit(d, 28));
    SetFlag(kTransparent, Bit(f, 6));
    SetFlag(kLink, Bit(f, 1));
    SetFlag(kPartialMap, Bit(f, 5));
    SetFlag(kHouseNumberDisplayLast, Bit(f, 12));
    SetFlag(kDisplayPcodeBeforeCity, Bit(f, 13));
    SetFlag(kRoutable, Bit(f, 14));
    SetFlag(kWaterBackground, Bit(f, 15));
    SetFlag(kIntegratedShoreline, Bit(f, 22));
    SetFlag(kCombinable, Bit(f, 7));
    SetFlag(kRemoteBuiltIn, remoteBuiltIn);

    auto content = [&record](int type) {
        // Types read this way have a byte of their own in the record, and any nonzero value counts
        // as present.
        return record.content_bytes[static_cast<size_t>(Mdb::MdbContentByteIndex(type))] != 0;
    };
    uint32_t types = 0;
    auto set = [&types](int type, bool on) {
        if (on) types |= 1U << type;
    };
    set(0, Bit(f, 30));
    set(1, mMapSeries == 33);
    set(3, content(3));
    set(4, Bit(d, 24));
    set(5, mDemResolution != 0);
    set(6, content(6));
    set(7, content(7));
    set(8, mProductLine == 14 || content(8));
    set(9, content(9));
    set(10, content(10));
    set(11, content(11));
    set(12, mChartType == 0);
    // Decided last: a map that holds none of types 0 to 10 counts as type 2.
    constexpr uint32_t kTypes0To10 = (1U << 11) - 1;
    set(2, (types & kTypes0To10) == 0);
    // Types 11 and 12 lie outside the mask, so a map whose only type is 12 (0x1000) also gets type
    // 2 and ends as 0x1004.
    mContentTypes = types;

    // The family comes with the record, so InternalGetFamilies finds the set filled and reads no
    // file for such a tile.
    mFamilies = std::make_unique<std::unordered_set<uint16_t>>();
    mFamilies->max_load_factor(1.0F);
    mFamilies->insert(record.family_id);
}

// Nearly everything comes from the 64-bit file flags; the series and product line are fixed
// values, and the chart type is taken from a flag, not from GetChartType. No families are set
// here, so they are read when first asked for.
Tile::Tile(const ManifestTileInfo& record, const UNI::String& basePath, bool /*unused*/)
    : mMapId(record.mapId), mFileInfo(record, basePath) {
    const uint64_t m = record.fileFlags;
    mResolutions = record.GetResolutions();
    mExtendedResolution = mResolutions.empty() ? 0 : mResolutions.front();
    // Bit 13 says whether there is a resolution at all; without it the low five bits are ignored.
    mDemResolution = Bit(m, 13) ? static_cast<uint32_t>(m & 0x1F) : 0;
    mProductLine = 35;
    // The day count becomes seconds: day 2 gives 172800. This tile has no vintage to derive a time
    // from.
    mTimestamp = record.creationDay * kSecondsPerDay;
    mBoundingBox = record.GetBoundingBox();
    mMapInfoByte = 0;
    mMapSeries = kSeriesTiled;
    mNoImage = true;
    mProductInfoId = kNoProductInfo;
    mTileBasedMap = true;
    // Stays unknown unless the end of the constructor settles it; IsRPDPartial then asks the tile
    // manager.
    mRpdPartialState = kRpdPartialUnknown;
    mChartType = Bit(m, 11) ? 0 : 4;
    mMarBits = 0;

    // Bits 38 to 40 hold a step from 1 to 7, or 0 for none.
    const auto step = static_cast<uint8_t>(m >> 38 & 0x7);
    const FileType type = mFileInfo.GetFileType();
    // An explicit step wins over the bump. With a first layer of 24, step 3 gives 26, and step 1
    // gives 24 and so keeps a Gmp file from being read as 28.
    if (step != 0) {
        mExtendedResolution = static_cast<uint8_t>(mExtendedResolution + step - 1);
    } else if (type == FileType::Gmp && mExtendedResolution == kResolutionBumped) {
        mExtendedResolution = kResolutionBumpedTo;
    }

    const UNI::String path = record.GetFilePath(basePath);
    SetFlag(kPrecollidedLabels, Bit(m, 10));
    SetFlag(kLocalBuiltIn, StartsWith(path, FileSystemPaths::mLocalBuiltInMapDirectorySlash));
    SetFlag(kGreenZones, Bit(m, 21));
    SetFlag(kLakeExtents, Bit(m, 22));
    SetFlag(kDynamicLakeLevel, Bit(m, 23));
    // Flag bits 24 to 31 map in order to the eight marine point categories.
    for (unsigned category = 0; category < 8; ++category) {
        SetFlag(kMarinePoints + category, Bit(m, 24 + category));
    }
    SetFlag(kGpnPoints, Bit(m, 32));
    SetFlag(kDynamicIsobaths, Bit(m, 33));
    SetFlag(kElevationShading, Bit(m, 17));
    SetFlag(kDemsShading, Bit(m, 13));
    SetFlag(kDems3d, Bit(m, 13));
    // Any of these four bits makes the tile imagery; each also sets a content type of its own
    // through the table below.
    SetFlag(kImagery, Bit(m, 16) || Bit(m, 18) || Bit(m, 19) || Bit(m, 20));
    SetFlag(kTransparent, Bit(m, 9));
    SetFlag(kWaterBackground, true);
    SetFlag(kRemoteBuiltIn, StartsWith(path, FileSystemPaths::mRemoteBuiltInMapDirectorySlash));
    SetFlag(kQuiltingRoundingReady, Bit(m, 41));

    // Content type n from file-flag bit kFlagOfType[n].
    constexpr unsigned kFlagOfType[] = {14, 35, 12, 0, 0, 13, 20, 18, 16, 19, 34, 36, 11, 15, 37};
    uint32_t types = 0;
    for (unsigned t = 0; t < std::size(kFlagOfType); ++t) {
        // Types 3 and 4 have only a filler 0 in the table. Without the skip, file-flag bit 0 would
        // switch both on. Type 3 is decided by the file type after the loop; type 4 is not set for
        // manifest tiles.
        if (t == 3 || t == 4) continue;
        if (Bit(m, kFlagOfType[t])) types |= 1U << t;
    }
    if (type == FileType::SignedRpd) types |= 1U << 3;
    mContentTypes = types;

    // Bit 37, which also gives type 14, takes the tile out of the tile-based set, so it has no
    // quad key and is not reported as partial.
    if (Bit(m, 37)) mTileBasedMap = false;
    if (type == FileType::G1 || type == FileType::SignedRpd || Bit(m, 11)) {
        mRpdPartialState = kRpdNotPartial;
    }
}

// Flags and content types are taken from the row as already worked out, not derived again. The
// chart type, timestamp and extended resolution are not in the row and are computed here.
Tile::Tile(const ProductList::StorageTileInfo& record, const std::shared_ptr<Image>& image,
           bool remoteBuiltIn, bool localBuiltIn)
    : mMapId(record.mapId),
      mFileInfo(record, image == nullptr),
      mResolutions(record.resolutions),
      mDemResolution(record.demResolution),
      mProductLine(record.productLine),
      mVintageYear(record.vintageYear),
      mVintageBytes(record.vintageBytes),
      mBoundingBox(record.boundingBox),
      mMapInfoByte(0),
      mMapSeries(record.mapSeries),
      mCopyrightIds(record.copyrightIds),
      mNoImage(image == nullptr),
      mProductInfoId(record.productInfoId),
      mTileBasedMap(false),
      mChartType(GetChartType(record.mapSeries, record.productLine)),
      mMarBits(record.marBits),
      mRpdPartialState(kRpdNotPartial),
      mFlagBits(record.flagBits),
      mContentTypes(record.contentTypeBits) {
    mExtendedResolution = mResolutions.empty() ? 0 : mResolutions.front();
    if (image != nullptr) mImages.push_back(image);
    // The two built-in bits from the row are dropped, so that the caller's arguments decide them
    // and not what was true when the row was saved.
    mFlagBits &= ~((1U << kRemoteBuiltIn) | (1U << kLocalBuiltIn));
    SetFlag(kRemoteBuiltIn, remoteBuiltIn);
    SetFlag(kLocalBuiltIn, localBuiltIn);
    SetTimestampFromVintage();
    // The row's layer list holds the unbumped value, so the same rule as for a map file's record
    // is applied again.
    if (BumpsResolution24(mChartType) && mExtendedResolution == kResolutionBumped) {
        mExtendedResolution = kResolutionBumpedTo;
    }
}

// The time is that of 1 January of the vintage year, so tiles of one year share it whatever their
// vintage bytes. mVintageYear must be set before the call.
void Tile::SetTimestampFromVintage() {
    date_type date{1, 1, mVintageYear};
    uint32_t seconds = 0xFFFFFFFFU;
    // A year the conversion cannot represent leaves all bits set.
    if (!UTL_cnvt(&seconds, &date, UTL_DATE_TYPE, 0)) seconds = 0xFFFFFFFFU;
    mTimestamp = seconds;
}

PartialTileRpds Tile::GetPartialTileRpds() const {
    const tsk::RwlLocker lock(TileMutex(), false);
    // Returned as a copy, so the caller can walk the list after the lock is released.
    return mPartialTileRpds;
}

uint32_t Tile::GetRpdPartialState() const {
    const tsk::RwlLocker lock(TileMutex(), false);
    return mRpdPartialState;
}

std::vector<ContentType> Tile::GetContentTypes() const {
    return ContentTypes::GetContentTypesFromFlags(mContentTypes);
}

bool Tile::IsContentType(ContentType type) const {
    // The remainder keeps the shift below 32, beyond which it would be undefined; a type of 32
    // would therefore be answered as type 0.
    return (mContentTypes >> (static_cast<uint32_t>(type) % 32U) & 1U) != 0;
}

// A null set means not read yet, while an empty one means read with nothing found. It may read a
// file and takes the tile lock itself, so it must not be called with that lock held.
std::unordered_set<uint16_t> Tile::InternalGetFamilies() {
    {
        // The inner block ends the shared lock before the file is read and before the exclusive
        // lock is requested below.
        const tsk::RwlLocker lock(TileMutex(), false);
        if (mFamilies != nullptr) return *mFamilies;
    }
    // Read outside the lock: two threads may both build the set, and the
    // later one replaces the earlier with the same content.
    std::vector<Mdb::DataReader::FamilyRecord> records = ReadFamilyRecords(mFileInfo);
    auto families = std::make_unique<std::unordered_set<uint16_t>>();
    families->max_load_factor(1.0F);
    for (const auto& record : records) families->insert(record.familyId);
    const tsk::RwlLocker lock(TileMutex(), true);
    // A failed read is stored too, as an empty set, so later calls do not try the file again.
    mFamilies = std::move(families);
    // The copy is made before the lock is released, so another thread cannot replace the set
    // halfway through.
    return *mFamilies;
}

void Tile::SetFamilies(const std::vector<Mdb::DataReader::FamilyRecord>& records) {
    // Built before the lock is taken, so that the lock covers only the exchange of pointers.
    auto families = std::make_unique<std::unordered_set<uint16_t>>();
    families->max_load_factor(1.0F);
    for (const auto& record : records) families->insert(record.familyId);
    const tsk::RwlLocker lock(TileMutex(), true);
    mFamilies = std::move(families);
}

bool Tile::IsRPDPartial() const {
    if (!mTileBasedMap) return false;
    const uint32_t state = GetRpdPartialState();
    if (state == kRpdPartial) return true;
    if (state == kRpdNotPartial) return false;
    // Not settled yet: partial while a build of the tile lists runs.
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    // Without a manager the undecided tile counts as complete. The answer can change from true to
    // false once the build ends, so it should not be cached.
    return manager != nullptr && !manager->IsBuildComplete();
}

// A point is excluded when the tile is partial, its box contains the point, and no polygon of a
// description still in memory covers it. A point outside the box answers false, meaning this test
// says nothing against the tile there.
bool Tile::IsExcludedByRpd(const Razurarez::Semicircles::Point& point) const {
    if (!IsRPDPartial() || !mBoundingBox.Contains(point)) return false;
    for (const auto& weak : GetPartialTileRpds()) {
        const std::shared_ptr<Mdb::DataReader::RpdData> rpd = weak.lock();
        // A description that has been released adds no coverage. If none is left, every point in
        // the box is excluded.
        if (rpd == nullptr) continue;
        for (const Mdb::DataReader::RpdBound& bound : rpd->bounds) {
            if (bound.polygon.IsInside(point)) return false;
        }
    }
    return true;
}

bool Tile::MatchesFilter(const Filter& filter) const {
    return Filter(mContentTypes).Overlaps(filter);
}

bool Tile::IsSubsetOf(const Filter& filter) const {
    // The direction matters: the tile's types are the ones tested for lying within the filter, not
    // the reverse.
    return Filter(mContentTypes).IsSubsetOf(filter);
}

bool Tile::IsBuiltinInlandProduct() const {
    return TM_is_builtin_inland_product_line(mProductLine);
}

bool Tile::IsBuiltinOffshoreProduct() const {
    return TM_is_builtin_offshore_product_line(mProductLine);
}

bool Tile::IsBuiltinUnifiedProduct() const {
    return TM_is_builtin_unified_product_line(mProductLine);
}

bool Tile::IsWWbasemap() const {
    // GetChartType answers 4 for the tiled series, so among the constructors only the manifest
    // one, with file-flag bit 11 set, leads to the second case.
    return mMapSeries == kSeriesWorldBasemap || (mChartType == 0 && mMapSeries == kSeriesTiled);
}

UNI::String Tile::GetQuadKeyString() const {
    if (!mTileBasedMap) return UNI::String();
    const std::string name = mFileInfo.GetBaseName().cString();
    // Drops the base name's first character: "a0231" gives "0231". The size test also keeps substr
    // from throwing on an empty name.
    return name.size() <= 1 ? UNI::String() : UNI::String(name.substr(1));
}

ProductPriorityKey Tile::GetProductPriorityKey() const {
    const UNI::String product =
        mChartType == 4 ? UNI::String() : UNI::String(std::to_string(mProductInfoId));
    return ProductPriorityKey(product, mProductLine, mVintageYear, mVintageBytes[0],
                              mVintageBytes[1]);
}

bool Tile::DoesTileNeedUnloading() const {
    if (mTileBasedMap) return false;
    const tsk::RwlLocker lock(TileMutex(), false);
    // A tile marked as having no image is kept, whatever has become of the images merged into it.
    if (mNoImage) return false;
    // all_of holds for an empty list, so a tile with no images at all and no such mark also
    // answers true.
    return std::all_of(mImages.begin(), mImages.end(),
                       [](const std::weak_ptr<Image>& image) { return image.expired(); });
}

std::vector<std::weak_ptr<Image>> Tile::GetImages() const {
    const tsk::RwlLocker lock(TileMutex(), false);
    return mImages;
}

bool Tile::HasNoImage() const {
    const tsk::RwlLocker lock(TileMutex(), false);
    return mNoImage;
}

void Tile::MergeImages(const std::vector<std::weak_ptr<Image>>& images, bool noImage) {
    const tsk::RwlLocker lock(TileMutex(), true);
    mImages.insert(mImages.end(), images.begin(), images.end());
    // The mark only ever goes from false to true here, so one merge with noImage set exempts the
    // tile from unloading for good.
    mNoImage = mNoImage || noImage;
}

// Rebuilds a map-flag word from the properties. It is not a copy of the word the tile was built
// from: bits that no property records are lost, while bits 24, 25, 29 and 31 are filled from
// properties that the map record's constructor takes from other fields.
uint32_t Tile::GetMdbInfoFlags() const {
    // Map-flag bit, then the property bit it comes from.
    constexpr std::pair<unsigned, unsigned> kFromProperty[] = {
        {1, kLink},
        {5, kPartialMap},
        {6, kTransparent},
        {7, kCombinable},
        {12, kHouseNumberDisplayLast},
        {13, kDisplayPcodeBeforeCity},
        {14, kRoutable},
        {15, kWaterBackground},
        {22, kIntegratedShoreline},
        {23, kPrecollidedLabels},
        {24, kMarinePoints + 1},
        {25, kMarinePoints + 6},
        {26, kGpnPoints},
        {29, kMarinePoints},
        {31, kDynamicIsobaths},
    };
    uint32_t flags = 0;
    for (const auto& [flag, property] : kFromProperty) {
        if (Flag(property)) flags |= 1U << flag;
    }
    // Bit 30 stands apart from the table because it comes from a content type, not from a property
    // flag.
    if (IsContentType(static_cast<ContentType>(0))) flags |= 1U << 30;
    return flags;
}

void Tile::GetMapInfo(MDB_map_info_type& info, bool withFamily) {
    // The record holds nine layers; a tile with more hands on the first nine.
    const size_t count = std::min<size_t>(mResolutions.size(), MDB_map_info_type::kMaxResolutions);
    info.resolution_count = static_cast<uint8_t>(count);
    // Cleared first, so that layers left in the caller's record do not survive behind a shorter
    // list.
    info.resolutions.fill(0);
    std::copy_n(mResolutions.begin(), count, info.resolutions.begin());
    info.map_info_byte = mMapInfoByte;
    info.map_series = mMapSeries;
    info.map_id = mMapId;
    info.map_flags = GetMdbInfoFlags();
    info.bbox.north = mBoundingBox.north;
    info.bbox.east = mBoundingBox.east;
    info.bbox.south = mBoundingBox.south;
    info.bbox.west = mBoundingBox.west;
    info.family_id = 0;
    // Asking for the family can cost a file read on the first call; without it the id stays 0.
    if (withFamily) {
        const std::unordered_set<uint16_t> families = InternalGetFamilies();
        // The record has room for one family. With several in the set, which one comes first is
        // unspecified.
        if (!families.empty()) info.family_id = *families.begin();
    }
    // The mask keeps the resolution out of the flag bits. Resolution 20 with content type 4 and
    // imagery gives 0x11000014.
    uint32_t elevation = mDemResolution & kElevationResolutionMask;
    if (IsContentType(static_cast<ContentType>(4))) elevation |= 1U << 24;
    if (Flag(kDynamicIsobaths)) elevation |= 1U << 25;
    if (Flag(kInlandMap)) elevation |= 1U << 26;
    if (Flag(kDemoMap)) elevation |= 1U << 27;
    if (Flag(kImagery)) elevation |= 1U << 28;
    info.elevation = elevation;
    info.product_line = mProductLine;
    info.vintage_year = mVintageYear;
    info.vintage_bytes = mVintageBytes;
    // Only the low 16 bits of the id fit the record.
    info.product_info_id = static_cast<uint16_t>(mProductInfoId);
}

MapProperties Tile::GetMapProperties() const {
    auto content = [this](int t) { return IsContentType(static_cast<ContentType>(t)); };
    const bool values[MapProperties::kFlags] = {
        content(8),
        Flag(kGreenZones),
        content(9) && !content(12),
        content(6),
        Flag(kElevationShading),
        content(7),
        Flag(kDynamicLakeLevel),
        content(4) || content(13),
        Flag(kDemsShading),
        Flag(kDems3d),
        Flag(kMarinePoints + 6),
        Flag(kLakeExtents),
        content(10),
        content(3),
        Flag(kLocalBuiltIn) && mProductLine <= 34 && !mTileBasedMap,
        mMapSeries == 23,
        Flag(kDemoMap),
        (mProductLine == 5 || mProductLine == 6 || mProductLine == 9) && mVintageYear < 2017,
        Flag(kMarinePoints + 1),
        Flag(kMarinePoints + 2),
        Flag(kMarinePoints),
        Flag(kMarinePoints + 3),
        Flag(kMarinePoints + 4),
        Flag(kMarinePoints + 5),
        Flag(kMarinePoints + 7),
        Flag(kInlandMap),
    };
    MapProperties properties;
    for (size_t i = 0; i < MapProperties::kFlags; ++i) {
        if (values[i]) properties.Set(i);
    }
    return properties;
}

}  // namespace Velmarsh::TileManager::Internal
