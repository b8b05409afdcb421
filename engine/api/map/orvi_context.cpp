/*
 * Ties one engine drawing context to the things made against it: a drawer, a tile loader,
 * registered charts and two stacks of overlay layers. Drawing starts with orvDraw_Create, which
 * builds the drawer and pushes the current parameters and map settings into it; calls that need a
 * drawer fail or return nothing until then. Pictures leave as host images or as copies of mBitmap,
 * converted from the engine's image unless the drawer writes straight into that bitmap. Composed
 * overlays take a separate path: orvDraw_CreateLayerComposer builds the stacks,
 * UpdateLayerDrawerComposerId chooses what shows, createComposedLayerImageAtIndex draws. A weakly
 * held owner is told of calls and of queued actions.
 */
#include "engine/api/map/orvi_context.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_search_module.h"
#include "engine/api/map/quenmar.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_daz_ap_layer_drawer.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_overlay.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/draw/orv_vector_layer_drawer.h"
#include "engine/features/orv_search.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "host/graphics/host_graphics_context.h"

namespace {

using Velmarsh::Daz::Image::PixelFormat;

constexpr unsigned kAllFileTypes = 255;

// Yields what follows the last slash, so "maps/base/world.dat" gives "world.dat". A path without a
// slash comes back whole, and one ending in a slash gives an empty string. addBasemap uses the
// result as its map key.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The overlays of the top-down indices: aerial photos, then the raster
// layers with their DAZ content.
struct ApOverlay {
    std::uint32_t index;
    const char* identifier;
};
// Indices 1 and 2 also occur in kRasterOverlays, so one choice can show a layer in both stacks: 1
// gives ap2 and rls, 2 gives ap3 and ssm. Index 0 has a photo alone and index 3 a raster layer
// alone.
constexpr ApOverlay kApOverlays[] = {{0, "ap"}, {1, "ap2"}, {2, "ap3"}};
struct RasterOverlay {
    std::uint32_t index;
    const char* identifier;
    Orvane::OrvDrawer::DAZContentType content;
};
constexpr RasterOverlay kRasterOverlays[] = {
    {1, "rls", Orvane::OrvDrawer::DAZContentType::Rls},
    {2, "ssm", Orvane::OrvDrawer::DAZContentType::Ssm},
    {3, "satellite", Orvane::OrvDrawer::DAZContentType::Satellite}};
constexpr const char* kVectorLayer = "qz2";
constexpr const char* kSatelliteLayer = "satellite";
// Advanced chart details the vector layer over the overlays leaves off.
constexpr std::size_t kVectorDetailsOff[] = {17, 25, 28, 29, 34, 36, 55};
constexpr float kNightBrightness = 0.6f;

// Null means that the index has no photo layer. orvDraw_CreateLayerComposer takes that as the
// signal to skip the raster layers, so index 3 must not be given an entry in kApOverlays lightly.
const char* ApOverlayOf(std::uint32_t index) {
    for (const ApOverlay& o : kApOverlays) {
        if (o.index == index) return o.identifier;
    }
    return nullptr;
}

const char* RasterOverlayOf(std::uint32_t index) {
    for (const RasterOverlay& o : kRasterOverlays) {
        if (o.index == index) return o.identifier;
    }
    return nullptr;
}

// Goes through UpdateLayer for the hiding, so each layer's brightness is also brought in line with
// the current display mode. The null check lets callers hide layers before
// orvDraw_CreateLayerComposer has made the composers.
void HideAll(Orvane::OrvDrawer::LayerDrawerComposer* composer) {
    if (composer == nullptr) return;
    for (const auto& layer : composer->GetAllLayers()) {
        OrviContext::UpdateLayer(composer, layer->GetIdentifier(), false);
    }
}

// Asks for the filter on each call instead of keeping the answer, so orvDraw_Create and
// orvDraw_SetS57Mode follow its current state. Without a filter instance nothing counts as masked.
bool RegionMasking() {
    const auto filter = Quenmar::getRegionFilterInstance();
    return filter && filter->isFeatureFiltered(OrviRegionFilter::kQuickInfoAndDraw);
}

}  // namespace

// The callbacks have empty bodies so that an owner needs to override just those it cares about.
void OrviContextOwner::contextDidEnqueueAction(OrviContext&,
                                               const std::shared_ptr<const OrviContextAction>&) {}
void OrviContextOwner::contextDidExecuteAction(OrviContext&, const OrviContextAction&) {}
void OrviContextOwner::contextDidCallMethod(OrviContext&, std::int32_t) {}

// Builds the engine context alone; the drawer, the tile loader and the composers wait for their
// own create calls. The width and height are unscaled, and orvDraw_Create replaces the screen
// scale set here with the ratio it is given.
OrviContext::OrviContext(std::int32_t width, std::int32_t height,
                         std::weak_ptr<OrviContextOwner> owner, bool ownerIsManager)
    : mContext(std::make_shared<Orvane::OrvContext>(width, height)),
      mWidth(width),
      mHeight(height),
      mPixelRatio(DEVICE_SCREEN_SCALE),
      mOwner(std::move(owner)),
      mOwnerFree(ownerIsManager) {}

OrviContext::~OrviContext() {
    // Everything that refers to the engine context goes before it.
    ReleaseSearches();
    mLayerDrawerComposerAP.reset();
    mLayerDrawerComposer.reset();
    maskGenerator.reset();
    mTile.reset();
    ReleaseDrawer();
    // Releasing a chart needs *mContext, which still exists here because members are destroyed
    // after the destructor's body. Both maps are emptied in full, including the kPlaniMaps entry
    // that removeAllCharts passes over.
    std::lock_guard lock(mChartLock);
    for (auto* ids : {&mChartsId, &mBasemapsId}) {
        for (auto& [name, list] : *ids) ReleaseIds(list);
    }
}

// The owner can be replaced only while the context is free: after resetContext, or when the
// present owner was handed in as a manager. A refused call changes nothing. Passing ownerIsManager
// as false closes the context to further owners until the next reset.
bool OrviContext::setOwner(std::weak_ptr<OrviContextOwner> owner, bool ownerIsManager) {
    const bool wasFree = mOwnerFree;
    if (!wasFree) return false;
    {
        std::lock_guard lock(mOwnerLock);
        mOwner = std::move(owner);
    }
    mOwnerFree = ownerIsManager;
    return wasFree;
}

// Turns the weak reference into a strong one under the lock. The caller then keeps the owner alive
// through its callback, with mOwnerLock already released, so an owner may call setOwner from
// inside a callback. The result is null once the owner is gone.
std::shared_ptr<OrviContextOwner> OrviContext::Owner() const {
    std::lock_guard lock(mOwnerLock);
    return mOwner.lock();
}

// The order follows who points at whom: mOverlay aliases the object mDraw owns, that object refers
// to mExternalImage, and the image refers to the pixels of mBitmap. Freeing the bitmap earlier
// would leave the drawer with a dangling buffer.
void OrviContext::ReleaseDrawer() {
    mOverlay = nullptr;
    mDraw.reset();
    mExternalImage.reset();
    mBitmap = {};
}

// Frees the context for a new owner without rebuilding it. The engine context and the layer
// composers stay, while the drawer and tile loader go, so a new owner has to call orvDraw_Create
// and orvTile_Create again before using them.
void OrviContext::resetContext() {
    ReleaseSearches();
    ReleaseDrawer();
    mTile.reset();
    {
        std::lock_guard lock(mOwnerLock);
        mOwner.reset();
    }
    mOwnerFree = true;
    // By now the owner and the drawer are both gone. Queued drawer settings such as the zoom mode
    // therefore fail, while chart additions and removals can still work, and none of them calls
    // back to the former owner.
    synchronizeActions();
}

// Tells the owner which call was made, not how it went: setters report even when the engine
// returned false. Calls turned away for lack of a drawer return before they get here.
void OrviContext::Report(std::int32_t code) {
    if (auto owner = Owner()) owner->contextDidCallMethod(*this, code);
}

