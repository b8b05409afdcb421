/*
 * Searches charts and community records for objects that match a text, a category and a square
 * round a centre point, and turns them into OrvFeatureInfo results. The two category maps must be
 * built first, since a search whose category is missing from them ends at once; their empty-named
 * entry serves a search without a category. Search runs SearchByType for tiles and, where needed,
 * for kFileTypePsg. There RetrieveFeatures walks the chart objects, then UgcAdded_Proc adds
 * created records. Both fill mResults, which owns its objects until FillOrvFeatureList hands them
 * to the caller's list or ClearResults deletes them.
 */
#include "engine/features/orv_xf2_search.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/orv_import_string.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using InternalError = OrvGenericException<eInternalErrorType>;

// kDone and kNothingFound pass between the private search steps; Search turns both into
// OrvSearch::kGoOn before it returns.
constexpr int kDone = 0;
constexpr int kNothingFound = 5;
constexpr int kFileTypeTile = 0;
constexpr int kFileTypePsg = 2;

constexpr int kPointOfInterest = 214;
constexpr int kWrecks = 159;
constexpr int kObstruction = 96;
constexpr int kTrail = 208;
constexpr int kLift = 30;
constexpr int kPeak = 75;
constexpr int kCATCON = 16;
constexpr int kCATOBS = 42;
constexpr int kCATWRK = 70;
constexpr int kELEVAT = 85;
constexpr int kINFORM = 98;
constexpr int kNATION = 106;
constexpr int kOBJNAM = 109;
constexpr int kVALSOU = 143;
constexpr int kWATLEV = 151;
constexpr int kCATROA = 158;
constexpr int kZIPCDE = 202;
constexpr int kBRANDS = 203;
constexpr int kCATSER = 204;
constexpr int kCATSUB = 205;
constexpr int kEMAIL = 210;
constexpr int kTELNUM = 221;
constexpr int kWEBSIT = 222;
constexpr int kSTRNAM = 223;
constexpr int kCITYNM = 224;
constexpr int kCOUNTY = 225;
constexpr int kSTANAM = 226;
constexpr int kONSTRT = 230;
// The kCATSUB element that lets a point of interest of value 21 into the results.
constexpr int kOnThePier = 3;
// Left out of a search without category values, so these objects turn up only when their category
// is asked for.
constexpr int kParking = 39;
constexpr int kMountainPeakText = 84;

// Chart library status words. The top four bits tell errors apart: the end markers and the two
// view codes start with 1 and kOk with 8, while a word whose top four bits are zero is an error
// (see IsError).
constexpr uint32_t kOk = 0x80000000u;
constexpr uint32_t kEndOfLayers = 0x10008110u;
constexpr uint32_t kEndOfFeatures = 0x10008111u;
// Answers of cq_SetupView that make RetrieveFeatures pass over one map and go on with the next,
// instead of giving up the chart.
constexpr uint32_t kNoView1 = 0x10008101u;
constexpr uint32_t kNoView2 = 0x10008102u;
constexpr int kNameBytes = 1024;
constexpr int kViewSide = 512;

// North and south limit of a search square. Latitude is cut off here, while longitude wraps round
// by kWorldWidth.
constexpr std::int32_t kWorldHalfHeight = 17779935;
// One full turn in x, twice 20038300, which is the bound GetSearchExtents wraps at.
constexpr std::int32_t kWorldWidth = 40076600;

// Not the opposite of kOk: 0x10008111 is neither an error nor kOk, so callers test for the end
// markers first and for errors second.
bool IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

// The point-of-interest groups of the option value 1: label index, values.
struct Group {
    int labelIndex;
    std::vector<int> values;
};
// Used only with kGroupPointsOfInterest. The position in this table is the group number that
// GroupOf returns, and the loops over it rely on there being exactly eight entries.
const Group kGroups[8] = {
    {112, {53}},
    {57, {128, 81, 129, 131}},
    {114, {21}},
    {72, {26, 25, 3, 40, 96, 130, 127, 20, 123}},
    {73, {41, 11, 17, 125, 124}},
    {74, {22, 2, 126}},
    {75, {23, 24}},
    {113, {6, 13}},
};

// Gives the group whose values contain the code, or -1 when there is none. Code 0 counts as group
// 0 although no group lists it. For example 40 gives 3, the entry with label 72.
int GroupOf(int code) {
    if (code == 0) return 0;
    for (int g = 0; g < 8; ++g)
        if (std::find(kGroups[g].values.begin(), kGroups[g].values.end(), code) !=
            kGroups[g].values.end())
            return g;
    return -1;
}

// Asked for anew on each use, so that category names follow a change of the language setting.
int Language() { return OrvGlobalSettings::GetInstance().GetLucidorLangCode(); }

// True only when the chart library answers exactly kOk. The struct is zeroed first, so a failed
// read does not leave the values of an earlier one behind in a variable that callers use again and
// again.
bool ReadAttribute(int chartId, const featurecontext2_tag& feature, int code,
                   AttributeInfo_tag& out) {
    std::memset(&out, 0, sizeof out);
    return ch2_GetSpecificAttributeWithLock(chartId, &feature, &out, code) == kOk;
}

bool HasAttribute(int chartId, const featurecontext2_tag& feature, int code) {
    AttributeInfo_tag value;
    return ReadAttribute(chartId, feature, code, value);
}

// The list elements of a list attribute.
std::vector<int> ListOf(const AttributeInfo_tag& value) {
    std::vector<int> out;
    // The count comes from chart data; the cap keeps the loop within the fixed data array.
    const uint32_t n = std::min<uint32_t>(value.value.count, kAttrDataBytes);
    for (uint32_t i = 0; i < n; ++i) out.push_back(value.data[i]);
    return out;
}

