/*
 * Reads one port-services object, such as a port, marina, hut or lake, from a chart's table and
 * hands out its name, position, icon, services and dockage details. Initialize comes first: it
 * takes a registry slot, finds the table for mTable and fills mServices; the getters then query
 * that table by mCode. Services are kept under English names together with their token codes, and
 * localised names are looked up from those codes on request. An InternalError leads to Clear,
 * which gives the slot back and leaves no table until the next Initialize.
 */
#include "engine/features/orv_port_info.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_services.h"
#include "engine/features/orv_bp_table_reader.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

namespace {

using InternalError = OrvGenericException<eInternalErrorType>;

constexpr int kFileTypeTile = 0;
constexpr int kFileTypeBp2 = 6;
constexpr int kTableOfTile = 5;
constexpr int kEnglish = 1;
// The language-table key the catalogue's group test is given.
constexpr int kGroupTextKey = 96646193;
// Lengths, depths and heights stored in feet: bits 11, 12, 13 and 19.
constexpr uint32_t kConvertedAttributes = 0x83800u;
constexpr double kFeetPerMetre = 3.280839895;
constexpr double kFathomsPerMetre = 0.5468066491666667;
constexpr int kServiceNodes = 200;
constexpr int kServicePairs = 512;
constexpr int kSubPorts = 512;

// Accepts BP_OK alone. A status can differ from BP_OK without being an error, so callers for which
// that matters also ask bp_IsError or compare with BP_NO_MAIN_PORT.
bool Succeeded(uint32_t status) { return status == BP_OK; }

// Converts an ISO-8859-1 token to UTF-8 and capitalises it. For an English token the result is the
// key of a group or service in mServices; for another language it is the name handed to the
// caller.
UNI::String Capitalised(const char* raw) {
    UNI::String out;
    ISOlat1ToUTF8AndCapitalize(UNI::String(raw), out);
    return out;
}

// The record's values as texts, one per value (types: 0 signed, 1 float,
// 2, 3 and 6 unsigned, 4 ISO-8859-1 text, 5 one character). The slots keep
// a number in their first four bytes.
std::vector<std::string> ValueTexts(const BPAttribute_tag& record, bool fixed) {
    std::vector<std::string> texts;
    // The count comes from the record, so it is capped at the number of slots to keep the loop
    // inside values.
    const uint32_t count = std::min<uint32_t>(record.count, kBPAttributeSlots);
    for (uint32_t i = 0; i < count; ++i) {
        const char* slot = record.values[i];
        std::ostringstream out;
        // Changes floats only: 7.5 becomes "7.50" with fixed and "7.5" without, while an integer
        // 12 stays "12" either way.
        if (fixed) out << std::fixed << std::setprecision(2);
        switch (record.kind) {
            case 0: {
                int32_t v;
                // Copied byte by byte, because a char slot need not be aligned for a number and
                // reading it through a cast pointer would break the aliasing rules.
                std::memcpy(&v, slot, sizeof v);
                out << v;
                break;
            }
            case 1: {
                float v;
                std::memcpy(&v, slot, sizeof v);
                out << v;
                break;
            }
            case 2:
            case 3:
            case 6: {
                uint32_t v;
                std::memcpy(&v, slot, sizeof v);
                out << v;
                break;
            }
            case 4: {
                UNI::String text;
                // A text that fills its slot may have no terminator, so strnlen stops at the
                // slot's end.
                ISO1ToUTF8(UNI::String(std::string(slot, strnlen(slot, kBPAttributeSlotBytes))),
                           text);
                out << text.toUtf8();
                break;
            }
            case 5:
                out << slot[0];
                break;
            default:
                // Goes on with the next value of the loop, so an unknown kind adds no text at all
                // rather than an empty one.
                continue;
        }
        texts.push_back(out.str());
    }
    return texts;
}

// Port-services tokens name a pair of the port's service lists: element 0
// the number of pairs, then (type, code) pairs.
struct PairList {
    // Room for the count and 512 pairs, 1025 numbers in all. It starts zeroed, so Count() is 0
    // until a query has written to it. Pair 3 has its type in values[7] and its code in values[8].
    int32_t values[1 + 2 * kServicePairs] = {};
    int32_t Count() const { return std::clamp(values[0], 0, kServicePairs); }
    int32_t Type(int i) const { return values[1 + 2 * i]; }
    int32_t Code(int i) const { return values[2 + 2 * i]; }
};

}  // namespace

