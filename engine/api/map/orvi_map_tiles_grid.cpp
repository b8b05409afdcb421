/*
 * Works out which tiles cover the visible map square and carries tiles over from one square to the
 * next. setExtents() picks a tile side, lists the squares needed, and sorts existing elements into
 * those kept, those laid underneath as an earlier zoom level, and those whose layers return to the
 * pool. Drawing code then takes work with getElement() and reports progress with setStatus().
 * Positions are computed from one guide tile so that neighbours meet exactly. The state is guarded
 * by mutex_, which must be recursive because locked methods call each other.
 */
#include "engine/api/map/orvi_map_tiles_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_global_context.h"

namespace {

// A square of the band's top edge or above is read one metre lower, inside
// the band the square tests clamp to.
constexpr std::int32_t kFirstRowCapM = 15433200;

bool Intersects(OrviMercatorPoint center, std::int32_t side, const OrviMercatorSquare& square) {
    return OrviMercatorSquareIntersectSquare(OrviMercatorSquare{center, side}, square);
}

// Compares the place alone, not type or style. DropMatching() is therefore called only after the
// caller has matched the element against the current settings.
bool SameSquare(const GridElement& a, const GridElement& b) {
    return a.extents.center == b.extents.center && a.extents.side == b.extents.side;
}

void DropMatching(std::vector<GridElementRef>& fresh, const GridElement& kept) {
    std::erase_if(fresh, [&](const GridElementRef& e) { return SameSquare(*e, kept); });
}

}  // namespace

// Picks the largest level whose side times the ratio still fits the extent, clamped to the first
// and last level. If the ratio were 2 and the levels 100, 200 and 400, an extent of 500 would get
// 200, since 400 <= 500 < 800.
std::int32_t OrviTileSideForExtentSide(float extentSideM) {
    const float ratio = VIEW_SQUARE_RATIO;
    if (extentSideM <= ratio * static_cast<float>(mapZoomLevels[0])) {
        return mapZoomLevels[0];
    }
    std::int32_t found = 0;
    for (int j = 0; j + 1 < kMapZoomLevelCount; ++j) {
        if (ratio * static_cast<float>(mapZoomLevels[j]) <= extentSideM &&
            extentSideM < ratio * static_cast<float>(mapZoomLevels[j + 1])) {
            found = mapZoomLevels[j];
            break;
        }
    }
    // Nothing is found when the extent reaches beyond the last level's range, so the coarsest
    // level serves it.
    return found != 0 ? found : mapZoomLevels[kMapZoomLevelCount - 1];
}

// The largest multiple of the tile side within half the world's width; regular columns lie between
// minus and plus this limit. With a half width of 20000 and a side of 6000 it is 18000, which
// leaves a strip of 2000 on either side of the 180th meridian.
std::int32_t OrviWorldTileLimit(std::int32_t tileSide) {
    return tileSide > 0 ? tileSide * (kOrviHalfWorldWidthM / tileSide) : 0;
}

// The order of the tests is the priority: a custom map type of 1 wins over the mode, and mode 2
// wins over the overlay. Mode 1 with overlay mode 1 gives 5, and with another overlay mode that
// isn't zero it gives 4.
std::int32_t OrviGridElementType(std::int64_t customMapType, std::int32_t mapMode,
                                 std::int32_t mapOverlayMode) {
    if (customMapType == 1) {
        return 6;
    }
    if (mapMode == 2) {
        return 9;
    }
    if (mapOverlayMode == 1) {
        return mapMode == 1 ? 5 : 2;
    }
    if (mapOverlayMode != 0) {
        return mapMode == 1 ? 4 : 1;
    }
    return mapMode == 1 ? 3 : 0;
}

// Decides which strip columns to emit from four intersection tests: b and f are the columns just
// outside the east and west limit, d and h their outer neighbours. If b or f holds alone, its own
// column is taken. If both hold, h without d gives east, d without h gives west, both give both,
// and neither gives none.
OrviDateLineColumns OrviDateLineColumnsFor(bool b, bool d, bool f, bool h) {
    OrviDateLineColumns columns;
    columns.east = (b && !f) || (b && !d && f && h) || (b && d && f && h);
    columns.west = (!b && f) || (b && d && f && !h) || (b && d && f && h);
    return columns;
}

