/*
 * Looks up categories such as ports, marinas and tide stations, port services and attributes in
 * constant tables, and keeps two sets of names added at run time. The category getters read
 * kConfig directly, while the constructor regroups services and attributes into members of the
 * single instance. Category texts come from the interface language table, so a name becomes an id
 * by comparison with the texts of the language set at that moment. A name that matches no category
 * text but is in the service set counts as a port service, so GetCategoryID depends on earlier
 * AddCategory and Clear calls.
 */
#include "engine/features/orv_bp_catalog.h"

#include <iterator>
#include <string>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace {

// Ports (258), marinas (267), tide stations (259), current stations (260),
// lakes (264), port services (265) and all categories (-1000). Entries 0 and
// 5 share qualifier 1 and entries 1 and 5 the text "Port": lookups take the
// first match, so those resolve to entries 0 and 1.
constexpr OrvBPCatalog::ConfigEntry kConfig[OrvBPCatalog::kConfigCount] = {
    {1, 6, 5, 258, 65, 1, 65, 5, 57},
    {12, 6, 5, 267, 65, 4, 65, 5, 66},
    {5, 5, -1, 259, 65, 2, 94, 6, 58},
    {6, 5, -1, 260, 65, 3, 94, 6, 59},
    {3, 6, 5, 264, 65, 8, 94, 0, 63},
    {1, 6, 5, 265, 65, 1, 94, 5, 64},
    {11, 6, 5, OrvBPCatalog::ALL_CATEGORIES_ID, 0, 255, 255, 5, 65},
};
// Must stay the category id of a kConfig entry: GetCategoryID returns it, and GetCategoryName then
// looks up its text there.
constexpr int kPortServiceId = 265;
constexpr int kPortServiceEntry = 5;
// Interface texts 67 to 71: the group names of the port-services data that
// are no category ("Other Data", "Html", "Relation", "Dockage", "T&c").
constexpr int kFirstGroupText = 67;
// Inclusive: IsValid compares this row too.
constexpr int kLastGroupText = 71;

// One row per service. The constructor files it under its group and code, so the rows of a group
// need not stand together.
struct ServiceEntry {
    const char* group;
    uint16_t code;
    const char* text;
};

// Service codes are unique across groups.
constexpr ServiceEntry kServices[] = {
    {"Fuel", 25, "Fuel"},
    {"Fuel", 28, "Diesel"},
    {"Fuel", 29, "Gasoline"},
    {"Repair", 44, "Boatyard"},
    {"Repair", 47, "Electrics"},
    {"Repair", 48, "Electronics"},
    {"Repair", 49, "Sail"},
    {"Repair", 122, "Diesel"},
    {"Repair", 125, "Fiberglass"},
    {"Repair", 126, "Gas"},
    {"Repair", 127, "Propellor"},
    {"Repair", 128, "Rigging"},
    {"Repair", 130, "Wood"},
    {"Hookups", 31, "Water"},
    {"Hookups", 36, "Telephone"},
    {"Hookups", 136, "TV"},
    {"Utilities", 37, "Restrooms"},
    {"Utilities", 38, "Showers"},
    {"Utilities", 43, "Garbage"},
    {"Utilities", 52, "Weather"},
    {"Utilities", 78, "Laundry"},
    {"Utilities", 133, "Towing"},
    {"Utilities", 139, "Public Phone"},
    {"Utilities", 140, "Pumpout"},
    {"Ramp", 39, "Ramp"},
    {"Ramp", 143, "Dinghydock"},
    {"Ramp", 145, "Water Taxi"},
    {"Supplies", 54, "Ice"},
    {"Supplies", 151, "CNG"},
    {"Supplies", 153, "LPG"},
    {"Fishing-Diving", 71, "Fishing-Diving"},
    {"Stores", 77, "Stores"},
    {"Marine Shops", 156, "Marine Shops"},
    {"Beauty Shops", 157, "Beauty Shops"},
    {"First Aid", 67, "First Aid"},
    {"First Aid", 205, "Hospital"},
    {"First Aid", 206, "Mountain Rescue Service"},
    {"Restaurants-Bars", 74, "Restaurants-Bars"},
    {"Taxi", 163, "Taxi"},
    {"Airport", 164, "Airport"},
    {"Banks", 75, "Banks"},
    {"Car Services", 166, "Car Services"},
    {"Campsites", 165, "Campsites"},
    {"Sports", 167, "Golf"},
    {"Sports", 169, "Fitness"},
    {"Sports", 174, "Pool"},
    {"Sports", 177, "Tennis"},
    {"Ground Transportation", 168, "Ground Transportation"},
    {"Hotels", 73, "Hotels"},
    {"Hotels", 201, "Bivouac"},
    {"House & Babysitting", 171, "House & Babysitting"},
    {"Museums", 172, "Museums"},
    {"Police", 65, "Police"},
    {"Police", 207, "Fire Brigade"},
    {"Post Office", 175, "Post Office"},
    {"Regulating Agencies", 176, "Regulating Agencies"},
    {"Travel Agencies", 68, "Tourist Office"},
    {"Travel Agencies", 178, "Travel Agencies"},
    {"Water Transportation", 180, "Water Transportation"},
    {"Yacht clubs", 70, "Yacht clubs"},
    {"Vav Services", 202, "Ticket Office/Vav pass"},
    {"Vav Services", 203, "Vav school"},
    {"Vav Services", 208, "Snow park"},
    {"Vav Services", 209, "Baby Area"},
    {"Vav Services", 210, "Apres Vav"},
    {"Vav Services", 211, "WC Toilette"},
    {"Vav Services", 212, "WheelChair facilities"},
    {"Vav Services", 213, "Lockers"},
    {"Vav Services", 214, "Wi-Fi area"},
    {"Vav Services", 215, "SPA"},
    {"Vav Services", 216, "Sunny Terrace"},
};

