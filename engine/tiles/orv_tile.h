#pragma once
// Chart tiles: the fixed latitude/longitude grids "T08" (cells of 8 minutes
// of latitude) and "T32" (32 minutes), the names and files that the grid
// gives, the process-wide registry of tile data-set folders, and the loading
// of the tiles under a view into a drawing context.
//
// Grid. Row bands start at -60 degrees every d = s - 0.0001 degrees (s the
// cell size, so neighbouring rows overlap by 0.0001 degrees) and end at 82.5;
// the row of the band with south edge S is floor((S + 90) / s). Cells are
// square in projected metres, so columns get wider towards the poles; column
// c of a row starts at -180 + c * (w - 0.0001). A tile's key is
// (row * 2725 + column) * 16 in 26 bits, its name the grid name and the key in
// five base-37 digits of kBaseSet ("T0857SYR" is "T08" row 224, column 0), its
// file <data set>/<grid>/<row>/<name>.<extension>.
//
// Registry. One TileDataPathInfo per data-set folder (in folder form, with a
// trailing "/"), kept in folder order, which decides every "first data set"
// below. sDataMutex guards the registry and every data set's members; the
// "NoLock" operations and GetTileDataPathInfo are for callers that hold it.
// Lock order: the engine global settings' lock, then sDataMutex, then the
// chart registry's mutex (Load and UnLoad call into it while holding
// sDataMutex). A data set saves its pending tile versions and region dates
// when it is removed and when the registry goes at exit.
//
// Instances. An OrvTile belongs to one user of one drawing context and
// remembers the chart slots it loaded there, so that it can release them;
// it is used by one thread at a time and must unload before it is destroyed.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_tile_types.h"

namespace Velmarsh::Daz::Image {
class Image;
}
namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvChartView;
class OrvContext;
class OrvGeoPoint;
class OrvGeoRect;
class OrvPlotterLinkTransferItem;
class OrvTilesCache;
class TileDataPathInfo;

class OrvTile {
public:
    // The grids.
    enum TileType : int { kGridT08 = 0, kGridT32 = 1 };
    using TileVersions = OrvTileVersions;
    // Tile key -> chart slot (-1: selected, no slot).
    using KeyMap = std::map<unsigned long, int>;

    static constexpr double kCellSizeT08 = 0.133334;  // degrees
    static constexpr double kCellSizeT32 = 0.533336;
    static constexpr double kSouthLimitDeg = -60.0;
    static constexpr double kNorthLimitDeg = 82.5;
    static constexpr unsigned kColumnsPerRow = 2725;
    static constexpr const char* kBaseSet = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Data-set status.
    enum DatasetStatus : int {
        kNotRegistered = 0,
        kFolderMissing = 1,
        kNoTiles = 2,
        kHasTiles = 3
    };
    // Projected y of latitudes -60 and 82.5.
    static double kMinTileLatMM;
    static double kMaxTileLatMM;

    // Registry. Registers the folder with its origin (1..4; false otherwise)
    // and loads its regions into `regions` (emptied first) when given. A
    // folder already registered keeps its registration and origin.
    static bool AddDataSet(UNI::String& folder, DataOrigin origin,
                           std::vector<UNI::String>* regions);
    static bool AddDataSetNoLock(const UNI::String& folder, DataOrigin origin,
                                 std::vector<UNI::String>* regions);
    // The form the engine settings call; the two texts are not used.
    static bool AddDataSet(UNI::String& folder, DataOrigin origin, const UNI::String& unusedA,
                           const UNI::String& unusedB, std::vector<UNI::String>* regions);
    static bool AddDataSet(UNI::String& folder, DataOrigin origin) {
        return AddDataSet(folder, origin, nullptr);
    }
    // Saves the data set's caches, drops it and reloads the regions of the
    // others. False when the folder is not registered.
    static bool RemoveDataSet(UNI::String& folder);
    static bool RemoveDataSetNoLock(const UNI::String& folder);
    // The stored status (DatasetStatus), not recomputed.
    static int GetDatasetStatus(const UNI::String& folder);
    // Recomputes the status; false when not registered.
    static bool ValidateDataset(const UNI::String& folder);
    // Some data set holds its tile folders (status 2 or 3).
    static bool IsDatasetPresent();
    // The path contains the folder of a registered data set.
    static bool IsPresentInDataset(const UNI::String& filePath);
    // The data set of the folder; the empty folder means the only data set
    // when exactly one is registered. Caller holds sDataMutex.
    static bool GetTileDataPathInfo(const UNI::String& folder, TileDataPathInfo*& info);
    // Bytes of the files in the row folders of "T08/" and "T32/", at most
    // 0xFFFFFFFF; 0 for an unknown folder.
    static uint32_t GetTileDatasetSize(const UNI::String& folder);