// The old drawer is released before the new one is attempted, so a failed call leaves the context
// without a drawer. It returns false when an external buffer is wanted but has no pixels, which is
// the case without renderingSupport or when a scaled side comes out as 0.
bool OrviContext::orvDraw_Create(bool billboard, bool tileSupport, bool renderingSupport,
                                 float pixelRatio, std::int32_t imageFormat, bool externalBuffer) {
    mBillboard = billboard;
    mTileSupport = tileSupport;
    mRenderingSupport = renderingSupport;
    mPixelRatio = pixelRatio;
    ReleaseDrawer();
    if (renderingSupport) {
        // Fractions are cut and negative sizes become 0: a 401 by 300 context at ratio 1.5 gets a
        // 601 by 450 bitmap. Without renderingSupport the size stays 0 by 0, which makes the
        // image-making calls return nothing.
        mBitmap.width = std::max(0, static_cast<int>(static_cast<float>(mWidth) * pixelRatio));
        mBitmap.height = std::max(0, static_cast<int>(static_cast<float>(mHeight) * pixelRatio));
        // A drawer with its own image only needs the bitmap for the copying
        // calls: it is made on their first use, so that a screen-sized
        // context does not hold megabytes its images never pass through.
        if (externalBuffer) {
            mBitmap.pixels.assign(static_cast<std::size_t>(mBitmap.width) * mBitmap.height, 0u);
        }
    }
    // The engine takes a whole ratio, so 1.5 is passed on as 1 while mBitmap is sized with 1.5.
    // The engine's own image may then be smaller than mBitmap, which CreateImageOver allows for.
    const int ratio = static_cast<int>(pixelRatio);
    if (externalBuffer) {
        if (mBitmap.pixels.empty()) return false;  // nothing to draw into
        // The image works on the memory of mBitmap, so mBitmap.pixels must not be resized while
        // mExternalImage exists. EnsureBitmap keeps to this by allocating only when the vector is
        // empty.
        mExternalImage = std::make_unique<Orvane::OrvImage>(
            mBitmap.width, mBitmap.height, PixelFormat::Argb8888, mBitmap.pixels.data(),
            static_cast<std::uint32_t>(mBitmap.pixels.size() * sizeof(std::uint32_t)), false);
        auto overlay = std::make_unique<Orvane::OrvDrawOverlay>(*mContext, *mExternalImage,
                                                                billboard, tileSupport, ratio,
                                                                false, PixelFormat::Indexed8);
        // mDraw owns the overlay, and mOverlay is the same object under its derived type. It is
        // set just for a drawer with an external buffer, which is how orvDraw_DrawMaps knows which
        // drawing call to use.
        mOverlay = overlay.get();
        mDraw = std::move(overlay);
    } else {
        mDraw =
            std::make_unique<Orvane::OrvDraw>(*mContext, billboard, tileSupport, renderingSupport,
                                              static_cast<PixelFormat>(imageFormat), ratio, false);
    }
    if (RegionMasking()) mDraw->SetRegionFilterSubSet(3);
    // The settings live outside the drawer, so a new one has to receive them again before it
    // draws.
    ApplyParametersAndSettings();
    return true;
}

// Works through the public setters, and each of them reports to the owner, so making one drawer
// causes a run of contextDidCallMethod calls. A setting added here that also affects the composed
// overlays needs its counterpart in configureVectorLayer.
void OrviContext::ApplyParametersAndSettings() {
    orvDraw_SetMaxQuickInfoResults(
        static_cast<std::uint32_t>(Quenmar::integerParameter("maxQuickInfoResults", 150)));
    orvDraw_SetZoomMode(static_cast<std::int32_t>(Quenmar::integerParameter("zoomMode", 1)));
    orvDraw_SetContourMode(static_cast<std::int32_t>(Quenmar::integerParameter("contourMode", 0)));
    orvDraw_SetMapBoundaryMode(
        static_cast<std::int32_t>(Quenmar::integerParameter("mapBoundaryMode", 1)));
    orvDraw_SetOverZoomDrawingMode(
        static_cast<std::int32_t>(Quenmar::integerParameter("overZoomDrawingMode", 0)));
    // A missing parameter and one that does not convert to a number both end up as 1.0.
    const auto opacity = Quenmar::parameterValueForKey("backgroundOpacity");
    orvDraw_SetBackgroundOpacity(opacity ? static_cast<float>(opacity->ToDouble().value_or(1.0))
                                         : 1.0f);

    const OrviMapSettings s = Quenmar::mapSettings();
    orvDraw_SetSafetyDepth(static_cast<float>(s.depthAreas()));
    // When all contours are wanted, 255 replaces the chosen depth. The density goes along as an
    // index, which orvDraw_SetContoursDepth turns into a depth step.
    orvDraw_SetContoursDepth(s.depthContoursAll() ? 255.0f : static_cast<float>(s.depthContours()),
                             s.depthContoursDensity());
    orvDraw_SetPoolwaterLevel(static_cast<float>(s.poolWaterLevel()));
    orvDraw_SetShallowDepthLimit(static_cast<float>(s.shallowDepthLimit()));
    const std::vector<OrviFishingRange> ranges = s.fishingRanges();
    orvDraw_SetFishingDepthRanges(&ranges);
    orvDraw_SetColouredSeabedArea(s.seabedAreaEnabled() ? 1 : 0);
    orvDraw_SetFishingMode(s.fishingModeEnabled() ? 1 : 0);
    // Map mode 1 turns on the first of these two, mode 2 the second, and other values neither.
    // Both are set each time, so the mode that was not chosen is explicitly switched off.
    orvDraw_FathomweavesMode(s.mapMode() == 1 ? 1 : 0);
    orvDraw_SetS57Mode(s.mapMode() == 2);
    orvDraw_SetEasyViewMode(s.easyViewEnabled() ? 1 : 0);
    orvDraw_SetInvertDepthShading(s.invertSeaColor() ? 1 : 0);
    orvDraw_SetPresentation(s.presentationType());
    const bool dynamic = s.dynamicTideAndCurrentEnabled();
    // One setting drives both categories: when on, the dynamic icons are enabled with visibility
    // 3; when off, they are disabled with visibility 0.
    for (int category : {259, 260}) orvDraw_EnableDynamicIcon(category, dynamic);
    for (int category : {259, 260}) orvDraw_SetBpIconVisibility(category, dynamic ? 3 : 0);
}

bool OrviContext::orvDraw_SetZoomMode(std::int32_t mode) {
    if (!mDraw) return false;
    const bool r = mDraw->SetZoomMode(static_cast<Orvane::OrvDraw::TypeOfZoom>(mode));
    Report(kSetZoomMode);
    return r;
}

// The engine call gives no result here, so true means no more than that a drawer was there to take
// the value.
bool OrviContext::orvDraw_SetMaxQuickInfoResults(std::uint32_t count) {
    if (!mDraw) return false;
    mDraw->SetMaxQuickInfoResults(count);
    Report(kSetMaxQuickInfoResults);
    return true;
}

// Expands to a whole method body, including its returns, so nothing may follow it in a method.
// Without a drawer the method returns false and sends no report. Otherwise the engine's result is
// kept, the report goes out after the value is set, and the result is returned.
#define ORVI_FORWARD(method, call, code) \
    if (!mDraw) return false;            \
    const bool r = mDraw->call;          \
    Report(code);                        \
    return r

