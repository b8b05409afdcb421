#include "engine/foundation/text/orv_category_catalog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/text/orv_interface_lang_tables.h"

namespace Orvane {
namespace {

// The text of a row, or null when the table or the row does not hold one.
const char* RowText(const char* const* table, int row) {
    if (table == nullptr || row < 0 || static_cast<unsigned>(row) >= kOrvInterfaceTextCount) {
        return nullptr;
    }
    return table[row];
}

}  // namespace

OrvCategoryCatalog::OrvCategoryCatalog() : mCategoryMap(InitCategoryMap()) {}

std::map<SearchCategoryId, int> OrvCategoryCatalog::InitCategoryMap() {
    // Rows of the interface text table, by category.
    static constexpr int kRows[kCategoryCount] = {
        112,  // Harbor Master
        57,   // Marinas & Moorings
        61,   // Resort
        114,  // Fuel Station
        75,   // Restaurants & Bars
        82,   // Lift
        60,   // Refuge
        72,   // Shops
        113,  // Taxi & Launch Services
        73,   // Repairs
        58,   // Tides
        59,   // Currents
        74,   // Dealers
        63,   // Lakes
        76,   // Ticket Office
        78,   // Vav School
        77,   // Vav Rental
        79,   // First Aid
        80,   // Snow Park
        81,   // Hotel
        84,   // Mountain Peak
        83,   // Vav Trail
        115,  // Airport
        193,  // Wreck
        194,  // Obstruction
        30,   // Other Poi
    };
    std::map<SearchCategoryId, int> map;
    for (int category = 0; category < kCategoryCount; ++category) {
        map.emplace(static_cast<SearchCategoryId>(category), kRows[category]);
    }
    return map;
}

SearchCategoryId OrvCategoryCatalog::CategoryOf(const UNI::String& name,
                                                const char* const* table) const {
    for (const auto& [category, row] : mCategoryMap) {
        const char* text = RowText(table, row);
        // Byte for byte over the whole name: a name with a zero byte inside
        // is not the table text that ends there.
        if (text != nullptr && name.size() == std::strlen(text) &&
            std::memcmp(name.cString(), text, name.size()) == 0) {
            return category;
        }
    }
    return kOtherCategory;
}

SearchCategoryInfo OrvCategoryCatalog::MakeRecord(const UNI::String& name,
                                                  const char* const* table) const {
    SearchCategoryInfo record;
    record.name = name;
    record.category = CategoryOf(name, table);
    return record;
}

void OrvCategoryCatalog::FinishMapping(OrvList<SearchCategoryInfo>& out) {
    // Stable: records of one category keep their input order.
    std::vector<SearchCategoryInfo> sorted(mLastMapping.begin(), mLastMapping.end());
    std::stable_sort(sorted.begin(), sorted.end());
    mLastMapping.clear();
    out.clear();
    for (SearchCategoryInfo& record : sorted) {
        out.push_back(record);
        mLastMapping.push_back(std::move(record));
    }
}

void OrvCategoryCatalog::CreateCategoryMapping(OrvList<UNI::String>& names,
                                               OrvList<SearchCategoryInfo>& out, int language) {
    if (names.empty()) {
        return;
    }
    const char* const* table = orvGetOrvInterfaceLangTable(language);
    mLastMapping.clear();
    for (const UNI::String& name : names) {
        mLastMapping.push_back(MakeRecord(name, table));
    }
    FinishMapping(out);
}

void OrvCategoryCatalog::CreateCategoryMapping(
    OrvList<std::pair<UNI::String, OrvImage>>& namesAndIcons, OrvList<SearchCategoryInfo>& out,
    int language) {
    if (namesAndIcons.empty()) {
        return;
    }
    const char* const* table = orvGetOrvInterfaceLangTable(language);
    mLastMapping.clear();
    for (const auto& [name, icon] : namesAndIcons) {
        SearchCategoryInfo record = MakeRecord(name, table);
        record.icon = icon;
        mLastMapping.push_back(std::move(record));
    }
    FinishMapping(out);
}

void OrvCategoryCatalog::GetAllCategories(OrvList<SearchCategoryInfo>& out, int language) const {
    const char* const* table = orvGetOrvInterfaceLangTable(language);
    out.clear();
    for (const auto& [category, row] : mCategoryMap) {
        SearchCategoryInfo record;
        record.name = UNI::String(RowText(table, row));
        record.category = category;
        out.push_back(std::move(record));
    }
}

UNI::String OrvCategoryCatalog::GetLocalizedCategoryName(SearchCategoryId category) const {
    UNI::String name;
    for (const SearchCategoryInfo& record : mLastMapping) {
        if (record.category == category) {
            name = record.name;
        }
    }
    return name;
}

}  // namespace Orvane
