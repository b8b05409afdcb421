/*
 * Sorts listed files into grid cells and answers which cells of a box are still unknown. The usual
 * round is FitMissingCoverageBoundingBox to find what to ask for, Update with that same box and
 * its listing, then GetCoverageTileList for the box first wanted. CellsOf turns boxes into cells
 * for all of these, and GetTileIndex picks the one cell that keeps a file. The members that touch
 * the maps take the mutex, which is not recursive, so they must not call one another; the static
 * helpers take no lock and can be used under it.
 */
#include "engine/products/tiles_coverage.h"

#include <algorithm>

#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_file_type.h"
#include "engine/products/tm_quad_key.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace TilesDataDownloader {

namespace {

using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::kInvalidLatitude;
using Velmarsh::Razurarez::Semicircles::OsmTile;

constexpr uint8_t kGridZoom = 6;
// Must stay 2 to the power of kGridZoom (2^6 = 64), so the two change together.
constexpr uint32_t kGridSide = 64;

struct FlagBit {
    DownloadContentType kind;
    unsigned bit;
};
// The order decides when several bits are set: flags 0x140000 hold bits 20 and 18, and the loop
// meets 18 first, so the kind is Flag18. The bit numbers are those of fileFlags, not of the enum's
// own values.
constexpr FlagBit ToFlagBits[] = {{DownloadContentType::Flag15, 15},
                                  {DownloadContentType::Flag19, 19},
                                  {DownloadContentType::Flag18, 18},
                                  {DownloadContentType::Flag20, 20}};

// Lon gives the west edge of a column and Lat the north edge of a row. The east and south edges
// therefore come from the next index, which may be 64.
int32_t Lon(uint32_t x) { return OsmTile::TileXToLongitude(x, kGridZoom); }
int32_t Lat(uint32_t y) { return OsmTile::TileYToLatitude(y, kGridZoom); }

// One less, as semicircles wrap: lon(64) - 1 is 0x7FFFFFFF.
int32_t Before(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) - 1U); }

// Takes south first while the constructor takes west first. All four are plain int32_t, so a
// swapped argument would compile unnoticed.
BoundingBox MakeBox(int32_t south, int32_t west, int32_t north, int32_t east) {
    return BoundingBox(west, south, east, north);
}

}  // namespace

DownloadContentType GetContent(const CoverageTileInfo& file) {
    // The name is tested before the flags, so a signed RPD stays a product description whatever
    // bits it carries.
    if (Velmarsh::TileManager::Internal::GetFileType(UNI::String(file.fileName)) ==
        Velmarsh::TileManager::Internal::FileType::SignedRpd) {
        return DownloadContentType::ProductDescription;
    }
    for (const FlagBit& flag : ToFlagBits) {
        if ((file.fileFlags & (uint64_t{1} << flag.bit)) != 0) {
            return flag.kind;
        }
    }
    return DownloadContentType::None;
}

BoundingBox GetBoundingBox(const CoverageTileInfo& file) {
    const Velmarsh::TileManager::QuadKey key =
        Velmarsh::TileManager::QuadKey::GetQuadKey(UNI::String(file.fileName));
    if (key.level == Velmarsh::TileManager::QuadKey::kNoLevel) {
        // The invalid south latitude is the mark by which GetTileIndex recognises a name without a
        // key.
        return MakeBox(kInvalidLatitude, 0, kInvalidLatitude, 0);
    }
    // Rows count southward, so y + 1 gives the south edge. The edges are shared with the
    // neighbouring tiles, not pulled in by one as for a cell.
    return MakeBox(OsmTile::TileYToLatitude(key.y + 1, key.level),
                   OsmTile::TileXToLongitude(key.x, key.level),
                   OsmTile::TileYToLatitude(key.y, key.level),
                   OsmTile::TileXToLongitude(key.x + 1, key.level));
}

TilesCoverage::TilesCoverage() = default;
TilesCoverage::~TilesCoverage() = default;

