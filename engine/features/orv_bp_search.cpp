#include "engine/features/orv_bp_search.h"

namespace Orvane {

void OrvBPSearch::GetCategoryList(OrvList<UNI::String>&, std::int32_t) {}

void OrvBPSearch::GetCategoryIcons(const OrvList<UNI::String>&,
                                   OrvList<OrvSearch::OrvCategoryInfo>&, bool) {}

int OrvBPSearch::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                        OrvFeatureInfoList&) {
    return OrvSearch::kGoOn;
}

int OrvBPSearch::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                        std::uint32_t& count) {
    count = 0;
    return OrvSearch::kGoOn;
}

int OrvBPSearch::GetResults(OrvFeatureInfoList&, std::uint32_t) { return OrvSearch::kGoOn; }

}  // namespace Orvane
