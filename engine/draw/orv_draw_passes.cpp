// The chart drawer's drawing passes: the fishing logic above them, the fixed
// order of area, line and point passes over the selected maps of each chart
// file type, the over-zoom rules, the retry after a read error, and the image
// and mask handed back.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/draw/orv_draw_topdown.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using DrawInternal::PassFilter;
using DrawInternal::Seam;
using ChartError = OrvGenericException<eInternalErrorType>;

using DrawInternal::kBaseCharts;
using DrawInternal::kCommunityDepth;
using DrawInternal::kS57Charts;
// Together with the class below, this layer is hidden while community depth supplies the depth
// areas (see DrawMapsPrivate).
constexpr int kLakeAreasLayer = 58;
constexpr int kRiversClass = 122;
constexpr int kAreaGeometry = 2;
constexpr uint32_t kPunctualHalo = 0x00FFFFF0u;
// Feature-reading flags of the renderer: community-depth files and the rest.
constexpr int32_t kReadCommunityDepth = 8;
constexpr int32_t kReadCharts = 2;

// Ends a drawing from inside a walk; DrawMapsPrivate catches it. A stop takes the same way out as
// a read error, so the handlers ask IsStopRequested to tell them apart.
[[noreturn]] void ThrowChartError(int line) {
    throw ChartError("orv_draw_passes", line, eInternalIoError);
}

}  // namespace

// ------------------------------------------------------------ entry points

bool OrvDraw::DrawMaps(TypeOfDrawing drawing, bool maskEnabled, bool clear, bool region) {
    // A drawing that clears starts a new profile. One laid over an existing frame keeps adding to
    // the profile of the earlier passes.
    if (clear) mPltk->GetProfiler().Reset();
    // Shading goes with the area and line passes. A drawing of points alone lies over a chart that
    // may be shaded already, and shading it again would darken it twice.
    const bool coverage = (drawing & (kDrawAreas | kDrawLines)) != 0;
    const bool result = DrawMapsWithFishingLogic(drawing, maskEnabled, clear, coverage);
    // The region mask shades the chart like the tile coverage, before the
    // punctual data is drawn over it.
    if (result && coverage && region && !mPltk->IsStopRequested()) MaskOutsideRegions();
    if ((drawing & (kDrawOutdoorAndPoints | kDrawPoints)) != 0) {
        const int capacity = GetMaxNoOfPunctualDataToFetch();
        mPunctualData.assign(static_cast<std::size_t>(capacity), SPunctualData());
        Color halo(kPunctualHalo);
        // Goes in as the room available and comes back as the number of records to draw, so it has
        // to be set again before the second retrieval.
        int count = capacity;
        if (RetrievePunctualDataWithFishingLogic(mPunctualData.data(), &count, 0, drawing, true,
                                                 true))
            DrawPunctualData(mPunctualData.data(), count, halo);
        if ((drawing & kDrawDynamicIcons) != 0) {
            // The second retrieval draws the tide and current stations as
            // static icons, then their marks go back as they were.
            const bool tides = mDrawBP->IsCategoryDynamic(OrvDrawBP::kTideStations);
            const bool currents = mDrawBP->IsCategoryDynamic(OrvDrawBP::kCurrentStations);
            mDrawBP->SetCategoryDynamic(OrvDrawBP::kTideStations, false);
            mDrawBP->SetCategoryDynamic(OrvDrawBP::kCurrentStations, false);
            count = capacity;
            const bool retrieved = RetrievePunctualDataWithFishingLogic(
                mPunctualData.data(), &count, 1, drawing, true, true);
            // Put back before the result is looked at, so a failed retrieval leaves the categories
            // as they were too.
            mDrawBP->SetCategoryDynamic(OrvDrawBP::kTideStations, tides);
            mDrawBP->SetCategoryDynamic(OrvDrawBP::kCurrentStations, currents);
            if (retrieved) DrawPunctualData(mPunctualData.data(), count, halo);
        }
        // The records go (with their names and items), their room stays:
        // every tile drawn takes the same capacity again, and a megabyte
        // given back and taken anew each time is a megabyte of fresh pages
        // the next drawing faults in.
        mPunctualData.clear();
    }
    // Done after the last painting and for a failed drawing as well, because the engine's palette
    // can change on the way, for example through AddMergeColorToPalette.
    SetImagePalette(mPltk->GetContext(), mPltk->GetImage());
    return result;
}

