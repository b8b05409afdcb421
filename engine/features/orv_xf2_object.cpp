/*
 * Looks up the objects that chart addresses name and turns them into what a user sees: name,
 * category, icon, trail facts, outline and descriptive text. Initialize registers the chart file
 * with OrvChart, keeps its id and fills the object's own feature info through the static loaders;
 * the value getters then fetch the chart handle afresh and read the feature again from the
 * object's URL. The static loaders take a context and a chart handle, so they also work without an
 * object. Explaining and icon lookup write into the context's shared map context, so
 * MapContextKeeper must exist before ChartContext runs. Community data can override, complete or
 * replace the chart's values.
 */
#include "engine/features/orv_xf2_object.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/draw/orv_gen_config_mgr.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/routes/orv_speed_limit.h"

namespace Orvane {

namespace {

// The top four bits of a status tell failure from the rest: 0 is an error, while kOk gives 8 and
// the 0x1000.... codes give 1. The end of the attribute list and a missing value are therefore not
// errors, and the loops below test for them separately.
constexpr uint32_t kOk = 0x80000000u;
constexpr uint32_t kNoValue1 = 0x10008119u;
constexpr uint32_t kNoValue2 = 0x1000811Au;
constexpr uint32_t kAttributesEnd = 0x10008118u;

// Object classes and attributes by the chart library's codes.
constexpr int kCONVYR = 30;
constexpr int kDEPARE = 41;
constexpr int kDEPCNT = 42;
constexpr int kFOGSIG = 56;
constexpr int kLIGHTS = 71;
constexpr int kLNDELV = 75;
constexpr int kLNDMRK = 76;
constexpr int kMORFAC = 94;
constexpr int kOBSTRN = 96;
constexpr int kRECTRC = 119;
constexpr int kRESARE = 120;
constexpr int kSBDARE = 126;
constexpr int kSILTNK = 128;
constexpr int kSOUNDG = 136;
constexpr int kTOPMAR = 143;
constexpr int kUNSARE = 153;
constexpr int kROAEDG = 208;
constexpr int kANNOTE = 220;
constexpr int kNavaidLayer = 88;

constexpr int kCATCOA = 15;
constexpr int kCATCON = 16;
constexpr int kCATLMK = 36;
constexpr int kCATMOR = 39;
constexpr int kCATSIL = 59;
constexpr int kFUNCTN = 89;
constexpr int kINFORM = 98;
constexpr int kNATSUR = 108;
constexpr int kOBJNAM = 109;
constexpr int kVALDCO = 138;
constexpr int kVALSOU = 143;
constexpr int kVERDAT = 149;
constexpr int kWATLEV = 151;
constexpr int kABRCHR = 152;
constexpr int kCATROA = 158;
constexpr int kUNIQID = 191;
constexpr int kCATSER = 204;
constexpr int kCATSUB = 205;
constexpr int kONSTRT = 230;
constexpr int kONSTRY = 231;
constexpr int kSPDARE = 264;
constexpr int kCATUNS = 265;

// Every attribute of one feature; a chart holds far fewer than this bound,
// which only stops a damaged one.
constexpr int kMaxAttributes = 512;

using InternalError = OrvGenericException<eInternalErrorType>;

// A feature together with the layer context it was read with. Reading the outline needs both, so
// they must live equally long; the unique_ptr makes the struct movable but not copyable.
struct ChartFeature {
    featurecontext2_tag feature{};
    std::unique_ptr<layercontext2_tag> layer = std::make_unique<layercontext2_tag>();
};

// The feature an object address names; false when it cannot be read.
bool ReadFeature(int chartHandle, const OrvXF2URL& address, ChartFeature& out) {
    if (chartHandle < 0) return false;
    featurecontext2_tag id{};
    id.layerOffset = static_cast<uint32_t>(address.GetLayerOffset());
    id.featureOffset = static_cast<uint32_t>(address.GetFeatureOffset());
    id.elementOffset = static_cast<uint32_t>(address.GetFeatureOffset2());
    // A zero layer or feature offset counts as no address. The element offset may be zero and is
    // not tested.
    if (id.layerOffset == 0 || id.featureOffset == 0) return false;
    // Cleared first, so that a failed or partial read cannot leave values of an earlier feature in
    // a reused ChartFeature.
    std::memset(&out.feature, 0, sizeof(out.feature));
    return ch2_GetSpecificFeatureWithLock(&id, chartHandle, out.layer.get(), &out.feature) == kOk;
}

// The handle is tested before the address is built, so without a chart the text is not parsed at
// all.
bool ReadFeature(int chartHandle, const UNI::String& url, ChartFeature& out) {
    return chartHandle >= 0 && ReadFeature(chartHandle, OrvXF2URL(url), out);
}

// Each address parsed once: the quick info explains every hit, and parsing
// the same text again for each field was most of its time.
std::vector<OrvXF2URL> ParsedUrls(const std::vector<UNI::String>& urls) {
    std::vector<OrvXF2URL> parsed;
    parsed.reserve(urls.size());
    for (const UNI::String& url : urls) parsed.emplace_back(url);
    return parsed;
}

// Any status but kOk reads as absent. The record is cleared beforehand, so after a failure it
// holds zeros instead of the previous attribute.
bool ReadAttribute(int chartHandle, const featurecontext2_tag& feature, int code,
                   AttributeInfo_tag& out) {
    std::memset(&out, 0, sizeof(out));
    return ch2_GetSpecificAttributeWithLock(chartHandle, &feature, &out, code) == kOk;
}

// Two decimals, with a whole number shown bare: 12.0 prints as "12.00" and becomes "12", while
// 12.5 stays "12.50". With two decimals ".00" can match only at the end of the text.
std::string FormatDepth(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    const std::size_t at = out.find(".00");
    if (at != std::string::npos) out.erase(at, 3);
    return out;
}

// Read from the settings on every call, so a language change takes effect with the next
// explanation.
int ExplanationLanguageCode() { return OrvGlobalSettings::GetInstance().GetLucidorLangCode(); }
std::string Language() { return OrvGlobalSettings::GetInstance().GetLanguage().toUtf8(); }

// Units 2 and 3 pass through; every other setting is explained in unit 1.
int ExplanationDepthUnit() {
    const int unit = static_cast<int>(OrvGlobalSettings::GetInstance().GetDepthUnit());
    return unit == 2 || unit == 3 ? unit : 1;
}

// The explanation context of a chart: the texts may be absent (a chart
// without text resources), in which case objects are explained without
// them, as they are drawn.
PltkChartCtx ChartContext(OrvContext& context, int chartHandle, const std::string& language,
                          int depthUnit) {
    // The map may be null and the callers test for that. When it is there, its chart ids are
    // overwritten here, so a MapContextKeeper has to be constructed before this call or it would
    // save the new values in place of the old ones.
    PltkChartCtx ctx;
    ctx.map = context.GetMapContext();
    if (ctx.map != nullptr) {
        ctx.map->record.pos.chartId = static_cast<uint32_t>(chartHandle);
        // The explanation reads the chart's texts (names) by the map's chart.
        ctx.map->map.chartId = static_cast<uint16_t>(chartHandle);
    }
    // Fetched even without a map context, since the resources depend only on the chart and the
    // language.
    ctx.resource = context.GetResourceContext(chartHandle, language.c_str());
    ctx.depthUnit = depthUnit;
    return ctx;
}

// The quick info calls in here in the middle of its walk over the drawer's
// own map context: what the explanation sets in that context is put back.
class MapContextKeeper {
public:
    // Saves the four fields that ChartContext and LoadIconInfo change. A field that further code
    // in this unit starts to write must be added here and in the destructor.
    explicit MapContextKeeper(OrvContext& context) : mMap(context.GetMapContext()) {
        if (mMap == nullptr) return;
        mChartId = mMap->record.pos.chartId;
        mMapChartId = mMap->map.chartId;
        mMapIndex = mMap->map.mapIndex;
        mLevel = mMap->chartView.chartLevel;
    }
    // Runs on every way out, early returns and exceptions included. Keepers may nest: LoadBaseInfo
    // calls LoadDescription, whose own keeper puts back the values LoadBaseInfo had set, and the
    // outer one then restores the caller's.
    ~MapContextKeeper() {
        if (mMap == nullptr) return;
        mMap->record.pos.chartId = mChartId;
        mMap->map.chartId = mMapChartId;
        mMap->map.mapIndex = mMapIndex;
        mMap->chartView.chartLevel = mLevel;
    }
    // A copy would write the saved values back a second time, at a moment nobody chose.
    MapContextKeeper(const MapContextKeeper&) = delete;
    MapContextKeeper& operator=(const MapContextKeeper&) = delete;

private:
    MapContext2_tag* mMap;
    // The types are taken from the context's own fields, so saving and restoring cannot narrow a
    // value if the library's struct changes.
    decltype(MapContext2_tag{}.record.pos.chartId) mChartId{};
    decltype(MapContext2_tag{}.map.chartId) mMapChartId{};
    decltype(MapContext2_tag{}.map.mapIndex) mMapIndex{};
    decltype(MapContext2_tag{}.chartView.chartLevel) mLevel{};
};

// The object addresses of a feature URL, without the community-record
// address that may follow them.
std::vector<UNI::String> ChartUrls(const UNI::String& url) {
    UNI::String chartPart;
    UNI::String ugcPart;
    OrvUGCurl::SplitUrl(url, chartPart, ugcPart);
    std::vector<UNI::String> urls;
    // An address that has just a community part yields an empty list; callers must test for that
    // before they use the first entry.
    if (ugcPart.empty() || !chartPart.empty()) OrvXF2Object::ExtractUrl(chartPart, urls);
    return urls;
}

// The text of a text or resource-text attribute as the chart holds it;
// empty for other kinds and for texts the chart's resources lack.
std::string AttributeText(OrvContext& context, int chartHandle, const AttributeInfo_tag& record) {
    if (record.kind == kPltkValueText) {
        // The stored count is limited to the size of the buffer, so a wrong count in the chart
        // cannot make the copy read past the record.
        const std::size_t n = std::min<std::size_t>(record.value.count, sizeof record.data);
        return std::string(reinterpret_cast<const char*>(record.data), n);
    }
    if (record.kind == kPltkValueResourceText)
        return context.GetResourceText(chartHandle, record.value.integer).toUtf8();
    return std::string();
}

// Two ranges with a gap: 9 and 11 are lifts, 10 is not.
bool IsLift(int catcon) { return (catcon >= 3 && catcon <= 9) || (catcon >= 11 && catcon <= 17); }

// Reads the feature's attributes into the description in the chart's
// order, filtered as the chart drawing's configuration shows them; the
// speed-area kinds of a restricted area are set aside.
bool AddChartAttributes(int chartHandle, featurecontext2_tag& feature, PltkObjDescr& description,
                        const std::set<int>* skip, std::vector<int>* speedKinds) {
    auto record = std::make_unique<AttributeInfo_tag>();
    // When this is true for the class, no attribute goes through the visibility test below.
    const bool all = OrvGenConfigMgr::CheckAttributeFilter(feature.cls);
    for (int i = 0; i < kMaxAttributes; ++i) {
        std::memset(record.get(), 0, sizeof(AttributeInfo_tag));
        // The last argument is true on the first call alone and starts the walk; the later calls
        // go on from there, so the same feature struct must be passed each time.
        const uint32_t status = ch2_GetAttribute(chartHandle, &feature, record.get(), i == 0);
        // The end code has 1 in its top four bits and would pass the failure test on the next
        // line, so it is caught on its own. An unexpected status that is no error also ends the
        // walk, and what was gathered until then counts as success.
        if (status == kAttributesEnd) break;
        if ((status >> 28) == 0) return false;
        if (status != kOk && status != kNoValue1 && status != kNoValue2) break;
        // The skipped codes are those a community set has already supplied; loading the chart's
        // value too would list the attribute twice.
        if (skip != nullptr && skip->count(record->code) != 0) continue;
        if (!all) {
            // Even with the filter on, an attribute that has a value is shown without asking,
            // except for kUNIQID. The configuration decides just about kUNIQID and the attributes
            // without a value.
            const bool noValue = status == kNoValue1 || status == kNoValue2;
            if ((noValue || record->code == kUNIQID) &&
                !OrvGenConfigMgr::IsAttributeVisible(static_cast<short>(record->code), feature.cls))
                continue;
        }
        if (speedKinds != nullptr && feature.cls == kRESARE && record->code == kSPDARE &&
            record->kind == kPltkValueList && record->value.count != 255) {
            // The kinds are copied, not moved: the attribute itself is still loaded into the
            // description below. Their order matters, because finishObject matches them by
            // position with the parts of the sentence.
            const std::size_t n = std::min<std::size_t>(record->value.count, sizeof record->data);
            speedKinds->assign(record->data, record->data + n);
        }
        description.LoadAttributes(record.get(), status);
    }
    return true;
}

// Opens a group in the item list: the attribute items that follow belong to this class until the
// next object item. It therefore has to be added before the attributes are loaded.
void AddObjectItem(PltkObjDescr& description, int cls) {
    PltkObjectDescrItem object;
    object.header = kPltkItemObject;
    object.code = cls;
    description.items.push_back(object);
}

// Gives "label: value" for the first kINFORM item, explained under the class of the object item
// before it. If that first one has no text the result is empty, and later ones are not tried.
std::string FirstInformText(const OrvLucidor& explainer, const PltkChartCtx& ctx,
                            const PltkObjDescr& description) {
    int cls = -1;
    for (const PltkObjectDescrItem& item : description.items) {
        if (item.kind() == kPltkItemObject && item.header == kPltkItemObject) cls = item.code;
        if (item.header != kPltkItemObject && item.code == kINFORM) {
            const std::string value =
                explainer.GetDetailedLanguageStrings(ctx, cls, item, false, false).toUtf8();
            // An empty result tells finishObject to write the plain sentence, so the label must
            // not be returned by itself.
            if (value.empty()) return std::string();
            return explainer.GetExtendS57AttributeEncodingText(kINFORM).toUtf8() + ": " + value;
        }
    }
    return std::string();
}

}  // namespace

// ---- life cycle

OrvXF2Object::OrvXF2Object() : mLucidor(std::make_unique<OrvLucidor>()) {}

// Gives the chart registration back, so a loaded object may simply go out of scope.
OrvXF2Object::~OrvXF2Object() { ResetObject(); }

void OrvXF2Object::ResetObject() {
    // The id is set to -1 below, so a second call, for instance from the destructor after an
    // error, releases nothing twice.
    if (mChartId >= 0) OrvChart::GetInstance().ReleaseChart(GetContext(), mChartId);
    mLoaded = false;
    mChartId = -1;
    SetUgcUrl(UNI::String());
    UgcData().clear();
    mEditedAttributes.clear();
    mChangedSlaves.clear();
}

// Asks the registry each time and stores no handle. It returns -1 without a registered chart, and
// it relies on mFileType, which Initialize sets before it registers the chart.
int OrvXF2Object::ChartHandle() {
    if (mChartId < 0) return -1;
    return OrvChart::GetInstance().GetChartHandle(GetContext(), mChartId, mFileType);
}

bool OrvXF2Object::Initialize(const UNI::String& url) {
    // A loaded object keeps its chart and does not look at the new address. Call ResetObject first
    // to load another one.
    if (mLoaded) return true;
    try {
        std::vector<UNI::String> urls;
        ExtractUrl(url, urls);
        if (urls.empty() || urls.front().empty()) return false;
        // The first address alone decides which chart file is registered; the slave addresses
        // after it are read from that same chart.
        const UNI::String file = OrvFeatureURL(urls.front()).GetFileName();
        OrvChart& registry = OrvChart::GetInstance();
        if (!registry.IsChartFileAllowed(file)) return false;
        mFileType = OrvChart::FileTypeFromFileName(file);
        // Vector data is what file types outside 1 to 4 load.
        unsigned loadBits = OrvChart::kDataVector;
        switch (mFileType) {
            case 1:
                loadBits = OrvChart::kDataPanoramic;
                break;
            case 2:
                loadBits = OrvChart::kDataPortObjects;
                break;
            case 3:
                loadBits = OrvChart::kDataCommunityDepth;
                break;
            case 4:
                loadBits = OrvChart::kDataS57;
                break;
            default:
                break;
        }
        mLoaded = true;
        mChartId = registry.AddChart(GetContext(), file, loadBits, DataOrigin::Installed, false);
        if (mChartId < 0) {
            mLoaded = false;
            return false;
        }
        const int handle = ChartHandle();
        if (handle < 0) {
            // The chart id is kept here, so the registration is still given back by ResetObject or
            // the destructor.
            mLoaded = false;
            return false;
        }
        // The point (0, 0) asks LoadBaseInfo to take the position from the feature itself.
        mLoaded = LoadBaseInfo(GetContext(), handle, url, *this, OrvGeoPoint(0, 0));
        // Must follow LoadBaseInfo, which sets the category id that decides whether slave
        // addresses count for the icon. The result is ignored, since an object without an icon is
        // still usable.
        LoadIconInfo(GetContext(), handle, url, *this);
        return mLoaded;
    } catch (const InternalError&) {
        // Releases the chart if it was already registered, so the object is left as if it had
        // never been initialised.
        ResetObject();
        return false;
    }
}

// ---- addresses

void OrvXF2Object::ExtractUrl(const UNI::String& text, std::vector<UNI::String>& out) {
    std::vector<std::string> parts;
    // The qualified name is needed: a plain ExtractUrl would find this class's own method. Results
    // are appended to out, which is not cleared.
    Orvane::ExtractUrl(text.toUtf8(), parts);
    for (std::string& part : parts) out.emplace_back(part);
}

// Addresses are joined with single blanks: "A" with the slaves B and C becomes "A B C".
void OrvXF2Object::AddSlavesToUrl(const std::vector<UNI::String>& urls, OrvFeatureInfo& info) {
    std::string url = info.GetUrl();
    for (const UNI::String& slave : urls) {
        url += ' ';
        url += slave.toUtf8();
    }
    info.SetUrl(std::move(url));
}

void OrvXF2Object::AddSlavesToUrl(const std::vector<std::string>& urls, OrvFeatureInfo* info) {
    if (info == nullptr) return;
    std::vector<UNI::String> converted(urls.begin(), urls.end());
    AddSlavesToUrl(converted, *info);
}

bool OrvXF2Object::SetFeatureInfo(const UNI::String& name, const UNI::String& category,
                                  const UNI::String& url, int categoryId, int x, int y,
                                  OrvFeatureInfo& info) {
    info.SetName(name.toUtf8());
    info.SetCategory(category.toUtf8());
    info.SetCategoryID(categoryId);
    // Both positions get the same point, as they do in LoadBaseInfo.
    info.mPosition = OrvGeoPoint(x, y);
    info.mGeoPosition = info.mPosition;
    info.SetUrl(url.toUtf8());
    return true;
}

// ---- attribute values

template <class Use>
bool OrvXF2Object::UseAttribute(unsigned short code, Use&& use) {
    // Shared frame of the single-attribute getters: reads the object's feature and one attribute,
    // then lets the callback turn the record into a value. A missing attribute is passed as null
    // and not treated as a failure, because a sounding can answer from the feature instead. An
    // internal error resets the whole object, after which the chart getters return false until
    // Initialize succeeds again.
    try {
        ChartFeature chart;
        const int handle = ChartHandle();
        if (!ReadFeature(handle, UNI::String(GetUrl()), chart)) return false;
        // The record lives on this stack frame, so the callback must copy what it needs and may
        // not keep the pointer.
        AttributeInfo_tag record;
        const bool present = ReadAttribute(handle, chart.feature, code, record);
        return use(handle, std::as_const(chart.feature), present ? &record : nullptr);
    } catch (const InternalError&) {
        ResetObject();
        return false;
    }
}

bool OrvXF2Object::RetrieveAttribute(unsigned short code, std::vector<unsigned short>& values,
                                     bool useCommunity) {
    // The community's value wins and is available even when no chart is loaded. If the set lacks
    // the code (kind 0) or holds it as text, the chart is asked instead.
    if (useCommunity && !GetUgcData().empty()) {
        uint16_t value = 0;
        UNI::String text;
        const int kind = GetUgcData().front().GetAttribute(code, value, text);
        if (kind != 0 && kind != OrvUGCData::kText) {
            values.push_back(value);
            return true;
        }
    }
    if (!mLoaded) return false;
    values.clear();
    return UseAttribute(
        code, [&values](int, const featurecontext2_tag&, const AttributeInfo_tag* record) {
            if (record == nullptr) return false;
            switch (record->kind) {
                case kPltkValueEnum:
                    // An enumerated value sits in the low byte; the remaining bits are masked off.
                    values.push_back(static_cast<unsigned short>(record->value.uinteger & 0xFF));
                    return true;
                case kPltkValueList: {
                    const std::size_t n =
                        std::min<std::size_t>(record->value.count, sizeof record->data);
                    // A list is stored as one byte per value, and each byte becomes an entry of
                    // its own: the bytes 4, 7 give the values 4 and 7.
                    values.insert(values.end(), record->data, record->data + n);
                    return true;
                }
                case kPltkValueInteger:
                case kPltkValueInteger2:
                    values.push_back(static_cast<unsigned short>(record->value.integer));
                    return true;
                // Real numbers and texts have no integer form here; the overload that returns a
                // text serves them.
                default:
                    return false;
            }
        });
}

bool OrvXF2Object::RetrieveAttribute(unsigned short code, UNI::String& text) {
    if (!mLoaded) return false;
    text.clear();
    return UseAttribute(
        code, [&](int handle, const featurecontext2_tag& feature, const AttributeInfo_tag* record) {
            // A sounding carries its depth in the feature, not as an attribute. With feature.value
            // 7.5 the answer is "7.50" although no kVALSOU record exists.
            if (code == kVALSOU && record == nullptr && feature.cls == kSOUNDG) {
                text = UNI::String(FormatDepth(feature.value));
                return true;
            }
            if (record == nullptr) return false;
            switch (record->kind) {
                case kPltkValueReal:
                    text = UNI::String(FormatDepth(record->value.real));
                    return true;
                case kPltkValueResourceText:
                    // The attribute holds just the number of the text; the text comes from the
                    // chart's resources in the current context.
                    text = GetContext().GetResourceText(handle, record->value.integer);
                    return true;
                case kPltkValueText: {
                    const std::size_t n =
                        std::min<std::size_t>(record->value.count, sizeof record->data);
                    text = UNI::String(std::string(reinterpret_cast<const char*>(record->data), n));
                    return true;
                }
                // Enumerated values, lists and integers are left to the overload that returns
                // numbers.
                default:
                    return false;
            }
        });
}

bool OrvXF2Object::GetAttributeDetail(const char* acronym, UNI::String& text, bool useCommunity) {
    if (acronym == nullptr) return false;
    char code6[7] = {};
    // At most six characters are copied and the seventh stays zero, so the text is terminated even
    // for a longer acronym.
    std::strncpy(code6, acronym, 6);
    const int code = GetAttributeCodeNumberFromText(code6);
    // Codes of zero or less mean that the acronym is not known.
    if (code <= 0) return false;
    if (useCommunity && !GetUgcData().empty()) {
        uint16_t value = 0;
        UNI::String ugcText;
        // Community values of other kinds are not turned into text here; for them the chart's
        // value is used. A cleared text ends the search with false, so the chart's old value does
        // not show up again.
        if (GetUgcData().front().GetAttribute(code, value, ugcText) == OrvUGCData::kText) {
            // A value the user cleared is stored as a single blank.
            if (ugcText.toUtf8() == " ") return false;
            text = ugcText;
            return true;
        }
    }
    return RetrieveAttribute(static_cast<unsigned short>(code), text);
}

bool OrvXF2Object::GetDepthValue(double& metres) {
    if (!mLoaded) return false;
    return UseAttribute(
        kVALDCO, [&metres](int, const featurecontext2_tag&, const AttributeInfo_tag* record) {
            if (record == nullptr) return false;
            // Written before the unit is known, so the caller may use metres only when the result
            // is true.
            metres = record->value.real;
            // Unit 2 is taken as metres already, 3 is converted from feet and 4 from fathoms. Any
            // other unit is refused, because the number could not be compared with the others.
            switch (record->unit) {
                case 2:
                    return true;
                case 3:
                    metres = qz_FeetMeters(1, metres);
                    return true;
                case 4:
                    metres = qz_FathomsMeters(1, metres);
                    return true;
                default:
                    return false;
            }
        });
}

// One trail can have several uses, so the flags add up: the values 1, 3 and 8 give snow, hiking
// and cycling together. Unknown values are ignored, and an empty list gives 0.
int OrvXF2Object::TrailTypeOf(const std::vector<unsigned short>& values) {
    int flags = 0;
    for (const unsigned short value : values) {
        switch (value) {
            case 1:
            case 2:
            case 4:
            case 20:
            case 22:
            case 23:
                flags |= kTrailSnow;
                break;
            case 3:
            case 6:
            case 18:
                flags |= kTrailHiking;
                break;
            case 8:
            case 10:
                flags |= kTrailCycling;
                break;
            default:
                break;
        }
    }
    return flags;
}

// Closes the gap at 9 so that the enumeration runs without a hole: 1 to 8 become 0 to 7, and 10 to
// 13 become 8 to 11. The order of TrailDifficulty must match this. For other values the output is
// left untouched.
bool OrvXF2Object::TrailDifficultyOf(int value, TrailDifficulty& difficulty) {
    if (value >= 1 && value <= 8) {
        difficulty = static_cast<TrailDifficulty>(value - 1);
        return true;
    }
    if (value >= 10 && value <= 13) {
        difficulty = static_cast<TrailDifficulty>(value - 2);
        return true;
    }
    return false;
}

// A list of exceptions: a category not named here is allowed. The -1 is what IsGotoAllowed passes
// when neither chart nor community gives a category, so an unknown service is refused.
bool OrvXF2Object::IsGotoServiceCategory(int category) {
    switch (category) {
        case -1:
        case 0:
        case 62:
        case 100:
        case 101:
        case 103:
        case 104:
        case 108:
        case 110:
        case 113:
        case 120:
            return false;
        default:
            return true;
    }
}

bool OrvXF2Object::GetTrailType(int& flags) {
    flags = 0;
    std::vector<unsigned short> values;
    // Asks the chart alone. Success means that the attribute is there; the flags may still be 0 if
    // none of its values is a known trail kind.
    if (!RetrieveAttribute(kONSTRT, values, false) || values.empty()) return false;
    flags = TrailTypeOf(values);
    return true;
}

bool OrvXF2Object::GetTrailDifficulty(TrailDifficulty& difficulty) {
    std::vector<unsigned short> values;
    if (!RetrieveAttribute(kONSTRY, values, false) || values.empty()) return false;
    // If several values are stored, the first one decides.
    return TrailDifficultyOf(values.front(), difficulty);
}

bool OrvXF2Object::IsGotoAllowed() {
    if (GetCategoryID() != PSGIIO_ID) return false;
    std::vector<unsigned short> values;
    int category = -1;
    // The chart comes first here and the community data is the fallback, the reverse of
    // RetrieveAttribute with useCommunity set. An object that exists only as community data
    // arrives at the second branch because the chart read fails.
    if (RetrieveAttribute(kCATSER, values, false) && !values.empty()) {
        category = values.front();
    } else if (!GetUgcData().empty()) {
        uint16_t value = 0;
        UNI::String text;
        const int kind = GetUgcData().front().GetAttribute(kCATSER, value, text);
        if (kind != 0 && kind != OrvUGCData::kText) category = value;
    }
    return IsGotoServiceCategory(category);
}

// ---- geometry

bool OrvXF2Object::JoinSegment(std::vector<OrvGeoPoint>& line, std::vector<OrvGeoPoint>& segment) {
    // A line of fewer than two points has no direction to extend, so the segment takes its place.
    if (line.size() < 2) {
        line = segment;
        return true;
    }
    if (segment.empty()) return false;
    // A single point adds nothing to the line. It counts as joined if it repeats one of the ends;
    // otherwise the caller starts a new line with it.
    if (segment.size() == 1)
        return segment.front() == line.front() || segment.front() == line.back();
    const OrvGeoPoint a = line.front();
    const OrvGeoPoint b = line.back();
    const OrvGeoPoint s = segment.front();
    const OrvGeoPoint e = segment.back();
    // The ends are compared exactly, and the front of the line is tried before its back. The
    // shared point is skipped in all four cases so that it does not appear twice. Here the line
    // a,b and the segment a,c,d give d,c,a,b.
    if (a == s) {
        for (std::size_t i = 1; i < segment.size(); ++i) line.insert(line.begin(), segment[i]);
    } else if (a == e) {
        // The segment ends where the line starts, so it is put in front in its own order: a,b with
        // c,d,a gives c,d,a,b. The loop begins at the last but one point, because i-- takes effect
        // before the body runs.
        for (std::size_t i = segment.size() - 1; i-- > 0;) line.insert(line.begin(), segment[i]);
    } else if (b == s) {
        line.insert(line.end(), segment.begin() + 1, segment.end());
    } else if (b == e) {
        // The segment ends where the line ends and is appended backwards: a,b with c,d,b gives
        // a,b,d,c.
        for (std::size_t i = segment.size() - 1; i-- > 0;) line.push_back(segment[i]);
    } else {
        return false;
    }
    return true;
}

bool OrvXF2Object::GetSpatialData(std::vector<std::vector<OrvGeoPoint>>& lines,
                                  OrvGeoRect& extent) {
    // Objects of the point layers have no outline.
    if (!mLoaded || LayerGroup() == LAYER_GROUP_POINTS) return false;
    lines.clear();
    try {
        const int handle = ChartHandle();
        if (handle < 0) return false;
        // Starts inside out, with its first corner above the second, so that the first point added
        // sets all sides. If no point is read it stays that way, even though the result is true.
        extent = OrvGeoRect(20038300.0, 17779936.0, -20038300.0, -17779936.0);
        // Goes through the master and its slaves. One unreadable object empties the result, so the
        // caller does not get part of an outline.
        for (const OrvXF2URL& url : ParsedUrls(ChartUrls(UNI::String(GetUrl())))) {
            ChartFeature chart;
            if (!ReadFeature(handle, url, chart)) {
                lines.clear();
                return false;
            }
            MapDirectory2_tag* directory = GetContext().GetMapDirectory(handle, mFileType);
            MapContext2_tag* map = GetContext().GetMapContext();
            // The index comes from the address text, so it is checked against the directory before
            // it is used to pick an entry.
            const int mapIndex = url.GetMapID();
            if (directory == nullptr || map == nullptr || mapIndex < 0 ||
                mapIndex >= directory->count) {
                lines.clear();
                return false;
            }
            const MapHeader2_tag& header = directory->entries[mapIndex];
            ViewExtents2_tag view{};
            // The view spans the whole map and is drawn without overzoom, so the outline does not
            // depend on what the screen is showing.
            const CH2_Point corner1{header.x1, header.y1};
            const CH2_Point corner2{header.x2, header.y2};
            const CQ_ScreenSize screen{OrvContext::kDefaultSidePx, OrvContext::kDefaultSidePx};
            cq_InitViewExtents(&view, &corner1, &corner2, &screen);
            cq_SetOverZoomSteps(&view, 0);
            // Has to come before the vector reads, which take their map from this context.
            const uint32_t setup = cq_SetupView(map, directory, &view, mapIndex);
            if (setup == 0x10008101u || setup == 0x10008102u) {
                lines.clear();
                return false;
            }
            // Carries the reading position from chunk to chunk, so it is cleared once for each
            // feature and must not be reset inside the loop.
            vectorcontext2_tag vector{};
            // A damaged record could loop without end; a chart line holds far
            // fewer chunks than this.
            constexpr int kMaxChunks = 1 << 16;
            for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
                mapdata2_tag data{};
                // Each call delivers one chunk. kOk marks the last one, another status with a
                // non-zero top digit means that more follows, and a zero top digit is a failure.
                const uint32_t status = ch2_GetVectorInMetersWithLock(
                    map, chart.layer.get(), &chart.feature, &vector, &data);
                if ((status & 0xF0000000u) == 0) {
                    lines.clear();
                    return false;
                }
                std::vector<OrvGeoPoint> segment;
                // The count is in coordinates, not points. The test on i + 1 drops an unpaired
                // last value: a count of 5 gives two points.
                for (int32_t i = 0; i + 1 < data.count; i += 2) {
                    OrvGeoPoint point;
                    point.SetCoords(static_cast<float>(data.data[i]),
                                    static_cast<float>(data.data[i + 1]));
                    extent.Make(point.x, point.y);
                    segment.push_back(point);
                }
                // Tried against the latest line alone; a segment that does not meet it opens a new
                // line. The empty test comes first because back() needs an element. The segment is
                // moved just when JoinSegment has left it unused.
                if (!segment.empty() && (lines.empty() || !JoinSegment(lines.back(), segment)))
                    lines.push_back(std::move(segment));
                if (status == kOk) break;
            }
        }
        return true;
    } catch (const InternalError&) {
        lines.clear();
        ResetObject();
        return false;
    }
}

