// The punctual-data collection: the walk over the selected maps, their point
// layers and features that turns each feature into records (annotations,
// navaids with their topmarks and lights, soundings, elevations, rocks and
// the other point symbols), the merging of lights and annotation texts that
// stand at one position, the hand-over of the remaining room to the overlay
// layers, and the two collections merged by the community-depth coverage.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/draw/orv_punctual_containers.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using DrawInternal::kBaseCharts;
using DrawInternal::kCommunityDepth;
using DrawInternal::kS57Charts;
using DrawInternal::PassFilter;
using DrawInternal::Seam;
using ChartError = OrvGenericException<eInternalErrorType>;

// These values index the selection's counts and records. The collection lists the kinds in its own
// order, so the numbers do not decide which charts are walked first.
constexpr int kPsgCharts = 2;
constexpr int kPpCharts = 1;

// Point layers with their own rule.
constexpr int kLayerAnnotations = 16;
constexpr int kLayerSeabedLabels = 84;
constexpr int kLayerNavaids = 88;
constexpr int kLayerElevations = 112;
constexpr int kLayerRocks = 124;
constexpr int kLayerSoundings = 140;
constexpr int kLayerPanoramic = 184;
constexpr int kLayerPortServices = 188;

// Classes the rules name.
constexpr int kClassFogSignal = 56;
constexpr int kClassLight = 71;
constexpr int kClassLightFloat = 72;
constexpr int kClassLightVessel = 73;
constexpr int kClassTopmark = 143;
constexpr int kClassAnnote = 220;
constexpr int kAttrVALSOU = 143;
constexpr int kAttrCATSER = 204;

// An image index of 255 tells the annotation rule that the feature has no icon and consists of its
// texts alone.
constexpr int kNoBitmap = 255;
// Added on each side: a select rectangle from 0 to 800 pixels becomes -256 to 1056.
constexpr int kTileMarginPx = 256;
// The drawing flags that the public retrieval passes. They hold both bits that SoundingsOnly
// tests, so such a call is not taken for a soundings pass.
constexpr int kQuickRetrieval =
    OrvDraw::kDrawOutdoorAndPoints | OrvDraw::kDrawDynamicIcons | OrvDraw::kDrawPoints;
// Statuses of the point lookup that leave a feature out.
constexpr uint32_t kSkipMask = 0x0FFFFE00u;
// Compared after masking with kSkipMask, which keeps bits 9 to 27. A status of 0x08000005
// therefore still matches, while any other bit set in that range makes the comparison fail.
constexpr uint32_t kSkipStatus = 0x08000000u;

// Only the spot-sounding pass: bit 0x10 without bit 4.
bool SoundingsOnly(OrvDraw::TypeOfDrawing drawing) {
    return (drawing & (OrvDraw::kDrawOutdoorAndPoints | OrvDraw::kDrawPoints)) ==
           OrvDraw::kDrawPoints;
}

// The kind is passed apart from the feature because the diamond icon needs 0 instead of the
// feature's class. The text stays empty, which is how a symbol is told from a text.
SPunctualItem SymbolItem(const featurecontext2_tag& feature, const PointLayerData& data,
                         uint8_t kind) {
    SPunctualItem item;
    item.kind = kind;
    item.featureOffset = feature.featureOffset;
    item.multiFeatureOffset = feature.elementOffset;
    item.dx = data.pivot.x;
    item.dy = data.pivot.y;
    item.iconTable = data.icon.set;
    item.icon = data.icon.index;
    return item;
}

// Reuses iconTable for the text flag and icon for the font, so both fields must be read according
// to whether the text is empty. The place is taken as given; the caller makes it relative to the
// item's point.
SPunctualItem TextItem(const featurecontext2_tag& feature, const UNI::String& text, int dx, int dy,
                       int flag, int font) {
    SPunctualItem item;
    item.kind = feature.cls;
    item.featureOffset = feature.featureOffset;
    item.multiFeatureOffset = feature.elementOffset;
    item.dx = dx;
    item.dy = dy;
    item.iconTable = flag;
    item.icon = font;
    item.text = text;
    return item;
}

}  // namespace