// Chart pixels that already have the merge colour are moved one step off it
// (the lowest bit of the packed pixel, an invisible change), so that the
// merge takes the other drawing's pixels only where the coverage was painted.
// Only the direct-colour formats that the merge compares are touched.
void OrvDraw::ReserveMergeColor(OrvImage& image, Color mask) {
    using Velmarsh::Daz::Image::PixelFormat;
    switch (image.format) {
        case PixelFormat::Rgb565:
        case PixelFormat::Argb1555:
        case PixelFormat::Argb4444:
        case PixelFormat::Rgba4444:
            break;
        default:
            return;
    }
    if (image.pixels == nullptr) return;
    const uint16_t packed = static_cast<uint16_t>(mask.Pixel(image.format));
    for (int32_t y = 0; y < image.height; ++y) {
        uint16_t* row =
            reinterpret_cast<uint16_t*>(image.pixels) + static_cast<std::size_t>(y) * image.stride;
        for (int32_t x = 0; x < image.width; ++x) {
            // If the merge colour packs to 0x07E0, a chart pixel of that value becomes 0x07E1,
            // which the merge no longer matches.
            if (row[x] == packed) row[x] = static_cast<uint16_t>(packed ^ 1u);
        }
    }
}

// A palette image can be painted only in colours of the engine's palette,
// which holds no merge colour of its own: it joins as one more entry (the
// next clear gives the engine its chart palette back).
void OrvDraw::AddMergeColorToPalette(Orv2DEngine* engine) const {
    if (engine == nullptr ||
        mPltk->GetImage()->format != Velmarsh::Daz::Image::PixelFormat::Indexed8)
        return;
    uint32_t colours[256];
    const uint32_t count = engine->GetPalette(colours, 256);
    // The count test also guards the write below: with 256 colours there is no free index, and the
    // palette stays as it is.
    if (std::find(colours, colours + count, kMaskColor) != colours + count || count >= 256) return;
    colours[count] = kMaskColor;
    engine->SetPalette(colours, count + 1);
}

// With fishing data and community depth both in use, the view is drawn twice. The first result is
// kept aside and then replaces the second inside the coverage polygons, which are painted in the
// merge colour to mark the place.
bool OrvDraw::DrawMapsWithFishingLogic(TypeOfDrawing drawing, bool maskEnabled, bool clear,
                                       bool drawCoverage) {
    if (!GetFishingDataFlag() || mFathomweaveMode == 0) {
        // The selection comes first, since the drawing walks only what mSelection holds.
        SelectMapsPrivate();
        const bool result = DrawMapsStandard(drawing, maskEnabled, clear, drawCoverage);
        DrawMapBoundaries(drawing);
        return result;
    }
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    std::vector<std::vector<OrvGeoPoint>> coverage;
    {
        OrvTile tiles(mContext.GetDrawingWidth(), mContext.GetDrawingHeight(), false);
        tiles.GetCoveragePolygonsList(UNI::String("UGD08"), extents.lowerLeft, extents.upperRight,
                                      coverage);
    }
    if (coverage.empty()) {
        mFathomweaveActive = false;
        SelectMapsPrivate();
        const bool result = DrawMapsStandard(drawing, maskEnabled, clear, drawCoverage);
        mFathomweaveActive = true;
        DrawMapBoundaries(drawing);
        return result;
    }

    Orv2DEngine* engine = mPltk->GetContext();
    OrvImage* image = mPltk->GetImage();
    // Each attempt selects its maps anew because a drawing alters the selection: S-57 charts are
    // subtracted from the base charts, and point walks on tiles widen the rectangles. A second
    // attempt needs permission to clear, or the remains of the first would stay in the frame.
    auto drawOnce = [&]() {
        SelectMapsPrivate();
        bool drawn = DrawMapsPrivate(drawing, maskEnabled, clear);
        if (!drawn && clear && !mPltk->IsStopRequested() && SelectMapsPrivate())
            drawn = DrawMapsPrivate(drawing, maskEnabled, true);
        return drawn;
    };

    // Pass 1: the community depth without fishing shading.
    const uint8_t fishing = mContext.GetFishingDataFlag();
    mContext.SetFishingDataFlag(0);
    const bool first = drawOnce();
    if (first) SetImagePalette(engine, image);
    // Restored before the result is tested, so a failed pass leaves the context's flag as it was.
    mContext.SetFishingDataFlag(fishing);
    if (!first) return false;
    // A copy, because the second pass draws into the same image. The palette was brought up to
    // date just before, so the copy keeps the colours it was drawn with.
    OrvImage communityDepth(*image);

    // Pass 2: the fishing shading without the community depth.
    const bool active = mFathomweaveActive;
    mFathomweaveActive = false;
    const bool second = drawOnce();
    mFathomweaveActive = active;
    if (!second) return false;

    SetImagePalette(engine, image);
    // Three steps in a fixed order: chart pixels leave the merge colour, the palette gains it, and
    // the polygons are painted in it. If the polygons came first, this call would move their
    // pixels off the colour as well, and the merge would find nothing.
    ReserveMergeColor(*image, Color(kMaskColor));
    AddMergeColorToPalette(engine);
    DrawRegionMask(coverage, Color(kMaskColor));
    DrawMapBoundaries(drawing);
    // Fetched again, because the image's palette was last set before the merge colour joined the
    // engine's.
    SetImagePalette(engine, image);
    // The merge colour is left out of the darkening: a darkened marker would no longer match when
    // the community depth is blended in on the next line.
    if (drawCoverage) DarkenImageExceptColor(*image, Color(kMaskColor));
    BlendImageInColor(communityDepth, Color(kMaskColor));
    SetContextPalette(image, engine);
    return true;
}

