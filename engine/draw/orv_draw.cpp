// The chart drawer: construction, options, chart details, palettes and the
// colour tables of the display mode. Map selection, the drawing passes and
// the image operations are in orv_draw_select.cpp, orv_draw_passes.cpp and
// orv_draw_masks.cpp.

#include "engine/draw/orv_draw.h"

#include <cstring>
#include <memory>

#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_ferrokit_version.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;

// The global settings' lock is taken and released inside each call, before
// any table is read.
int CurrentPaletteId() {
    // Looked up anew on each call, so the colour tables follow a change of the display mode
    // without anything being stored here.
    return GeoColorSettings::MapDisplayModeToID(OrvGlobalSettings::GetInstance().GetDisplayMode());
}

// Multiplied by the diagonal factor, truncated, then rounded up to a multiple
// of 128 (a multiple stays).
int DiagonalSide(int side) {
    // A side of 512 scales to 724 and rounds up to 768. The factor is the square root of two, the
    // ratio of a square's diagonal to its side.
    const int scaled = static_cast<int>(static_cast<double>(side) * 1.414213562);
    return (scaled + 127) / 128 * 128;
}

// The detail options a fast chart keeps on: coast line, navaids,
// annotations, land objects and depth contours.
constexpr int kFastChartOptions[] = {OrvChartDetail::kCoastLine, OrvChartDetail::kNavaids,
                                     OrvChartDetail::kAnnotations, OrvChartDetail::kLandObjects,
                                     OrvChartDetail::kDepthContours};

// The engine's bitmap palette: 16 symbol colours and 6 pin colours.
constexpr int kBitmapPaletteCount = 22;

// Copies the hash table into a map ordered by index. A negative index would turn into a large
// unsigned key.
std::map<uint32_t, Color> ToMap(const std::unordered_map<int, Color>& table) {
    std::map<uint32_t, Color> out;
    for (const auto& [index, colour] : table) out.emplace(static_cast<uint32_t>(index), colour);
    return out;
}

}  // namespace

// ------------------------------------------------------------ colour tables

std::pair<bool, OrvDraw::Palette> OrvDraw::GetPalette() {
    const GeoColorPalette* set = nullptr;
    // A display mode without a colour set gives false and an empty palette.
    if (!GeoColorSettings::GetPalette(CurrentPaletteId(), set) || set == nullptr)
        return {false, {}};
    // The three tables are copied, so the result does not depend on the settings' own storage.
    return {true, Palette{ToMap(set->chart), ToMap(set->symbol), ToMap(set->object)}};
}

std::pair<bool, OrvDraw::FishingRangesColors> OrvDraw::GetFishingRangesColors() {
    std::vector<Color> colours;
    if (!GeoColorSettings::GetFishingRangesColors(CurrentPaletteId(), colours)) return {false, {}};
    FishingRangesColors out;
    out.reserve(colours.size());
    // Table order is kept, so a position here matches the colorIndex that
    // SetMultiDepthShadingRanges looks up in the same table.
    for (const Color& c : colours) out.push_back(c.argb);
    return {true, out};
}

// ------------------------------------------------------------ construction

OrvDraw::OrvDraw(OrvContext& context, BillboardMode billboard, bool tileSupport,
                 bool renderingSupport, Velmarsh::Daz::Image::PixelFormat format, int pixelRatio,
                 bool diagonalCanvas)
    : mBillboardMode(billboard),
      mTileSupport(tileSupport),
      mRenderingSupport(renderingSupport),
      mSelection(std::make_unique<Selection>()),
      mContext(context) {
    // The context supplies the basic size; a diagonal canvas enlarges each side separately.
    int width = context.GetWidth();
    int height = context.GetHeight();
    if (diagonalCanvas) {
        width = DiagonalSide(width);
        height = DiagonalSide(height);
    }
    // The final size goes back into the context, so that context, renderer and chart view all work
    // with the same dimensions.
    context.SetDrawingSize(width, height);

    // The renderer and the chart view are created first because the detail manager and the drawing
    // layers below are given pointers or references to them.
    mPltk = std::make_unique<OrvPltk>(width, height, format, renderingSupport, pixelRatio);
    mPltk->SetDisplayMode(OrvGlobalSettings::GetInstance().GetDisplayMode());
    mChartView = std::make_unique<OrvChartView>(width, height, OrvChartView::kZoomNormal);
    mDetailMgr = std::make_unique<OrvChartDetailMgr>(context, mPltk.get());
    mDrawBP =
        std::make_unique<OrvDrawBP>(context, *mChartView, *mPltk, renderingSupport, tileSupport);
    mDrawUGC = std::make_unique<OrvDrawUGC>(*mChartView, *mPltk, renderingSupport, tileSupport);
    mDrawHLC = std::make_unique<OrvDrawHLC>(*mChartView, *mPltk, tileSupport);
    // Comes after the view is created, because the number of items is calculated from the view's
    // size.
    mPunctualData.resize(static_cast<std::size_t>(GetMaxNoOfPunctualDataToFetch()));
}