    // Loading.
    OrvTile(int widthPx, int heightPx, bool cacheCheck);
    ~OrvTile();
    OrvTile(const OrvTile&) = delete;
    OrvTile& operator=(const OrvTile&) = delete;

    // Loads into the context the chart tiles of every data set under the
    // rectangle: at zoom level 5 or less T08 and T32 (T08 only when
    // exclusive), at 6 and 7 T32, from 8 on nothing. With reset, what this
    // object loaded before is released first. False without a context or a
    // data set.
    bool Load(OrvContext* context, const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
              bool reset, bool exclusive);
    // Releases what this object loaded under the rectangle ("T08", "T32", or
    // both for the empty name), in the data sets whose row folder exists.
    bool UnLoad(OrvContext* context, const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                const OrvGeoPoint& upperRight);
    // Releases everything of the grid (both for the empty name).
    bool UnLoad(OrvContext* context, const UNI::String& grid);
    const KeyMap& GetLoaded(TileType grid) const { return grid == kGridT08 ? mT08 : mT32; }

    // Grid queries.
    // Adds the keys of the cells under the area (value -1) to `selection`;
    // the area grows by `margin` of a band northwards and of a column on
    // each side. False when a corner cannot be converted or the area lies
    // wholly south of -60 or north of 82.5.
    static bool SelectByArea(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                             double cellSize, KeyMap& selection, double margin, bool firstAndLast);
    // Names of all cells of the grid under the area, installed or not.
    static bool Select(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                       const OrvGeoPoint& upperRight, std::vector<UNI::String>& names);
    // Names of the cells under the area that have (or, with `missing`, lack)
    // a file of the type in any data set; T08 names first. A grid other than
    // "T08" and "T32" means both.
    static bool Check(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                      const OrvGeoPoint& upperRight, bool missing, int type,
                      std::vector<UNI::String>& names);
    static bool Check(const UNI::String& grid, const OrvGeoRect& area, bool missing, int type,
                      std::vector<UNI::String>& names);
    // Check on the grid of the zoom level (T08 to 5, T32 at 6 and 7); kind
    // "qz2"/"qz4" is chart data, "ugd" community depth.
    static bool CheckInView(const UNI::String& kind, const OrvGeoRect& area, int zoomLevel,
                            bool missing, std::vector<UNI::String>& names);
    // The grid name of a tile name (anything may follow its eight
    // characters), with its row and column; empty for anything that is not
    // a tile name.
    static UNI::String GetIndexes(const UNI::String& name, unsigned& row, unsigned& column);
    static bool ExtentsByTileID(int type, unsigned long key, OrvGeoPoint& lowerLeft,
                                OrvGeoPoint& upperRight);
    static bool ExtentsByFileNameApprox(const UNI::String& name, OrvGeoPoint& lowerLeft,
                                        OrvGeoPoint& upperRight);
    // The extents in the header of the first data set's file of that
    // extension (no dot), else the grid extents.
    static bool ExtentsByFileName(const UNI::String& name, OrvGeoPoint& lowerLeft,
                                  OrvGeoPoint& upperRight, const UNI::String& extension);
    static bool FileNameByBottomLeft(const OrvGeoPoint& position, int type, unsigned long& key,
                                     UNI::String& name);
    // <grid>/<row>/<name>.
    static bool GetRelativePath(const UNI::String& name, UNI::String& path);
    // The tile's description text from the first data set that has a
    // readable one under 2048 bytes, else a fixed text; false only without
    // any data set.
    static bool GetText(const UNI::String& name, UNI::String& text);
    // Appends the names of the selected keys found in (or, with `missing`,
    // absent from) `present`, in key order.
    static void IndexesToNames(const UNI::String& grid, const KeyMap& selection,
                               const KeyMap& present, bool missing,
                               std::vector<UNI::String>& names);
    static UNI::String NameOfKey(const UNI::String& grid, unsigned long key);

    // Coverage files of the data sets.
    static bool SyncronizeCoverage(const UNI::String& name, const UNI::String& folder);
    static bool FlushCoverageDB(const UNI::String& name, const UNI::String& folder);
    static bool RestoreCoverageDB(const UNI::String& folder);
    static bool RestoreCoverageDB_private(const UNI::String& folder, const UNI::String& name);
    static bool ReloadCoverageDB(const UNI::String& name, const UNI::String& folder);
    // For a registered data set of origin 2 or 4, creates its "T32" and
    // "T08" tile folders; true when both exist afterwards.
    static bool InstallCoverageDB(const UNI::String& folder);
    static bool SetLastUpdated(const UNI::String& folder);
    static bool ResetLastUpdated(const UNI::String& folder);
    static bool GetCoverageStringList(std::vector<UNI::String>& pages, const UNI::String& name,
                                      int type, unsigned pageSize, bool withoutTimestamp,
                                      const UNI::String& folder);
    static bool InstallPublishedCoverage(const UNI::String& file, const UNI::String& name,
                                         const UNI::String& date, const UNI::String& folder);
    static bool CheckPublishedCoverage(const UNI::String& tileName, bool& published,
                                       const UNI::String& kind, const UNI::String& folder);

