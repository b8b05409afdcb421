/*
 * Collects community charts in one process-wide object under a mutex.
 */
#include "engine/community/poi/orv_ugc_chart.h"

namespace Orvane {

OrvUGCChart& OrvUGCChart::GetInstance() {
    static OrvUGCChart instance;
    return instance;
}

OrvUGCManager* OrvUGCChart::GetManager() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mManager;
}

bool OrvUGCChart::AddUgcChart(const UNI::String& indexFile, const UNI::String& dataPath,
                              DataOrigin origin) {
    std::lock_guard<std::mutex> guard(mMutex);
    // A refused chart leaves no entry, so the list holds just the charts for which the caller got
    // true.
    if (mAddResult) mCharts.push_back(ChartEntry{indexFile, dataPath, origin});
    return mAddResult;
}

bool OrvUGCChart::ActivateUGCFeature(OrvFeatureInfo& /*info*/) const { return false; }

}  // namespace Orvane