// The name separates cached images that differ in content, so the top-down types also carry the
// index and satellite flag: type 5 with index 3 and satellite on gives "TOPDOWN3_OVRLUGD_SAT1".
// Changing a name orphans the files already stored under it.
std::string OrviTileTypeFolder(std::int32_t type, std::uint64_t topdownIndex, bool satellite) {
    switch (type) {
        case 1:
            return "OVRL";
        case 2:
            return "TOPDOWN" + std::to_string(topdownIndex) + "_OVRL_SAT" + (satellite ? "1" : "0");
        case 3:
            return "NOVRLUGD";
        case 4:
            return "OVRLUGD";
        case 5:
            return "TOPDOWN" + std::to_string(topdownIndex) + "_OVRLUGD_SAT" +
                   (satellite ? "1" : "0");
        case 8:
            return "DAM";
        case 9:
            return "NOVRLS57";
        case 10:
            return "OVRLS57";
        default:
            return "NOVRL";
    }
}

std::string OrviTileFileName(OrviMercatorPoint center, double side, const std::string& folder) {
    char head[64];
    // The side is printed without decimals. A centre of 1000,-2000 with side 500 and folder NOVRL
    // gives "1000,-2000,500,NOVRL.png".
    std::snprintf(head, sizeof head, "%d,%d,%0.f,", center.x, center.y, side);
    return head + folder + ".png";
}

std::string GridElement::fileName() const {
    return OrviTileFileName(extents.center, static_cast<double>(extents.side),
                            OrviTileTypeFolder(type, topdownIndex, satelliteEnabled));
}

// The layout is a raw pointer that the grid doesn't delete, so it has to outlive the grid. It may
// be null; tiles are then created and scaled but not placed or added to a view.
OrviMapTilesGrid::OrviMapTilesGrid(OrviTileLayout* layout) : layout_(layout) {}

OrviMapTilesGrid::~OrviMapTilesGrid() = default;

OrviMercatorSquare OrviMapTilesGrid::extents() const {
    std::lock_guard lock(mutex_);
    return extents_;
}

// Returns the top left corner of the tile that holds the square's top left corner: x is rounded
// down and y, which grows northwards, is rounded up. With a tile side of 1000, a corner at
// -1500,2300 gives -2000,3000.
OrviMercatorPoint OrviMapTilesGrid::getFirstTilePoint(float tileSide) const {
    OrviMercatorSquare square;
    {
        std::lock_guard lock(mutex_);
        square = extents_;
    }
    const std::int32_t half = square.side / 2;
    // The sums are made in 64 bits, as a centre near the edge plus half a large square could
    // overflow 32 bits.
    const OrviMercatorPoint corner = OrviMercatorPointNormalize(
        {static_cast<std::int32_t>(static_cast<std::int64_t>(square.center.x) - half),
         static_cast<std::int32_t>(std::min<std::int64_t>(
             static_cast<std::int64_t>(square.center.y) + half, kOrviWorldWidthM))});
    float gx = std::floor(static_cast<float>(corner.x) / tileSide);
    // Rounding down can step past the western edge of the world. The column is then counted from
    // the eastern side by adding a whole world width.
    if (gx * tileSide > static_cast<float>(kOrviHalfWorldWidthM) ||
        gx * tileSide < -static_cast<float>(kOrviHalfWorldWidthM)) {
        gx = std::floor((static_cast<float>(corner.x) + static_cast<float>(kOrviWorldWidthM)) /
                        tileSide);
    }
    const std::int32_t cy = corner.y >= kFirstRowCapM ? kFirstRowCapM - 1 : corner.y;
    const float gy = std::ceil(static_cast<float>(cy) / tileSide);
    return {static_cast<std::int32_t>(gx * tileSide), static_cast<std::int32_t>(gy * tileSide)};
}

std::int32_t OrviMapTilesGrid::nextXCoordinateForOldXCoordinate(std::int32_t x, float tileSide,
                                                                std::int32_t worldTileLimit) {
    // x is a column's centre, so rounding up gives its right edge, and half a tile more gives the
    // next centre: with side 1000, 500 leads to 1000 and then 1500.
    const float next = std::ceil(static_cast<float>(x) / tileSide) * tileSide;
    const auto halfTile = static_cast<std::int32_t>(std::floor(tileSide)) / 2;
    if (-static_cast<float>(worldTileLimit) < next && next < static_cast<float>(worldTileLimit)) {
        return static_cast<std::int32_t>(next) + halfTile;
    }
    // The right edge has reached the limit, so the columns go on from the westernmost regular one.
    return halfTile - worldTileLimit;
}