// A chart text (a resource text or a text kept in the attribute); false
// when it cannot be read.
bool TextOf(const AttributeInfo_tag& value, const ResourceContext2_tag* resources,
            UNI::String& out) {
    if (value.kind == kAttrKindText) {
        // The text is copied by length into a std::string, which supplies the terminating zero
        // that the import needs and the attribute bytes may lack. The cap keeps the copy inside
        // the array.
        const uint32_t n = std::min<uint32_t>(value.value.count, kAttrDataBytes);
        out = OrvImportString(reinterpret_cast<const unsigned char*>(
            std::string(value.data, value.data + n).c_str()));
        return true;
    }
    // A text kept by number needs a resource context, so without one such a text counts as
    // unreadable.
    if (value.kind != kAttrKindTextId || resources == nullptr) return false;
    char text[kNameBytes] = {};
    // Goes in as the room for text and comes back as the length used. One byte is held back so
    // that the terminator written below has a place even for a text that fills the buffer.
    unsigned short length = sizeof text - 1;
    if (ch2_GetUTF8ResourceTextWithLock(static_cast<int>(value.value.uinteger), resources, text,
                                        &length) != kOk)
        return false;
    text[std::min<int>(length, sizeof text - 1)] = '\0';
    out = UNI::String(text);
    return true;
}

// The community record linked to a chart object.
struct LinkQuery {
    // Key, owner and the results of one lookup. A handle of -1 means that no record was linked to
    // the object; RetrieveFeatures tests the handle for this, and the status for a deletion or a
    // change.
    UgcLinkKey key;
    const OrvSearch* owner = nullptr;
    bool aborted = false;
    UgcStatus status = kUgcInvalid;
    UNI::String name;
    std::int64_t handle = -1;
};

// Notes the handle of each record the manager passes in and asks for the next one. SearchByType
// collects mHandles with it, so RetrieveFeatures can test these few records for each object
// without another search by area.
bool FillHandleList(const OrvUGCRecord&, int handle, void* data) {
    static_cast<OrvList<std::int64_t>*>(data)->push_back(handle);
    return true;
}

// Takes the name from the first object of the record. A record without objects, or one whose
// kOBJNAM is not a text, gives an empty name.
UNI::String RecordName(const OrvUGCRecord& record) {
    if (record.objects.empty()) return {};
    std::uint16_t number = 0;
    UNI::String text;
    if (record.objects.front().GetAttribute(kOBJNAM, number, text) != OrvUGCData::kText) return {};
    return text;
}

// Returns true to go on and false once the question is settled, either by a match or by an abort.
// The abort is noted in the query because the return value alone could not tell the two apart.
bool IsLinkedFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto& query = *static_cast<LinkQuery*>(data);
    if (query.owner->IsAborted()) {
        query.aborted = true;
        return false;
    }
    if (!record.IsLinkedFeature(query.key)) return true;
    query.status = record.status;
    query.handle = handle;
    // The name is read only for a changed record, since RetrieveFeatures puts it in place of the
    // chart's name for that status alone.
    if (record.status == kUgcModify) query.name = RecordName(record);
    return false;
}

// Joins one known record to a new result. The outcome travels back in the second half of the pair,
// as the return value only tells the manager to stop; the caller drops the result when the link
// fails.
bool LinkToFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto& [info, linked] = *static_cast<std::pair<OrvFeatureInfo*, bool>*>(data);
    linked = record.LinkToFeature(handle, *info);
    if (linked) info->SetUgcStatus(record.status);
    return false;
}

UNI::String Capitalised(const UNI::String& name) {
    UNI::String out;
    CapitalizeUTF8(name, out);
    return out;
}

// The category attribute of a class when its category names none.
int ClassCategoryAttribute(int objectClass) {
    // 0 means that the class has no category attribute. RetrieveFeatures then makes no category
    // check and leaves the value at 0, which is how wrecks and obstructions pass whatever values
    // their category lists.
    switch (objectClass) {
        case kTrail:
            return kONSTRT;
        case kPeak:
            return kELEVAT;
        case kLift:
            return kCATCON;
        default:
            return 0;
    }
}

// Tells whether a result has more to show than its name. One readable attribute from the list for
// its class is enough, and the search stops at the first one found.
bool MoreDetails(int chartId, const featurecontext2_tag& feature) {
    std::vector<int> attributes;
    if (feature.cls == kObstruction || feature.cls == kWrecks)
        attributes = {kVALSOU, kWATLEV, kCATOBS, kCATWRK};
    else if (feature.cls == kPointOfInterest)
        attributes = {kTELNUM, kSTRNAM, kSTANAM, kCOUNTY, kNATION,
                      kZIPCDE, kBRANDS, kEMAIL,  kWEBSIT};
    else
        attributes = {kELEVAT};
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](int code) { return HasAttribute(chartId, feature, code); });
}

}  // namespace

// Picks out the objects that also need kOnThePier in their kCATSUB before they may become results.
// Both the chart walk and the community pass ask it, so the two kinds of result follow the same
// rule.
bool ShouldFindOnlyOnDockResults(int objectClass, int /*ignored*/, int value) {
    return objectClass == kPointOfInterest && value == 21;
}

// What UgcAdded_Proc needs from SearchByType, handed through the manager's untyped pointer. All
// pointers refer to locals and arguments of SearchByType and hold only during the loop call;
// status is the one answer that comes back.
struct OrvXF2Search::UgcAdded_ProcData {
    OrvXF2Search* search = nullptr;
    std::uint32_t* count = nullptr;
    const UNI::String* text = nullptr;
    const XF2CategoryConfig* category = nullptr;
    int status = kDone;
};

// Each label row holds the text index, the object class, the category value, the icon table and
// the icon index. 255 in both icon places means that there is no fixed icon and GetCategoryIcons
// asks the toolkit: row 57 is looked up as class 214 with value 131, while row 112 takes icon 21
// of table 75 directly.
OrvXF2Search::OrvXF2Search(OrvSearch& owner, std::int32_t optionFilter)
    : mOwner(owner),
      mOptionFilter(optionFilter),
      mLabels{{112, 214, 53, 75, 21}, {57, 214, 131, 255, 255}, {72, 214, 127, 75, 7},
              {114, 214, 21, 75, 10}, {73, 214, 41, 75, 18},    {74, 214, 22, 75, 17},
              {75, 214, 23, 75, 4},   {113, 214, 6, 75, 22},    {76, 214, 56, 75, 9},
              {77, 214, 95, 75, 5},   {78, 214, 58, 75, 6},     {79, 214, 57, 75, 2},
              {80, 214, 61, 75, 8},   {81, 214, 31, 75, 3},     {82, 30, 4, 75, 11},
              {83, 208, 1, 75, 13},   {89, 208, 6, 255, 255},   {90, 208, 10, 255, 255},
              {84, 75, 85, 75, 12}},
      mLucidor(std::make_unique<OrvLucidor>()),
      mToolkit(
          std::make_unique<OrvPltk>(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1)) {
    mText.reserve(1024);
}