// Links an attribute's number, its key and its readable text. Code 0 is a real attribute, so 0
// cannot stand for "not found" in the lookups.
struct AttributeEntry {
    uint16_t code;
    const char* key;
    const char* text;
};

// The order decides which entry a lookup finds first.
constexpr AttributeEntry kAttributes[] = {
    {0, "TELNUM", "Telephone"},
    {1, "addres", "Address"},
    {2, "STRNAM", "Street"},
    {3, "CITYNM", "City"},
    {4, "stanam", "State"},
    {5, "ZIPCDE", "Zip Code"},
    {6, "numvhf", "vhf"},
    {7, "monvhf", "MonitorVhf"},
    {8, "trnbth", "Transient Berths"},
    {9, "trnmor", "Transient Moorings"},
    {10, "open_1", "Opening"},
    {11, "maxlen", "Maximum Length"},
    {12, "appdph", "Approach Depth"},
    {13, "dckdph", "Docksite Depth"},
    {14, "INFORM", "Information"},
    {15, "onsnm2", "Name2"},
    {16, "onsnm3", "Name3"},
    {17, "onsnm4", "Name4"},
    {18, "numtrl", "Trail Number"},
    {19, "ELEVAT", "Elevation"},
    {20, "WEBSIT", "Web Site"},
    {109, "OBJNAM", "Object Name"},
    {255, "SRVLST", "Service List"},
    {215, "ofsetx", ""},
    {216, "ofsety", ""},
};

// The interface text at a row in a language; empty past the table.
UNI::String InterfaceText(int languageCode, int row) {
    // The bound is checked against the shared row count before the table is indexed, because the
    // table is a bare pointer without a length.
    if (row < 0 || row >= static_cast<int>(kOrvInterfaceTextCount)) return UNI::String();
    const char* const* table = orvGetOrvInterfaceLangTable(languageCode);
    // A missing table and a missing entry both end as an empty string, so callers need no null
    // check.
    const char* text = table != nullptr ? table[row] : nullptr;
    return text != nullptr ? UNI::String(text) : UNI::String();
}

// ASCII letters lowered, every other byte (blanks included) kept.
std::string Lowered(const UNI::String& text) {
    std::string out(text.cString());
    // Bytes of multi-byte UTF-8 characters lie above the ASCII range and pass unchanged, so
    // accented, Greek or Cyrillic capitals are not folded.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Read anew on each call, so the result of a name lookup follows a change of the setting.
// GetBPLangCode uses a different setting, the engine language.
int ExplanationLanguage() { return OrvGlobalSettings::GetInstance().GetLucidorLangCode(); }

}  // namespace

// Attributes are appended in table order, which the first-match lookups rely on. Within a group a
// repeated service code would replace the earlier text.
OrvBPCatalog::OrvBPCatalog() {
    for (const ServiceEntry& s : kServices) mServiceGroups[s.group][s.code] = s.text;
    mAttributes.reserve(std::size(kAttributes));
    for (const AttributeEntry& a : kAttributes) mAttributes.push_back({a.code, a.key, a.text});
}

// Built on the first call. The instance holds the added names, so all callers see the same two
// sets.
OrvBPCatalog& OrvBPCatalog::GetInstance() {
    static OrvBPCatalog catalog;
    return catalog;
}