// ---- name, icon and description

bool OrvXF2Object::LoadDescription(int chartHandle, const featurecontext2_tag& feature,
                                   PltkObjDescr& description) {
    description = PltkObjDescr{};
    AddObjectItem(description, feature.cls);
    // The walk needs a feature it can change, and the caller's is const, so it runs on a copy.
    featurecontext2_tag cursor = feature;
    auto record = std::make_unique<AttributeInfo_tag>();
    for (int i = 0; i < kMaxAttributes; ++i) {
        std::memset(record.get(), 0, sizeof(AttributeInfo_tag));
        const uint32_t status = ch2_GetAttribute(chartHandle, &cursor, record.get(), i == 0);
        if ((status >> 28) == 0) return false;
        // The end code also leaves the loop here. Unlike AddChartAttributes, this walk applies no
        // visibility filter: attributes without a value are loaded as well, together with their
        // status.
        if (status != kOk && status != kNoValue1 && status != kNoValue2) break;
        description.LoadAttributes(record.get(), status);
    }
    return true;
}

bool OrvXF2Object::LoadBaseInfo(OrvContext& context, int chartHandle, const UNI::String& url,
                                OrvFeatureInfo& info, const OrvGeoPoint& position) {
    std::vector<UNI::String> urls;
    ExtractUrl(url, urls);
    // Name, category and position come from the first address; slaves play no part in them.
    OrvXF2URL master(urls.empty() ? UNI::String() : urls.front());
    ChartFeature chart;
    if (!ReadFeature(chartHandle, master, chart)) return false;
    featurecontext2_tag& feature = chart.feature;
    // The point (0, 0) stands for "no position given", so a caller cannot ask for exactly that
    // point.
    const OrvGeoPoint at =
        position.x == 0 && position.y == 0 ? OrvGeoPoint(feature.x, feature.y) : position;
    info.mPosition = at;
    info.mGeoPosition = at;

    const MapContextKeeper keep(context);
    const PltkChartCtx ctx = ChartContext(context, chartHandle, Language(), 1);
    OrvLucidor explainer;
    explainer.SetLanguage(ExplanationLanguageCode());

    // Starts with the object alone, and the switch adds at most one attribute that tells more than
    // the class does. The last item is explained below, so without such an attribute the category
    // falls back to the class.
    PltkObjDescr description;
    AddObjectItem(description, feature.cls);
    int merged = 0;
    AttributeInfo_tag record;
    // Reads into the shared record and loads it. When it returns true the record still holds the
    // attribute, which the conveyor case relies on.
    const auto add = [&](int code) {
        if (!ReadAttribute(chartHandle, feature, code, record)) return false;
        description.LoadAttributes(&record, kOk);
        return true;
    };
    switch (feature.cls) {
        case kCONVYR:
            // A conveyor of a lift kind also changes its category id; the new id is written to
            // info and its address at the end.
            if (add(kCATCON) && record.kind == kPltkValueEnum &&
                IsLift(record.value.integer & 0xFF))
                merged = ONS_LIFT_ID;
            break;
        case kLNDELV:
            add(kOBJNAM);
            break;
        case kLNDMRK:
            add(kCATLMK);
            break;
        case kMORFAC:
            add(kCATMOR);
            break;
        case kOBSTRN: {
            AttributeInfo_tag watlev;
            AttributeInfo_tag natsur;
            // Needs a water level other than 3 and a first surface value of 14. The count is
            // tested before data[0] is used.
            if (ReadAttribute(chartHandle, feature, kWATLEV, watlev) &&
                (watlev.value.uinteger & 0xFF) != 3 &&
                ReadAttribute(chartHandle, feature, kNATSUR, natsur) && natsur.value.count > 0 &&
                natsur.data[0] == 14) {
                // A coral obstruction is explained as a coral reef.
                std::memset(&record, 0, sizeof record);
                // This attribute is not in the chart. The record is filled in by hand so that the
                // explainer words it like a real kCATCOA value.
                record.code = kCATCOA;
                record.kind = kPltkValueEnum;
                record.value.uinteger = 9;
                description.LoadAttributes(&record, kOk);
            }
            break;
        }
        case kSBDARE:
            add(kNATSUR);
            break;
        case kSILTNK:
            add(kCATSIL);
            break;
        case kUNSARE:
            add(kCATUNS);
            break;
        case kROAEDG:
            // Read without add, because a trail's kCATROA must not be loaded: it would become the
            // item that names the category if the trail type were missing.
            if (ReadAttribute(chartHandle, feature, kCATROA, record)) {
                if ((record.value.uinteger & 0xFF) == 8) {
                    // A trail is named by its trail type; a road edge of
                    // trail kind without one is explained as a plain road
                    // edge rather than from a failed read.
                    if (add(kONSTRT)) merged = ONS_TRAIL_ID;
                } else {
                    description.LoadAttributes(&record, kOk);
                }
            }
            break;
        case PSGIIO_ID:
            // The subcategory is the more exact of the two, and the category is used just when it
            // is absent.
            if (!add(kCATSUB)) add(kCATSER);
            break;
        default:
            break;
    }
    info.SetCategory(
        explainer
            .GetDetailedLanguageStrings(ctx, feature.cls, description.items.back(), false, false)
            .toUtf8());
    // The explainer may have no wording for the item; the short text of the class is used then.
    if (info.GetCategory().empty())
        info.SetCategory(explainer.GetS57CodeTextShortDescription(feature.cls).toUtf8());

    if (feature.cls == kANNOTE && ctx.map != nullptr) {
        OrvFeatureInfo::PixelOffset normal;
        OrvFeatureInfo::PixelOffset easy;
        OrvPltk::GetDiamondIconScreenOffset(false, normal.dx, normal.dy);
        OrvPltk::GetDiamondIconScreenOffset(true, easy.dx, easy.dy);
        info.SetDiamondOffsets(normal, easy);
        std::map<int32_t, OrvFeatureInfo::PixelOffset> offsets;
        // One anchor for each zoom level, both ends included: levels 3 to 5 give three entries.
        for (int level = feature.lowestLevel; level <= feature.highestLevel; ++level) {
            OrvFeatureInfo::PixelOffset anchor;
            GetAnnoteAnchorPosForZoomLvl(level, ctx.map, ctx.resource, &feature, &anchor.dx,
                                         &anchor.dy);
            offsets[level] = anchor;
        }
        info.SetZoomOffsets(std::move(offsets));
    }

    // The way the name is found depends on the category id that info had on entry, not on the
    // feature's class. It is read here because it is replaced at the end.
    const int categoryOnEntry = info.GetCategoryID();
    // Names are texts of the chart (or of its text resources), taken as
    // they stand: the explanation of a missing resource text is no name.
    const auto valueText = [&](int code) {
        AttributeInfo_tag value;
        if (!ReadAttribute(chartHandle, feature, code, value)) return std::string();
        return AttributeText(context, chartHandle, value);
    };
    if (categoryOnEntry == kDEPARE || categoryOnEntry == kDEPCNT || categoryOnEntry == kSOUNDG ||
        categoryOnEntry == kRECTRC) {
        // Depth areas, contours, soundings and the like are named by what they say: the first
        // sentence of their description, without its full stop. kUgcInvalid keeps community data
        // out of it.
        std::vector<UNI::String> lines;
        if (LoadDescription(context, chartHandle, true, url, lines, kUgcInvalid, UNI::String()) &&
            !lines.empty()) {
            std::string first = lines.front().toUtf8();
            if (!first.empty() && first.back() == '.') first.pop_back();
            info.SetName(first);
        }
    } else if (categoryOnEntry == kANNOTE) {
        // An annotation's text may run over several lines of which the
        // first ones (as many as its display says) are the name.
        const std::string text = valueText(kOBJNAM);
        if (!text.empty()) {
            annotedisplay2_tag display{};
            // The whole text is the name unless the display gives a number of header lines.
            UNI::String head(text);
            if (ctx.map != nullptr &&
                GetAnnoteAttributesFromAteDspWithLock(ctx.map, ctx.resource, &feature, &display) ==
                    1 &&
                display.headerLines != 0) {
                UNI::String tail;
                // The line count is passed as one byte, so it is clamped first; without that 300
                // would wrap to 44.
                SplitAfterNthLine(
                    UNI::String(text),
                    static_cast<unsigned char>(std::clamp(display.headerLines, 0, 255)), head,
                    tail);
            }
            UNI::String capitalised;
            CapitalizeUTF8(head, capitalised);
            info.SetName(capitalised.toUtf8());
        }
    } else {
        std::string name = valueText(kOBJNAM);
        // Falls back to the function when there is no name. If both are empty, info keeps the name
        // it came with.
        if (name.empty()) name = valueText(kFUNCTN);
        if (!name.empty()) {
            UNI::String capitalised;
            CapitalizeUTF8(UNI::String(name), capitalised);
            info.SetName(capitalised.toUtf8());
        }
    }

    // The merged id replaces the address's category unless the address already says trail or lift.
    // In that case the new URL consists of the rewritten master address alone, whereas the other
    // branch keeps the given text with its slaves.
    const int urlCategory = master.GetCategoryID();
    if (merged != 0 && urlCategory != ONS_TRAIL_ID && urlCategory != ONS_LIFT_ID) {
        master.SetCategoryID(merged);
        info.SetCategoryID(merged);
        info.SetUrl(master.Serialize().toUtf8());
    } else {
        info.SetCategoryID(urlCategory);
        info.SetUrl(url.toUtf8());
    }
    return true;
}

