// The port-services layer: ports, marinas and the tide and current stations
// of the port-services tables of the drawing context's charts, read for the
// view into one map per catalogue entry, grouped where their icons overlap,
// handed out as punctual data and drawn one record at a time. Tide and
// current stations can show the predicted state and value for a moment.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_bp_context.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_clusterize.h"
#include "engine/draw/orv_draw_clusters.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_bluep.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

namespace {

// The drawing engine's calls report success with this exact value, so their results are compared
// with it for equality rather than tested for zero or non-zero.
constexpr uint32_t kEngineOk = 0x80000000u;
// Marks a missing rate, height or direction. It is compared with ==, so it has to be assigned as
// it stands and kept out of unit conversion, which would turn it into an ordinary-looking number.
constexpr float kNoValue = -999.0f;
// Size of one batch of port codes. The buffer that receives them has one element more, because
// element 0 holds the count and the codes start at element 1.
constexpr int kMaxCodesPerRequest = 512;
constexpr int kNameBytes = 128;
constexpr int32_t kMinGrowthM = 150;
// Above this zoom level a port that belongs to a main port is left out, which thins the icons on
// wide views.
constexpr int kMainPortZoomLimit = 5;
constexpr int kResortNamesVisibility = 6;
// Highest zoom level at which DrawItem still writes the predicted value beside a station. This
// limit holds when no resource content is set; the next one holds when it is.
constexpr int kDynTCValuesVisibility_EmbeddedIcon = 6;
constexpr int kDynTCValuesVisibility_ExternalIcon = 1;
constexpr const char* kResortMultilanguageToken = " - ";
constexpr int kLabelObjectColour = 7;
constexpr Gr2D_Alignment kLabelAlignment = 12;
// Paired with icon table 0, this number marks an item that carries the start point of a port's
// arrow. DrawItem looks for exactly this pair.
constexpr int kArrowStartIcon = 255;
constexpr int kSiteGeneric = 11;
constexpr int kSiteLakes = 3;
constexpr int kSitePorts = 1;
constexpr int kSiteResorts = 9;
// The static icons of a station whose prediction failed.
constexpr int kStaticTideIcon = 2;
constexpr int kStaticCurrentIcon = 3;
// For these two current icons a known rate is shown as zero, whatever rate the prediction
// returned.
constexpr unsigned kSlackIcon1 = 13;
constexpr unsigned kSlackIcon2 = 27;

// Returns the size shared by a whole bitmap set, not that of one icon. On failure width and height
// are left untouched, so callers that ignore the result set them to 0 beforehand.
bool BitmapSize(OrvPltk& renderer, int set, int& width, int& height) {
    Orv2DEngine* engine = renderer.GetContext();
    Gr2D_RawImages info{};
    if (engine == nullptr || engine->GetBitmapInfo(set, info) != kEngineOk) return false;
    width = info.width;
    height = info.height;
    return true;
}

// The view's corners in map metres.
bool ViewCorners(const OrvChartView& view, ViewCorners_tag& out) {
    QZ_MeterPoint lowerLeft{};
    QZ_MeterPoint upperRight{};
    if (!view.GetExtents(lowerLeft, upperRight)) return false;
    out = ViewCorners_tag{lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y};
    return true;
}

// The library call takes non-const pointers to the rectangle and point, so the square is passed as
// it is and the two coordinates are packed into a local point.
bool InsideSquare(int32_t px, int32_t py, const ViewCorners_tag& square) {
    CH2_Point point{px, py};
    return ch2_PointInsideRect(&square, &point) != 0;
}

}  // namespace

// Rounds a 32-bit value up to a power of two by copying its highest set bit into all lower bits.
// The decrement first keeps exact powers unchanged: 8 becomes 7 and then 8 again, while 5 becomes
// 4, fills to 7 and ends as 8. Zero wraps around and comes back as 0, and so does anything above
// 2^31.
void toHighestPowerOfTwo(unsigned& value) {
    --value;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    ++value;
}

// ---------------------------------------------------------------- set-up

OrvDrawBP::OrvDrawBP(OrvContext& context, OrvChartView& view, OrvPltk& renderer,
                     bool renderingSupport, bool tileSupport)
    : mContext(context),
      mView(view),
      mRenderer(renderer),
      mRenderingSupport(renderingSupport),
      mTileSupport(tileSupport),
      mBpContext(std::make_unique<PL_BPCONTEXT>()) {
    // Tide and current stations are the kinds that can show a prediction. This is fixed per entry
    // here; whether the prediction is really shown is the separate dynamic flag, set through
    // SetCategoryAsDynamic.
    for (int e = 0; e < kEntryCount; ++e) {
        const int category = OrvBPCatalog::GetConfigCategoryID(e);
        mEntries[e].dynamicKind = category == kTideStations || category == kCurrentStations ? 1 : 0;
    }
    ClearDataList();
}

OrvDrawBP::~OrvDrawBP() { ClearDataList(); }

