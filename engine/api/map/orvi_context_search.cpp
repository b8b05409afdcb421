// The drawing context's chart searches: the synchronous search and the
// background search module with its category list.

#include <atomic>
#include <cmath>
#include <map>
#include <optional>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_search_module.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_search.h"
#include "engine/features/orvi_category.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/products/orvi_region_filter.h"

namespace {

constexpr std::uint32_t kDefaultMaxResults = 15000;
constexpr std::int32_t kSearchOptionFilter = 1;
constexpr std::int32_t kModuleOptionFilter = 5;
constexpr std::int32_t kMarineGroupFilter = 5;
constexpr std::int32_t kMountainGroupFilter = 13;
// Bit of the region filter for search results, and the module's region
// subset that applies it.
constexpr std::int32_t kRegionFilterSearch = 1;
constexpr std::int32_t kSearchRegionSubset = 3;
constexpr const char* kCategoryLanguage = "EN";

// Read anew at each call, so a changed parameter counts from the next module or category array on,
// not for a module already made.
std::int32_t ApplicationMode() {
    return static_cast<std::int32_t>(Quenmar::integerParameter("applicationMode", 0));
}

// Modes 1 and 4 select group filter 13 instead of 5 and turn the module's third constructor
// argument to false.
bool IsMountainMode(std::int32_t mode) { return mode == 1 || mode == 4; }

// Rounds toward zero: 12.9 gives 12 and -12.9 gives -12. The value must fit into 32 bits, as the
// cast is undefined beyond that.
std::int32_t Truncated(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

std::string TextOrEmpty(const std::string* text) { return text != nullptr ? *text : std::string(); }

// One value shared by all contexts, atomic so that threads can set and read it without a lock. It
// is separate from the "applicationMode" parameter.
std::atomic<std::int32_t> gMapManagerApplicationMode{0};

}  // namespace

void OrviContext::setMapManagerApplicationMode(std::int32_t mode) {
    gMapManagerApplicationMode = mode;
}

std::int32_t OrviContext::mapManagerApplicationMode() { return gMapManagerApplicationMode.load(); }

void OrviContext::ReleaseSearches() {
    // The module's destructor ends its worker before anything it uses goes.
    orvSearchModule.reset();
    orvSearch.reset();
}

void OrviContext::orvSearch_Create() { orvSearch_CreateWithMaxResults(kDefaultMaxResults); }

// Needs mContext to be set. An existing search is replaced, so a type or limit set on it must be
// set again.
void OrviContext::orvSearch_CreateWithMaxResults(std::uint32_t maxResults) {
    orvSearch =
        std::make_unique<Orvane::OrvSearch>(*mContext, maxResults, true, kSearchOptionFilter);
}

void OrviContext::orvSearch_SetTypeOfSearch(std::int32_t type) {
    if (orvSearch) orvSearch->SetTypeOfSearch(type);
}

void OrviContext::orvSearch_SetMaxResults(std::int32_t maxResults) {
    // A negative limit is ignored and the old one stays; the cast would turn -1 into 4294967295.
    if (orvSearch && maxResults >= 0)
        orvSearch->SetMaxResults(static_cast<std::uint32_t>(maxResults));
}

void OrviContext::orvSearch_GetCategoryListWithFilter(std::int32_t groupFilter,
                                                      Orvane::OrvList<std::string>& list) {
    if (!orvSearch) return;
    Orvane::OrvList<UNI::String> names;
    orvSearch->GetCategoryList(names, groupFilter);
    // Names are appended as UTF-8; entries already in the caller's list stay.
    for (const UNI::String& name : names) list.push_back(name.toUtf8());
}

void OrviContext::orvSearch_GetCategoryListinList(Orvane::OrvList<std::string>& list) {
    orvSearch_GetCategoryListWithFilter(kMarineGroupFilter, list);
}

void OrviContext::orvSearch_Search(const std::string* text, const std::string* category,
                                   const Orvane::OrvGeoPoint& point, std::int32_t radius,
                                   Orvane::OrvList<Orvane::OrvFeatureInfo*>& list) {
    // Without a created search the list is left as it was. The category is passed on as given,
    // whereas orvSearchModule_Search first looks it up in the dictionary.
    if (!orvSearch) return;
    orvSearch->Search(TextOrEmpty(text), TextOrEmpty(category), Truncated(point.x),
                      Truncated(point.y), radius, list);
}

void OrviContext::orvSearchModule_CreateWithDelegate(
    std::weak_ptr<OrviSearchModuleResultsProtocol> delegate) {
    // The old module goes first, so its worker has ended before a new one is made and the two
    // never run side by side. The delegate comes as a weak pointer, so the caller has to keep it
    // alive.
    orvSearchModule.reset();
    const std::int32_t mode = ApplicationMode();
    // The module is set up in a local and stored at the end; if a step throws, orvSearchModule
    // stays empty and the other calls do nothing.
    auto module = std::make_unique<OrviSearchModule>(*mContext, kModuleOptionFilter,
                                                     !IsMountainMode(mode), std::move(delegate));
    if (const auto filter = Quenmar::getRegionFilterInstance();
        filter && filter->isFeatureFiltered(kRegionFilterSearch)) {
        // Set before Start, so that the worker begins with the region subset in place. Without a
        // filter instance the module keeps its own default.
        module->SetRegionFilterSubSet(kSearchRegionSubset);
    }
    module->Start();
    // Primes the module's category list.
    Orvane::OrvList<std::string> primed;
    module->GetCategoryList(primed,
                            IsMountainMode(mode) ? kMountainGroupFilter : kMarineGroupFilter);
    orvSearchModule = std::move(module);
}

void OrviContext::orvSearchModule_Search(const std::string* text, const std::string* category,
                                         const Orvane::OrvGeoPoint& point, std::int32_t radius) {
    if (!orvSearchModule) return;
    std::string searched = TextOrEmpty(category);
    // An empty category is not looked up, and one the dictionary does not hold is searched as it
    // was given.
    if (!searched.empty()) {
        if (const auto dictionary = Quenmar::getCategoryDictionary()) {
            if (const auto it = dictionary->find(searched); it != dictionary->end()) {
                searched = it->second;
            }
        }
    }
    orvSearchModule->Search(TextOrEmpty(text), searched, Truncated(point.x), Truncated(point.y),
                            radius);
}

void OrviContext::orvSearchModule_ResetDelegate() {
    if (orvSearchModule) orvSearchModule->resetDelegate();
}

void OrviContext::orvSearchModule_SuspendSearch() {
    if (orvSearchModule) orvSearchModule->Suspend();
}

void OrviContext::orvSearchModule_ResumeSearch() {
    if (orvSearchModule) orvSearchModule->Resume();
}

void OrviContext::orvSearchModule_AbortSearch() {
    if (orvSearchModule) orvSearchModule->AbortSearches();
}

// Without a module the type is dropped, not remembered, so it has to be set after
// orvSearchModule_CreateWithDelegate, and again for each new module.
void OrviContext::orvSearchModule_SetSearchType(std::int32_t type) {
    if (orvSearchModule) orvSearchModule->SetSearchType(type);
}

void OrviContext::orvSearchModule_SetMaxResults(std::uint32_t maxResults) {
    if (orvSearchModule) orvSearchModule->SetMaxResults(maxResults);
}

std::int32_t OrviContext::orvSearchModule_getSearchType() const {
    // Zero is also the answer when there is no module, so it does not prove that a type was set.
    return orvSearchModule ? orvSearchModule->GetSearchType() : 0;
}

void OrviContext::orvSearchModule_GetCategoryListinList(Orvane::OrvList<std::string>& list) {
    // Uses group filter 5 in every mode; orvSearchModule_GetCategoryListArray is the one that
    // chooses by mode.
    orvSearchModule_GetCategoryListWithFilter(kMarineGroupFilter, list);
}

void OrviContext::orvSearchModule_GetCategoryListWithFilter(std::int32_t groupFilter,
                                                            Orvane::OrvList<std::string>& list) {
    if (orvSearchModule) orvSearchModule->GetCategoryList(list, groupFilter);
}

std::vector<OrviCategory> OrviContext::orvSearchModule_GetCategoryListArray() {
    std::vector<OrviCategory> categories;
    if (!orvSearchModule) return categories;
    // Two modes are at work here: the "applicationMode" parameter picks the group of categories,
    // the map manager's mode only the icon.
    const std::int32_t mode = ApplicationMode();
    Orvane::OrvList<std::string> texts;
    orvSearchModule->GetCategoryList(
        texts, IsMountainMode(mode) ? kMountainGroupFilter : kMarineGroupFilter, kCategoryLanguage);
    const std::int32_t mapManagerMode = mapManagerApplicationMode();
    std::int32_t sequence = 0;
    for (const std::string& text : texts) {
        // The text fills the first two fields and the sequence counts from 0 in list order. With
        // map manager mode 1, "Lift" and "Shops" become {"Lift", "Lift", "lift.png", 0} and
        // {"Shops", "Shops", "shop_ski.png", 1}.
        categories.push_back({text, text, categoryIconName(text, mapManagerMode), sequence++});
    }
    return categories;
}

std::string OrviContext::categoryIconName(const std::string& category,
                                          std::int32_t mapManagerApplicationMode) {
    // Built once, on the first call. Keys must match the category text exactly, including case:
    // "Lift" gives "lift.png", while "lift" gives "nil_icon".
    static const std::map<std::string, std::string> kIcons = {
        {"Mountain Peak", "mountain_peak.png"},
        {"Resort", "skiresort.png"},
        {"Refuge", "refuge.png"},
        {"Ticket Office", "ticket_office.png"},
        {"Vav Rental", "ski_rental.png"},
        {"Vav School", "00800_search_icon_ski_school.png"},
        {"First Aid", "first_aid.png"},
        {"Car Parking", "parking.png"},
        {"Lift", "lift.png"},
        {"Snow Park", "baby_park.png"},
        {"Vav Trail", "00802_search_icon_ski_trail.png"},
        {"Repairs", "marine_repair"},
        {"Dealers", "boat_dealer"},
        {"Restaurants & Bars", "waterfront_restaurant_icon"},
        {"Marinas & Moorings", "marina"},
        {"Tides", "tide"},
        {"Currents", "current"},
        {"Lakes", "lakes"},
        {"Fuel Station", "fuel_station"},
        {"Airport, Flying Fields And Services", "airport"},
        {"Harbor Master", "harbour_master"},
        {"Taxi & Launch Services", "taxi"},
    };
    // Tested ahead of the table because this icon depends on the mode. Only mode 1 gives the ski
    // shop; mode 4, which IsMountainMode also accepts, gives "shop.png".
    if (category == "Shops") return mapManagerApplicationMode == 1 ? "shop_ski.png" : "shop.png";
    const auto it = kIcons.find(category);
    return it == kIcons.end() ? "nil_icon" : it->second;
}