// The position in this table is the DockageAttribute value, shared with kKeys in CommunityValue
// and the bits of kConvertedAttributes: 12 is "Approach Depth", "appdph" and bit 12. A new row
// must be matched in all three. The texts are also the record names given to
// bp_GetOtherDataByName, so a changed spelling changes the query as well as the label.
const char OrvPortInfo::kDockageAttr[kDockageCount][40] = {
    "Tel.",     "Address",    "Street name",    "City name",        "State",
    "Zipcode",  "vhf",        "MonitorVhf",     "Transient Berths", "Transient Moorings",
    "Opening",  "Max Length", "Approach Depth", "Docksite Depth",   "Information",
    "Name2",    "Name3",      "Name4",          "Trail Number",     "Elevation",
    "Web Site",
};

const char OrvPortInfo::kOtherData[6][40] = {"Power", "Maximum Amps", "Crane",
                                             "Lift",  "Rail",         "Trailer"};

OrvPortInfo::OrvPortInfo() : mServices(std::make_unique<OrvBpServices>()) {}

OrvPortInfo::~OrvPortInfo() { Clear(); }

// Releases the slot and drops what was read through it. mSlot becomes -1 so that a second call,
// such as the destructor's after a failed read, does not release it again. mServices ends up null
// rather than empty, which is why the loaders create it before use.
void OrvPortInfo::Clear() {
    if (mSlot >= 0) OrvChart::GetInstance().ReleaseChart(GetContext(), mSlot);
    mSlot = -1;
    mTable = nullptr;
    mOwnTable.reset();
    mServices.reset();
    mEdited.clear();
    SetUgcUrl(UNI::String());
}

// A park or lake, which Initialize also accepts, is no goto target.
bool OrvPortInfo::IsGotoAllowed() {
    const int32_t category = GetCategoryID();
    return category == PORT_ID || category == MARINA_ID || category == HUT_ID ||
           category == RESORT_ID;
}

// Takes a registry slot for the file and looks for its table, first in the context and then by
// reading the slot's chart handle. mTable therefore points either to the context's table or to the
// one mOwnTable owns, and must not be deleted through mTable. When no table is found the slot
// stays in mSlot until Clear releases it.
bool OrvPortInfo::Open(const UNI::String& file, int fileType) {
    OrvChart& registry = OrvChart::GetInstance();
    const unsigned loadSet = fileType == kFileTypeTile ? 8u : 22u;
    const int tableType = fileType == kFileTypeTile ? kTableOfTile : kFileTypeBp2;
    mSlot = registry.AddChart(GetContext(), file, loadSet, DataOrigin::Installed, false);
    if (mSlot < 0) return false;
    mTable = GetContext().GetBPTable(mSlot, tableType);
    if (mTable != nullptr) return true;
    // The drawing context keeps no tables: read the slot's own.
    mOwnTable =
        OrvBPTableReader::Read(registry.GetChartHandle(GetContext(), mSlot, tableType), tableType);
    mTable = mOwnTable.get();
    return mTable != nullptr;
}