// Reads extents_ without locking, so the caller has to hold mutex_. The distance set here is what
// setExtents() later sorts by.
GridElementRef OrviMapTilesGrid::makeElement(OrviMercatorPoint center, std::int32_t side,
                                             const OrviGridSettings& settings) const {
    auto element = std::make_shared<GridElement>(OrviMercatorSquare{center, side}, settings.type);
    element->topdownIndex = settings.topdownIndex;
    element->satelliteEnabled = settings.satelliteEnabled;
    element->blendingType = settings.blendingType;
    element->style = settings.style;
    // Only style 0 uses the cache.
    element->useCache = settings.style == 0;
    element->distanceFromCenter = OrviNMPointsDistance(extents_.center, center);
    return element;
}

void OrviMapTilesGrid::emitColumn(OrviMercatorPoint top, std::int32_t side, bool onDateLine,
                                  const OrviGridSettings& settings,
                                  std::vector<GridElementRef>& out) const {
    // A column has at least one element; it ends below the square, whose
    // bottom the intersection test clamps into the band.
    OrviMercatorPoint p = top;
    // The first element is added untested, because callers have already checked that the top
    // square intersects. The walk then goes south one tile at a time.
    do {
        auto element = makeElement(p, side, settings);
        element->isOnTheDateLine = onDateLine;
        out.push_back(std::move(element));
        p.y -= side;
    } while (p.y > -kOrviWorldWidthM && Intersects(p, side, extents_));
}

std::vector<GridElementRef> OrviMapTilesGrid::calculateNewTilesGrid(
    const OrviGridSettings& settings) const {
    std::vector<GridElementRef> out;
    const std::int32_t t = currentTileSide_;
    const std::int32_t limit = currentWorldTileLimit_;
    if (t <= 0) {
        return out;
    }
    const OrviMercatorPoint first = getFirstTilePoint(static_cast<float>(t));
    const bool inside = -limit < first.x && first.x < limit;
    // From the tile's corner to its centre: half a side east and half a side south. A first corner
    // outside the regular columns starts at the westernmost one instead.
    const OrviMercatorPoint start =
        OrviMercatorPointNormalize({(inside ? first.x : -limit) + t / 2, first.y - t / 2});
    bool wrapped = !inside;

    if (Intersects(start, t, extents_)) {
        OrviMercatorPoint column = start;
        // Never more columns than the world holds.
        const std::int32_t maxColumns = kOrviWorldWidthM / t + 2;
        for (std::int32_t n = 0; n < maxColumns; ++n) {
            emitColumn(column, t, false, settings, out);
            const std::int32_t nextX =
                nextXCoordinateForOldXCoordinate(column.x, static_cast<float>(t), limit);
            // A next centre that isn't exactly one tile east means the row has jumped across the
            // 180th meridian, so the strips there have to be looked at too.
            if (nextX != column.x + t) {
                wrapped = true;
            }
            // Stops when the row has gone round the world to its start, or when the next column
            // leaves the square.
            if (nextX == start.x || !Intersects({nextX, column.y}, t, extents_)) {
                break;
            }
            column.x = nextX;
        }
    }
    if (!wrapped) {
        return out;
    }

    // The strips beside the 180th meridian that the regular columns leave out.
    const std::int32_t y = start.y;
    const auto eastX = static_cast<std::int32_t>(limit + t / 2);
    const OrviMercatorPoint p1 = OrviMercatorPointNormalize({eastX, y});
    // The gap between the last and first regular columns is narrower than a tile, so one column
    // covers it. With a half width of 20000 and a side of 6000 the gap is 4000; with 7000 it is
    // 12000, and both sides need testing.
    if (kOrviWorldWidthM - 2 * limit < t) {
        if (Intersects(p1, t, extents_)) {
            emitColumn(p1, t, true, settings, out);
        }
        return out;
    }
    const OrviMercatorPoint p2 = OrviMercatorPointNormalize({p1.x + t, y});
    const OrviMercatorPoint p3 = OrviMercatorPointNormalize({-eastX, y});
    const OrviMercatorPoint p4 = OrviMercatorPointNormalize({p3.x - t, y});
    const bool b = Intersects(p1, t, extents_);
    const bool d = Intersects(p2, t, extents_);
    const bool f = Intersects(p3, t, extents_);
    const bool h = Intersects(p4, t, extents_);
    const OrviDateLineColumns columns = OrviDateLineColumnsFor(b, d, f, h);
    if (columns.east) {
        emitColumn(p1, t, true, settings, out);
    }
    if (columns.west) {
        emitColumn(p3, t, true, settings, out);
    }
    return out;
}