bool OrviContext::orvDraw_SetPresentation(std::int32_t presentation) {
    ORVI_FORWARD(orvDraw_SetPresentation,
                 SetPresentation(static_cast<Orvane::PresentationType>(presentation)),
                 kSetPresentation);
}
bool OrviContext::orvDraw_SetSafetyDepth(float depth) {
    ORVI_FORWARD(orvDraw_SetSafetyDepth, SetSafetyDepth(depth), kSetSafetyDepth);
}
bool OrviContext::orvDraw_SetEasyViewMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetEasyViewMode, SetEasyViewMode(mode), kSetEasyViewMode);
}
bool OrviContext::orvDraw_SetColouredSeabedArea(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetColouredSeabedArea, SetColouredSeabedArea(mode),
                 kSetColouredSeabedArea);
}
bool OrviContext::orvDraw_SetContourMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetContourMode, SetContourMode(mode), kSetContourMode);
}
bool OrviContext::orvDraw_SetMapBoundaryMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetMapBoundaryMode, SetMapBoundaryMode(mode), kSetMapBoundaryMode);
}
bool OrviContext::orvDraw_SetOverZoomDrawingMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetOverZoomDrawingMode,
                 SetOverZoomDrawingMode(mode, Orvane::OrvDraw::Color(0xFFFFFFFFu)),
                 kSetOverZoomDrawingMode);
}
bool OrviContext::orvDraw_SetBackgroundOpacity(float opacity) {
    ORVI_FORWARD(orvDraw_SetBackgroundOpacity, BackgroundOpacity(opacity), kSetBackgroundOpacity);
}
// The result tells whether the engine handed back a non-empty list of details, not whether a
// particular detail changed.
bool OrviContext::orvDraw_SetChartDetailsAll() {
    if (!mDraw) return false;
    const bool any = !mDraw->SetChartDetailsAll(true).empty();
    Report(kSetChartDetailsAll);
    return any;
}

std::vector<std::int32_t> OrviContext::orvDraw_GetChartDetailsAll() {
    std::vector<std::int32_t> values;
    if (!mDraw) return values;
    for (const Orvane::OrvChartDetail& detail : mDraw->SetChartDetailsAll(false)) {
        values.push_back(detail.value);
    }
    Report(kGetChartDetailsAll);
    return values;
}

// Reads the present values in the drawer's order, the same order orvDraw_SetChartDetails expects.
// Unlike the orvDraw_ calls it sends no report, so an owner may use it without causing another
// callback.
std::vector<std::int32_t> OrviContext::chartDetailValues() const {
    std::vector<std::int32_t> values;
    if (!mDraw) return values;
    for (const Orvane::OrvChartDetail& detail : mDraw->GetChartDetails()) {
        values.push_back(detail.value);
    }
    return values;
}

// Matches values to details by position, starting from the drawer's own list so that the other
// fields of each detail are kept. With 60 details and 3 values, the first 3 are changed and the
// other 57 written back as they were. Surplus values are ignored.
bool OrviContext::orvDraw_SetChartDetails(const std::vector<std::int32_t>& values) {
    if (!mDraw) return false;
    std::vector<Orvane::OrvChartDetail> details = mDraw->GetChartDetails();
    for (std::size_t i = 0; i < details.size() && i < values.size(); ++i) {
        details[i].value = values[i];
    }
    const bool r = mDraw->SetChartDetails(details);
    Report(kSetChartDetails);
    return r;
}

void OrviContext::orvDraw_ResetChartDetails() {
    if (!mDraw) return;
    std::vector<Orvane::OrvChartDetail> details = mDraw->GetChartDetails();
    mDraw->SetChartDetails(details);
}

bool OrviContext::orvDraw_SetDateTime(const Velmarsh::UTL::DateTime& moment) {
    if (!mDraw) return false;
    mDraw->SetDateTime(moment);
    Report(kSetDateTime);
    return false;
}

bool OrviContext::orvDraw_SetBpIconVisibility(std::int32_t category, std::int32_t range) {
    if (!mDraw) return false;
    const bool r = mDraw->SetBpIconVisibility(category, range);
    Report(kSetBpIconVisibility);
    return r;
}

void OrviContext::orvDraw_EnableDynamicIcon(std::int32_t category, bool enabled) {
    if (!mDraw) return;
    mDraw->EnableDynamicIcon(category, enabled);
    Report(kEnableDynamicIcon);
}

namespace {

// The pickers offer the drawer's depths in the reverse of its order.
std::vector<std::int32_t> Reversed(const unsigned* table, unsigned count) {
    std::vector<std::int32_t> out;
    if (table == nullptr) return out;
    out.reserve(count);
    // Counts i from count down to 1 and reads table[i - 1], because an unsigned index tested
    // against zero would wrap around instead of ending. A table of 5, 10, 20 becomes 20, 10, 5,
    // and a count of 0 gives an empty list.
    for (unsigned i = count; i > 0; --i) out.push_back(static_cast<std::int32_t>(table[i - 1]));
    return out;
}

}  // namespace

// Returns nullopt when there is no drawer, and an empty list when the engine gives no table for
// the unit. The values are copied, so the result does not depend on the engine's table afterwards.
std::optional<std::vector<std::int32_t>> OrviContext::orvDraw_GetDepthsArrayForDepthUnit(
    std::int32_t unit) {
    if (!mDraw) return std::nullopt;
    const unsigned* table = nullptr;
    unsigned count = 0;
    mDraw->GetSafetyDepths(static_cast<Orvane::DepthUnit>(unit), &table, count);
    Report(kGetDepthsArray);
    return Reversed(table, count);
}

std::optional<std::vector<std::int32_t>> OrviContext::orvDraw_GetContoursDepthsArrayForDepthUnit(
    std::int32_t unit) {
    if (!mDraw) return std::nullopt;
    const unsigned* table = nullptr;
    unsigned count = 0;
    mDraw->GetContoursDepths(static_cast<Orvane::DepthUnit>(unit), &table, count);
    Report(kGetContoursDepthsArray);
    return Reversed(table, count);
}

std::string OrviContext::orvDraw_getTalVekVersion() {
    const char* version = Orvane::OrvDraw::GetVersion();
    return version != nullptr ? std::string(version) : std::string();
}

// Returns -1 when there is no drawer.
float OrviContext::orvDraw_GetOrvaneRage() const {
    return mDraw ? static_cast<float>(mDraw->GetOrvaneRange()) : -1.0f;
}

// Asks the drawer directly and ignores mImageForTests, which the image-making calls honour through
// DrawerImage.
Velmarsh::Daz::Image::Image* OrviContext::orvDraw_GetImage() {
    return mDraw ? mDraw->GetImage(nullptr) : nullptr;
}

// The step is a density index from 0 to 3, not a depth. It is converted with the depth unit in
// force at this moment, so a later change of unit reaches the drawer only when this is called
// again.
bool OrviContext::orvDraw_SetContoursDepth(float depth, std::int32_t step) {
    ORVI_FORWARD(orvDraw_SetContoursDepth, SetContoursDepth(depth, getDepthStepValueForStep(step)),
                 kSetContoursDepth);
}
bool OrviContext::orvDraw_SetPoolwaterLevel(float level) {
    ORVI_FORWARD(orvDraw_SetPoolwaterLevel, SetPoolWaterLevel(level), kSetPoolWaterLevel);
}
bool OrviContext::orvDraw_SetShallowDepthLimit(float limit) {
    ORVI_FORWARD(orvDraw_SetShallowDepthLimit, SetShallowDepthLimit(limit), kSetShallowDepthLimit);
}
bool OrviContext::orvDraw_SetFishingMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetFishingMode, MultiDepthShadingBehaviour(mode), kSetFishingMode);
}
bool OrviContext::orvDraw_SetInvertDepthShading(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_SetInvertDepthShading, InvertDepthShading(mode), kSetInvertDepthShading);
}
bool OrviContext::orvDraw_FathomweavesMode(std::int32_t mode) {
    ORVI_FORWARD(orvDraw_FathomweavesMode, SetFathomweavesMode(mode), kFathomweavesMode);
}

#undef ORVI_FORWARD

// Disabled ranges are left out rather than passed on as empty bands. A null pointer, or a list
// with nothing enabled, still calls the engine with an empty list, which replaces the earlier
// bands. configureVectorLayer builds its bands by the same rule.
bool OrviContext::orvDraw_SetFishingDepthRanges(const std::vector<OrviFishingRange>* ranges) {
    if (!mDraw) return false;
    std::vector<Orvane::DepthShadingRange> bands;
    if (ranges != nullptr) {
        for (const OrviFishingRange& r : *ranges) {
            if (!r.isEnabled) continue;
            Orvane::DepthShadingRange band;
            band.colorIndex = r.colorIndex;
            band.from = static_cast<float>(r.lower);
            band.to = static_cast<float>(r.upper);
            bands.push_back(band);
        }
    }
    const bool r = mDraw->SetMultiDepthShadingRanges(bands);
    Report(kSetFishingDepthRanges);
    return r;
}