OrvDraw::OrvDraw(OrvContext& context, bool billboard, bool tileSupport, bool renderingSupport,
                 Velmarsh::Daz::Image::PixelFormat format, int pixelRatio, bool diagonalCanvas)
    : OrvDraw(context, billboard ? kBillboardPunctual : kBillboardNone, tileSupport,
              renderingSupport, format, pixelRatio, diagonalCanvas) {}

// The layers borrow the view and the renderer: they go first.
OrvDraw::~OrvDraw() {
    mPunctualData.clear();
    mDrawHLC.reset();
    mDrawUGC.reset();
    mDrawBP.reset();
    mDetailMgr.reset();
    mChartView.reset();
    mPltk.reset();
}

void OrvDraw::StopDrawing() { mPltk->RequestStop(); }

bool OrvDraw::SetTopDownPhoto(TopDownPhotoMode mode) { return mPltk->SetTopDownPhoto(mode); }

bool OrvDraw::SetRotationAngle(int degrees) { return mPltk->SetRotationAngle(degrees); }

// ------------------------------------------------------------ options

const char* OrvDraw::GetVersion() { return Ferrokit::GetVersion(); }

bool OrvDraw::SetContourMode(DetailOption option) { return mPltk->SetContourMode(option); }

bool OrvDraw::SetPresentation(PresentationType presentation) {
    // The presentation is stored in the global settings as well as in this renderer, so it reaches
    // beyond this drawer. The return value is the renderer's answer alone.
    OrvGlobalSettings::GetInstance().SetPresentation(presentation);
    return mPltk->SetPresentation(presentation);
}

bool OrvDraw::SetColouredSeabedArea(DetailOption option) {
    return mPltk->SetColouredSeabedArea(option);
}

bool OrvDraw::SetSpotSoundingsLimit(float limit) { return mPltk->SetSpotSoundingsLimit(limit); }

bool OrvDraw::SetHideRocksLimit(float limit) { return mPltk->SetHideRocksLimit(limit); }

bool OrvDraw::SetMapBoundaryMode(MapBoundaryMode mode) {
    // False means that the mode was already set, not that it was refused.
    if (mode == mMapBoundaryMode) return false;
    mMapBoundaryMode = mode;
    return true;
}

bool OrvDraw::SetOverZoomDrawingMode(OverZoomDrawingMode mode, Color color) {
    // A change of either the mode or the colour is enough to count as a change.
    if (mode == mOverZoomMode && color == mOverZoomColor) return false;
    mOverZoomMode = mode;
    mOverZoomColor = color;
    return true;
}

bool OrvDraw::SetPixelRatio(int ratio) { return mPltk->SetPixelRatio(ratio); }

int OrvDraw::GetPixelRatio() const { return mPltk->GetPixelRatio(); }

bool OrvDraw::SetEasyViewMode(DetailOption option) {
    const bool changed = mPltk->SetEasyViewMode(option);
    // The view gets a step of +1 for on and -1 for off, so it must follow real changes only;
    // repeating the same option must not move the zoom again.
    if (changed) {
        mChartView->SetZoomSteps(option == 1 ? 1 : -1);
        mDrawBP->SetEasyView(option);
    }
    return changed;
}

int OrvDraw::GetRotationAngle() const { return mPltk->GetRotationAngle(); }

bool OrvDraw::SetDrawDepthAreas(DepthAreaDrawingMode mode) {
    return mPltk->SetDrawDepthAreas(mode);
}

bool OrvDraw::SetSafetyDepth(float depth) {
    // The depth is passed with the depth unit that the global settings hold at the time of this
    // call.
    return mPltk->SetSafetyDepth(depth, OrvGlobalSettings::GetInstance().GetDepthUnit());
}

