/*
 * Finds port-services sites by name, category and area, and lists the categories and services the
 * charts hold. A search cuts the square around the centre into rectangles; for each, SearchArea
 * first collects the community records that delete or change sites, then reads port codes from the
 * chart tables, and last walks the records that add sites. Both sources put their hits into
 * mResults, whose keys drop duplicates, and FillOrvFeatureList turns these into feature infos.
 * mHandles and mTables are refilled for each rectangle, while mResults gathers over all of them. A
 * search by service name needs GetBPServicesList to have run before, because the catalogue
 * recognises a service only by the name set filled there.
 */
#include "engine/features/orv_bp_search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_bp_context.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_table_reader.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

// FillOrvFeatureList writes these two keys into a port service's URL, next to the port code.
const char* const OrvBpServiceURL::SERVICE_TYPE = "servtype";
const char* const OrvBpServiceURL::SERVICE_CODE = "servcode";
const char* const OrvBpPilotURL::PORT_NAME = "portname";

OrvBpServiceURL::~OrvBpServiceURL() = default;
OrvBpPilotURL::~OrvBpPilotURL() = default;

namespace {

using InternalError = OrvGenericException<eInternalErrorType>;

// The buffer for a batch holds one element more than this, since element 0 carries the number of
// codes.
constexpr int kPortCodeBatch = 512;
constexpr int kServicePairs = 512;
constexpr int kServiceNodes = 200;
constexpr int kTokenBytes = 128;
constexpr int kNameBytes = 128;
constexpr int kListedEntries = 5;  // ports, marinas, tides, currents, lakes
constexpr int kPortServiceEntry = 0;
constexpr int kPortQualifier = 1;
// The file type decides which context of a slot is read: 6 takes the chart's own port-services
// file, 5 the data inside a tile.
constexpr int kTableOfTile = 5;
constexpr int kTableOfFile = 6;
constexpr int kObjectName = 109;
// Community records of port-services sites (codes 258 to 267).
constexpr ChartDataFilter kPortSites = 8;
// Records with either status concern a site that a table already holds; records that add a site
// are walked separately with kUgcCreate.
constexpr int kRemovedOrChanged = kUgcDelete | kUgcModify;

// The end of a slot's port codes: none in the area, or none left.
constexpr uint32_t kNoPortsInArea = 0x1001000Eu;
constexpr uint32_t kNoMorePorts = 0x1001000Fu;
// The only status that makes SearchArea ask for another batch; with any other one the codes just
// read are the last.
constexpr uint32_t kMorePorts = 0x10010010u;

// The width is exactly twice the half width, which the wrapping in SearchRects relies on.
constexpr std::int32_t kWorldHalfWidth = 20038300;
constexpr std::int32_t kWorldWidth = 40076600;
constexpr std::int32_t kWorldHalfHeight = 17779935;

// A status is an error when its top four bits are all zero. The end codes such as 0x1001000E have
// the top digit 1, so they pass as normal results.
bool IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

// Lists of (type, code) pairs: element 0 their number.
struct PairList {
    // With 512 pairs this is 1025 numbers: pair 0 lies at 1 and 2, pair 511 at 1023 and 1024.
    // Count() clamps the stored number, so a wrong count from a table can't lead Type() or Code()
    // past the end.
    std::int32_t values[1 + 2 * kServicePairs] = {};
    int Count() const { return std::clamp(values[0], 0, kServicePairs); }
    std::int32_t Type(int i) const { return values[1 + 2 * i]; }
    std::int32_t Code(int i) const { return values[2 + 2 * i]; }
};

// Gives the token in UTF-8 and capitalised. Listing and searching both go through here, so a
// service name picked from the list compares equal to the one built again in IsSiteContainService.
// The caller must test `ok`; on failure the name is empty.
UNI::String TokenName(const tag_BPTable* table, std::int32_t type, std::int32_t code, bool& ok) {
    char token[kTokenBytes] = {};
    ok = bp_GetToken(table, type, code, token, sizeof token) == BP_OK;
    // Ends the string even when the token fills the whole buffer.
    token[sizeof token - 1] = '\0';
    UNI::String name;
    if (ok) ISOlat1ToUTF8AndCapitalize(UNI::String(token), name);
    return name;
}

// Reads the name attribute of the record's first object only. The result is empty when there is no
// object or the attribute isn't text, and callers take that as no name.
UNI::String RecordName(const OrvUGCRecord& record) {
    if (record.objects.empty()) return {};
    std::uint16_t number = 0;
    UNI::String text;
    if (record.objects.front().GetAttribute(kObjectName, number, text) != OrvUGCData::kText)
        return {};
    return text;
}

UNI::String Capitalised(const UNI::String& name) {
    UNI::String out;
    CapitalizeUTF8(name, out);
    return out;
}

// Ports get icon 9 in night mode; everything else keeps the icon of its entry. An entry of -1
// passes through and gives -1.
int IconIdOf(std::int32_t categoryId, int entry) {
    if (categoryId == OrvFeatureInfo::PORT_ID &&
        OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night)
        return 9;
    return OrvBPCatalog::GetConfigIconID(entry);
}

// Keeps only the handle; LoadSiteDetails later goes back to the record through it.
bool FillHandleList(const OrvUGCRecord&, int handle, void* data) {
    static_cast<OrvList<std::int64_t>*>(data)->push_back(handle);
    return true;
}

// One site against the collected records: the first record linked to it.
struct LinkQuery {
    // One query serves all handles of a site. A handle still at -1 with status kUgcInvalid means
    // that no record is linked to it.
    UgcLinkKey key;
    const OrvSearch* owner = nullptr;
    bool aborted = false;
    UgcStatus status = kUgcInvalid;
    UNI::String name;
    std::int64_t handle = -1;
};

// The abort flag is tested for each record, so a long list of handles can't delay a cancel. The
// outcome travels in the query, not in the return value, which LoadSiteDetails ignores.
bool IsLinkedFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto& query = *static_cast<LinkQuery*>(data);
    if (query.owner->IsAborted()) {
        query.aborted = true;
        return false;
    }
    if (!record.IsLinkedFeature(query.key)) return true;
    query.status = record.status;
    query.handle = handle;
    // Only a changed record brings a name of its own. If that is empty, LoadSiteDetails falls back
    // to the name in the table.
    if (record.status == kUgcModify) query.name = RecordName(record);
    return false;
}