// Drops everything read from the charts but keeps the active, dynamic and visibility settings.
// Clusters hold plain pointers to records owned by the items map, so they are emptied before the
// records are destroyed.
void OrvDrawBP::ClearDataList() {
    for (Entry& entry : mEntries) {
        entry.clusters.clear();
        entry.items.clear();
    }
    // A new selection may close the charts whose tables were loaded.
    mTables.clear();
    // Makes the next QuickInfo read the charts again instead of searching the emptied lists.
    mRetrieved = false;
}

// Turns a category into an index that is valid for mEntries, or -1. Callers test for a negative
// result before they index the array.
int OrvDrawBP::EntryOfCategory(int category) const {
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(category);
    return entry >= 0 && entry < kEntryCount ? entry : -1;
}

// Needs both the kind and the switch: a category that is neither tide nor current stays static
// here even if its dynamic flag was set.
bool OrvDrawBP::EntryIsDynamic(int category) const {
    const int entry = EntryOfCategory(category);
    return entry >= 0 && mEntries[entry].dynamicKind == 1 && mEntries[entry].dynamic == 1;
}

// Switches one category and leaves the others' switches alone, yet the lists of all categories are
// thrown away, since they are read together by the next Retrieve.
void OrvDrawBP::Activate(bool on, int category) {
    ClearDataList();
    for (int e = 0; e < kEntryCount; ++e) {
        if (OrvBPCatalog::GetConfigCategoryID(e) == category) mEntries[e].active = on;
    }
}

void OrvDrawBP::ActivateAll(bool on) {
    ClearDataList();
    for (Entry& entry : mEntries) entry.active = on;
}

// Selects the tide and current entries and switches all others off. It goes by kind, so a station
// whose dynamic flag is off is selected as well.
void OrvDrawBP::ActivateDynamicIcon() {
    ClearDataList();
    for (Entry& entry : mEntries) entry.active = entry.dynamicKind == 1;
}

void OrvDrawBP::ActivateStaticIcon() {
    ClearDataList();
    for (Entry& entry : mEntries) entry.active = entry.dynamicKind == 0;
}

// Returns the catalogue index even when it lies outside mEntries and nothing was stored, so the
// caller can tell from the value whether the category was known.
int OrvDrawBP::SetCategoryAsDynamic(int category, bool dynamic) {
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(category);
    if (entry >= 0 && entry < kEntryCount) mEntries[entry].dynamic = dynamic ? 1 : 0;
    return entry;
}

// Reports the stored switch alone, without checking that the category is of a kind that can show
// predictions; EntryIsDynamic checks both.
bool OrvDrawBP::IsCategoryDynamic(int category) const {
    const int entry = EntryOfCategory(category);
    return entry >= 0 && mEntries[entry].dynamic == 1;
}

// The visibility array follows the size of the catalogue, not kEntryCount, hence the different
// bound. An unknown category changes nothing and gives false.
bool OrvDrawBP::SetBpIconVisibility(int category, VisibilityRange range) {
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(category);
    if (entry < 0 || entry >= OrvBPCatalog::kConfigCount) return false;
    mVisibility[entry] = range;
    return true;
}

// Gives the highest zoom level at which the entry is still read. Ranges 1, 2 and 3 stand for
// levels 3, 5 and 8; any other value, including an unset 0 or an entry out of bounds, falls back
// to the catalogue's own level.
int OrvDrawBP::GetBpIconVisibility(int entry) const {
    const int range = entry >= 0 && entry < OrvBPCatalog::kConfigCount ? mVisibility[entry] : 0;
    switch (range) {
        case 1:
            return 3;
        case 2:
            return 5;
        case 3:
            return 8;
        default:
            return OrvBPCatalog::GetConfigZoomLevel(entry);
    }
}

bool OrvDrawBP::SetEasyView(DetailOption option) {
    // Option 1 turns the easy view on and every other option turns it off. The setting chooses the
    // icon tables when records are built and is passed on to the predictions.
    mEasyView = option == 1 ? kToggleOn : kToggleOff;
    return true;
}

bool OrvDrawBP::IsLayerOn() const {
    return std::any_of(std::begin(mEntries), std::end(mEntries),
                       [](const Entry& entry) { return entry.active; });
}

// ---------------------------------------------------------------- reading

