#pragma once
// The chart search the route checker calls. It is the chart library's; a
// test puts another in its place to make a chart fail mid-search, which a
// chart file cannot be made to do reliably once the read cache holds it.

#include <cstdint>

struct MapContext2_tag;
struct SafetyValues;
struct ac_polygon_tag;
struct ac_search_category_tag;
struct ac_search_result_tag;

namespace Orvane::CollisionInternal {

using SearchFunction = uint32_t (*)(MapContext2_tag* context, int categoryCount,
                                    ac_search_category_tag* const* categories,
                                    const SafetyValues* safety, const ac_polygon_tag* polygon,
                                    ac_search_result_tag* results, int* found);

// Set only while no check runs.
SearchFunction& Search();

}  // namespace Orvane::CollisionInternal