// The callers of this and of CreateFeature start the flag as false, so a record that is never
// reached counts as failed.
bool LinkToFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto& [info, linked] = *static_cast<std::pair<OrvFeatureInfo*, bool>*>(data);
    linked = record.LinkToFeature(handle, *info);
    return false;
}

bool CreateFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto& [info, created] = *static_cast<std::pair<OrvFeatureInfo*, bool>*>(data);
    created = record.CreateFeature(handle, *info);
    return false;
}

}  // namespace

// The context of one walk over the records that add sites.
struct OrvBPSearch::UgcPass {
    OrvBPSearch* search = nullptr;
    // Points at SearchArea's running total, so added sites and table sites count against the same
    // limit.
    std::uint32_t* count = nullptr;
    const UNI::String* text = nullptr;
    std::int32_t categoryId = 0;
    std::int32_t position = 0;
    // Stays 0 while the walk may go on; otherwise it holds the search status that SearchArea
    // returns.
    int status = 0;
};

OrvBPSearch::OrvBPSearch(OrvSearch& owner)
    : mOwner(owner), mTables(std::make_unique<OrvBPTableReader>()) {
    mName.reserve(1024);
}

// The name sets belong to the singleton and would outlive this search. Once they are cleared,
// GetCategoryID no longer knows any service name until the services are listed again.
OrvBPSearch::~OrvBPSearch() {
    OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    catalog.Clear(OrvBPCatalog::kCategoryNames);
    catalog.Clear(OrvBPCatalog::kServiceNames);
}

