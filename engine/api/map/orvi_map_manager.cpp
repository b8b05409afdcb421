/*
 * Holds the visible map square (centre, side, zoom) and turns changes of position, zoom, tile type
 * or map settings into a redraw of tiles, labels and overlays. Moves go through
 * mapViewNeedToSetGeoCenter, which aligns the zoom and limits the latitude, and end in setExtents;
 * the redraw requests call setExtents with the square already held. That method suspends the
 * drawing thread, brings views, cache and derived zoom values into step, tells listeners and
 * resumes the thread. Drawing contexts report executed actions back here, often from other
 * threads, and these end in a posted redraw or a new cache version. Entry points that redraw hop
 * to the main thread first.
 */
#include "engine/api/map/orvi_map_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_helper_functions.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_map_view_layer_factory.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/api/map/orvi_root_view_background.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/features/orv_pan_pho.h"
#include "engine/features/orvi_item_quick_info_manager.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"

namespace {

// Caps the y from which getFirstTilePoint rounds up to its first tile row; the world width below
// moves a column that would start beyond the western edge round to the east.
constexpr std::int32_t kNorthLimitM = 15433199;
constexpr std::int32_t kWorldWidthM = 40076600;
// Bits of the mask a settings change carries. reactToMapSettingsChange tests the first two singly,
// but compares the whole mask with the overlay bit, so an overlay change that comes with others is
// still handled.
constexpr std::int32_t kMaskEasyView = 0x8;
constexpr std::int32_t kMaskMapMode = 0x2000;
constexpr std::int32_t kMaskOverlayMode = 0x20000;

std::int64_t IntParameter(std::string_view key, std::int64_t fallback) {
    return Quenmar::integerParameter(key, fallback);
}

// The fallback serves twice: for a key that isn't set and for a value that can't be read as a
// bool.
bool BoolParameter(std::string_view key, bool fallback) {
    const auto value = Quenmar::parameterValueForKey(key);
    if (!value) return fallback;
    return value->ToBool().value_or(fallback);
}

// Metres per unit at a level: the table holds a tile's side in metres, spread over
// CHART_SQUARE_SIDE units. The clamp lets callers pass min - 2 for easy view unchecked; a min of 1
// gives -1, which reads entry 0.
float LevelMpu(std::int32_t level) {
    level = std::clamp(level, 0, kMapZoomLevelCount - 1);
    return static_cast<float>(mapZoomLevels[level]) / static_cast<float>(CHART_SQUARE_SIDE);
}

}  // namespace

// The starting square is centred on 0,0 at 8000 metres per unit, the same figure the overlay
// items' map source gives once the manager is gone.
OrviMapManager::OrviMapManager() {
    extents_ = OrviMercatorSquare{{0, 0}, CHART_VIEW_SIDE * 8000};
    const auto side = static_cast<double>(CHART_VIEW_SIDE);
    gestures_.autozoomVisibilityRect = host::Rect(0, 0, side, side);
}

std::shared_ptr<OrviMapManager> OrviMapManager::create() {
    // The manager's end waits for its drawing threads and detaches its view.
    // Those threads hold the manager while they call it (a context reporting
    // to its owner), so their reference can be the last once the facade has
    // let go meanwhile; the end then ran on a drawing thread, waiting for
    // itself while the others went on over freed members. Such a last
    // reference hands the end to the main thread.
    std::shared_ptr<OrviMapManager> manager(new OrviMapManager(), [](OrviMapManager* ending) {
        if (host::main_queue::isMainThread()) {
            delete ending;
        } else {
            host::main_queue::post([ending] { delete ending; });
        }
    });
    // Runs only once the shared pointer exists: init uses shared_from_this and weak_from_this,
    // which need an owner and so can't work inside the constructor.
    manager->init();
    return manager;
}