// The centre alone decides, so a file is kept in a single cell even when its box spans several.
TilesCoverage::CellKey TilesCoverage::GetTileIndex(const CoverageTileInfo& file) {
    const BoundingBox box = ::TilesDataDownloader::GetBoundingBox(file);
    int32_t latitude = kInvalidLatitude;
    int32_t longitude = 0;
    if (box.south != kInvalidLatitude) {
        latitude = static_cast<int32_t>(box.south + ((int64_t{box.north} - box.south) >> 1));
        // A tile of the easternmost column ends at 180 degrees, which the
        // 32-bit east edge holds as -180: measured eastward from the west
        // edge, its centre stays inside it.
        int64_t east = box.east;
        // Column 63 at zoom 6 runs from 2080374784 to -2147483648; adding 2^32 makes the east edge
        // 2147483648 and the centre 2113929216. Equal edges count as a full turn: the single tile
        // of level 0 has both at -2147483648, and its centre comes out as 0.
        if (east <= box.west) east += int64_t{1} << 32;
        longitude =
            static_cast<int32_t>(static_cast<uint32_t>(box.west + ((east - box.west) >> 1)));
    }
    return {OsmTile::LongitudeToTileXKey(longitude, kGridZoom),
            OsmTile::LatitudeToTileYKey(latitude, kGridZoom)};
}

BoundingBox TilesCoverage::GetBoundingBox(const CellKey& cell) {
    // South and east are pulled in by one unit so that they lie inside the cell and not on the
    // border with the next one.
    return MakeBox(Lat(cell.second + 1) + 1, Lon(cell.first), Lat(cell.second),
                   Before(Lon(cell.first + 1)));
}

std::vector<TilesCoverage::CellKey> TilesCoverage::CellsOf(const BoundingBox& box) {
    std::vector<CellKey> cells;
    // An empty box has no cells, so for it nothing is missing, nothing becomes known and nothing
    // is forgotten.
    if (box.IsEmpty()) {
        return cells;
    }
    const uint32_t firstColumn = OsmTile::LongitudeToTileXKey(box.west, kGridZoom);
    uint32_t lastColumn = OsmTile::LongitudeToTileXKey(box.east, kGridZoom);
    // East below west means the box crosses 180 degrees. With columns 62 to 1 the last column
    // becomes 65, the loop runs 62, 63, 64, 65, and the modulo below turns these into 62, 63, 0,
    // 1.
    if (box.east < box.west) {
        lastColumn += kGridSide;
    }
    // Rows grow southward, so the north edge gives the first row. Both ends are included: a cell
    // the box only touches counts in full.
    const uint32_t firstRow = OsmTile::LatitudeToTileYKey(box.north, kGridZoom);
    const uint32_t lastRow = OsmTile::LatitudeToTileYKey(box.south, kGridZoom);
    for (uint32_t x = firstColumn; x <= lastColumn; ++x) {
        for (uint32_t y = firstRow; y <= lastRow; ++y) {
            cells.emplace_back(x % kGridSide, y);
        }
    }
    return cells;
}

bool TilesCoverage::FitMissingCoverageBoundingBox(BoundingBox& box) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool any = false;
    uint32_t minColumn = UINT32_MAX;
    uint32_t maxColumn = 0;
    uint32_t minRow = UINT32_MAX;
    uint32_t maxRow = 0;
    // Collects the rectangle around the unknown cells. Known cells inside it are asked for again:
    // with columns 10 and 12 unknown, 11 is included.
    for (const CellKey& cell : CellsOf(box)) {
        if (mGrid.count(cell) != 0) {
            continue;
        }
        any = true;
        minColumn = std::min(minColumn, cell.first);
        maxColumn = std::max(maxColumn, cell.first);
        minRow = std::min(minRow, cell.second);
        maxRow = std::max(maxRow, cell.second);
    }
    if (!any) {
        return false;
    }
    // The new edges are those of whole cells, so the box may reach beyond the one passed in. They
    // are pulled in by one as in GetBoundingBox, to keep CellsOf from adding a further row or
    // column.
    box.south = Lat(maxRow + 1) + 1;
    box.north = Lat(minRow);
    // A box across 180 degrees keeps its longitudes: its unknown columns,
    // taken modulo 64, need not be the ones beside the meridian, and no
    // narrower box is sure to hold them all.
    if (box.west <= box.east) {
        box.west = Lon(minColumn);
        box.east = Before(Lon(maxColumn + 1));
    }
    // The old centre no longer fits the changed edges, so it is marked invalid.
    box.centre = Velmarsh::Razurarez::Semicircles::Point{kInvalidLatitude, 0};
    return true;
}