// Appends to `names` without clearing it. For each of the first five entries it looks for one
// table with at least one port of the entry's site qualifier and stops there, so a category's name
// costs no full read of the charts.
void OrvBPSearch::GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter) {
    OrvContext& context = mOwner.GetContext();
    if ((groupFilter & OrvSearch::kPortServiceCategories) != 0) {
        OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
        std::vector<OrvContext::BpContextSlotT> slots;
        context.GetBpContextList(nullptr, 0, slots);
        catalog.Clear(OrvBPCatalog::kCategoryNames);
        mTables->Clear();
        // Remembers the slot being read, so that the handler knows which chart to release; -1
        // means that none was reached.
        int slotAt = -1;
        try {
            for (int entry = 0; entry < kListedEntries; ++entry) {
                bool found = false;
                for (const auto& slot : slots) {
                    slotAt = slot.slot;
                    if (slot.slot < 0) continue;
                    for (int f = 0; f < OrvBPCatalog::GetConfigNumFiles(entry) && !found; ++f) {
                        const int fileType = OrvBPCatalog::GetConfigFileType(entry, f);
                        const OrvBPContext* bp =
                            fileType == kTableOfFile ? slot.fileContext : slot.tileContext;
                        if (bp == nullptr) continue;
                        tag_BPTable* table =
                            mTables->Get(context, slot.slot, bp->GetChartId(), fileType);
                        // The filter has to be set before the count, because entries differ by
                        // qualifier and not only by file type.
                        if (table == nullptr ||
                            bp_SetFilterQualifier(table, OrvBPCatalog::GetConfigSiteID(entry)) !=
                                BP_OK)
                            continue;
                        std::int32_t ports = 0;
                        if (bp_GetPortsNumber(table, &ports) != BP_OK || ports < 1) continue;
                        found = true;
                    }
                    if (found) break;
                }
                if (!found) continue;
                const UNI::String name =
                    OrvBPCatalog::GetCategoryName(OrvBPCatalog::GetConfigCategoryID(entry));
                // AddCategory is true only for a name that is valid and new, so two entries with
                // the same display name are listed once.
                if (catalog.AddCategory(OrvBPCatalog::kCategoryNames, name)) names.push_back(name);
            }
        } catch (const InternalError&) {
            // The tables are dropped before the chart they were read from is released. Names
            // appended so far stay in the list, and the caller gets no sign of the failure.
            mTables->Clear();
            if (slotAt >= 0) OrvChart::GetInstance().ReleaseChart(context, slotAt);
        }
    }
    if ((groupFilter & OrvSearch::kPortServices) != 0) GetBPServicesList(names);
}

// Unlike the category list, this reads every usable table of both file types, since each may hold
// services the others lack. The name set filters out repeats between tables.
void OrvBPSearch::GetBPServicesList(OrvList<UNI::String>& names) {
    OrvContext& context = mOwner.GetContext();
    OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    catalog.Clear(OrvBPCatalog::kServiceNames);
    std::vector<OrvContext::BpContextSlotT> slots;
    context.GetBpContextList(nullptr, 0, slots);
    mTables->Clear();
    auto pairs = std::make_unique<PairList>();
    int slotAt = -1;
    try {
        for (const auto& slot : slots) {
            slotAt = slot.slot;
            if (slot.slot < 0) continue;
            for (int f = 0; f < OrvBPCatalog::GetConfigNumFiles(kPortServiceEntry); ++f) {
                const int fileType = OrvBPCatalog::GetConfigFileType(kPortServiceEntry, f);
                const OrvBPContext* bp =
                    fileType == kTableOfFile ? slot.fileContext : slot.tileContext;
                if (bp == nullptr) continue;
                tag_BPTable* table = mTables->Get(context, slot.slot, bp->GetChartId(), fileType);
                if (table == nullptr) continue;
                bp_SetFilterQualifier(table, kPortQualifier);
                // Must come before the tokens are read, as the service names are to be in the
                // engine's language.
                bp_SetLanguageWithLock(table, OrvBPCatalog::GetBPLangCode());
                if (bp_GetAllPrincipalServices(table, pairs->values, kServicePairs) != BP_OK)
                    continue;
                for (int i = 0; i < pairs->Count(); ++i) {
                    // Only pairs of type 0 are listed, which is why the token is then looked up
                    // with type 0.
                    if (pairs->Type(i) != 0) continue;
                    bool ok = false;
                    const UNI::String name = TokenName(table, 0, pairs->Code(i), ok);
                    if (ok && catalog.AddCategory(OrvBPCatalog::kServiceNames, name))
                        names.push_back(name);
                }
            }
        }
    } catch (const InternalError&) {
        mTables->Clear();
        if (slotAt >= 0) OrvChart::GetInstance().ReleaseChart(context, slotAt);
    }
}