OrvXF2Search::~OrvXF2Search() { ClearResults(); }

// Deletes the objects that were not handed over. FillOrvFeatureList erases an entry as soon as the
// list owns its object, so nothing is deleted twice.
void OrvXF2Search::ClearResults() {
    for (auto& [key, info] : mResults) delete info;
    mResults.clear();
}

// Text of the interface table in the current language. An index out of range, a missing table or a
// missing entry gives an empty name instead of a bad read.
UNI::String OrvXF2Search::GetCategoryName(int labelIndex) {
    if (labelIndex < 0 || labelIndex >= static_cast<int>(kOrvInterfaceTextCount)) return {};
    const char* const* table = orvGetOrvInterfaceLangTable(Language());
    const char* text = table != nullptr ? table[labelIndex] : nullptr;
    return text != nullptr ? UNI::String(text) : UNI::String();
}

// Builds the maps it reads, and so has to run before GetCategoryIcons. The empty-named entry is
// held back from the caller, as it is no category of its own but the settings for a search without
// one.
void OrvXF2Search::GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter) {
    if ((groupFilter & OrvSearch::kPsgCategories) != 0) {
        InitPsgCategoryList();
        for (const auto& [name, config] : mPsg)
            if (!name.empty()) names.push_back(name);
    }
    if ((groupFilter & OrvSearch::kChartObjectCategories) != 0) {
        InitQz2CategoryList();
        for (const auto& [name, config] : mQz2)
            if (!name.empty()) names.push_back(name);
    }
}

void OrvXF2Search::InitPsgCategoryList() {
    OrvContext& context = mOwner.GetContext();
    MapDirectory2_tag* directories = nullptr;
    int count = 0;
    // Failing here returns before mPsg is cleared, so the categories from an earlier call stay in
    // use.
    if (!context.GetMapDirectoryList(kFileTypePsg, nullptr, 0, 0, &directories, &count, false) ||
        directories == nullptr)
        return;
    // A set, because many charts carry the same codes and each should yield one category.
    std::set<int> codes;
    for (int i = 0; i < count; ++i) {
        const int chartId = directories[i].chartId;
        // Charts that are not registered are passed over.
        if (OrvChart::GetInstance().GetChartId(chartId) < 0) continue;
        try {
            // Kept on the heap and zeroed for each chart, so that nothing of the previous chart's
            // categories is carried over.
            auto directory = std::make_unique<PSGIIDirectory_tag>();
            std::memset(directory.get(), 0, sizeof *directory);
            auto categories = std::make_unique<PSGIICategories_tag>();
            std::memset(categories.get(), 0, sizeof *categories);
            if (ch2_LoadPSGIIDirectory(chartId, directory.get()) != kOk ||
                ch2_GetAllCategories(directory.get(), categories.get()) != kOk)
                continue;
            // The count is read from the chart and is held within the size of the categories
            // array.
            const int n = std::clamp<int>(categories->count, 0, kPSGIIMaxCategories);
            for (int c = 0; c < n; ++c) codes.insert(categories->categories[c]);
        } catch (const InternalError&) {
            return;
        }
    }
    // These codes get no category of their own. Their objects can still be found through the
    // empty-named entry, which has no values to filter by.
    for (const int hidden : {62, 61, 58}) codes.erase(hidden);
    mPsg.clear();
    // A group is a single category that holds all the values of its kGroups entry, so choosing it
    // finds an object with any one of them.
    const auto addGroup = [this](int g) {
        XF2CategoryConfig config;
        config.objectClasses = {kPointOfInterest};
        config.nameAttribute = kOBJNAM;
        config.categoryAttribute = kCATSER;
        config.values.insert(kGroups[g].values.begin(), kGroups[g].values.end());
        mPsg.emplace(GetCategoryName(kGroups[g].labelIndex), config);
    };
    const bool grouped = (mOptionFilter & kGroupPointsOfInterest) != 0;
    // With kAllGroups one code from any chart is enough to offer all eight groups, even those for
    // which no chart has an object.
    if (grouped && (mOptionFilter & kAllGroups) != 0 && !codes.empty()) {
        for (int g = 0; g < 8; ++g) addGroup(g);
    } else {
        mLucidor->SetLanguage(Language());
        for (const int code : codes) {
            if (grouped) {
                const int g = GroupOf(code);
                // The name test keeps a group from being added twice. Codes 3 and 40 both belong
                // to group 3: the first adds it with its nine values, the second finds the name
                // present. Codes in no group are left out of the list.
                if (g >= 0 && mPsg.count(GetCategoryName(kGroups[g].labelIndex)) == 0) addGroup(g);
                continue;
            }
            const UNI::String name = mLucidor->GetAttributeEnumText(kCATSER, code);
            // Two codes can share one text. The first in ascending order keeps the name, and the
            // later one gets no entry.
            if (mPsg.count(name) != 0) continue;
            XF2CategoryConfig config;
            config.objectClasses = {kPointOfInterest};
            config.nameAttribute = kOBJNAM;
            config.categoryAttribute = kCATSER;
            config.values = {code};
            mPsg.emplace(name, config);
        }
    }
    // Settings for a search without a category: no values, so each kCATSER value passes except
    // kParking, which RetrieveFeatures leaves out in that case.
    XF2CategoryConfig all;
    all.objectClasses = {kPointOfInterest};
    all.nameAttribute = kOBJNAM;
    all.categoryAttribute = kCATSER;
    mPsg.emplace(UNI::String(), all);
}

