#pragma once
// The community part of the chart search: community points of interest in a
// box around the search centre.
//
// So far it asks no community manager: every search finds nothing and
// answers "go on" (1). The operations are virtual so that a search can run
// over scripted searchers.

#include <cstdint>

#include "engine/features/orv_search.h"

namespace Orvane {

class OrvHLCSearch {
public:
    explicit OrvHLCSearch(OrvSearch& owner) : mOwner(owner) {}
    virtual ~OrvHLCSearch() = default;
    OrvHLCSearch(const OrvHLCSearch&) = delete;
    OrvHLCSearch& operator=(const OrvHLCSearch&) = delete;

    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list);
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count);
    virtual bool GetResults(OrvFeatureInfoList& list, std::uint32_t held);

protected:
    OrvSearch& mOwner;
};

}  // namespace Orvane