// Translates between two numberings that do not agree: German is 3 in the engine and 4 here,
// Spanish 2 and 5. Any engine code without a case gives 1.
int OrvBPCatalog::GetBPLangCode() {
    // Numeric engine languages: 1 French, 2 Spanish, 3 German, 4 Italian.
    switch (OrvGlobalSettings::GetInstance().GetLanguageCode()) {
        case 1:
            return 3;
        case 2:
            return 5;
        case 3:
            return 4;
        case 4:
            return 2;
        default:
            return 1;
    }
}

// The one bounds check for kConfig. It also takes the -1 of a failed index search and turns it
// into null, so the calls can be chained.
const OrvBPCatalog::ConfigEntry* OrvBPCatalog::Entry(int entry) {
    return entry >= 0 && entry < kConfigCount ? &kConfig[entry] : nullptr;
}

int OrvBPCatalog::GetConfigSiteID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->siteId : -1;
}

// A file type of -1 marks an unused place, and the first place must be filled before the second
// counts. Tide stations hold 5 and -1 and give 1; ports hold 6 and 5 and give 2.
int OrvBPCatalog::GetConfigNumFiles(int entry) {
    const ConfigEntry* e = Entry(entry);
    if (e == nullptr || e->fileType1 == -1) return 0;
    return e->fileType2 == -1 ? 1 : 2;
}

int OrvBPCatalog::GetConfigFileType(int entry, int which) {
    const ConfigEntry* e = Entry(entry);
    if (e == nullptr) return -1;
    // which is 0 or 1; another value gives -1, the same answer as an unused place.
    return which == 0 ? e->fileType1 : which == 1 ? e->fileType2 : -1;
}

int OrvBPCatalog::GetConfigCategoryID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->categoryId : -1;
}

int OrvBPCatalog::GetConfigLanguageID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->languageId : -1;
}

int OrvBPCatalog::GetConfigIconTableIndex(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->iconTableIndex : -1;
}

int OrvBPCatalog::GetConfigIconID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->iconId : -1;
}

int OrvBPCatalog::GetConfigOE_IconTableIndex(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->oeIconTableIndex : -1;
}

int OrvBPCatalog::GetConfigZoomLevel(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->zoomLevel : -1;
}

// Because the first match wins, qualifier 1 gives 258 and not 265, so the port-services category
// cannot be reached by its qualifier.
int OrvBPCatalog::GetConfigCategoryIDByQualifier(int qualifier) {
    for (const ConfigEntry& e : kConfig)
        if (e.siteId == qualifier) return e.categoryId;
    return -1;
}

// The category ids in the table are all different, so the index found is the only one.
// ALL_CATEGORIES_ID is an ordinary row here and gives 6.
int OrvBPCatalog::GetConfigIndexByCategoryID(int categoryId) {
    for (int i = 0; i < kConfigCount; ++i)
        if (kConfig[i].categoryId == categoryId) return i;
    return -1;
}

// Goes from id to index to entry to text row. An unknown id gives -1, then a null entry, and so an
// empty name.
UNI::String OrvBPCatalog::GetCategoryName(int categoryId) {
    const ConfigEntry* e = Entry(GetConfigIndexByCategoryID(categoryId));
    if (e == nullptr) return UNI::String();
    return InterfaceText(ExplanationLanguage(), e->languageId);
}

// Builds and loads a region set for each call, so a caller with many points pays that cost for
// each one.
bool OrvBPCatalog::FilterByCopyrightRegion(const OrvGeoPoint& point) {
    const UNI::String region("TC_COPYRIGHT_001");
    OrvRegionsDataSet regions;
    // A failed load, an absent region and a point not inside it all return false, so false alone
    // does not prove that the point lies outside.
    if (!regions.SetRegionSubSet(OrvRegionsDataSet::kAll)) return false;
    if (!OrvRegionsDataSet::IsSetContainsRegion(region, OrvRegionsDataSet::kAll)) return false;
    return regions.CheckPoint(point, region) == kOrvGeoInside;
}

// Category texts are tried before the service set, so a name in both resolves to its category. The
// search stops at the first equal text: where two entries share one, as with "Port", id 265 turned
// into a name comes back as 267.
int OrvBPCatalog::GetCategoryID(const UNI::String& name) const {
    const int language = ExplanationLanguage();
    for (const ConfigEntry& e : kConfig)
        if (InterfaceText(language, e.languageId) == name) return e.categoryId;
    return mServiceNames.count(name) != 0 ? kPortServiceId : -1;
}

