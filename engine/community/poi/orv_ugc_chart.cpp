#include "engine/community/poi/orv_ugc_chart.h"

namespace Orvane {

OrvUGCChart& OrvUGCChart::GetInstance() {
    static OrvUGCChart instance;
    return instance;
}

bool OrvUGCChart::AddUgcChart(const UNI::String& indexFile, const UNI::String& dataPath, DataOrigin origin) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mAddResult) mCharts.push_back(ChartEntry{indexFile, dataPath, origin});
    return mAddResult;
}

void OrvUGCChart::SetAddResultForTests(bool result) {
    std::lock_guard<std::mutex> guard(mMutex);
    mAddResult = result;
}

std::vector<OrvUGCChart::ChartEntry> OrvUGCChart::GetChartsForTests() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mCharts;
}

void OrvUGCChart::ClearForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    mAddResult = true;
    mCharts.clear();
}

}  // namespace Orvane
