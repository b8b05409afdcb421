#pragma once
// The collision categories as the chart search takes them: per category the
// layers searched, and on each the objects and attribute conditions that
// make a hazard with their depth or presence test (constant tables shared by
// every context), plus the category a found object is reported under.
//
// A context is built for one search on one thread: its category records
// point into entry arrays it owns and into the constant tables, and
// GetACCategory answers relative to the categories of the latest request.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/chartlib/search/ac_hazard_search.h"
#include "engine/routes/collision/orv_anti_collision_system.h"

namespace Orvane {

class OrvAntiCollisionContext {
public:
    using Category = OrvAntiCollisionSystem::orv_ac_category_type_tag;

    OrvAntiCollisionContext();
    OrvAntiCollisionContext(const OrvAntiCollisionContext&) = delete;
    OrvAntiCollisionContext& operator=(const OrvAntiCollisionContext&) = delete;

    // Fills the 13 records from the category table; calling it again writes
    // the same values. True.
    bool InitAntiCollisionContext();
    // One record pointer into `out` per requested value from 0 to 12, in
    // request order; other values take no slot. `out` needs room for one
    // pointer per requested value; the number written is the size of
    // Requested() afterwards. True.
    bool GetAntiCollisionContext(std::vector<Category> requested, ac_search_category_tag** out);
    // The category to report for a found object of that layer code and
    // class. False, category untouched, for an object of the cable, cultural
    // and pipe layers that none of their rules names; true otherwise, with
    // the category untouched where the table has nothing to say.
    bool GetACCategory(uint8_t layerCode, uint8_t objectClass, Category& category) const;

    const std::vector<Category>& Requested() const { return mRequested; }
    const ac_search_category_tag& Record(Category c) const { return mRecords[c]; }

private:
    bool IsRequested(Category c) const;

    std::vector<Category> mRequested;
    std::array<ac_search_category_tag, OrvAntiCollisionSystem::kCategoryCount> mRecords{};
    std::vector<std::vector<ac_search_layer_details_tag>> mEntries;
};

}  // namespace Orvane