tag_BPTable* OrvDrawBP::TableOf(int slot, int chartId, int fileType) {
    // A table the context already holds is used first and is not copied into mTables, so it stays
    // under the context's control.
    if (tag_BPTable* table = mContext.GetBPTable(slot, fileType)) return table;
    // The drawing context keeps no table of its own: the layer reads the
    // table of the slot's chart once a selection and keeps it.
    const auto key = std::make_pair(chartId, fileType);
    const auto known = mTables.find(key);
    // A stored null is returned as well: it records that an earlier read failed, and so the chart
    // is not tried again until its entry is removed.
    if (known != mTables.end()) return known->second.get();
    auto table = std::make_unique<tag_BPTable>();
    bp_ResetBPTable(table.get());
    // A ".bp2" file holds its table at its start; a chart tile lists where
    // its table lies in its port-services directory.
    int address = 0;
    // A negative chart id skips the directory lookup and the read, and ends as a null table.
    bool located = chartId >= 0;
    if (located && fileType == 5) {
        BluePagesDirectory_tag directory{};
        located = ch2_LoadBluePagesDirectory(chartId, &directory) == CH2_SUCCESS &&
                  ch2_GetBluePagesAddress(&directory, &address, 1) == CH2_SUCCESS;
    }
    // The status and address have to be set before the read, which starts from them. A type 6 file
    // keeps address 0, while a type 5 tile uses the address found in its directory.
    bp_SetBluePagesStatus(table.get(), fileType == 6 ? 3 : 2, address);
    if (!located || bp_ReadBPTableAddr(table.get(), chartId) != BP_OK) table.reset();
    tag_BPTable* result = table.get();
    // The result is stored even when null. The map owns the table, and the returned pointer is
    // good until ClearDataList or RefreshPunctualData removes the entry.
    mTables[key] = std::move(table);
    return result;
}

// Prepares the one shared context for a prediction from the given table. Each call overwrites the
// last, and the context only borrows the table, so it is filled again right before each use.
void OrvDrawBP::FillBpContext(tag_BPTable* table) {
    PL_BPCONTEXT& context = *mBpContext;
    context.table = table;
    ut_datetime_tag packed{};
    OrvTalvekConvert::Import::DateTime(mDateTime, packed);
    context.date = packed.date;
    context.time = packed.time;
    // The setting is multiplied by 60 to pass seconds: a setting of 90 becomes 5400.
    context.timeOffset = ut_secstotimeofs(OrvGlobalSettings::GetInstance().GetTimeOffset() * 60);
    context.zoomFactor = mView.GetOrvaneRange();
    context.engine = mRenderer.GetContext();
    context.rotation = static_cast<float>(mRenderer.GetRotationAngle());
    context.easyView = mEasyView;
}

// Reads all active entries that the filter lets through, then groups them. It returns true only if
// there is at least one record, so a successful read of an empty area gives false as well but
// still sets mRetrieved.
bool OrvDrawBP::Retrieve(const OrvFeatureFilter& filter, bool exactArea) {
    ViewCorners_tag corners{};
    if (!ViewCorners(mView, corners)) return false;
    std::vector<OrvContext::BpContextSlotT> slots;
    mContext.GetBpContextList(&corners, mView.GetZoomLevel(), slots);
    mRenderer.GetProfiler().BeginPunctualDataProfiling();
    bool completed = true;
    try {
        for (int e = 0; e < kEntryCount; ++e) {
            if (!mEntries[e].active || !filter.IsBpConfigIndexActive(e)) continue;
            // An entry may draw on several file types, and all of them fill the same map. When the
            // same port turns up twice, the first one found is kept, so this order decides which
            // file a record names.
            for (int which = 0; which < OrvBPCatalog::GetConfigNumFiles(e); ++which) {
                const int fileType = OrvBPCatalog::GetConfigFileType(e, which);
                for (const OrvContext::BpContextSlotT& slot : slots) {
                    // Type 5 is read through the slot's tile context and type 6 through its file
                    // context. Any other type gets null, which RetrieveByCategory turns away.
                    const OrvBPContext* context = fileType == 5   ? slot.tileContext
                                                  : fileType == 6 ? slot.fileContext
                                                                  : nullptr;
                    RetrieveByCategory(slot.slot, context, e, fileType, exactArea);
                }
            }
        }
    } catch (...) {
        completed = false;
    }
    // After an exception the records found so far stay in the maps, but they are not grouped and
    // mRetrieved is not set.
    if (!completed) return false;
    const bool any = std::any_of(std::begin(mEntries), std::end(mEntries),
                                 [](const Entry& entry) { return !entry.items.empty(); });
    DoClusters();
    mRetrieved = true;
    return any;
}

