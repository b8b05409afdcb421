#pragma once
// The process-wide quick-info manager: answers "what lies here" requests one
// at a time on its own queue, with the search the facade installs (over a
// drawing context of its own), and keeps the objects the last answered
// request found until they are dropped. A new request replaces one still
// waiting, and an answer that a newer request overtook is dropped, so the
// caller only ever hears about the latest tap. Its object lock is held while
// a request runs; the map manager takes and releases it to wait for one.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {
class OrvFeatureInfo;
template <class T>
class OrvList;
}  // namespace Orvane

class OrviItemQuickInfoManager {
public:
    using Results = std::vector<std::shared_ptr<Orvane::OrvFeatureInfo>>;
    // Appends to `out` what lies within `radius` map metres of the point;
    // runs on the manager's queue.
    using Search = std::function<void(const Orvane::OrvGeoPoint& point, std::int32_t radius,
                                      const Orvane::OrvFeatureFilter& filter,
                                      Orvane::OrvList<Orvane::OrvFeatureInfo*>& out)>;
    // Called on the manager's queue with the request's number and what it
    // found (empty without a search).
    using Completion = std::function<void(std::uint64_t request, const Results& results)>;

    OrviItemQuickInfoManager();
    // Waits for a request in progress; requests still waiting are dropped.
    ~OrviItemQuickInfoManager();
    OrviItemQuickInfoManager(const OrviItemQuickInfoManager&) = delete;
    OrviItemQuickInfoManager& operator=(const OrviItemQuickInfoManager&) = delete;

    // Made on first use.
    static OrviItemQuickInfoManager& defaultManager();

    std::recursive_mutex& lock() { return lock_; }
    void setSearch(Search search);
    // Queues a request and answers its number (numbers grow from 1).
    std::uint64_t requestQuickInfo(const Orvane::OrvGeoPoint& point, std::int32_t radius,
                                   const Orvane::OrvFeatureFilter& filter, Completion completion);
    // Empties the previous request's list (nothing when there is none).
    void deletePreviousQIRequest();
    bool hasPreviousQIRequest();
    // What the last answered request found.
    Results previousQIRequest();

    // Finding a lost feature again from what an archived item kept: its
    // name, category id and position. The search by name and position comes
    // with the quick info at a point; until then nothing is found (an empty
    // URL, a null record).
    std::string recoveryURLForObjectWithName(const std::string& name, std::int32_t featureID,
                                             const OrviMercatorPoint& point);
    std::unique_ptr<Orvane::OrvFeatureInfo> recoveryFeatureInfoForObjectWithName(
        const std::string& name, std::int32_t featureID, const OrviMercatorPoint& point);

    // The quick-info search marks that its request left objects behind.
    void setHasPreviousQIRequest(bool present);

private:
    struct Request {
        std::uint64_t number = 0;
        Orvane::OrvGeoPoint point;
        std::int32_t radius = 0;
        Orvane::OrvFeatureFilter filter;
        Completion completion;
    };
    void Run();

    std::recursive_mutex lock_;  // held while a request runs
    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::optional<Request> waiting_;
    std::uint64_t lastNumber_ = 0;
    bool stopping_ = false;
    Search search_;
    Results previous_;
    bool hasPrevious_ = false;
    std::thread worker_;  // last: started once the rest is made
};