bool OrvDraw::SetContoursDepth(float first, float second) {
    return mPltk->SetContoursDepth(first, second);
}

void OrvDraw::GetSafetyDepths(DepthUnit unit, const unsigned** table, unsigned& count) const {
    mPltk->GetSafetyDepths(unit, table, count);
}

void OrvDraw::GetContoursDepths(DepthUnit unit, const unsigned** table, unsigned& count) const {
    mPltk->GetContoursDepths(unit, table, count);
}

bool OrvDraw::SetPoolWaterLevel(float level) { return mPltk->SetPoolWaterLevel(level); }

bool OrvDraw::SetShallowDepthLimit(float limit) { return mPltk->SetShallowDepthLimit(limit); }

bool OrvDraw::SetDepthStrip(float from, float to) { return mPltk->SetDepthStrip(from, to); }

// The fill is the band's colour lightened (darkened at night), the second
// colour the same hue at lightness 0.6.
bool OrvDraw::SetMultiDepthShadingRanges(const std::vector<DepthShadingRange>& ranges) {
    PltkDepthShadingRanges bands;
    std::vector<Color> table;
    if (GeoColorSettings::GetFishingRangesColors(CurrentPaletteId(), table)) {
        // Hue and saturation are kept and only the lightness is replaced: a table colour of
        // lightness 0.5 is filled at 0.9 by day and at 0.3 by night.
        const float fillLightness = DrawInternal::IsNightMode() ? 0.3f : 0.9f;
        // Walked backwards, so the last range of the caller's list is the first one added to the
        // bands.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
            // An index beyond the colour table drops this range only; the others are still added.
            if (it->colorIndex >= table.size()) continue;
            int hue = 0;
            float saturation = 0.0f;
            float lightness = 0.0f;
            table[it->colorIndex].ToHSL(hue, saturation, lightness);
            const float secondLightness = 0.6f;
            bands.AddRange({Color::fromHSL(hue, saturation, fillLightness),
                            Color::fromHSL(hue, saturation, secondLightness), it->from, it->to});
        }
    }
    // Without a colour table, or with no usable range, an empty set is still handed to the
    // renderer.
    return mPltk->SetMultiDepthShadingRanges(bands);
}

bool OrvDraw::DepthRangeBehaviour(DetailOption option) {
    return mPltk->DepthRangeBehaviour(option);
}

bool OrvDraw::MultiDepthShadingBehaviour(DetailOption option) {
    return mPltk->MultiDepthShadingBehaviour(option);
}

bool OrvDraw::InvertDepthShading(DetailOption option) { return mPltk->InvertDepthShading(option); }

bool OrvDraw::SetFishingDataFlag(bool on) {
    if (on == GetFishingDataFlag()) return false;
    // The flag lives in the context and not in the drawer, so whatever else uses this context sees
    // the change too.
    mContext.SetFishingDataFlag(on ? 1 : 0);
    return true;
}

bool OrvDraw::GetFishingDataFlag() const { return mContext.GetFishingDataFlag() != 0; }

bool OrvDraw::SetS57DataFlag(bool on) {
    if (on == GetS57DataFlag()) return false;
    // This flag also decides the display mode: SetCurrentDisplayMode selects S57 from it unless
    // the global mode is night.
    mContext.SetS57DataFlag(on ? 1 : 0);
    return true;
}

bool OrvDraw::GetS57DataFlag() const { return mContext.GetS57DataFlag() != 0; }

// A static call on the renderer class, so it is not tied to this drawer's own renderer.
void OrvDraw::EnableLegacyAnnotationMode(bool on) { OrvPltk::EnableLegacyAnnotationMode(on); }

bool OrvDraw::SetFathomweavesMode(DetailOption mode) {
    if (mode == mFathomweaveMode) return false;
    mFathomweaveMode = mode;
    return true;
}

bool OrvDraw::FathomweaveIsVisible() const {
    // Three conditions must hold together: the option is on, the active flag is set and the zoom
    // level is below 6, so level 5 still shows and level 6 does not.
    return mFathomweaveMode != 0 && mFathomweaveActive && mChartView->GetZoomLevel() < 6;
}

void OrvDraw::EnableProfiling(bool on) { mPltk->GetProfiler().Enable(on); }