// Appends one info for each name, in the same order, so the caller can match both lists by index.
// A name the catalogue doesn't know still gets an info, with category -1.
void OrvBPSearch::GetCategoryIcons(const OrvList<UNI::String>& names,
                                   OrvList<OrvSearch::OrvCategoryInfo>& icons,
                                   bool alternativeIcons) {
    const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    const auto toggle = static_cast<PL_TOGGLE>(alternativeIcons ? 2 : 1);
    for (const UNI::String& name : names) {
        const int id = catalog.GetCategoryID(name);
        const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(id);
        const int iconId = IconIdOf(id, entry);
        OrvSearch::OrvCategoryInfo info;
        info.iconTable = alternativeIcons ? OrvBPCatalog::GetConfigOE_IconTableIndex(entry)
                                          : OrvBPCatalog::GetConfigIconTableIndex(entry);
        info.iconIndex = OrvPltk::getIconIndexBP(iconId, toggle);
        const Gr2D_Point pivot = OrvPltk::getIconPivotPosBP(info.iconIndex, toggle);
        info.pivotX = pivot.x;
        info.pivotY = pivot.y;
        info.categoryId = id;
        icons.push_back(info);
    }
}

// Returns one rectangle, or two when the square crosses the 180° meridian. A negative radius
// counts as 0. The sums are done in 64 bits, so a large radius can't overflow.
std::vector<ViewCorners_tag> OrvBPSearch::SearchRects(const OrvGeoPoint& centre,
                                                      std::int32_t radius) {
    const auto r = static_cast<std::int64_t>(std::max<std::int32_t>(radius, 0));
    // The centre on the world, then the square's sides; y stops at the
    // world's edge, x goes on across the 180° meridian.
    std::int64_t x = static_cast<std::int64_t>(centre.x);
    // The remainder is taken twice because % keeps the sign of a negative number. One metre past
    // the eastern edge, 20038301, gives remainder 1 and so -20038299, one metre inside the western
    // edge.
    x = ((x + kWorldHalfWidth) % kWorldWidth + kWorldWidth) % kWorldWidth - kWorldHalfWidth;
    const auto y = static_cast<std::int64_t>(centre.y);
    const auto y1 = static_cast<std::int32_t>(std::max<std::int64_t>(y - r, -kWorldHalfHeight));
    const auto y2 = static_cast<std::int32_t>(std::min<std::int64_t>(y + r, kWorldHalfHeight));
    // From a radius of 20038300 on, the square spans the whole world; cutting it at the meridian
    // would make the two parts overlap.
    if (2 * r >= kWorldWidth) return {ViewCorners_tag{-kWorldHalfWidth, y1, kWorldHalfWidth, y2}};
    const std::int64_t x1 = x - r;
    const std::int64_t x2 = x + r;
    const auto at = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    if (x1 < -kWorldHalfWidth)
        return {ViewCorners_tag{-kWorldHalfWidth, y1, at(x2), y2},
                ViewCorners_tag{at(x1 + kWorldWidth), y1, kWorldHalfWidth, y2}};
    // With x = 20000000 and r = 100000, x2 is 20100000. The parts run from 19900000 to 20038300
    // and from -20038300 to -19976600, together again 200000 wide. Both sides can't cross at once,
    // as the full-width case has already returned.
    if (x2 > kWorldHalfWidth)
        return {ViewCorners_tag{at(x1), y1, kWorldHalfWidth, y2},
                ViewCorners_tag{-kWorldHalfWidth, y1, at(x2 - kWorldWidth), y2}};
    return {ViewCorners_tag{at(x1), y1, at(x2), y2}};
}

