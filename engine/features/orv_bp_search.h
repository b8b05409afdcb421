#pragma once
// The port-services part of the chart search: sites of the port-services
// tables by name, category and service.
//
// So far it reads no table: every search finds nothing and answers "go on"
// (1), and it lists no categories, services or icons. The operations are
// virtual so that a search can run over scripted searchers.

#include <cstdint>

#include "engine/features/orv_search.h"

namespace Orvane {

class OrvBPSearch {
public:
    explicit OrvBPSearch(OrvSearch& owner) : mOwner(owner) {}
    virtual ~OrvBPSearch() = default;
    OrvBPSearch(const OrvBPSearch&) = delete;
    OrvBPSearch& operator=(const OrvBPSearch&) = delete;

    // Appends category names (filter bit 0) and service names (bit 1).
    virtual void GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter);
    // Appends one icon per name.
    virtual void GetCategoryIcons(const OrvList<UNI::String>& names,
                                  OrvList<OrvSearch::OrvCategoryInfo>& icons,
                                  bool alternativeIcons);
    // Appends the sites found as new records.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list);
    // Keeps the sites found for GetResults; count holds the number the
    // caller has on entry and the number kept on return.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count);
    // Appends the kept sites as new records and forgets them; held is the
    // number of records the caller already has.
    virtual int GetResults(OrvFeatureInfoList& list, std::uint32_t held);

protected:
    OrvSearch& mOwner;
};

}  // namespace Orvane
