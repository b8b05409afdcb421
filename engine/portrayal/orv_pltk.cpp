/*
 * Holds the state a chart renderer draws with (settings, palettes, fonts, frame image and mask)
 * and passes the drawing of layers, points, lines and areas to the layer controller and to
 * short-lived renderers built on it. A display mode flows from the geo colour sets into the chart
 * palette, the symbol palette and the object colours, and SetModeColors then derives the mode
 * colours from these. An engine keeps its own copies of the palettes, so a change shows in it
 * after InitGraphicContext or ClearContext has pushed them again. The symbol palette and the
 * one-time resource installation are shared by the process.
 */
#include "engine/portrayal/orv_pltk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/orv_pltk_internal.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_renderers.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_line.h"
#include "engine/portrayal/pltk_navaid.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// Handed to the settings listener below. The handler calls static functions of OrvPltk, so a new
// resource folder applies to the process and not to a single renderer.
void FollowSettings(orv_bus::Detail::OrvSubscriber& subscriber) {
    subscriber.subscribe<OrvResourceFolderEvent>([](const OrvResourceFolderEvent& event) {
        // The settings never store an empty folder: empty means reset.
        if (event.folder.empty()) {
            OrvPltk::ResetResPath();
            return;
        }
        // The event is const and InitResPath takes its folder by non-const reference, so a local
        // copy is passed.
        UNI::String folder = event.folder;
        OrvPltk::InitResPath(event.content, folder);
    });
}

OrvSettingsListener& SettingsListener() {
    // Built on first use, which C++ makes thread-safe for a local static, so PowerUp and PowerDown
    // act on the same listener in whatever order they come.
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

// The symbol palette of the current display mode, shared by every renderer
// of the process. Every renderer follows the global display mode, so
// concurrent writers write the same values; atomics keep each colour whole.
// All opaque black until a renderer loads a display mode.
std::array<std::atomic<uint32_t>, kSymbolPaletteCount> gBitmapPalette = {
    0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
    0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
    0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};

// The once flag cannot be asked whether its work is finished, so the atomic beside it answers that
// for ResourcesInstalled.
std::once_flag gResourcesOnce;
std::atomic<bool> gResourcesInstalled{false};

// The selectable depths by unit.
constexpr unsigned kSafetyDepthMeters[] = {20, 10, 5, 2, 0};
constexpr unsigned kSafetyDepthFeet[] = {60, 30, 18, 6, 0};
constexpr unsigned kSafetyDepthFathoms[] = {10, 5, 2, 1, 0};
// GetSafetyDepths and GetContoursDepths report fixed counts of 5 and 4 for these tables, so a row
// added or removed needs the count changed with it. Each contour table is 255 followed by the
// three greatest safety depths of its unit, such as 20, 10 and 5 for metres.
constexpr unsigned kContoursDepthMeters[] = {255, 20, 10, 5};
constexpr unsigned kContoursDepthFeet[] = {255, 60, 30, 18};
constexpr unsigned kContoursDepthFathoms[] = {255, 10, 5, 2};

// The seven fonts: width, height, type, style (a halo when not plain).
struct FontRow {
    int32_t width;
    int32_t height;
    Gr2D_FontType type;
    Gr2D_FontStyle style;
};
// The row number is the font number that GetFontIndex and LayOutSpotSounding pick, and InitFonts
// ties it to the engine's own index. Moving a row therefore changes the font of texts elsewhere.
constexpr FontRow kFonts[kPltkFontCount] = {
    {6, 9, Gr2D_FontType::Regular, Gr2D_FontStyle::Plain},
    {6, 11, Gr2D_FontType::Regular, Gr2D_FontStyle::Plain},
    {9, 11, Gr2D_FontType::Bold, Gr2D_FontStyle::Outlined},
    {9, 15, Gr2D_FontType::Bold, Gr2D_FontStyle::Outlined},
    {12, 17, Gr2D_FontType::Regular, Gr2D_FontStyle::Plain},
    {12, 21, Gr2D_FontType::Regular, Gr2D_FontStyle::Plain},
    {18, 29, Gr2D_FontType::Bold, Gr2D_FontStyle::Outlined},
};

// Writes and reports true only on a difference, so a caller can skip work when nothing changed.
// Floats are compared exactly, and a NaN, which equals nothing, counts as a change on each call.
template <class T>
bool Store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

// StopRasterRotation uses this to decide whether the image is filled with the background before
// the rotated picture goes in. A format not listed, Indexed8 among them, counts as having no
// alpha.
bool HasAlpha(PixelFormat f) {
    switch (f) {
        case PixelFormat::Argb1555:
        case PixelFormat::Rgba5551:
        case PixelFormat::Argb4444:
        case PixelFormat::Rgba4444:
        case PixelFormat::Argb8888:
        case PixelFormat::Rgba8888:
        case PixelFormat::Abgr8888:
        case PixelFormat::Bgra8888:
            return true;
        default:
            return false;
    }
}

// The plain engine, or the one a test's maker gives.
std::unique_ptr<Orv2DEngine> MakeEngine(int width, int height, void* frame, PixelFormat format,
                                        Gr2D_Config config, int scale) {
    PltkInternal::EngineMaker& engines = PltkInternal::Engines();
    {
        // The lock is held while the maker runs, so the maker cannot be replaced halfway. A maker
        // must not come back into this function, because std::mutex is not recursive and the
        // thread would wait for itself.
        std::lock_guard<std::mutex> lock(engines.mutex);
        if (engines.make) {
            std::unique_ptr<Orv2DEngine> made =
                engines.make(width, height, frame, format, config, scale);
            // A maker may decline by returning null. The plain engine below is then used, so
            // callers get an engine in either case and need no null check.
            if (made) return made;
        }
    }
    return std::make_unique<Orv2DEngine>(width, height, frame, format, config, scale);
}

}  // namespace

namespace PltkInternal {

EngineMaker& Engines() {
    static EngineMaker maker;
    return maker;
}

}  // namespace PltkInternal

// ---- resources and the settings link

void OrvPltk::InitResPath(unsigned int content, UNI::String& folder) {
    if ((content & (kResEngineResources | kResFonts)) == 0) return;
    // The flat folder bit is passed on inverted: a content value without it makes the last
    // argument true. Content with neither the engine nor the font bit has already returned and
    // leaves the current path in place.
    Orv2DEngine::SystemResourcePath(folder.cString(), (content & kResFonts) != 0,
                                    (content & kResFlatFolder) == 0);
}

void OrvPltk::ResetResPath() { Orv2DEngine::SystemResourcePath("", false, false); }

void OrvPltk::PowerUp() { SettingsListener().PowerUp(); }

void OrvPltk::PowerDown() { SettingsListener().PowerDown(); }

// ---- construction

