#pragma once
// A subsystem's subscriptions to the global settings' change events
// (orv_global_settings_events.h) on the shared bus, held between the
// subsystem's counted power-up and power-down. The subsystem keeps one
// listener for the life of the process and names the events it follows in the
// function it gives here; a subsystem that also fills foundation hooks
// installs them there and takes them out in its leave function.

#include <memory>
#include <mutex>

namespace orv_bus::Detail {
class OrvSubscriber;
}

namespace Orvane {

class OrvSettingsListener {
public:
    // Subscribes the subsystem's handlers on the subscriber it is given.
    using Subscribe = void (*)(orv_bus::Detail::OrvSubscriber& subscriber);
    // Undoes what Subscribe did besides subscribing.
    using Leave = void (*)();

    // Both run under the listener's lock: `subscribe` at the first PowerUp,
    // `leave` (may be null) at the last PowerDown.
    explicit OrvSettingsListener(Subscribe subscribe, Leave leave = nullptr);
    // Unsubscribes when still powered up.
    ~OrvSettingsListener();
    OrvSettingsListener(const OrvSettingsListener&) = delete;
    OrvSettingsListener& operator=(const OrvSettingsListener&) = delete;

    // The first call subscribes; later ones are counted.
    void PowerUp();
    // The call matching the first PowerUp unsubscribes and returns only when
    // none of the handlers runs any more; a call without a matching PowerUp
    // does nothing. Never from inside a handler of the shared bus.
    void PowerDown();

private:
    std::mutex mMutex;
    int mUsers = 0;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> mSubscriber;
    Subscribe mSubscribe;
    Leave mLeave;
};

}  // namespace Orvane