void OrvXF2Search::InitQz2CategoryList() {
    mQz2.clear();
    // The map is cleared before this test, so switching the option off also removes the old
    // entries. Tile searches then find no settings and report kNothingFound.
    if ((mOptionFilter & kChartTileObjects) == 0) return;
    mLucidor->SetLanguage(Language());
    XF2CategoryConfig wrecks;
    wrecks.objectClasses = {kWrecks};
    wrecks.nameAttribute = kOBJNAM;
    // No category attribute is named here, so these numbers do not filter anything. That the set
    // is not empty still matters: RetrieveFeatures then leaves the category text to SearchByType,
    // which sets the name that was asked for.
    wrecks.values = {1, 2, 3, 4, 5};
    mQz2.emplace(mLucidor->GetS57CodeTextShortDescription(kWrecks), wrecks);
    XF2CategoryConfig obstructions;
    obstructions.objectClasses = {kObstruction};
    obstructions.nameAttribute = kOBJNAM;
    obstructions.values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    mQz2.emplace(mLucidor->GetS57CodeTextShortDescription(kObstruction), obstructions);
    // Covers both classes at once for a search without a category. Its empty value set makes
    // RetrieveFeatures work out a category text for each object.
    XF2CategoryConfig all;
    all.objectClasses = {kObstruction, kWrecks};
    all.nameAttribute = kOBJNAM;
    mQz2.emplace(UNI::String(), all);
}

// Walks the maps in the same order as GetCategoryList and also skips the empty name, so the icons
// line up with the names when both are asked for with the same filter. The maps are read as they
// stand and are not built here.
void OrvXF2Search::GetCategoryIcons(OrvList<OrvSearch::OrvCategoryInfo>& icons,
                                    bool alternativeIcons, std::int32_t groupFilter) {
    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    // A toolkit of its own, so the easy view mode chosen for these icons does not carry over to
    // the legends that mToolkit draws for search results.
    OrvPltk toolkit(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1);
    toolkit.SetDisplayMode(settings.GetDisplayMode());
    toolkit.SetEasyViewMode(alternativeIcons ? 1 : 0);
    // True for the first toolkit lookup only and shared by both loops below, as lookUp holds it by
    // reference.
    bool first = true;
    const auto lookUp = [&](int objectClass, int value, OrvSearch::OrvCategoryInfo& info) {
        PltkObjDescr description;
        PltkObjectDescrItem object;
        object.header = kPltkItemObject;
        object.code = objectClass;
        description.items.push_back(object);
        // A negative value means that the object is described by its class alone. Chart object
        // categories pass -1 for this.
        if (value >= 0) {
            PltkObjectDescrItem attribute;
            attribute.header = kPltkItemAttribute;
            attribute.code = kCATSER;
            attribute.valueType = kPltkValueEnum;
            attribute.value.setValue(value);
            description.items.push_back(attribute);
        }
        PointLayerData data;
        toolkit.GetIconInfo(&description, 3, first, &data);
        first = false;
        info.iconTable = data.icon.set;
        info.iconIndex = data.icon.index;
        info.pivotX = data.pivot.x;
        info.pivotY = data.pivot.y;
    };
    if ((groupFilter & OrvSearch::kPsgCategories) != 0) {
        for (const auto& [name, config] : mPsg) {
            if (name.empty()) continue;
            OrvSearch::OrvCategoryInfo info;
            // Points of interest have no single class number that tells them apart, so -1 stands
            // here, whereas chart object categories give their class.
            info.categoryId = -1;
            int objectClass =
                config.objectClasses.empty() ? kPointOfInterest : *config.objectClasses.begin();
            // The lowest value of the category, used only when no label row below bears the same
            // name.
            int value = config.values.empty() ? -1 : *config.values.begin();
            const XF2CategoryLabel* fixed = nullptr;
            // A label row is matched by its text in the current language. It replaces class and
            // value even when it has no fixed icon, so group 57 is drawn with 131 and not with 81,
            // the lowest of its values.
            for (const XF2CategoryLabel& label : mLabels) {
                if (GetCategoryName(label.labelIndex) != name) continue;
                objectClass = label.objectClass;
                value = label.value;
                if (label.iconTable != 255 || label.iconIndex != 255) fixed = &label;
                break;
            }
            if (fixed != nullptr) {
                info.iconTable = fixed->iconTable;
                info.iconIndex = fixed->iconIndex;
                // Fixed icons do not pass through the toolkit, which supplies the pivot for the
                // others, so theirs is set here.
                info.pivotX = 17;
                info.pivotY = 17;
            } else {
                lookUp(objectClass, value, info);
            }
            icons.push_back(info);
        }
    }
    if ((groupFilter & OrvSearch::kChartObjectCategories) != 0) {
        for (const auto& [name, config] : mQz2) {
            if (name.empty() || config.objectClasses.empty()) continue;
            OrvSearch::OrvCategoryInfo info;
            info.categoryId = *config.objectClasses.begin();
            lookUp(info.categoryId, -1, info);
            icons.push_back(info);
        }
    }
}

// Builds the square in 64 bits, so adding the radius cannot overflow before the bounds are
// applied. A negative radius counts as 0 and gives a square of no size.
void OrvXF2Search::GetSearchExtents(const OrvGeoPoint& centre, std::int32_t radius,
                                    ViewCorners_tag* corners) {
    const auto cx = static_cast<std::int64_t>(centre.x);
    const auto cy = static_cast<std::int64_t>(centre.y);
    const std::int64_t r = std::max<std::int32_t>(radius, 0);
    std::int64_t x1 = cx - r;
    std::int64_t x2 = cx + r;
    // The square moves as a whole so that its left edge lies within one turn and x1 stays below
    // x2. Centre -20000000 with radius 100000 gives -20100000 and -19900000, which become 19976600
    // and 20176600; the right edge may therefore lie beyond 20038300.
    if (x1 < -20038299) {
        x1 += kWorldWidth;
        x2 += kWorldWidth;
    } else if (x1 > 20038300) {
        x1 -= kWorldWidth;
        x2 -= kWorldWidth;
    }
    const auto at = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    corners->x1 = at(x1);
    corners->x2 = at(x2);
    // There is nothing to wrap to beyond the poles, so y is cut off. Centre 17700000 with radius
    // 100000 gives 17600000 to 17779935 instead of 17800000.
    corners->y1 = at(std::max<std::int64_t>(cy - r, -kWorldHalfHeight));
    corners->y2 = at(std::min<std::int64_t>(cy + r, kWorldHalfHeight));
}

bool OrvXF2Search::GetCategorySettings(const UNI::String& name,
                                       const std::map<UNI::String, XF2CategoryConfig>& categories,
                                       XF2CategoryConfig& out) const {
    const auto found = categories.find(name);
    if (found == categories.end()) return false;
    out = found->second;
    return true;
}

