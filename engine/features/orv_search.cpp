#include "engine/features/orv_search.h"

#include "engine/features/orv_feature_info.h"
#include "engine/foundation/settings/orv_global_settings.h"

namespace Orvane {

namespace {

std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OrvSearchSource>& Source() {
    static std::shared_ptr<OrvSearchSource> source;
    return source;
}

constexpr std::int32_t kNothingFound = 2;

std::string LanguageOrCurrent(const std::string& language) {
    if (!language.empty()) return language;
    return OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
}

void AppendCategories(OrvStringList& list, std::int32_t groupFilter, const std::string& language) {
    const auto source = GetSearchSource();
    if (!source) return;
    for (std::string& category : source->Categories(groupFilter, LanguageOrCurrent(language))) {
        list.push_back(std::move(category));
    }
}

}  // namespace

void SetSearchSource(std::shared_ptr<OrvSearchSource> source) {
    std::lock_guard lock(SourceMutex());
    Source() = std::move(source);
}

std::shared_ptr<OrvSearchSource> GetSearchSource() {
    std::lock_guard lock(SourceMutex());
    return Source();
}

OrvSearch::OrvSearch(OrvContext&, std::uint32_t maxResults, bool, std::int32_t)
    : mMaxResults(maxResults) {}

OrvSearch::~OrvSearch() = default;

void OrvSearch::GetCategoryList(OrvStringList& list, std::int32_t groupFilter,
                                const std::string& language) {
    AppendCategories(list, groupFilter, language);
}

void OrvSearch::Search(const std::string& text, const std::string& category, std::int32_t x,
                       std::int32_t y, std::int32_t radius, OrvFeatureInfoList& list) {
    const auto source = GetSearchSource();
    if (!source) return;
    OrvSearchQuery query{text, category, x, y, radius, mType, mMaxResults};
    std::uint32_t added = 0;
    for (const OrvSearchDelivery& delivery : source->Search(query)) {
        for (const auto& record : delivery.records) {
            if (added == mMaxResults) return;
            list.push_back(new OrvFeatureInfo(*record));
            ++added;
        }
    }
}

OrvSearchModule::OrvSearchModule(OrvContext&, std::int32_t, bool) {}

OrvSearchModule::~OrvSearchModule() { ShutDown(); }

bool OrvSearchModule::Start() {
    std::lock_guard lock(mMutex);
    if (mThread.joinable() || mQuit) return false;
    mThread = std::thread([this] { Loop(); });
    return true;
}

void OrvSearchModule::Search(const std::string& text, const std::string& category, std::int32_t x,
                             std::int32_t y, std::int32_t radius) {
    {
        std::lock_guard lock(mMutex);
        if (mQuit) return;
        mQueue.push_back({text, category, x, y, radius, mSearchType, mMaxResults});
    }
    mWake.notify_all();
}

void OrvSearchModule::Suspend() {
    std::lock_guard lock(mMutex);
    mSuspended = true;
}

void OrvSearchModule::Resume() {
    {
        std::lock_guard lock(mMutex);
        mSuspended = false;
    }
    mWake.notify_all();
}

void OrvSearchModule::AbortSearches() {
    std::lock_guard lock(mMutex);
    mQueue.clear();
    ++mAbortGeneration;
}

void OrvSearchModule::ShutDown() {
    std::thread worker;
    {
        std::lock_guard lock(mMutex);
        mQuit = true;
        mQueue.clear();
        ++mAbortGeneration;
        worker = std::move(mThread);
    }
    mWake.notify_all();
    if (worker.joinable()) worker.join();
}

void OrvSearchModule::SetSearchType(std::int32_t type) {
    std::lock_guard lock(mMutex);
    mSearchType = type;
}

std::int32_t OrvSearchModule::GetSearchType() const {
    std::lock_guard lock(mMutex);
    return mSearchType;
}

void OrvSearchModule::SetMaxResults(std::uint32_t maxResults) {
    std::lock_guard lock(mMutex);
    mMaxResults = maxResults;
}

void OrvSearchModule::GetCategoryList(OrvStringList& list, std::int32_t groupFilter,
                                      const std::string& language) {
    AppendCategories(list, groupFilter, language);
}

void OrvSearchModule::SetRegionFilterSubSet(std::int32_t subset) {
    std::lock_guard lock(mMutex);
    mRegionSubset = subset;
}

std::int32_t OrvSearchModule::GetRegionFilterSubSet() const {
    std::lock_guard lock(mMutex);
    return mRegionSubset;
}

void OrvSearchModule::Loop() {
    for (;;) {
        OrvSearchQuery query;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [this] { return mQuit || (!mSuspended && !mQueue.empty()); });
            if (mQuit) return;
            query = std::move(mQueue.front());
            mQueue.pop_front();
            generation = mAbortGeneration;
        }
        const auto source = GetSearchSource();
        std::vector<OrvSearchDelivery> deliveries;
        if (source) deliveries = source->Search(query);
        if (deliveries.empty()) deliveries.push_back({kNothingFound, 1.0f, {}});
        for (const OrvSearchDelivery& delivery : deliveries) {
            {
                std::lock_guard lock(mMutex);
                if (mQuit || mAbortGeneration != generation) break;
            }
            SearchProgress(delivery.progress);
            OrvFeatureInfoList list;
            for (const auto& record : delivery.records) list.push_back(record.get());
            SearchResults(delivery.status, list);
        }
    }
}

}  // namespace Orvane