// Adds the ports of one entry from one chart to the entry's map. False means the chart was ruled
// out before the search; true means the search was begun, even if it found nothing or a library
// error cut it short.
bool OrvDrawBP::RetrieveByCategory(int slot, const OrvBPContext* context, int entry, int fileType,
                                   bool exactArea) {
    // Levels above the entry's limit show nothing. With a limit of 5, level 5 is still read and
    // level 6 is not.
    if (GetBpIconVisibility(entry) < mView.GetZoomLevel()) return false;
    const int site = OrvBPCatalog::GetConfigSiteID(entry);
    if (site == kSiteLakes || site > kSiteGeneric) return false;
    if ((fileType != 5 && fileType != 6) || context == nullptr) return false;
    tag_BPTable* table = nullptr;
    try {
        table = TableOf(slot, context->GetChartId(), fileType);
    } catch (...) {
        // The chart is released before the exception goes on to Retrieve, which ends the whole
        // reading there.
        OrvChart::GetInstance().ReleaseChart(mContext, slot);
        throw;
    }
    // The filter is set on the table itself, which is shared by all entries that read this chart,
    // so it has to be set anew before each search.
    if (table == nullptr || bp_SetFilterQualifier(table, site) != BP_OK) return false;

    ViewCorners_tag view{};
    if (!ViewCorners(mView, view)) return false;
    ViewCorners_tag area = context->GetRect();
    if (ch2_SectRects(&view, &area) == 0) return false;
    if (site == kSitePorts || (mTileSupport && !exactArea)) {
        // Widens the search by half the area's width on all four sides, at least 150 m: a width of
        // 1000 gives 500, a width of 200 gives 150 rather than 100. This takes in ports just past
        // the edge, whose icon may lie away from the port itself.
        const int32_t grow = std::max(std::abs(area.x2 - area.x1) / 2, kMinGrowthM);
        area.x1 -= grow;
        area.y1 -= grow;
        area.x2 += grow;
        area.y2 += grow;
    }

    const int category = OrvBPCatalog::GetConfigCategoryID(entry);
    const UNI::String fileName = OrvChart::GetInstance().GetFileName(context->GetChartId());
    const int zoom = mView.GetZoomLevel();
    PltkProfiler& profiler = mRenderer.GetProfiler();
    Entry& target = mEntries[entry];
    int32_t codes[kMaxCodesPerRequest + 1] = {};
    BPAddrRange_tag range{};
    bool first = true;
    for (;;) {
        // The first call starts the search, and later calls continue it through the same range, so
        // range must live outside the loop.
        const uint32_t status =
            bp_GetPortCodesByArea(table, &area, first ? 1 : 0, &range, codes, kMaxCodesPerRequest);
        first = false;
        // An error ends the search, but the records already added stay in the map.
        if (bp_IsError(status)) return true;
        // The count in element 0 is capped at the batch size, so the loop cannot run past the end
        // of the buffer.
        const int32_t count = std::min<int32_t>(codes[0], kMaxCodesPerRequest);
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t code = codes[i];
            if (zoom > kMainPortZoomLimit) {
                int32_t mainCode = 0;
                const uint32_t main = bp_GetMainPort(table, code, &mainCode);
                if (bp_IsError(main)) return true;
                // Only the answer that there is no main port lets the port through; a port that
                // has one is skipped at these levels.
                if (main != BP_NO_MAIN_PORT) continue;
            }
            uint32_t flags = 0;
            // A port needs at least one of the five lowest flag bits: flags of 0x20 are skipped,
            // flags of 0x21 are kept. An unreadable flag skips this one port and does not end the
            // search.
            if (bp_GetPortFlag(table, code, &flags) != BP_OK || (flags & 0x1Fu) == 0) continue;
            BPPoint_tag icon{};
            BPPoint_tag port{};
            char name[kNameBytes + 1] = {};
            if (bp_IsError(bp_GetPortIconCoord(table, code, &icon)) ||
                bp_IsError(bp_GetPortCoord(table, code, &port)) ||
                bp_IsError(bp_GetPortName(table, code, name, kNameBytes))) {
                return true;
            }
            // Only what the library wrote inside its 128 bytes is imported.
            UNI::String latin(name, strnlen(name, kNameBytes));
            UNI::String portName;
            OrvLocalizationManager::ISOlat1ToUTF8AndCapitalize(latin, portName);

            // Position and name together identify a port, with positions compared for nearness, so
            // a port held by several overlapping charts gives one record. The profiler still
            // counts each repeat.
            OrvGeoKey key(OrvGeoPoint(port.x, port.y), portName, OrvGeoKey::kCompareNear);
            if (target.items.count(key) != 0) {
                profiler.AddPunctualData(fileName, category, 1);
                continue;
            }
            auto record = std::make_unique<SPunctualData>();
            record->category = category;
            record->x = port.x;
            record->y = port.y;
            record->mapId = code;
            record->fileName = fileName;
            // The file type is stored in this field.
            record->layerOffset = fileType;
            record->aux = -1;
            record->value = kNoValue;
            int iconId = OrvBPCatalog::GetConfigIconID(entry);
            if (category == kPortsWithIcon &&
                OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night)
                iconId = 9;
            // In the stored records the first item's dx and dy are the icon's position in map
            // metres. RetrievePunctualData replaces them with pixel offsets in the copies it hands
            // out.
            SPunctualItem item;
            item.dx = icon.x;
            item.dy = icon.y;
            if (mEasyView == kToggleOn) {
                item.iconTable = OrvBPCatalog::GetConfigOE_IconTableIndex(entry);
                item.icon = OrvPltk::getIconIndexBP(iconId, kToggleOn);
            } else {
                item.iconTable = OrvBPCatalog::GetConfigIconTableIndex(entry);
                item.icon = iconId;
            }
            item.text = portName;
            record->items.push_back(item);
            // An arrow is needed only where the icon stands apart from its port. The extra item
            // keeps the icon's map position, because the first item's dx and dy are overwritten in
            // the copies.
            if (category == kPortsWithIcon && (icon.x != port.x || icon.y != port.y)) {
                SPunctualItem arrow;
                arrow.dx = icon.x;
                arrow.dy = icon.y;
                arrow.iconTable = 0;
                arrow.icon = kArrowStartIcon;
                record->items.push_back(arrow);
            }
            // Current stations inside the region the catalogue filters out keep their static icon
            // even when the category is dynamic; tide stations are not tested here.
            const bool dynamicKind =
                category == kTideStations ||
                (category == kCurrentStations &&
                 !OrvBPCatalog::FilterByCopyrightRegion(OrvGeoPoint(port.x, port.y)));
            if (dynamicKind && target.dynamic == 1) {
                FillBpContext(table);
                int iconTable = 0;
                int iconIndex = 0;
                int width = 0;
                int height = 0;
                float value = kNoValue;
                UNI::String text;
                // On success the predicted icon and value text take the place of the catalogue
                // icon and the port name. Success includes a failed prediction, which yields the
                // static icon and an empty text.
                if (GetDynamicIconInfos(category, *mBpContext, code, mRenderer, iconTable,
                                        iconIndex, width, height, value, text)) {
                    record->items.front().iconTable = iconTable;
                    record->items.front().icon = iconIndex;
                    record->items.front().text = text;
                    record->value = value;
                }
            }
            // The map takes ownership of the record here; from now on clusters may point to it
            // until ClearDataList.
            target.items.emplace(std::move(key), std::move(record));
            profiler.AddPunctualData(fileName, category, 1);
        }
        // Any status other than BP_MORE means that this was the last batch.
        if (status != BP_MORE) return true;
    }
}