// Builds the parts in the order they depend on each other: the contexts take the manager as owner,
// the drawing thread takes the container view, and the map view takes both container and overlay
// view. The application observers come last, when all they touch is there.
void OrviMapManager::init() {
    publisher_ = std::make_unique<orv_bus::Detail::OrvPublisher>(
        *OrviBus::GetSharedBus(), orv_bus::Detail::kSynchronousQueue);
    const std::shared_ptr<OrviContextManager> contexts = OrviContextManager::defaultManager();
    const std::shared_ptr<OrviContextOwner> owner = shared_from_this();
    textDrawingContext_ = contexts->getContext(CHART_POI_SIDE, CHART_POI_SIDE, owner);
    if (textDrawingContext_) {
        textDrawingContext_->orvDraw_Create(false, false, true, DEVICE_SCREEN_SCALE_TEXT, 7, false);
        textDrawingContext_->orvTile_Create();
        textDrawingContext_->orvDraw_SetChartDetailsAll();
    }
    // A context that can't be had is skipped, so the array may hold fewer than two, or none;
    // gridSettings checks for an empty array before it reads the first.
    for (int i = 0; i < 2; ++i) {
        auto context = contexts->getContext(CHART_SQUARE_SIDE, CHART_SQUARE_SIDE, owner);
        if (!context) continue;
        context->orvDraw_Create(false, true, true, DEVICE_SCREEN_SCALE, 1, true);
        context->orvDraw_CreateLayerComposer(DEVICE_SCREEN_SCALE);
        context->orvTile_Create();
        context->orvDraw_SetChartDetailsAll();
        tileDrawingContextArray_.push_back(std::move(context));
    }
    containerView_ = std::make_shared<OrviContainerView>();
    // The thread gets plain pointers to the manager and the container view and keeps neither
    // alive, which is why endDrawing ends it before the members go.
    drawingThread_ = OrviDrawingThread::create(this, containerView_.get());

    enableMapCaching_ = BoolParameter("enableMapCaching", true);
    applicationMode_.store(static_cast<std::int32_t>(IntParameter("applicationMode", 3)));
    isEasyView_ = Quenmar::mapSettings().easyViewEnabled();
    // Easy view lets the user zoom in two levels further, so the lower limit is read two entries
    // down the table. setTileType and reactToMapSettingsChange apply the same shift when the
    // limits change.
    MIN_METERS_PER_UNITS = LevelMpu(isEasyView_ ? CHART_MINZOOM_INDEX - 2 : CHART_MINZOOM_INDEX);

    overlayView_ = std::make_shared<OrviOverlayView>(host::Rect{
        0, 0, static_cast<double>(CHART_VIEW_SIDE), static_cast<double>(CHART_VIEW_SIDE)});
    overlayView_->setManagerForOverlay(this);
    mapView_ = std::make_shared<OrviMapView>(host::Rect{{0, 0}, host::Screen::main().bounds().size},
                                             containerView_, overlayView_, this);
    OrviSetSharedOverlayHost(this);
    // The map source and the observers below are kept outside the manager, so they hold it weakly:
    // a call that comes too late finds nothing and falls back, and none of them prolongs its life.
    std::weak_ptr<OrviMapManager> weak = weak_from_this();
    OrviSetOverlayItemMapSource(
        OrviOverlayItemMapSource{[weak]() -> float {
                                     const auto self = weak.lock();
                                     return self ? self->metersPerUnits() : 8000.0f;
                                 },
                                 [weak]() -> OrviContainerView* {
                                     const auto self = weak.lock();
                                     return self ? self->containerView() : nullptr;
                                 }});

    (void)tilesDisplayChanged();
    // The tile cache, its version surviving restarts in "mapVersion".
    const std::optional<std::string> library = LibraryDirectory();
    // A version that is missing or unreadable counts as 0. The callback handed to the cache writes
    // a new version back under the same key, so the next start goes on from it.
    const auto version = Quenmar::parameterValueForKey("mapVersion");
    tileCache_ = OrviMapTileCache::create(
        library.value_or(std::string()) + "/TileCache",
        version ? version->ToUnsigned().value_or(0) : 0, enableMapCaching_, [](std::uint64_t v) {
            (void)Quenmar::setParameterValue(Quenmar::Value::Unsigned(v), "mapVersion");
        });

    host::NotificationCenter& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, host::kApplicationDidEnterBackgroundNotification, nullptr,
                       [weak](const host::Notification&) {
                           if (auto self = weak.lock()) self->applicationDidEnterBackground();
                       });
    center.addObserver(this, host::kApplicationWillEnterForegroundNotification, nullptr,
                       [weak](const host::Notification&) {
                           if (auto self = weak.lock()) self->applicationWillEnterForeground();
                       });
    center.addObserver(this, host::kApplicationDidBecomeActiveNotification, nullptr,
                       [weak](const host::Notification&) {
                           if (auto self = weak.lock()) self->applicationDidBecomeActive();
                       });
}

// Observers go first, so that no application event starts a redraw during the teardown; then the
// view loses its pointer to the manager, and only then does the drawing end.
OrviMapManager::~OrviMapManager() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // The view may outlive the manager in a window: it asks nothing more.
    if (OrviMapView* view = orviMapView()) view->setMapViewManager(nullptr);
    endDrawing();
}

// The shared overlay host and map source are cleared only while a drawing thread exists, so a
// repeated call doesn't wipe what another manager may have set since. The cache is then given up
// to ten seconds to finish its work.
void OrviMapManager::endDrawing() {
    if (drawingThread_) {
        OrviSetSharedOverlayHost(nullptr);
        OrviSetOverlayItemMapSource(OrviOverlayItemMapSource{});
    }
    // The thread calls back into this object: it goes first.
    drawingThread_.reset();
    if (tileCache_) (void)tileCache_->waitUntilIdle(std::chrono::seconds(10));
}

// --- zoom

float OrviMapManager::metersPerUnits() { return mpu_; }

// Stores the zoom within the current limits but draws nothing. The flag makes the next
// mapViewNeedToSetGeoCenter take a new square even for an unchanged centre, and makes setExtents
// drop the labels instead of shifting them.
void OrviMapManager::setMetersPerUnits(float mpu) {
    mpu_ = std::clamp(mpu, MIN_METERS_PER_UNITS, MAX_METERS_PER_UNITS);
    mPUSetted_ = true;
}

void OrviMapManager::setBestMpuForMpu(float mpu) { setMetersPerUnits(getBestMpuForMpu(mpu, 2)); }

float OrviMapManager::getBestMpuForMpu(float mpu) { return getBestMpuForMpu(mpu, 0); }

float OrviMapManager::getBestMpuForMpu(float mpu, std::int32_t rule) {
    return OrviBestMpuForMpu(mpu, rule);
}

float OrviMapManager::getNextZoomMPU() {
    return OrviNextZoomExtentSide(static_cast<float>(extents_.side));
}

float OrviMapManager::getPrevZoomMPU() {
    return OrviPrevZoomExtentSide(static_cast<float>(extents_.side));
}

// Also writes the level and scale factor that go with the aligned zoom, but leaves mpu_ alone: the
// caller has to store the result, or the three no longer belong together.
double OrviMapManager::calculateMpuToAvoidTilesMisalignment() {
    const OrviAlignedZoom aligned = OrviMpuToAvoidTilesMisalignment(mpu_);
    currZoomLevel_ = aligned.level;
    scaleFactor_ = aligned.scaleFactor;
    return aligned.mpu;
}

float OrviMapManager::getMpuForOrvaneZoom(std::int32_t level) {
    return OrviMpuForOrvaneZoom(level, isEasyView_, CHART_MINZOOM_INDEX == 4);
}

bool OrviMapManager::setZoomLevelMinLimit(std::int32_t min, std::int32_t max, std::int32_t type) {
    return zoomLimits_.setLimits(min, max, type);
}

// --- position and redraw

std::int32_t OrviMapManager::clampCenterLatitude(std::int32_t y) const {
    const std::int32_t side = static_cast<std::int32_t>(CHART_VIEW_SIDE * mpu_);
    double containerHeight = 0;
    double mapHeight = 0;
    if (containerView_) containerHeight = containerView_->bounds().size.height;
    if (mapView_) mapHeight = mapView_->bounds().size.height;
    // Metres of the container hidden above, and as many below, the map view. With a container 1024
    // high, a map view 800 high and 10 metres per unit this is (1024 - 800) / 2 * 10 = 1120, which
    // the latitude limit can take into account.
    const auto margin = static_cast<std::int32_t>((containerHeight - mapHeight) / 2 * mpu_);
    return OrviClampCenterLatitude(y, side, margin);
}