OrvPltk::OrvPltk(int width, int height, PixelFormat format, bool ownImage, int pixelRatio)
    : mFormat(format), mPixelRatio(pixelRatio > 0 ? pixelRatio : 1) {
    // Gives the object colours a defined value first, so they are opaque black if the palette load
    // further down refuses its colour set.
    mObjectColors.fill(Color(0xFF000000u));
    mLayer = std::make_unique<OrvPltkLayer>(mWindow, mSettings, mProfiler);
    mNavaids = std::make_unique<NavaidGroupData>();
    mLights = std::make_unique<LightGroupData>();
    // Needs both groups made just above, since it passes the two pointers on.
    ClearNavaidLightGroupData();
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // The image is allocated in device pixels: 400 by 300 at ratio 2 makes a frame of 800 by 600.
    // When no image is wanted, a side is not positive or the allocation fails, an engine without a
    // frame is made instead, because later methods use mEngine without a null check.
    if (ownImage && w > 0 && h > 0 &&
        mImage.Set(w * mPixelRatio, h * mPixelRatio, format, nullptr)) {
        mEngine = MakeEngine(mImage.width, mImage.height, mImage.pixels, format,
                             kGr2D_ConfigPlain | kGr2D_ConfigPolygonFill, mPixelRatio);
    } else {
        mEngine = MakeEngine(0, 0, nullptr, format, kGr2D_ConfigPlain, 1);
    }
    // The order of these calls matters. Defaults come first, then the day colours, and then
    // InitGraphicContext, which copies mSettings.palette into the engine; run earlier, it would
    // hand over the palette from before the load.
    InitSettings();
    FillColorPalettesPrivate(DisplayMode::Day);
    InitGraphicContext(mEngine.get());
    // The centre is in device pixels, so 400 by 300 at ratio 2 gives (400, 300).
    mEngine->SetCenterOfRotation(w * mPixelRatio / 2, h * mPixelRatio / 2);
    // This engine gets no frame but shares the pixel ratio and the palettes of the main one, so
    // icons are prepared with the same scale and colours.
    mIconEngine = MakeEngine(0, 0, nullptr, format, kGr2D_ConfigPlain, mPixelRatio);
    InitGraphicContext(mIconEngine.get());
    InitFonts();
    InitPltkObjects();
}

OrvPltk::~OrvPltk() {
    // The controller and both engines first, then the images they drew into.
    mLayer.reset();
    mIconEngine.reset();
    mEngine.reset();
}

// Ends by deriving the mode colours, so the settings and the object colours must be loaded before
// this runs. The constructor calls it last for that reason.
void OrvPltk::InitPltkObjects() {
    mWindow.ClearStop();
    mWindow.vertexCount = 0;
    mWindow.chartView = nullptr;
    mWindow.clipRects = nullptr;
    mWindow.clipRectCount = 0;
    // The preset that SetFastChartSettings applies: coloured seabed off and photo mode 1.
    mFastChartSettings = {kToggleOff, 1};
    SetModeColors();
}

// Resets the settings one field at a time and keeps the shading ranges, the mode colours and the
// palette, which hold loaded data and not choices with a default. A field added to
// PltkConstDatabase has to be added here as well, or a reset leaves its old value standing.
void OrvPltk::InitSettings() {
    const PltkConstDatabase defaults;
    PltkDepthShadingRanges ranges = std::move(mSettings.depthShadingRanges);
    const auto modeColors = mSettings.modeColors;
    const auto palette = mSettings.palette;
    mSettings.depthUnit = defaults.depthUnit;
    mSettings.contourDepthFirst = defaults.contourDepthFirst;
    mSettings.contourDepthSecond = defaults.contourDepthSecond;
    mSettings.safetyDepth = defaults.safetyDepth;
    mSettings.safetyDepthScaleTop = defaults.safetyDepthScaleTop;
    mSettings.depthAreaDrawingMode = defaults.depthAreaDrawingMode;
    mSettings.outdoorLinePass = defaults.outdoorLinePass;
    mSettings.depthsShadingMode = defaults.depthsShadingMode;
    mSettings.poolWaterLevel = defaults.poolWaterLevel;
    mSettings.shallowDepthLimit = defaults.shallowDepthLimit;
    mSettings.depthStripFrom = defaults.depthStripFrom;
    mSettings.depthStripTo = defaults.depthStripTo;
    mSettings.depthRangeBehaviour = defaults.depthRangeBehaviour;
    mSettings.multiDepthShadingBehaviour = defaults.multiDepthShadingBehaviour;
    mSettings.boatDraught = defaults.boatDraught;
    mSettings.boatSafetyDraught = defaults.boatSafetyDraught;
    mSettings.boatBeam = defaults.boatBeam;
    mSettings.boatHorDistance = defaults.boatHorDistance;
    mSettings.boatVertClearance = defaults.boatVertClearance;
    mSettings.boatSafetyVertClearance = defaults.boatSafetyVertClearance;
    mSettings.reservedMode = defaults.reservedMode;
    mSettings.easyView = defaults.easyView;
    mSettings.presentation = defaults.presentation;
    mSettings.colouredSeabed = defaults.colouredSeabed;
    mSettings.displayMode = defaults.displayMode;
    mSettings.topDownPhoto = defaults.topDownPhoto;
    mSettings.spotSoundingsLimit = defaults.spotSoundingsLimit;
    mSettings.hideRocksLimit = defaults.hideRocksLimit;
    mSettings.rocksLabel = defaults.rocksLabel;
    mSettings.featureReadingFlags = defaults.featureReadingFlags;
    mSettings.invertDepthShading = defaults.invertDepthShading;
    mSettings.delegate = defaults.delegate;
    mSettings.depthShadingRanges = std::move(ranges);
    mSettings.modeColors = modeColors;
    mSettings.palette = palette;
}

// The pointer is stored as it is and nothing here deletes it, so the caller keeps ownership and
// must clear it before the delegate goes away. InitSettings puts back the default. A delegate that
// is not null also changes the colour GetBackGroundColor picks.
void OrvPltk::SetUserProcessingDelegate(IPltkProcessDelegate* delegate) {
    mSettings.delegate = delegate;
}

// ---- settings setters

bool OrvPltk::SetDisplayMode(DisplayMode mode) {
    if (!Store(mSettings.displayMode, mode)) return false;
    // The palettes are loaded before SetModeColors because that call copies the object colours
    // loaded here. Neither call touches an engine, so the new chart palette reaches the frame when
    // ClearContext or InitGraphicContext next runs.
    FillColorPalettesPrivate(mode);
    SetModeColors();
    return true;
}

bool OrvPltk::SetTopDownPhoto(TopDownPhotoMode mode) { return Store(mSettings.topDownPhoto, mode); }
bool OrvPltk::SetDepthUnit(DepthUnit unit) { return Store(mSettings.depthUnit, unit); }
bool OrvPltk::SetEasyViewMode(DetailOption option) {
    // The option is turned into a toggle before the comparison, so two options that give the same
    // toggle count as no change.
    return Store(mSettings.easyView, DetailOptionToToggle(option));
}
bool OrvPltk::SetBoatDraught(float v) { return Store(mSettings.boatDraught, v); }
bool OrvPltk::SetBoatSafetyDraught(float v) { return Store(mSettings.boatSafetyDraught, v); }
bool OrvPltk::SetBoatVertClearance(float v) { return Store(mSettings.boatVertClearance, v); }
bool OrvPltk::SetBoatSafetyVertClearance(float v) {
    return Store(mSettings.boatSafetyVertClearance, v);
}
bool OrvPltk::SetBoatBeam(float v) { return Store(mSettings.boatBeam, v); }
bool OrvPltk::SetBoatHorDistance(float v) { return Store(mSettings.boatHorDistance, v); }
bool OrvPltk::SetDrawDepthAreas(DepthAreaDrawingMode mode) {
    return Store(mSettings.depthAreaDrawingMode, mode);
}

bool OrvPltk::SetSafetyDepth(float depth, DepthUnit unit) {
    if (mSettings.safetyDepth == depth) return false;
    mSettings.safetyDepth = depth;
    // The default top is the greatest selectable depth of the unit, the first entry of its safety
    // depth table. In metres a depth of 12.5 keeps the top at 20, while 35.7 gives 35 because the
    // cast drops the fraction. The upper bound keeps the cast defined, since a float that does not
    // fit an int32_t must not be converted, and a NaN fails the comparisons and keeps the default.
    const int top = unit == DepthUnit::Feet ? 60 : unit == DepthUnit::Fathoms ? 10 : 20;
    // A depth beyond the unit's top makes the shading steps; a depth too
    // large for an int keeps the top.
    if (depth > static_cast<float>(top) && depth < 2147483520.0f)
        mSettings.safetyDepthScaleTop = static_cast<int32_t>(depth);
    else
        mSettings.safetyDepthScaleTop = top;
    return true;
}

