#pragma once
// The background chart search of a drawing context handing its results to a
// delegate as chart items. Records the engine delivers again during one
// search come back as the same item objects; a final delivery (status 0, 2,
// 3 or 4) ends the search and forgets them. The delegate is called on the
// search worker, never on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/features/orv_search.h"

class OrviItemGeo;

class OrviSearchModuleResultsProtocol {
public:
    virtual ~OrviSearchModuleResultsProtocol() = default;
    virtual void didReceiveSearchResults(const std::vector<std::shared_ptr<OrviItemGeo>>& results,
                                         std::int32_t status) = 0;
    virtual void didReceiveSearchProgress(float progress) = 0;
};

// The identity of one engine feature record (its address), usable as a key.
class OrviFeatureInfoIncapsulator {
public:
    static constexpr std::uint64_t kNoFeature = ~std::uint64_t{0};

    OrviFeatureInfoIncapsulator() = default;
    explicit OrviFeatureInfoIncapsulator(std::uint64_t id) : featureInfoID(id) {}

    bool operator==(const OrviFeatureInfoIncapsulator& other) const {
        return featureInfoID == other.featureInfoID;
    }
    std::size_t hash() const { return static_cast<std::size_t>(featureInfoID); }

    std::uint64_t featureInfoID = kNoFeature;
};

struct OrviFeatureInfoIncapsulatorHash {
    std::size_t operator()(const OrviFeatureInfoIncapsulator& key) const { return key.hash(); }
};

// Lock order: the delegate lock only, never held while the delegate runs.
class OrviSearchModule : public Orvane::OrvSearchModule {
public:
    // Region subset 3 when the region filter filters search results (its
    // bit 1) is set by the caller through SetRegionFilterSubSet.
    OrviSearchModule(Orvane::OrvContext& context, std::int32_t optionFilter, bool flag,
                     std::weak_ptr<OrviSearchModuleResultsProtocol> delegate);
    ~OrviSearchModule() override;

    // No more callbacks start after this returns.
    void resetDelegate();

    // Whether statuses end a search (the item cache is then emptied).
    static bool IsFinalStatus(std::int32_t status);

protected:
    void SearchResults(std::int32_t status, Orvane::OrvFeatureInfoList& list) override;
    void SearchProgress(float progress) override;

private:
    std::shared_ptr<OrviSearchModuleResultsProtocol> Delegate() const;

    mutable std::mutex mDelegateLock;
    std::weak_ptr<OrviSearchModuleResultsProtocol> delegate;
    // Touched only on the worker.
    std::unordered_map<OrviFeatureInfoIncapsulator, std::shared_ptr<OrviItemGeo>,
                       OrviFeatureInfoIncapsulatorHash>
        itemCache;
    std::vector<std::shared_ptr<OrviItemGeo>> results;
    OrviFeatureInfoIncapsulator lookupKey;
};