// On entry `count` is the number of results the caller already holds, which uses up part of the
// limit; on return it is the size of mResults alone. A category name the catalogue doesn't know
// ends the search with kGoOn, as nothing can match it.
int OrvBPSearch::Search(const UNI::String& text, const UNI::String& category,
                        const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count) {
    if (mResults.size() >= mOwner.GetMaxResults()) return OrvSearch::kLimitReached;
    std::int32_t categoryId = OrvBPCatalog::ALL_CATEGORIES_ID;
    if (!category.empty()) {
        categoryId = OrvBPCatalog::GetInstance().GetCategoryID(category);
        if (categoryId == -1) return OrvSearch::kGoOn;
    }
    std::uint32_t found = count;
    int status = 0;
    for (const ViewCorners_tag& rect : SearchRects(centre, radius)) {
        status = SearchArea(text, category, categoryId, rect, found);
        // Status 0 means the rectangle was worked through; anything else skips the remaining ones.
        // What was found up to then stays in mResults.
        if (status != 0) break;
    }
    count = static_cast<std::uint32_t>(mResults.size());
    return status == 0 ? OrvSearch::kGoOn : status;
}

// Returns 0 when the rectangle is done, else a search status. `found` runs on from one rectangle
// to the next.
int OrvBPSearch::SearchArea(const UNI::String& text, const UNI::String& category,
                            std::int32_t categoryId, const ViewCorners_tag& rect,
                            std::uint32_t& found) {
    OrvContext& context = mOwner.GetContext();
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    // The records are collected before any table is read, because LoadSiteDetails checks every
    // site against them. They are asked for with an empty text: a deleted or renamed site must be
    // recognised whatever name the user searches for.
    mHandles.clear();
    if (manager != nullptr)
        manager->ProcessRecordsLoop(rect.x1, rect.y1, rect.x2, rect.y2, FillHandleList, &mHandles,
                                    false, kPortSites, kRemovedOrChanged, UNI::String());

    std::vector<OrvContext::BpContextSlotT> slots;
    context.GetBpContextList(&rect, 0, slots);
    mTables->Clear();
    // Without an entry for the category the number of files is 0, so the table loop does nothing
    // and only the added records are searched.
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(categoryId);
    const int qualifier = OrvBPCatalog::GetConfigSiteID(entry);
    const bool serviceSearch = categoryId == OrvFeatureInfo::PORT_SERVICE_ID;
    const std::uint32_t limit = mOwner.GetMaxResults();
    auto codes = std::make_unique<std::int32_t[]>(kPortCodeBatch + 1);
    int slotAt = -1;
    try {
        for (int f = 0; f < OrvBPCatalog::GetConfigNumFiles(entry); ++f) {
            const int fileType = OrvBPCatalog::GetConfigFileType(entry, f);
            for (const auto& slot : slots) {
                slotAt = slot.slot;
                if (slot.slot < 0) continue;
                const OrvBPContext* bp = nullptr;
                if (fileType == kTableOfFile) {
                    bp = slot.fileContext;
                } else if (fileType == kTableOfTile) {
                    // Ports and port services inside a tile are read only
                    // where the chart has no port-services file of its own.
                    if (slot.fileContext != nullptr && qualifier == kPortQualifier) continue;
                    bp = slot.tileContext;
                }
                if (bp == nullptr) continue;
                // Copied anew for each context, since ch2_SectRects overwrites it with the part
                // shared with that chart; reusing it would shrink the area from slot to slot.
                ViewCorners_tag area = rect;
                if (ch2_SectRects(&bp->GetRect(), &area) == 0) continue;
                tag_BPTable* table = mTables->Get(context, slot.slot, bp->GetChartId(), fileType);
                if (table == nullptr || bp_SetFilterQualifier(table, qualifier) != BP_OK) continue;
                bp_SetLanguageWithLock(table, OrvBPCatalog::GetBPLangCode());
                // Carries the reading position from one batch to the next. It must live as long as
                // the loop, and `first` is 1 only for the call that starts the area.
                BPAddrRange_tag range{};
                bool first = true;
                for (;;) {
                    const uint32_t status = bp_GetPortCodesByArea(
                        table, &area, first ? 1 : 0, &range, codes.get(), kPortCodeBatch);
                    first = false;
                    if (IsError(status)) return OrvSearch::kChartUnreadable;
                    if (status == kNoPortsInArea || status == kNoMorePorts) break;
                    // Element 0 is the number of codes, and the codes follow from element 1. The
                    // clamp keeps the loop inside the buffer.
                    const int n = std::clamp(codes[0], 0, kPortCodeBatch);
                    for (int i = 0; i < n; ++i) {
                        OrvBPValue value;
                        value.categoryId = categoryId;
                        value.portCode = codes[1 + i];
                        value.chartIndex = table->chartId;
                        value.fileType = fileType;
                        // For port services `category` is the name of a service, so only sites
                        // offering it go on, and value.serviceCode is set on the way.
                        if (serviceSearch && !IsSiteContainService(table, value.portCode, category,
                                                                   value.serviceCode))
                            continue;
                        if (LoadSiteDetails(*bp, table, text, value)) {
                            ++found;
                            // Example: with a maximum of 100 and 30 results already held, `found`
                            // starts at 30 and the search ends after 70 new sites, before the
                            // added records are walked.
                            if (found >= limit) return OrvSearch::kLimitReached;
                        }
                        // LoadSiteDetails also returns false when aborted, so the flag is asked
                        // again here to tell that from a site that merely didn't match.
                        if (mOwner.IsAborted()) return OrvSearch::kAborted;
                    }
                    if (status != kMorePorts) break;
                }
            }
        }
    } catch (const InternalError& error) {
        mTables->Clear();
        // Only an I/O error releases the chart and is reported. Any other internal error ends the
        // rectangle with kGoOn, keeping the results so far but leaving out the added records.
        if (error.GetError() != eInternalIoError) return OrvSearch::kGoOn;
        if (slotAt >= 0) OrvChart::GetInstance().ReleaseChart(context, slotAt);
        return OrvSearch::kChartUnreadable;
    }
    if (manager == nullptr) return 0;
    UgcPass pass;
    pass.search = this;
    pass.count = &found;
    pass.text = &text;
    pass.categoryId = categoryId;
    // Added sites come last, so when one has the same key as a table site, the table site stays.
    manager->ProcessRecordsLoop(rect.x1, rect.y1, rect.x2, rect.y2, UgcAdded_Proc, &pass, false,
                                kPortSites, kUgcCreate, text);
    return pass.status;
}

