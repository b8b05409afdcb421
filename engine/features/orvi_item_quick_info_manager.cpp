/*
 * Runs quick-info searches one at a time on a worker thread that lives as long as the manager. A
 * caller leaves its request in a single waiting slot and wakes the worker, which searches, keeps
 * the results and reports them. The queue mutex guards the slot, numbering, stop flag and search;
 * the object lock guards the kept results. The worker takes the queue mutex while holding the
 * object lock, so the opposite order could deadlock.
 */
#include "engine/features/orvi_item_quick_info_manager.h"

#include <utility>

#include "engine/features/orv_feature_info.h"
#include "engine/foundation/worker/orv_list.h"

OrviItemQuickInfoManager::OrviItemQuickInfoManager() : worker_([this] { Run(); }) {}

OrviItemQuickInfoManager::~OrviItemQuickInfoManager() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard guard(queueMutex_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
    worker_.join();
}

OrviItemQuickInfoManager& OrviItemQuickInfoManager::defaultManager() {
    static OrviItemQuickInfoManager manager;
    return manager;
}

void OrviItemQuickInfoManager::setSearch(Search search) {
    std::lock_guard guard(queueMutex_);
    search_ = std::move(search);
}

std::uint64_t OrviItemQuickInfoManager::requestQuickInfo(const Orvane::OrvGeoPoint& point,
                                                         std::int32_t radius,
                                                         const Orvane::OrvFeatureFilter& filter,
                                                         Completion completion) {
    std::uint64_t number = 0;
    {
        std::lock_guard guard(queueMutex_);
        number = ++lastNumber_;
        // A request not yet started is replaced: only the latest tap counts.
        waiting_ = Request{number, point, radius, filter, std::move(completion)};
    }
    wake_.notify_all();
    return number;
}

void OrviItemQuickInfoManager::Run() {
    for (;;) {
        Request request;
        Search search;
        {
            std::unique_lock guard(queueMutex_);
            wake_.wait(guard, [this] { return stopping_ || waiting_.has_value(); });
            if (stopping_) return;
            request = std::move(*waiting_);
            waiting_.reset();
            // A copy, so that setSearch can install another search while this one runs outside the
            // queue mutex.
            search = search_;
        }
        std::lock_guard running(lock_);
        Orvane::OrvList<Orvane::OrvFeatureInfo*> found;
        if (search) search(request.point, request.radius, request.filter, found);
        Results results;
        results.reserve(found.size());
        // The shared pointers take ownership, so the search must append objects that may be
        // deleted.
        for (Orvane::OrvFeatureInfo* info : found)
            results.emplace_back(std::shared_ptr<Orvane::OrvFeatureInfo>(info));
        bool overtaken = false;
        {
            std::lock_guard guard(queueMutex_);
            // If request 2 is queued while 1 runs, lastNumber_ is 2 and the answer to 1 is
            // dropped, leaving the earlier kept results untouched.
            overtaken = request.number != lastNumber_;
        }
        // An answer to a tap the user has already replaced is not shown.
        if (overtaken) continue;
        previous_ = results;
        hasPrevious_ = !results.empty();
        // Runs with the object lock held but not the queue mutex, so the completion may itself
        // queue a request.
        if (request.completion) request.completion(request.number, results);
    }
}

void OrviItemQuickInfoManager::deletePreviousQIRequest() {
    std::lock_guard guard(lock_);
    previous_.clear();
    hasPrevious_ = false;
}

bool OrviItemQuickInfoManager::hasPreviousQIRequest() {
    std::lock_guard guard(lock_);
    return hasPrevious_;
}

OrviItemQuickInfoManager::Results OrviItemQuickInfoManager::previousQIRequest() {
    std::lock_guard guard(lock_);
    return previous_;
}

void OrviItemQuickInfoManager::setHasPreviousQIRequest(bool present) {
    std::lock_guard guard(lock_);
    hasPrevious_ = present;
}

std::string OrviItemQuickInfoManager::recoveryURLForObjectWithName(
    const std::string& /*name*/, std::int32_t /*featureID*/, const OrviMercatorPoint& /*point*/) {
    return std::string();
}

std::unique_ptr<Orvane::OrvFeatureInfo>
OrviItemQuickInfoManager::recoveryFeatureInfoForObjectWithName(const std::string& /*name*/,
                                                               std::int32_t /*featureID*/,
                                                               const OrviMercatorPoint& /*point*/) {
    return nullptr;
}