bool OrvXF2Object::LoadBaseInfo(OrvContext& context, int chartHandle, const std::string& url,
                                OrvFeatureInfo* info,
                                const std::pair<OrvGeoPoint, OrvGeoPoint>& points) {
    if (info == nullptr) return false;
    // The drawer's callers keep their own URL text with its slave addresses
    // and their own category id: only the chart's texts and the position
    // are taken here.
    const std::string keepUrl = info->GetUrl();
    // Kept, but also used: the category id that info brings in chooses how LoadBaseInfo finds the
    // name.
    const int32_t keepCategory = info->GetCategoryID();
    // LoadBaseInfo leaves the name alone when the chart has none, so an old one would otherwise
    // remain.
    info->SetName(std::string());
    const bool ok = LoadBaseInfo(context, chartHandle, UNI::String(url), *info, points.first);
    // Put back after a failure as well, so the caller's address and category never change.
    info->SetUrl(keepUrl);
    info->SetCategoryID(keepCategory);
    return ok;
}

bool OrvXF2Object::LoadIconInfo(OrvContext& context, int chartHandle, const UNI::String& url,
                                OrvFeatureInfo& info) {
    PltkLegendInfo legend;
    try {
        // Declared inside the try block, so the map context is restored before the handler runs.
        const MapContextKeeper keep(context);
        const PltkChartCtx ctx = ChartContext(context, chartHandle, "EN", 1);
        OrvPltk renderer(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1);
        OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
        renderer.SetDisplayMode(settings.GetDisplayMode());
        renderer.SetDepthUnit(settings.GetDepthUnit());
        renderer.SetPresentation(settings.GetPresentation());
        renderer.SetEasyViewMode(static_cast<DetailOption>(1));
        // The icon is looked up at level 0, whatever level the drawer is at; the keeper brings the
        // drawer's level back.
        if (ctx.map != nullptr) ctx.map->chartView.chartLevel = 0;
        std::vector<UNI::String> urls = ChartUrls(url);
        // A trail or lift takes its icon from its first address.
        const int category = info.GetCategoryID();
        if ((category == ONS_TRAIL_ID || category == ONS_LIFT_ID) && urls.size() > 1)
            urls.resize(1);
        for (const OrvXF2URL& one : ParsedUrls(urls)) {
            ChartFeature chart;
            // GetIconInfo works on the map context, so the index has to match the address before
            // each call.
            if (ctx.map != nullptr) ctx.map->map.mapIndex = static_cast<uint16_t>(one.GetMapID());
            // An unreadable object is passed over and the others still contribute; they all write
            // to the same legend. A failed icon lookup ends the method instead, and info then
            // keeps the icon it had.
            if (!ReadFeature(chartHandle, one, chart)) continue;
            if (ctx.map == nullptr ||
                !renderer.GetIconInfo(ctx.map, ctx.resource, &chart.feature, &legend))
                return false;
        }
    } catch (const InternalError&) {
        // An error leaves a legend without points, which is still stored and reported as success,
        // so an earlier icon does not stay behind.
        legend.points.clear();
    }
    info.SetIconInfo(legend);
    return true;
}