// Starts with empty results and appends to `list`, whose present size counts against the limit.
// The list is filled whatever the status, so a search that was aborted or hit its limit still
// delivers what it found.
int OrvBPSearch::Search(const UNI::String& text, const UNI::String& category,
                        const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list) {
    const auto held = static_cast<std::uint32_t>(list.size());
    if (held >= mOwner.GetMaxResults()) return OrvSearch::kLimitReached;
    mResults.clear();
    std::uint32_t count = held;
    const int status = Search(text, category, centre, radius, count);
    FillOrvFeatureList(list, held);
    return status;
}

// Hands over what the counting Search gathered, then empties the results so that a second call
// can't deliver them again.
int OrvBPSearch::GetResults(OrvFeatureInfoList& list, std::uint32_t held) {
    FillOrvFeatureList(list, held);
    mResults.clear();
    return OrvSearch::kGoOn;
}

// The table's language must be set beforehand, as the comparison is by name. `serviceCode` is left
// alone when the services can't be read, and is -1 when none of them matches.
bool OrvBPSearch::IsSiteContainService(tag_BPTable* table, std::int32_t portCode,
                                       const UNI::String& serviceName, std::int32_t& serviceCode) {
    auto nodes = std::make_unique<BPServiceNode_tag[]>(kServiceNodes);
    auto pairs = std::make_unique<PairList>();
    if (bp_GetPortBPServices(table, portCode, nodes.get(), kServiceNodes) != BP_OK ||
        bp_GetPortPrincipalServices(nodes.get(), pairs->values, kServicePairs) != BP_OK)
        return false;
    serviceCode = -1;
    for (int i = 0; i < pairs->Count(); ++i) {
        bool ok = false;
        const UNI::String name = TokenName(table, pairs->Type(i), pairs->Code(i), ok);
        if (ok && name == serviceName) {
            serviceCode = pairs->Code(i);
            return true;
        }
    }
    return false;
}