// Finds the category text of one result. The names of the built maps come first, so a result bears
// the same label as the category list, even when that is a group name. Then come the portrayal
// texts, and last the description of the object class.
UNI::String OrvXF2Search::RetrieveCategory(int attribute, int value, int objectClass) const {
    mLucidor->SetLanguage(Language());
    UNI::String text;
    if (attribute == kCATCON || attribute == kELEVAT || attribute == kONSTRT) {
        for (const auto& [name, config] : mQz2)
            if (config.categoryAttribute == attribute && config.values.count(value) != 0)
                return name;
        // The three attributes share one chain: the value is tried as kCATCON, then as kONSTRT,
        // and when neither has a text the mountain peak label is used.
        text = mLucidor->GetAttributeEnumText(kCATCON, value);
        if (text.empty()) text = mLucidor->GetAttributeEnumText(kONSTRT, value);
        if (text.empty()) text = GetCategoryName(kMountainPeakText);
    } else if (attribute == kCATSER) {
        for (const auto& [name, config] : mPsg)
            if (!name.empty() && config.values.count(value) != 0) return name;
        text = mLucidor->GetAttributeEnumText(kCATSER, value);
    }
    if (text.empty()) text = mLucidor->GetS57CodeTextShortDescription(objectClass);
    return text;
}

// Adds to mResults without clearing it, so the results of several calls pile up until GetResults
// fetches them. The count covers only what this call added.
int OrvXF2Search::Search(const UNI::String& text, const UNI::String& category,
                         const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count) {
    ViewCorners_tag square{};
    GetSearchExtents(centre, radius, &square);
    const std::size_t before = mResults.size();
    int status = SearchByType(kFileTypeTile, text, category, &square);
    // Without a category both kinds of chart are searched, unless the first pass hit the limit or
    // was aborted. With one, the second pass runs only if the first found nothing, which includes
    // a category that is not in mQz2 at all.
    if ((category.empty() && status != OrvSearch::kLimitReached && status != OrvSearch::kAborted) ||
        (!category.empty() && status == kNothingFound))
        status = SearchByType(kFileTypePsg, text, category, &square);
    // The inner minimum keeps the unsigned subtraction from going below zero.
    count = static_cast<std::uint32_t>(mResults.size() - std::min(before, mResults.size()));
    return status == kDone || status == kNothingFound ? OrvSearch::kGoOn : status;
}

// Complete search into the caller's list. It clears mResults before and after, so results waiting
// for GetResults are lost when this form is called in between.
int OrvXF2Search::Search(const UNI::String& text, const UNI::String& category,
                         const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list) {
    // Number of entries the list already has. They count towards the maximum, so a full list ends
    // the search before any chart is read.
    const auto held = static_cast<std::uint32_t>(list.size());
    if (held >= mOwner.GetMaxResults()) return OrvSearch::kLimitReached;
    ClearResults();
    std::uint32_t count = 0;
    const int status = Search(text, category, centre, radius, count);
    FillOrvFeatureList(list, held);
    ClearResults();
    return status;
}

// Second half of the counting form of Search: hands over what has been gathered. Results beyond
// the maximum do not fit in the list and are deleted here.
int OrvXF2Search::GetResults(OrvFeatureInfoList& list, std::uint32_t held) {
    FillOrvFeatureList(list, held);
    ClearResults();
    return OrvSearch::kGoOn;
}

// Moves results into the list until held plus made reaches the maximum, and returns how many went
// over. With 8 held and a maximum of 10, two are moved and the rest stay in mResults for the
// caller to clear.
int OrvXF2Search::FillOrvFeatureList(OrvFeatureInfoList& list, std::uint32_t held) {
    const bool byDistance = (mOwner.GetTypeOfSearch() & OrvSearch::kOrderByDistance) != 0;
    int made = 0;
    for (auto entry = mResults.begin(); entry != mResults.end();) {
        if (held + static_cast<std::uint32_t>(made) >= mOwner.GetMaxResults()) break;
        OrvFeatureInfo* info = entry->second;
        // When ordering by distance, the distance to the centre is measured afresh in nautical
        // miles. Otherwise the number kept in the key is used.
        if (byDistance) {
            float distance = 0;
            mOwner.GetCentralPoint().DistanceTo(info->mPosition, distance,
                                                DistanceUnit::NauticalMiles);
            info->SetDistance(distance);
        } else {
            info->SetDistance(static_cast<float>(entry->first.GetDistance()));
        }
        list.push_back(info);
        // The list owns it now.
        entry = mResults.erase(entry);
        ++made;
    }
    return made;
}