bool OrvPltk::SetContoursDepth(float first, float second) {
    // The two depths are compared as a pair: a change in either one stores both and reports true.
    if (mSettings.contourDepthFirst == first && mSettings.contourDepthSecond == second)
        return false;
    mSettings.contourDepthFirst = first;
    mSettings.contourDepthSecond = second;
    return true;
}

bool OrvPltk::SetSpotSoundingsLimit(float v) { return Store(mSettings.spotSoundingsLimit, v); }
bool OrvPltk::SetHideRocksLimit(float v) { return Store(mSettings.hideRocksLimit, v); }
bool OrvPltk::EnableRocksLabel(DetailOption option) {
    return Store(mSettings.rocksLabel, DetailOptionToToggle(option));
}
bool OrvPltk::SetPresentation(PresentationType p) { return Store(mSettings.presentation, p); }
bool OrvPltk::SetColouredSeabedArea(DetailOption option) {
    return Store(mSettings.colouredSeabed, DetailOptionToToggle(option));
}
bool OrvPltk::SetPoolWaterLevel(float v) { return Store(mSettings.poolWaterLevel, v); }
bool OrvPltk::SetShallowDepthLimit(float v) { return Store(mSettings.shallowDepthLimit, v); }

bool OrvPltk::SetDepthStrip(float from, float to) {
    if (mSettings.depthStripFrom == from && mSettings.depthStripTo == to) return false;
    mSettings.depthStripFrom = from;
    mSettings.depthStripTo = to;
    return true;
}

bool OrvPltk::SetMultiDepthShadingRanges(const PltkDepthShadingRanges& ranges) {
    // There is no comparison here, so the result is true even when the ranges equal the stored
    // ones, unlike the setters that go through Store.
    mSettings.depthShadingRanges = ranges;
    return true;
}

bool OrvPltk::DepthRangeBehaviour(DetailOption option) {
    return Store(mSettings.depthRangeBehaviour, DetailOptionToToggle(option));
}
bool OrvPltk::MultiDepthShadingBehaviour(DetailOption option) {
    return Store(mSettings.multiDepthShadingBehaviour, DetailOptionToToggle(option));
}

bool OrvPltk::InvertDepthShading(DetailOption option) {
    if (!Store(mSettings.invertDepthShading, DetailOptionToToggle(option))) return false;
    // Inversion decides which object colours go to mode colours 4, 5 and 6, so these are derived
    // again at once.
    SetModeColors();
    return true;
}

bool OrvPltk::SetDepthsShadingMode(DepthsShadingMode mode) {
    return Store(mSettings.depthsShadingMode, mode);
}

bool OrvPltk::SetContourMode(DetailOption option) {
    const PL_TOGGLE toggle = option == 1 ? kToggleOn : kToggleOff;
    // This state lives in the layer controller and not in mSettings, so it is read back from there
    // to detect a change, and InitSettings does not reset it.
    if (mLayer->getLayerGroupItem(kLayerGroupElevationContours) == toggle) return false;
    mLayer->setLayerGroupItem(kLayerGroupElevationContours, toggle);
    return true;
}

// Builds the new image in a local and moves it in when it is ready. A size that is not positive or
// a failed allocation leaves mImage empty, so the caller tests mImage.pixels afterwards.
void OrvPltk::RemakeImage(int width, int height) {
    OrvImage image;
    if (width <= 0 || height <= 0 || !image.Set(width, height, mFormat, nullptr)) {
        mImage = OrvImage();
        return;
    }
    mImage = std::move(image);
}

bool OrvPltk::SetPixelRatio(int ratio) {
    if (ratio <= 0 || ratio == mPixelRatio) return false;
    const int old = mPixelRatio;
    mPixelRatio = ratio;
    // Without an image there is nothing to resize. The ratio is still remembered, and ClearContext
    // reads it on its next call.
    if (mImage.width <= 0 || mImage.height <= 0) return true;
    // Dividing by the old ratio first gets back the logical size: 800 pixels at ratio 2 are 400,
    // which become 1200 at ratio 3. The width was built as a multiple of the old ratio, so the
    // division loses nothing.
    const int width = mImage.width / old * ratio;
    const int height = mImage.height / old * ratio;
    RemakeImage(width, height);
    if (mImage.pixels != nullptr) {
        // RemakeImage replaced the pixels the engine was drawing into, so the engine is pointed at
        // the new ones before anything else is drawn.
        mEngine->SetFrameBuffer(mImage.width, mImage.height, mImage.pixels, ratio);
        // The rotation centre follows the new image size.
        mEngine->SetCenterOfRotation(mImage.width / 2, mImage.height / 2);
    }
    return true;
}

// Hands out a pointer to a constant table that lives as long as the program, so the caller must
// not free it. With a null table pointer the call returns early and count keeps its value.
void OrvPltk::GetSafetyDepths(DepthUnit unit, const unsigned** table, unsigned& count) const {
    if (table == nullptr) return;
    *table = unit == DepthUnit::Feet      ? kSafetyDepthFeet
             : unit == DepthUnit::Fathoms ? kSafetyDepthFathoms
                                          : kSafetyDepthMeters;
    count = 5;
}

void OrvPltk::GetContoursDepths(DepthUnit unit, const unsigned** table, unsigned& count) const {
    if (table == nullptr) return;
    *table = unit == DepthUnit::Feet      ? kContoursDepthFeet
             : unit == DepthUnit::Fathoms ? kContoursDepthFathoms
                                          : kContoursDepthMeters;
    count = 4;
}

// Call this before SetFastChartSettings, which overwrites the same two fields without saving them;
// RestoreSettingsForFastChart then puts them back. There is a single saved slot, so storing again
// while the fast settings are active would save the fast values and lose the user's.
void OrvPltk::StoreSettingsForFastChart() {
    mSavedSettings = {mSettings.colouredSeabed, mSettings.topDownPhoto};
}

void OrvPltk::SetFastChartSettings() {
    mSettings.colouredSeabed = mFastChartSettings.colouredSeabed;
    mSettings.topDownPhoto = mFastChartSettings.topDownPhoto;
}

void OrvPltk::RestoreSettingsForFastChart() {
    mSettings.colouredSeabed = mSavedSettings.colouredSeabed;
    mSettings.topDownPhoto = mSavedSettings.topDownPhoto;
}

// More than a getter: it writes the chosen colour to mode colour 6 and, with the fishing range
// enabled, also sets the bit of value 2 in the depth area mode. With a delegate the colour is
// chart palette entry 1, whether or not the shading is inverted. Without one it is object colour
// 4, or 5 when inverted, the same choice SetModeColors makes for that slot.
Color OrvPltk::GetBackGroundColor() {
    if (OrvPltkUtil::IsFishingRangeEnabled(mSettings)) mSettings.depthAreaDrawingMode |= 2;
    const Color background =
        mSettings.delegate != nullptr ? mSettings.palette[1] : mObjectColors[4];
    // With the shading inverted the background mode colour is object colour 5.
    const Color chosen = mSettings.delegate == nullptr && mSettings.invertDepthShading == kToggleOn
                             ? mObjectColors[5]
                             : background;
    mSettings.modeColors[6] = chosen;
    return chosen;
}

// ---- palettes

bool OrvPltk::GetPaletteEntry(PltkPaletteType type, int index, Color& colour) const {
    // Symbol entries come from the palette shared by the process, while the other valid types read
    // this renderer's chart palette. On false the colour argument is left as it was.
    if (type == kPltkPaletteSymbol) {
        if (index < 0 || index >= kSymbolPaletteCount) return false;
        colour = Color(gBitmapPalette[static_cast<std::size_t>(index)].load());
        return true;
    }
    if (type == kPltkPaletteNone || index < 0 || index >= kChartPaletteCount) return false;
    colour = mSettings.palette[static_cast<std::size_t>(index)];
    return true;
}