// True only when the site became a new entry in mResults. An unreadable site, a deleted one, a
// name that doesn't fit, an abort and a duplicate key all give false, so the caller counts no site
// twice.
bool OrvBPSearch::LoadSiteDetails(const OrvBPContext& context, tag_BPTable* table,
                                  const UNI::String& text, OrvBPValue& value) {
    if (value.categoryId == OrvBPCatalog::ALL_CATEGORIES_ID) {
        std::int32_t qualifier = 0;
        if (bp_GetSiteQualifier(table, value.portCode, &qualifier) != BP_OK) return false;
        // The real category has to be known before the link key and the result key are built,
        // since both contain it.
        value.categoryId = OrvBPCatalog::GetConfigCategoryIDByQualifier(qualifier);
    }
    BPPoint_tag point{};
    if (bp_GetPortCoord(table, value.portCode, &point) != BP_OK) return false;

    UNI::String name;
    if (OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
        manager != nullptr && !mHandles.empty()) {
        LinkQuery query;
        // Records are tied to a site by position and category; the port code takes no part.
        query.key = UgcLinkKey{point.x, point.y, value.categoryId, 0};
        query.owner = &mOwner;
        for (const std::int64_t handle : mHandles) {
            manager->ProcessRecord(handle, IsLinkedFeature, &query);
            if (query.aborted || query.handle >= 0) break;
        }
        if (query.aborted) return false;
        if (query.status == kUgcDelete) return false;
        if (query.status == kUgcModify) {
            // Kept so that FillOrvFeatureList can merge the changed record into the finished info.
            value.handle = query.handle;
            name = query.name;
        }
    }
    if (name.empty()) {
        char raw[kNameBytes] = {};
        if (bp_GetPortName(table, value.portCode, raw, sizeof raw) != BP_OK) return false;
        raw[sizeof raw - 1] = '\0';
        ISO1ToUTF8(UNI::String(raw), name);
    }
    // The check works on a copy, so nothing it does to the string can reach the name stored in the
    // key.
    UNI::String tested = name;
    std::int32_t position = 0;
    if (!mOwner.IsSiteNameValid(tested, text, position)) return false;
    value.visible = context.IsVisible(table, value.portCode);
    const OrvGeoKey key(OrvGeoPoint(point.x, point.y), Capitalised(name), value.categoryId,
                        position, OrvGeoKey::kCompareNear);
    // emplace leaves an existing entry with an equal key untouched, so a site found in two tables,
    // or in both rectangles, keeps the value found first.
    return mResults.emplace(key, value).second;
}

// Returning true goes on to the next record, false ends the walk. Records of another category or
// with an unfitting name are passed over with true.
bool OrvBPSearch::UgcAdded_Proc(const OrvUGCRecord& record, int handle, void* data) {
    auto& pass = *static_cast<UgcPass*>(data);
    OrvBPSearch& self = *pass.search;
    const int category = record.FirstCode();
    if (pass.categoryId != OrvBPCatalog::ALL_CATEGORIES_ID && pass.categoryId != category)
        return true;
    self.mName = RecordName(record);
    UNI::String tested = self.mName;
    if (!self.mOwner.IsSiteNameValid(tested, *pass.text, pass.position)) return true;
    OrvBPValue value;
    value.visible = true;
    value.categoryId = category;
    // An added site has no chart or port code; the handle is all FillOrvFeatureList needs to build
    // the feature from the record.
    value.handle = handle;
    const OrvGeoKey key(OrvGeoPoint(record.x, record.y), Capitalised(self.mName), category,
                        pass.position, OrvGeoKey::kCompareExact);
    if (self.mResults.emplace(key, value).second) {
        ++*pass.count;
        // Tested only after a new entry, as a duplicate doesn't raise the count.
        if (*pass.count >= self.mOwner.GetMaxResults()) {
            pass.status = OrvSearch::kLimitReached;
            return false;
        }
    }
    if (self.mOwner.IsAborted()) {
        pass.status = OrvSearch::kAborted;
        return false;
    }
    return true;
}

