/*
 * Counts a subsystem's power-ups and keeps one bus subscriber from the first to the last matching
 * power-down, with mMutex guarding both.
 */
#include "engine/foundation/settings/orv_settings_listener.h"

#include <utility>

#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"

namespace Orvane {

OrvSettingsListener::OrvSettingsListener(Subscribe subscribe, Leave leave)
    : mSubscribe(subscribe), mLeave(leave) {}

OrvSettingsListener::~OrvSettingsListener() = default;

void OrvSettingsListener::PowerUp() {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mUsers++ > 0) return;
    orv_bus::Detail::OrvEventBus* bus = OrviBus::GetSharedBus();
    // The user stays counted without a bus, so later power-ups do not try again until the count
    // has returned to zero.
    if (bus == nullptr) return;
    mSubscriber = std::make_unique<orv_bus::Detail::OrvSubscriber>(*bus);
    mSubscribe(*mSubscriber);
}

void OrvSettingsListener::PowerDown() {
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> leaving;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        if (mUsers == 0) return;
        if (--mUsers > 0) return;
        // Runs while the handlers are still subscribed; the subscriber is destroyed only
        // afterwards.
        if (mLeave != nullptr) mLeave();
        leaving = std::move(mSubscriber);
    }
    // Destroyed unlocked: it waits for handlers still running on other
    // threads, and a power-up meanwhile simply subscribes anew.
    leaving.reset();
}

}  // namespace Orvane