// Map metres that one tile covers on screen at scale 1. The layout's shown side is preferred;
// without a positive one the square of the last setExtents() is used.
double OrviMapTilesGrid::shownSquarePerTile() const {
    const std::int32_t shown = layout_ != nullptr ? layout_->shownSide() : 0;
    return static_cast<double>(shown > 0 ? shown : extents_.side) / VIEW_SQUARE_RATIO;
}

void OrviMapTilesGrid::reposition(MapTile& tile, OrviMercatorPoint center) const {
    if (layout_ != nullptr) {
        tile.setPosition(layout_->nearViewPointForGeoPoint(center));
    }
    const double squarePerTile = shownSquarePerTile();
    // A tile covering half of what a screen tile shows is drawn at scale 0.5, one covering twice
    // as much at 2.
    const double scale = squarePerTile > 0 ? static_cast<double>(tile.side) / squarePerTile : 1.0;
    tile.setAffineTransform(host::AffineTransform::scale(scale, scale));
}

void OrviMapTilesGrid::layOutEarlierLevels() {
    if (layout_ == nullptr) {
        return;
    }
    // Placed one by one, each centre rounded to a whole point, the scaled
    // tiles of an earlier level would meet a point apart or overlap, and the
    // background would show through in hairlines until the new level is
    // drawn. As the current level, each level is laid out from one of its
    // tiles (its tiles share one grid of squares), an exact tile width apart.
    const double squarePerTile = shownSquarePerTile();
    if (squarePerTile <= 0) {
        return;
    }
    std::vector<const GridElement*> guides;
    std::vector<host::Point> origins;
    for (const auto& p : tilesGridPrevLevels_) {
        // An element without a layer can't serve as a guide, since the guide's position is read
        // from its layer. setExtents() repositions the layers just before this call, so that
        // position is current.
        if (!p->tile || p->extents.side <= 0) {
            continue;
        }
        const auto guide = std::find_if(guides.begin(), guides.end(), [&](const GridElement* g) {
            return g->extents.side == p->extents.side;
        });
        if (guide == guides.end()) {
            guides.push_back(p.get());
            origins.push_back(p->tile->position());
            continue;
        }
        const GridElement& g = **guide;
        const host::Point origin = origins[static_cast<std::size_t>(guide - guides.begin())];
        std::int64_t x = p->extents.center.x;
        // More than half a world apart means the two lie on opposite sides of the 180th meridian.
        // Shifting by one world width measures the short way round.
        if (std::llabs(x - g.extents.center.x) > kOrviHalfWorldWidthM) {
            x += x < 0 ? kOrviWorldWidthM : -kOrviWorldWidthM;
        }
        const auto side = static_cast<double>(g.extents.side);
        const double i = static_cast<double>(x - g.extents.center.x) / side;
        const double j = static_cast<double>(static_cast<std::int64_t>(p->extents.center.y) -
                                             g.extents.center.y) /
                         side;
        if (i != std::floor(i) || j != std::floor(j)) {
            continue;  // off the guide's grid (a strip at the 180th meridian)
        }
        const double w = CHART_SQUARE_SIDE * (side / squarePerTile);
        // Map y grows upwards and screen y downwards, hence the minus: j = -1 puts the tile one
        // width below the guide.
        p->tile->setPosition({origin.x + i * w, origin.y - j * w});
    }
}

// Returns both layers, the shown one and the pending one, to the pool. The pointers are cleared,
// so a second call for the same element does nothing.
void OrviMapTilesGrid::giveBack(GridElement& element) {
    for (auto* slot : {&element.tile, &element.nextTile}) {
        if (*slot) {
            (*slot)->removeFromSuperlayer();
            setReusableTile(*slot);
            slot->reset();
        }
    }
}

