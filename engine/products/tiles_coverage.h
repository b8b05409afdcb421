#pragma once
// What the chart-files service has listed, per cell of the zoom-6 web-map
// grid (64 by 64 cells, x eastward from 180 W, y southward from the north
// edge): a cell is known once a listing covered it, even with no file; its
// files not yet installed are kept, indexed by their boxes, until they are
// installed or the cell is forgotten. Product-description files are not tied
// to a cell. One lock guards the store; IsTileInstalled is called under it
// and must not call back into the store.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tm_geo_ref_map.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace TilesDataDownloader {

// Kinds of downloadable content, a bit each.
enum class DownloadContentType : uint32_t {
    None = 0,
    ProductDescription = 1,  // signed RPD files
    Flag15 = 2,
    Flag20 = 4,
    Flag19 = 8,
    Flag18 = 16,
};

constexpr DownloadContentType operator|(DownloadContentType a, DownloadContentType b) {
    return static_cast<DownloadContentType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr DownloadContentType operator&(DownloadContentType a, DownloadContentType b) {
    return static_cast<DownloadContentType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

// The file's kind: 1 for a signed RPD by its name, else the first of the
// flag bits 15, 19, 18 and 20 that is set.
DownloadContentType GetContent(const CoverageTileInfo& file);
// The box of the web-map tile the file name carries; the empty box (south
// and north 0x80000000, west and east 0) when it carries none.
Velmarsh::Razurarez::Semicircles::BoundingBox GetBoundingBox(const CoverageTileInfo& file);

namespace Detail {

struct TileCoverage {
    std::map<DownloadContentType, std::unique_ptr<Velmarsh::TileManager::Internal::GeoRefMap>>
        indexes;
    std::map<uint32_t, CoverageTileInfo> files;
};

}  // namespace Detail

class TilesCoverage {
public:
    using CellKey = std::pair<uint32_t, uint32_t>;

    TilesCoverage();
    virtual ~TilesCoverage();
    TilesCoverage(const TilesCoverage&) = delete;
    TilesCoverage& operator=(const TilesCoverage&) = delete;

    virtual bool IsTileInstalled(unsigned int mapId) const = 0;

    // False, the box unchanged, when every cell of the box is known; else
    // true with the box replaced by one holding every unknown cell.
    bool FitMissingCoverageBoundingBox(Velmarsh::Razurarez::Semicircles::BoundingBox& box);
    // Records the listing of the box: its cells become known and the files
    // not installed are kept in the cells of their centres.
    void Update(const Velmarsh::Razurarez::Semicircles::BoundingBox& box,
                const std::vector<CoverageTileInfo>& files);
    // The product files first (when kind 1 is asked), then the kept files of
    // the kinds whose boxes touch the box, cell by cell.
    std::vector<CoverageTileInfo> GetCoverageTileList(
        DownloadContentType kinds, const Velmarsh::Razurarez::Semicircles::BoundingBox& box);
    void Invalidate(const Velmarsh::Razurarez::Semicircles::BoundingBox& box);
    void InvalidateAll();
    void Remove(const CoverageTileInfo& file);

    // The cell of the file's centre; (32, 63) for a name without a key.
    static CellKey GetTileIndex(const CoverageTileInfo& file);
    static Velmarsh::Razurarez::Semicircles::BoundingBox GetBoundingBox(const CellKey& cell);
    // The cells of a box, column by column from west to east (through column
    // 63 and on from 0 across 180 degrees), each column north to south.
    static std::vector<CellKey> CellsOf(const Velmarsh::Razurarez::Semicircles::BoundingBox& box);

private:
    std::mutex mMutex;
    std::map<CellKey, std::unique_ptr<Detail::TileCoverage>> mGrid;
    std::map<uint32_t, CoverageTileInfo> mProductFiles;
};

}  // namespace TilesDataDownloader