// One pass over one kind of chart. The order matters: the tiles must be loaded before the
// directory list is asked for, and the handles collected before RetrieveFeatures, which checks
// each object against them.
int OrvXF2Search::SearchByType(int fileType, const UNI::String& text, const UNI::String& category,
                               const ViewCorners_tag* square) {
    XF2CategoryConfig config;
    // An unknown category is no error; it lets Search try the other kind of chart.
    if (!GetCategorySettings(category, fileType == kFileTypeTile ? mQz2 : mPsg, config))
        return kNothingFound;
    const ChartDataFilter kind = fileType == kFileTypeTile ? 1 : 4;
    OrvContext& context = mOwner.GetContext();
    OrvTile tiles(context.GetWidth(), context.GetHeight(), false);
    const OrvGeoPoint lowerLeft(square->x1, square->y1);
    const OrvGeoPoint upperRight(square->x2, square->y2);
    const bool loadTiles = fileType == kFileTypeTile && (mOptionFilter & kChartTileObjects) != 0;
    mToolkit->SetDisplayMode(OrvGlobalSettings::GetInstance().GetDisplayMode());
    int status = kDone;
    try {
        if (loadTiles) tiles.Load(&context, lowerLeft, upperRight, false, false);
        OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
        // Filled anew for each pass, because the records are chosen by the kind of chart. Deleted
        // and changed records are needed here since they alter chart objects; created ones come
        // later, in UgcAdded_Proc.
        mHandles.clear();
        if (manager != nullptr)
            manager->ProcessRecordsLoop(square->x1, square->y1, square->x2, square->y2,
                                        FillHandleList, &mHandles, false, kind,
                                        kUgcDelete | kUgcModify, UNI::String());
        MapDirectory2_tag* directories = nullptr;
        int count = 0;
        // The second request differs only in the number 9 in place of 3, and is made when the
        // first fails or comes back empty.
        if ((!context.GetMapDirectoryList(fileType, square, 3, 0, &directories, &count, false) ||
             count <= 0) &&
            (!context.GetMapDirectoryList(fileType, square, 9, 0, &directories, &count, false) ||
             count <= 0)) {
            // Loaded tiles are released on each way out of this function after the load: here, in
            // the handler and at the end. A new return needs the same call.
            if (loadTiles) tiles.UnLoad(&context, UNI::String());
            return OrvSearch::kGoOn;
        }
        // The list belongs to the context and is asked for again by the tile
        // loader: keep a copy of what is walked.
        std::vector<MapDirectory2_tag> walked(directories, directories + count);
        for (const MapDirectory2_tag& directory : walked) {
            if (OrvChart::GetInstance().GetChartId(directory.chartId) < 0) continue;
            const UNI::String file = OrvChart::GetInstance().GetFileName(directory.chartId);
            status = RetrieveFeatures(file, square, &directory, text, config);
            // Tested here as well, since an abort may come after the last object of a chart, when
            // RetrieveFeatures no longer looks.
            if (mOwner.IsAborted()) {
                status = OrvSearch::kAborted;
                break;
            }
            if (status == OrvSearch::kLimitReached) break;
        }
        // Created records are added only after the charts have been walked without a limit, an
        // abort or an error. An object already in mResults under the same key wins over the
        // record.
        if ((status == kDone || status == kNothingFound) && manager != nullptr) {
            // Starts from what is already held, so the chart results count towards the maximum
            // too.
            std::uint32_t found = static_cast<std::uint32_t>(mResults.size());
            UgcAdded_ProcData pass;
            pass.search = this;
            pass.count = &found;
            pass.text = &text;
            pass.category = &config;
            pass.status = status;
            manager->ProcessRecordsLoop(square->x1, square->y1, square->x2, square->y2,
                                        UgcAdded_Proc, &pass, false, kind, kUgcCreate, text);
            status = pass.status;
        }
        // A named category gives its results exactly the name that was asked for. Without one, the
        // text was set as each result was made.
        if (!category.empty())
            for (auto& [key, info] : mResults) info->SetCategory(category.toUtf8());
    } catch (const InternalError& error) {
        if (loadTiles) tiles.UnLoad(&context, UNI::String());
        // Only a read failure is reported as an unreadable chart. Other internal errors return the
        // status reached so far, and the results found before them stay in mResults.
        return error.GetError() == eInternalIoError ? OrvSearch::kChartUnreadable : status;
    }
    if (loadTiles) tiles.UnLoad(&context, UNI::String());
    return status;
}