// Order matters throughout: new squares are computed first, existing elements then strike out the
// ones they already cover, and layers are assigned last, once the guide for positions is known.
void OrviMapTilesGrid::setExtents(const OrviMercatorSquare& square,
                                  const OrviGridSettings& settings) {
    // Declared before the locks, so it is destroyed after they have been released.
    const MapTile::ReleaseBatch batch;
    std::vector<GridElementRef> fresh;
    {
        std::lock_guard lock(mutex_);
        extents_ = square;
        currentTileSide_ = OrviTileSideForExtentSide(static_cast<float>(square.side));
        currentWorldTileLimit_ = OrviWorldTileLimit(currentTileSide_);
        fresh = calculateNewTilesGrid(settings);
    }
    std::lock_guard lock(mutex_);
    const std::int32_t k = settings.type;
    const auto matches = [&](const GridElement& e) {
        return e.type == k && e.topdownIndex == settings.topdownIndex &&
               e.blendingType == settings.blendingType && e.style == settings.style;
    };

    std::vector<GridElementRef> kept;
    std::vector<GridElementRef> joinedPrevious;
    for (const auto& e : tilesGrid_) {
        if (e->tile) {
            reposition(*e->tile, e->extents.center);
        }
        const bool intersects = OrviMercatorSquareIntersectSquare(e->extents, square);
        // Same level, still visible and same settings: the element stays with its layer and
        // status, and its fresh duplicate is dropped.
        if (e->extents.side == currentTileSide_ && intersects && matches(*e) &&
            e->satelliteEnabled == settings.satelliteEnabled) {
            e->distanceFromCenter = OrviNMPointsDistance(square.center, e->extents.center);
            DropMatching(fresh, *e);
            kept.push_back(e);
            continue;
        }
        // Only chart tiles without imagery of another index lie well under
        // the new level: an overlay of another kind would show through.
        const bool fitsUnder =
            k == 0 || k == 3 || ((k == 2 || k == 5) && e->topdownIndex == settings.topdownIndex);
        // Only a finished tile may stay as a backdrop, because an unfinished one has nothing
        // reliable to show. The others give up their layers.
        if (intersects && e->status == kGridDone && oldZoomLevelsEnabled_ && fitsUnder && e->tile) {
            e->tile->setZPosition(e->tile->zPosition() - 1);
            joinedPrevious.push_back(e);
        } else {
            giveBack(*e);
        }
    }

    std::vector<GridElementRef> previous;
    std::vector<GridElementRef> promoted;
    for (const auto& p : tilesGridPrevLevels_) {
        if (!p->tile) {
            continue;
        }
        reposition(*p->tile, p->extents.center);
        // Each new square pushes earlier levels one step further down, so the most recent one lies
        // on top of the older ones.
        p->tile->setZPosition(p->tile->zPosition() - 1);
        const double g = getScaleFactorForElement(p);
        const bool intersects = OrviMercatorSquareIntersectSquare(p->extents, square);
        // After zooming back, a finished tile of an earlier level can return to the current grid
        // if its version still matches. It goes back to depth 0 and needs no new drawing.
        if (p->extents.side == currentTileSide_ && intersects && p->status == kGridDone &&
            matches(*p) && p->tile->version == settings.version &&
            p->satelliteEnabled == settings.satelliteEnabled) {
            p->distanceFromCenter = OrviNMPointsDistance(square.center, p->extents.center);
            DropMatching(fresh, *p);
            p->tile->setZPosition(0);
            promoted.push_back(p);
        } else if (!intersects || !matches(*p) || g > 4.0 || g < 0.2) {
            giveBack(*p);
        } else {
            previous.push_back(p);
        }
    }
    // Added after the loop above, which would otherwise lower these tiles a second time in the
    // same pass.
    previous.insert(previous.end(), joinedPrevious.begin(), joinedPrevious.end());
    tilesGridPrevLevels_ = std::move(previous);
    layOutEarlierLevels();

    kept.insert(kept.end(), fresh.begin(), fresh.end());
    kept.insert(kept.end(), promoted.begin(), promoted.end());
    // Nearest to the centre first, which is the order getElement() hands out work in. The first
    // element also becomes the guide.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const GridElementRef& a, const GridElementRef& b) {
                         return a->distanceFromCenter < b->distanceFromCenter;
                     });
    tilesGrid_ = std::move(kept);
    // Set before the loop below, since getPositionForElement() reads both the guide and the new
    // tilesGrid_.
    guideElement_ = tilesGrid_.empty() ? nullptr : tilesGrid_.front();

    std::vector<const GridElement*> front;
    for (const auto& e : tilesGrid_) {
        if (!e->tile) {
            auto tile = getReusableTile();
            tile->geoOrigin = e->extents.center;
            tile->type = e->type;
            tile->topdownIndex = e->topdownIndex;
            tile->satelliteEnabled = e->satelliteEnabled;
            tile->side = static_cast<float>(e->extents.side);
            // A layer from the pool starts fully transparent, so it can't cover the earlier levels
            // yet.
            tile->setOpacity(0);
            tile->version = settings.version;
            e->tile = tile;
            reposition(*tile, e->extents.center);
            tile->setPosition(getPositionForElement(e));
            if (layout_ != nullptr) {
                layout_->addTile(tile);
            }
            front.push_back(e.get());
        } else {
            if (!e->tile->contents()) {
                front.push_back(e.get());
            }
            e->tile->setPosition(getPositionForElement(e));
            if (layout_ != nullptr) {
                layout_->addTile(e->tile);
            }
        }
        if (softRedrawTiles_) {
            e->status = kGridWaitingForCache;
        }
        // Tested after the soft redraw so that it wins: a layer of another version goes straight
        // to drawing.
        if (e->tile->version != settings.version) {
            e->status = kGridWaitingForDraw;
        }
    }
    // Elements whose layers are new or blank move ahead of those that already show something. Each
    // group keeps its order by distance.
    std::stable_partition(tilesGrid_.begin(), tilesGrid_.end(), [&](const GridElementRef& e) {
        return std::find(front.begin(), front.end(), e.get()) != front.end();
    });

    // Once the first four elements are done, the backdrop is no longer needed. A grid of fewer
    // than four keeps it here.
    if (tilesGrid_.size() >= 4 &&
        std::all_of(tilesGrid_.begin(), tilesGrid_.begin() + 4,
                    [](const GridElementRef& e) { return e->status == kGridDone; })) {
        emptyPreviousZoomLevels();
    }
    softRedrawTiles_ = false;
}