    // Coverage queries, answered from the coverage files
    // (orv_tile_coverage_queries.cpp). Rectangles and images follow the view
    // rectangle given; an image's first row is the view's northern edge.
    enum OrvAreaStatusMask : int {
        kAreaSomeInstalled = 1,
        kAreaMissingInsideRegions = 2,
        kAreaMissingOutsideRegions = 4,
    };
    // Fills this loader's coverage rectangles of the kind ("T08", "T32",
    // "S57T08", "S57T32", "UGD08") under the view: one per run of installed
    // cells in a row, from grid extents above zoom level 5 and from the
    // tiles' chart headers at 5 and below. True when a coverage synchronised.
    bool Coverage(const UNI::String& kind, const OrvGeoPoint& lowerLeft,
                  const OrvGeoPoint& upperRight);
    // The first (or next) rectangle of the last Coverage; false at the end.
    bool Extents(const UNI::String& kind, bool first, OrvGeoPoint& lowerLeft,
                 OrvGeoPoint& upperRight);
    bool GetCoverageRectsList(const UNI::String& kind, const OrvGeoPoint& lowerLeft,
                              const OrvGeoPoint& upperRight, std::vector<OrvGeoRect>& rects);
    // Each rectangle as a closed ring NW, NE, SE, SW, NW, appended.
    bool GetCoveragePolygonsList(const UNI::String& kind, const OrvGeoPoint& lowerLeft,
                                 const OrvGeoPoint& upperRight,
                                 std::vector<std::vector<OrvGeoPoint>>& polygons);
    // An 8-bit image of the view scaled by pixelRatio, palette
    // [0xFFFFFFFF, 0xFF000000]: index 1 where tiles are installed.
    bool DrawCoverageImage(const UNI::String& kind, const OrvGeoRect& view,
                           Velmarsh::Daz::Image::Image& image, int pixelRatio);
    // Whether no data set's coverage of that name holds a cell.
    static bool IsCoverageEmpty(const UNI::String& name);
    // The area status (OrvAreaStatusMask) of a rectangle of the only
    // registered data set: type 0 chart data or 2 S-57, grid "T08" or "T32",
    // the region subset by its OrvRegionsDataSet::OrvRegionsSubset value.
    static bool Check(int type, const UNI::String& grid, const OrvGeoRect& area, int& mask,
                      int regionSubset);
    // The mask bits of the missing cells first..last of a row.
    static int CheckMissingExtent(TileType grid, int regionSubset, unsigned row, unsigned first,
                                  unsigned last);