// Moves the map to a new centre at the current zoom. Off the main thread the call is posted and
// returns at once, so the new centre isn't in force yet when it comes back.
void OrviMapManager::mapViewNeedToSetGeoCenter(OrviMercatorPoint point) {
    if (!host::main_queue::isMainThread()) {
        std::weak_ptr<OrviMapManager> weak = weak_from_this();
        host::main_queue::post([weak, point] {
            if (auto self = weak.lock()) self->mapViewNeedToSetGeoCenter(point);
        });
        return;
    }
    // The zoom is aligned before anything else, because both the side and the latitude limit are
    // worked out from mpu_.
    mpu_ = static_cast<float>(calculateMpuToAvoidTilesMisalignment());
    const auto side = static_cast<std::int32_t>(CHART_VIEW_SIDE * mpu_);
    const std::int32_t y = clampCenterLatitude(point.y);
    // The limited y is compared, not the requested one: pushing further north at the limit changes
    // nothing and starts no redraw. A zoom set since the last square forces one all the same.
    if (point.x != geoCenter_.x || y != geoCenter_.y || mPUSetted_) {
        // -1 means that nobody has recorded what caused the move; a type set earlier is kept for
        // the notification in setExtents.
        if (lastInteractionType_ == -1) lastInteractionType_ = 8;
        geoCenter_ = {point.x, y};
        setExtents(OrviMercatorSquare{geoCenter_, side});
        return;
    }
    // Without a new square the container keeps its transform, and the overlay view is given the
    // same one so that the two can't drift apart.
    if (containerView_) {
        const host::AffineTransform t = containerView_->transform();
        containerView_->setTransform(t);
        if (overlayView_) overlayView_->setTransform(t);
    }
}

// Folds every map mode but 1 and 2 into 0. setExtents compares the result with the last one to
// decide whether the labels on screen still fit.
std::int32_t OrviMapManager::drawingMode() const {
    const std::int32_t mode = Quenmar::mapSettings().mapMode();
    return mode == 1 || mode == 2 ? mode : 0;
}

// Takes a new square, or draws the current one again. The drawing thread is suspended early and
// resumed by the last statement, so a return added in between would leave it standing. Main thread
// only.
void OrviMapManager::setExtents(const OrviMercatorSquare& requested) {
    // Working copies: step 1 can change the side, and reDrawAllTiles and its like pass extents_
    // itself, which is overwritten further down.
    OrviMercatorPoint c = requested.center;
    std::int32_t s = requested.side;
    // 1. Easy view switched on or off since the last extents.
    const OrviMapSettings settings = Quenmar::mapSettings();
    if (settings.easyViewEnabled() != isEasyView_) {
        isEasyView_ = settings.easyViewEnabled();
        // Switching easy view on halves the metres per unit and switching it off doubles them,
        // about the same centre: 16 becomes 8, and 8 becomes 16 again. The limits and the choice
        // of a best zoom can still move the result, so the side is worked out anew from it.
        float m = static_cast<float>(s) / static_cast<float>(CHART_VIEW_SIDE) *
                  (isEasyView_ ? 0.5f : 2.0f);
        m = std::clamp(m, MIN_METERS_PER_UNITS, MAX_METERS_PER_UNITS);
        mpu_ = getBestMpuForMpu(m, 2);
        s = static_cast<std::int32_t>(mpu_ * CHART_VIEW_SIDE);
    }
    // 2-5.
    if (containerView_) containerView_->setExtents(OrviMercatorSquare{c, s});
    const std::int32_t mode = drawingMode();
    // Comes before the thread and the cache are told of the square, since both are handed
    // currentTileType_ and currentTopdownIndex_.
    setTileType();
    if (drawingThread_) {
        drawingThread_->setSoftRedrawTiles(softRedrawTiles_);
        drawingThread_->suspendForSetNewExtent(OrviMercatorSquare{c, s}, currentTileType_,
                                               currentTopdownIndex_);
    }
    if (tileCache_) {
        tileCache_->refreshSavingQueueForExtents(OrviMercatorSquare{c, s}, currentTileType_,
                                                 currentTopdownIndex_);
    }
    // A soft redraw counts for one pass; the thread was given the flag above, and the next square
    // starts without it.
    softRedrawTiles_ = false;
    // 6. A new square asks the download check after its text.
    if ((c.x != extents_.center.x || c.y != extents_.center.y || s != extents_.side) &&
        drawingThread_) {
        drawingThread_->setTriggerDownloadUpdate(true);
    }
    // 7.
    if (needToDeleteDBTiles_) {
        // Tiles in the store and zoom levels held by the thread go together, as either could bring
        // old tiles back. The request is then cleared, so it is carried out once.
        deleteDBTiles();
        emptyZoomCache();
        needToDeleteDBTiles_ = false;
    }
    // 8-10.
    const bool mpuWasSet = mPUSetted_;
    // Cleared for the next square, but remembered in mpuWasSet, because the choice about the
    // labels comes only in step 17.
    mPUSetted_ = false;
    useRefPoint_ = false;
    // Touches are kept out while the square, the zoom values and the transform don't match each
    // other; step 18 lets them in again.
    if (containerView_) containerView_->setUserInteractionEnabled(false);
    // From here on extents_ is the new square. The test for a changed square in step 6 needs the
    // old one and so has to stay above this line.
    extents_ = OrviMercatorSquare{OrviMercatorPointNormalize(c), s};
    // 11. The square's zoom level.
    std::int32_t j = OrviZoomLevelForExtentSide(static_cast<float>(s));
    std::int32_t t = j >= 0 && j < kMapZoomLevelCount ? mapZoomLevels[j] : 0;
    // A level outside the table, or an entry of 0, falls back to level 34. Without this the
    // division by t below would be by zero.
    if (t == 0) {
        j = 34;
        t = mapZoomLevels[34];
    }
    currZoomLevel_ = j;
    // The ratio between the table's tile side and the side this square gives a tile: 4000 against
    // 5000 metres makes 0.8, and adjustTileCenter then expects tiles 0.8 of CHART_SQUARE_SIDE
    // apart.
    scaleFactor_ = static_cast<float>(t) / (static_cast<float>(s) / VIEW_SQUARE_RATIO);
    // The last tile edge that fits into half the world: for a side of 5000, floor(4007.66) * 5000
    // = 20035000. nextMMxCoordinate starts again in the west when it gets there.
    orviWorldTileLimit_ = t * static_cast<std::int32_t>(std::floor(20038300.0 / t));
    // 12-14.
    host::UserInfo info;
    // Has to be sent before step 15 sets the type back to -1, or listeners would not learn what
    // caused the move.
    info.setInt("userInteractionType", lastInteractionType_);
    host::NotificationCenter::defaultCenter().post(kGeoPointDidUpdateNotification, this,
                                                   std::move(info));
    if (OrviMapView* view = orviMapView()) {
        if (OrviRootViewBackground* grid = view->backgroundGrid()) grid->adjustBackground();
    }
    notifyNewExtents(extents_);
    // 15-16.
    lastInteractionType_ = -1;
    host::AffineTransform transform = host::AffineTransform::identity();
    if (containerView_) transform = containerView_->transform();
    const double a = OrviCGUtilities::getAngleForTransform(transform);
    // Turns the gesture's translation back by the map's angle, since the text layer is moved along
    // unrotated axes. With a = π/2 and a translation of (0, 10) the result is (10, 0). It is read
    // here because step 18 drops the translation.
    const double tx = transform.tx * std::cos(-a) - transform.ty * std::sin(-a);
    const double ty = transform.tx * std::sin(-a) + transform.ty * std::cos(-a);
    // 17. Labels follow a pan until they are drawn again.
    const bool keep = !mpuWasSet && mode == lastDrawingMode_;
    // The tile side used by nextMMxCoordinate changes only with a set zoom or another drawing
    // mode; a plain pan keeps it.
    if (!keep) tileSide_ = t;
    adjustTextLayer(keep, tx, ty);
    // 18-20.
    initializing_ = false;
    if (containerView_) containerView_->setUserInteractionEnabled(true);
    // Pan and scale are now part of the square itself, so only the rotation stays in the
    // transform. Leaving them in would apply the finished gesture a second time on top of the new
    // square.
    const host::AffineTransform rotation = host::AffineTransform::rotation(a);
    if (containerView_) containerView_->setTransform(rotation);
    if (overlayView_) overlayView_->setTransform(rotation);
    gestures_.worldTransform = rotation;
    gestures_.worldTransformTranslate = host::AffineTransform::identity();
    gestures_.panSamples.clear();
    gestures_.panAheadCenter = extents_.center;
    lastDrawingMode_ = mode;
    // Last of all, so that the thread starts on the new square only when the views, the labels and
    // the zoom values agree with it.
    if (drawingThread_) drawingThread_->resume();
}