// The status chooses the sources: kUgcInvalid reads the chart alone, kUgcCreate the community
// record alone, and the others merge both. Natural language gives sentences; otherwise lines
// alternates between label and value. Each object's items gather in one description, which
// finishObject turns into text.
bool OrvXF2Object::LoadDescription(OrvContext& context, int chartHandle, bool naturalLanguage,
                                   const UNI::String& url, std::vector<UNI::String>& lines,
                                   UgcStatus status, const UNI::String& ugcUrl) {
    lines.clear();
    OrvLucidor explainer;
    explainer.SetLanguage(ExplanationLanguageCode());
    const MapContextKeeper keep(context);
    const PltkChartCtx ctx = ChartContext(context, chartHandle, Language(), ExplanationDepthUnit());

    std::vector<OrvUGCData> sets;
    if (status != kUgcInvalid) {
        OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
        if (manager == nullptr) return false;
        // The callback copies the record's sets into the local vector, so they remain usable after
        // the call returns.
        manager->ProcessRecord(OrvUGCurl(ugcUrl).GetRecordHandle(), &OrvUGCCallback::CopyData,
                               &sets);
    }
    std::vector<OrvXF2URL> chartUrls;
    if (status != kUgcCreate) {
        const std::vector<UNI::String> texts = ChartUrls(url);
        if (texts.empty() || texts.front().empty()) return false;
        chartUrls = ParsedUrls(texts);
        const int category = chartUrls.front().GetCategoryID();
        // The further addresses of a trail or lift are not described as slaves. The list is known
        // not to be empty here.
        if (category == ONS_TRAIL_ID || category == ONS_LIFT_ID)
            chartUrls.erase(chartUrls.begin() + 1, chartUrls.end());
    }

    // Shared by all objects of the call. finishObject clears the items alone, so flags such as
    // master and the slave count build up over the group.
    PltkObjDescr description;
    std::vector<int> speedKinds;
    std::set<int> removedSlaves;
    bool pendingGroup = false;
    // Attribute mode: the first OBJNAM, abrchr and VERDAT of a light group
    // are listed once, in front.
    std::map<int, std::pair<std::string, std::string>> held;
    std::vector<std::string> out;
    bool first = true;

    const auto finishObject = [&](int cls, int layerCode, bool masterWithSlaves) {
        if (naturalLanguage) {
            // Returning before the items are cleared is what collects a master and its slaves; the
            // call after the loops then writes one sentence for all of them.
            if (masterWithSlaves) return;
            bool abbreviation = layerCode == kNavaidLayer && sets.size() <= 1;
            std::string sentence =
                explainer.GetNaturalLanguageString(ctx, description, abbreviation, 1).toUtf8();
            // Has to be read while the items are still there, before the clear at the end.
            const std::string inform = FirstInformText(explainer, ctx, description);
            if (inform.empty()) {
                out.push_back(sentence);
            } else if (speedKinds.empty()) {
                out.push_back(sentence);
                out.push_back(" ");
                out.push_back(inform);
            } else {
                std::string rebuilt;
                // Each part between commas gets the limit for the speed kind at the same position.
                // "A, B, C" with two kinds becomes "A: x, B: y, C". A part whose limit is not
                // found in the text stays as it is.
                std::size_t start = 0;
                for (std::size_t k = 0;; ++k) {
                    const std::size_t comma = sentence.find(',', start);
                    if (k > 0) rebuilt += ',';
                    // Without a further comma, comma is npos and the length reaches beyond the
                    // end, so substr returns the rest of the sentence.
                    rebuilt += sentence.substr(start, comma - start);
                    if (k < speedKinds.size()) {
                        UNI::String limit;
                        if (OrvSpeedLimit::GetSpeedLimitStringFromText(
                                UNI::String(inform),
                                OrvSpeedLimit::TranslateSpeedLimitType(speedKinds[k]), limit))
                            rebuilt += ": " + limit.toUtf8();
                    }
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                out.push_back(rebuilt);
            }
        } else {
            // Follows the object items, because the meaning of an attribute's value is looked up
            // under its class.
            int objectCls = cls;
            for (const PltkObjectDescrItem& item : description.items) {
                if (item.header == kPltkItemObject) {
                    objectCls = item.code;
                    continue;
                }
                const std::string label =
                    explainer.GetExtendS57AttributeEncodingText(item.code).toUtf8();
                const std::string value =
                    explainer.GetDetailedLanguageStrings(ctx, objectCls, item, false, false)
                        .toUtf8();
                // For a group, the first value of these three goes to held. A later equal one is
                // dropped, and a later different one is listed in its place, so nothing that
                // differs is lost.
                if ((objectCls == kLIGHTS || masterWithSlaves) &&
                    (item.code == kOBJNAM || item.code == kVERDAT || item.code == kABRCHR)) {
                    auto known = held.find(item.code);
                    if (known == held.end()) {
                        held[item.code] = {label, value};
                        continue;
                    }
                    if (known->second.second == value) continue;
                }
                out.push_back(label);
                out.push_back(value);
            }
        }
        description.items.clear();
    };

    // Lights, fog signals and topmarks are counted as slaves; other classes are described but
    // leave the count alone.
    const auto markSlave = [&](int cls) {
        if (cls == kLIGHTS) description.hasLight = 1;
        if (cls == kFOGSIG) description.hasFogSignal = 1;
        if (cls == kTOPMAR) description.hasTopmark = 1;
        if (cls == kLIGHTS || cls == kFOGSIG || cls == kTOPMAR) ++description.slaveCount;
    };

    // Community sets first (set 0 the master, then its slaves).
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const OrvUGCData& set = sets[s];
        // Remembered by class, so the chart loop leaves out every slave of this class, not a
        // single object.
        if (s > 0 && set.slaveStatus == OrvUGCData::kSlaveRemoved) {
            removedSlaves.insert(set.objectCode);
            continue;
        }
        AddObjectItem(description, set.objectCode);
        // The master exists in both sources. The community's values are loaded first and their
        // codes noted in taken, and the chart then adds just the attributes that are not there
        // yet.
        if (s == 0 && (status == kUgcDelete || status == kUgcModify)) {
            std::set<int> taken;
            set.AddDescriptionItems(description, &taken);
            ChartFeature chart;
            if (chartUrls.empty() || !ReadFeature(chartHandle, chartUrls.front(), chart))
                return false;
            if (!AddChartAttributes(chartHandle, chart.feature, description, &taken, &speedKinds))
                return false;
        } else {
            set.AddDescriptionItems(description, nullptr);
        }
        if (first) {
            first = false;
            // A newly created object has no chart feature whose header could mark it as a master,
            // so more than one set is the sign that it has slaves.
            if (status == kUgcCreate ? sets.size() > 1 : false) {
                description.master = 1;
                pendingGroup = true;
            }
        } else {
            markSlave(set.objectCode);
        }
        finishObject(set.objectCode, 0, pendingGroup);
    }
    // Then the chart's objects; the master enters through set 0 when the
    // community changed it.
    for (std::size_t u = sets.empty() ? 0 : 1; u < chartUrls.size(); ++u) {
        ChartFeature chart;
        if (!ReadFeature(chartHandle, chartUrls[u], chart)) return false;
        featurecontext2_tag& feature = chart.feature;
        // The first address is exempt, so a master is not lost when a slave of the same class was
        // removed.
        if (u > 0 && removedSlaves.count(feature.cls) != 0) continue;
        AddObjectItem(description, feature.cls);
        if (!AddChartAttributes(chartHandle, feature, description, nullptr, &speedKinds))
            return false;
        // The depth of a sounding is in the feature and not in its attribute list, so a record is
        // made for it. This is done just when no community data takes part.
        if (feature.cls == kSOUNDG && status == kUgcInvalid) {
            AttributeInfo_tag sounding{};
            sounding.code = kVALSOU;
            sounding.kind = kPltkValueReal;
            sounding.value.real = feature.value;
            sounding.unit = feature.depthUnit;
            description.LoadAttributes(&sounding, kOk);
        }
        if (first) {
            first = false;
            // The chart marks a master with slaves in the header. When set 0 has already supplied
            // the master, first is false and the chart objects go straight to markSlave.
            if (feature.headerBit14 != 0) {
                description.master = 1;
                pendingGroup = true;
            }
        } else {
            markSlave(feature.cls);
        }
        finishObject(feature.cls, chartUrls[u].GetCodeID(), pendingGroup);
    }

    // A master with slaves: their items were gathered, one sentence for all.
    if (naturalLanguage && pendingGroup && !description.items.empty())
        finishObject(description.FirstObjectCode(), kNavaidLayer, false);
    if (!naturalLanguage && !held.empty()) {
        std::vector<std::string> front;
        // The order in front is fixed as name, kABRCHR, kVERDAT, whichever was read first.
        for (int code : {kOBJNAM, kABRCHR, kVERDAT}) {
            auto it = held.find(code);
            if (it == held.end()) continue;
            front.push_back(it->second.first);
            front.push_back(it->second.second);
        }
        out.insert(out.begin(), front.begin(), front.end());
    }
    for (const std::string& line : out) lines.emplace_back(line);
    // True guarantees at least one line; HasMoreDetails takes the first one without a further
    // test.
    return !lines.empty();
}