// ------------------------------------------------------------ item builders

void OrvDraw::AddPunctualNavaid(const featurecontext2_tag& feature, const PointLayerData& data,
                                bool append, SPunctualData* record) {
    if (record == nullptr) return;
    // A first part empties the slot, since it may still hold items from a feature that was not
    // counted or from the caller's earlier use of the array. Later parts of an aid are appended
    // and leave the category and value of the first part standing.
    if (!append) {
        record->items.clear();
        record->category = kPunctualSymbol;
        record->value = feature.value;
    }
    record->items.push_back(SymbolItem(feature, data, feature.cls));
}

void OrvDraw::AddDiamondInfoIconItem(const featurecontext2_tag& feature, const PointLayerData& data,
                                     SPunctualItem& item) {
    item = SymbolItem(feature, data, 0);
}

// Appends without clearing, so the caller must empty the items first. The result says whether a
// text was added, which decides whether an annotation without an icon is kept.
bool OrvDraw::AddAnnoteMainText(const featurecontext2_tag& feature, const PointLayerData& data,
                                SPunctualData* record) {
    if (record == nullptr || data.text.empty()) return false;
    record->items.push_back(TextItem(feature, data.text, data.textPosition.x, data.textPosition.y,
                                     data.textFlag, data.textFont));
    return true;
}

bool OrvDraw::AddAnnoteSubText(const featurecontext2_tag& feature, const PointLayerData& data,
                               SPunctualData* record) {
    if (record == nullptr || data.secondText.empty()) return false;
    record->items.push_back(TextItem(feature, data.secondText, data.secondPosition.x,
                                     data.secondPosition.y, data.secondFlag, data.secondFont));
    return true;
}

// ------------------------------------------------------------ one collection

// The state of one collection: the containers, the record being filled and
// the navaid group that spans features of one layer.
struct OrvDraw::Collection {
    // The array is borrowed from the caller and must have room for at least one record before Next
    // is used.
    Collection(OrvDraw& owner, SPunctualData* array, int room)
        : draw(owner), out(array), capacity(room) {}

    OrvDraw& draw;
    SPunctualData* out;
    int capacity;
    // Serves both as the number of finished records and as the index of the slot being filled. A
    // feature that is dropped leaves it unchanged, and the next feature overwrites the slot.
    int count = 0;
    // Lone lights and loose texts wait in these two containers until all charts are walked,
    // because others at the same position may still turn up in a later layer or chart.
    OrvLightsContainer lights;
    OrvAnnotaContainer annotations;
    // True from the first part of a multi-part aid until its last part. While it is set, the slot
    // at count holds an unfinished record.
    bool groupOpen = false;
    bool heightKnown = false;
    int structureHeight = 0;
    // Working storage overwritten by each feature. The navaid rule also changes its pivot before
    // copying it into an item.
    PointLayerData data;
    featurecontext2_tag feature{};

    // Does not advance. The walk returns as soon as count reaches capacity, so the slot exists
    // whenever this is called.
    SPunctualData& Next() { return out[count]; }