bool OrvDraw::DrawMapsStandard(TypeOfDrawing drawing, bool maskEnabled, bool clear,
                               bool drawCoverage) {
    // Only a drawing that clears can be repeated. Without the clear, the second attempt would be
    // painted over what the failed one left behind.
    if (!DrawMapsPrivate(drawing, maskEnabled, clear)) {
        // The retry runs on a new selection, which leaves out a map that the
        // failed drawing invalidated; a stopped drawing is not retried.
        if (!clear || mPltk->IsStopRequested() || !SelectMapsPrivate() ||
            !DrawMapsPrivate(drawing, maskEnabled, true))
            return false;
    }
    Orv2DEngine* engine = mPltk->GetContext();
    OrvImage* image = mPltk->GetImage();
    SetImagePalette(engine, image);
    if (drawCoverage) {
        DrawTileCoverage(*image);
        // Handed back to the engine after the shading, so that what is painted next starts from
        // the image's present palette.
        SetContextPalette(image, engine);
    }
    return true;
}

bool OrvDraw::DrawMapsSetup(TypeOfDrawing drawing, bool clear) {
    if (!mRenderingSupport) return false;
    mPltk->SetDepthUnit(OrvGlobalSettings::GetInstance().GetDepthUnit());
    SetCurrentDisplayMode();
    Orv2DEngine* engine = mPltk->GetContext();
    // Opaque black goes to the raster rotation when the frame is not cleared; otherwise the
    // clearing colour takes its place.
    Color start(0xFF000000u);
    if (clear) {
        const uint32_t background = mPltk->GetBackGroundColor().argb;
        start = Color((background & 0x00FFFFFFu) |
                      (static_cast<uint32_t>(mBackgroundOpacity & 0xFF) << 24));
        // A clear that fails makes the whole drawing fail.
        if (!mPltk->ClearContext(engine, start)) return false;
    }
    // Fills the rectangles of the over-zoomed charts that SkipDrawForOverzoom leaves out in this
    // mode. Both tests, an over-zoom above 0 and a map level above 5, must stay alike, or a chart
    // would be filled and drawn, or neither.
    if (mOverZoomMode == 3) {
        const auto& records = mSelection->records[kBaseCharts];
        for (int i = 0; i < mSelection->counts[kBaseCharts]; ++i) {
            const MapSelect_tag& record = records[i];
            if (record.overZoom <= 0 || record.mapLevel <= 5) continue;
            for (int r = 0; r < std::min(record.rectCount, kCqMaxSelectRects); ++r) {
                const ViewCorners_tag& c = record.rects[r];
                mPltk->FillRectangle(engine, c.x1, c.y1, c.x2, c.y2, mOverZoomColor.argb);
            }
        }
        engine->ResetClipRect();
    }
    // The text goes in before the charts, so charts drawn later paint over it. Point-only drawings
    // leave it out, as they go on top of a finished chart.
    if ((drawing & (kDrawAreas | kDrawLines)) != 0 && mNoCoverageText) {
        if (FathomweaveIsVisible()) {
            DrawTextForNoCoverage(
                UNI::String("Sorry\nNo Fathomweaves available\nfor this area yet"),
                UNI::String("ugd"));
        } else if (mOverZoomMode == 4) {
            DrawTextForNoCoverage(UNI::String(), UNI::String("qz2"));
        }
    }
    // Begun after the clear, the fills and the text; DrawMapsPrivate ends it once its raster
    // passes are through.
    mPltk->StartRasterRotation(engine, clear, start);
    return true;
}