// Any element waiting for the cache comes before those waiting to be drawn, each in list order.
// The status isn't changed, so the caller must call setStatus(), or the next call returns the same
// element.
GridElementRef OrviMapTilesGrid::getElement() {
    std::lock_guard lock(mutex_);
    for (std::int32_t wanted : {kGridWaitingForCache, kGridWaitingForDraw}) {
        for (const auto& e : tilesGrid_) {
            if (e->status == wanted) {
                return e;
            }
        }
    }
    return nullptr;
}

// An empty grid counts as completed.
bool OrviMapTilesGrid::isCompleted() {
    std::lock_guard lock(mutex_);
    return std::all_of(tilesGrid_.begin(), tilesGrid_.end(),
                       [](const GridElementRef& e) { return e->status == kGridDone; });
}

// Compares by pointer, so an operation holding an element that was since replaced gets false, even
// if the new one covers the same square.
bool OrviMapTilesGrid::isElementValid(const GridElementRef& element) {
    std::lock_guard lock(mutex_);
    return std::find(tilesGrid_.begin(), tilesGrid_.end(), element) != tilesGrid_.end();
}

std::vector<GridElementRef> OrviMapTilesGrid::getElementsToRefresh() {
    std::lock_guard lock(mutex_);
    std::vector<GridElementRef> out;
    // Picks elements still being drawn or looked up that already have a pending layer.
    for (const auto& e : tilesGrid_) {
        if ((e->status == kGridDrawing || e->status == kGridCacheLookUp) && e->nextTile) {
            out.push_back(e);
        }
    }
    return out;
}

void OrviMapTilesGrid::setStatus(std::int32_t status, const GridElementRef& element) {
    std::lock_guard lock(mutex_);
    if (element) {
        element->status = status;
    }
}

// Falls back to 1.0 when there is no layer or no known shown size.
double OrviMapTilesGrid::getScaleFactorForElement(const GridElementRef& element) const {
    const double squarePerTile = shownSquarePerTile();
    if (!element || !element->tile || squarePerTile <= 0) {
        return 1.0;
    }
    return static_cast<double>(element->tile->side) / squarePerTile;
}