// Appends the results in key order and returns how many were added. `held` is the number of
// entries that already counted against the limit.
int OrvBPSearch::FillOrvFeatureList(OrvFeatureInfoList& list, std::uint32_t held) {
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    const std::uint32_t limit = mOwner.GetMaxResults();
    const bool byDistance = (mOwner.GetTypeOfSearch() & OrvSearch::kOrderByDistance) != 0;
    OrvChart& registry = OrvChart::GetInstance();
    int made = 0;
    for (const auto& [key, value] : mResults) {
        // `made` grows only when an info is appended, so results dropped below don't use up the
        // limit.
        if (held + static_cast<std::uint32_t>(made) >= limit) break;
        auto info = std::make_unique<OrvFeatureInfo>();
        if (!value.IsCommunity()) {
            const UNI::String file = registry.GetFileName(value.chartIndex);
            if (value.categoryId == OrvFeatureInfo::PORT_SERVICE_ID) {
                OrvBpServiceURL url(file, value.categoryId, value.portCode);
                url.SetAttrib(UNI::String(OrvBpServiceURL::SERVICE_TYPE), std::int32_t{0});
                // The service code goes into the URL because one port may offer several services,
                // and the port code alone wouldn't tell which was searched for.
                url.SetAttrib(UNI::String(OrvBpServiceURL::SERVICE_CODE), value.serviceCode);
                info->SetUrl(url.Text());
            } else {
                info->SetUrl(OrvFeatureURL(file, value.categoryId, value.portCode).Text());
            }
            info->mGeoPosition = key.GetPosition();
            info->mPosition = key.GetPosition();
            info->SetCategory(OrvBPCatalog::GetCategoryName(value.categoryId).toUtf8());
            info->SetCategoryID(value.categoryId);
            if (manager != nullptr && value.handle >= 0) {
                std::pair<OrvFeatureInfo*, bool> link{info.get(), false};
                manager->ProcessRecord(value.handle, LinkToFeature, &link);
                // A site whose changed record can no longer be linked is dropped rather than shown
                // with its old data; the unique_ptr frees the info.
                if (!link.second) continue;
            }
        } else {
            std::pair<OrvFeatureInfo*, bool> create{info.get(), false};
            if (manager != nullptr) manager->ProcessRecord(value.handle, CreateFeature, &create);
            // Also taken when there is no manager, as the flag then stays false.
            if (!create.second) continue;
        }
        // Set after the record has been applied, so the capitalised name from the key wins over
        // any name the record put there.
        info->SetName(key.GetName().toUtf8());
        const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(value.categoryId);
        const int iconId = IconIdOf(value.categoryId, entry);
        PltkLegendInfo legend;
        legend.kind = kLegendPoint;
        PltkGroupInfo group;
        group.icon.set = mOwner.GetAlternativeIcons()
                             ? OrvBPCatalog::GetConfigOE_IconTableIndex(entry)
                             : OrvBPCatalog::GetConfigIconTableIndex(entry);
        group.icon.index = iconId;
        group.pivot = OrvPltk::getIconPivotPosBP(iconId, static_cast<PL_TOGGLE>(1));
        legend.points.push_back(group);
        // Only infos with a community status get the pin added to their icon; plain table sites
        // keep the legend as built.
        if (info->GetUgcStatus() != kUgcInvalid)
            OrvDrawUGC::ProcessUGCPinForUI(value.categoryId, info->GetUgcStatus(),
                                           info->GetPartnerCode(), legend);
        info->SetIconInfo(legend);
        info->SetMore(value.visible);
        // When ordering by distance, the info carries nautical miles from the central point;
        // otherwise it carries the number held in the key.
        if (byDistance) {
            float distance = 0;
            mOwner.GetCentralPoint().DistanceTo(info->mPosition, distance,
                                                DistanceUnit::NauticalMiles);
            info->SetDistance(distance);
        } else {
            info->SetDistance(static_cast<float>(key.GetDistance()));
        }
        // The list takes over the raw pointer here; until this line the unique_ptr owns the info,
        // also on each `continue`.
        list.push_back(info.release());
        ++made;
    }
    return made;
}

}  // namespace Orvane