// Either shifts the labels by the finished pan or takes them off and frees their picture, as
// labels of another zoom or mode would stand in the wrong places. The lock is the drawing thread's
// own, because it works on the same layer.
void OrviMapManager::adjustTextLayer(bool keep, double tx, double ty) {
    if (!drawingThread_) return;
    std::lock_guard lock(drawingThread_->textLayerLock());
    const std::shared_ptr<host::Layer>& layer = drawingThread_->textLayer();
    if (!layer) return;
    if (keep) {
        const host::Point p = layer->position();
        layer->setPosition({p.x + tx, p.y + ty});
    } else {
        layer->removeFromSuperlayer();
        layer->setContents(nullptr);
    }
}

OrviMapView* OrviMapManager::orviMapView() const {
    // Null when there is no map view or it is of another class, so callers test the result before
    // use.
    return dynamic_cast<OrviMapView*>(mapView_.get());
}

// Chooses the tile type from the settings and, if it differs, stops the running draw, sets new
// zoom limits and keeps the square inside the world where an overlay needs it. Called from
// setExtents, and able to lead back into it.
void OrviMapManager::setTileType() {
    const OrviMapSettings settings = Quenmar::mapSettings();
    const std::int64_t custom = IntParameter("customMapType", 0);
    const std::int32_t mapMode = settings.mapMode();
    const std::int32_t overlay = settings.mapOverlayMode();
    const std::uint64_t topdown = settings.topdownIndex();
    std::int32_t type = 0;
    bool unchanged = false;
    // The custom type wins over the map mode, and both win over the overlay mode: with
    // customMapType 1 the type is 6 whatever else is set.
    if (custom == 1 || mapMode == 2) {
        type = custom == 1 ? 6 : 9;
        unchanged = type == currentTileType_;
    } else if (overlay == 0) {
        type = mapMode == 1 ? 3 : 0;
        unchanged = type == currentTileType_;
    } else if (overlay == 1) {
        type = mapMode == 1 ? 5 : 2;
        // Only here does the topdown index count: another index over the same type means other
        // tiles, so it goes through the change as well.
        unchanged = type == currentTileType_ && topdown == currentTopdownIndex_;
    } else {
        type = 9;
    }
    if (unchanged) return;
    // The draw in progress is for the old type, and its tiles would be of no use for the new one.
    abortCurrentDraw();
    const bool weather = type == 6 || type == 7;
    const std::int32_t min = weather ? zoomLimits_.weatherMin : zoomLimits_.defaultMin;
    const std::int32_t max = weather ? zoomLimits_.weatherMax : zoomLimits_.defaultMax;
    MAX_METERS_PER_UNITS = LevelMpu(max);
    MIN_METERS_PER_UNITS = LevelMpu(isEasyView_ ? min - 2 : min);
    // Stored before the recentring below, which can come back here through setExtents: with
    // overlay mode 1 the inner call then finds nothing changed and returns.
    currentTileType_ = type;
    currentTopdownIndex_ = topdown;
    if (overlay != 0 && mapMode != 2 && custom != 1) {
        // With an overlay the square stays inside the band the overlay covers.
        OrviMercatorPoint centre = extents_.center;
        const std::int32_t half = extents_.side / 2;
        const std::int32_t clamped = clampCenterLatitude(centre.y);
        bool moved = clamped != centre.y;
        centre.y = clamped;
        // Moves the centre just far enough for the side to end at the world's edge. With a half
        // side of 5000000, a centre 1000000 short of the eastern edge is moved to 5000000 short of
        // it.
        if (centre.x + half > kOrviHalfWorldWidthM) {
            centre.x = kOrviHalfWorldWidthM - half;
            moved = true;
        } else if (centre.x - half < -kOrviHalfWorldWidthM) {
            centre.x = half - kOrviHalfWorldWidthM;
            moved = true;
        }
        if (moved) {
            if (OrviMapView* view = orviMapView()) {
                view->setGeoCenter(centre);
            } else {
                mapViewNeedToSetGeoCenter(centre);
            }
        }
    } else {
        initializing_ = true;
    }
    // Set after any recentring, because the inner setExtents puts the type back to -1; the outer
    // one then reports 9 in its notification.
    lastInteractionType_ = 9;
}