// Works out icon, size, value and text of one station for the moment set in the context, which
// FillBpContext must have filled. It returns false for other categories or when the icon set's
// size cannot be read; callers then ignore the outputs.
bool OrvDrawBP::GetDynamicIconInfos(int category, PL_BPCONTEXT& context, int port,
                                    OrvPltk& renderer, int& iconTable, int& icon, int& width,
                                    int& height, float& value, UNI::String& text) {
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(category);
    const bool easy = context.easyView == kToggleOn;
    const int staticTable = easy ? OrvBPCatalog::GetConfigOE_IconTableIndex(entry)
                                 : OrvBPCatalog::GetConfigIconTableIndex(entry);
    char buffer[64] = {};
    if (category == kCurrentStations) {
        PL_DYNTC_CURRENT_INFO info{};
        if (renderer.GetDynamicCurrInfoBlueP(&context, port, &info) == kEngineOk) {
            const int direction = static_cast<int>(info.direction);
            // Stores the direction turned the other way round, within 0 to 359, for use as a
            // drawing angle: 90 becomes 270, while 0 and 360 both become 0.
            value = static_cast<float>((360 - direction % 360) % 360);
            // The lower 24 bits carry the bitmap and the top byte the state, so both travel in one
            // icon number. Bitmap 13 with state 2 gives 0x0200000D.
            const unsigned bitmap = static_cast<unsigned>(info.bitmapIndex) & 0xFFFFFFu;
            float rate = info.rate;
            if ((bitmap == kSlackIcon1 || bitmap == kSlackIcon2) && rate != kNoValue) rate = 0.0f;
            iconTable = info.bitmapSet;
            icon = static_cast<int>(bitmap | (static_cast<unsigned>(info.state) << 24));
            // A missing rate leaves the text empty but keeps the icon and direction already set.
            // The test comes before the conversion so that the marker is not converted as if it
            // were a speed.
            if (rate == kNoValue) {
                text = UNI::String();
            } else {
                // Rates arrive in knots and are converted to the user's unit for the text alone;
                // for a current, value holds the direction and not the speed.
                const float speed = OrvGeoUtility::ConvertSpeed(
                    rate, SpeedUnit::Knots, OrvGlobalSettings::GetInstance().GetSpeedUnit());
                OrvPltk::Pltk2DigitsPlusPoint(speed, buffer, sizeof(buffer));
                text = UNI::String(buffer);
            }
        } else {
            // Without a prediction the station still gets an icon, the static one of the current
            // view style, with no value to turn it by or to print.
            icon = OrvPltk::getIconIndexBP(kStaticCurrentIcon, context.easyView);
            iconTable = staticTable;
            value = kNoValue;
            text = UNI::String();
        }
    } else if (category == kTideStations) {
        PL_DYNTC_TIDE_INFO info{};
        if (renderer.GetDynamicTideInfoBlueP(&context, port, &info) == kEngineOk) {
            iconTable = info.bitmapSet;
            icon = info.bitmapIndex;
            if (info.heightNow == kNoValue) {
                value = kNoValue;
                text = UNI::String();
            } else {
                // For a tide, value is the height in the user's depth unit, the same number that
                // is printed in the text.
                value =
                    OrvGeoUtility::ConvertDepth(info.heightNow, DepthUnit::Meters,
                                                OrvGlobalSettings::GetInstance().GetDepthUnit());
                OrvPltk::Pltk2DigitsPlusPoint(value, buffer, sizeof(buffer));
                text = UNI::String(buffer);
            }
        } else {
            icon = OrvPltk::getIconIndexBP(kStaticTideIcon, context.easyView);
            iconTable = staticTable;
            value = kNoValue;
            text = UNI::String();
        }
    } else {
        return false;
    }
    return BitmapSize(renderer, iconTable, width, height);
}