// Walks maps, then layers, then objects of one chart and adds those that match. The cheap tests on
// area, layer and attributes come before the text and community lookups, and a result is built
// only once its key is known to be new.
int OrvXF2Search::RetrieveFeatures(const UNI::String& fileName, const ViewCorners_tag* square,
                                   const MapDirectory2_tag* directory, const UNI::String& text,
                                   XF2CategoryConfig& category) {
    OrvContext& context = mOwner.GetContext();
    const int chartId = directory->chartId;
    // The names are the chart's English texts. Where the context keeps no
    // text resources the chart's own are read; a chart without any still
    // yields its unnamed objects.
    const ResourceContext2_tag* resources = context.GetResourceContext(chartId, "EN");
    // The resources pointer may refer to this object, so it has to live until the function
    // returns.
    auto own = std::make_unique<ResourceContext2_tag>();
    if (resources == nullptr) {
        ctk2r_InitResourceContext(own.get());
        if (ctk2r_LoadResourceContextWithLock(own.get(), chartId, nullptr) == kOk)
            resources = own.get();
    }
    // The answer depends on all of mResults and not on this chart alone, so a chart without
    // matches does not cancel what earlier ones found.
    if (directory->count <= 0 || directory->entries == nullptr)
        return mResults.empty() ? kNothingFound : kDone;
    MapContext2_tag* map = context.GetMapContext();
    if (map == nullptr) return OrvSearch::kChartUnreadable;
    const bool hasValues = !category.values.empty();
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    auto layer = std::make_unique<layercontext2_tag>();
    for (int m = 0; m < directory->count; ++m) {
        const MapHeader2_tag& header = directory->entries[m];
        ViewCorners_tag extent{header.x1, header.y1, header.x2, header.y2};
        ViewCorners_tag probe = *square;
        // Maps that do not touch the square are passed over before the costly view setup.
        if (ch2_IntersectRects(&extent, &probe) == 0) continue;
        ViewExtents2_tag view{};
        const CH2_Point corner1{square->x1, square->y1};
        const CH2_Point corner2{square->x2, square->y2};
        const CQ_ScreenSize screen{kViewSide, kViewSide};
        cq_InitViewExtents(&view, &corner1, &corner2, &screen);
        cq_SetOverZoomSteps(&view, 0);
        const uint32_t setup = cq_SetupView(map, directory, &view, m);
        if (setup == kNoView1 || setup == kNoView2) continue;
        if (IsError(setup)) return OrvSearch::kChartUnreadable;
        // The first call starts the walk over the layers and the later ones continue it. The
        // switch to 0 sits in the loop header so that each continue below also moves on; in the
        // body it could be skipped, and the walk would start again.
        for (int first = 1;; first = 0) {
            const uint32_t layerStatus = ch2_GetLayerWithLock(map, layer.get(), first);
            if (layerStatus == kEndOfLayers) break;
            if (IsError(layerStatus)) return OrvSearch::kChartUnreadable;
            if (layerStatus != kOk) break;
            if ((layer->layerCode & 3) == 2) continue;
            // The class that was asked for and belongs to this layer. The lowest two bits of a
            // layer code are masked off for the comparison, as they tell kinds of the same layer
            // apart; -1 means that nothing wanted lies here.
            int u = -1;
            for (const int cls : category.objectClasses)
                if ((ch2_GetS57CodeLayerNumberFromNumber(cls) & 0xFC) ==
                    (layer->layerCode & 0xFC)) {
                    u = cls;
                    break;
                }
            if (u < 0) continue;
            // Serves as the position of the walk as well as its result. It is zeroed for each
            // layer and must not be changed between two calls.
            featurecontext2_tag feature{};
            for (;;) {
                // Checked before each object, so neither the limit nor an abort has to wait for
                // the end of a layer.
                if (mResults.size() >= mOwner.GetMaxResults()) return OrvSearch::kLimitReached;
                if (mOwner.IsAborted()) return OrvSearch::kAborted;
                const uint32_t got =
                    ch2_GetFeatureWithLock(map, layer.get(), &feature, CH2_FILTER_VIEW);
                if (got == kEndOfFeatures) break;
                if (IsError(got)) return OrvSearch::kChartUnreadable;
                if (got != kOk) break;
                const int c = feature.cls;
                AttributeInfo_tag value;
                // An object without kCATROA passes. One that has it passes only when it is an
                // enumeration with the value 8.
                if (ReadAttribute(chartId, feature, kCATROA, value) &&
                    !(value.kind == kAttrKindEnumerated && value.value.uinteger == 8))
                    continue;
                const int attribute = category.categoryAttribute != 0 ? category.categoryAttribute
                                                                      : ClassCategoryAttribute(c);
                // Category value of the object; it goes into the key, the community link and the
                // category text. It stays 0 when the class has no category attribute.
                int v = 0;
                if (attribute != 0) {
                    // Where a category attribute applies, an object without it is dropped even if
                    // no particular values were asked for.
                    if (!ReadAttribute(chartId, feature, attribute, value)) continue;
                    if (value.kind == kAttrKindEnumerated) {
                        v = static_cast<int>(value.value.uinteger);
                        if (hasValues && category.values.count(v) == 0) continue;
                    } else if (value.kind == kAttrKindList && value.value.count > 0) {
                        const std::vector<int> list = ListOf(value);
                        if (hasValues) {
                            // The first list element that was asked for becomes the value. With 3
                            // and 26 wanted, a list of 7, 26, 3 gives 26. With nothing particular
                            // wanted, the last element is taken, here 3.
                            const auto hit = std::find_if(list.begin(), list.end(), [&](int e) {
                                return category.values.count(e) != 0;
                            });
                            if (hit == list.end()) continue;
                            v = *hit;
                        } else {
                            v = list.back();
                        }
                    } else if (value.kind == kAttrKindReal) {
                        v = 0;
                    } else if (hasValues) {
                        continue;
                    }
                }
                if (!hasValues && v == kParking) continue;
                if (ShouldFindOnlyOnDockResults(u, 0, v)) {
                    if (!ReadAttribute(chartId, feature, kCATSUB, value) ||
                        value.kind != kAttrKindList)
                        continue;
                    const std::vector<int> subs = ListOf(value);
                    if (std::find(subs.begin(), subs.end(), kOnThePier) == subs.end()) continue;
                }
                UNI::String name;
                if (category.nameAttribute != 0 &&
                    ReadAttribute(chartId, feature, category.nameAttribute, value)) {
                    // A name that is there but cannot be read drops the object, while an object
                    // with no name attribute goes on unnamed, unless it is a peak.
                    if (!TextOf(value, resources, name)) continue;
                } else if (u == kPeak) {
                    continue;
                }
                // The town is added before the name check, so a search text can match it too. An
                // object without a name but with a town gets a name that starts with the dash.
                if (u == kPointOfInterest && ReadAttribute(chartId, feature, kCITYNM, value)) {
                    UNI::String city;
                    if (TextOf(value, resources, city) && !city.empty())
                        name = UNI::String(name.toUtf8() + " - " + city.toUtf8());
                }
                if (ReadAttribute(chartId, feature, kINFORM, value)) {
                    UNI::String inform;
                    // Compared in upper case, so the spelling in the chart does not matter.
                    // Objects that bear this remark are left out.
                    if (TextOf(value, resources, inform) &&
                        inform.toUpper().toUtf8().find("ASSIGNED NAME") != std::string::npos)
                        continue;
                }
                LinkQuery query;
                // The value is part of the link only for points of interest; other classes are
                // linked by position and class, with 0 in its place.
                query.key = UgcLinkKey{feature.x, feature.y, c, c == kPointOfInterest ? v : 0};
                query.owner = &mOwner;
                if (manager != nullptr) {
                    for (const std::int64_t handle : mHandles) {
                        manager->ProcessRecord(handle, IsLinkedFeature, &query);
                        if (query.aborted || query.handle >= 0) break;
                    }
                }
                // After an abort this continue leads straight to the check at the top of the loop,
                // which returns kAborted. A deleted record hides its chart object.
                if (query.aborted || query.status == kUgcDelete) continue;
                if (query.status == kUgcModify && !query.name.empty()) name = query.name;
                // The check works on the shared buffer, so name stays as it is for the display
                // text below.
                mText = name;
                std::int32_t position = 0;
                if (!mOwner.IsSiteNameValid(mText, text, position)) continue;
                const UNI::String display = Capitalised(name);
                // Lifts and trails get result numbers of their own. The merge step further down
                // recognises them by these.
                int resultCategory = u;
                if (u == kLift) resultCategory = OrvFeatureInfo::ONS_LIFT_ID;
                if (u == kTrail) resultCategory = OrvFeatureInfo::ONS_TRAIL_ID;
                // Two objects are the same result when place, display name, value and match
                // position agree. This also catches an object that appears in several maps or
                // charts.
                const OrvGeoKey key(OrvGeoPoint(feature.x, feature.y), display, v, position,
                                    OrvGeoKey::kCompareExact);
                const OrvXF2URL url(
                    fileName, c, layer->layerCode, static_cast<std::int32_t>(map->map.mapIndex),
                    feature.layerOffset, feature.featureOffset, feature.elementOffset);
                const auto known = mResults.find(key);
                if (known != mResults.end()) {
                    const int merged = known->second->GetCategoryID();
                    // A trail or lift can consist of several chart objects. Each further piece is
                    // added to the URL of the first result, so that the whole remains reachable;
                    // for other classes the first object stands and the repeat is dropped.
                    if (merged == OrvFeatureInfo::ONS_TRAIL_ID ||
                        merged == OrvFeatureInfo::ONS_LIFT_ID) {
                        const OrvXF2URL slave(UNI::String(), c, layer->layerCode,
                                              static_cast<std::int32_t>(map->map.mapIndex),
                                              feature.layerOffset, feature.featureOffset,
                                              feature.elementOffset);
                        OrvXF2Object::AddSlavesToUrl(std::vector<UNI::String>{slave.Serialize()},
                                                     *known->second);
                    }
                    continue;
                }
                auto info = std::make_unique<OrvFeatureInfo>();
                info->SetUrl(url.Text());
                OrvGeoPoint at(feature.x, feature.y);
                // Lines and areas may come without a position of their own, given as 0, 0. Their
                // first vector point is used then, or the middle of the search square if no point
                // can be read.
                if (feature.x == 0 && feature.y == 0 && (layer->layerCode & 3) != 0) {
                    vectorcontext2_tag vector{};
                    mapdata2_tag data{};
                    const uint32_t got =
                        ch2_GetVectorInMetersWithLock(map, layer.get(), &feature, &vector, &data);
                    if (!IsError(got) && data.count >= 2)
                        at = OrvGeoPoint(data.data[0], data.data[1]);
                    else
                        at = OrvGeoPoint((static_cast<double>(square->x1) + square->x2) / 2,
                                         (static_cast<double>(square->y1) + square->y2) / 2);
                }
                info->mPosition = at;
                info->mGeoPosition = at;
                info->SetCategoryID(resultCategory);
                // With wanted values the text is left unset here, as SearchByType sets it for the
                // whole pass.
                if (!hasValues) info->SetCategory(RetrieveCategory(attribute, v, c).toUtf8());
                info->SetName(display.toUtf8());
                info->SetMore(MoreDetails(chartId, feature));
                // The legend as the chart draws the object at its own zoom.
                {
                    PltkLegendInfo legend;
                    // A copy, because the toolkit takes a pointer it may write through and feature
                    // still carries the position of the walk.
                    featurecontext2_tag drawn = feature;
                    if (mToolkit->GetIconInfo(map, const_cast<ResourceContext2_tag*>(resources),
                                              &drawn, &legend) &&
                        legend.kind != kLegendNothing)
                        info->SetIconInfo(legend);
                }
                if (query.handle >= 0 && manager != nullptr) {
                    std::pair<OrvFeatureInfo*, bool> link{info.get(), false};
                    manager->ProcessRecord(query.handle, LinkToFeature, &link);
                    // A record that cannot be joined drops the result; the unique_ptr then frees
                    // the object.
                    if (!link.second) continue;
                }
                // The key was looked up above and is not in the map, so the insertion takes place
                // and the map becomes owner of the released pointer.
                mResults.emplace(key, info.release());
            }
        }
    }
    return mResults.empty() ? kNothingFound : kDone;
}