// Under region masking this also writes the UGC and HLC modes: both go off while S57 is on, and
// return to their parameters when it is turned off. Those modes sit in the shared
// OrvGlobalSettings instance, so the change reaches beyond this context's drawer.
bool OrviContext::orvDraw_SetS57Mode(bool on) {
    if (!mDraw) return false;
    const bool r = mDraw->SetS57DataFlag(on);
    if (RegionMasking()) {
        Orvane::OrvGlobalSettings& settings = Orvane::OrvGlobalSettings::GetInstance();
        const auto ugc = on ? 0 : Quenmar::integerParameter("ugcMode", 0);
        const auto hlc = on ? 0 : Quenmar::integerParameter("hlcMode", 0);
        settings.SetUgcMode(ugc != 0 ? Orvane::UgcMode::On : Orvane::UgcMode::Off);
        settings.SetHlcMode(hlc != 0 ? Orvane::HLCMode::On : Orvane::HLCMode::Off);
    }
    Report(kSetS57Mode);
    return r;
}

float OrviContext::getDepthStepValueForStep(std::int32_t step) {
    // The rows are chosen by the depthUnit parameter: 1 takes the first, 3 the last, and other
    // values the middle one. The columns are the density. Density 1 gives 2 in the first row, 6 in
    // the middle and 1 in the last; density 3 gives 0 in each row.
    static constexpr float kSteps[3][4] = {{4, 2, 1, 0}, {12, 6, 3, 0}, {2, 1, 0.5f, 0}};
    const std::int64_t unit = Quenmar::integerParameter("depthUnit", 2);
    const int row = unit == 1 ? 0 : unit == 3 ? 2 : 1;
    // The map settings keep the density within 0..3.
    return kSteps[row][std::clamp(step, 0, 3)];
}

// Returns the engine's own result, or -1 when there is no drawer, so callers must not read a
// negative value as a count.
std::int32_t OrviContext::orvDraw_SelectMapsFrom(const Orvane::OrvGeoPoint& lowerLeft,
                                                 const Orvane::OrvGeoPoint& upperRight) {
    if (!mDraw) return -1;
    const int r = mDraw->SelectMaps(lowerLeft, upperRight, false);
    Report(kSelectMaps);
    return r;
}

// overlayType matters only to a drawer with an external buffer; a plain drawer ignores it. The
// overlay's numeric result is reduced to whether it is non-zero, so both branches answer alike.
bool OrviContext::orvDraw_DrawMaps(std::int32_t passes, std::int32_t overlayType, bool maskEnabled,
                                   bool regionEnabled) {
    if (!mDraw) return false;
    const bool r =
        mOverlay != nullptr
            ? mOverlay->DrawMaps(static_cast<Orvane::OrvDrawOverlay::OverlayType>(overlayType),
                                 passes, maskEnabled, true, regionEnabled) != 0
            : mDraw->DrawMaps(passes, maskEnabled, true, regionEnabled);
    Report(kDrawMaps);
    return r;
}

bool OrviContext::orvDraw_DrawMaps(std::int32_t passes, std::int32_t overlayType,
                                   bool maskEnabled) {
    return orvDraw_DrawMaps(passes, overlayType, maskEnabled, true);
}

// The shorter forms fill in overlay type 0 and leave region drawing on. They end in the
// four-argument version, so one call gives one report.
bool OrviContext::orvDraw_DrawMaps(std::int32_t passes, bool maskEnabled) {
    return orvDraw_DrawMaps(passes, 0, maskEnabled, true);
}

bool OrviContext::orvDraw_SetDepthAreasDrawingMode(std::int32_t mode) {
    if (!mDraw) return false;
    const bool r = mDraw->SetDrawDepthAreas(mode);
    Report(kSetDepthAreasDrawingMode);
    return r;
}

// ---- Tile loader

