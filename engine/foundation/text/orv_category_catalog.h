#pragma once
// The fixed search categories of points of interest and their names in the
// language of the user interface, taken from the built-in interface texts.
// Turns lists of category names (from a search service or a screen) into
// category records sorted by category, and lists every category.
//
// No lock: each search or lookup builds a catalogue of its own.

#include <map>
#include <utility>

#include "engine/features/search_category_info.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvCategoryCatalog {
public:
    // Categories 0 to 25; 25 ("Other Poi") also takes every unmatched name.
    static constexpr int kCategoryCount = 26;
    static constexpr SearchCategoryId kOtherCategory = static_cast<SearchCategoryId>(25);

    OrvCategoryCatalog();

    // Category -> row of its name in the interface text table.
    static std::map<SearchCategoryId, int> InitCategoryMap();

    // Records for the names, each with the first category (in category
    // order) whose text in the language's table equals it byte for byte, or
    // category 25; sorted by category, names of one category in input order.
    // out and the last mapping become that list. An empty input changes
    // nothing.
    void CreateCategoryMapping(OrvList<UNI::String>& names, OrvList<SearchCategoryInfo>& out,
                               int language);
    // The same, each record also taking a copy of its paired icon.
    void CreateCategoryMapping(OrvList<std::pair<UNI::String, OrvImage>>& namesAndIcons,
                               OrvList<SearchCategoryInfo>& out, int language);

    // Every category in order with its text in the language's table.
    void GetAllCategories(OrvList<SearchCategoryInfo>& out, int language) const;

    // The name given for the category in the last mapping (the last such
    // record), or empty.
    UNI::String GetLocalizedCategoryName(SearchCategoryId category) const;

private:
    SearchCategoryId CategoryOf(const UNI::String& name, const char* const* table) const;
    SearchCategoryInfo MakeRecord(const UNI::String& name, const char* const* table) const;
    void FinishMapping(OrvList<SearchCategoryInfo>& out);

    const std::map<SearchCategoryId, int> mCategoryMap;
    OrvList<SearchCategoryInfo> mLastMapping;
};

}  // namespace Orvane