// Draws one selection in a fixed order: land, depth areas, other areas, lines, over-zoom marks and
// points. A filter decides what the next walk may draw, and kRestore lifts it again before the
// following one is set.
bool OrvDraw::DrawMapsPrivate(TypeOfDrawing drawing, bool maskEnabled, bool clear) {
    // Each run lowers the renderer's stop flag, so a stop that falls between two runs would be
    // forgotten here. That is why OrvDrawOverlay keeps a flag of its own.
    mPltk->ClearStop();
    mPltk->GetWindowInfo().vertexCount = 0;
    const bool fathomweave = FathomweaveIsVisible();
    const bool fishing = GetFishingDataFlag();
    const bool s57 = GetS57DataFlag();
    if (s57) {
        // The base count is passed by address, so the base list can shrink where S-57 charts take
        // over. The change stays in mSelection, and a repeated drawing therefore selects again
        // first.
        cq_SubtractMaps(mSelection->records[kS57Charts].data(), mSelection->counts[kS57Charts],
                        mSelection->records[kBaseCharts].data(), &mSelection->counts[kBaseCharts]);
    }
    const int dredgedType = s57 ? kS57Charts : kBaseCharts;

    // Undoes the hiding that an earlier drawing with community depth may have left, before this
    // drawing decides for itself.
    mPltk->restoreLayerVisibility(kLakeAreasLayer);
    mPltk->restoreFeatureVisibility(kRiversClass);
    PltkConstDatabase& settings = mPltk->GetSettings();
    const DepthAreaDrawingMode savedDepthMode = settings.depthAreaDrawingMode;
    const PL_TOGGLE savedMultiRange = settings.multiDepthShadingBehaviour;
    // The settings belong to the renderer and outlive this drawing, so each return below calls
    // this first.
    auto restoreSettings = [&]() {
        settings.depthAreaDrawingMode = savedDepthMode;
        settings.multiDepthShadingBehaviour = savedMultiRange;
    };

    int depthType = kBaseCharts;
    // S-57 data takes precedence: with it on, depthType stays on the base charts even while
    // community depth is visible. Otherwise community depth supplies the depth areas and depth
    // lines, and land and other areas still come from the base charts.
    if (!s57 && fathomweave) {
        mPltk->setLocalLayerVisibility(kLakeAreasLayer, -1.0f, -1.0f);
        mPltk->setLocalFeatureVisibility(kRiversClass, kAreaGeometry, -1.0f, -1.0f);
        if (settings.depthAreaDrawingMode == 1) settings.depthAreaDrawingMode = 3;
        depthType = kCommunityDepth;
    }
    if (!fathomweave && !fishing) settings.multiDepthShadingBehaviour = kToggleOff;

    // Without rendering support nothing is drawn and the drawing counts as
    // done; a clear that fails is a failed drawing.
    if (!mRenderingSupport || !DrawMapsSetup(drawing, clear)) {
        restoreSettings();
        return !mRenderingSupport;
    }

    const DrawInternal::DrawSeam& seam = Seam();
    auto filter = [&](PassFilter step) { seam.filter(*mDetailMgr, step); };
    // One walk of the base charts, and of the S-57 charts when they are on.
    auto walkCharts = [&](int type) {
        DrawLayers(type, nullptr);
        if (s57) DrawLayers(kS57Charts, nullptr);
    };
    std::vector<uint8_t> flags;
    try {
        if ((drawing & kDrawAreas) != 0) {
            filter(PassFilter::kLandAreas);
            walkCharts(kBaseCharts);
            filter(PassFilter::kRestore);
            filter(PassFilter::kDepthAreas);
            // The flags hold one byte for each map of this type, telling DrawDredgedAreas where
            // depth areas were drawn. Base and S-57 flags match the charts it walks.
            // Community-depth flags count other maps than the base charts walked there, which is
            // why it ignores them while community depth is visible.
            const int flagged = s57 ? kS57Charts : depthType;
            flags.assign(kSelectionCapacity, 0);
            if (s57) DrawLayers(depthType, nullptr);
            DrawLayers(flagged, flags.data());
            // Its place matters: land and depth areas are drawn by now, dredged and other areas
            // are not.
            if (maskEnabled) mPltk->CopyMaskLayers();
            // Dredged areas are depth areas: they keep the depth-area filter.
            DrawDredgedAreas(dredgedType, flags.data());
            filter(PassFilter::kRestore);
            filter(PassFilter::kAreas);
            walkCharts(kBaseCharts);
            filter(PassFilter::kRestore);
        }
        if ((drawing & kDrawLines) != 0) {
            settings.outdoorLinePass = 0;
            filter(PassFilter::kDepthLines);
            // Depth lines come from the same source as the depth areas, so lines and shading
            // agree.
            walkCharts(depthType);
            filter(PassFilter::kRestore);
            filter(PassFilter::kLines);
            walkCharts(kBaseCharts);
            filter(PassFilter::kRestore);
            filter(PassFilter::kLastSpatial);
            walkCharts(kBaseCharts);
            filter(PassFilter::kRestore);
        }
        // In this mode SkipDrawForOverzoom drops nothing: over-zoomed charts are drawn in full,
        // and their rectangles are marked on top afterwards.
        if (mOverZoomMode == 1 && drawing != kDrawQuickRetrieval) {
            Orv2DEngine* engine = mPltk->GetContext();
            const auto& records = mSelection->records[kBaseCharts];
            for (int i = 0; i < mSelection->counts[kBaseCharts]; ++i) {
                if (records[i].overZoom <= 0) continue;
                for (int r = 0; r < std::min(records[i].rectCount, kCqMaxSelectRects); ++r) {
                    const ViewCorners_tag& c = records[i].rects[r];
                    mPltk->DrawOverZoomRect(engine, c.x1, c.y1, c.x2, c.y2);
                }
            }
        }
        // WalkPointLayers does not set these flags itself, and a preceding walk may have left them
        // on community depth.
        settings.featureReadingFlags = kReadCharts;
        if ((drawing & kDrawOutdoorAndPoints) != 0) {
            filter(PassFilter::kOutdoorLines);
            settings.outdoorLinePass = 1;
            DrawLayers(kBaseCharts, nullptr);
            filter(PassFilter::kRestore);
            // The rotation ends before these points, so they are drawn onto the turned raster. In
            // the other branch it ends only after the points.
            mPltk->StopRasterRotation(mPltk->GetContext());
            DrawPointLayers(drawing);
        } else {
            if ((drawing & kDrawPoints) != 0) DrawPointLayers(drawing);
            mPltk->StopRasterRotation(mPltk->GetContext());
        }
    } catch (const ChartError&) {
        // The exception jumped over the restore that follows each walk, and it may have come from
        // any of them, so both kinds of filter are lifted here. A stop also lands here, but
        // without the message.
        filter(PassFilter::kRestore);
        filter(PassFilter::kRestoreBillboards);
        if (!mPltk->IsStopRequested()) std::fputs("OrvDraw::DrawMaps for IO_ERROR\n", stderr);
        restoreSettings();
        return false;
    }
    restoreSettings();
    return true;
}