    // The rule of the feature's layer; the record at `count` is the one
    // filled, and counted only when the rule says so.
    void Apply(MapContext2_tag* map, int layerCode, int reference) {
        // The walk has already stored the position, file name, map id and layer offset here; the
        // rules add the category, value, aux and items. The reference keeps naming this slot after
        // count is raised.
        SPunctualData& record = Next();
        const int cls = feature.cls;
        switch (layerCode) {
            case kLayerAnnotations:
            case kLayerSeabedLabels:
                // The filter answers true for the class the annotation mode
                // leaves out.
                if (OrvPltk::AnnotationModeFilter(static_cast<unsigned char>(cls),
                                                  static_cast<unsigned>(reference)))
                    return;
                if (cls == kClassAnnote) {
                    // The text helpers append, so leftovers in the slot have to go first.
                    record.items.clear();
                    if (data.icon.index == kNoBitmap) {
                        const bool main = AddAnnoteMainText(feature, data, &record);
                        const bool sub = AddAnnoteSubText(feature, data, &record);
                        // With neither icon nor text there is nothing to show; the slot is left
                        // uncounted and reused.
                        if (!main && !sub) return;
                        record.aux = data.textAlignment;
                    } else {
                        SPunctualItem icon;
                        AddDiamondInfoIconItem(feature, data, icon);
                        record.items.push_back(icon);
                        // The aux field has two meanings for annotations: the text alignment when
                        // there is no icon, and the class code 220 when there is one.
                        record.aux = kClassAnnote;
                        // The result is ignored because the icon alone justifies the record. The
                        // second text is not added in this form.
                        AddAnnoteMainText(feature, data, &record);
                    }
                    record.category = kPunctualAnnotation;
                    record.value = data.value;
                    ++count;
                    return;
                }
                // Other classes of these layers do not become records here. Their text goes to the
                // container, placed by the pivot, and takes up room only after the walk.
                if (!data.text.empty())
                    annotations.Insert(OrvGeoPoint(record.x, record.y),
                                       TextItem(feature, data.text, data.pivot.x, data.pivot.y,
                                                data.textFlag, data.textFont),
                                       record.mapId, record.fileName, record.layerOffset);
                return;
            case kLayerNavaids:
                Navaid(map, record);
                return;
            case kLayerElevations:
                record.aux = 0;
                AddPunctualNavaid(feature, data, false, &record);
                ++count;
                // The text position is in screen pixels here, so the feature's own pixel is
                // subtracted: text at 410 for a feature at 400 is stored as 10. The elevation's
                // symbol has already been counted, and its text becomes a separate entry in the
                // container.
                if (!data.text.empty())
                    annotations.Insert(
                        OrvGeoPoint(record.x, record.y),
                        TextItem(feature, data.text, data.textPosition.x - feature.pixelX,
                                 data.textPosition.y - feature.pixelY, data.textFlag,
                                 data.textFont),
                        record.mapId, record.fileName, record.layerOffset);
                return;
            case kLayerRocks: {
                // A limit of zero or less turns the rule off. With a limit of 5.0 a rock with a
                // depth of 7.5 is left out, while one at exactly 5.0 stays. A rock whose depth
                // cannot be read, or is not a real number, also stays.
                const float limit = draw.mPltk->GetSettings().hideRocksLimit;
                AttributeInfo_tag depth{};
                if (limit > 0.0f &&
                    ch2_GetSpecificAttributeWithLock(map->map.chartId, &feature, &depth,
                                                     kAttrVALSOU) == kPltkOk &&
                    depth.kind == kAttrKindReal && limit < depth.value.real)
                    return;
                record.aux = 0;
                AddPunctualNavaid(feature, data, false, &record);
                ++count;
                return;
            }
            case kLayerSoundings:
                record.items.clear();
                // A sounding is a single text at the item's own point; -1 stands in both the flag
                // and font fields.
                record.items.push_back(TextItem(feature, data.text, 0, 0, -1, -1));
                record.aux = cls;
                record.category = kPunctualSounding;
                record.value = data.value;
                ++count;
                return;
            case kLayerPanoramic:
                AddPunctualNavaid(feature, data, false, &record);
                // Must follow AddPunctualNavaid, which sets the plain symbol category.
                record.category = kPunctualPanoramic;
                record.aux = 0;
                ++count;
                return;
            case kLayerPortServices: {
                AddPunctualNavaid(feature, data, false, &record);
                record.category = kPunctualPortService;
                AttributeInfo_tag service{};
                // The service category is stored as a number; a failed lookup gives 0.
                record.aux = ch2_GetSpecificAttributeWithLock(map->map.chartId, &feature, &service,
                                                              kAttrCATSER) == kPltkOk
                                 ? static_cast<int32_t>(service.value.uinteger)
                                 : 0;
                ++count;
                return;
            }
            default:
                record.aux = 0;
                AddPunctualNavaid(feature, data, false, &record);
                ++count;
                return;
        }
    }