bool OrvDraw::GetProfilingInfo(UNI::String& out) {
    // With profiling off, `out` keeps whatever the caller had in it.
    if (!mPltk->GetProfiler().IsEnable()) return false;
    PltkProfiler::ProfilerView view;
    mChartView->GetScreenSize(view.screenWidth, view.screenHeight);
    OrvGeoRect extents;
    mChartView->GetExtents(extents, true);
    // Each corner as "<latitude> ,<longitude>".
    auto cornerText = [](const OrvGeoPoint& corner) {
        UNI::String latitude;
        UNI::String longitude;
        corner.ToLatLonStrings(latitude, longitude);
        return UNI::String(latitude.toUtf8() + " ," + longitude.toUtf8());
    };
    view.lowerLeft = cornerText(extents.lowerLeft);
    view.upperRight = cornerText(extents.upperRight);
    out = GetProfilingInfo_JSON(view);
    return !out.empty();
}

UNI::String OrvDraw::GetProfilingInfo_JSON(const PltkProfiler::ProfilerView& view) const {
    // The profiler knows charts by number only; the callback supplies name, edition and date for
    // each number it asks about.
    return mPltk->GetProfiler().ToJson(view, [this](int chart) {
        PltkProfiler::ChartDetails details;
        // GetChartDetails writes edition and date through its reference parameters while its
        // return value becomes the name.
        details.name = GetChartDetails(chart, details.edition, details.date);
        return details;
    });
}

bool OrvDraw::BackgroundOpacity(float opacity) {
    // Written as a negated range test so that NaN is refused as well, since every comparison with
    // NaN is false. A refused value leaves the old opacity in place.
    if (!(opacity >= 0.0f && opacity <= 1.0f)) return false;
    // The fraction is cut off: 0.5 is stored as 127, and GetBackgroundOpacity then returns about
    // 0.498.
    mBackgroundOpacity = static_cast<int>(opacity * 255.0f);
    return true;
}

float OrvDraw::GetBackgroundOpacity() const {
    return static_cast<float>(mBackgroundOpacity) / 255.0f;
}

bool OrvDraw::SetZoomMode(TypeOfZoom zoom) {
    if (zoom == mZoomType) return false;
    // The view receives the difference between the new and the old type, so this has to run before
    // mZoomType is overwritten.
    mChartView->SetZoomSteps(static_cast<int>(zoom) - static_cast<int>(mZoomType));
    mZoomType = zoom;
    return true;
}

bool OrvDraw::ActivateFastChart(bool on) {
    if (on == mFastChart) return false;
    if (on) {
        // The current settings must be stored before the next call replaces them, otherwise
        // switching the fast chart off would have nothing to restore.
        mPltk->StoreSettingsForFastChart();
        mPltk->SetFastChartSettings();
        // The advanced list serves as a template: its values are all set to 0, then the few fast
        // chart options are switched back on.
        GetChartDetailsAdvanced(mFastChartDetails);
        for (OrvChartDetail& detail : mFastChartDetails) detail.value = 0;
        for (int option : kFastChartOptions) {
            // Option numbers are used as positions in the list, so one beyond the end of a shorter
            // list is passed over.
            if (static_cast<std::size_t>(option) < mFastChartDetails.size())
                mFastChartDetails[static_cast<std::size_t>(option)].value = 1;
        }
        // Spot soundings follow the user's first detail; before the user set
        // any they stay off rather than read an empty list.
        if (!mFastChartDetails.empty() && !mChartDetails.empty())
            mFastChartDetails[0].value = mChartDetails[0].value;
        mDetailMgr->SetChartSettings(mFastChartDetails);
    } else {
        mPltk->RestoreSettingsForFastChart();
        mDetailMgr->GetStandardSettings(mFastChartDetails);
        // The user's own list is applied again, including any changes SetChartDetails stored while
        // the fast chart was on.
        mDetailMgr->SetChartSettings(mChartDetails);
    }
    // From here on the flag tells SetChartDetails which of the two lists goes to the detail
    // manager.
    mFastChart = on;
    return true;
}

// 3500 punctual items for a view of 512 x 512, in proportion to the view.
int OrvDraw::GetMaxNoOfPunctualDataToFetch() const {
    const float pixels = static_cast<float>(mChartView->GetViewSize());
    // The factor is 3500 / (512 * 512); a view of 1024 x 1024 gives 14000 items.
    const float capacity = pixels * 0.01335144f;
    // The bounds keep the conversion to an integer defined. A value outside them counts as 0 and,
    // like a result below one item, falls back to 3500.
    const unsigned count =
        capacity > 0.0f && capacity < 2147483647.0f ? static_cast<unsigned>(capacity) : 0u;
    return count == 0 ? 3500 : static_cast<int>(count);
}