// Fails for a file type other than the two supported, a file the registry does not allow, a
// missing table, or a port whose name or either coordinate cannot be read. The type and permission
// checks come before anything is released, so a refused address leaves the object as it was.
bool OrvPortInfo::Initialize(const UNI::String& url) {
    try {
        const OrvFeatureURL address(url);
        const UNI::String file = address.GetFileName();
        const int fileType = OrvChart::FileTypeFromFileName(file);
        if (fileType != kFileTypeTile && fileType != kFileTypeBp2) return false;
        // The address may come from community records or links: only a
        // chart the registry knows, or one inside a registered chart folder,
        // is opened.
        if (!OrvChart::GetInstance().IsChartFileAllowed(file)) return false;
        const bool sameFile =
            mSlot >= 0 && OrvFeatureURL(UNI::String(GetUrl())).GetFileName() == file;
        if (!sameFile) {
            // Must come before Open, which overwrites mSlot and would lose the slot still held.
            Clear();
            SetUrl(url.toUtf8());
            if (!Open(file, fileType)) return false;
        }
        if (mTable == nullptr) return false;
        if (!mServices) mServices = std::make_unique<OrvBpServices>();
        mCode = OrvFeatureURL(UNI::String(GetUrl())).GetCodeID();
        const int32_t category = address.GetCategoryID();
        SetCategoryID(category);

        // The qualifier is set on the table before the port queries below. Categories without one
        // of their own, marinas among them, use PORT.
        int32_t qualifier = PORT;
        if (category == HUT_ID) qualifier = HUT;
        if (category == RESORT_ID) qualifier = RESORT;
        if (category == PARK_ID) qualifier = PARK;
        if (category == LAKE_ID) qualifier = LAKE_POND;
        bp_SetFilterQualifier(mTable, qualifier);

        // The language is a setting of the table, not of a single call. The name has to be read
        // here, before the service loaders below switch the table to English.
        bp_SetLanguageWithLock(mTable, OrvBPCatalog::GetBPLangCode());
        char name[128] = {};
        BPPoint_tag position{};
        BPPoint_tag icon{};
        if (!Succeeded(bp_GetPortName(mTable, mCode, name, sizeof name)) ||
            !Succeeded(bp_GetPortCoord(mTable, mCode, &position)) ||
            !Succeeded(bp_GetPortIconCoord(mTable, mCode, &icon)))
            return false;
        // Ends the text even if the name filled all 128 bytes; the token buffers further down are
        // closed the same way.
        name[sizeof name - 1] = '\0';
        SetCategory(OrvBPCatalog::GetCategoryName(category).toUtf8());
        SetName(std::string(name));
        // These are two different points: the port's own coordinate goes to mGeoPosition, the one
        // for its icon to mPosition.
        mGeoPosition = OrvGeoPoint(position.x, position.y);
        mPosition = OrvGeoPoint(icon.x, icon.y);

        int iconId =
            OrvBPCatalog::GetConfigIconID(OrvBPCatalog::GetConfigIndexByCategoryID(category));
        // Ports alone have a separate night icon. The choice is made before the legend is built,
        // because the pivot is looked up for the final icon id.
        if (category == PORT_ID &&
            OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night)
            iconId = 9;
        PltkLegendInfo legend;
        legend.kind = kLegendPoint;
        PltkGroupInfo entry;
        entry.icon = PltkBitmapInfo{65, iconId, 1, 1};
        entry.pivot = OrvPltk::getIconPivotPosBP(iconId, static_cast<PL_TOGGLE>(1));
        legend.points.push_back(entry);
        SetIconInfo(legend);

        // The order matters: the second loader walks the groups the first one inserted. Their
        // results are not checked, so a port without services still initialises.
        LoadAllMainServices();
        LoadAllSubServices();
        if (fileType == kFileTypeBp2) GetLinkedPSGObject();
        return true;
    } catch (const InternalError&) {
        Clear();
        return false;
    }
}