bool OrvXF2Object::PrepareDescription(bool useCommunity, UgcStatus& status) {
    // A loaded object needs a valid chart handle. One without a chart can be described just from
    // its community data.
    if (mLoaded) {
        if (ChartHandle() < 0) return false;
    } else if (GetUgcData().empty()) {
        return false;
    }
    status = useCommunity ? GetUgcStatus() : kUgcInvalid;
    // A created object has its own URL as its record address. It is stored here because the
    // callers pass GetUgcUrl() on, so this method must run before LoadDescription.
    if (status == kUgcCreate) SetUgcUrl(UNI::String(GetUrl()));
    // Without community data the description can come from the chart alone, so the chart must be
    // loaded.
    return useCommunity || mLoaded;
}

bool OrvXF2Object::GetObjectDescription(UNI::String& text, bool useCommunity) {
    try {
        UgcStatus status = kUgcInvalid;
        if (!PrepareDescription(useCommunity, status)) return false;
        std::vector<UNI::String> lines;
        text.clear();
        if (!LoadDescription(GetContext(), ChartHandle(), true, UNI::String(GetUrl()), lines,
                             status, GetUgcUrl()))
            return false;
        std::string out;
        // Every line ends with a line break, the last one too.
        for (const UNI::String& line : lines) out += line.toUtf8() + "\n";
        text = UNI::String(out);
        return true;
    } catch (const InternalError&) {
        text.clear();
        ResetObject();
        return false;
    }
}