// Sends the position record to the bus. The corners are plain sums of centre and half side and
// aren't wrapped, so close to the world's edge their x can lie beyond it.
void OrviMapManager::notifyNewExtents(const OrviMercatorSquare& q) {
    IMapViewController::IMapPositionNotification record;
    record.center = {static_cast<double>(q.center.x), static_cast<double>(q.center.y)};
    // Counts doublings of the metres per unit above table entry 0, not table indices: four times
    // that entry's value gives 2, and a larger number means a coarser map.
    record.zoomLevel = std::log2(mpu_ / LevelMpu(0));
    record.rotation = getMapRotationAngle();
    const std::int32_t half = q.side / 2;
    record.southWest = {static_cast<double>(q.center.x - half),
                        static_cast<double>(q.center.y - half)};
    record.northEast = {static_cast<double>(q.center.x + half),
                        static_cast<double>(q.center.y + half)};
    host::Size size;
    if (mapView_) size = mapView_->frame().size;
    const double scale = DEVICE_SCREEN_SCALE_APP > 0 ? DEVICE_SCREEN_SCALE_APP : 1.0;
    // The longer side is reported as the width however the device is held: a view of 390 by 844 at
    // scale 3 gives 2532 by 1170 pixels.
    record.widthPixels = static_cast<std::int32_t>(std::max(size.width, size.height) * scale);
    record.heightPixels = static_cast<std::int32_t>(std::min(size.width, size.height) * scale);
    record.metersPerPixel = mpu_ / scale;
    record.metersPerUnit = mpu_;
    if (publisher_) (void)publisher_->send(record);
}

void OrviMapManager::reDrawAllTiles() {
    if (!host::main_queue::isMainThread()) {
        std::weak_ptr<OrviMapManager> weak = weak_from_this();
        host::main_queue::post([weak] {
            if (auto self = weak.lock()) self->reDrawAllTiles();
        });
        return;
    }
    // The set-zoom flag makes setExtents take the labels off although the square is the same.
    // Unlike the soft redraw, this one runs even when the map isn't on view.
    initializing_ = true;
    mPUSetted_ = true;
    setExtents(extents_);
}

void OrviMapManager::softReDrawAllTile() {
    if (!host::main_queue::isMainThread()) {
        std::weak_ptr<OrviMapManager> weak = weak_from_this();
        host::main_queue::post([weak] {
            if (auto self = weak.lock()) self->softReDrawAllTile();
        });
        return;
    }
    // Set before the test, so a request made while the map is off view or changing isn't lost: the
    // next setExtents picks the flag up.
    softRedrawTiles_ = true;
    if (mapIsOnView_ && !mapIsChanging_) setExtents(extents_);
}

void OrviMapManager::softReDrawAllTileCheckForDownload(bool check) {
    // Asked for explicitly, because setExtents requests the download check only for a changed
    // square and a soft redraw keeps the old one.
    if (check && drawingThread_) drawingThread_->setTriggerDownloadUpdate(true);
    softReDrawAllTile();
}

void OrviMapManager::reDrawText() {
    if (!host::main_queue::isMainThread()) {
        std::weak_ptr<OrviMapManager> weak = weak_from_this();
        host::main_queue::post([weak] {
            if (auto self = weak.lock()) self->reDrawText();
        });
        return;
    }
    // No flag is left behind here: a request that comes while the map is off view or changing is
    // simply dropped.
    if (mapIsOnView_ && !mapIsChanging_) setExtents(extents_);
}

void OrviMapManager::reDrawLSDTiles() { reDrawLSDTilesInRegion(extents_); }

void OrviMapManager::reDrawLSDTilesInRegion(const OrviMercatorSquare& region) {
    if (drawingThread_) drawingThread_->redrawLSDTilesInRegion(region);
}

// The thread is enabled before the redraw, which would otherwise hand its square to a thread still
// switched off. disableMapDrawing goes the other way round and clears the map first.
void OrviMapManager::enableMapDrawing() {
    if (drawingThread_) drawingThread_->setDisabled(false);
    reDrawAllTiles();
}

void OrviMapManager::disableMapDrawing() {
    if (!drawingThread_) return;
    drawingThread_->suspendAndClearMap();
    drawingThread_->setDisabled(true);
}

void OrviMapManager::clearScreen() {
    if (drawingThread_) drawingThread_->suspendAndClearMap();
}

void OrviMapManager::emptyZoomCache() {
    if (drawingThread_) drawingThread_->emptyZoomLevels();
}

void OrviMapManager::abortCurrentDraw() {
    if (drawingThread_) drawingThread_->abort();
}

bool OrviMapManager::isMapDrawing() { return drawingThread_ && drawingThread_->isDrawing(); }

float OrviMapManager::getMapRotationAngle() const {
    // Read from the container's transform rather than from the gesture state, so it includes a
    // turn that is still going on.
    const host::AffineTransform t =
        containerView_ ? containerView_->transform() : host::AffineTransform::identity();
    return static_cast<float>(OrviCGUtilities::getAngleForTransform(t));
}

// Passes 2 for any flag but 0, and 1 for 0, to the text and tile contexts. It starts no redraw, so
// what is on screen stays until the next one.
void OrviMapManager::updatePresentationType(std::int32_t flag) {
    const std::int32_t presentation = flag != 0 ? 2 : 1;
    if (textDrawingContext_) textDrawingContext_->orvDraw_SetPresentation(presentation);
    for (const auto& context : tileDrawingContextArray_) {
        context->orvDraw_SetPresentation(presentation);
    }
}

