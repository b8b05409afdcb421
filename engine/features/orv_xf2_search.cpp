#include "engine/features/orv_xf2_search.h"

namespace Orvane {

void OrvXF2Search::GetCategoryList(OrvList<UNI::String>&, std::int32_t) {}

void OrvXF2Search::GetCategoryIcons(OrvList<OrvSearch::OrvCategoryInfo>&, bool, std::int32_t) {}

int OrvXF2Search::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                         OrvFeatureInfoList&) {
    return OrvSearch::kGoOn;
}

int OrvXF2Search::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                         std::uint32_t& count) {
    count = 0;
    return OrvSearch::kGoOn;
}

int OrvXF2Search::GetResults(OrvFeatureInfoList&, std::uint32_t) { return OrvSearch::kGoOn; }

}  // namespace Orvane
