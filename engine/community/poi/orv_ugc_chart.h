#pragma once
// The process-wide community-content chart. So far its manager only keeps
// the list of charts added to it; reading them comes with the community
// subsystem.

#include <mutex>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvFeatureInfo;
class OrvUGCManager;

class OrvUGCChart {
public:
    // The records' manager; null while community content is not loaded.
    OrvUGCManager* GetManager() const;
    // Installs a manager (not owned); null removes it. Community test-support
    // library.
    void SetManagerForTests(OrvUGCManager* manager);

    // Created on first use with its manager, destroyed at exit.
    static OrvUGCChart& GetInstance();

    // Adds the chart given by its index file and data path to the manager
    // with the origin; the manager's result.
    bool AddUgcChart(const UNI::String& indexFile, const UNI::String& dataPath, DataOrigin origin);

    // Applies the community state of the loaded records to a feature record
    // whose URL has no community part; false when nothing was applied. The
    // manager applies no state yet, so the answer is false and the record
    // is left as it was.
    bool ActivateUGCFeature(OrvFeatureInfo& info) const;

    struct ChartEntry {
        UNI::String indexFile;
        UNI::String dataPath;
        DataOrigin origin;
    };

    // For tests: the result the manager gives, the charts it holds, a reset.
    // Defined in the community test-support library (tests/support), which
    // only test programs link.
    void SetAddResultForTests(bool result);
    std::vector<ChartEntry> GetChartsForTests() const;
    void ClearForTests();

    OrvUGCChart(const OrvUGCChart&) = delete;
    OrvUGCChart& operator=(const OrvUGCChart&) = delete;

private:
    OrvUGCChart() = default;

    mutable std::mutex mMutex;
    bool mAddResult = true;
    OrvUGCManager* mManager = nullptr;
    std::vector<ChartEntry> mCharts;
};

}  // namespace Orvane