namespace {

// The data-set name of a tile kind; false for an unknown kind.
bool TileGrid(std::int32_t kind, UNI::String& grid) {
    switch (kind) {
        case OrviContext::kTilesT08:
            grid = UNI::String("T08", -1);
            return true;
        case OrviContext::kTilesT32:
            grid = UNI::String("T32", -1);
            return true;
        case OrviContext::kTilesAll:
            grid = UNI::String("", -1);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Replaces an earlier loader. It is sized with the unscaled width and height and does not need a
// drawer, so tiles can be loaded before orvDraw_Create. Loading and unloading act on mContext.
void OrviContext::orvTile_Create() {
    mTile = std::make_unique<Orvane::OrvTile>(mWidth, mHeight, false);
}

bool OrviContext::orvTile_LoadFrom(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                                   bool reset) {
    if (!mTile) return false;
    const bool r = mTile->Load(mContext.get(), from, to, reset, false);
    Report(kTileLoad);
    return r;
}

// TileGrid turns the kind into a data-set name first. An unknown kind is refused there, before the
// engine is called and without a report.
bool OrviContext::orvTile_UnLoadFrom(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                                     std::int32_t kind) {
    UNI::String grid;
    if (!mTile || !TileGrid(kind, grid)) return false;
    const bool r = mTile->UnLoad(mContext.get(), grid, from, to);
    Report(kTileUnLoad);
    return r;
}

bool OrviContext::orvTile_UnLoadType(std::int32_t kind) {
    UNI::String grid;
    if (!mTile || !TileGrid(kind, grid)) return false;
    const bool r = mTile->UnLoad(mContext.get(), grid);
    Report(kTileUnLoad);
    return r;
}

// Returns nullopt when there is no loader or the kind is unknown. An empty list means that the
// check ran but gave no names, so callers should keep the two cases apart.
std::optional<std::vector<std::string>> OrviContext::orvTile_CheckFrom(
    const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to, std::int32_t kind,
    bool missing) {
    UNI::String grid;
    if (!mTile || !TileGrid(kind, grid)) return std::nullopt;
    std::vector<UNI::String> names;
    std::vector<std::string> out;
    if (Orvane::OrvTile::Check(grid, from, to, missing, 0, names)) {
        for (const UNI::String& name : names) out.push_back(name.toUtf8());
    }
    Report(kTileCheck);
    return out;
}

bool OrviContext::orvTile_CoverageFrom(const Orvane::OrvGeoPoint& from,
                                       const Orvane::OrvGeoPoint& to, std::int32_t kind) {
    UNI::String grid;
    if (!mTile || !TileGrid(kind, grid)) return false;
    const bool r = mTile->Coverage(grid, from, to);
    Report(kTileCoverage);
    return r;
}

bool OrviContext::orvTile_ExtentsFrom(Orvane::OrvGeoPoint& from, Orvane::OrvGeoPoint& to,
                                      bool first) {
    if (!mTile) return false;
    const bool r = mTile->Extents(UNI::String("", -1), first, from, to);
    Report(kTileExtents);
    return r;
}

// kTilesAll is a valid kind for the other tile calls but is turned away here, because the picture
// is drawn for one named grid.
bool OrviContext::orvTile_DrawCoverageImage(const Orvane::OrvGeoPoint& from,
                                            const Orvane::OrvGeoPoint& to, std::int32_t kind,
                                            Velmarsh::Daz::Image::Image& image) {
    UNI::String grid;
    if (!mTile || kind == kTilesAll || !TileGrid(kind, grid)) return false;
    const bool r = mTile->DrawCoverageImage(grid, Orvane::OrvGeoRect(from, to), image, 1);
    Report(kTileDrawCoverageImage);
    return r;
}

void OrviContext::orvDraw_StopDrawing() {
    if (!mDraw) return;
    mDraw->StopDrawing();
    Report(kStopDrawing);
}

// Source of the engine picture for the copying calls. A test image takes precedence, though those
// calls still require a drawer. The result may be null, and its pixels may be too, so callers
// check both.
Velmarsh::Daz::Image::Image* OrviContext::DrawerImage() {
    if (mImageForTests != nullptr) return mImageForTests;
    return mDraw ? mDraw->GetImage(nullptr) : nullptr;
}

// Copies the bitmap out, so the result stays as it is when a later drawing overwrites mBitmap.
std::optional<OrviBitmap32> OrviContext::orvDraw_CreateCGImage() {
    const OrviBitmap32* bitmap = orvDraw_RenderedBitmap();
    if (bitmap == nullptr) return std::nullopt;
    return *bitmap;
}

// Allocates the bitmap on first use for drawers that keep their own image. A size of 0 means that
// orvDraw_Create has not run with renderingSupport, or that the scaled size was empty, and there
// is nothing to allocate.
bool OrviContext::EnsureBitmap() {
    if (mBitmap.width <= 0 || mBitmap.height <= 0) return false;
    if (mBitmap.pixels.empty()) {
        mBitmap.pixels.assign(static_cast<std::size_t>(mBitmap.width) * mBitmap.height, 0u);
    }
    return true;
}

host::ImageRef OrviContext::orvDraw_CreateImage() { return CreateImageOver(nullptr, {}, true); }

// Goes without a report, unlike orvDraw_CreateImage, which shares CreateImageOver with it. A
// missing image is refused here, because CreateImageOver would take it as a wish for the plain
// picture.
host::ImageRef OrviContext::orvDraw_CreateImageBlendingWithImage(const host::ImageRef& image,
                                                                 const host::Rect& rect) {
    if (!image) return nullptr;
    return CreateImageOver(image, rect, false);
}

namespace {

// The pixels of the images the contexts make (the text layer's is the size
// of the screen): the image a new one replaces on screen gives its buffer
// to the next, instead of fresh memory faulted in page by page.
constexpr std::size_t kContextImagePoolIdleBytes = 24u << 20;

host::ImagePixelPool& ContextImagePixelPool() {
    // Kept to the end: drawings may still end on other threads at exit.
    static const std::shared_ptr<host::ImagePixelPool>* const pool =
        new std::shared_ptr<host::ImagePixelPool>(
            host::ImagePixelPool::create(kContextImagePoolIdleBytes));
    return **pool;
}

}  // namespace

// Builds the picture in a buffer of its own and leaves mBitmap as it was, so a blended image does
// not show up in later pictures. The buffer comes from the shared pool, which is handed on to the
// finished image. Null is returned when there is no drawer, no size, no engine picture or a failed
// conversion.
host::ImageRef OrviContext::CreateImageOver(const host::ImageRef& over, const host::Rect& rect,
                                            bool report) {
    if (!mDraw || mBitmap.width <= 0 || mBitmap.height <= 0) return nullptr;
    const std::size_t words = static_cast<std::size_t>(mBitmap.width) * mBitmap.height;
    host::ImagePixelPool& pool = ContextImagePixelPool();
    std::vector<std::uint8_t> bytes;
    if (mExternalImage) {
        // The drawer drew into the bitmap, which the next drawing reuses.
        if (mBitmap.pixels.size() != words) return nullptr;
        bytes = pool.take(words * sizeof(std::uint32_t));
        std::memcpy(bytes.data(), mBitmap.pixels.data(), bytes.size());
    } else {
        // Converted straight into the new image's own bytes (the bitmap's
        // word layout is the host's premultiplied one): no second copy.
        Velmarsh::Daz::Image::Image* source = DrawerImage();
        if (source == nullptr || source->pixels == nullptr) return nullptr;
        bytes = pool.take(words * sizeof(std::uint32_t));
        // The conversion writes every pixel that the engine image covers;
        // only a smaller engine image (a fractional pixel ratio) leaves
        // pixels, transparent, to be cleared first.
        if (source->width < mBitmap.width || source->height < mBitmap.height) {
            std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
        }
        if (!OrviCGUtilities::drawOrvImageIntoPixels(*source,
                                                     reinterpret_cast<std::uint32_t*>(bytes.data()),
                                                     mBitmap.width, mBitmap.height)) {
            return nullptr;
        }
    }
    if (over) {
        // The caller's rectangle counts rows from the bottom.
        host::GraphicsContext gc(bytes.data(), mBitmap.width, mBitmap.height, 4 * mBitmap.width,
                                 1.0);
        if (!gc.isValid()) return nullptr;
        // Turns a bottom-based rectangle into a top-based one. In a bitmap 100 rows high, an image
        // 20 high at y 10 lands with its top at 100 - 10 - 20 = 70.
        const double top = mBitmap.height - rect.origin.y - rect.size.height;
        gc.drawImage(*over, host::Rect(rect.origin.x, top, rect.size.width, rect.size.height));
    }
    if (report) Report(kCreateImage);
    return host::Image::fromPremultipliedARGB32(mBitmap.width, mBitmap.height, std::move(bytes),
                                                pool);
}

// Returns a pointer to mBitmap itself, not a copy. It is good until the drawer is released or
// remade, and its pixels change with the next conversion or, for an external buffer, the next
// drawing. Callers that keep the picture should use orvDraw_CreateCGImage.
const OrviBitmap32* OrviContext::orvDraw_RenderedBitmap() {
    if (!mDraw || !EnsureBitmap()) return nullptr;
    if (mExternalImage) {
        // The drawer drew straight into the bitmap.
        Report(kCreateImage);
        return &mBitmap;
    }
    Velmarsh::Daz::Image::Image* image = DrawerImage();
    if (image == nullptr || image->pixels == nullptr) return nullptr;
    if (!OrviCGUtilities::drawOrvImageIntoBitmap(*image, mBitmap)) return nullptr;
    Report(kCreateImage);
    return &mBitmap;
}

// Writes the drawer's alpha into the target as black pixels of varying opacity and replaces what
// was there. It works for 16-bit Argb4444 images alone and returns without touching the target for
// other formats, as well as for missing or empty images.
void OrviContext::orvDraw_DrawMaskInContext(OrviBitmap32& target, bool invert) {
    if (!mDraw) return;
    Velmarsh::Daz::Image::Image* image = DrawerImage();
    if (image == nullptr || image->pixels == nullptr || image->format != PixelFormat::Argb4444 ||
        image->width <= 0 || image->height <= 0) {
        return;
    }
    // The stride is applied to a 16-bit pointer, so it counts pixels, not bytes. Taking at least
    // the width keeps rows from overlapping when the image gives a smaller stride or none.
    const std::size_t strideUnits =
        std::max<std::size_t>(image->stride, static_cast<std::size_t>(image->width));
    // Only the area common to both is written; a larger target keeps its remaining pixels.
    const int rows = std::min(image->height, target.height);
    const int cols = std::min(image->width, target.width);
    // The target's vector must really hold width times height words, since the loops write through
    // a raw pointer.
    if (target.pixels.size() <
        static_cast<std::size_t>(std::max(target.width, 0)) * std::max(target.height, 0)) {
        return;
    }
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image->pixels) + strideUnits * y;
        std::uint32_t* out = target.pixels.data() + static_cast<std::size_t>(y) * target.width;
        for (int x = 0; x < cols; ++x) {
            // The alpha is the top 4 bits, and multiplying by 0x11 spreads it over 8: 0xA becomes
            // 0xAA and the pixel 0xAA000000. Inverted, 0xA turns into 0x5 and the pixel into
            // 0x55000000. The ends 0 and 0xF map exactly to 0x00 and 0xFF.
            std::uint32_t alpha = row[x] >> 12;
            if (invert) alpha = 0xF - alpha;
            out[x] = (alpha * 0x11) << 24;
        }
    }
}

// Blends into mBitmap itself and returns a copy, so the bitmap keeps the blended picture until it
// is next converted or drawn into. CreateImageOver blends in a separate buffer instead. No report
// is sent.
std::optional<OrviBitmap32> OrviContext::orvDraw_CreateCGImageBlendingWithImage(
    const host::ImageRef& image, const host::Rect& rect) {
    if (!image || !mDraw || !EnsureBitmap()) return std::nullopt;
    // With an external buffer the picture is already in mBitmap; otherwise it is converted afresh,
    // which also overwrites an earlier blend.
    if (!mExternalImage) {
        Velmarsh::Daz::Image::Image* source = DrawerImage();
        if (source == nullptr || source->pixels == nullptr ||
            !OrviCGUtilities::drawOrvImageIntoBitmap(*source, mBitmap)) {
            return std::nullopt;
        }
    }
    {
        // The bitmap's words are the context's premultiplied 32-bit layout;
        // the caller's rectangle counts rows from the bottom.
        host::GraphicsContext gc(reinterpret_cast<std::uint8_t*>(mBitmap.pixels.data()),
                                 mBitmap.width, mBitmap.height, 4 * mBitmap.width, 1.0);
        if (!gc.isValid()) return std::nullopt;
        const double top = mBitmap.height - rect.origin.y - rect.size.height;
        gc.drawImage(*image, host::Rect(rect.origin.x, top, rect.size.width, rect.size.height));
    }
    return mBitmap;
}

// Turns the drawer's mask of class numbers into an image that is opaque white where the class is
// selected by mode and transparent elsewhere. The mask has one byte per unscaled pixel, and the
// result is enlarged by the pixel ratio, picking the nearest source pixel towards the top left.
host::ImageRef OrviContext::orvDraw_CreateMaskWithMaskingMode(std::int32_t mode) {
    if (!mDraw) return nullptr;
    Velmarsh::Daz::Image::Image* source = mMaskForTests ? mMaskForTests : mDraw->GetMask(true);
    if (source == nullptr || source->pixels == nullptr || source->format != PixelFormat::Indexed8 ||
        source->width <= 0 || source->height <= 0) {
        return nullptr;
    }
    // A copy, so a drawing on another thread cannot change it under us.
    const int maskWidth = source->width;
    const int maskHeight = source->height;
    const std::size_t stride =
        std::max<std::size_t>(source->stride, static_cast<std::size_t>(maskWidth));
    // The last row needs just its width, not a full stride. A 100 by 50 mask with stride 128 must
    // hold at least 128 * 49 + 100 = 6372 bytes, and exactly that many are copied.
    if (source->size < stride * (maskHeight - 1) + maskWidth) return nullptr;
    const std::uint8_t* bytes = source->pixels;
    const std::vector<std::uint8_t> mask(bytes, bytes + stride * (maskHeight - 1) + maskWidth);

    // A ratio that is not positive counts as 1.0, since the loops below divide by it.
    const double ratio = mPixelRatio > 0 ? mPixelRatio : 1.0;
    const int width = std::max(1, static_cast<int>(maskWidth * ratio));
    const int height = std::max(1, static_cast<int>(maskHeight * ratio));
    // The bits are not in class order: 0x10 selects class 0, 0x4 class 1 and 0x8 class 2. A mode
    // of 0x14 therefore shows classes 0 and 1.
    const bool selected[3] = {(mode & 0x10) != 0, (mode & 0x4) != 0, (mode & 0x8) != 0};
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height, 0u);
    for (int y = 0; y < height; ++y) {
        const int my = std::min(maskHeight - 1, static_cast<int>(y / ratio));
        for (int x = 0; x < width; ++x) {
            // Maps an output column back to the mask. At ratio 1.5 a mask 100 wide gives 150
            // columns, and column 149 reads 149 / 1.5, cut to 99. The limit guards the last column
            // against rounding.
            const int mx = std::min(maskWidth - 1, static_cast<int>(x / ratio));
            const std::uint8_t cls = mask[stride * my + mx];
            // Class values of 3 and above stay transparent whatever the mode, and the test also
            // keeps the index inside the three-entry array.
            if (cls < 3 && selected[cls])
                words[static_cast<std::size_t>(y) * width + x] = 0xFFFFFFFFu;
        }
    }
    std::vector<std::uint8_t> pixels(words.size() * 4);
    std::memcpy(pixels.data(), words.data(), pixels.size());
    return host::Image::fromPremultipliedARGB32(width, height, std::move(pixels), ratio);
}

