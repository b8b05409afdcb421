#pragma once
// The chart-object part of the chart search: objects of the vector charts
// by name and object category.
//
// So far it reads no chart: every search finds nothing and answers "go on"
// (1), and it lists no categories or icons. The operations are virtual so
// that a search can run over scripted searchers.

#include <cstdint>

#include "engine/features/orv_search.h"

namespace Orvane {

class OrvXF2Search {
public:
    OrvXF2Search(OrvSearch& owner, std::int32_t optionFilter)
        : mOwner(owner), mOptionFilter(optionFilter) {}
    virtual ~OrvXF2Search() = default;
    OrvXF2Search(const OrvXF2Search&) = delete;
    OrvXF2Search& operator=(const OrvXF2Search&) = delete;

    // Appends the object categories of the filter's groups.
    virtual void GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter);
    // Appends their icons in the same order; a category without icon has none.
    virtual void GetCategoryIcons(OrvList<OrvSearch::OrvCategoryInfo>& icons, bool alternativeIcons,
                                  std::int32_t groupFilter);
    // Appends the objects found as new records.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list);
    // Keeps the objects found for GetResults; count as the port-services
    // searcher's.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count);
    // Appends the kept objects as new records and forgets them.
    virtual int GetResults(OrvFeatureInfoList& list, std::uint32_t held);

protected:
    OrvSearch& mOwner;
    std::int32_t mOptionFilter;
};

}  // namespace Orvane
