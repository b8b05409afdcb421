// Quick info at a point: what lies under a tap, as feature information for
// the object-details screens. Port services first, then the chart features
// of every selected map (one search per map for lines and areas, one for
// points, deduplicated by the first line of their description and listed
// points, lines, areas), then user content and community markers; the
// coordinate conversions between map metres and drawn pixels beside it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/lcr_quick_search.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using DrawInternal::kBaseCharts;
using DrawInternal::kCommunityDepth;
using DrawInternal::kS57Charts;

// Lookups that must succeed outright compare with this exact value; the quick search results go
// through IsError instead, which lets other non-error statuses pass.
constexpr uint32_t kOk = 0x80000000u;
constexpr int kNavaidLayer = 88;
constexpr int kDepthAreaLayer = 58;
// Object classes with their own rules.
constexpr int kCTNARE = 34;
constexpr int kDEPARE = 41;
constexpr int kDEPCNT = 42;
constexpr int kRIVERS = 122;
constexpr int kSLCONS = 131;
constexpr int kROAEDG = 208;
constexpr int kPSGIIO = 214;
constexpr int kPANPHO = 215;
constexpr int kANNOTE = 220;
constexpr int kANNOTA = 201;
constexpr int kLITVES = 75;
// Punctual categories: chart features up to 257, port services 258 to 267.
constexpr int kLastChartCategory = 257;
constexpr int kLastPortServiceCategory = 267;
// Attributes.
constexpr int kCATSLC = 62;
constexpr int kCATROA = 158;
constexpr int kONSTRT = 230;
constexpr int kONSTRY = 231;
constexpr int kCATNRZ = 266;
constexpr int kMarinaShoreline = 12;  // CATSLC value

// A status is an error when its top four bits are all zero: 0x80000000 leaves 0x80000000 after the
// mask and passes, 0x00000005 leaves 0 and is an error.
bool IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

// One attribute's values as integers (list bytes, or the single value);
// empty when the feature lacks it.
std::vector<int> AttributeValues(int chartId, const featurecontext2_tag& feature, int code) {
    auto record = std::make_unique<AttributeInfo_tag>();
    std::memset(record.get(), 0, sizeof(AttributeInfo_tag));
    if (ch2_GetSpecificAttributeWithLock(chartId, &feature, record.get(), code) != kOk) return {};
    PltkObjDescr description;
    // The description gets one object item of the feature's class before the attributes are
    // loaded, because the values are read back below by that same class and the attribute code.
    description.items.push_back(PltkObjectDescrItem{});
    description.items.back().header = kPltkItemObject;
    description.items.back().code = feature.cls;
    description.LoadAttributes(record.get(), kOk);
    return PltkDescrValues(description, feature.cls).List(code);
}

