/*
 * Keeps the community step neutral within a search: the inputs are ignored, the caller's list
 * stays as it was, and the answers are constants.
 */
#include "engine/features/orv_hlc_search.h"

namespace Orvane {

int OrvHLCSearch::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                         OrvFeatureInfoList&) {
    return OrvSearch::kGoOn;
}

int OrvHLCSearch::Search(const UNI::String&, const UNI::String&, const OrvGeoPoint&, std::int32_t,
                         std::uint32_t& count) {
    // Overwritten so that a caller's earlier value is not taken for hits.
    count = 0;
    return OrvSearch::kGoOn;
}

bool OrvHLCSearch::GetResults(OrvFeatureInfoList&, std::uint32_t) { return true; }

}  // namespace Orvane
