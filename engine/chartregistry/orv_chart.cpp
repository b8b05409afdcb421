#include "engine/chartregistry/orv_chart.h"

namespace Orvane {

OrvChart& OrvChart::GetInstance() {
    static OrvChart instance;
    return instance;
}

void OrvChart::EnableDataPriority(bool enable) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mDataPriority == enable) return;
    mDataPriority = enable;
    // No data sets are registered here yet, so there are no source lists to
    // update.
}

bool OrvChart::IsDataPriorityEnabled() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataPriority;
}

}  // namespace Orvane