std::string Format(const char* format, int value) {
    // 32 bytes hold any int printed with "%d" (at most 11 characters and the terminator); a longer
    // result would be cut by snprintf, not written past the end.
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

// Everything one search carries from pass to pass and map to map.
struct OrvDraw::QuickSearch {
    // The result list is held by reference, so it must outlive the search. It may already hold
    // port services, which count towards the limit.
    QuickSearch(int x_, int y_, int radius_, OrvList<OrvFeatureInfo*>& list_, unsigned limit_)
        : x(x_), y(y_), radius(radius_), list(list_), limit(limit_) {}
    // Frees the candidates that never reached the list, as when a pass throws or fails. The normal
    // path empties the map first, so nothing handed on is deleted here.
    ~QuickSearch() {
        for (auto& [key, info] : candidates) delete info;
    }
    QuickSearch(const QuickSearch&) = delete;
    QuickSearch& operator=(const QuickSearch&) = delete;

    // Counts listed results and candidates together: with a limit of 10, 4 port services and 6
    // chart candidates make the search full. Duplicates do not count, since they never enter the
    // map.
    bool Full() const { return candidates.size() + list.size() >= limit; }
    // Both edges belong to the square: with x1 = 90 and x2 = 110, points at 90 and at 110 are
    // inside.
    bool Inside(int px, int py) const {
        return px >= square.x1 && px <= square.x2 && py >= square.y1 && py <= square.y2;
    }
    // Keeps the first information of a key; a later one is destroyed.
    void Insert(const std::string& key, OrvFeatureInfo* info) {
        // Ownership passes to the search in either case, so the caller must not use the
        // information after this call.
        if (!candidates.emplace(key, info).second) delete info;
    }

    int x;
    int y;
    int radius;
    OrvList<OrvFeatureInfo*>& list;
    unsigned limit;
    // These two bits form the point part of the search flags (flags & 3). A billboard mode may
    // clear both, and then the failure of a point search no longer rules out a map.
    uint32_t pointBit = 1;
    uint32_t extraBit = 2;
    bool fathomweave = false;
    PL_TOGGLE easyView = kToggleOff;  // the renderer's own, restored at the end
    ViewCorners_tag square{};         // map metres
    ViewCorners_tag pixels{};         // view pixels
    std::string language;
    std::vector<std::pair<int, uint32_t>> passes;  // file type, search flags
    // One copy per pass, indexed by the pass number, so the pass list must not grow beyond five
    // entries; the longest one built below has four.
    OrvFeatureFilter filters[5];
    // Shared by the searches of one map: lines and areas at the front, the points of the tap's
    // square behind them, then the annotations from the widened square.
    std::vector<featureinfo2_tag> buffer;
    LCR_QUICKINFO_CONTEXT quick;
    // Owns its informations until they are moved to the list. The map's key order also becomes the
    // order within points, lines and areas.
    std::map<std::string, OrvFeatureInfo*> candidates;
    // A navaid whose parts follow one another in the search's answer.
    bool groupOpen = false;
    // The part that opened the group. The finished information is built from it, and the parts
    // that follow are attached by their URLs.
    featureinfo2_tag groupFirst{};
    std::vector<std::string> groupUrls;
    PltkLegendInfo legend;
};

// Chooses between one search and two. With fishing data on and a community-depth mode set, the
// visible extents are checked for coverage: without coverage one search runs with the layer off,
// otherwise two searches run under different settings and each keeps the results from its own side
// of the coverage border.
bool OrvDraw::QuickInfo(int x, int y, int radius, OrvList<OrvFeatureInfo*>& list,
                        const OrvFeatureFilter& filter, bool magnify) {
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    if (!GetFishingDataFlag() || mFathomweaveMode == 0) {
        SelectMapsPrivate();
        return QuickInfoPrivate(x, y, radius, list, filter, magnify);
    }
    std::vector<OrvGeoRect> coverage;
    {
        OrvTile tiles(mContext.GetDrawingWidth(), mContext.GetDrawingHeight(), false);
        tiles.GetCoverageRectsList(UNI::String("UGD08"), extents.lowerLeft, extents.upperRight,
                                   coverage);
    }
    // Nothing in view is covered, so one search with the layer switched off is enough. The flag
    // has to change before the maps are selected, so that selection and search run under the same
    // setting, and it is put back afterwards.
    if (coverage.empty()) {
        const bool active = mFathomweaveActive;
        mFathomweaveActive = false;
        SelectMapsPrivate();
        const bool found = QuickInfoPrivate(x, y, radius, list, filter, magnify);
        mFathomweaveActive = active;
        return found;
    }
    // Decides by the information's own geographic position, not by the tap, so one tap near a
    // border can give results from both searches.
    const auto covered = [&](const OrvFeatureInfo* info) {
        for (const OrvGeoRect& rect : coverage)
            if (rect.Contains(info->GetGeoPositionX(), info->GetGeoPositionY())) return true;
        return false;
    };
    // Inside the coverage the search without fishing data answers, outside
    // it the one without the community-depth layer.
    const auto searchAndKeep = [&](bool inside) {
        OrvList<OrvFeatureInfo*> found;
        // The return value is not needed, as whatever the search left in the local list is divided
        // here. Each information either moves to the caller's list or is deleted, so the two
        // searches do not report the same place twice.
        QuickInfoPrivate(x, y, radius, found, filter, magnify);
        for (OrvFeatureInfo* info : found) {
            if (covered(info) == inside)
                list.push_back(info);
            else
                delete info;
        }
    };
    {
        // First search: fishing data off, results inside the coverage kept. The maps are selected
        // again after the flag changes, since the previous selection was made under another
        // setting.
        const bool fishing = GetFishingDataFlag();
        SetFishingDataFlag(false);
        SelectMapsPrivate();
        searchAndKeep(true);
        SetFishingDataFlag(fishing);
    }
    {
        // Second search: fishing data is back to its former value and the community-depth layer is
        // off; results outside the coverage are kept.
        const bool active = mFathomweaveActive;
        mFathomweaveActive = false;
        SelectMapsPrivate();
        searchAndKeep(false);
        mFathomweaveActive = active;
    }
    // Tells whether the list holds anything, including entries the caller had put there before the
    // call.
    return !list.empty();
}

// Port services go straight to the list, chart features are collected as candidates by the passes
// and then listed in order, and user content and community markers fill what room is left. Easy
// view and multi-depth shading are overridden for the search and put back before each later
// return, so a new exit must do the same.
bool OrvDraw::QuickInfoPrivate(int x, int y, int radius, OrvList<OrvFeatureInfo*>& list,
                               const OrvFeatureFilter& filter, bool magnify) {
    QuickSearch search(x, y, radius, list, mMaxQuickInfoResults);
    search.fathomweave = FathomweaveIsVisible();
    const bool s57 = GetS57DataFlag();
    const bool fishing = GetFishingDataFlag();
    mPltk->SetDepthUnit(OrvGlobalSettings::GetInstance().GetDepthUnit());
    SetCurrentDisplayMode();

    bool billboardSearch = false;
    int ugcBillboardMode = 0;
    // The billboard mode decides what may answer. Mode 1 turns off the port service categories and
    // the chart points, the punctual mode keeps the chart points but limits the layers, and the
    // default leaves all categories active.
    switch (static_cast<int>(mBillboardMode)) {
        case 1:
            mDrawBP->ActivateAll(false);
            // With both bits cleared, no pass has a point bit in its flags, because the pass
            // constants below leave the lowest two bits at zero.
            search.pointBit = 0;
            search.extraBit = 0;
            billboardSearch = true;
            ugcBillboardMode = 1;
            break;
        case kBillboardPunctual:
            mDrawBP->ActivateAll(false);
            mDetailMgr->EnableLayersForBillboards(OrvChartDetailMgr::kBillboardsNoNavaids);
            billboardSearch = true;
            ugcBillboardMode = 2;
            break;
        default:
            mDrawBP->ActivateAll(true);
            break;
    }
    // Layers were enabled in the punctual case alone, so they are restored in that case alone.
    // Each return after this point has to call it.
    const auto restoreBillboards = [&] {
        if (mBillboardMode == kBillboardPunctual) mDetailMgr->RestoreLayersForBillboards();
    };

    // The cap of 1,048,576 keeps the conversion to int in range and bounds the buffer allocated
    // from this number.
    const int limit = static_cast<int>(std::min<unsigned>(mMaxQuickInfoResults, 1u << 20));
    if (!s57) {
        // Tide and current stations answer with their static icons.
        const bool tide = mDrawBP->IsCategoryDynamic(OrvDrawBP::kTideStations);
        const bool current = mDrawBP->IsCategoryDynamic(OrvDrawBP::kCurrentStations);
        mDrawBP->SetCategoryDynamic(OrvDrawBP::kTideStations, false);
        mDrawBP->SetCategoryDynamic(OrvDrawBP::kCurrentStations, false);
        mDrawBP->QuickInfo(x, y, radius, list, limit, filter, billboardSearch);
        mDrawBP->SetCategoryDynamic(OrvDrawBP::kTideStations, tide);
        mDrawBP->SetCategoryDynamic(OrvDrawBP::kCurrentStations, current);
    }
    // With no room left the charts are not searched. Easy view is still untouched at this point,
    // so the billboard layers are all there is to restore.
    if (list.size() >= mMaxQuickInfoResults) {
        restoreBillboards();
        return true;
    }

    PltkConstDatabase& settings = mPltk->GetSettings();
    search.buffer.assign(static_cast<std::size_t>(limit), featureinfo2_tag{});
    // Saved before it is overwritten, both to restore it and because the annotation test in the
    // pass needs the value the icons are drawn with.
    search.easyView = settings.easyView;
    settings.easyView = magnify ? kToggleOn : kToggleOff;
    mPltk->ClearNavaidLightGroupData();
    // A negative radius gives a square of a single point. The corners are computed in 64 bits and
    // then clamped, because x + r can leave the int range: x = 2147483600 with r = 100 becomes
    // 2147483647 instead of overflowing.
    const int64_t r = std::max(radius, 0);
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    search.square = {clamp(x - r), clamp(y - r), clamp(x + r), clamp(y + r)};
    {
        // The same square in view pixels, to be compared with the rectangles of the selected maps.
        // The corners are sorted again because an axis may run the other way on screen, which
        // would swap top and bottom.
        int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
        mChartView->ToPixels(OrvGeoPoint(search.square.x1, search.square.y1), px1, py1);
        mChartView->ToPixels(OrvGeoPoint(search.square.x2, search.square.y2), px2, py2);
        search.pixels = {std::min(px1, px2), std::min(py1, py2), std::max(px1, px2),
                         std::max(py1, py2)};
    }
    search.language = OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
    // Each pass gets its own copy, so that a mask can be added for the first pass without changing
    // what the later ones accept.
    for (OrvFeatureFilter& copy : search.filters) copy = filter;

    const uint32_t f = search.pointBit;
    if (s57) {
        // The bits of 12 ask for lines and areas. 0xFC contains them, while the 0xF0 used for file
        // types 1 and 2 further down does not, so those passes answer with points.
        search.passes = {{kBaseCharts, f | 0xFC}, {kS57Charts, f | 0xFC}};
        int s57Count = 0;
        int baseCount = 0;
        const MapSelect_tag* s57Maps = GetSelection(kS57Charts, s57Count);
        GetSelection(kBaseCharts, baseCount);
        // Takes the S-57 maps out of the base selection, so that ground covered by both is not
        // answered twice. This changes the stored base records and their count in place, and the
        // passes then run over the reduced selection.
        if (s57Count > 0 && baseCount > 0) {
            cq_SubtractMaps(s57Maps, s57Count, mSelection->records[kBaseCharts].data(),
                            &mSelection->counts[kBaseCharts]);
        }
    } else if (search.fathomweave) {
        search.passes = {
            {kBaseCharts, f | 0xFC}, {kCommunityDepth, f | 0x13C}, {1, f | 0xF0}, {2, f | 0xF0}};
        // Only the first pass accepts community depths. The added mask also keeps QuickInfoPass
        // from setting the extra bit in that pass.
        search.filters[0].Set(filter.GetMask() | OrvFeatureFilter::kMaskCommunityDepth);
    } else {
        search.passes = {{kBaseCharts, f | 0xFC}, {1, f | 0xF0}, {2, f | 0xF0}};
    }
    // Saved whether or not it is changed, so the exits below can restore it without asking.
    const PL_TOGGLE multiDepth = settings.multiDepthShadingBehaviour;
    if (!search.fathomweave && !fishing) settings.multiDepthShadingBehaviour = kToggleOn;

    // The first pass may hide depth areas, contours, rivers and the depth-area layer; this brings
    // them back for drawing, whichever way the passes end.
    const auto restoreVisibility = [&] {
        mPltk->restoreFeatureVisibility(kDEPARE);
        mPltk->restoreFeatureVisibility(kDEPCNT);
        mPltk->restoreFeatureVisibility(kRIVERS);
        mPltk->restoreLayerVisibility(kDepthAreaLayer);
    };
    bool ok = true;
    try {
        for (std::size_t pass = 0; pass < search.passes.size() && ok; ++pass) {
            // The pass narrows the active layers through its filter, so they are restored after
            // each one, before the next pass filters them again.
            ok = QuickInfoPass(search, static_cast<int>(pass));
            mDetailMgr->RestoreDrawActiveLayers();
            if (search.Full()) break;
        }
    } catch (const OrvGenericException<eInternalErrorType>&) {
        // A read error makes the whole answer invalid: port services already listed are deleted
        // too, so a false return here comes with an empty list. The candidates are freed by the
        // search's destructor.
        std::fputs("OrvDraw::QuickInfo for IO_ERROR\n", stderr);
        mDetailMgr->RestoreDrawActiveLayers();
        restoreBillboards();
        restoreVisibility();
        settings.multiDepthShadingBehaviour = multiDepth;
        settings.easyView = search.easyView;
        for (OrvFeatureInfo* info : list) delete info;
        list.clear();
        return false;
    }
    restoreBillboards();
    restoreVisibility();
    settings.multiDepthShadingBehaviour = multiDepth;
    if (!ok) {
        settings.easyView = search.easyView;
        return false;
    }

    // Points (and port services), then lines, then areas, each by key. Each
    // information's group is read once: it parses the information's URL.
    {
        std::vector<std::pair<int, OrvFeatureInfo*>> grouped;
        grouped.reserve(search.candidates.size());
        for (auto& [key, info] : search.candidates) grouped.emplace_back(info->LayerGroup(), info);
        // The pointers now belong to the grouped list. Without this clear, the search's destructor
        // would delete them a second time.
        search.candidates.clear();
        // One sweep per group keeps the key order inside it: candidates a (area), b (point), c
        // (line) and d (point) are listed as b, d, c, a. A listed entry is set to null so that the
        // clean-up after the loop passes over it.
        for (int group = OrvFeatureInfo::kLayerGroupPoints;
             group <= OrvFeatureInfo::kLayerGroupAreas; ++group) {
            for (auto& [infoGroup, info] : grouped) {
                if (infoGroup != group) continue;
                list.push_back(info);
                info = nullptr;
            }
        }
        // Deletes what belongs to none of the three groups; the listed entries are null by now,
        // and deleting null does nothing.
        for (auto& [infoGroup, info] : grouped) delete info;
    }

    // The sizes are unsigned, so the comparison comes before the subtraction: with a limit of 10
    // and 12 entries this gives 0 instead of a huge number.
    const auto remaining = [&] {
        return static_cast<int>(
            list.size() >= mMaxQuickInfoResults ? 0 : mMaxQuickInfoResults - list.size());
    };
    if (OrvGlobalSettings::GetInstance().GetUgcMode() == UgcMode::On) {
        mDrawUGC->QuickInfo(x, y, radius, list, remaining(), filter,
                            static_cast<OrvDrawUGC::BillboardMode>(ugcBillboardMode), s57 ? 1 : 7);
    }
    // Community markers are left out in both billboard modes, while user content is still asked,
    // with the mode passed along.
    if (!billboardSearch && OrvGlobalSettings::GetInstance().GetHlcMode() == HLCMode::On) {
        mDrawHLC->QuickInfo(x, y, radius, static_cast<unsigned>(remaining()), list);
    }
    settings.easyView = search.easyView;
    if (list.empty()) return false;
    // Cuts from the back, so the sources listed last lose their entries first, and port services
    // and chart points are the last to go.
    while (list.size() > mMaxQuickInfoResults) {
        delete list.back();
        list.pop_back();
    }
    return true;
}

// One pass over the selected maps of a file type; false when a map has no
// way to be searched, which ends the whole search.
bool OrvDraw::QuickInfoPass(QuickSearch& search, int pass) {
    const auto [fileType, passFlags] = search.passes[static_cast<std::size_t>(pass)];
    OrvFeatureFilter& filter = search.filters[pass];
    uint32_t flags = passFlags;
    mDetailMgr->FilterLayersForQuickInfo(filter);
    // Works on this pass's own copy of the flags, so the bit does not carry over to the next pass.
    if ((filter.GetMask() & OrvFeatureFilter::kMaskCommunityDepth) == 0) flags |= search.extraBit;
    if (pass == 0 && search.fathomweave) {
        // The community-depth layer tells depths close up; the chart's own
        // depth areas and contours under it are not asked.
        mPltk->setLocalFeatureVisibility(kDEPARE, kLayerTypeAll, -1.0f, -1.0f);
        mPltk->setLocalFeatureVisibility(kDEPCNT, kLayerTypeAll, -1.0f, -1.0f);
        mPltk->setLocalFeatureVisibility(kRIVERS, 2, -1.0f, -1.0f);
        mPltk->setLocalLayerVisibility(kDepthAreaLayer, -1.0f, -1.0f);
    } else {
        // The first pass may have hidden these features; without restoring them, the later passes
        // would not find them either.
        mPltk->restoreFeatureVisibility(kDEPARE);
        mPltk->restoreFeatureVisibility(kDEPCNT);
        mPltk->restoreFeatureVisibility(kRIVERS);
        mPltk->restoreLayerVisibility(kDepthAreaLayer);
    }

    const float scale = mChartView->GetScale();
    const int limit = static_cast<int>(search.buffer.size());
    auto layer = std::make_unique<layercontext2_tag>();
    const int count = mSelection->counts[fileType];
    for (int j = 0; j < count && !search.Full(); ++j) {
        // Makes this map the current one in the drawing context, so the map context and chart id
        // are read after it. A negative key means the map could not be prepared, and the others
        // are still searched.
        const int chartKey = PrepareMapAndView(fileType, j, mPltk.get());
        if (chartKey < 0) continue;
        const MapSelect_tag& record = mSelection->records[fileType][j];
        MapContext2_tag* map = mContext.GetMapContext();
        if (map == nullptr) continue;
        const int chartId = map->map.chartId;
        try {
            // A chart without text resources has no resource context: its
            // map is searched without texts, as it is drawn without them.
            ResourceContext2_tag* resources =
                mContext.GetResourceContext(chartId, search.language.c_str());
            bool meets = false;
            // The count is clamped to the size of the record's array before it is used as a loop
            // bound.
            const int rects = std::clamp(record.rectCount, 0, kCqMaxSelectRects);
            for (int r = 0; r < rects && !meets; ++r) {
                // A fresh copy each time, since the test takes a pointer that is not const. One
                // rectangle meeting the tap's square is enough to search the map.
                ViewCorners_tag square = search.pixels;
                meets = ch2_IntersectRects(&record.rects[r], &square) != 0;
            }
            if (!meets) continue;
            // A navaid whose parts the previous map's answer cut short is
            // not completed with this map's features.
            search.groupOpen = false;
            search.groupUrls.clear();
            search.legend = PltkLegendInfo{};

            // The second radius covers 128 units at the current scale. With scale 2.0 and a radius
            // of 50 it becomes 256 and the search is widened; with scale 0.25 it would be 32, so
            // 50 stays and no second point search runs.
            const int r1 = search.radius;
            int r2 = r1;
            if ((flags & 1u) != 0) r2 = std::max(r1, static_cast<int>(scale * 128.0f));
            const bool widened = r2 > r1;
            PltkChartCtx ctx;
            ctx.map = map;
            ctx.resource = resources;
            ctx.depthUnit = static_cast<int>(OrvGlobalSettings::GetInstance().GetDepthUnit());
            search.quick.renderer = mPltk.get();
            // The count goes in as the room in the buffer and comes back as the number of hits. A
            // failed search leaves no usable count, so it is set to zero.
            int first = limit;
            const uint32_t lineStatus = lcr_quick_search(ctx, &search.quick, search.x, search.y, r1,
                                                         flags & ~3u, search.buffer.data(), &first);
            if (IsError(lineStatus)) first = 0;
            // Points come from the search in file order, not nearest first,
            // and the widened square holds far more of them than the tap's:
            // searched at once they would fill the buffer before the ones
            // under the finger. So the points of the tap's square come first,
            // and only the annotations, whose icons stand away from their
            // positions, are searched in the widened square after them.
            int second = limit - first;
            uint32_t pointStatus =
                lcr_quick_search(ctx, &search.quick, search.x, search.y, r1, flags & ~12u,
                                 search.buffer.data() + first, &second);
            if (IsError(pointStatus)) second = 0;
            if (widened && !IsError(pointStatus) && first + second < limit) {
                featureinfo2_tag* wide = search.buffer.data() + first + second;
                int found = limit - first - second;
                pointStatus =
                    lcr_quick_search(ctx, &search.quick, search.x, search.y, r2,
                                     (flags & ~12u) | kLcrQuickAnnotationsOnly, wide, &found);
                if (IsError(pointStatus)) found = 0;
                // Those inside the tap's square were found already.
                int kept = 0;
                // Closes the gaps in place. The write index never passes the read index, so no
                // unread hit is overwritten.
                for (int k = 0; k < found; ++k) {
                    if (!search.Inside(wide[k].x, wide[k].y)) wide[kept++] = wide[k];
                }
                second += kept;
            }
            // A failed search rules out the map only if the flags asked for its kind. With flags
            // of 0xF1, a failed line search is ignored and the points are still used.
            if ((IsError(lineStatus) && (flags & 12u) != 0) ||
                (IsError(pointStatus) && (flags & 3u) != 0) || first + second == 0)
                continue;

            for (int i = 0; i < first + second; ++i) {
                if (search.Full()) break;
                const featureinfo2_tag& found = search.buffer[static_cast<std::size_t>(i)];
                featurecontext2_tag id{};
                // The hit is copied over the start of a feature context, which relies on both
                // structures beginning with the same fields. Reordering either of them would break
                // the lookup that follows.
                std::memcpy(&id, &found, sizeof(featureinfo2_tag));
                featurecontext2_tag feature{};
                if (ch2_GetSpecificFeatureWithLock(&id, chartId, layer.get(), &feature) != kOk)
                    continue;
                const int cls = found.cls;
                // The lowest two bits of the layer code are zero for points: 88, the navaid layer,
                // is a point layer, while 58 & 3 gives 2.
                const bool point = (found.layerCode & 3) == 0;
                // Tests the position of the loaded feature again once the radius was widened.
                // Annotations are exempt, because they are tested by their icon's place below.
                if (widened && cls != kANNOTE && point && !search.Inside(feature.x, feature.y))
                    continue;
                // A caution area that carries any restriction category value at all is left out;
                // those without one are listed.
                if (cls == kCTNARE && !AttributeValues(chartId, feature, kCATNRZ).empty()) continue;
                if (cls == kANNOTE) {
                    if (IsAnnoteWithDiamondIcon(map, resources, &feature) == 0) continue;
                    annotedisplay2_tag display{};
                    GetAnnoteAttributesFromAteDspWithLock(map, resources, &feature, &display);
                    int ox = 0;
                    int oy = 0;
                    // Uses the saved easy-view value and not the one set for this search, because
                    // the offset must match the icon as it is drawn.
                    OrvPltk::GetDiamondIconScreenOffset(search.easyView == kToggleOn, ox, oy);
                    // The icon's place in map metres is the feature's position plus the scaled
                    // offset: scale 2, anchor 10, offset 5 and x = 1000 give 1030. The tap has to
                    // hit this point, not the annotation's own position.
                    const int ix =
                        static_cast<int>(std::fma(scale, static_cast<float>(display.anchorX + ox),
                                                  static_cast<float>(feature.x)));
                    const int iy =
                        static_cast<int>(std::fma(scale, static_cast<float>(display.anchorY + oy),
                                                  static_cast<float>(feature.y)));
                    if (!search.Inside(ix, iy)) continue;
                }
                // With this mask, shoreline constructions must have the marina value as their
                // first category, and one without a category is dropped. Other classes are not
                // affected by the test.
                if ((filter.GetMask() & OrvFeatureFilter::kMaskMarinaShorelines) != 0 &&
                    cls == kSLCONS) {
                    const std::vector<int> category = AttributeValues(chartId, feature, kCATSLC);
                    if (category.empty() || category.front() != kMarinaShoreline) continue;
                }

                OrvFeatureInfo* info = nullptr;
                // Loads into the search's legend with the chart level at 0, and with another
                // depth-area mode if one is given; -1 keeps the current mode. Both settings are
                // put back at once. The legend is not reset here, so a caller starting a new
                // feature must clear it first.
                const auto loadLegend = [&](int depthAreaMode) {
                    const int32_t level = map->chartView.chartLevel;
                    PltkConstDatabase& settings = mPltk->GetSettings();
                    const DepthAreaDrawingMode mode = settings.depthAreaDrawingMode;
                    if (depthAreaMode >= 0) settings.depthAreaDrawingMode = depthAreaMode;
                    map->chartView.chartLevel = 0;
                    mPltk->LoadLegendInfo(&ctx, &feature, &search.legend);
                    map->chartView.chartLevel = level;
                    settings.depthAreaDrawingMode = mode;
                };
                if (found.layerCode == kNavaidLayer) {
                    // More parts follow when the record says so, or when the
                    // next hit is the next element of the same grouped
                    // record, which the collection draws as one aid too.
                    const featureinfo2_tag* next =
                        i + 1 < first + second ? &search.buffer[static_cast<std::size_t>(i) + 1]
                                               : nullptr;
                    // Compares layer and feature offsets but not the element offset, since the
                    // elements of one record are what is being joined.
                    const bool sameRecord = next != nullptr && next->layerCode == kNavaidLayer &&
                                            next->layerOffset == found.layerOffset &&
                                            next->featureOffset == found.featureOffset;
                    const bool more = found.headerBit14 != 0 || sameRecord;
                    // Three parts A, B, C run like this: A opens the group and is remembered, B
                    // adds its legend and URL, and C, with nothing following, adds its own and
                    // closes the group. The information is then made from A, with the URLs of B
                    // and C attached. A lone part opens nothing and is handled below like other
                    // features.
                    if (more && !search.groupOpen) {
                        search.legend = PltkLegendInfo{};
                        loadLegend(-1);
                        search.groupFirst = found;
                        search.groupOpen = true;
                        continue;
                    }
                    if (search.groupOpen) {
                        loadLegend(-1);
                        search.groupUrls.push_back(
                            OrvXF2URL("", cls, found.layerCode, record.mapIndex, found.layerOffset,
                                      found.featureOffset, found.elementOffset)
                                .Text());
                        if (more) continue;
                        search.groupOpen = false;
                        info = new OrvFeatureInfo();
                        FillRirFeatureInfo(mContext, search.groupFirst,
                                           static_cast<unsigned>(chartId),
                                           static_cast<unsigned>(record.mapIndex), *info);
                        OrvXF2Object::AddSlavesToUrl(search.groupUrls, info);
                        info->SetIconInfo(search.legend);
                        search.groupUrls.clear();
                        search.legend = PltkLegendInfo{};
                    }
                }
                // Reached by all features except a finished navaid group, which already has its
                // information and legend.
                if (info == nullptr) {
                    info = new OrvFeatureInfo();
                    FillRirFeatureInfo(mContext, found, static_cast<unsigned>(chartId),
                                       static_cast<unsigned>(record.mapIndex), *info);
                    // A single navaid's legend is loaded here once, not twice.
                    search.legend = PltkLegendInfo{};
                    loadLegend(3);
                    info->SetIconInfo(search.legend);
                    search.legend = PltkLegendInfo{};
                    // A line or area may have no position of its own, seen here as 0, 0. It then
                    // takes the tapped point, so the details have a place to refer to.
                    if (info->mPosition.x == 0 && info->mPosition.y == 0 && !point) {
                        info->mPosition = OrvGeoPoint(search.x, search.y);
                        info->mGeoPosition = info->mPosition;
                    }
                }

                std::string key;
                // Also fills in the key, which stands for the classes not named in the switch.
                // Those named there replace it with one of their own.
                const bool more = OrvXF2Object::HasMoreDetails(
                    mContext, chartId, info->GetUrl(), info->GetCategory(), info->GetName(), key);
                switch (cls) {
                    case kPSGIIO:
                        key = info->GetCategory() + info->GetName();
                        break;
                    case kPANPHO:
                        // The hit's index makes the key differ for each photo in one map's answer,
                        // so photos sharing a category are not merged.
                        key = info->GetCategory() + Format("%d", i);
                        info->SetMore(true);
                        break;
                    case kROAEDG: {
                        int number = 0;
                        const std::vector<int> category =
                            AttributeValues(chartId, feature, kCATROA);
                        if (!category.empty() && category.front() == 8) {
                            const std::vector<int> kinds =
                                AttributeValues(chartId, feature, kONSTRT);
                            const std::vector<int> values =
                                AttributeValues(chartId, feature, kONSTRY);
                            // Walks from the last entry to the first, so the last matching kind
                            // wins: kinds {1, 20} with values {3, 7} give 7. The test comes before
                            // the decrement, so an empty list is skipped, and a match without a
                            // value leaves the number at 0.
                            for (std::size_t k = kinds.size(); k-- > 0;) {
                                if (kinds[k] == 1 || kinds[k] == 2 || kinds[k] == 20) {
                                    if (k < values.size()) number = values[k];
                                    break;
                                }
                            }
                        }
                        key = info->GetCategory() + info->GetName() + Format("%d", number);
                        break;
                    }
                    case kDEPCNT:
                        // The map's index and the category alone form the key, so many contours of
                        // one map under the same square shrink to a single entry.
                        key = Format("%d", j) + info->GetCategory();
                        break;
                    default:
                        break;
                }
                // Can only lower the flag: it stays set if the loaded information had it and the
                // details call agrees. Panorama photos keep the value set above.
                if (cls != kPANPHO && info->GetMore()) info->SetMore(more);
                search.Insert(key, info);
            }
        } catch (const OrvGenericException<eInternalErrorType>&) {
            // The map that failed to read is invalidated here, where its key and index are known.
            // The exception then goes on to QuickInfoPrivate, which clears the results and
            // restores the settings.
            OrvChart::GetInstance().InvalidateMap(mContext, chartKey, fileType, record.mapIndex);
            throw;
        }
    }
    return true;
}

// Turns stored records back into feature information, sending each to its source by category.
// Results follow the order of the records, except user content, which is collected and added at
// the end. False means that a chart feature could not be read or a read error occurred; entries
// listed before that stay in the list.
bool OrvDraw::GetPunctualDataInfo(OrvList<const SPunctualData*>& records,
                                  OrvList<OrvFeatureInfo*>& list) {
    // The records name their charts by file: they are read through a context
    // of this call's own, whatever the drawer's context has loaded since.
    OrvContext context;
    MapContext2_tag* map = context.GetMapContext();
    OrvChart& registry = OrvChart::GetInstance();
    OrvGlobalSettings& global = OrvGlobalSettings::GetInstance();
    mPltk->SetDepthUnit(global.GetDepthUnit());
    PltkConstDatabase& settings = mPltk->GetSettings();
    const PL_TOGGLE easyView = settings.easyView;
    settings.easyView = kToggleOff;
    mPltk->ClearNavaidLightGroupData();
    const std::string language = global.GetLanguage().toUtf8();

    // The chart loaded last and its file name are kept between records, so neighbouring records of
    // one file load it once.
    int slot = -1;
    UNI::String registered;
    const auto release = [&] {
        if (slot >= 0) registry.ReleaseChart(context, slot);
        slot = -1;
    };
    OrvList<const SPunctualData*> userContent;
    bool ok = true;
    try {
        for (const SPunctualData* record : records) {
            if (record == nullptr) continue;
            // User content is recognised by having neither a file name nor a map id. It has to be
            // sorted out before the categories are looked at.
            if (record->fileName.empty() && record->mapId == -1) {
                userContent.push_back(record);
                continue;
            }
            const int category = record->category;
            if (category >= kPunctualPortWithIcon && category <= kLastPortServiceCategory) {
                // Held by a unique pointer until the data is found, so an information without data
                // is freed and not listed.
                auto info = std::make_unique<OrvFeatureInfo>();
                if (mDrawBP->GetPunctualDataInfo(*record, *info)) list.push_back(info.release());
                continue;
            }
            if (category == kPunctualCommunityCluster) {
                if (global.GetHlcMode() == HLCMode::On)
                    mDrawHLC->GetPunctualDataInfo(*record, list);
                continue;
            }
            // Without a map context the chart records are skipped, while the other kinds are still
            // answered.
            if (category > kLastChartCategory || map == nullptr) continue;
            if (!ChartFeatureInfo(context, *map, *record, slot, registered, language, list)) {
                ok = false;
                break;
            }
        }
    } catch (const OrvGenericException<eInternalErrorType>&) {
        std::fputs("OrvDraw::GetPunctualDataInfo for IO_ERROR\n", stderr);
        ok = false;
    }
    // Runs after success, failure and a caught exception alike, so the last chart does not stay
    // registered with the local context.
    release();
    if (ok && global.GetUgcMode() == UgcMode::On) mDrawUGC->GetPunctualDataInfo(userContent, list);
    settings.easyView = easyView;
    return ok;
}

// The slot and the registered name belong to the caller and are updated here for the next record.
// A chart that cannot be loaded gives true and no entry, so the remaining records go on; false is
// returned when a feature of a loaded chart cannot be read.
bool OrvDraw::ChartFeatureInfo(OrvContext& context, MapContext2_tag& map,
                               const SPunctualData& record, int& slot, UNI::String& registered,
                               const std::string& language, OrvList<OrvFeatureInfo*>& list) {
    OrvChart& registry = OrvChart::GetInstance();
    const int fileType = OrvChart::FileTypeFromFileName(record.fileName);
    if (slot < 0 || record.fileName != registered) {
        // File types 0 to 7 load with these bits of the load set.
        static constexpr unsigned kLoadBits[] = {1, 2, 4, 64, 128, 8, 16, 32};
        // A file type outside 0 to 7 has no load bits, so nothing is added and the slot becomes
        // -1. Type 3, for instance, loads with 64.
        const unsigned bits = fileType >= 0 && fileType < 8 ? kLoadBits[fileType] : 0u;
        const int added = bits != 0 ? registry.AddChart(context, record.fileName, bits,
                                                        DataOrigin::Installed, false)
                                    : -1;
        // The new chart is added before the old one is released. If the registry answers with the
        // same slot, releasing it would drop the chart just asked for.
        if (added != slot && slot >= 0) registry.ReleaseChart(context, slot);
        slot = added;
        registered = record.fileName;
    }
    const int chartId = slot >= 0 ? registry.GetChartHandle(context, slot, fileType) : -1;
    if (chartId < 0) return true;
    ResourceContext2_tag* resources = context.GetResourceContext(chartId, language.c_str());
    map.map.chartId = static_cast<uint16_t>(chartId);
    PltkChartCtx ctx;
    ctx.map = &map;
    ctx.resource = resources;
    ctx.depthUnit = static_cast<int>(OrvGlobalSettings::GetInstance().GetDepthUnit());

    OrvFeatureInfo* info = nullptr;
    std::vector<std::string> dependents;
    PltkLegendInfo legend;
    auto layer = std::make_unique<layercontext2_tag>();
    // The first item taken becomes the information, and each later one is attached to it as a
    // dependent URL, with the legend loaded over all of them.
    for (const SPunctualItem& item : record.items) {
        // The diamond of an annotation stands for it; texts of annotations
        // are no features of their own.
        const bool taken =
            item.kind == 0 ? record.aux == kANNOTE
                           : item.kind != kANNOTA && item.kind != kANNOTE &&
                                 (item.kind != kLITVES || record.category != kPunctualAnnotation);
        if (!taken) continue;
        featurecontext2_tag id{};
        id.layerOffset = static_cast<uint32_t>(record.layerOffset);
        id.featureOffset = item.featureOffset;
        id.elementOffset = item.multiFeatureOffset;
        featurecontext2_tag feature{};
        if (ch2_GetSpecificFeatureWithLock(&id, chartId, layer.get(), &feature) != kOk)
            return false;
        const int32_t level = map.chartView.chartLevel;
        // The level is set to 0 just for loading the legend, as in the quick search, so both ways
        // lead to the same kind of legend.
        map.chartView.chartLevel = 0;
        mPltk->LoadLegendInfo(&ctx, &feature, &legend);
        map.chartView.chartLevel = level;
        featureinfo2_tag found{};
        std::memcpy(&found, &feature, sizeof(featureinfo2_tag));
        if (info == nullptr) {
            info = new OrvFeatureInfo();
            // The list owns the information from here on, so the pointer is used below without
            // being freed on any path.
            list.push_back(info);
            FillRirFeatureInfo(context, found, static_cast<unsigned>(chartId),
                               static_cast<unsigned>(record.mapId), *info);
        } else {
            dependents.push_back(OrvXF2URL("", found.cls, found.layerCode, record.mapId,
                                           found.layerOffset, found.featureOffset,
                                           found.elementOffset)
                                     .Text());
        }
    }
    if (info == nullptr) return true;
    // Comes before the details call, which reads the URL: the dependents must already be part of
    // it.
    if (!dependents.empty()) OrvXF2Object::AddSlavesToUrl(dependents, info);
    std::string key;
    info->SetMore(OrvXF2Object::HasMoreDetails(context, chartId, info->GetUrl(),
                                               info->GetCategory(), info->GetName(), key));
    info->SetIconInfo(legend);
    return true;
}

// The URL built from the record's offsets identifies the feature, and the base information is
// loaded through that URL. It therefore has to be set first.
bool OrvDraw::FillRirFeatureInfo(OrvContext& context, const featureinfo2_tag& record,
                                 unsigned chartId, unsigned mapId, OrvFeatureInfo& info) {
    const std::string file =
        OrvChart::GetInstance().GetFileName(static_cast<int>(chartId)).toUtf8();
    info.SetUrl(OrvXF2URL(file, record.cls, record.layerCode, static_cast<int32_t>(mapId),
                          record.layerOffset, record.featureOffset, record.elementOffset)
                    .Text());
    info.SetCategoryID(record.cls);
    return OrvXF2Object::LoadBaseInfo(context, static_cast<int>(chartId), info.GetUrl(), &info,
                                      {OrvGeoPoint(), OrvGeoPoint()});
}

// The count goes in as the room in the array and comes back as the number of ids: with 4 base maps
// selected, 10 becomes 4, 2 stays 2 and a negative value becomes 0. With a null array just the
// count is set, still limited by the value passed in.
void OrvDraw::GetSelectedMapIds(int* ids, int* count) const {
    if (count == nullptr) return;
    *count = std::clamp(*count, 0, mSelection->counts[kBaseCharts]);
    if (ids == nullptr) return;
    for (int i = 0; i < *count; ++i) ids[i] = mSelection->records[kBaseCharts][i].mapIndex;
}

// Goes from metres to pixels, to device pixels by the ratio, and then through the rotation.
// Centring takes off half of what the drawing surface exceeds the visible one: widths of 1200 and
// 1000 shift x by 100. The outputs are written even when the result is false.
bool OrvDraw::Meter2View(int x, int y, int& vx, int& vy, bool centred) const {
    int px = 0;
    int py = 0;
    const bool inside = mChartView->ToPixels(OrvGeoPoint(x, y), px, py);
    const int ratio = mPltk->GetPixelRatio();
    mPltk->RotatePoint(px * ratio, py * ratio, vx, vy);
    if (centred) {
        vx -= (mContext.GetDrawingWidth() - mContext.GetWidth()) / 2;
        vy -= (mContext.GetDrawingHeight() - mContext.GetHeight()) / 2;
    }
    return inside;
}

bool OrvDraw::Meter2View(int x, int y, float& vx, float& vy, bool centred) const {
    float px = 0.0f;
    float py = 0.0f;
    const bool inside = mChartView->ToPixels(QZ_MeterPoint{x, y}, px, py);
    const int ratio = mPltk->GetPixelRatio();
    int rx = 0;
    int ry = 0;
    // The rotation works on integers, so the fraction is cut after scaling: 10.6 with a ratio of 2
    // becomes 21. A fraction in the result can come from the centring alone, where a difference of
    // 5 gives 2.5.
    mPltk->RotatePoint(static_cast<int>(px * static_cast<float>(ratio)),
                       static_cast<int>(py * static_cast<float>(ratio)), rx, ry);
    vx = static_cast<float>(rx);
    vy = static_cast<float>(ry);
    if (centred) {
        vx -= static_cast<float>(mContext.GetDrawingWidth() - mContext.GetWidth()) / 2.0f;
        vy -= static_cast<float>(mContext.GetDrawingHeight() - mContext.GetHeight()) / 2.0f;
    }
    return inside;
}

bool OrvDraw::Meter2View(const OrvGeoPoint& point, int& vx, int& vy, bool centred) const {
    return Meter2View(static_cast<int>(point.x), static_cast<int>(point.y), vx, vy, centred);
}

// Undoes Meter2View in reverse order: the margin is added first, then the rotation is turned back,
// then the pixel ratio is divided out. Changing a step in one direction means changing it in the
// other.
bool OrvDraw::View2Meter(int vx, int vy, int& x, int& y, bool centred) const {
    if (centred) {
        vx += (mContext.GetDrawingWidth() - mContext.GetWidth()) / 2;
        vy += (mContext.GetDrawingHeight() - mContext.GetHeight()) / 2;
    }
    int rx = 0;
    int ry = 0;
    mPltk->RotatePointBack(vx, vy, rx, ry);
    // At least 1, so the division below cannot be by zero. The division drops the remainder: 21
    // with a ratio of 2 gives 10.
    const int ratio = std::max(mPltk->GetPixelRatio(), 1);
    QZ_MeterPoint metres{};
    const bool inside = mChartView->ToMeters(QZ_MeterPoint{rx / ratio, ry / ratio}, metres);
    x = metres.x;
    y = metres.y;
    return inside;
}

bool OrvDraw::View2Meter(int vx, int vy, OrvGeoPoint& point, bool centred) const {
    int x = 0;
    int y = 0;
    const bool inside = View2Meter(vx, vy, x, y, centred);
    // The point keeps its old value when the conversion fails, unlike the integer form, which
    // writes its outputs in both cases.
    if (inside) point.SetCoords(static_cast<float>(x), static_cast<float>(y));
    return inside;
}

// Tide and current stations are the two categories that can be switched here; a call for another
// one has no effect. QuickInfoPrivate turns the same setting off for its query and puts it back.
void OrvDraw::EnableDynamicIcon(int category, bool dynamic) {
    if (category == OrvDrawBP::kTideStations || category == OrvDrawBP::kCurrentStations)
        mDrawBP->SetCategoryDynamic(category, dynamic);
}

void OrvDraw::SetDateTime(const Velmarsh::UTL::DateTime& moment) { mDrawBP->SetDateTime(moment); }

}  // namespace Orvane