float OrvDraw::GetViewRange() const { return mChartView->GetRange(); }

double OrvDraw::GetOrvaneRange() const { return mChartView->GetOrvaneRange(); }

bool OrvDraw::PunctualDataIsSlackCurrent(const SPunctualData& data) {
    // Only current stations with at least one item qualify; testing for empty first makes the
    // front() below valid.
    if (data.category != OrvDrawBP::kCurrentStations || data.items.empty()) return false;
    // Only the low 24 bits of the first item's icon are compared, so 0x0100000D counts as 13.
    const uint32_t icon = data.items.front().icon & 0xFFFFFFu;
    return icon == 13 || icon == 27;
}

bool OrvDraw::SetBpIconVisibility(int category, int range) {
    return mDrawBP->SetBpIconVisibility(category, range);
}

Color OrvDraw::GetBackGroundColor() const { return mPltk->GetBackGroundColor(); }

bool OrvDraw::SetRegionFilterSubSet(int subset) {
    // Both bounds are accepted values; anything outside them is refused and the previous subset
    // stays.
    if (subset < OrvRegionsDataSet::kEmpty || subset > OrvRegionsDataSet::kCustom) return false;
    mRegionSubset = subset;
    return true;
}

// ------------------------------------------------------------ chart details

void OrvDraw::SetCurrentDisplayMode() const {
    // Night takes precedence over the S57 flag, and S57 over day. A global mode other than night
    // ends as day when the flag is clear.
    DisplayMode mode = DisplayMode::Day;
    if (OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night)
        mode = DisplayMode::Night;
    else if (mContext.GetS57DataFlag() != 0)
        mode = DisplayMode::S57;
    mPltk->SetDisplayMode(mode);
}

namespace {

// The manager's texts and layer switches depend on the depth unit and the
// display mode, so both are brought up to date first.
void PrepareDetails(OrvPltk& renderer, const OrvDraw& drawer) {
    renderer.SetDepthUnit(OrvGlobalSettings::GetInstance().GetDepthUnit());
    drawer.SetCurrentDisplayMode();
}

}  // namespace

void OrvDraw::GetChartDetailsStandard(std::vector<OrvChartDetail>& out) {
    PrepareDetails(*mPltk, *this);
    mDetailMgr->GetStandardSettings(out);
}

void OrvDraw::GetChartDetailsAdvanced(std::vector<OrvChartDetail>& out) const {
    PrepareDetails(*mPltk, *this);
    mDetailMgr->GetAdvancedChartSettings(out);
}

void OrvDraw::BuildChartDetailsAdvanced(std::vector<OrvChartDetail>& out) {
    OrvChartDetailMgr::BuildAdvancedChartSettings(out);
}

bool OrvDraw::SetChartDetails(std::vector<OrvChartDetail>& list) {
    PrepareDetails(*mPltk, *this);
    // The caller may pass the stored list itself, in which case there is nothing to copy.
    if (&list != &mChartDetails) mChartDetails = list;
    // While the fast chart is on, the new list is only stored and the fast chart's list is applied
    // in its place.
    return mDetailMgr->SetChartSettings(mFastChart ? mFastChartDetails : list);
}

std::vector<OrvChartDetail> OrvDraw::SetChartDetailsAll(bool standard) {
    std::vector<OrvChartDetail> list;
    if (standard)
        GetChartDetailsStandard(list);
    else
        GetChartDetailsAdvanced(list);
    // Switches every entry on. As the list goes through SetChartDetails, it also replaces the
    // stored user list.
    for (OrvChartDetail& detail : list) detail.value = 1;
    SetChartDetails(list);
    return list;
}

UNI::String OrvDraw::GetChartDetailsString(const std::vector<OrvChartDetail>& list,
                                           unsigned index) const {
    PrepareDetails(*mPltk, *this);
    // An index past the end, which includes any index into an empty list, gives an empty text.
    if (index >= list.size()) return UNI::String();
    return OrvChartDetailMgr::GetUserInterfaceString(list, index);
}

// ------------------------------------------------------------ palettes

