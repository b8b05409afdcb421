#pragma once
// The tile grid: which square tiles of the zoom level's tile side cover the
// current map square, in what order they are drawn, which finished tiles of
// the previous level stay underneath while the new level is drawn, and where
// each tile layer lies in the container view. It also owns the pool of
// reusable tile layers.
//
// Lock order: the grid lock (semaphore()) before the pool's two locks, and
// of those the spare-layer lock before the in-use lock. The layout callbacks
// (OrviTileLayout) run under the grid lock on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/map/map_tile_pool.h"
#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_geometry.h"

class MapTile;

// Drawing status of a grid element.
enum OrviGridElementStatus : std::int32_t {
    kGridWaitingForCache = 0,  // new, or marked for a fresh drawing
    kGridCacheLookUp = 1,      // cache look-up running
    kGridWaitingForDraw = 2,   // cache miss, caching off, or a failed or aborted try
    kGridDrawing = 3,          // being drawn on a lent context
    kGridDone = 4,             // the layer shows its image
};

// Tile side (Mercator metres) for a map square of side extentSideM; every
// comparison in single precision as the zoom levels were laid out.
std::int32_t OrviTileSideForExtentSide(float extentSideM);
// Largest multiple of tileSide not above half the world's width (0 for 0).
std::int32_t OrviWorldTileLimit(std::int32_t tileSide);
// Element type from the display settings (custom map type, map mode, overlay).
std::int32_t OrviGridElementType(std::int64_t customMapType, std::int32_t mapMode,
                                 std::int32_t mapOverlayMode);
// The cache folder of an element type ("TOPDOWN<index>_OVRL_SAT<0|1>" for the
// top-down types 2 and 5).
std::string OrviTileTypeFolder(std::int32_t type, std::uint64_t topdownIndex, bool satellite);
// "<x>,<y>,<side>,<folder>.png": the name of a tile's cache file.
std::string OrviTileFileName(OrviMercatorPoint center, double side, const std::string& folder);

// Which strip columns beside the 180th meridian a square needs, from
// whether it meets the squares at P1 (east strip), P2 (one tile further
// east), P3 (west strip) and P4 (one tile further west).
struct OrviDateLineColumns {
    bool east = false;
    bool west = false;
};
OrviDateLineColumns OrviDateLineColumnsFor(bool b, bool d, bool f, bool h);

// What new elements are made with, read from the map settings, the
// parameters and the live depth-chart manager when the extents change.
struct OrviGridSettings {
    std::int32_t type = 0;
    std::uint64_t topdownIndex = 0;
    bool satelliteEnabled = false;
    std::int32_t blendingType = 0;  // 1 while live depth charts are on
    std::int32_t style = 0;         // parameter "mapStyle"; caching only for 0
    std::uint64_t version = 0;      // tile-cache version
};

struct GridElement {
    GridElement(OrviMercatorSquare extents, std::int32_t type) : extents(extents), type(type) {}
    std::string fileName() const;

    OrviMercatorSquare extents;
    std::int32_t type = 0;
    bool isOnTheDateLine = false;
    bool useCache = true;
    std::int32_t status = kGridWaitingForCache;
    std::int32_t blendingType = 0;
    std::int32_t style = 0;
    float distanceFromCenter = 0;
    std::shared_ptr<MapTile> tile;
    std::shared_ptr<MapTile> nextTile;
    bool satelliteEnabled = false;
    std::uint64_t topdownIndex = 0;
};
using GridElementRef = std::shared_ptr<GridElement>;

// Where tiles go: the container view's side of the grid.
class OrviTileLayout {
public:
    virtual ~OrviTileLayout() = default;
    virtual host::Point nearViewPointForGeoPoint(OrviMercatorPoint point) = 0;
    virtual void addTile(const std::shared_ptr<MapTile>& tile) = 0;
    // The side of the square the layout's points show; 0: the grid's own
    // square (they differ while a zoom's square is drawn ahead of it).
    virtual std::int32_t shownSide() { return 0; }
};

class OrviMapTilesGrid {
public:
    static constexpr std::size_t kMaxSpareTiles = 50;

    // layout may be null (no view: layers are positioned nowhere).
    explicit OrviMapTilesGrid(OrviTileLayout* layout = nullptr);
    ~OrviMapTilesGrid();
    OrviMapTilesGrid(const OrviMapTilesGrid&) = delete;
    OrviMapTilesGrid& operator=(const OrviMapTilesGrid&) = delete;

    std::recursive_mutex& semaphore() { return mutex_; }
    OrviTileLayout* layout() const { return layout_; }

    // A new map square: keeps, moves underneath, promotes or drops elements.
    void setExtents(const OrviMercatorSquare& square, const OrviGridSettings& settings);
    OrviMercatorSquare extents() const;
    std::vector<GridElementRef> calculateNewTilesGrid(const OrviGridSettings& settings) const;
    OrviMercatorPoint getFirstTilePoint(float tileSide) const;
    static std::int32_t nextXCoordinateForOldXCoordinate(std::int32_t x, float tileSide,
                                                         std::int32_t worldTileLimit);

    GridElementRef getElement();
    bool isCompleted();
    bool isElementValid(const GridElementRef& element);
    std::vector<GridElementRef> getElementsToRefresh();
    void setStatus(std::int32_t status, const GridElementRef& element);
    host::Point getPositionForElement(const GridElementRef& element);
    double getScaleFactorForElement(const GridElementRef& element) const;
    void invalidateLSDTilesInRegion(const OrviMercatorSquare& region);
    void emptyPreviousZoomLevels();
    void clear();
    void setOldZoomLevelsEnabled(bool enabled);
    bool oldZoomLevelsEnabled() const { return oldZoomLevelsEnabled_; }
    void setSoftRedrawTiles(bool soft) { softRedrawTiles_ = soft; }
    bool softRedrawTiles() const { return softRedrawTiles_; }

    // Snapshots, under the grid lock.
    std::vector<GridElementRef> currentElements();
    std::vector<GridElementRef> previousLevelElements();
    std::int32_t currentTileSide() const { return currentTileSide_; }
    std::int32_t currentWorldTileLimit() const { return currentWorldTileLimit_; }

    // Layer pool.
    std::shared_ptr<MapTile> getReusableTile();
    void setReusableTile(const std::shared_ptr<MapTile>& tile);
    bool isTileInUse(const std::shared_ptr<MapTile>& tile);
    std::size_t spareTileCount();

private:
    GridElementRef makeElement(OrviMercatorPoint center, std::int32_t side,
                               const OrviGridSettings& settings) const;
    void emitColumn(OrviMercatorPoint top, std::int32_t side, bool onDateLine,
                    const OrviGridSettings& settings, std::vector<GridElementRef>& out) const;
    // Lays each earlier level out edge to edge from one of its tiles.
    void layOutEarlierLevels();
    void reposition(MapTile& tile, OrviMercatorPoint center) const;
    // Mercator metres a point of the layout shows, times the tile side in points.
    double shownSquarePerTile() const;
    void giveBack(GridElement& element);  // under mutex_

    OrviTileLayout* layout_;
    mutable std::recursive_mutex mutex_;
    std::vector<GridElementRef> tilesGrid_;
    std::vector<GridElementRef> tilesGridPrevLevels_;
    OrviMercatorSquare extents_;
    bool softRedrawTiles_ = false;
    bool oldZoomLevelsEnabled_ = true;
    GridElementRef guideElement_;
    std::int32_t currentTileSide_ = 0;
    std::int32_t currentWorldTileLimit_ = 0;

    MapTilePool pool_{kMaxSpareTiles, kMaxSpareTiles};
};