// --- drawing-thread services

std::vector<std::shared_ptr<OrviContext>> OrviMapManager::getTileDrawingContextArray() {
    // Handed out as a copy whose shared pointers keep the contexts alive for as long as the caller
    // holds it.
    return tileDrawingContextArray_;
}

std::shared_ptr<OrviContext> OrviMapManager::getTextDrawingContext() { return textDrawingContext_; }

void OrviMapManager::drawDidFinish() {
    if (delegate_) delegate_->drawDidFinish();
}

void OrviMapManager::drawDidAbort() {
    if (delegate_) delegate_->drawDidAbort();
}

bool OrviMapManager::drawShouldForceUnLoadTiles() {
    return delegate_ != nullptr && delegate_->drawShouldForceUnLoadTiles();
}

std::uint64_t OrviMapManager::getDBVersion() { return tileCache_ ? tileCache_->getDBVersion() : 0; }

// Collects what a tile's look depends on at the moment of the call. The satellite state is taken
// from the first tile context, and is false when there is none.
OrviGridSettings OrviMapManager::gridSettings() {
    OrviGridSettings s;
    s.type = currentTileType_;
    s.topdownIndex = currentTopdownIndex_;
    s.satelliteEnabled =
        !tileDrawingContextArray_.empty() && tileDrawingContextArray_.front()->satelliteEnabled();
    s.blendingType = 0;  // no live depth data
    s.style = static_cast<std::int32_t>(IntParameter("mapStyle", 0));
    s.version = getDBVersion();
    return s;
}

void OrviMapManager::deleteDBTiles() {
    if (tileCache_) tileCache_->deleteDBTiles();
}

void OrviMapManager::updateDBVersion() {
    if (tileCache_) tileCache_->updateDBVersion();
}

void OrviMapManager::setEnableMapCaching(bool enabled) {
    enableMapCaching_ = enabled;
    if (tileCache_) tileCache_->setEnableMapCaching(enabled);
}

std::shared_ptr<MapTile> OrviMapManager::getReusableTile() {
    return drawingThread_ ? drawingThread_->getReusableTile() : nullptr;
}

void OrviMapManager::setReusableTile(const std::shared_ptr<MapTile>& tile) {
    if (drawingThread_) drawingThread_->setReusableTile(tile);
}

// --- overlay registry

bool OrviMapManager::addSubscriberForOverlay(
    const std::shared_ptr<OrviOverlayController>& controller) {
    if (!controller) return false;
    std::size_t index = 0;
    {
        // The lock covers only the list. The controller is called after its release, so it may ask
        // for overlayControllers() from within those calls without blocking on this one.
        std::lock_guard lock(overlayMutex_);
        if (std::find(overlayControllers_.begin(), overlayControllers_.end(), controller) !=
            overlayControllers_.end()) {
            return false;
        }
        overlayControllers_.push_back(controller);
        index = overlayControllers_.size() - 1;
    }
    controller->setManagerForOverlay(this);
    if (overlayView_) {
        for (const auto& item : controller->overlayItems()) {
            if (item && item->superview() != overlayView_.get()) overlayView_->addSubview(item);
        }
    }
    // -1 stands for no position chosen: the controller gets its place in the list, so the third
    // one registered has 2 and lies by its order of registration. A position of its own is kept.
    if (controller->zPosition() == -1.0) controller->setZPosition(static_cast<double>(index));
    // Told last, when the manager, the item views and the position are all in place for it to use.
    controller->controllerDidSuscribed();
    return true;
}

std::vector<std::shared_ptr<OrviOverlayController>> OrviMapManager::overlayControllers() {
    // Returns a copy, so the walks below run without the lock and aren't disturbed by a controller
    // that registers meanwhile. They go backwards, from the last one registered to the first.
    std::lock_guard lock(overlayMutex_);
    return overlayControllers_;
}

void OrviMapManager::overlayControllersNeedToRotateToInterfaceOrientation(std::int32_t orientation,
                                                                          double duration) {
    const auto controllers = overlayControllers();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        (*it)->overlayViewWillRotateToInterfaceOrientation(orientation, duration);
    }
}

void OrviMapManager::overlayControllersDidRotateToInterfaceOrientation(std::int32_t orientation) {
    const auto controllers = overlayControllers();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        (*it)->overlayViewDidRotateFromInterfaceOrientation(orientation);
    }
}

void OrviMapManager::didReceiveMemoryWarning() {
    const auto controllers = overlayControllers();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        (*it)->overlayControllerDidReceiveMemoryWarning();
    }
}

// --- charts and contexts

bool OrviMapManager::addBasemap(const std::string& path) {
    // Only queues the work; the result says nothing about whether the file could be read.
    OrviContextManager::defaultManager()->enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kAddBasemap, std::vector<OrviContextAction::Parameter>{path}));
    return true;
}

bool OrviMapManager::addChart(const std::string& path, const std::string& resort, bool threadSafe) {
    OrviContextManager::defaultManager()->enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kAddChart,
        std::vector<OrviContextAction::Parameter>{path, resort, threadSafe}));
    // In application mode 1 the resort gets an entry with an empty chart list, for which
    // chartExist still answers false. An entry already there is left as it is, with its charts.
    if (applicationMode() == 1 && !resortsMapIdContext_.contains(resort)) {
        resortsMapIdContext_[resort] = ResortEntry{true, {}};
    }
    return false;
}

void OrviMapManager::removeChartsForResort(const std::string& resort) {
    OrviContextManager::defaultManager()->enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kRemoveCharts, std::vector<OrviContextAction::Parameter>{resort}));
    {
        // A quick-info request in progress finishes before the charts go.
        std::lock_guard quickInfo(OrviItemQuickInfoManager::defaultManager().lock());
    }
    resortsMapIdContext_.erase(resort);
    resortsMapIdContextT_.erase(resort);
    resortsMapIdContextQ_.erase(resort);
}