// Registers with the basemap origin like addBasemap, but files the id in mChartsId under
// kPlaniMaps. removeAllBasemaps therefore does not release it, and removeAllCharts skips that name
// on purpose of the check there; removeChartsWithName with kPlaniMaps does release it.
bool OrviContext::addPlani(const std::string& path) {
    std::lock_guard lock(mChartLock);
    const int id =
        Orvane::OrvChart::GetInstance().AddChart(*mContext, UNI::String(path.c_str(), -1),
                                                 kAllFileTypes, Orvane::DataOrigin::Basemap, false);
    if (id < 0) return false;
    mChartsId[kPlaniMaps].push_back(id);
    return true;
}

bool OrviContext::addBasemap(const std::string& path) {
    std::lock_guard lock(mChartLock);
    const int id =
        Orvane::OrvChart::GetInstance().AddChart(*mContext, UNI::String(path.c_str(), -1),
                                                 kAllFileTypes, Orvane::DataOrigin::Basemap, false);
    if (id < 0) return false;
    // The key is the bare file name, so removeBasemapWithName expects that and not the path.
    // Basemaps from different folders with the same file name share one list and are removed
    // together.
    mBasemapsId[FileNameOf(path)].push_back(id);
    return true;
}

// A name can gather several charts, which removeChartsWithName later releases as one. With
// threadSafe false nothing is locked, so the caller has to keep other threads away from mChartsId
// for the length of the call.
bool OrviContext::addChart(const std::string& path, const std::string& name, bool threadSafe) {
    std::unique_lock lock(mChartLock, std::defer_lock);
    if (threadSafe) lock.lock();
    const int id = Orvane::OrvChart::GetInstance().AddChart(
        *mContext, UNI::String(path.c_str(), -1), kAllFileTypes, Orvane::DataOrigin::Installed,
        false);
    if (id < 0) return false;
    mChartsId[name].push_back(id);
    return true;
}

// Takes no lock, so callers hold mChartLock. The list is emptied after the release, which keeps a
// second removal from releasing the same ids again. The name stays in its map with an empty list.
bool OrviContext::ReleaseIds(std::vector<int>& ids) {
    for (int id : ids) Orvane::OrvChart::GetInstance().ReleaseChart(*mContext, id);
    const bool any = !ids.empty();
    ids.clear();
    return any;
}

// Returns true for an unknown name as well: the result says that no such basemap is left, not that
// one was removed.
bool OrviContext::removeBasemapWithName(const std::string& name) {
    std::lock_guard lock(mChartLock);
    const auto it = mBasemapsId.find(name);
    if (it != mBasemapsId.end()) ReleaseIds(it->second);
    return true;
}

bool OrviContext::removeAllBasemaps() {
    std::lock_guard lock(mChartLock);
    for (auto& [name, ids] : mBasemapsId) ReleaseIds(ids);
    return true;
}

bool OrviContext::removeChartsWithName(const std::string& name) {
    std::lock_guard lock(mChartLock);
    const auto it = mChartsId.find(name);
    if (it != mChartsId.end()) ReleaseIds(it->second);
    return true;
}

// Leaves the kPlaniMaps entry alone. The result is true as soon as another name is present in the
// map, even one whose list an earlier removal has emptied, because names are not erased.
bool OrviContext::removeAllCharts() {
    std::lock_guard lock(mChartLock);
    bool any = false;
    for (auto& [name, ids] : mChartsId) {
        if (name == kPlaniMaps) continue;
        ReleaseIds(ids);
        any = true;
    }
    return any;
}

// Gives a copy of the list, which is empty both for an unknown name and for one whose charts were
// released.
std::vector<int> OrviContext::chartIds(const std::string& name) const {
    const auto it = mChartsId.find(name);
    return it == mChartsId.end() ? std::vector<int>{} : it->second;
}

std::vector<int> OrviContext::basemapIds(const std::string& fileName) const {
    const auto it = mBasemapsId.find(fileName);
    return it == mBasemapsId.end() ? std::vector<int>{} : it->second;
}