    // The parts of one aid are consecutive features; the record stays at
    // `count` until the last part.
    void Navaid(MapContext2_tag* map, SPunctualData& record) {
        const int cls = feature.cls;
        // Zero in newRecord means that another part of the same aid follows. A structure and a
        // topmark with 0 and then a light with 1 give one record with three items, and count rises
        // once, at the light.
        const bool moreParts = feature.newRecord == 0;
        if (moreParts && !groupOpen) {
            // The opening part supplies the height when it is a structure, that is, neither a
            // light, fog signal, light float, light vessel nor topmark. Without such a part the
            // topmark keeps its own pivot.
            if (!heightKnown && cls != kClassFogSignal && cls != kClassLight &&
                cls != kClassLightFloat && cls != kClassLightVessel && cls != kClassTopmark) {
                structureHeight = data.pivot.y;
                heightKnown = true;
            }
            // The value 2 marks a record made of several parts; an aid with a single part gets 0
            // below.
            record.aux = 2;
            AddPunctualNavaid(feature, data, false, &record);
            groupOpen = true;
            return;
        }
        if (groupOpen) {
            // The topmark takes the structure's pivot height, which is then corrected for its
            // image. This has to happen before the append, because the item copies the pivot.
            if (heightKnown && cls == kClassTopmark) {
                data.pivot.y = structureHeight;
                draw.mPltk->ProcessTopmarkCorrection(map, data.pivot, data.icon.index);
            }
            AddPunctualNavaid(feature, data, true, &record);
            if (moreParts) return;
            // The group state is cleared and the record counted together, so the next aid starts
            // in a fresh slot.
            heightKnown = false;
            groupOpen = false;
            ++count;
            return;
        }
        // Reached by a light that is not part of an open group. It goes to the container to be
        // joined with others at its position; a light within a group stays an item of that aid.
        if (cls == kClassLight) {
            lights.Insert(OrvGeoPoint(record.x, record.y), SymbolItem(feature, data, kClassLight),
                          feature.value, record.mapId, record.fileName, record.layerOffset);
            return;
        }
        record.aux = 0;
        AddPunctualNavaid(feature, data, false, &record);
        ++count;
    }
};

// Asks for records on behalf of the caller, not for drawing. In billboard mode 0 the collection
// refuses such a call, so the result is false with a count of 0.
bool OrvDraw::RetrievePunctualData(SPunctualData* out, int* count, RefreshType refresh) {
    return RetrievePunctualDataWithFishingLogic(out, count, refresh, kQuickRetrieval, false, false);
}

// Goes to the mDrawBP layer alone, with its dynamic icons switched on first; no chart is read
// again.
bool OrvDraw::RefreshPunctualData(SPunctualData* data, int count) {
    mDrawBP->ActivateDynamicIcon();
    return mDrawBP->RefreshPunctualData(data, count);
}