// The two kinds of entry end up in different places. A symbol entry goes straight to the given
// engine and not to the shared palette, so the next SetBitmapPalette on that engine replaces it.
// Any other valid type changes mSettings.palette, leaves the engine argument unused and shows
// after the palette is next pushed.
bool OrvPltk::SetPaletteEntry(Orv2DEngine* engine, PltkPaletteType type, int index, Color colour) {
    if (type == kPltkPaletteNone) return false;
    if (type == kPltkPaletteSymbol) {
        if (engine == nullptr || index < 0) return false;
        return engine->SetBitmapPaletteEntry(static_cast<uint32_t>(index), colour.argb) == kGr2D_Ok;
    }
    if (index < 0 || index >= kChartPaletteCount) return false;
    mSettings.palette[static_cast<std::size_t>(index)] = colour;
    return true;
}

// The mode colours are copies, so a new object colour reaches them when SetModeColors next runs.
// GetBackGroundColor reads the object colours directly and sees it at once.
bool OrvPltk::SetObjectEntry(PltkObjectType type, const Color& colour) {
    if (type < 0 || type >= kObjectColorCount) return false;
    mObjectColors[static_cast<std::size_t>(type)] = colour;
    return true;
}

bool OrvPltk::GetObjectEntry(PltkObjectType type, Color& colour) const {
    if (type < 0 || type >= kObjectColorCount) return false;
    colour = mObjectColors[static_cast<std::size_t>(type)];
    return true;
}

// Each colour is loaded whole, but the loads are separate, so a display mode change on another
// thread can fall between two of them.
std::array<uint32_t, kSymbolPaletteCount> OrvPltk::GetSymbolPalette() {
    std::array<uint32_t, kSymbolPaletteCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = gBitmapPalette[i].load();
    return out;
}

// The pin colours follow the symbol colours directly, so the first pin colour has index
// kSymbolPaletteCount. Both parts are sent together, which lets DrawOverZoomRect restore the whole
// table with one call.
void OrvPltk::SetBitmapPalette(Orv2DEngine* engine) {
    if (engine == nullptr) return;
    uint32_t colours[kSymbolPaletteCount + kPinBitmapPalette.size()];
    const auto symbols = GetSymbolPalette();
    std::copy(symbols.begin(), symbols.end(), colours);
    std::copy(kPinBitmapPalette.begin(), kPinBitmapPalette.end(), colours + kSymbolPaletteCount);
    engine->SetBitmapPalette(colours, static_cast<uint32_t>(std::size(colours)));
}

bool OrvPltk::ResourcesInstalled() { return gResourcesInstalled.load(); }

// Prepares an engine for drawing with the current colours. mSettings.palette must be filled
// beforehand, because the engine receives a packed copy of it and does not follow later changes.
void OrvPltk::InitGraphicContext(Orv2DEngine* engine) {
    if (engine == nullptr) return;
    SetBitmapPalette(engine);
    uint32_t palette[kChartPaletteCount];
    for (int i = 0; i < kChartPaletteCount; ++i)
        palette[i] = mSettings.palette[static_cast<std::size_t>(i)].argb;
    engine->SetPalette(palette, kChartPaletteCount);
    // Once per process, on the first engine any renderer prepares; the
    // result is not looked at (sets before a refused one stay installed).
    std::call_once(gResourcesOnce, [engine] {
        OrvPltkUtil::InstallPatternsAndBitmaps(engine);
        OrvPltkUtil::InstallPatternsAndBitmapsWithFile(engine);
        // Set after both installations, so ResourcesInstalled does not report true while they are
        // still running. Another renderer that arrives meanwhile waits in call_once until they are
        // done.
        gResourcesInstalled.store(true);
    });
}

// Each check that can fail stands before the first write, so a refused colour set leaves the
// palette, the symbol colours and the object colours as they were.
bool OrvPltk::FillColorPalettesPrivate(DisplayMode mode) {
    const GeoColorPalette* set = nullptr;
    if (!GeoColorSettings::GetPalette(GeoColorSettings::MapDisplayModeToID(mode), set))
        return false;
    if (set->chart.size() != kChartPaletteCount || set->symbol.size() != kSymbolPaletteCount ||
        set->object.size() != kObjectColorCount)
        return false;
    // The right number of entries does not prove that the keys run from 0 upwards. This loop does,
    // so the at() calls in the next one cannot throw.
    for (int i = 0; i < kChartPaletteCount; ++i) {
        const auto it = set->chart.find(i);
        if (it == set->chart.end()) return false;
    }
    for (int i = 0; i < kChartPaletteCount; ++i)
        mSettings.palette[static_cast<std::size_t>(i)] = set->chart.at(i);
    for (int i = 0; i < kSymbolPaletteCount; ++i) {
        // Symbol and object colours are checked for their number and not key by key, so a missing
        // key becomes opaque black instead of refusing the set.
        const auto it = set->symbol.find(i);
        gBitmapPalette[static_cast<std::size_t>(i)].store(it != set->symbol.end() ? it->second.argb
                                                                                  : 0xFF000000u);
    }
    for (int i = 0; i < kObjectColorCount; ++i) {
        const auto it = set->object.find(i);
        mObjectColors[static_cast<std::size_t>(i)] =
            it != set->object.end() ? it->second : Color(0xFF000000u);
    }
    return true;
}

// Copies object colours into the mode colour slots, whose numbering differs. Slots 1, 2, 11 and 12
// are left out here because SetFixObjectColors fills them from a separate set.
void OrvPltk::SetModeColors() {
    const auto& o = mObjectColors;
    auto& m = mSettings.modeColors;
    m[0] = o[0];
    m[3] = o[1];
    m[4] = o[2];
    m[5] = o[3];
    m[6] = o[4];
    m[7] = o[8];
    m[8] = o[7];
    m[9] = o[6];
    m[10] = o[9];
    m[13] = o[10];
    m[14] = o[11];
    SetFixObjectColors(mSettings.displayMode);
    // Inversion exchanges object colours 2 and 3 between slots 4 and 5 and takes slot 6 from
    // object colour 5 instead of 4. It has to follow the plain copies above, which would otherwise
    // overwrite it.
    if (mSettings.invertDepthShading == kToggleOn) {
        m[4] = o[3];
        m[5] = o[2];
        m[6] = o[5];
    }
}

bool OrvPltk::SetFixObjectColors(DisplayMode mode) {
    GeoColorSettings::FixObjColors f{};
    // Returns before the first write when the mode has no fixed colours, so the four slots keep
    // what they held.
    if (!GeoColorSettings::GetFixObjColors(GeoColorSettings::MapDisplayModeToID(mode), f))
        return false;
    auto& m = mSettings.modeColors;
    m[1] = f[2];
    m[2] = f[0];
    m[11] = f[3];
    m[12] = f[1];
    return true;
}

// ---- drawing primitives

