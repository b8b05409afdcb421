/*
 * Collects chart items at a point by asking the subscribed overlays in turn. Both queries walk a
 * copy of the subscription list: the real-time one stops at the first item found, the full one
 * gathers everything. Subscribers run on the calling thread, while the real-time answer is
 * delivered through a global queue.
 */
#include "app/objectinfo/quick_info_manager.h"

#include "app/ui/orvi_factory_slot.h"
#include "host/runloop/host_global_queue.h"

namespace brisel {
namespace {
SharedSlot<QuickInfoManager>& ManagerSlot() {
    static SharedSlot<QuickInfoManager> slot([] { return std::make_shared<QuickInfoManager>(); });
    return slot;
}
}  // namespace

void QuickInfoManager::addSubscriber(const std::shared_ptr<QuickInfoSubscriber>& subscriber,
                                     bool realTime) {
    if (!subscriber) return;
    std::lock_guard lock(mutex_);
    // Duplicates are not filtered: a subscriber added twice is asked twice, and its items are
    // listed twice.
    subscriptions_.push_back({subscriber, realTime});
}

// Returns a copy, so the mutex is free while subscribers are being called and one of them may add
// a subscriber without deadlock; the newcomer is asked from the next query on.
std::vector<QuickInfoManager::Subscription> QuickInfoManager::subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
}

void QuickInfoManager::getRealTimeInfoBoxItem(const NMercatorPoint& point, Completion completion) {
    // The subscribers are overlays of the main thread, so they are asked
    // here; only the answer travels, as the engine's answer would.
    std::shared_ptr<OrviItem> found;
    for (const Subscription& s : subscriptions()) {
        if (!s.realTime) continue;
        // A destroyed subscriber is skipped, though its entry stays in the list.
        if (auto subscriber = s.subscriber.lock()) {
            found = subscriber->shortQuickInfoAtGeoPoint(point);
            if (found) break;
        }
    }
    if (!completion) return;
    // Also runs when nothing was found, with a null item.
    host::global_queue::async(host::QueuePriority::Default,
                              [completion = std::move(completion), found] { completion(found); });
}

std::optional<std::vector<std::shared_ptr<OrviItem>>> QuickInfoManager::getQuickItemListAtGeoPoint(
    const NMercatorPoint& point) {
    std::vector<std::shared_ptr<OrviItem>> items;
    for (const Subscription& s : subscriptions()) {
        if (auto subscriber = s.subscriber.lock()) {
            for (auto& item : subscriber->doQuickInfoAtGeoPoint(point)) {
                if (item) items.push_back(std::move(item));
            }
        }
    }
    if (items.empty()) return std::nullopt;
    return items;
}

QuickInfoManager& SharedQuickInfoManager() { return *ManagerSlot().get(); }
void SetQuickInfoManagerForTests(std::shared_ptr<QuickInfoManager> manager) {
    ManagerSlot().set(std::move(manager));
}

}  // namespace brisel