// Queues the action and tells the owner, but does not run it; running is left to executeAction or
// synchronizeActions. The owner is called after mActionsLock is released, so it may execute the
// action straight from the callback.
void OrviContext::enqueueAction(const std::shared_ptr<const OrviContextAction>& action) {
    if (!action) return;
    {
        std::lock_guard lock(mActionsLock);
        mActions.push_back(action);
    }
    if (auto owner = Owner()) owner->contextDidEnqueueAction(*this, action);
}

// Runs one action, whether or not it was queued. The count and type tests come first in each
// condition because the helpers index the parameters without a bounds check. Malformed parameters
// make the action fail without touching the engine.
bool OrviContext::executeAction(const std::shared_ptr<const OrviContextAction>& action) {
    if (!action) return false;
    const std::size_t count = action->parameters().size();
    auto text = [&action](std::size_t i) -> std::string {
        const auto* s = std::get_if<std::string>(&action->parameters()[i]);
        return s ? *s : std::string();
    };
    // Accepts an integer, a double or a bool, the last as 1 or 0. Text and other types count as 0,
    // so a wrongly typed setting is applied as 0 rather than refused.
    auto number = [&action](std::size_t i) -> double {
        const auto& p = action->parameters()[i];
        if (const auto* v = std::get_if<std::int64_t>(&p)) return static_cast<double>(*v);
        if (const auto* v = std::get_if<double>(&p)) return *v;
        if (const auto* v = std::get_if<bool>(&p)) return *v ? 1 : 0;
        return 0;
    };
    auto isText = [&action](std::size_t i) {
        return std::holds_alternative<std::string>(action->parameters()[i]);
    };
    bool result = false;
    switch (action->type()) {
        case OrviContextAction::kAddPlani:
            result = count == 1 && isText(0) && addPlani(text(0));
            break;
        case OrviContextAction::kAddBasemap:
            result = count == 1 && isText(0) && addBasemap(text(0));
            break;
        // The third parameter becomes addChart's threadSafe flag: non-zero takes the chart lock.
        // Unlike the two texts before it, its type is not checked, and text there counts as 0.
        case OrviContextAction::kAddChart:
            result =
                count == 3 && isText(0) && isText(1) && addChart(text(0), text(1), number(2) != 0);
            break;
        case OrviContextAction::kRemoveBasemap:
            result = count == 1 && isText(0) && removeBasemapWithName(text(0));
            break;
        case OrviContextAction::kRemoveAllBasemaps:
            result = !action->hasParameters() && removeAllBasemaps();
            break;
        case OrviContextAction::kRemoveAllCharts:
            result = !action->hasParameters() && removeAllCharts();
            break;
        case OrviContextAction::kRemoveCharts:
            result = count == 1 && isText(0) && removeChartsWithName(text(0));
            break;
        // These change nothing in the context. They succeed so that the owner's
        // contextDidExecuteAction is called for them.
        case OrviContextAction::kMapSettingsChanged:
        case OrviContextAction::kUnitsChanged:
        case OrviContextAction::kDisplayModeChanged:
        case OrviContextAction::kChartInstallation:
            result = true;
            break;
        // The drawer settings below call the engine directly and not through the orvDraw_ setters,
        // so the owner hears of them once, as an executed action, and gets no method report.
        case OrviContextAction::kContourMode:
            result =
                count == 1 && mDraw && mDraw->SetContourMode(static_cast<std::int32_t>(number(0)));
            break;
        case OrviContextAction::kZoomMode:
            result = count == 1 && mDraw &&
                     mDraw->SetZoomMode(static_cast<Orvane::OrvDraw::TypeOfZoom>(number(0)));
            break;
        case OrviContextAction::kMaxQuickInfoResults:
            if (count == 1 && mDraw) {
                mDraw->SetMaxQuickInfoResults(static_cast<std::uint32_t>(number(0)));
                result = true;
            }
            break;
        case OrviContextAction::kMapBoundaryMode:
            result = count == 1 && mDraw &&
                     mDraw->SetMapBoundaryMode(static_cast<std::int32_t>(number(0)));
            break;
        case OrviContextAction::kOverZoomDrawingMode:
            result = count == 1 && mDraw &&
                     mDraw->SetOverZoomDrawingMode(static_cast<std::int32_t>(number(0)),
                                                   Orvane::OrvDraw::Color(0xFFFFFFFFu));
            break;
        case OrviContextAction::kBackgroundOpacity:
            result = count == 1 && mDraw && mDraw->BackgroundOpacity(static_cast<float>(number(0)));
            break;
        default:
            result = false;
            break;
    }
    {
        std::lock_guard lock(mActionsLock);
        // The action leaves the queue whether it succeeded or not, so a failed one is not tried
        // again. It is found by pointer, and just the first match goes: an action queued twice
        // needs two runs. One that was not queued is simply not found.
        const auto it = std::find(mActions.begin(), mActions.end(), action);
        if (it != mActions.end()) mActions.erase(it);
    }
    if (result) {
        if (auto owner = Owner()) owner->contextDidExecuteAction(*this, *action);
    }
    return result;
}

void OrviContext::synchronizeActions() {
    std::lock_guard lock(mActionsLock);
    // The loop walks a copy because executeAction erases the action it has run from mActions,
    // which would invalidate an iterator over the queue itself.
    const auto snapshot = mActions;
    for (const auto& action : snapshot) executeAction(action);
}

std::size_t OrviContext::queuedActionCount() const {
    std::lock_guard lock(mActionsLock);
    return mActions.size();
}

// ---- Layer composition

bool OrviContext::orvDraw_CreateLayerComposer(float scale) {
    using namespace Orvane::OrvDrawer;
    // The layers compose over what the drawer set up; without it there is
    // nothing to lay them over.
    if (!mDraw) return false;
    mLayerDrawerComposerAP = std::make_unique<LayerDrawerComposer>();
    mLayerDrawerComposer = std::make_unique<LayerDrawerComposer>();
    maskGenerator = std::make_unique<MaskGenerator>(mContext);

    // The image points into the pixels of mLayerComposerBitmap, so it has to go before the bitmap
    // is replaced. The new pixels must likewise keep their size for as long as the new image
    // exists.
    composedLayerImage.reset();
    mLayerComposerBitmap = {};
    mLayerComposerBitmap.width = std::max(0, static_cast<int>(static_cast<float>(mWidth) * scale));
    mLayerComposerBitmap.height =
        std::max(0, static_cast<int>(static_cast<float>(mHeight) * scale));
    mLayerComposerBitmap.pixels.assign(
        static_cast<std::size_t>(mLayerComposerBitmap.width) * mLayerComposerBitmap.height, 0u);
    // The image takes the composition bitmap's own size, so that no layer
    // draws past its memory whatever scale the drawer was made with.
    composedLayerImage = std::make_unique<Orvane::OrvImage>(
        mLayerComposerBitmap.width, mLayerComposerBitmap.height, PixelFormat::Argb8888,
        mLayerComposerBitmap.pixels.data(),
        static_cast<std::uint32_t>(mLayerComposerBitmap.pixels.size() * sizeof(std::uint32_t)),
        false);

    for (const ApOverlay& o : kApOverlays) {
        mLayerDrawerComposerAP->AddLayer(
            DAZ_APLayerDrawer(mContext, std::string(".") + o.identifier, o.identifier));
    }
    // mTopdownIndex holds the last index passed to UpdateLayerDrawerComposerId, so a rebuild
    // depends on the earlier choice. With 0, 1 or 2 the raster and vector layers are added too.
    // With 3, which has no photo layer, the raster composer stays empty.
    const char* shown = ApOverlayOf(mTopdownIndex);
    if (shown == nullptr) {
        // The build stops without the raster layers; the photos, visible as
        // made, would otherwise all show over the chart until an overlay is
        // chosen.
        SetInvisibleLayerDrawerComposer();
        return true;
    }
    UpdateLayer(mLayerDrawerComposerAP.get(), shown, true);

    // Without a shared tile manager the raster composer stays empty and has no vector layer
    // either, so composed pictures can contain nothing but photos.
    if (const auto tiles = Orvane::TileManager::TileManager_Shared()) {
        DAZLayerDrawer satellite(DAZContentType::Satellite, tiles, kSatelliteLayer);
        satellite.SetClipCoverage(true);
        mLayerDrawerComposer->AddLayer(satellite);
        // The table's own satellite entry is refused as a duplicate, so the
        // one cut to the chart coverage stays.
        for (const RasterOverlay& o : kRasterOverlays) {
            mLayerDrawerComposer->AddLayer(DAZLayerDrawer(o.content, tiles, o.identifier));
        }
        addVectorlayer();
    }
    // The vector layer just added is hidden along with the rest. UpdateLayerDrawerComposerId has
    // to run before a composition shows anything.
    SetInvisibleLayerDrawerComposer();
    return true;
}