// Fills mServices with the port's service groups, in two queries: the first collects the port's
// service nodes, the second reduces them to principal (type, code) pairs. Groups already present
// are kept and nothing is read again. Returns false when no group remains, even if the queries
// succeeded.
bool OrvPortInfo::LoadAllMainServices() {
    try {
        if (!mServices) mServices = std::make_unique<OrvBpServices>();
        if (!mServices->IsEmpty()) return true;
        if (mTable == nullptr) return false;
        auto nodes = std::make_unique<BPServiceNode_tag[]>(kServiceNodes);
        auto list = std::make_unique<PairList>();
        if (!Succeeded(bp_GetPortBPServices(mTable, mCode, nodes.get(), kServiceNodes)) ||
            !Succeeded(bp_GetPortPrincipalServices(nodes.get(), list->values, kServicePairs)))
            return false;
        // Group names serve as keys and are checked against the catalogue, so they are read in
        // English whatever the user's language. The table is left in English afterwards.
        bp_SetLanguageWithLock(mTable, kEnglish);
        const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
        for (int i = 0; i < list->Count(); ++i) {
            char token[128] = {};
            if (!Succeeded(bp_GetToken(mTable, list->Type(i), list->Code(i), token, sizeof token)))
                continue;
            token[sizeof token - 1] = '\0';
            const UNI::String name = Capitalised(token);
            // A token the catalogue does not list as a service name is skipped and so never
            // becomes a group.
            if (!catalog.IsValid(OrvBPCatalog::kServiceNames, name, kGroupTextKey)) continue;
            BPServiceTokenT group;
            group.name = name;
            // Starts out equal to the key; GetMainServicesList replaces it when another language
            // is in use.
            group.localName = name;
            group.tokenType = list->Type(i);
            group.tokenCode = list->Code(i);
            mServices->InsertGroup(group);
        }
        return !mServices->IsEmpty();
    } catch (const InternalError&) {
        Clear();
        return false;
    }
}

// Adds the services below each group already in mServices, found through the type and code stored
// with the group. A failed query for one group ends the whole load with false, and services
// inserted for earlier groups remain.
bool OrvPortInfo::LoadAllSubServices() {
    try {
        if (!mServices) mServices = std::make_unique<OrvBpServices>();
        std::vector<UNI::String> groups;
        if (!mServices->GetGroups(groups)) return false;
        const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
        auto nodes = std::make_unique<BPServiceNode_tag[]>(kServiceNodes);
        auto list = std::make_unique<PairList>();
        for (const UNI::String& group : groups) {
            int32_t type = 0;
            int32_t code = 0;
            mServices->GetGroupCodes(group, type, code);
            if (mTable == nullptr ||
                !Succeeded(bp_GetPortBPServices(mTable, mCode, nodes.get(), kServiceNodes)) ||
                !Succeeded(
                    bp_GetPortSubServices(nodes.get(), type, code, list->values, kServicePairs)))
                return false;
            bp_SetLanguageWithLock(mTable, kEnglish);
            for (int i = 0; i < list->Count(); ++i) {
                char token[40] = {};
                // A service without a token has no name to show.
                if (!Succeeded(
                        bp_GetToken(mTable, list->Type(i), list->Code(i), token, sizeof token)))
                    continue;
                token[sizeof token - 1] = '\0';
                BPServiceTokenT service;
                service.name = Capitalised(token);
                service.localName = service.name;
                // The lookup takes the token as read, not the capitalised name. A negative result
                // is raised to 0 before the cast, since -1 would otherwise become 65535.
                service.uid = static_cast<uint16_t>(
                    std::max(0, catalog.GetPortServiceCode(group, UNI::String(token))));
                service.tokenType = list->Type(i);
                service.tokenCode = list->Code(i);
                mServices->InsertService(group, service);
            }
        }
        return true;
    } catch (const InternalError&) {
        Clear();
        return false;
    }
}

// Lists the group names in the current language. English names come straight from mServices; for
// other languages each group's token is read again by its stored codes. A group without a readable
// token in that language is left out, so the list can be shorter than the stored one. A port
// without groups gives an empty list and true.
bool OrvPortInfo::GetMainServicesList(std::vector<UNI::String>& groups) {
    groups.clear();
    try {
        if (!mServices) LoadAllMainServices();
        if (mTable == nullptr || !mServices) return false;
        const int language = OrvBPCatalog::GetBPLangCode();
        std::vector<UNI::String> canonical;
        mServices->GetGroups(canonical);
        if (language == kEnglish) {
            groups = canonical;
            return true;
        }
        bp_SetLanguageWithLock(mTable, language);
        for (const UNI::String& group : canonical) {
            int32_t type = 0;
            int32_t code = 0;
            if (!mServices->GetGroupCodes(group, type, code)) continue;
            char token[128] = {};
            if (!Succeeded(bp_GetToken(mTable, type, code, token, sizeof token))) continue;
            token[sizeof token - 1] = '\0';
            const UNI::String local = Capitalised(token);
            // Remembered so that GetSubServicesList can be called with the localised name returned
            // here.
            mServices->SetLocalGroup(group, local);
            groups.push_back(local);
        }
        return true;
    } catch (const InternalError&) {
        Clear();
        groups.clear();
        return false;
    }
}

