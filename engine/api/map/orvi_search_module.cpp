/*
 * Turns the feature records of a background search into chart items and passes them to a weakly
 * held delegate. Each delivery fills the results list, reusing cached items by record address,
 * calls the delegate and empties the list again. The cache lasts across deliveries until a final
 * status. The delegate is the only member guarded by the lock.
 */
#include "engine/api/map/orvi_search_module.h"

#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/orvi_item_geo.h"

OrviSearchModule::OrviSearchModule(Orvane::OrvContext& context, std::int32_t optionFilter,
                                   bool flag,
                                   std::weak_ptr<OrviSearchModuleResultsProtocol> delegate)
    : Orvane::OrvSearchModule(context, optionFilter, flag), delegate(std::move(delegate)) {}

// The worker must end while the operations below can still run.
OrviSearchModule::~OrviSearchModule() { ShutDown(); }

void OrviSearchModule::resetDelegate() {
    std::lock_guard lock(mDelegateLock);
    delegate.reset();
}

// The strong reference keeps the receiver alive through its callback, while the lock is already
// released when the callback runs.
std::shared_ptr<OrviSearchModuleResultsProtocol> OrviSearchModule::Delegate() const {
    std::lock_guard lock(mDelegateLock);
    return delegate.lock();
}

bool OrviSearchModule::IsFinalStatus(std::int32_t status) {
    return status == 0 || status == 2 || status == 3 || status == 4;
}

void OrviSearchModule::SearchResults(std::int32_t status, Orvane::OrvFeatureInfoList& list) {
    const auto receiver = Delegate();
    if (!receiver) return;
    // With a negative search type nothing is cached, and each delivery builds new items.
    const bool keepItems = GetSearchType() >= 0;
    for (Orvane::OrvFeatureInfo* record : list) {
        // An address identifies a record only while that record lives, so cached entries must not
        // be carried into another search.
        lookupKey.featureInfoID = reinterpret_cast<std::uintptr_t>(record);
        if (const auto it = itemCache.find(lookupKey); it != itemCache.end()) {
            results.push_back(it->second);
            continue;
        }
        const std::int32_t category = record->GetCategoryID();
        std::shared_ptr<OrviItemGeo> item;
        if (category == Orvane::OrvFeatureInfo::kTideStationCategory ||
            category == Orvane::OrvFeatureInfo::kCurrentStationCategory) {
            item = std::make_shared<OrviItemGeoTideCurrent>(*record);
        } else {
            item = std::make_shared<OrviItemGeoStandard>(*record);
        }
        results.push_back(item);
        // The list took its own reference above; after this move the local pointer is empty, so
        // the order matters.
        if (keepItems) itemCache.emplace(lookupKey, std::move(item));
    }
    // Emptying the cache first does no harm to this delivery, as the results list still owns its
    // items. Status 1, for example, keeps the cache.
    if (IsFinalStatus(status)) itemCache.clear();
    receiver->didReceiveSearchResults(results, status);
    // The receiver was given a reference to this list, so it must copy whatever it wants to keep.
    results.clear();
}

void OrviSearchModule::SearchProgress(float progress) {
    if (const auto receiver = Delegate()) receiver->didReceiveSearchProgress(progress);
}