// ------------------------------------------------------------ walks

bool OrvDraw::SkipDrawForOverzoom(int levelOffset, int mapLevel) const {
    // An offset of 0 or less means the map is not over-zoomed and is drawn in every mode. Beyond
    // that, mode 2 skips all maps, mode 3 draws level 5 but skips level 6, and mode 4 skips at
    // view zoom 7 but draws at 8.
    if (levelOffset <= 0) return false;
    switch (mOverZoomMode) {
        case 2:
            return true;
        case 3:
            return mapLevel > 5;
        case 4:
            return mChartView->GetZoomLevel() < 8;
        default:
            return false;
    }
}

// Makes one selected map current: the context gets its map, and the renderer's window gets the
// transformation and the clip rectangles. Callers pass over the map on a negative result, so one
// that cannot be set up does not fail the drawing.
int OrvDraw::PrepareMapAndView(int fileType, int index, OrvPltk* renderer) {
    if (fileType < 0 || fileType >= kFileTypeCount || index < 0 ||
        index >= mSelection->counts[fileType] || renderer == nullptr)
        return -1;
    const ViewExtents2_tag* view = mChartView->GetViewExtents();
    if (view == nullptr) return -1;
    const MapSelect_tag& record = mSelection->records[fileType][index];
    PltkWindowInfo& window = renderer->GetWindowInfo();
    if (Seam().setupMap(mContext, fileType, record, *view, window.mapToView) < 0) return -1;
    const int rects = std::clamp(record.rectCount, 0, kCqMaxSelectRects);
    // The window receives a pointer into this vector, so it must not be resized until the map is
    // drawn. Changing elements in place, as WalkPointLayers does, reaches the renderer through the
    // same pointer.
    mClipRects.resize(static_cast<std::size_t>(rects));
    for (int r = 0; r < rects; ++r)
        mClipRects[r] = {record.rects[r].x1, record.rects[r].y1, record.rects[r].x2,
                         record.rects[r].y2};
    window.clipRects = mClipRects.data();
    window.clipRectCount = rects;
    window.chartView = mChartView.get();
    return record.chartId;
}