// Lists the services of one group, given by its English name or the local name from
// GetMainServicesList. False means that the list is empty, whether through a failure or because
// the group has nothing to show.
bool OrvPortInfo::GetSubServicesList(const UNI::String& group, std::vector<UNI::String>& services,
                                     bool /*useCommunity*/) {
    services.clear();
    try {
        if (!mServices) LoadAllMainServices();
        // The load covers all groups, not just this one, and switches the table to English. The
        // user's language is therefore set after it.
        if (mServices && mServices->IsGroupEmpty(group)) LoadAllSubServices();
        if (mTable == nullptr || !mServices) return false;
        UNI::String canonical = group;
        // Replaces the caller's name by the key in place. The lookups below and the comparison in
        // GetOtherDataSubService need the English name.
        mServices->GetGroupString(canonical);
        std::vector<UNI::String> names;
        mServices->GetServices(canonical, names);
        const int language = OrvBPCatalog::GetBPLangCode();
        if (language == kEnglish) {
            services = names;
        } else {
            bp_SetLanguageWithLock(mTable, language);
            for (const UNI::String& service : names) {
                int32_t type = 0;
                int32_t code = 0;
                if (!mServices->GetServiceCodes(canonical, service, type, code)) continue;
                char token[128] = {};
                if (!Succeeded(bp_GetToken(mTable, type, code, token, sizeof token))) continue;
                token[sizeof token - 1] = '\0';
                const UNI::String local = Capitalised(token);
                mServices->SetLocalService(canonical, service, local);
                services.push_back(local);
            }
        }
        // Appended after the services and not translated: these are values from the port's
        // records, not tokens.
        GetOtherDataSubService(canonical, services);
        return !services.empty();
    } catch (const InternalError&) {
        Clear();
        services.clear();
        return false;
    }
}

void OrvPortInfo::GetOtherDataSubService(const UNI::String& group,
                                         std::vector<UNI::String>& values) const {
    if (mTable == nullptr) return;
    // The literals are English keys, so the caller passes the canonical name; a localised one
    // would match neither.
    if (group != UNI::String("Hookups") && group != UNI::String("Lift")) return;
    auto record = std::make_unique<BPAttribute_tag>();
    for (const char* name : kOtherData) {
        // The record is reused for each name, so it is wiped to keep values of the previous one
        // from showing up again.
        std::memset(record.get(), 0, sizeof *record);
        const uint32_t status = bp_GetOtherDataByName(mTable, mCode, name, record.get());
        // A real error ends the search but keeps the values gathered so far, unlike a record that
        // is merely absent.
        if (bp_IsError(status)) return;
        // A missing record is a note with no values.
        if (!Succeeded(status)) continue;
        for (const std::string& text : ValueTexts(*record, false)) values.emplace_back(text);
    }
}

bool OrvPortInfo::GetLinkedInfo(std::vector<ServiceData>& groups, bool useCommunity) {
    groups.clear();
    std::vector<UNI::String> names;
    if (!GetMainServicesList(names) && !useCommunity) return false;
    for (const UNI::String& name : names) {
        ServiceData entry;
        entry.group = name;
        // The result is not needed: on false the services are empty, and the group is still listed
        // without any.
        GetSubServicesList(name, entry.services, useCommunity);
        groups.push_back(std::move(entry));
    }
    return !groups.empty();
}