// Called by the manager for each created record in the square. It makes the same checks as the
// chart walk where they apply and returns true for a record that does not fit, so that the loop
// goes on. False ends it, at the limit or after an abort, and the reason is left in the pass
// status.
bool OrvXF2Search::UgcAdded_Proc(const OrvUGCRecord& record, int handle, void* data) {
    auto& pass = *static_cast<UgcAdded_ProcData*>(data);
    OrvXF2Search& self = *pass.search;
    const XF2CategoryConfig& category = *pass.category;
    if (record.objects.empty()) return true;
    const OrvUGCData& set = record.objects.front();
    if (category.objectClasses.count(set.objectCode) == 0) return true;
    std::uint16_t v = 0;
    UNI::String unused;
    if (category.categoryAttribute == 0 ||
        set.GetAttribute(category.categoryAttribute, v, unused) == 0)
        v = 0;
    // As for chart objects, a category without a category attribute takes
    // every object of its classes.
    if (category.categoryAttribute != 0 && !category.values.empty() &&
        category.values.count(v) == 0)
        return true;
    if (ShouldFindOnlyOnDockResults(set.objectCode, 0, v)) {
        std::vector<std::uint16_t> subs;
        std::uint16_t sub = 0;
        // kCATSUB can be kept as a list or as a single number. The list is tried first; a record
        // with neither form does not qualify.
        if (set.GetAttribute(kCATSUB, subs)) {
            if (std::find(subs.begin(), subs.end(), kOnThePier) == subs.end()) return true;
        } else if (set.GetAttribute(kCATSUB, sub, unused) == 0 || sub != kOnThePier) {
            return true;
        }
    }
    const UNI::String name = RecordName(record);
    self.mText = name;
    std::int32_t position = 0;
    if (!self.mOwner.IsSiteNameValid(self.mText, *pass.text, position)) return true;
    const OrvGeoKey key(OrvGeoPoint(record.x, record.y), Capitalised(name), v, position,
                        OrvGeoKey::kCompareExact);
    // A record with the key of a known result is dropped, and there is no merging as there is for
    // chart objects.
    if (self.mResults.count(key) == 0) {
        auto info = std::make_unique<OrvFeatureInfo>();
        // The result enters the map only if the record can fill it; otherwise it is freed at the
        // end of the block and the count stays as it was.
        if (record.CreateFeature(handle, *info)) {
            info->SetName(key.GetName().toUtf8());
            info->SetCategoryID(set.objectCode);
            info->SetUgcStatus(record.status);
            info->SetPartnerCode(record.GetPartnerCode());
            PltkLegendInfo legend;
            if (OrvDrawUGC::GetIconInfo(*self.mToolkit, record, 0, &legend)) {
                // The pin is adapted to class, status and partner after the icon has been found,
                // and before the legend is stored in the result.
                OrvDrawUGC::ProcessUGCPinForUI(set.objectCode, record.status,
                                               record.GetPartnerCode(), legend);
                info->SetIconInfo(legend);
            }
            if (category.values.empty())
                info->SetCategory(
                    self.RetrieveCategory(category.categoryAttribute, v, set.objectCode).toUtf8());
            self.mResults.emplace(key, info.release());
            ++*pass.count;
            // Checked after adding, so the record that reaches the maximum is still kept. With 9
            // held and a maximum of 10, the next one added ends the loop.
            if (*pass.count >= self.mOwner.GetMaxResults()) {
                pass.status = OrvSearch::kLimitReached;
                return false;
            }
        }
    }
    if (self.mOwner.IsAborted()) {
        pass.status = OrvSearch::kAborted;
        return false;
    }
    return true;
}

}  // namespace Orvane