// Groups each entry's records by themselves, so icons of different entries are not merged. The
// clusters borrow the records through plain pointers, and the map must not lose any while the
// clusters exist.
void OrvDrawBP::DoClusters() {
    ClusterContest_t context{&mView, &mRenderer};
    for (Entry& entry : mEntries) {
        if (entry.items.empty()) continue;
        std::vector<SPunctualData*> items;
        items.reserve(entry.items.size());
        for (auto& [key, record] : entry.items) items.push_back(record.get());
        Clusterize(
            items, entry.clusters,
            [](SPunctualData* item, ClusterContest_t* c) { return getProperty(item, c); },
            &context);
    }
}

// On entry count is the capacity of out, on return the number of records written. It is reset to 0
// before the other checks, so it is also valid after a failure.
bool OrvDrawBP::RetrievePunctualData(SPunctualData* out, int* count, bool exactArea) {
    if (count == nullptr) return false;
    const int capacity = *count;
    *count = 0;
    if (out == nullptr || capacity <= 0 || !IsLayerOn()) return false;
    if (!Retrieve(OrvFeatureFilter(OrvFeatureFilter::kPortServicesMask), exactArea)) return false;
    int written = 0;
    for (const Entry& entry : mEntries) {
        for (const auto& cluster : entry.clusters) {
            // Leaves only the inner loop; the remaining entries then stop at their first cluster
            // in the same way, and nothing is written past the capacity.
            if (written == capacity) break;
            SPunctualData& slot = out[written++];
            // One record stands for the whole cluster. It is a copy, so the changes to its first
            // item below leave the stored record with its map position.
            slot = *cluster.front();
            SPunctualItem& first = slot.items.front();
            int width = 0;
            int height = 0;
            BitmapSize(mRenderer, first.iconTable, width, height);
            // From here on dx and dy are half the bitmap's size in pixels, the offset from the
            // icon's centre to its corner. A 32 by 24 bitmap gives 16 and 12; if the size cannot
            // be read, both are 0.
            first.dx = width / 2;
            first.dy = height / 2;
        }
    }
    *count = written;
    return written > 0;
}