bool OrvPltk::ClearContext(Orv2DEngine* engine, const Color& colour) {
    if (engine == nullptr) return false;
    uint32_t palette[kChartPaletteCount];
    for (int i = 0; i < kChartPaletteCount; ++i)
        palette[i] = mSettings.palette[static_cast<std::size_t>(i)].argb;
    // Palettes are pushed again on each clear, so colours changed since the last frame are in the
    // engine before anything is drawn.
    engine->SetPalette(palette, kChartPaletteCount);
    SetBitmapPalette(engine);
    // Undoes state that earlier drawing may have left behind. A leftover clip rectangle, for
    // example, would keep part of the frame from being cleared.
    engine->SetTransparencyFlag(false);
    engine->SetPatternStatus(false);
    engine->ResetClipRect();
    engine->SetGMode(0);
    engine->SetColor(colour.argb);
    const uint64_t size = engine->GetSize();
    // GetSize packs both sides into one 64-bit value, with the width in the low half and the
    // height in the high half.
    const int w = static_cast<int>(size & 0xFFFFFFFFu);
    const int h = static_cast<int>(size >> 32);
    const int ratio = std::max(mPixelRatio, 1);
    // The engine takes logical pixels: the frame's device size over the ratio,
    // rounded up so the whole frame is covered.
    const int lw = (w + ratio - 1) / ratio;
    // A frame 801 pixels high at ratio 2 gives 401 logical rows; plain division would give 400 and
    // miss the last device row.
    const int lh = (h + ratio - 1) / ratio;
    // The top byte is the alpha: 0x00FFFFFF goes to ClearRectangle, while 0x01FFFFFF already
    // counts as a colour to fill with.
    const uint32_t status = (colour.argb >> 24) == 0 ? engine->ClearRectangle(0, 0, lw, lh)
                                                     : engine->FillRectangle(0, 0, lw, lh);
    return status == kGr2D_Ok;
}

bool OrvPltk::FillRectangle(Orv2DEngine* engine, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (engine == nullptr) return false;
    engine->SetColor(colour);
    engine->SetGMode(0);
    // The corners are turned into a size, so (10, 20) to (30, 50) is 20 wide and 30 high. The clip
    // stays set on the engine after the return; DrawRectangle, DrawLine and ClearContext reset it
    // for themselves.
    engine->SetClipRect(x1, y1, x2 - x1, y2 - y1);
    return engine->FillRectangle(x1, y1, x2 - x1, y2 - y1) == kGr2D_Ok;
}

bool OrvPltk::DrawRectangle(Orv2DEngine* engine, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (engine == nullptr) return false;
    engine->SetColor(colour);
    engine->SetGMode(0);
    engine->SetStrokingTool(Gr2D_Tool::Pen);
    engine->ResetClipRect();
    bool ok = engine->DrawSmartLine(true, x1, y1, x1, y2) == kGr2D_Ok;
    // The drawing call stands before ok so that each side is drawn even if an earlier one failed.
    // The other way round, && would skip it.
    ok = engine->DrawSmartLine(true, x1, y2, x2, y2) == kGr2D_Ok && ok;
    ok = engine->DrawSmartLine(true, x2, y2, x2, y1) == kGr2D_Ok && ok;
    ok = engine->DrawSmartLine(true, x2, y1, x1, y1) == kGr2D_Ok && ok;
    return ok;
}

bool OrvPltk::DrawOverZoomRect(Orv2DEngine* engine, int x1, int y1, int x2, int y2) {
    if (engine == nullptr) return false;
    engine->SetPatternStatus(true);
    engine->SetPattern(1, 3);
    const uint32_t* palette = OrvPltkUtil::PatternPalette(1, 3);
    // The pattern brings its own four colours, which take the place of the symbol colours on this
    // engine while the rectangle is filled.
    engine->SetBitmapPalette(palette, 4);
    engine->SetColor(palette[1]);
    engine->SetGMode(0);
    engine->SetClipRect(x1, y1, x2 - x1, y2 - y1);
    const bool ok = engine->FillRectangle(x1, y1, x2 - x1, y2 - y1) == kGr2D_Ok;
    // Pattern mode and palette are both put back whether or not the fill succeeded. Without this,
    // symbols drawn next would appear in the pattern's colours.
    engine->SetPatternStatus(false);
    SetBitmapPalette(engine);
    return ok;
}

bool OrvPltk::DrawLine(int x1, int y1, int x2, int y2, const Color& colour) {
    mEngine->SetStrokingTool(Gr2D_Tool::Pen);
    mEngine->SetColor(colour.argb);
    mEngine->SetGMode(0);
    mEngine->ResetClipRect();
    return mEngine->DrawSmartLine(true, x1, y1, x2, y2) == kGr2D_Ok;
}

bool OrvPltk::SetRotationAngle(int degrees) {
    if (GetRotationAngle() == degrees) return false;
    mEngine->SetRotationAngle(static_cast<double>(degrees));
    return true;
}

// Cuts the engine's angle to whole degrees towards zero, so 30.6 reads 30 and -30.6 reads -30. A
// NaN, an infinity or a size beyond 2.0e9 reads 0, because converting a double outside the int
// range is undefined.
int OrvPltk::GetRotationAngle() const {
    double angle = 0;
    mEngine->GetRotationAngle(&angle);
    if (!std::isfinite(angle) || std::fabs(angle) > 2.0e9) return 0;
    return static_cast<int>(angle);
}

void OrvPltk::RotatePoint(int x, int y, int& rx, int& ry) const {
    mEngine->RotatePointFromCenter(x, y, rx, ry);
}

void OrvPltk::RotatePointBack(int x, int y, int& rx, int& ry) const {
    mEngine->PutStraightPointToCenter(x, y, rx, ry);
}

// Sends drawing to a side buffer until StopRasterRotation turns the result into mImage and points
// the engine back. Both methods do nothing at angle 0, so the angle must not become 0 between
// them, or the engine would go on drawing into the buffer.
void OrvPltk::StartRasterRotation(Orv2DEngine* engine, bool clear, Color& colour) {
    if (engine == nullptr || GetRotationAngle() == 0 || mImage.pixels == nullptr) return;
    // The buffer is kept from one frame to the next and made anew when its size or format no
    // longer matches the image. If that allocation fails, the engine stays on its present frame.
    if (mRotationBuffer.width != mImage.width || mRotationBuffer.height != mImage.height ||
        mRotationBuffer.format != mImage.format) {
        OrvImage buffer;
        if (!buffer.Set(mImage.width, mImage.height, mImage.format, nullptr)) return;
        mRotationBuffer = std::move(buffer);
    }
    engine->SetFrameBuffer(mRotationBuffer.width, mRotationBuffer.height, mRotationBuffer.pixels,
                           1);
    if (clear) ClearContext(engine, colour);
}

void OrvPltk::StopRasterRotation(Orv2DEngine* engine) {
    const int angle = GetRotationAngle();
    if (engine == nullptr || angle == 0 || mImage.pixels == nullptr ||
        mRotationBuffer.pixels == nullptr)
        return;
    // A turned rectangle does not reach all corners of an image of the same size. For formats with
    // alpha those corners get the background, which is filled in first and also passed to the
    // rotation.
    if (HasAlpha(mFormat)) {
        const Color background = GetBackGroundColor();
        mImage.Fill(background);
        mRotationBuffer.Rotate(angle, mRotationBuffer.width / 2, mRotationBuffer.height / 2,
                               mImage.width / 2, mImage.height / 2, mImage, background);
    } else {
        mRotationBuffer.Rotate(angle, mImage);
    }
    engine->SetFrameBuffer(mImage.width, mImage.height, mImage.pixels, 1);
}

// ---- route mask

bool OrvPltk::CreateMask() {
    // A default format value marks a mask that has not been made, so a second call returns false
    // and leaves the existing mask alone.
    if (mMask.format != PixelFormat{}) return false;
    const uint64_t size = mEngine->GetSize();
    const int w = static_cast<int>(size & 0xFFFFFFFFu);
    const int h = static_cast<int>(size >> 32);
    if (w <= 0 || h <= 0 || !mMask.Set(w, h, PixelFormat::Indexed8, nullptr)) return false;
    std::fill(mMask.pixels, mMask.pixels + mMask.size, uint8_t{0});
    return true;
}