// Looks the attribute up in the first community record. Returns 1 with the value in text, 0 when
// the community has nothing to say and the chart's value should be used, and -1 when the value was
// deleted and the chart's must not appear. The attribute indexes kKeys directly, so it must
// already be in range, as GetDockageAttribute makes sure.
int OrvPortInfo::CommunityValue(int attribute, UNI::String& text) const {
    if (GetUgcData().empty()) return 0;
    const auto& attributes = OrvBPCatalog::GetInstance();
    uint16_t code = 0;
    static const char* const kKeys[kDockageCount] = {
        "TELNUM", "addres", "STRNAM", "CITYNM", "stanam", "ZIPCDE", "numvhf",
        "monvhf", "trnbth", "trnmor", "open_1", "maxlen", "appdph", "dckdph",
        "INFORM", "onsnm2", "onsnm3", "onsnm4", "numtrl", "ELEVAT", "WEBSIT"};
    if (!attributes.GetAttributeCode(UNI::String(kKeys[attribute]), code)) return 0;
    uint16_t number = 0;
    UNI::String value;
    const int kind = GetUgcData().front().GetAttribute(code, number, value);
    if (kind == 0) return 0;
    // Kinds other than text deliver a number, turned into plain decimal digits without a unit.
    if (kind != OrvUGCData::kText) value = UNI::String(std::to_string(number));
    // The community deletes a value by storing a single blank.
    if (value == UNI::String(" ")) return -1;
    text = value;
    return 1;
}

// Finds one detail as text, asking the community data first if allowed and then the chart's table.
// A community value is returned as it stands, without unit conversion. On false the text is empty.
bool OrvPortInfo::GetDockageAttribute(DockageAttribute attribute, UNI::String& text,
                                      bool useCommunity) {
    text.clear();
    // The value indexes kDockageAttr and kKeys, so it is checked before either is used.
    if (attribute < 0 || attribute >= kDockageCount) return false;
    const int32_t category = GetCategoryID();
    if ((attribute == kVhf || attribute == kMonitorVhf) && category != PORT_ID &&
        category != MARINA_ID)
        return false;
    // Refused for both sources, although the name tables keep an entry for it so that later
    // indexes stay in line.
    if (attribute == kAddress) return false;
    if (useCommunity) {
        const int community = CommunityValue(attribute, text);
        if (community < 0) {
            text.clear();
            return false;
        }
        if (community > 0) return true;
    }
    if (mTable == nullptr) return false;
    try {
        const DepthUnit unit = OrvGlobalSettings::GetInstance().GetDepthUnit();
        auto record = std::make_unique<BPAttribute_tag>();
        std::memset(record.get(), 0, sizeof *record);
        if (!Succeeded(bp_GetOtherDataByName(mTable, mCode, kDockageAttr[attribute], record.get())))
            return false;
        std::string joined;
        // Several values of one record are joined: 9 and 16 become "9, 16".
        for (const std::string& value : ValueTexts(*record, true)) {
            if (!joined.empty()) joined += ", ";
            joined += value;
        }
        if (joined.empty()) return false;
        // Shifts the attribute's own bit down to the lowest place. For 12, 0x83800 >> 12 is 0x83,
        // whose lowest bit is set, so the value is a length in feet; for 10 the result is 0x20E
        // and the text stays as it is.
        if ((kConvertedAttributes >> attribute) & 1u) {
            const double feet = std::strtod(joined.c_str(), nullptr);
            std::ostringstream out;
            out << std::fixed << std::setprecision(2);
            if (unit == DepthUnit::Meters) {
                out << feet / kFeetPerMetre << " m";
                joined = out.str();
            } else if (unit == DepthUnit::Fathoms) {
                // Goes through metres: "10.00" feet are 3.048 m, which gives "1.67 fms" here,
                // "3.05 m" in the branch above and "10.00 ft" in the one below.
                out << feet / kFeetPerMetre * kFathomsPerMetre << " fms";
                joined = out.str();
            } else {
                joined += " ft";
            }
        }
        text = UNI::String(joined);
        return true;
    } catch (const InternalError&) {
        Clear();
        text.clear();
        return false;
    }
}