    // Tile installation (orv_tile_install.cpp) into a writable data set
    // (origin 2 or 4), keeping its coverage and tiles cache in step with the
    // files. Results 0 installed (removed), 1 not.
    //
    // One downloaded file: a tile file (".qz2", ".qz4", ".ugd", ".s57",
    // ".txt", either letter case) or a ".zip" holding one. The row folder
    // receives the file; extents, when asked for, come from its chart header.
    static int SingleInstall(const UNI::String& path, int version, OrvGeoRect* extents,
                             const UNI::String& folder);
    static int SingleInstallNoLock(const UNI::String& path, int version, OrvGeoRect* extents,
                                   const UNI::String& folder);
    // One tile archived in memory; only its own entries reach the row folder.
    static int SingleInstall(const void* data, uint32_t length, int version, OrvGeoRect* extents,
                             const UNI::String& folder);
    // Installs every file of the download folder (version 0), releasing the
    // registry lock between files, then flushes the coverages. True when the
    // folder held a file. With writeDescriptions each file first gets a
    // description file "<name>.txt" holding the text, installed before it.
    static bool Install(const UNI::String& downloads, bool writeDescriptions,
                        const UNI::String& description, const UNI::String& folder);
    // Removes the tiles of the area ("T08", "T32", anything else both).
    static bool Uninstall(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                          const OrvGeoPoint& upperRight, const UNI::String& folder);
    static int SingleUninstall(const UNI::String& name, OrvGeoRect* extents,
                               const UNI::String& folder);
    static void FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles,
                                           uint64_t& totalBytes, const UNI::String& folder);
    static bool IsTileAlreadyUpToDate(const OrvTileDescriptor& tile, const UNI::String& folder);
    static bool GetPublishedUGDcoverageLastModifiedDate(UNI::String& date,
                                                        const UNI::String& folder);
    static bool SaveCacheOnDisk(const UNI::String& folder);
    static void SetMaxUnsavedUpdatesNumber(uint32_t count, const UNI::String& folder);
    static bool IsCacheSnapshotPresentAtPath(const UNI::String& snapshot);
    // Plotter transfer lists: what of the data set is newer than a card's
    // snapshot. Items are appended.
    static bool UpdateCacheSnapshotAtPath(const UNI::String& snapshot,
                                          std::vector<OrvPlotterLinkTransferItem>& items,
                                          const UNI::String& folder);
    static bool GetToUpdateTilesList(const UNI::String& snapshot,
                                     std::vector<OrvPlotterLinkTransferItem>& items,
                                     const UNI::String& folder);
    static bool GetToUpdateTilesListNoLock(OrvTilesCache& snapshot,
                                           std::vector<OrvPlotterLinkTransferItem>& items,
                                           bool withS57, const UNI::String& folder);
    static bool GetToUpdateRegionsList(const UNI::String& snapshot,
                                       std::vector<OrvPlotterLinkTransferItem>& items,
                                       const UNI::String& folder);
    // The versions of the tile files on disk: each file's content gets its
    // slot of `versions`. No lock: the caller holds sDataMutex.
    static bool BuildCache(const TileVersions& versions, std::map<UNI::String, TileVersions>& map,
                           const UNI::String& folder);
    // An earlier cache keyed by tile key turned into tile names.
    static bool ConvertCache(const std::map<unsigned long, TileVersions>& old,
                             std::map<UNI::String, TileVersions>& map);

    // Data-set regions (orv_tile_regions.cpp): the ".erpd" region files in a
    // data set's "Regions/", dated by its regions cache. A region file name
    // loaded from any data set is loaded again only with a later date. Every
    // region a registered data set enables stays in the "BASIC" subset.
    // InstallRegion, GetRegionsLastUpdateDate and SaveRegionsCacheOnDisk take
    // sDataMutex; the others run under it (their callers hold it), except
    // ExistsTileDataInsideRegion, which must be called without it.
    static bool GetRegionsLastUpdateDate(Velmarsh::UTL::DateTime& date, const UNI::String& folder);
    static bool SaveRegionsCacheOnDisk(const UNI::String& folder);
    // Moves a downloaded region file into the data set's "Regions/", records
    // its date and loads it (the load's result aside).
    static bool InstallRegion(const UNI::String& file, const Velmarsh::UTL::DateTime& date,
                              UNI::String& name, const UNI::String& folder);
    static bool LoadRegion(const UNI::String& folder, const UNI::String& fileName,
                           const Velmarsh::UTL::DateTime& date, UNI::String& name);
    // The loaded region file of that name (letter case ignored), any data set.
    static bool GetAlreadyLoadedRegion(const UNI::String& fileName, UNI::String& path);
    static void RefreshEnabledRegionsRemovingDataset(const TileDataPathInfo& info);
    static bool EnableRegionForDataSet(const UNI::String& folder, const UNI::String& region);
    static bool RefreshLoadedRegions();
    // Deletes the data set's ".brpd" region caches.
    static bool InvalidateAllRegionCache(UNI::String folder);
    // Whether an installed T32 or T08 tile lies at least partly in the region.
    static bool ExistsTileDataInsideRegion(const UNI::String& region);

    // Counted power-up of the tile registries' link to the global settings:
    // while up, the settings' embedded data folder is registered here and
    // with the overlays as origin 2 (the previous one unregistered), its
    // marine folder makes the shared tile data manager when there is none,
    // and the manager's embedded data set follows the folder. The first
    // PowerUp subscribes, the matching last PowerDown unsubscribes (never
    // from inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // For tests: whether the normalised folder is registered, and its origin.
    // Defined in the tiles test-support library (tests/support), which
    // only test programs link.
    static bool IsRegisteredForTests(const UNI::String& folder, DataOrigin* origin = nullptr);

private:
    // One data set, one grid, one file type: records the existing tiles of
    // the selection in `loaded`, and with a context loads them.
    static void CheckAndAdd(OrvContext* context, const UNI::String& folder, const KeyMap& selection,
                            const char* grid, int type, KeyMap& loaded, OrvTilesCache* tilesCache,
                            DataOrigin origin);
    static void CheckAndRelease(OrvContext& context, const UNI::String& folder,
                                const KeyMap& selection, const char* grid, KeyMap& loaded);
    static void ReleaseAll(OrvContext& context, KeyMap& loaded);
    // Loads the data set's region files, each with its cached date; true
    // when any was loaded.
    static bool LoadRegionsFromDataset(const UNI::String& folder,
                                       std::vector<UNI::String>* regions);

    KeyMap mT32;
    KeyMap mT08;
    std::unique_ptr<OrvChartView> mView;
    bool mCacheCheck;
    // The rectangles of the last Coverage and the read cursor of Extents.
    std::vector<OrvGeoRect> mCoverageRects;
    size_t mCoverageCursor = 0;
};

}  // namespace Orvane
