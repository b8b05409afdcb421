#pragma once
// The six default hazard categories of the route check, in search order:
// 1 land and structures, 2 depths shallower than the safety depth, 3 areas
// whose entry is prohibited or restricted, 4 navigation aids and pylons,
// 5 submerged obstructions and wrecks shallower than the safety depth,
// 6 overhead obstructions lower than the safety height.
//
// The tables behind them are constant. The process-wide category records
// take the enabled flags of the last initialisation under a lock; each
// default search works on its own copy with its own flags, so default
// searches with different flags may run at the same time.

#include <cstdint>

#include "engine/chartlib/search/ac_hazard_search.h"

inline constexpr int kAcDefaultCategories = 6;

// Sets the enabled flags of the six process-wide categories.
void ac_InitializeDefaultCategories(const int enabled[kAcDefaultCategories]);
// The six categories with the given flags, for one search.
void ac_GetDefaultCategories(const int enabled[kAcDefaultCategories],
                             ac_search_category_tag out[kAcDefaultCategories]);
// ac_SearchProcess with the six default categories.
uint32_t ac_SearchInDefaultCategories(MapDirectory2_tag* directory,
                                      const int enabled[kAcDefaultCategories],
                                      const SafetyValues* safety, const ac_polygon_tag* corridor,
                                      ac_search_result_tag* results, int* found);
// The default search in one map: the context (its current map header set) is
// first fitted to the corridor's box.
uint32_t ac_SearchInDefaultCategoriesInMap(MapContext2_tag* ctx,
                                           const int enabled[kAcDefaultCategories],
                                           const SafetyValues* safety,
                                           const ac_polygon_tag* corridor,
                                           ac_search_result_tag* results, int* found);
