#pragma once
// The chart search: points of interest by text and category around a point,
// synchronously (OrvSearch) or on a worker thread (OrvSearchModule) whose
// results and progress come back through its virtual operations.
//
// The worker does not drive an OrvSearch yet: it asks the process-wide
// search source (SetSearchSource), which answers a search with the
// deliveries it makes and a category list per language. Without a source a
// worker search finds nothing and ends with status 2, and its category list
// is empty.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/mapdb/image/pixel_format.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;
class OrvFeatureInfo;
class OrvGeoRect;
class OrvImage;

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

class OrvBPSearch;
class OrvHLCSearch;
class OrvPltk;
class OrvXF2Search;

// The text and category search over the charts of one context. It runs its
// port-services, chart-object and community searchers in that order, each
// only while the one before answered "go on", and merges what they found.
// One thread at a time uses it; only AbortSearch may come from another.
class OrvSearch {
public:
    // Bits of the type of search: the low 16 the name test's match mode;
    // bit 30 orders by distance from the central point (nautical miles),
    // otherwise a result's distance is where the text matched its name;
    // bit 31 empties the caller's list first.
    static constexpr std::int32_t kMatchModeMask = 0xFFFF;
    static constexpr std::int32_t kMatchWordStart = 1;
    static constexpr std::int32_t kMatchInsideWord = 2;
    static constexpr std::int32_t kOrderByDistance = 0x40000000;
    static constexpr std::uint32_t kEmptyListFirst = 0x80000000u;

    // Statuses of the searchers and of a search.
    static constexpr int kGoOn = 1;
    static constexpr int kLimitReached = 2;
    static constexpr int kAborted = 3;
    static constexpr int kChartUnreadable = 4;

    enum CatGroupFilterE : std::int32_t {
        kPortServiceCategories = 1,
        kPortServices = 2,
        kPsgCategories = 4,
        kChartObjectCategories = 8,
    };
    // Handed through to the chart-object searcher.
    enum OptionFilterE : std::int32_t {};

    struct OrvCategoryInfo {
        std::int32_t iconTable = 0;
        std::int32_t iconIndex = 0;
        std::int32_t pivotX = 0;
        std::int32_t pivotY = 0;
        std::int32_t categoryId = 0;
    };

    // The searchers a search runs; null ones are made as usual.
    struct Searchers {
        std::unique_ptr<OrvBPSearch> portServices;
        std::unique_ptr<OrvXF2Search> chartObjects;
        std::unique_ptr<OrvHLCSearch> community;
    };
    // Makes the searchers of the search it is given, during its construction.
    using SearcherMaker = std::function<Searchers(OrvSearch&)>;

    OrvSearch(OrvContext& context, std::uint32_t maxResults, bool alternativeIcons,
              std::int32_t optionFilter);
    // With searchers made by the caller (scripted ones in tests).
    OrvSearch(OrvContext& context, std::uint32_t maxResults, bool alternativeIcons,
              std::int32_t optionFilter, const SearcherMaker& makeSearchers);
    virtual ~OrvSearch();
    OrvSearch(const OrvSearch&) = delete;
    OrvSearch& operator=(const OrvSearch&) = delete;

    void AbortSearch(bool abort) { mAbort.store(abort); }
    bool IsAborted() const { return mAbort.load(); }

    void SetTypeOfSearch(std::int32_t type) { mType = type; }
    std::int32_t GetTypeOfSearch() const { return mType; }
    std::int32_t GetMatchMode() const { return mType & kMatchModeMask; }
    void SetMaxResults(std::uint32_t maxResults) { mMaxResults = maxResults; }
    std::uint32_t GetMaxResults() const { return mMaxResults; }
    bool GetAlternativeIcons() const { return mAlternativeIcons; }
    std::int32_t GetOptionFilter() const { return mOptionFilter; }
    OrvContext& GetContext() { return mContext; }

    void SetCentralPoint(std::int32_t x, std::int32_t y);
    const OrvGeoPoint& GetCentralPoint() const { return mCentre; }

    // True when the context's flag changed.
    bool SetFishingDataFlag(bool on);
    bool GetFishingDataFlag() const;

    // Empties the list, then lists the category names of the filter's groups:
    // port-services categories and services first, then the chart-object
    // categories not yet listed. Fills the category-icon list alongside.
    void GetCategoryList(OrvList<UNI::String>& list, std::int32_t groupFilter);
    // The icons of the last listing, appended.
    void GetCategoryIcons(OrvList<OrvCategoryInfo>& icons) const;
    // Draws a category's icon; the drawing's result.
    int GetIconImage(const OrvCategoryInfo& info, OrvImage& image,
                     Velmarsh::Daz::Image::PixelFormat format, int pixelRatio);
    // The port-services catalogue's name of the category; empty for -1.
    static UNI::String GetCategoryString(std::int32_t categoryId);

    // A search whose new records (owned by the list's owner) go into the
    // list; the status of the last searcher run.
    int Search(const UNI::String& text, const UNI::String& category, std::int32_t x, std::int32_t y,
               std::int32_t radius, OrvFeatureInfoList& list);
    // A search that leaves its results in the searchers for GetResults and
    // stores their total in count.
    int Search(const UNI::String& text, const UNI::String& category, std::int32_t x, std::int32_t y,
               std::int32_t radius, std::uint32_t& count);
    // Collects the results of the last counting search: 2 when the list
    // holds the result limit, else 0.
    int GetResults(OrvFeatureInfoList& list);

    // The area covered by the context's vector charts; the world when there
    // are none or they span more than it. The directory listing's result.
    int GetCoverage(OrvGeoRect& rect) const;

    // The name test, upper-casing name in place; text is upper case already.
    // position receives the byte offset of the accepted match (0 for an
    // empty text, which accepts every name).
    bool IsSiteNameValid(UNI::String& name, const UNI::String& text, std::int32_t& position) const;

private:
    OrvContext& mContext;
    std::int32_t mType = 0;
    std::uint32_t mMaxResults;
    std::atomic<bool> mAbort{false};
    Searchers mSearchers;
    std::unique_ptr<OrvPltk> mRenderer;
    OrvList<OrvCategoryInfo> mCategoryIcons;
    bool mAlternativeIcons;
    std::int32_t mOptionFilter;
    OrvGeoPoint mCentre{0, 0};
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