uint32_t OrvPltk::CopyMaskLayers() {
    // The mask is made on first use. If that fails, the call returns 0 before the engine or any
    // mask pixel is touched.
    if (mMask.format == PixelFormat{} && !CreateMask()) return 0;
    const auto& m = mSettings.modeColors;
    const uint8_t a = mSettings.topDownPhoto == 4 ? 2 : 0;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> table;
    // The lookup table has one entry more than the list of colours. In the expanded case the
    // additional colour, mode colour 11, does not add a result: bytes 1 and 2 both become 0, so
    // the finished mask holds the values 0, 1 and 2 in either case.
    if (OrvPltkUtil::IsShallowDepthRangeExpanded(mSettings)) {
        colours = {m[6].argb, m[11].argb, m[12].argb, m[0].argb};
        table = {a, 0, 0, 1, 2};
    } else {
        colours = {m[6].argb, m[12].argb, m[0].argb};
        table = {a, 0, 1, 2};
    }
    // The buffer points at the mask's own pixels, so the loop below works on the same memory that
    // was given to the engine.
    Gr2D_Buffer buffer{mMask.pixels, mMask.width, mMask.height, 1};
    const uint32_t status =
        mEngine->DrawMaskWithColors(&buffer, colours.data(), static_cast<int>(colours.size()));
    // Each byte serves as an index and is replaced in place. With the shorter table 1 becomes 0, 2
    // becomes 1 and 3 becomes 2, byte 0 becomes 2 in photo mode 4 and 0 otherwise, and a byte past
    // the end of the table becomes 2.
    for (uint32_t i = 0; i < mMask.size; ++i) {
        const uint8_t b = mMask.pixels[i];
        mMask.pixels[i] = b < table.size() ? table[b] : 2;
    }
    return status;
}

// ---- fonts and text

void OrvPltk::InitFonts() {
    mFontAttributes.clear();
    for (int i = 0; i < kPltkFontCount; ++i) {
        Gr2D_FontAttrib attrib;
        attrib.width = kFonts[i].width;
        attrib.height = kFonts[i].height;
        attrib.type = kFonts[i].type;
        attrib.style = kFonts[i].style;
        attrib.antialiasing = false;
        // The engine hands out its own index, which need not equal the row number. mWindow.fonts
        // leads from row to index, and mFontAttributes is keyed by the index because that is what
        // callers of DefaultFontAttributes hold.
        const int index = mEngine->AddFontAttrib(attrib);
        mWindow.fonts[static_cast<std::size_t>(i)] = index;
        mFontAttributes[index] = attrib;
    }
}

int OrvPltk::GetFontIndex(int textType, int textSize, int numericLabelType) const {
    return GetFontIndex(textType, textSize, mSettings.easyView, numericLabelType);
}

int OrvPltk::GetFontIndex(int textType, int textSize, PL_TOGGLE easyView,
                          int numericLabelType) const {
    const bool easy = easyView != kToggleOff;
    const bool small = textSize == 0;
    int font;
    // The numbers are rows of kFonts. Text type 1 with size 0 and label type 2 gives row 1, 6 by
    // 11, and the same text in easy view gives row 4, 12 by 17. The label type matters only for
    // text type 1 outside easy view.
    if (textType == 1) {
        if (easy)
            font = small ? 4 : 5;
        else if (numericLabelType == 2)
            font = small ? 1 : 2;
        else
            font = small ? 0 : 1;
    } else {
        font = easy ? (small ? 5 : 6) : (small ? 1 : 3);
    }
    return mWindow.fonts[static_cast<std::size_t>(font)];
}

Gr2D_FontAttrib OrvPltk::DefaultFontAttributes(int font) const {
    if (mFontAttributes.empty()) return Gr2D_FontAttrib{};
    // An index that InitFonts did not record gets the attributes of the first entry in the map, so
    // the caller still has usable sizes.
    const auto it = mFontAttributes.find(font);
    return it != mFontAttributes.end() ? it->second : mFontAttributes.begin()->second;
}

// Prints at mTextX and mTextY, so the text position must be set first. The background is also
// given to the engine as its transparency colour, even when nothing is cleared. The result says
// that the arguments were usable, not that PrintString succeeded.
bool OrvPltk::DrawText(Orv2DEngine* engine, const char* text, int font, const Color& colour,
                       const Color& background, bool clear) {
    if (engine == nullptr || text == nullptr) return false;
    if (clear) ClearContext(engine, background);
    engine->SetTransparencyFlag(true);
    engine->SetTransparencyColor(background.argb);
    engine->SetFontZoom(1, 1);
    engine->SetPrintingDirection(0);
    engine->SetColor(colour.argb);
    engine->SetAbsPosition(mTextX, mTextY);
    engine->PrintString(font, UNI::String(text));
    return true;
}

// ---- spot soundings as text

struct OrvPltk::SoundingLayout {
    // The two parts are kept apart because the decimal is printed in a smaller font and at its own
    // height.
    std::string whole;
    std::string decimal;
    bool showDecimal = false;
    int wholeFont = 0;
    int decimalFont = 0;
    Gr2D_Font wholeSize{};
    Gr2D_Font decimalSize{};
};

// Shared by DrawSpotSounding and SpotSoundingTextInfo, so the measured size is that of the text
// which would be drawn. Returns false when there is nothing to print, in which case the contents
// of out must not be used.
bool OrvPltk::LayOutSpotSounding(Orv2DEngine* engine, float depth, bool showWhole,
                                 bool forceDecimal, int numericLabelType,
                                 SoundingLayout& out) const {
    if (engine == nullptr || !std::isfinite(depth)) return false;
    const bool easy = mSettings.easyView != kToggleOff;
    const auto font = [this](int n) { return mWindow.fonts[static_cast<std::size_t>(n)]; };
    // The decimal takes the row just below that of the whole part: 5 and 4 in easy view, 2 and 1
    // for label type 2, and otherwise 1 and 0.
    out.wholeFont = font(easy ? 5 : numericLabelType == 2 ? 2 : 1);
    out.decimalFont = font(easy ? 4 : numericLabelType == 2 ? 1 : 0);
    // The sign is dropped because DrawSpotSounding shows it as an underscore. The component call
    // stands before the || so that it runs and fills both strings even when the decimal is forced.
    out.showDecimal =
        GetSpotSoundingComponents(std::fabs(depth), out.whole, out.decimal) || forceDecimal;
    engine->StringAlignment(kGr2D_AlignDefault);
    // A part that is not measured keeps size zero and so adds nothing to the width.
    out.wholeSize = Gr2D_Font{};
    out.decimalSize = Gr2D_Font{};
    if (showWhole)
        engine->GetTextInfo(UNI::String(out.whole.c_str()), out.wholeFont, out.wholeSize);
    if (out.showDecimal)
        engine->GetTextInfo(UNI::String(out.decimal.c_str()), out.decimalFont, out.decimalSize);
    // Added in 64 bits so that two large widths cannot overflow an int before the test for zero.
    const int64_t width = int64_t{out.wholeSize.width} + out.decimalSize.width;
    if (width == 0) return false;
    if (showWhole && out.wholeSize.height + out.wholeSize.descent == 0) return false;
    if (!showWhole && out.decimalSize.height == 0) return false;
    return true;
}