void OrviMapManager::removeAllCharts() {
    // The names are copied first, because removeChartsForResort erases from the very map being
    // walked and would invalidate the iterator.
    std::vector<std::string> resorts;
    for (const auto& [name, entry] : resortsMapIdContext_) resorts.push_back(name);
    for (const std::string& resort : resorts) removeChartsForResort(resort);
}

void OrviMapManager::addTile(const std::string& tileName, const std::string& resort,
                             OrviMercatorPoint /*center*/, std::int32_t /*side*/) {
    if (tileName.empty()) return;
    // Replaces an entry already there, including any chart list it held.
    resortsMapIdContext_[resort] = ResortEntry{};
    resortsMapIdContextT_[resort] = ResortEntry{};
}

bool OrviMapManager::chartExist(const std::string& resort) const {
    const auto it = resortsMapIdContext_.find(resort);
    if (it == resortsMapIdContext_.end()) return false;
    // In application mode 1 an entry isn't enough: it must be an array with at least one chart in
    // it. In the other modes the entry itself is the answer.
    if (applicationMode_.load() == 1) return it->second.isArray && !it->second.charts.empty();
    return true;
}

OrviMercatorSquare OrviMapManager::getExtentsForResort(const std::string& /*resort*/) const {
    return OrviMercatorSquare{{0, 0}, 0};
}

void OrviMapManager::contextDidEnqueueAction(
    OrviContext& context, const std::shared_ptr<const OrviContextAction>& action) {
    // Charts reach the manager's contexts only when it runs what they queue.
    (void)context.executeAction(action);
}

bool OrviMapManager::isTextContext(const OrviContext& context) const {
    // Compared by address. The same action can be reported by the text context and by each tile
    // context, and reacting to the text context alone keeps that to one redraw.
    return textDrawingContext_.get() == &context;
}

// Decides what an executed action means for the map: nothing, a redraw, or a new version for the
// cached tiles. It may run on a drawing thread, so redraws are posted to the main thread and hold
// the manager weakly.
void OrviMapManager::contextDidExecuteAction(OrviContext& context,
                                             const OrviContextAction& action) {
    std::weak_ptr<OrviMapManager> weak = weak_from_this();
    auto redraw = [weak] {
        host::main_queue::post([weak] {
            if (auto self = weak.lock()) {
                self->abortCurrentDraw();
                self->softReDrawAllTile();
            }
        });
    };
    switch (action.type()) {
        // These don't touch the cached tiles. The default branch treats every action not listed as
        // one that does, so a new harmless kind has to be added here or the cache is renewed for
        // nothing.
        case OrviContextAction::kAddPlani:
        case OrviContextAction::kAddBasemap:
        case OrviContextAction::kMaxQuickInfoResults:
            return;
        case OrviContextAction::kMapSettingsChanged:
            reactToMapSettingsChange(context, action);
            return;
        case OrviContextAction::kUnitsChanged:
            if (isTextContext(context) && action.parameterText(0) == "speedUnit") redraw();
            return;
        case OrviContextAction::kDisplayModeChanged:
            // The tiles show the display mode and the depth unit. The app
            // sets the display mode again at every launch (night mode
            // follows the system's appearance): a value it already had
            // keeps the cached tiles, a new one starts a new generation.
            if (tilesDisplayChanged() && listenForSensibleActions()) updateDBVersion();
            return;
        case OrviContextAction::kChartInstallation: {
            const auto& p = action.parameters();
            // The first parameter may be a bool or an integer, where anything but 0 counts as
            // true. With no parameter, or one of another type, pending stays false.
            bool pending = false;
            if (!p.empty()) {
                if (const bool* b = std::get_if<bool>(&p[0])) pending = *b;
                if (const std::int64_t* i = std::get_if<std::int64_t>(&p[0])) pending = *i != 0;
            }
            if (drawingThread_) drawingThread_->disableForTilesInstall(pending);
            return;
        }
        default:
            if (listenForSensibleActions()) updateDBVersion();
            return;
    }
}

// Compares and stores in one step under the lock, so when several contexts report the same change
// only the first gets true. The call in init stores the values at launch, which keeps an unchanged
// mode from counting as new.
bool OrviMapManager::tilesDisplayChanged() {
    Orvane::OrvGlobalSettings& settings = Orvane::OrvGlobalSettings::GetInstance();
    const auto mode = static_cast<std::int32_t>(settings.GetDisplayMode());
    const auto depth = static_cast<std::int32_t>(settings.GetDepthUnit());
    std::lock_guard lock(tilesDisplayMutex_);
    const bool changed = mode != tilesDisplayMode_ || depth != tilesDepthUnit_;
    tilesDisplayMode_ = mode;
    tilesDepthUnit_ = depth;
    return changed;
}

void OrviMapManager::reactToMapSettingsChange(OrviContext& context,
                                              const OrviContextAction& action) {
    const auto& p = action.parameters();
    std::shared_ptr<const OrviMapSettings> settings;
    // A mask that is missing or of another type stays 0, and then none of the steps below does
    // anything.
    std::int64_t mask = 0;
    if (!p.empty()) {
        if (const auto* s = std::get_if<std::shared_ptr<const OrviMapSettings>>(&p[0])) {
            settings = *s;
        }
    }
    if (p.size() > 1) {
        if (const std::int64_t* m = std::get_if<std::int64_t>(&p[1])) mask = *m;
    }
    // Only the overlay mode changed: the overlay's own drawing follows it.
    if (mask == kMaskOverlayMode) return;
    if ((mask & kMaskEasyView) != 0 && settings) {
        const bool weather = currentTileType_ == 6 || currentTileType_ == 7;
        const std::int32_t min = weather ? zoomLimits_.weatherMin : zoomLimits_.defaultMin;
        const bool easy = settings->easyViewEnabled();
        MIN_METERS_PER_UNITS = LevelMpu(easy ? min - 2 : min);
        // isEasyView_ itself isn't changed here: setExtents has to find the difference later to
        // rescale the square. Only the limit and the overlay controllers follow at once.
        if (easy != isEasyView_) {
            const auto controllers = overlayControllers();
            for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
                (*it)->setIsEasyViewActive(easy);
            }
        }
    }
    if ((mask & kMaskMapMode) != 0 && isTextContext(context)) {
        std::weak_ptr<OrviMapManager> weak = weak_from_this();
        host::main_queue::post([weak] {
            if (auto self = weak.lock()) {
                self->abortCurrentDraw();
                self->softReDrawAllTile();
            }
        });
    }
    // Any bit besides easy view and map mode makes the cached tiles outdated: 0x2008 leaves the
    // version alone, 0x2009 renews it.
    if ((mask & ~(kMaskEasyView | kMaskMapMode)) != 0 && listenForSensibleActions()) {
        updateDBVersion();
    }
}

