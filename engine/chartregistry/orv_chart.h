#pragma once
// The process-wide chart registry. Only the data-origin priority switch is
// here so far; the chart slots and contexts come with the chart manager.

#include <mutex>

namespace Orvane {

class OrvChart {
public:
    // Created on first use, destroyed at exit.
    static OrvChart& GetInstance();

    // Stores the flag when it differs from the stored one; every data set's
    // source list follows it.
    void EnableDataPriority(bool enable);
    bool IsDataPriorityEnabled() const;

    OrvChart(const OrvChart&) = delete;
    OrvChart& operator=(const OrvChart&) = delete;

private:
    OrvChart() = default;

    mutable std::mutex mMutex;
    bool mDataPriority = false;
};

}  // namespace Orvane