// Predicts the dynamic records again in place for the current moment, reading their charts through
// a temporary context. Records that are static, empty or unreadable are passed over unchanged, and
// the result is still true.
bool OrvDrawBP::RefreshPunctualData(SPunctualData* data, int count) {
    if (data == nullptr || count <= 0 || !IsLayerOn()) return false;
    try {
        OrvContext temporary;
        int slot = -1;
        UNI::String registered;
        int chartId = -1;
        for (int i = 0; i < count; ++i) {
            SPunctualData& record = data[i];
            if (record.items.empty() || !EntryIsDynamic(record.category)) continue;
            // The chart stays registered while consecutive records name the same file, so records
            // ordered by file need fewer registrations.
            if (slot < 0 || record.fileName != registered) {
                const int added = OrvChart::GetInstance().AddChart(temporary, record.fileName, 8,
                                                                   DataOrigin::Installed, false);
                // The new chart is added before the old one is released, and the old one is kept
                // if both turn out to be the same slot.
                if (added != slot && slot >= 0)
                    OrvChart::GetInstance().ReleaseChart(temporary, slot);
                slot = added;
                registered = record.fileName;
                // Cleared first, so that a chart without a tile context leaves -1 and its records
                // are skipped instead of being read from the previous chart.
                chartId = -1;
                std::vector<OrvContext::BpContextSlotT> slots;
                temporary.GetBpContextList(nullptr, 0, slots);
                for (const auto& entry : slots) {
                    if (entry.slot == slot && entry.tileContext != nullptr)
                        chartId = entry.tileContext->GetChartId();
                }
            }
            if (slot < 0 || chartId < 0) continue;
            tag_BPTable* table = TableOf(slot, chartId, 5);
            if (table == nullptr) continue;
            if (record.category != kTideStations && record.category != kCurrentStations) continue;
            if (OrvBPCatalog::FilterByCopyrightRegion(OrvGeoPoint(record.x, record.y))) continue;
            FillBpContext(table);
            int iconTable = 0;
            int icon = 0;
            int width = 0;
            int height = 0;
            float value = kNoValue;
            UNI::String text;
            if (GetDynamicIconInfos(record.category, *mBpContext, record.mapId, mRenderer,
                                    iconTable, icon, width, height, value, text)) {
                SPunctualItem& first = record.items.front();
                first.iconTable = iconTable;
                first.icon = icon;
                // These are pixel offsets, as in the records handed out by RetrievePunctualData,
                // not the map positions that the stored records keep.
                first.dx = width / 2;
                first.dy = height / 2;
                first.text = text;
                record.value = value;
            }
        }
        // The tables read through the temporary context go with it.
        for (auto it = mTables.begin(); it != mTables.end();) {
            if (it->first.first == chartId)
                it = mTables.erase(it);
            else
                ++it;
        }
        if (slot >= 0) OrvChart::GetInstance().ReleaseChart(temporary, slot);
    } catch (const OrvGenericException<eInternalErrorType>&) {
        // Records handled before the exception keep their new values; the rest are unchanged.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- drawing

bool OrvDrawBP::DrawItem(SPunctualData& record, const Velmarsh::Daz::Image::Color& halo) {
    // Expects a record as RetrievePunctualData hands it out, with pixel offsets in its first item.
    // A record with no items, or a position the view cannot convert, draws nothing.
    if (record.items.empty()) return false;
    int sx = 0;
    int sy = 0;
    if (!mView.ToPixels(OrvGeoPoint(record.x, record.y), sx, sy)) return false;
    int ax = 0;
    int ay = 0;
    mRenderer.RotatePoint(sx, sy, ax, ay);
    Orv2DEngine* engine = mRenderer.GetContext();
    // Must come before the angle and labels are worked out, as it may replace the icon, value and
    // text of the record.
    if (EntryIsDynamic(record.category)) RefreshPunctualData(&record, 1);

    if (record.category == kPortsWithIcon) {
        for (const SPunctualItem& item : record.items) {
            if (item.iconTable != 0 || item.icon != kArrowStartIcon) continue;
            int ix = 0;
            int iy = 0;
            // In an arrow item dx and dy are still map metres, so they are converted and rotated
            // like a port position.
            mView.ToPixels(OrvGeoPoint(item.dx, item.dy), ix, iy);
            int rx = 0;
            int ry = 0;
            mRenderer.RotatePoint(ix, iy, rx, ry);
            OrvPltk::DrawArrowBP(engine, rx, ry, ax, ay);
            // Moves the anchor from the port to the arrow's start, so that the icon and any label
            // are placed there and the arrow points back at the port.
            ax = rx;
            ay = ry;
        }
    }
    // Current icons turn with the flow and with the map: a stored 270 on a map rotated by 30 gives
    // 300. A tide's value is a height, so it must not be used as an angle.
    const int angle = record.category == kCurrentStations && record.value != kNoValue
                          ? static_cast<int>(record.value) + mRenderer.GetRotationAngle()
                          : 0;
    for (const SPunctualItem& item : record.items) {
        mRenderer.SetTextPosition(ax - item.dx, ay - item.dy);
        mRenderer.DrawBitmap(engine, item.iconTable, item.icon,
                             Velmarsh::Daz::Image::Color(0xFF000000u), false, angle, item.dx,
                             item.dy);
    }

    const SPunctualItem& first = record.items.front();
    Velmarsh::Daz::Image::Color labelColour(0xFF000000u);
    mRenderer.GetObjectEntry(kLabelObjectColour, labelColour);
    const int zoom = mView.GetZoomLevel();
    if (record.category == kResorts && zoom <= kResortNamesVisibility && !first.text.empty()) {
        std::string text = first.text.toUtf8();
        const std::size_t token = text.find(kResortMultilanguageToken);
        // Puts a name in two languages on two lines by breaking at the first separator; any later
        // separator stays in the text.
        if (token != std::string::npos)
            text.replace(token, std::strlen(kResortMultilanguageToken), "\n");
        const int font = mRenderer.GetFontIndex(0, 1, 3);
        int width = 0;
        int height = 0;
        BitmapSize(mRenderer, first.iconTable, width, height);
        Gr2D_Font info{};
        engine->GetTextInfo(UNI::String(text.c_str()), font, info);
        engine->StringAlignment(kLabelAlignment);
        // Starts the name at the icon's right edge and raises it by half the text height to centre
        // it on the icon.
        mRenderer.SetTextPosition(ax + width / 2, ay - info.height / 2);
        mRenderer.DrawText(engine, text.c_str(), font, labelColour, halo, false);
    }
    const bool resources = OrvGlobalSettings::GetInstance().GetResourceContent() != 0;
    // With resource content set, values appear only up to level 1; otherwise they appear up to
    // level 6.
    const int valueZoom =
        resources ? kDynTCValuesVisibility_ExternalIcon : kDynTCValuesVisibility_EmbeddedIcon;
    if (EntryIsDynamic(record.category) && zoom <= valueZoom && record.value != kNoValue &&
        !first.text.empty()) {
        const int type = record.category == kTideStations      ? 0
                         : record.category == kCurrentStations ? 1
                                                               : 3;
        mRenderer.SetTextPosition(ax, ay);
        mRenderer.DrawDynamicNumericLabel(engine, type, first.text.cString(), true, labelColour,
                                          halo, resources || mEasyView == kToggleOn);
    }
    return true;
}

// Reads the view and draws one icon per cluster straight from the stored records. It returns false
// when rendering is not supported, no entry is active or the read found nothing.
bool OrvDrawBP::Draw(bool exactArea) {
    if (!mRenderingSupport || !IsLayerOn()) return false;
    if (!Retrieve(OrvFeatureFilter(OrvFeatureFilter::kPortServicesMask), exactArea)) return false;
    Orv2DEngine* engine = mRenderer.GetContext();
    Velmarsh::Daz::Image::Color labelColour(0xFF000000u);
    mRenderer.GetObjectEntry(kLabelObjectColour, labelColour);
    const int zoom = mView.GetZoomLevel();
    for (int e = 0; e < kEntryCount; ++e) {
        const int site = OrvBPCatalog::GetConfigSiteID(e);
        for (const auto& cluster : mEntries[e].clusters) {
            const SPunctualData& record = *cluster.front();
            const SPunctualItem& first = record.items.front();
            int px = 0;
            int py = 0;
            // The stored records are used here, not the handed-out copies, so dx and dy are the
            // icon's position in map metres and need converting.
            mView.ToPixels(OrvGeoPoint(first.dx, first.dy), px, py);
            int ix = 0;
            int iy = 0;
            mRenderer.RotatePoint(px, py, ix, iy);
            mView.ToPixels(OrvGeoPoint(record.x, record.y), px, py);
            int rx = 0;
            int ry = 0;
            mRenderer.RotatePoint(px, py, rx, ry);
            // Drawn before the icon, so the icon covers the arrow's start.
            if (site == kSitePorts) OrvPltk::DrawArrowBP(engine, ix, iy, rx, ry);
            OrvPltk::DrawIconBP(engine, ix, iy, first.iconTable, first.icon);
            if (site == kSiteResorts && zoom <= kResortNamesVisibility) {
                PL_FONTINFO font;
                font.font = mRenderer.GetFontIndex(0, 1, 3);
                OrvPltk::PrintString(engine, font, Gr2D_Point{ix, iy}, first.text, labelColour.argb,
                                     kLabelAlignment);
            }
            mRenderer.GetProfiler().AddPunctualData(record.fileName, record.category, 1);
        }
    }
    return true;
}

// ---------------------------------------------------------------- quick info

bool OrvDrawBP::QuickInfo(int x, int y, int radius, OrvFeatureInfoList& list, int maxCount,
                          const OrvFeatureFilter& filter, bool exactArea) {
    // Lists that have already been read are searched again without touching the charts;
    // ClearDataList is what forces a new read.
    if (!mRetrieved && !Retrieve(filter, exactArea)) return false;
    if (!IsLayerOn()) return false;
    // The square is compared with stored positions, so x, y and radius are in map metres, not
    // pixels.
    const ViewCorners_tag square{x - radius, y - radius, x + radius, y + radius};
    int appended = 0;
    for (int e = 0; e < kEntryCount; ++e) {
        const Entry& entry = mEntries[e];
        if (!entry.active || !filter.IsBpConfigIndexActive(e)) continue;
        for (const auto& cluster : entry.clusters) {
            const SPunctualData& head = *cluster.front();
            const SPunctualItem& first = head.items.front();
            // Either the icon or the port itself may be hit, since the two can lie apart. Only the
            // first record is tested, because it is the one drawn for the cluster.
            if (!InsideSquare(first.dx, first.dy, square) && !InsideSquare(head.x, head.y, square))
                continue;
            // One hit reports all records of the cluster, including those hidden behind the drawn
            // icon.
            for (const SPunctualData* record : cluster) {
                auto* info = new OrvFeatureInfo();
                if (!GetPunctualDataInfo(*record, *info)) {
                    // An info that could not be filled was not added to the list, so it is freed
                    // here; the others are passed on through the list.
                    delete info;
                    continue;
                }
                list.push_back(info);
                // Stops as soon as the limit is reached, even inside a cluster. A limit of 0 is
                // never equalled, so it sets no bound.
                if (++appended == maxCount) return true;
            }
        }
    }
    return appended > 0;
}

bool OrvDrawBP::GetPunctualDataInfo(const SPunctualData& record, OrvFeatureInfo& info) {
    if (EntryOfCategory(record.category) < 0 || record.fileName.empty() || record.items.empty())
        return false;
    const SPunctualItem& first = record.items.front();
    // File, category and port code together make up the address of the feature, which is why a
    // record without a file name is refused above.
    info.SetUrl(OrvFeatureURL(record.fileName, record.category, record.mapId).Serialize().toUtf8());
    info.SetName(first.text.toUtf8());
    info.mGeoPosition = OrvGeoPoint(record.x, record.y);
    // The icon's map position, which may differ from the port's own position set just before.
    info.mPosition = OrvGeoPoint(first.dx, first.dy);
    info.SetCategory(OrvBPCatalog::GetCategoryName(record.category).toUtf8());
    info.SetCategoryID(record.category);
    int width = 0;
    int height = 0;
    // A failure here leaves the info partly filled, so the caller has to discard it.
    if (!BitmapSize(mRenderer, first.iconTable, width, height)) return false;
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo group;
    group.objectCode = record.category;
    group.icon = PltkBitmapInfo{first.iconTable, first.icon, 1, 1};
    // The pivot is the centre of the bitmap: a 32 by 24 icon gets 16 and 12.
    group.pivot = Gr2D_Point{width / 2, height / 2};
    legend.points.push_back(group);
    info.SetIconInfo(legend);
    return true;
}

}  // namespace Orvane