// Collects each detail that has a value as a (label, text) pair, in table order. Community data
// alone is enough when there is no table, provided the caller allows it. Details without a value
// are skipped, and false means that none was found.
bool OrvPortInfo::GetPortInfo(std::vector<std::pair<UNI::String, UNI::String>>& pairs,
                              bool useCommunity) {
    pairs.clear();
    if (mTable == nullptr && (!useCommunity || !HasCommunityData())) return false;
    pairs.reserve(kDockageCount);
    for (int attribute = 0; attribute < kDockageCount; ++attribute) {
        UNI::String value;
        if (!GetDockageAttribute(static_cast<DockageAttribute>(attribute), value, useCommunity))
            continue;
        // The monitored channel shares the "vhf" row. That row comes earlier in the table, so it
        // is already in pairs: "9" and "16" become "9-16". Without it the monitored channel stands
        // alone under the same label.
        if (attribute == kMonitorVhf) {
            bool joined = false;
            for (auto& pair : pairs) {
                if (pair.first != UNI::String(kDockageAttr[kVhf])) continue;
                pair.second = UNI::String(pair.second.toUtf8() + "-" + value.toUtf8());
                joined = true;
                break;
            }
            if (!joined) pairs.emplace_back(UNI::String(kDockageAttr[kVhf]), value);
            continue;
        }
        pairs.emplace_back(UNI::String(kDockageAttr[attribute]), value);
    }
    return !pairs.empty();
}

// Finds the port this one belongs to. On false the name is empty and the code 0.
bool OrvPortInfo::GetMainPortName(UNI::String& name, int32_t& code) {
    name.clear();
    code = 0;
    if (mTable == nullptr) return false;
    try {
        int32_t main = 0;
        const uint32_t status = bp_GetMainPort(mTable, mCode, &main);
        // Tested ahead of the general check, which would take it for a failure. The port has no
        // main port above it, so it answers with its own code and name.
        if (status == BP_NO_MAIN_PORT) {
            code = GetCodeID();
            name = UNI::String(GetName());
            return true;
        }
        if (!Succeeded(status)) return false;
        char text[128] = {};
        if (!Succeeded(bp_GetPortName(mTable, main, text, sizeof text))) return false;
        text[sizeof text - 1] = '\0';
        name = Capitalised(text);
        code = main;
        return true;
    } catch (const InternalError&) {
        Clear();
        name.clear();
        code = 0;
        return false;
    }
}

// Starts from the main port, so a call on a secondary port lists the ports under its main port,
// not ports below itself. The main port's own name is not added here.
bool OrvPortInfo::GetSubPortsName(std::vector<UNI::String>& names) {
    names.clear();
    if (mTable == nullptr) return false;
    UNI::String mainName;
    int32_t mainCode = 0;
    if (!GetMainPortName(mainName, mainCode)) return false;
    try {
        // One place more than the limit, because element 0 holds the count. The array starts
        // zeroed, so a status that is neither success nor error leaves a count of 0 and gives an
        // empty list with true.
        auto list = std::make_unique<int32_t[]>(kSubPorts + 1);
        BPAddrRange_tag range{};
        const uint32_t status = bp_GetSecondaryPortCodesByMainPortCode(mTable, mainCode, &range, 1,
                                                                       list.get(), kSubPorts);
        if (bp_IsError(status)) return false;
        // Keeps the reads inside the array whatever count was stored: with 3, the codes are in
        // list[1] to list[3].
        const int32_t count = std::clamp(list[0], 0, kSubPorts);
        for (int32_t i = 0; i < count; ++i) {
            char text[128] = {};
            // A port whose name cannot be read has nothing to show.
            if (!Succeeded(bp_GetPortName(mTable, list[1 + i], text, sizeof text))) continue;
            text[sizeof text - 1] = '\0';
            names.push_back(Capitalised(text));
        }
        return true;
    } catch (const InternalError&) {
        Clear();
        names.clear();
        return false;
    }
}

}  // namespace Orvane