// Null marks an unknown kind. IsValid, RemoveCategory and GetCategoryList test for it before they
// use a set.
const std::set<UNI::String>* OrvBPCatalog::Names(int kind) const {
    if (kind == kCategoryNames) return &mCategoryNames;
    if (kind == kServiceNames) return &mServiceNames;
    return nullptr;
}

// Refuses the names of groups that are no category, ignoring the case of ASCII letters: where the
// table has "Html", both "HTML" and "html" are turned down. The comparison covers only the given
// language, so the same name may pass in another.
bool OrvBPCatalog::IsValid(int kind, const UNI::String& name, int languageCode) const {
    if (Names(kind) == nullptr) return false;
    const std::string lower = Lowered(name);
    for (int row = kFirstGroupText; row <= kLastGroupText; ++row)
        if (Lowered(InterfaceText(languageCode, row)) == lower) return false;
    return true;
}

bool OrvBPCatalog::AddCategory(int kind, const UNI::String& name) {
    if (!IsValid(kind, name, ExplanationLanguage())) return false;
    // IsValid has already refused unknown kinds, so what is not kCategoryNames here must be
    // kServiceNames.
    auto& names = kind == kCategoryNames ? mCategoryNames : mServiceNames;
    // False for a name already in the set too, so the result means "newly added" and not
    // "present".
    return names.insert(name).second;
}

bool OrvBPCatalog::RemoveCategory(int kind, const UNI::String& name) const {
    const std::set<UNI::String>* names = Names(kind);
    return names != nullptr && names->count(name) != 0;
}

// Clearing an empty set still succeeds; false means only an unknown kind. Emptying the service
// names also changes GetCategoryID, which then no longer maps them to port services.
bool OrvBPCatalog::Clear(int kind) {
    if (kind == kCategoryNames) {
        mCategoryNames.clear();
    } else if (kind == kServiceNames) {
        mServiceNames.clear();
    } else {
        return false;
    }
    return true;
}

bool OrvBPCatalog::GetCategoryList(int kind, OrvList<UNI::String>& list) const {
    const std::set<UNI::String>* names = Names(kind);
    if (names == nullptr) return false;
    // Each name passes through its category id, so the list holds category texts and not the
    // stored names. A service name that matches no category text appears as the text of category
    // 265, and a name without an id as an empty string.
    for (const UNI::String& name : *names) list.push_back(GetCategoryName(GetCategoryID(name)));
    // Names are appended to what the list already holds, so pass an empty list if true is to mean
    // that names were found.
    return !list.empty();
}

UNI::String OrvBPCatalog::GetPortServiceText(const UNI::String& group, uint16_t code) const {
    // An empty group searches all groups. Since service codes are unique across them, the first
    // hit is the only one, whatever order the groups are visited in.
    if (group.empty()) {
        for (const auto& [name, services] : mServiceGroups) {
            const auto found = services.find(code);
            if (found != services.end()) return found->second;
        }
        return UNI::String();
    }
    const auto services = mServiceGroups.find(group);
    if (services == mServiceGroups.end()) return UNI::String();
    // With a group given, the code must belong to it: 28 is found under "Fuel" but gives an empty
    // text under "Repair".
    const auto found = services->second.find(code);
    return found != services->second.end() ? found->second : UNI::String();
}

// The group is required here because texts repeat across groups: "Diesel" is 28 under "Fuel" and
// 122 under "Repair". No service has code 0, so 0 can mean that nothing was found.
int OrvBPCatalog::GetPortServiceCode(const UNI::String& group, const UNI::String& text) const {
    const auto services = mServiceGroups.find(group);
    if (services == mServiceGroups.end()) return 0;
    for (const auto& [code, serviceText] : services->second)
        if (serviceText == text) return code;
    return 0;
}

UNI::String OrvBPCatalog::GetAttributeText(uint16_t code) const {
    for (const ugcAttribute& a : mAttributes)
        if (a.code == code) return a.text;
    return UNI::String();
}

UNI::String OrvBPCatalog::GetAttributeCodeText(uint16_t code) const {
    for (const ugcAttribute& a : mAttributes)
        if (a.code == code) return a.key;
    return UNI::String();
}

// Reports success apart from the code because 0 is valid: "TELNUM" returns true with code 0. On
// false, code keeps the caller's value.
bool OrvBPCatalog::GetAttributeCode(const UNI::String& key, uint16_t& code) const {
    for (const ugcAttribute& a : mAttributes) {
        if (a.key == key) {
            code = a.code;
            return true;
        }
    }
    return false;
}

}  // namespace Orvane