bool OrvPltk::DrawSpotSounding(Orv2DEngine* engine, float depth, bool showWhole,
                               const Color& colour, const Color& background, bool clear,
                               bool forceDecimal, int numericLabelType) {
    if (engine == nullptr) return false;
    Color text = colour;
    // Clearing comes before the check of the depth, so a NaN or infinite depth still leaves a
    // cleared background, just without text.
    if (clear) ClearContext(engine, background);
    if (!std::isfinite(depth)) return false;
    if ((mSettings.depthAreaDrawingMode & 1) == 0)
        OrvPltkUtil::UpdateColorForPhotoOverlay(mSettings, depth, text);
    // Stands after the photo adjustment and so overrides it. With a safety depth of 10, a sounding
    // of 10 keeps its colour and one of 10.5 takes chart colour 36.
    if (mSettings.displayMode == DisplayMode::S57 && depth > mSettings.safetyDepth)
        text = Color(PltkPaletteColour(mSettings, 36));
    SoundingLayout layout;
    if (!LayOutSpotSounding(engine, depth, showWhole, forceDecimal, numericLabelType, layout))
        return false;
    // The start is saved because the SetTextPosition calls below move it. After the return the
    // text position is that of the last part printed, not the one the caller set.
    const int x = mTextX;
    const int y = mTextY;
    if (showWhole) {
        // The whole part is shifted by its descent while the decimal stays at y. With y at 100 and
        // a descent of 3 the digits go to 103 and the underscore of a negative depth to 102. Since
        // signbit is tested, a depth of -0.0 gets the underscore as well.
        const int lowered = y + layout.wholeSize.descent;
        if (std::signbit(depth)) {
            SetTextPosition(x, lowered - 1);
            DrawText(engine, "_", layout.wholeFont, text, background, false);
        }
        SetTextPosition(x, lowered);
        DrawText(engine, layout.whole.c_str(), layout.wholeFont, text, background, false);
    }
    if (layout.showDecimal) {
        // The decimal begins where the whole part ends: a start of 50 and a width of 18 put it at
        // 68. Without the whole part it takes the start itself.
        SetTextPosition(showWhole ? x + layout.wholeSize.width : x, y);
        DrawText(engine, layout.decimal.c_str(), layout.decimalFont, text, background, false);
    }
    return true;
}

Gr2D_Font OrvPltk::SpotSoundingTextInfo(Orv2DEngine* engine, float depth, bool showWhole,
                                        bool forceDecimal, int numericLabelType) const {
    Gr2D_Font size{};
    size.charRange = 0;
    SoundingLayout layout;
    if (!LayOutSpotSounding(engine, depth, showWhole, forceDecimal, numericLabelType, layout))
        return size;
    size.width = layout.wholeSize.width + layout.decimalSize.width;
    // The descent counts towards the height because the whole part is drawn that much lower. A
    // height of 11 with a descent of 2 gives 13, which wins over a decimal of 9.
    const int whole = showWhole ? layout.wholeSize.height + layout.wholeSize.descent : 0;
    size.height = std::max(whole, layout.showDecimal ? layout.decimalSize.height : 0);
    return size;
}

// ---- layers

uint32_t OrvPltk::DrawLayer(MapContext2_tag* ctx, ResourceContext2_tag* resources, bool first,
                            PL_DRAW_FLAGS* flags, bool dredged) {
    return mLayer->DrawLayerNoScale(mEngine.get(), ctx, resources, first, flags, dredged);
}

bool OrvPltk::IsLayerActive(MapContext2_tag* ctx, int layerCode) const {
    return mLayer->IsLayerActive(ctx, layerCode);
}

void OrvPltk::setLocalFeatureVisibility(int classCode, int type, float minScale, float maxScale) {
    mLayer->setLocalFeatureVisibility(classCode, type, minScale, maxScale);
}

void OrvPltk::setLocalLayerVisibility(int layerCode, float minScale, float maxScale) {
    mLayer->setLocalLayerVisibility(layerCode, minScale, maxScale);
}

void OrvPltk::restoreFeatureVisibility(int classCode) {
    mLayer->restoreFeatureVisibility(classCode);
}

void OrvPltk::restoreLayerVisibility(int layerCode) { mLayer->restoreLayerVisibility(layerCode); }

void OrvPltk::SwitchOffLayer(MapContext2_tag* ctx) { mLayer->SwitchOffLayer(ctx); }

bool OrvPltk::AnnotationModeFilter(unsigned char classCode, unsigned int layerClassValue) {
    return OrvPltkLayer::AnnotationModeFilter(classCode, layerClassValue);
}

bool OrvPltk::IsDepthFeatureFiltered(MapContext2_tag* ctx, featurecontext2_tag* feature) const {
    return mLayer->IsDepthFeatureFilteredByUser(ctx, feature);
}

// This and the layer and feature config setters below go to static functions of OrvPltkLayer,
// while the local visibility calls above go to this renderer's own controller.
void OrvPltk::initDefaultConfigInfo(PL_VISIBILITY_RULE rule, bool force) {
    OrvPltkLayer::initDefaultConfigInfo(rule, force);
}

void OrvPltk::setLayerConfig(int layerCode, float minScale, float maxScale) {
    OrvPltkLayer::setLayerConfig(layerCode, minScale, maxScale);
}

void OrvPltk::setFeatureConfig(int classCode, float minScale, float maxScale) {
    OrvPltkLayer::setFeatureConfig(classCode, minScale, maxScale);
}

void OrvPltk::EnableLegacyAnnotationMode(bool legacy) {
    OrvPltkLayer::EnableLegacyAnnotationMode(legacy);
}

bool OrvPltk::ProcessUserChartDetail(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                     int chartId) {
    if (ctx == nullptr || feature == nullptr) return false;
    auto layer = std::make_unique<layercontext2_tag>();
    // The feature carries just the offset of its layer, so the layer record is read from the chart
    // first. The record is released when this method returns.
    if (PltkChart().get_specific_layer(chartId, static_cast<int>(feature->layerOffset),
                                       layer.get()) != kPltkOk)
        return false;
    return mLayer->ProcessUserChartDetail(ctx, layer.get(), feature);
}

void OrvPltk::GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles) {
    OrvPltkLayer::GetStandardChartSettings(toggles);
}

uint32_t OrvPltk::SetLayerOnOff(MapContext2_tag* context, std::vector<PL_TOGGLE>& toggles) {
    const uint32_t status = mLayer->SetLayerOnOff(context, toggles);
    // The toggles are remembered unless the arguments were refused, so a rejected call does not
    // replace the last accepted set.
    if (status != kLayerStatusBadArgs) mAppliedToggles = toggles;
    return status;
}

// ---- forwarding

int OrvPltk::getIconIndexBP(int index, PL_TOGGLE style) {
    return OrvPltkUtil::getBluepIconIndex(index, style);
}

Gr2D_Point OrvPltk::getIconPivotPosBP(int index, PL_TOGGLE style) {
    return OrvPltkUtil::getBluepIconPivotPos(index, style);
}

// The return value is the number of the icon set, 95 with the style on and 76 otherwise, and pivot
// receives the pivot of the icon within that set. Index and set belong together, so the caller
// needs both.
int OrvPltk::getIconInfoUGC(int index, Gr2D_Point& pivot, PL_TOGGLE style) {
    const int set = style == kToggleOn ? 95 : 76;
    OrvPltkUtil::GetPivot(set, index, pivot);
    return set;
}

uint32_t OrvPltk::GetLogInterpolatedColor(double value, double maximum, const unsigned& from,
                                          const unsigned& to) {
    return OrvPltkUtil::GetLogInterpolatedColor(value, maximum, from, to);
}

uint32_t OrvPltk::GetLinearInterpolatedColor(double value, double maximum, const unsigned& from,
                                             const unsigned& to) {
    return OrvPltkUtil::GetLinearInterpolatedColor(value, maximum, from, to);
}

void OrvPltk::UpdateColorForPhotoOverlay(double depth, Color& colour) const {
    // The same test DrawSpotSounding makes: with the lowest bit of the drawing mode set, the
    // colour stays as it was passed.
    if ((mSettings.depthAreaDrawingMode & 1) != 0) return;
    OrvPltkUtil::UpdateColorForPhotoOverlay(mSettings, depth, colour);
}

