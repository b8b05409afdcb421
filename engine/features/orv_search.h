#pragma once
// The chart search: points of interest by text and category around a point,
// synchronously (OrvSearch) or on a worker thread (OrvSearchModule) whose
// results and progress come back through its virtual operations.
//
// So far the chart library's search itself is not here: both ask the
// process-wide search source (SetSearchSource), which answers a search with
// the deliveries it makes and a category list per language. Without a
// source a search finds nothing and ends with status 2, and the category
// list is empty.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/worker/orv_list.h"

namespace Orvane {

class OrvContext;
class OrvFeatureInfo;

using OrvFeatureInfoList = OrvList<OrvFeatureInfo*>;
using OrvStringList = OrvList<std::string>;

struct OrvSearchQuery {
    std::string text;
    std::string category;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t radius = 0;
    std::int32_t searchType = 0;
    std::uint32_t maxResults = 0;
};

// What a search found: deliveries in order, each a status and its records
// (owned by the delivery until handed over), with a progress before each.
struct OrvSearchDelivery {
    std::int32_t status = 2;
    float progress = 1.0f;
    std::vector<std::shared_ptr<OrvFeatureInfo>> records;
};

class OrvSearchSource {
public:
    virtual ~OrvSearchSource() = default;
    virtual std::vector<OrvSearchDelivery> Search(const OrvSearchQuery& query) = 0;
    // The category texts of a group filter in a language ("EN", "IT", ...).
    virtual std::vector<std::string> Categories(std::int32_t groupFilter,
                                                const std::string& language) = 0;
};

// Replaces the process-wide source (null: none).
void SetSearchSource(std::shared_ptr<OrvSearchSource> source);
std::shared_ptr<OrvSearchSource> GetSearchSource();

class OrvSearch {
public:
    OrvSearch(OrvContext& context, std::uint32_t maxResults, bool flag, std::int32_t optionFilter);
    virtual ~OrvSearch();

    void SetTypeOfSearch(std::int32_t type) { mType = type; }
    std::int32_t GetTypeOfSearch() const { return mType; }
    void SetMaxResults(std::uint32_t maxResults) { mMaxResults = maxResults; }
    std::uint32_t GetMaxResults() const { return mMaxResults; }
    // Appends the category texts in the given language (empty: the
    // engine's current one).
    void GetCategoryList(OrvStringList& list, std::int32_t groupFilter,
                         const std::string& language = {});
    // Appends the records found, at most the result limit, as new objects
    // that the list's owner frees.
    void Search(const std::string& text, const std::string& category, std::int32_t x,
                std::int32_t y, std::int32_t radius, OrvFeatureInfoList& list);

private:
    std::uint32_t mMaxResults;
    std::int32_t mType = 0;
};

// The search worker. Lock order: the queue's mutex only; the virtual
// operations run on the worker without it.
class OrvSearchModule {
public:
    // Statuses of SearchResults: 1 intermediate results, 4 the maximum
    // number of results reached; 2, 3, 5 and 6 the other ends.
    static constexpr std::int32_t kIntermediate = 1;
    static constexpr std::int32_t kMaxResultsReached = 4;

    OrvSearchModule(OrvContext& context, std::int32_t optionFilter, bool flag);
    // Subclasses call ShutDown first, while their operations still work.
    virtual ~OrvSearchModule();
    OrvSearchModule(const OrvSearchModule&) = delete;
    OrvSearchModule& operator=(const OrvSearchModule&) = delete;

    // Starts the worker; false when it runs already.
    bool Start();
    // Queues a search.
    void Search(const std::string& text, const std::string& category, std::int32_t x,
                std::int32_t y, std::int32_t radius);
    // A suspended worker takes no new search until resumed.
    void Suspend();
    void Resume();
    // Drops the queued searches and the rest of the running one's deliveries.
    void AbortSearches();
    // Ends the worker and waits for it; queued searches are dropped.
    void ShutDown();

    void SetSearchType(std::int32_t type);
    std::int32_t GetSearchType() const;
    void SetMaxResults(std::uint32_t maxResults);
    // The category texts in the language (empty: the engine's current one),
    // on the caller's thread.
    void GetCategoryList(OrvStringList& list, std::int32_t groupFilter,
                         const std::string& language = {});
    void SetRegionFilterSubSet(std::int32_t subset);
    std::int32_t GetRegionFilterSubSet() const;

protected:
    // On the worker; the list's records are owned by the module and freed
    // after the call.
    virtual void SearchResults(std::int32_t status, OrvFeatureInfoList& list) = 0;
    virtual void SearchProgress(float progress) = 0;

private:
    void Loop();

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<OrvSearchQuery> mQueue;
    bool mQuit = false;
    bool mSuspended = false;
    std::uint64_t mAbortGeneration = 0;
    std::int32_t mSearchType = 0;
    std::uint32_t mMaxResults = 0;
    std::int32_t mRegionSubset = 0;
    std::thread mThread;
};

}  // namespace Orvane