// --- other services

void OrviMapManager::installPanoramicPhoto(const std::string& path) {
    // The path goes on as UTF-8: names outside ASCII must reach the file.
    (void)Orvane::OrvPanPho::Install(path);
}

float OrviMapManager::distancefrom(host::Point from, host::Point to) const {
    if (!containerView_) return 0;
    return OrviNMPointsDistance(containerView_->geoPointForViewPoint(from),
                                containerView_->geoPointForViewPoint(to));
}

std::optional<std::string> OrviMapManager::applicationDocumentsDirectory() {
    const host::AppHome& home = host::AppHome::Shared();
    if (home.root().empty()) return std::nullopt;
    return home.documents();
}

OrviMercatorPoint OrviMapManager::getFirstTilePoint(float tileSide) const {
    // Starts at the square's north-western corner and rounds outwards to the tile grid, x down and
    // y up, so the first tile covers the corner. For tiles of 5000 a corner at (12300, 48100)
    // gives (10000, 50000).
    const OrviMercatorPoint corner = OrviMercatorPointNormalize(
        {extents_.center.x - extents_.side / 2, extents_.center.y + extents_.side / 2});
    const double t = tileSide;
    double x = corner.x;
    double x0 = std::floor(x / t) * t;
    // A column starting west of the world is taken from the eastern end instead. With tiles of
    // 5000 and half a world of 20038300, x = -20037000 rounds to -20040000; a world width further
    // on it gives 20035000.
    if (std::fabs(x0) > kOrviHalfWorldWidthM) {
        x += kWorldWidthM;
        x0 = std::floor(x / t) * t;
    }
    // The limit applies before rounding, so the first row can still begin north of it: for tiles
    // of 5000 it starts at 15435000 and covers the limit.
    const double y = std::min<double>(corner.y, kNorthLimitM);
    const double y0 = std::ceil(y / t) * t;
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)};
}

std::int32_t OrviMapManager::nextMMxCoordinate(std::int32_t x) const {
    const std::int64_t t = tileSide_;
    const std::int64_t limit = orviWorldTileLimit_;
    if (t <= 0) return x;
    // Finds the first tile edge at or east of x and returns the middle of the tile beginning
    // there. With a side of 5000, x = 12300 gives edge 15000 and centre 17500.
    const std::int64_t c =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(x) / static_cast<double>(t)));
    const std::int64_t edge = c * t;
    if (-limit < edge && edge < limit) return static_cast<std::int32_t>(edge + t / 2);
    // At the last edge that fits, the count starts again with the westernmost tile: for a limit of
    // 20035000 and a side of 5000 its centre is -20032500.
    return static_cast<std::int32_t>(t / 2 - limit);
}

host::Point OrviMapManager::adjustTileCenter(host::Point p, host::Point r) const {
    if (!useRefPoint_ || (p.x == r.x && p.y == r.y)) return p;
    const double s = scaleFactor_ * CHART_SQUARE_SIDE;
    // Puts a coordinate on the grid of tile steps counted from the reference point. With s = 256
    // and a reference of 100, 356.6 is 256.6 away, which rounds to one step and gives 356.
    auto snap = [s](double pv, double rv) {
        const double d = std::fabs(pv - rv);
        if (d < s / 2) return rv;
        const double steps = std::round(d / s);
        return pv > rv ? rv + s * steps : rv - s * steps;
    };
    const host::Point snapped{snap(p.x, r.x), snap(p.y, r.y)};
    // Meant for rounding gaps only: 356.6 becomes 356, whereas a point 4 units off the grid in x
    // is returned unchanged.
    return std::fabs(snapped.x - p.x) <= 1 ? snapped : p;
}

// --- application states

void OrviMapManager::applicationDidEnterBackground() {
    // A blurred snapshot stands in for the map while nothing is drawn.
    host::ImageRef snapshot;
    // The snapshot has to come before disableMapDrawing, which clears the map and would leave only
    // an empty picture to take.
    OrviMapView* view = orviMapView();
    if (view) {
        const double half = CHART_VIEW_SIDE / 2.0;
        snapshot = view->getScreenshotForFakeMapWithSize({half, half});
    }
    disableMapDrawing();
    if (snapshot && view && view->backgroundGrid()) {
        // The second argument grows with the view's side, 10 for 1024 and 20 for 2048, so the blur
        // looks alike at each size. If the blur yields no image, the plain snapshot is used.
        host::ImageRef blurred = OrviCGUtilities::applyGaussianBlurOnImage(
            snapshot, static_cast<int>(CHART_VIEW_SIDE * 10 / 1024), 9);
        view->backgroundGrid()->setFakeMapImage(blurred ? blurred : snapshot);
    }
}

void OrviMapManager::applicationWillEnterForeground() {
    if (OrviMapView* view = orviMapView()) {
        if (view->backgroundGrid()) view->backgroundGrid()->setFakeMapImage(nullptr);
    }
    enableMapDrawing();
}

// Also comes without a stay in the background, for instance after a short interruption. On a
// return from the background it follows applicationWillEnterForeground, so the map is then drawn
// afresh twice.
void OrviMapManager::applicationDidBecomeActive() { enableMapDrawing(); }

void OrviRegisterMapHooks() {
    // The manager is made through create(), not make_shared, as only create() adds the deleter
    // that ends it on the main thread and calls init.
    QuenmarHooks::setCreationHook<OrviMapManager>(
        QuenmarHooks::Hook<OrviMapManager>([] { return OrviMapManager::create(); }));
    QuenmarHooks::setCreationHook<OrviMapViewLayerFactory>(
        QuenmarHooks::Hook<OrviMapViewLayerFactory>(
            [] { return std::make_shared<OrviMapViewLayerFactory>(); }));
}
