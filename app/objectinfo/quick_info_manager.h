#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/features/orvi_item.h"

// What lies at a point of the chart, gathered from the overlays that
// subscribe (markers, AIS targets, live positions, routes, tracks). Real-time
// subscribers are also asked while the map moves. The least manager asks the
// subscribers only: the engine's own objects join once the object-info
// screens install their manager. Main thread, except where said.
namespace brisel {

class QuickInfoSubscriber {
public:
    virtual ~QuickInfoSubscriber() = default;
    // All the subscriber's items at the point.
    virtual std::vector<std::shared_ptr<OrviItem>> doQuickInfoAtGeoPoint(
        const NMercatorPoint& /*point*/) {
        return {};
    }
    // The first item found there.
    virtual std::shared_ptr<OrviItem> shortQuickInfoAtGeoPoint(const NMercatorPoint& /*point*/) {
        return nullptr;
    }
};

class QuickInfoManager {
public:
    using Completion = std::function<void(std::shared_ptr<OrviItem> item)>;
    virtual ~QuickInfoManager() = default;

    // Subscribers are held weakly, in subscription order.
    virtual void addSubscriber(const std::shared_ptr<QuickInfoSubscriber>& subscriber,
                               bool realTime);
    // The first real-time subscriber's short item at the point, or none; the
    // completion runs off the main queue.
    virtual void getRealTimeInfoBoxItem(const NMercatorPoint& point, Completion completion);
    // Every subscriber's items at the point; none when there are none.
    virtual std::optional<std::vector<std::shared_ptr<OrviItem>>> getQuickItemListAtGeoPoint(
        const NMercatorPoint& point);

    struct Subscription {
        std::weak_ptr<QuickInfoSubscriber> subscriber;
        bool realTime = false;
    };
    std::vector<Subscription> subscriptions() const;

private:
    mutable std::mutex mutex_;
    std::vector<Subscription> subscriptions_;
};

QuickInfoManager& SharedQuickInfoManager();
// Replaces the shared manager (null: a fresh least one on next use).
void SetQuickInfoManagerForTests(std::shared_ptr<QuickInfoManager> manager);

}  // namespace brisel