bool OrvPltk::PrintString(Orv2DEngine* engine, const PL_FONTINFO& font, const Gr2D_Point& point,
                          const UNI::String& text, uint32_t colour, Gr2D_Alignment alignment) {
    return OrvPltkUtil::PrintString(engine, font, point, text, colour, alignment);
}

std::vector<OrvPltk::LineOffset> OrvPltk::GetLinesOffset(const UNI::String& text, int font,
                                                         Gr2D_Alignment alignment) const {
    std::vector<LineOffset> out;
    for (const Orv2DEngine::LineOffset& line : mEngine->GetLinesOffset(text, font, alignment))
        out.push_back({line.text, line.dx, line.dy});
    return out;
}

void OrvPltk::GetDiamondIconScreenOffset(bool large, int& x, int& y) {
    x = OrvPltkPoint::GetDiamondIconPivotPos(large);
    y = 0;
}

uint32_t OrvPltk::ProcessPointDataLock(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                                       featurecontext2_tag* feature, int layerCode, bool small,
                                       PointLayerData* data, int reference) {
    if (data == nullptr) return kLayerStatusBadArgs;
    // The point renderer lasts for this call, but the navaid and light groups belong to this
    // object, so what they collect is still there for the next call.
    OrvPltkPointRenderer point(*mLayer);
    return point.GetPointData(mEngine.get(), ctx, resources, feature, layerCode, small, *data,
                              mNavaids.get(), mLights.get(), reference);
}

uint32_t OrvPltk::GetIconInfo(const PltkObjDescr* description, int scaleLevel, bool clearGroups,
                              PointLayerData* data) {
    if (description == nullptr || data == nullptr) return kLayerStatusBadArgs;
    // With clearGroups false the groups left by earlier calls are passed on, so related
    // descriptions can be read one after another; true starts from empty groups. The arguments are
    // checked first, so a refused call leaves the groups untouched.
    if (clearGroups) ClearNavaidLightGroupData();
    OrvPltkPointRenderer point(*mLayer);
    return point.GetPointDataFromObjDescr(mNavaids.get(), mLights.get(), scaleLevel, description,
                                          data);
}

void OrvPltk::ClearNavaidLightGroupData() {
    ClearNavaidGroupData(mNavaids.get());
    ClearLightGroupData(mLights.get());
}

void OrvPltk::GetIconInfo(const PltkObjDescr* description, std::vector<LineData>& styles) {
    OrvPltkLineRenderer(*mLayer).GetLineDataFromObjDescr(description, styles);
}

void OrvPltk::GetIconInfo(const PltkObjDescr* description, AreaLayerData* data) {
    if (data == nullptr) return;
    OrvPltkAreaRenderer(*mLayer).GetAreaDataFromObjDescr(description, *data);
}

// Handles one kind per call. The flags are tested in the order point, line, area, and the first
// one set decides, so point and area together give just the point. No flag at all is not an error,
// even with null pointers. This method takes no cache lock; GetIconInfo and LoadLegendInfo take it
// before they call.
uint32_t OrvPltk::ProcessFeatureInfo(int flags, MapContext2_tag* ctx,
                                     ResourceContext2_tag* resources, featurecontext2_tag* feature,
                                     PltkLegendInfo* legend) {
    if ((flags & (kFeatureInfoPoint | kFeatureInfoLine | kFeatureInfoArea)) == 0) return kPltkOk;
    if (feature == nullptr || legend == nullptr) return kLayerStatusBadArgs;
    const int layerCode = feature->layerCode;
    if ((flags & kFeatureInfoPoint) != 0) {
        PointLayerData data;
        const uint32_t status = OrvPltkPointRenderer(*mLayer).GetPointDataNoLock(
            mEngine.get(), ctx, resources, feature, layerCode, true, data, mNavaids.get(),
            mLights.get(), 0);
        legend->points.push_back({feature->cls, data.pivot, data.icon, data.text, data.value});
        return status;
    }
    if ((flags & kFeatureInfoLine) != 0) {
        const uint32_t status =
            OrvPltkLineRenderer(*mLayer).ProcessLineData(ctx, feature, layerCode, legend->lines);
        // An error leaves the line status as it was, so 0 stands for lines that were read.
        if (!PltkIsError(status)) legend->lineStatus = 0;
        return status;
    }
    // The area case reads the chart id from ctx right here, so the null test belongs to it; the
    // other two cases just pass ctx on.
    if (ctx == nullptr) return kLayerStatusBadArgs;
    layercontext2_tag layer{};
    const uint32_t status = PltkChart().get_specific_layer(
        ctx->map.chartId, static_cast<int>(feature->layerOffset), &layer);
    if (status != kPltkOk) return status;
    return OrvPltkAreaRenderer(*mLayer).ProcessAreaData(ctx, resources, &layer, feature,
                                                        legend->area);
}

namespace {

// The legend kind of a layer code; kLegendNothing for a layer that is not drawn.
int LegendKindOfLayer(int layerCode) {
    const int type = ch2_GetLayerTypeFromLayerCode(layerCode);
    // Legend kinds are numbered one above the layer types, so type 0 gives kind 1 and type 2 gives
    // kind 3.
    return type <= 2 ? type + 1 : kLegendNothing;
}

// Whatever is neither point nor line counts as an area, so kLegendNothing has to be sorted out
// before the call, as both callers do.
int FeatureInfoFlagOfKind(int kind) {
    return kind == kLegendPoint  ? OrvPltk::kFeatureInfoPoint
           : kind == kLegendLine ? OrvPltk::kFeatureInfoLine
                                 : OrvPltk::kFeatureInfoArea;
}

}  // namespace

bool OrvPltk::GetIconInfo(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                          featurecontext2_tag* feature, PltkLegendInfo* legend) {
    if (feature == nullptr || legend == nullptr) return false;
    // Held until the return, so the layer lookup and the feature data read by ProcessFeatureInfo
    // fall under the same lock.
    PltkCacheLock lock;
    const int kind = LegendKindOfLayer(feature->layerCode);
    // A layer that is not drawn is no failure: the result is true and the legend stays untouched.
    if (kind == kLegendNothing) return true;
    legend->kind = kind;
    return !PltkIsError(
        ProcessFeatureInfo(FeatureInfoFlagOfKind(kind), ctx, resources, feature, legend));
}

// Takes the same path as the legend form of GetIconInfo, with the map and the resources taken from
// the chart context. It returns the status itself, so a caller can tell bad arguments from a
// failed read.
uint32_t OrvPltk::LoadLegendInfo(PltkChartCtx* chart, featurecontext2_tag* feature,
                                 PltkLegendInfo* legend) {
    if (chart == nullptr || feature == nullptr || legend == nullptr) return kLayerStatusBadArgs;
    PltkCacheLock lock;
    const int kind = LegendKindOfLayer(feature->layerCode);
    if (kind == kLegendNothing) return kPltkOk;
    legend->kind = kind;
    return ProcessFeatureInfo(FeatureInfoFlagOfKind(kind), chart->map, chart->resource, feature,
                              legend);
}

void OrvPltk::ProcessTopmarkCorrection(MapContext2_tag* ctx, Gr2D_Point& pivot, int image) {
    OrvPltkPointRenderer(*mLayer).ProcessTopmarkCorrectionPoint(ctx, pivot, image);
}

// Draws around a given point through the point renderer, unlike the overload that prints from the
// current text position. The result is 0 in each case and says nothing about the drawing.
int OrvPltk::DrawSpotSounding(Gr2D_Point centre, float depth, unsigned char unit,
                              bool parentheses) {
    OrvPltkPointRenderer(*mLayer).DrawSpotSounding(mEngine.get(), centre, depth, unit, parentheses);
    return 0;
}

}  // namespace Orvane