bool OrvDraw::RetrievePunctualDataPrivate(SPunctualData* out, int* count, RefreshType refresh,
                                          TypeOfDrawing drawing, bool forDrawing,
                                          bool enlargeForTiles) {
    if (count == nullptr) return false;
    // A null array counts as no room, whatever the count says.
    const int capacity = out != nullptr ? std::max(*count, 0) : 0;
    *count = 0;
    // Mode 0 serves drawing calls and mode 1 serves the others; further modes pass both kinds. A
    // user processing delegate rules out the collection altogether.
    if ((mBillboardMode == 0 && !forDrawing) || (mBillboardMode == 1 && forDrawing) ||
        mPltk->GetUserProcessingDelegate() != nullptr)
        return false;
    // A collection that ended inside an aid left its parts in the renderer's
    // groups: they are not the first parts of this one.
    mPltk->ClearNavaidLightGroupData();
    const bool closeUp = FathomweaveIsVisible();
    const bool s57 = GetS57DataFlag();
    const bool soundingsOnly = SoundingsOnly(drawing);
    const DrawInternal::DrawSeam& seam = Seam();
    auto filter = [&](PassFilter step) { seam.filter(*mDetailMgr, step); };

    mPltk->SetDepthUnit(OrvGlobalSettings::GetInstance().GetDepthUnit());
    SetCurrentDisplayMode();
    // Changes the detail manager's layers, so the returns from here on call kRestoreBillboards
    // first. An added early return must do the same.
    if (mBillboardMode == kBillboardPunctual)
        mDetailMgr->EnableLayersForBillboards(forDrawing ? OrvChartDetailMgr::kBillboardsNoNavaids
                                                         : OrvChartDetailMgr::kBillboardsOnly);
    const std::string language = OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();

    // This refresh skips the charts and fetches just the dynamic icons. For a soundings pass or
    // S-57 data it succeeds with no records.
    if (refresh == 1) {
        filter(PassFilter::kRestoreBillboards);
        if (soundingsOnly || s57) return true;
        mDrawBP->ActivateDynamicIcon();
        if (!(mBillboardMode == kBillboardPunctual && forDrawing) && capacity > 0) {
            int room = capacity;
            mDrawBP->RetrievePunctualData(out, &room, true);
            *count = std::clamp(room, 0, capacity);
        }
        return true;
    }

    // Each feature is read into the next free record before it is counted:
    // without room there is none to read into.
    if (capacity == 0) {
        filter(PassFilter::kRestoreBillboards);
        return true;
    }
    // The order matters when room is short: the kinds listed first fill the array, and a full
    // array ends the walk.
    std::vector<int> types = {kBaseCharts};
    if (s57) {
        types.push_back(kS57Charts);
    } else {
        types.insert(types.end(), {kPsgCharts, kPpCharts});
        if (closeUp) types.push_back(kCommunityDepth);
    }
    PltkProfiler& profiler = mPltk->GetProfiler();
    profiler.BeginMap();
    Collection c(*this, out, capacity);
    OrvChart& registry = OrvChart::GetInstance();

    for (const int fileType : types) {
        // Close up, the community depth charts supply the soundings, so the other charts give
        // none, except with S-57 data, where that kind is not in the list. Without the kDrawPoints
        // bit no chart gives soundings.
        const bool noSoundings =
            (fileType != kCommunityDepth && closeUp && !s57) || (drawing & kDrawPoints) == 0;
        for (int j = 0; j < mSelection->counts[fileType]; ++j) {
            const int chartKey = PrepareMapAndView(fileType, j, mPltk.get());
            if (chartKey < 0) continue;
            MapSelect_tag& selected = mSelection->records[fileType][j];
            MapContext2_tag* map = mContext.GetMapContext();
            if (map == nullptr) continue;
            // The search window and the select rectangles must grow together, since features found
            // in the window are tested against the rectangles below. The rectangles are changed in
            // place: collecting twice on one selection would widen them by 512, so the callers
            // select the maps anew before each collection.
            if (mTileSupport && enlargeForTiles) {
                WidenSearchWindow(*map, kTileMarginPx);
                const int rects = std::clamp(selected.rectCount, 0, kCqMaxSelectRects);
                for (int r = 0; r < rects; ++r) {
                    selected.rects[r].x1 -= kTileMarginPx;
                    selected.rects[r].y1 -= kTileMarginPx;
                    selected.rects[r].x2 += kTileMarginPx;
                    selected.rects[r].y2 += kTileMarginPx;
                }
            }
            const int chartId = registry.GetChartId(chartKey);
            const UNI::String fileName = registry.GetFileName(chartId);
            // The low 16 bits are read as a signed number, so 0xFFFF is stored as -1.
            const int32_t mapId = static_cast<int16_t>(map->map.mapNumber);
            try {
                layercontext2_tag layer{};
                uint32_t status = ch2_GetLayerWithLock(map, &layer, 1);
                if (PltkIsError(status)) {
                    filter(PassFilter::kRestoreBillboards);
                    *count = c.count;
                    return false;
                }
                if (soundingsOnly) {
                    // Leaves before a filter for this chart is set, so no kRestore is due here.
                    if (noSoundings) continue;
                    filter(PassFilter::kSpotSoundings);
                } else {
                    filter(noSoundings ? PassFilter::kActivePointsNoSoundings
                                       : PassFilter::kActivePoints);
                }
                // A chart without text resources has no resource context:
                // its features are then collected without those texts.
                ResourceContext2_tag* resources =
                    mContext.GetResourceContext(chartId, language.c_str());
                // Parts of one aid do not run on from one chart into the next.
                c.groupOpen = false;
                while (status != kPltkEndOfLayers) {
                    if (mPltk->IsLayerActive(map, layer.layerCode)) {
                        // A structure height from one layer must not shift a topmark in another.
                        c.heightKnown = false;
                        const int reference = static_cast<int>(layer.secondValue);
                        for (;;) {
                            const uint32_t read =
                                ch2_GetFeatureWithLock(map, &layer, &c.feature, 7);
                            // The end of the layer; a corrupt record ends it too.
                            if (read != kPltkOk) break;
                            // Checked for each feature, so a stop takes effect within a layer. The
                            // finished records are still reported, although the result is false.
                            if (mPltk->IsStopRequested()) {
                                filter(PassFilter::kRestore);
                                filter(PassFilter::kRestoreBillboards);
                                *count = c.count;
                                return false;
                            }
                            int px = 0;
                            int py = 0;
                            // The rectangles are in pixels, so the position is converted first.
                            // Edges count as inside, and the search ends at the first match, so
                            // overlapping rectangles do not give a feature twice.
                            mChartView->ToPixels(OrvGeoPoint(c.feature.x, c.feature.y), px, py);
                            const int rects = std::clamp(selected.rectCount, 0, kCqMaxSelectRects);
                            bool inside = false;
                            for (int r = 0; r < rects && !inside; ++r) {
                                const ViewCorners_tag& box = selected.rects[r];
                                inside =
                                    box.x1 <= px && px <= box.x2 && box.y1 <= py && py <= box.y2;
                            }
                            if (!inside) continue;
                            c.feature.pixelX = px;
                            c.feature.pixelY = py;
                            // Filled before it is known whether the feature will be kept; the slot
                            // becomes a record only when Apply raises count.
                            SPunctualData& record = c.Next();
                            record.x = c.feature.x;
                            record.y = c.feature.y;
                            record.layerOffset = static_cast<int32_t>(c.feature.layerOffset);
                            record.fileName = fileName;
                            record.mapId = mapId;
                            const uint32_t point = mPltk->ProcessPointDataLock(
                                map, resources, &c.feature, layer.layerCode, false, &c.data,
                                reference);
                            // Leaves the slot uncounted, both for a status that hides the feature
                            // and for an error; the walk goes on with the next one.
                            if ((point & kSkipMask) == kSkipStatus || PltkIsError(point)) continue;
                            c.Apply(map, layer.layerCode, reference);
                            // Apply adds at most one record, so a test after each call keeps count
                            // within capacity. A full array ends the collection at once, without
                            // the gathered lights and texts, the overlay icons or the user
                            // content.
                            if (c.count >= capacity) {
                                filter(PassFilter::kRestore);
                                filter(PassFilter::kRestoreBillboards);
                                *count = c.count;
                                return true;
                            }
                            profiler.AddFeature(map->map.chartId, map->map.mapNumber,
                                                layer.layerCode, c.feature.cls);
                        }
                    }
                    profiler.AddLayer(map->map.chartId, map->map.mapNumber, layer.layerCode);
                    status = ch2_GetLayerWithLock(map, &layer, 0);
                    if (PltkIsError(status)) {
                        filter(PassFilter::kRestore);
                        filter(PassFilter::kRestoreBillboards);
                        *count = c.count;
                        return false;
                    }
                }
            } catch (const ChartError&) {
                filter(PassFilter::kRestore);
                filter(PassFilter::kRestoreBillboards);
                std::fputs("OrvDraw::RetrievePunctualData for IO_ERROR\n", stderr);
                // Passes on the failed chart by key and place in the selection, after both filters
                // are restored. Records finished before the failure are reported with a false
                // result.
                seam.invalidateMap(mContext, chartKey, fileType, selected.mapIndex);
                *count = c.count;
                return false;
            }
            // Undoes this chart's filter before the next chart sets its own.
            filter(PassFilter::kRestore);
            profiler.AddMap(map->map.chartId, map->map.mapNumber);
        }
    }
    filter(PassFilter::kRestoreBillboards);

    // A record left open by an aid whose last part never came is not counted.
    auto room = [&]() { return capacity - c.count; };
    if (room() > 0) {
        // Carries the room in and the number written out. The clamp keeps count within the array
        // whatever comes back; the sources below follow the same pattern, each taking the room
        // left by the one before.
        int written = room();
        c.lights.AddTo(out + c.count, &written);
        c.count += std::clamp(written, 0, room());
    }
    if (room() > 0) {
        int written = room();
        c.annotations.AddTo(out + c.count, &written);
        c.count += std::clamp(written, 0, room());
    }
    if (!soundingsOnly && !s57) {
        mDrawBP->ActivateStaticIcon();
        // A drawing call in punctual billboard mode gets no overlay icons; the other call of that
        // mode collects them.
        if (!(mBillboardMode == kBillboardPunctual && forDrawing) && room() > 0) {
            int written = room();
            mDrawBP->RetrievePunctualData(out + c.count, &written, true);
            c.count += std::clamp(written, 0, room());
        }
    }
    // Lifts the restriction to static icons made above; it also runs when that block was skipped.
    mDrawBP->ActivateAll(true);

    OrvGlobalSettings& global = OrvGlobalSettings::GetInstance();
    if (global.GetUgcMode() == UgcMode::On && room() > 0) {
        const OrvDrawUGC::BillboardMode billboard =
            mBillboardMode != kBillboardPunctual
                ? OrvDrawUGC::kBillboardAll
                : (forDrawing ? OrvDrawUGC::kBillboard3 : OrvDrawUGC::kBillboard2);
        const int status = s57 ? 1 : 7;
        const OrvDrawUGC::TypeOfPoints points =
            soundingsOnly ? OrvDrawUGC::kSoundingsOnly
                          : ((drawing & kDrawPoints) != 0 ? OrvDrawUGC::kAllPoints
                                                          : OrvDrawUGC::kNoSoundings);
        int written = room();
        // Receives the start of the array as well as the first free slot, so the records collected
        // so far are within its reach.
        mDrawUGC->RetrievePunctualData(out, out + c.count, written, billboard, status, points);
        c.count += std::clamp(written, 0, room());
    }
    // Without billboards this layer belongs to the drawing call, otherwise to the call that is not
    // for drawing.
    const bool hlcCall = mBillboardMode == kBillboardNone ? forDrawing : !forDrawing;
    if (!soundingsOnly && global.GetHlcMode() == HLCMode::On && hlcCall && room() > 0) {
        int written = room();
        mDrawHLC->RetrievePunctualData(out + c.count, written);
        c.count += std::clamp(written, 0, room());
    }
    *count = c.count;
    return true;
}