void OrvDraw::DrawLayers(int fileType, uint8_t* flags) {
    PltkConstDatabase& settings = mPltk->GetSettings();
    settings.featureReadingFlags = fileType == kCommunityDepth ? kReadCommunityDepth : kReadCharts;
    PltkProfiler& profiler = mPltk->GetProfiler();
    profiler.BeginMap();
    const std::string language = OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
    const DrawInternal::DrawSeam& seam = Seam();
    const int count = mSelection->counts[fileType];
    for (int j = 0; j < count; ++j) {
        const int chartKey = PrepareMapAndView(fileType, j, mPltk.get());
        if (chartKey < 0) continue;
        const MapSelect_tag& record = mSelection->records[fileType][j];
        if (SkipDrawForOverzoom(record.overZoom, record.mapLevel)) continue;
        try {
            PL_DRAW_FLAGS drawFlags{};
            MapContext2_tag* map = mContext.GetMapContext();
            // A chart without text resources has no resource context: its
            // layers draw without texts.
            ResourceContext2_tag* resources = mContext.GetResourceContext(
                OrvChart::GetInstance().GetChartId(chartKey), language.c_str());
            // True for the first call on each map only. Later calls go on to its next layers until
            // the end-of-layers status comes back.
            bool first = true;
            for (;;) {
                const uint32_t status =
                    seam.drawLayer(*mPltk, map, resources, first, &drawFlags, false);
                first = false;
                if (status == kPltkEndOfLayers) break;
                if (PltkIsError(status)) {
                    // A stop has to leave all the maps at once, so it throws; any other error
                    // status gives up this map alone.
                    if (mPltk->IsStopRequested()) ThrowChartError(__LINE__);
                    break;  // the rest of this map is skipped
                }
            }
            // Written at the map's place in the selection. A map skipped above keeps the 0 the
            // caller put there, and so counts as having no areas.
            if (flags != nullptr) flags[j] = drawFlags.areaDrawn;
            profiler.AddMap(map != nullptr ? map->map.chartId : chartKey,
                            map != nullptr ? map->map.mapIndex : record.mapIndex);
        } catch (const ChartError&) {
            // A stop says nothing about the map's data, so only an exception without a stop
            // request marks the map invalid. The exception then travels on and ends the whole
            // walk.
            if (!mPltk->IsStopRequested())
                seam.invalidateMap(mContext, chartKey, fileType, record.mapIndex);
            throw;
        }
    }
}

void OrvDraw::DrawDredgedAreas(int fileType, const uint8_t* flags) {
    PltkProfiler& profiler = mPltk->GetProfiler();
    profiler.BeginMap();
    const std::string language = OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
    const DrawInternal::DrawSeam& seam = Seam();
    const bool fathomweave = FathomweaveIsVisible();
    const int count = mSelection->counts[fileType];
    for (int j = 0; j < count; ++j) {
        const int chartKey = PrepareMapAndView(fileType, j, mPltk.get());
        if (chartKey < 0) continue;
        const MapSelect_tag& record = mSelection->records[fileType][j];
        if (SkipDrawForOverzoom(record.overZoom, record.mapLevel)) continue;
        MapContext2_tag* map = mContext.GetMapContext();
        profiler.AddMap(map != nullptr ? map->map.chartId : chartKey,
                        map != nullptr ? map->map.mapIndex : record.mapIndex);
        // Without community depth, dredged areas follow only where the depth pass drew an area,
        // and a null array means none did. With community depth, each prepared map is drawn.
        if (!fathomweave && (flags == nullptr || flags[j] == 0)) continue;
        ResourceContext2_tag* resources = mContext.GetResourceContext(
            OrvChart::GetInstance().GetChartId(chartKey), language.c_str());
        PL_DRAW_FLAGS drawFlags{};
        bool first = true;
        for (;;) {
            mPltk->GetSettings().featureReadingFlags = kReadCharts;
            const uint32_t status = seam.drawLayer(*mPltk, map, resources, first, &drawFlags, true);
            first = false;
            if (status == kPltkEndOfLayers) break;
            // Stricter than DrawLayers: any error status here ends the whole drawing, not just
            // this map.
            if (PltkIsError(status)) ThrowChartError(__LINE__);
        }
    }
}