// Places an element by whole tile widths from the guide, so rounding can't open gaps. With the
// guide at 500,500 and a side of 1000, an element at 2500,-500 has i = 2 and j = -1: two widths
// right and one down. The guide itself, elements outside the current grid and squares off the
// guide's raster are placed from their own centre.
host::Point OrviMapTilesGrid::getPositionForElement(const GridElementRef& element) {
    std::lock_guard lock(mutex_);
    if (layout_ == nullptr || !element) {
        return {};
    }
    const GridElementRef guide = guideElement_;
    if (guide && guide != element && guide->extents.side > 0 &&
        std::find(tilesGrid_.begin(), tilesGrid_.end(), element) != tilesGrid_.end()) {
        std::int64_t x = element->extents.center.x;
        if (std::llabs(x - guide->extents.center.x) > kOrviHalfWorldWidthM) {
            x += x < 0 ? kOrviWorldWidthM : -kOrviWorldWidthM;
        }
        const auto guideSide = static_cast<float>(guide->extents.side);
        const float i = static_cast<float>(x - guide->extents.center.x) / guideSide;
        const float j = static_cast<float>(static_cast<std::int64_t>(element->extents.center.y) -
                                           guide->extents.center.y) /
                        guideSide;
        if (i == std::floor(i) && j == std::floor(j)) {
            const host::Point origin = layout_->nearViewPointForGeoPoint(guide->extents.center);
            const double w = CHART_SQUARE_SIDE *
                             (static_cast<double>(guide->extents.side) / shownSquarePerTile());
            return {origin.x + static_cast<double>(i) * w, origin.y - static_cast<double>(j) * w};
        }
    }
    return layout_->nearViewPointForGeoPoint(element->extents.center);
}

// Sends finished and running elements in the region back to the cache lookup. Those already
// waiting to be drawn stay as they are, since going back to the lookup would only delay them.
void OrviMapTilesGrid::invalidateLSDTilesInRegion(const OrviMercatorSquare& region) {
    std::lock_guard lock(mutex_);
    for (const auto& e : tilesGrid_) {
        if (OrviMercatorSquareIntersectSquare(e->extents, region) &&
            (e->status == kGridDrawing || e->status == kGridCacheLookUp ||
             e->status == kGridDone)) {
            e->status = kGridWaitingForCache;
        }
    }
}

void OrviMapTilesGrid::emptyPreviousZoomLevels() {
    const MapTile::ReleaseBatch batch;
    std::lock_guard lock(mutex_);
    for (const auto& p : tilesGridPrevLevels_) {
        giveBack(*p);
    }
    tilesGridPrevLevels_.clear();
}

// The guide is dropped with the grid, as it would otherwise keep an element alive whose layer has
// gone back to the pool.
void OrviMapTilesGrid::clear() {
    const MapTile::ReleaseBatch batch;
    std::lock_guard lock(mutex_);
    for (const auto& e : tilesGrid_) {
        giveBack(*e);
    }
    tilesGrid_.clear();
    guideElement_ = nullptr;
    emptyPreviousZoomLevels();
}

void OrviMapTilesGrid::setOldZoomLevelsEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    // Switching off removes the backdrop at once; switching on takes effect with the next
    // setExtents().
    if (oldZoomLevelsEnabled_ && !enabled) {
        emptyPreviousZoomLevels();
    }
    oldZoomLevelsEnabled_ = enabled;
}

// Returns a copy of the list, so the caller can walk it without the lock. The elements themselves
// are shared and can still change.
std::vector<GridElementRef> OrviMapTilesGrid::currentElements() {
    std::lock_guard lock(mutex_);
    return tilesGrid_;
}

std::vector<GridElementRef> OrviMapTilesGrid::previousLevelElements() {
    std::lock_guard lock(mutex_);
    return tilesGridPrevLevels_;
}

std::shared_ptr<MapTile> OrviMapTilesGrid::getReusableTile() { return pool_.take(); }

void OrviMapTilesGrid::setReusableTile(const std::shared_ptr<MapTile>& tile) {
    pool_.keep(tile, true);
}

bool OrviMapTilesGrid::isTileInUse(const std::shared_ptr<MapTile>& tile) {
    return pool_.inUse(tile);
}

std::size_t OrviMapTilesGrid::spareTileCount() { return pool_.spareCount(); }