void TilesCoverage::Update(const BoundingBox& box, const std::vector<CoverageTileInfo>& files) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // The cells come before the files because the loop below stores only into cells that exist. A
    // cell already known keeps its files, and one without files still becomes known.
    for (const CellKey& cell : CellsOf(box)) {
        if (mGrid.count(cell) == 0) {
            mGrid.emplace(cell, std::make_unique<Detail::TileCoverage>());
        }
    }
    for (const CoverageTileInfo& file : files) {
        const DownloadContentType kind = GetContent(file);
        if (kind == DownloadContentType::None || IsTileInstalled(file.mapId)) {
            continue;
        }
        if (kind == DownloadContentType::ProductDescription) {
            mProductFiles.emplace(file.mapId, file);
            continue;
        }
        const auto found = mGrid.find(GetTileIndex(file));
        // The centre lies in a cell that no listing has covered. Creating the cell here would mark
        // it as known and hide its other files from later requests, so the file is dropped.
        if (found == mGrid.end()) {
            continue;
        }
        // The map makes an empty pointer for a new kind; the reference lets the next lines fill it
        // in place.
        std::unique_ptr<Velmarsh::TileManager::Internal::GeoRefMap>& index =
            found->second->indexes[kind];
        if (!index) {
            index = std::make_unique<Velmarsh::TileManager::Internal::GeoRefMap>();
        }
        index->Insert(file.mapId, ::TilesDataDownloader::GetBoundingBox(file), 0);
        found->second->files.emplace(file.mapId, file);
    }
}

std::vector<CoverageTileInfo> TilesCoverage::GetCoverageTileList(DownloadContentType kinds,
                                                                 const BoundingBox& box) {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<CoverageTileInfo> result;
    if ((kinds & DownloadContentType::ProductDescription) != DownloadContentType::None) {
        for (const auto& entry : mProductFiles) {
            result.push_back(entry.second);
        }
    }
    std::vector<uint32_t> ids;
    for (const CellKey& cell : CellsOf(box)) {
        const auto found = mGrid.find(cell);
        if (found == mGrid.end()) {
            continue;
        }
        const Detail::TileCoverage& coverage = *found->second;
        for (const auto& [kind, index] : coverage.indexes) {
            if ((kind & kinds) == DownloadContentType::None) {
                continue;
            }
            // The list is reused for each index, so ids from the one before must not remain.
            ids.clear();
            index->GetMapsFromBbox(box, ids, 0);
            for (uint32_t id : ids) {
                const auto record = coverage.files.find(id);
                if (record != coverage.files.end()) {
                    result.push_back(record->second);
                }
            }
        }
    }
    return result;
}

// Whole cells go, with their indexes and files, even where the box covers just a part of them; the
// next fit reports them as unknown. Product files are not tied to cells and stay.
void TilesCoverage::Invalidate(const BoundingBox& box) {
    const std::lock_guard<std::mutex> lock(mMutex);
    for (const CellKey& cell : CellsOf(box)) {
        mGrid.erase(cell);
    }
}

void TilesCoverage::InvalidateAll() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mGrid.clear();
}

// The cell stays known, so the removed file does not cause a new request. Kind and cell are worked
// out again from name and flags, so the caller must pass the same ones the file was stored with.
void TilesCoverage::Remove(const CoverageTileInfo& file) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const DownloadContentType kind = GetContent(file);
    if (kind == DownloadContentType::ProductDescription) {
        mProductFiles.erase(file.mapId);
        return;
    }
    const auto found = mGrid.find(GetTileIndex(file));
    if (found == mGrid.end()) {
        return;
    }
    const auto index = found->second->indexes.find(kind);
    if (index != found->second->indexes.end()) {
        index->second->Delete(file.mapId);
    }
    found->second->files.erase(file.mapId);
}

}  // namespace TilesDataDownloader