// The view's corners moved out by the margin, in the map's fine units; the
// window only grows, and a corner the map cannot convert leaves it alone.
void OrvDraw::WidenSearchWindow(MapContext2_tag& map, int marginPx) const {
    const ViewExtents2_tag* view = mChartView->GetViewExtents();
    if (view == nullptr) return;
    QZ_MeterPoint lowerLeft{view->corners.x1, view->corners.y1};
    QZ_MeterPoint upperRight{view->corners.x2, view->corners.y2};
    int width = view->screenWidth;
    int height = view->screenHeight;
    OrvChartView::Enlarge(lowerLeft, upperRight, width, height, marginPx);
    CH2_Point low{};
    CH2_Point high{};
    if (PltkIsError(ch2_MeterToPixel(&map, &lowerLeft, &low)) ||
        PltkIsError(ch2_MeterToPixel(&map, &upperRight, &high)))
        return;
    // Both corners enter every comparison because the map's axes may run against the view's. With
    // a window of 100 to 200 in y and corners at 250 and 60, the result is 60 to 250.
    map.view.innerX1 = std::min({map.view.innerX1, low.x, high.x});
    map.view.innerY1 = std::min({map.view.innerY1, low.y, high.y});
    map.view.innerX2 = std::max({map.view.innerX2, low.x, high.x});
    map.view.innerY2 = std::max({map.view.innerY2, low.y, high.y});
}

// The loop of DrawLayers for point features, with a margin for tiles. It throws on every error
// status and collects no area flags.
void OrvDraw::WalkPointLayers(int fileType, int enlargePx, bool auxiliary) {
    const std::string language = OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
    const DrawInternal::DrawSeam& seam = Seam();
    const int count = mSelection->counts[fileType];
    for (int j = 0; j < count; ++j) {
        const int chartKey = PrepareMapAndView(fileType, j, mPltk.get());
        if (chartKey < 0) continue;
        MapSelect_tag& record = mSelection->records[fileType][j];
        if (SkipDrawForOverzoom(record.overZoom, record.mapLevel)) continue;
        MapContext2_tag* map = mContext.GetMapContext();
        if (mTileSupport) {
            // Icons across a tile edge are drawn on both tiles: the chart
            // library's search window and the map's screen parts grow by the
            // margin on every side.
            if (map != nullptr) WidenSearchWindow(*map, enlargePx);
            const int rects = std::clamp(record.rectCount, 0, kCqMaxSelectRects);
            for (int r = 0; r < rects; ++r) {
                // With a margin of 128, a rectangle from 0 to 256 becomes -128 to 384. The record
                // is a reference, so the selection changes too, and the renderer's clip rectangle
                // is then copied from it.
                record.rects[r].x1 -= enlargePx;
                record.rects[r].y1 -= enlargePx;
                record.rects[r].x2 += enlargePx;
                record.rects[r].y2 += enlargePx;
                mClipRects[r] = {record.rects[r].x1, record.rects[r].y1, record.rects[r].x2,
                                 record.rects[r].y2};
            }
        }
        const int chartId = auxiliary && map != nullptr
                                ? map->map.chartId
                                : OrvChart::GetInstance().GetChartId(chartKey);
        ResourceContext2_tag* resources = mContext.GetResourceContext(chartId, language.c_str());
        PL_DRAW_FLAGS drawFlags{};
        bool first = true;
        for (;;) {
            const uint32_t status =
                seam.drawLayer(*mPltk, map, resources, first, &drawFlags, false);
            first = false;
            if (status == kPltkEndOfLayers) break;
            if (PltkIsError(status)) ThrowChartError(__LINE__);
        }
    }
}