bool OrvXF2Object::GetAttributeDetails(std::vector<UNI::String>& lines, bool useCommunity) {
    try {
        UgcStatus status = kUgcInvalid;
        if (!PrepareDescription(useCommunity, status)) return false;
        // The lines come in pairs, label then value.
        return LoadDescription(GetContext(), ChartHandle(), false, UNI::String(GetUrl()), lines,
                               status, GetUgcUrl());
    } catch (const InternalError&) {
        lines.clear();
        ResetObject();
        return false;
    }
}

bool OrvXF2Object::HasMoreDetails(OrvContext& context, int chartHandle, const UNI::String& url,
                                  const UNI::String& category, const UNI::String& name,
                                  UNI::String& firstLine) {
    std::vector<UNI::String> lines;
    if (!LoadDescription(context, chartHandle, true, url, lines, kUgcInvalid, UNI::String()))
        return false;
    // A successful LoadDescription has at least one line, so front() is valid.
    firstLine = lines.front();
    if (lines.size() > 1) return true;
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string rest = lower(firstLine.toUtf8());
    const auto removeAll = [&rest](const std::string& what) {
        // Needed to end the loop: an empty text is found at every position and erasing it changes
        // nothing.
        if (what.empty()) return;
        for (std::size_t at = rest.find(what); at != std::string::npos; at = rest.find(what, at))
            rest.erase(at, what.size());
    };
    // What is left after name, category and punctuation is the extra detail. For the name "Red
    // Rock" and the category "Beacon", the line Beacon "Red Rock". leaves nothing, so there is no
    // more to show; with a light character after it the rest is not empty. Both sides are in lower
    // case, since names were capitalised.
    removeAll(lower(name.toUtf8()));
    removeAll(lower(category.toUtf8()));
    std::erase_if(rest,
                  [](char c) { return c == '"' || c == '.' || c == '(' || c == ')' || c == ' '; });
    return !rest.empty();
}

bool OrvXF2Object::HasMoreDetails(OrvContext& context, int chartHandle, const std::string& url,
                                  const std::string& category, const std::string& name,
                                  std::string& firstLine) {
    UNI::String line;
    const bool more = HasMoreDetails(context, chartHandle, UNI::String(url), UNI::String(category),
                                     UNI::String(name), line);
    // Filled whatever the result is, so the caller can show the line even when there are no more
    // details; it is empty if no description could be made.
    firstLine = line.toUtf8();
    return more;
}

}  // namespace Orvane