// ------------------------------------------------------------ fishing logic

bool OrvDraw::RetrievePunctualDataWithFishingLogic(SPunctualData* out, int* count,
                                                   RefreshType refresh, TypeOfDrawing drawing,
                                                   bool forDrawing, bool enlargeForTiles) {
    if (count == nullptr) return false;
    const int capacity = out != nullptr ? std::max(*count, 0) : 0;
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) {
        *count = 0;
        return false;
    }
    // Without community data a single collection over one selection is enough, and its result is
    // passed on as it is.
    if (!GetFishingDataFlag() || mFathomweaveMode == 0) {
        SelectMapsPrivate();
        return RetrievePunctualDataPrivate(out, count, refresh, drawing, forDrawing,
                                           enlargeForTiles);
    }
    std::vector<OrvGeoRect> coverage;
    {
        OrvTile tiles(mContext.GetDrawingWidth(), mContext.GetDrawingHeight(), false);
        tiles.GetCoverageRectsList(UNI::String("UGD08"), extents.lowerLeft, extents.upperRight,
                                   coverage);
    }
    // Kept so that the flag can be put back after the collections that run with it off;
    // SelectMapsPrivate has to run after each change.
    const bool active = mFathomweaveActive;
    if (coverage.empty()) {
        mFathomweaveActive = false;
        SelectMapsPrivate();
        const bool collected =
            RetrievePunctualDataPrivate(out, count, refresh, drawing, forDrawing, enlargeForTiles);
        mFathomweaveActive = active;
        // An empty result counts as failure here, whereas the plain path above may return true
        // with no records.
        return collected && *count > 0;
    }

    // Two collections into a scratch array of the drawer's capacity (the
    // caller's array may be the drawer's own), merged by the coverage. The
    // merge writes no more than the caller's capacity: records inside the
    // coverage come first, and the records outside it that find no room are
    // the ones dropped.
    const int scratchCapacity = GetMaxNoOfPunctualDataToFetch();
    std::vector<SPunctualData> scratch(static_cast<std::size_t>(scratchCapacity));
    int written = 0;
    // Tests the record's map position, not its pixels, against the coverage; one containing
    // rectangle is enough.
    auto inside = [&coverage](const SPunctualData& record) {
        const OrvGeoPoint at(record.x, record.y);
        return std::any_of(coverage.begin(), coverage.end(),
                           [&at](const OrvGeoRect& rect) { return rect.Contains(at); });
    };
    auto copyWhere = [&](int found, bool wantInside) {
        // Keeps the order found and stops at the caller's capacity. With room for 100, 70 records
        // from inside and 50 from outside, the second copy takes 30 and drops 20.
        for (int i = 0; i < found && written < capacity; ++i) {
            if (inside(scratch[static_cast<std::size_t>(i)]) == wantInside)
                out[written++] = scratch[static_cast<std::size_t>(i)];
        }
    };

    // The first collection runs with the fishing flag cleared, and the saved value is put back
    // straight afterwards so that the second one sees it.
    const uint8_t fishing = mContext.GetFishingDataFlag();
    mContext.SetFishingDataFlag(0);
    SelectMapsPrivate();
    int found = scratchCapacity;
    // The result is not needed: the count is set even when the collection refuses, so the copy
    // sees just the finished records.
    RetrievePunctualDataPrivate(scratch.data(), &found, refresh, drawing, forDrawing,
                                enlargeForTiles);
    mContext.SetFishingDataFlag(fishing);
    // Has to come before the second collection, which overwrites the scratch array.
    copyWhere(found, true);

    // The second collection runs with the fishing flag back in place and this one off, and
    // supplies the records outside the coverage.
    mFathomweaveActive = false;
    SelectMapsPrivate();
    found = scratchCapacity;
    const bool second = RetrievePunctualDataPrivate(scratch.data(), &found, refresh, drawing,
                                                    forDrawing, enlargeForTiles);
    mFathomweaveActive = active;
    copyWhere(found, false);
    *count = written;
    // Success depends on the second collection and on at least one record. A false result can
    // still come with a count above zero.
    return written != 0 && second;
}

}  // namespace Orvane