bool OrvDraw::DrawPointLayers(TypeOfDrawing drawing) {
    const DrawInternal::DrawSeam& seam = Seam();
    const bool fathomweave = FathomweaveIsVisible();
    const bool s57 = GetS57DataFlag();
    const int types[] = {kBaseCharts, kS57Charts};
    const int typeCount = s57 ? 2 : 1;
    if (mPltk->GetUserProcessingDelegate() != nullptr) {
        // True when points are wanted without any of the outdoor bits; then only the spot
        // soundings are drawn.
        const bool soundingsOnly =
            (drawing & kDrawPoints) != 0 && (drawing & kDrawOutdoorAndPoints) == 0;
        for (int t = 0; t < typeCount; ++t) {
            if (soundingsOnly) {
                // Chart soundings give way to community depth. This drawing would consist of
                // nothing else, so it does nothing; the mixed case below filters them out and
                // keeps the other points.
                if (fathomweave) continue;
                seam.filter(*mDetailMgr, PassFilter::kSpotSoundings);
            } else {
                const bool noSoundings = fathomweave || (drawing & kDrawPoints) == 0;
                seam.filter(*mDetailMgr, noSoundings ? PassFilter::kNormalPointsNoSoundings
                                                     : PassFilter::kNormalPoints);
            }
            // The margin is 128 pixels here and 64 for the auxiliary points, and it takes effect
            // only with tile support. The filter is set again for each file type because the
            // restore below lifts it.
            WalkPointLayers(types[t], 128, false);
            seam.filter(*mDetailMgr, PassFilter::kRestore);
        }
    } else {
        // Without an area delegate the point features come as punctual data.
        seam.filter(*mDetailMgr, PassFilter::kBillboards);
        mDrawBP->ActivateAll(false);
    }
    if ((drawing & kDrawOutdoorAndPoints) != 0) {
        for (int t = 0; t < typeCount; ++t) {
            seam.filter(*mDetailMgr, PassFilter::kAuxPoints);
            WalkPointLayers(types[t], 64, true);
            seam.filter(*mDetailMgr, PassFilter::kRestore);
        }
    }
    // Lifts the billboard filter set when there is no delegate. It comes last because that filter
    // has to stay in force during the auxiliary walks.
    seam.filter(*mDetailMgr, PassFilter::kRestoreBillboards);
    return true;
}

// ------------------------------------------------------------ results

// The renderer keeps drawing into its own image, whose buffer its engine
// holds: a crop goes into a copy instead.
OrvImage* OrvDraw::GetImage(int* status) {
    OrvImage* image = mPltk->GetImage();
    // Despite its name, the status receives the vertex count of the last drawing, not an error
    // code.
    if (status != nullptr) *status = static_cast<int>(mPltk->GetWindowInfo().vertexCount);
    const int width = mContext.GetWidth();
    const int height = mContext.GetHeight();
    // At a pixel ratio other than 1 the frame is meant to be larger than the context, so it is
    // returned whole whatever its size.
    if (mPltk->GetPixelRatio() != 1 || (image->width == width && image->height == height))
        return image;
    // The copy belongs to this object and is replaced by the next call that crops, so the returned
    // pointer must not be kept beyond that.
    mCroppedImage = std::make_unique<OrvImage>(*image);
    mCroppedImage->CropFromCenter(width, height);
    return mCroppedImage.get();
}

Velmarsh::Daz::Image::Image* OrvDraw::GetMask(bool crop) {
    Velmarsh::Daz::Image::Image* mask = mPltk->GetMaskImage();
    const int width = mContext.GetWidth();
    const int height = mContext.GetHeight();
    if (!crop || mPltk->GetPixelRatio() != 1 || (mask->width == width && mask->height == height))
        return mask;
    mCroppedMask = std::make_unique<OrvImage>();
    // The mask is a plain Image, while the holder is an OrvImage; assigning through the base
    // reference copies just the image part. As in GetImage, the copy lasts until the next crop.
    static_cast<Velmarsh::Daz::Image::Image&>(*mCroppedMask) = *mask;
    mCroppedMask->CropFromCenter(width, height);
    return mCroppedMask.get();
}

int OrvDraw::DrawTopDown(const OrvGeoRect& rect, OrvImage& image, std::vector<Rect>& unfilled,
                         OrvContext& context, TypeOfZoom zoom) {
    unfilled.clear();
    // A function installed here takes the place of TopDown::Draw and must keep the same contract:
    // it fills the image, lists the unfilled parts and returns the coverage. The list is emptied
    // beforehand, so no entries of an earlier call remain.
    const DrawInternal::DrawTopDownFunction& drawTopDown = DrawInternal::TopDown();
    if (drawTopDown) return drawTopDown(rect, image, unfilled, context, zoom);
    return TopDown::Draw(rect, image, unfilled, context, zoom);
}

}  // namespace Orvane