bool OrvDraw::GetPltkPaletteStd(PltkPaletteType type, std::vector<PltkPaletteItem>& out) const {
    out.clear();
    switch (type) {
        case kPltkPaletteChart:
        case kPltkPaletteSymbol:
            for (int i = 0; i < kChartPaletteCount; ++i) {
                // Opaque black is the starting value and remains if the lookup does not set a
                // colour.
                Color colour(0xFF000000u);
                mPltk->GetPaletteEntry(type, i, colour);
                // Chart entries are marked 1 and symbol entries 0; SetPltkPalette checks the mark
                // for chart items.
                out.push_back({type == kPltkPaletteChart ? 1 : 0, i, colour});
            }
            return true;
        case kPltkPaletteObject:
            for (int j = 0; j < kObjectColorCount; ++j) {
                Color colour(0xFF000000u);
                mPltk->GetObjectEntry(j, colour);
                // Each object colour is listed three times, with markers 0, 1 and 2, so the list
                // has three items per colour index.
                for (int marker = 0; marker < 3; ++marker) out.push_back({marker, j, colour});
            }
            return true;
        default:
            return false;
    }
}

bool OrvDraw::SetPltkPalette(PltkPaletteType type, const std::vector<PltkPaletteItem>& items) {
    Orv2DEngine* engine = mPltk->GetContext();
    switch (type) {
        case kPltkPaletteChart:
            for (const PltkPaletteItem& item : items) {
                // Items with another marker or an index out of range are skipped one by one, and
                // the remaining items are still applied.
                if (item.marker == 1 && item.index >= 0 && item.index < kChartPaletteCount)
                    mPltk->SetPaletteEntry(engine, kPltkPaletteChart, item.index, item.color);
            }
            break;
        case kPltkPaletteSymbol:
            // The engine's bitmap palette has 22 entries; an index beyond it
            // would write outside.
            for (const PltkPaletteItem& item : items) {
                if (item.index >= 0 && item.index < kBitmapPaletteCount)
                    mPltk->SetPaletteEntry(engine, kPltkPaletteSymbol, item.index, item.color);
            }
            break;
        case kPltkPaletteObject:
            // The marker is not looked at, so the three items per index that GetPltkPaletteStd
            // produces are applied one after another.
            for (const PltkPaletteItem& item : items) mPltk->SetObjectEntry(item.index, item.color);
            break;
        default:
            return false;
    }
    // Runs once after all entries have been written; an unknown palette type has already returned
    // by then.
    mPltk->SetModeColors();
    return true;
}

// ------------------------------------------------------------ chart facts

UNI::String OrvDraw::GetMapName(int chartId, int textNumber) {
    auto resources = std::make_unique<ResourceContext2_tag>();
    // The context is initialised before the load fills it, and it lives only for this call. A
    // failed load or text lookup gives an empty name.
    ctk2r_InitResourceContext(resources.get());
    if (ctk2r_LoadResourceContextWithLock(resources.get(), chartId, nullptr) != CH2_OK)
        return UNI::String();
    char buffer[200] = {};
    // Goes in as the room available, one byte short of the buffer so that a final zero remains,
    // and is then used as the length of the text.
    unsigned short length = sizeof(buffer) - 1;
    if (ch2_GetUTF8ResourceTextWithLock(textNumber, resources.get(), buffer, &length) != CH2_OK)
        return UNI::String();
    return UNI::String(buffer, length);
}

UNI::String OrvDraw::GetChartDetails(const int& chartId, unsigned& edition,
                                     UNI::String& date) const {
    // Both outputs are cleared first, so a chart whose information cannot be read reports edition
    // 0 and an empty date, while its file name is still returned.
    edition = 0;
    date = UNI::String();
    std::string path = OrvChart::GetInstance().GetFileName(chartId).toUtf8();
    const std::size_t slash = path.find_last_of('/');
    // Keeps only what follows the last slash: "a/b/c.x" becomes "c.x", and a name without a slash
    // stays whole.
    if (slash != std::string::npos) path.erase(0, slash + 1);
    EChartInfo2_tag info{};
    // The sign is checked before the cast, since -1 would otherwise become chart number
    // 4294967295.
    if (chartId >= 0 && ch2_ChartInfo(static_cast<uint32_t>(chartId), &info) == CH2_OK) {
        edition = info.word15;
        date = UNI::String(info.editionDate, std::strlen(info.editionDate));
    }
    return UNI::String(path.c_str());
}

}  // namespace Orvane