// Hides everything, then shows the layers that belong to the index. Index 1 shows ap2, rls and the
// vector chart, plus the satellite layer if enabled; index 3 shows the satellite layer and the
// chart. An index in neither table leaves the chart and the optional satellite layer.
void OrviContext::UpdateLayerDrawerComposerId(std::uint32_t index, bool enableSatellite) {
    SetInvisibleLayerDrawerComposer();
    if (const char* id = ApOverlayOf(index)) UpdateLayer(mLayerDrawerComposerAP.get(), id, true);
    if (const char* id = RasterOverlayOf(index)) UpdateLayer(mLayerDrawerComposer.get(), id, true);
    updateVectorlayer();
    mTopdownIndex = index;
    // With index 3 the satellite layer is the overlay itself.
    if (index != 3) {
        UpdateLayer(mLayerDrawerComposer.get(), kSatelliteLayer, enableSatellite);
        mSatelliteEnabled = enableSatellite;
    }
}

void OrviContext::SetInvisibleLayerDrawerComposer() {
    HideAll(mLayerDrawerComposerAP.get());
    HideAll(mLayerDrawerComposer.get());
}

// The composer hands out a layer that is changed here and then put back by composer->UpdateLayer;
// without that last call the changes would not take effect. An unknown identifier is passed over,
// so callers need not know which layers were built.
void OrviContext::UpdateLayer(Orvane::OrvDrawer::LayerDrawerComposer* composer,
                              const std::string& identifier, bool visible) {
    if (composer == nullptr) return;
    std::unique_ptr<Orvane::OrvDrawer::ILayerDrawer> layer = composer->GetLayer(identifier);
    if (!layer) return;
    layer->SetVisible(visible);
    if (identifier == "rls" || identifier == "ssm") layer->SetClippable(true);
    // Brightness is set each time a layer passes through here, not when the display mode changes.
    // After a switch to or from night, the layers keep their old brightness until
    // UpdateLayerDrawerComposerId or another update runs.
    if (Orvane::OrvGlobalSettings::GetInstance().GetDisplayMode() == Orvane::DisplayMode::Night) {
        layer->SetBrightness(kNightBrightness);
    } else {
        layer->ResetBrightnessToDefault();
    }
    composer->UpdateLayer(*layer);
}

// Gives the vector layer its own full configuration, since it does not take settings from mDraw.
// The depth, fishing and colour values repeat those of ApplyParametersAndSettings and should be
// kept in step with it, or the composed chart will differ from the drawn one.
void OrviContext::configureVectorLayer(Orvane::OrvDrawer::VectorLayerDrawer& layer) {
    const OrviMapSettings s = Quenmar::mapSettings();
    Orvane::OrvDrawer::VectorLayerDrawer::DrawerConfiguration c;
    c.drawingPasses = 19;  // areas, lines and points
    c.maskFlag = false;
    c.clear = true;
    c.regionFilter = true;
    Orvane::OrvDraw::BuildChartDetailsAdvanced(c.chartDetails);
    for (Orvane::OrvChartDetail& detail : c.chartDetails) detail.value = 1;
    // Every detail is switched on first and the listed ones are then switched off. The bounds test
    // skips positions beyond the end if the engine's list is shorter than expected.
    for (std::size_t off : kVectorDetailsOff) {
        if (off < c.chartDetails.size()) c.chartDetails[off].value = 0;
    }
    c.mapBoundaryMode = 1;
    c.zoomType = 1;
    c.safetyDepth = static_cast<float>(s.depthAreas());
    c.contourDepth = s.depthContoursAll() ? 255.0f : static_cast<float>(s.depthContours());
    // Goes through the same table as orvDraw_SetContoursDepth, so both charts use the same step
    // for a given density and unit.
    c.contourStep = getDepthStepValueForStep(s.depthContoursDensity());
    c.poolWaterLevel = static_cast<float>(s.poolWaterLevel());
    c.shallowDepthLimit = static_cast<float>(s.shallowDepthLimit());
    for (const OrviFishingRange& r : s.fishingRanges()) {
        if (!r.isEnabled) continue;
        Orvane::DepthShadingRange band;
        band.colorIndex = r.colorIndex;
        band.from = static_cast<float>(r.lower);
        band.to = static_cast<float>(r.upper);
        c.depthShadingRanges.push_back(band);
    }
    c.colouredSeabedArea = s.seabedAreaEnabled() ? 1 : 0;
    c.multiDepthShadingBehaviour = s.fishingModeEnabled() ? 1 : 0;
    c.fathomweaveMode = s.mapMode() == 1 ? 1 : 0;
    c.easyView = s.easyViewEnabled() ? 1 : 0;
    c.invertDepthShading = s.invertSeaColor() ? 1 : 0;
    // Fixed to false whatever the map mode, so mode 2 affects the main drawer and not this layer.
    c.s57Data = false;
    c.depthAreas = 2;
    layer.Configure(c);
}

void OrviContext::addVectorlayer() {
    if (!mLayerDrawerComposer) return;
    Orvane::OrvDrawer::VectorLayerDrawer layer(mContext, 0, true, true, kVectorLayer);
    configureVectorLayer(layer);
    mLayerDrawerComposer->AddLayer(layer);
}

// Rebuilds the layer because its configuration is a snapshot of the map settings. Changed settings
// therefore reach the composed chart the next time UpdateLayerDrawerComposerId runs.
void OrviContext::updateVectorlayer() {
    if (!mLayerDrawerComposer || !mLayerDrawerComposer->GetLayer(kVectorLayer)) return;
    Orvane::OrvDrawer::VectorLayerDrawer layer(mContext, 0, true, true, kVectorLayer);
    configureVectorLayer(layer);
    // A new layer, shown as made, takes the old one's place: the chart is
    // drawn over whichever overlay was chosen. A composer built without it
    // stays without it.
    mLayerDrawerComposer->UpdateLayer(layer);
}

// The index is not used: what appears depends on the layers last made visible, so
// UpdateLayerDrawerComposerId has to be called first. Returns nullopt until
// orvDraw_CreateLayerComposer has run.
std::optional<OrviBitmap32> OrviContext::createComposedLayerImageAtIndex(
    std::uint32_t, const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to) {
    if (!mLayerDrawerComposerAP || !mLayerDrawerComposer || !composedLayerImage) {
        return std::nullopt;
    }
    // The bitmap is reused between calls and the layers draw on top of its contents, so the
    // previous picture is cleared to transparent first.
    std::fill(mLayerComposerBitmap.pixels.begin(), mLayerComposerBitmap.pixels.end(), 0u);
    const Orvane::OrvGeoRect rect(from, to);
    if (composedLayerImage->pixels != nullptr) {
        // The photos go in first and without a mask. The raster and vector layers then draw over
        // them, with a mask made for the same rectangle, so swapping the two calls would put the
        // photos on top.
        mLayerDrawerComposerAP->Draw(rect, *composedLayerImage, nullptr);
        const OrviMapSettings s = Quenmar::mapSettings();
        const auto mask = maskGenerator->GenerateMask(rect, s.easyViewEnabled() ? 1 : 0, 1, true);
        mLayerDrawerComposer->Draw(rect, *composedLayerImage, mask);
    }
    // Hands back a copy, so the next composition does not alter a picture the caller still holds.
    return mLayerComposerBitmap;
}
