#include "host/runloop/host_clock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace host {
namespace {

// Listeners outlive their registration: a loop unregisters in its
// destructor, which waits for this mutex, so a listener seen under the mutex
// is alive.
struct ListenerRegistry {
    std::mutex mutex;
    std::vector<ClockListener*> listeners;
};

// Never destroyed, like the main loop that registers here.
ListenerRegistry& registry() {
    static ListenerRegistry* const instance = new ListenerRegistry;
    return *instance;
}

struct InstalledClock {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
};

InstalledClock& installed() {
    static InstalledClock* const instance = new InstalledClock;
    return *instance;
}

// Wakes the loops of other threads and returns the calling thread's loops,
// which the caller runs inline once the registry lock is released.
std::vector<ClockListener*> wakeOthers() {
    std::vector<ClockListener*> own;
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (ClockListener* listener : reg.listeners) {
        if (listener->isOnOwnThread()) {
            own.push_back(listener);
        } else {
            listener->clockMoved(false);
        }
    }
    return own;
}

void announceMove() {
    for (ClockListener* listener : wakeOthers()) {
        listener->clockMoved(true);
    }
}

std::optional<Clock::TimePoint> earliestDeadlineAfter(Clock::TimePoint after) {
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    std::optional<Clock::TimePoint> earliest;
    for (ClockListener* listener : reg.listeners) {
        if (auto next = listener->nextDeadlineAfter(after)) {
            if (!earliest || *next < *earliest) {
                earliest = next;
            }
        }
    }
    return earliest;
}

}  // namespace

Clock::TimePoint RealClock::now() const {
    return std::chrono::duration_cast<TimePoint>(
        std::chrono::steady_clock::now().time_since_epoch());
}

std::chrono::steady_clock::time_point RealClock::realDeadline(TimePoint when) const {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(when));
}

VirtualClock::VirtualClock(TimePoint start) : nowUs_(start.count()) {}

Clock::TimePoint VirtualClock::now() const { return TimePoint(nowUs_.load()); }

std::chrono::steady_clock::time_point VirtualClock::realDeadline(TimePoint) const {
    return std::chrono::steady_clock::time_point::max();
}

void VirtualClock::advance(Duration by) {
    if (by.count() > 0) {
        advanceTo(now() + by);
    }
}

void VirtualClock::advanceTo(TimePoint to) {
    std::lock_guard lock(advanceMutex_);
    // Stop at every deadline on the way so that work falls due in time order;
    // deadlines already passed but not yet run by another thread's loop are
    // that loop's to catch up on, not a reason to stand still.
    for (;;) {
        const TimePoint current = now();
        const auto next = earliestDeadlineAfter(current);
        if (!next || *next > to) {
            break;
        }
        nowUs_.store(next->count());
        announceMove();
    }
    if (to > now()) {
        nowUs_.store(to.count());
    }
    announceMove();
}

void registerClockListener(ClockListener* listener) {
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.listeners.push_back(listener);
}

void unregisterClockListener(ClockListener* listener) {
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.listeners.erase(std::remove(reg.listeners.begin(), reg.listeners.end(), listener),
                        reg.listeners.end());
}

std::shared_ptr<Clock> installedClock() {
    InstalledClock& inst = installed();
    std::lock_guard lock(inst.mutex);
    return inst.clock;
}

Clock::TimePoint now() { return installedClock()->now(); }

std::shared_ptr<Clock> installClock(std::shared_ptr<Clock> replacement) {
    if (!replacement) {
        replacement = std::make_shared<RealClock>();
    }
    std::shared_ptr<Clock> previous;
    {
        InstalledClock& inst = installed();
        std::lock_guard lock(inst.mutex);
        previous = std::exchange(inst.clock, std::move(replacement));
    }
    // Waiting loops took their deadlines from the old clock: make them look
    // again. Nothing runs inline here; the new clock has not moved.
    wakeOthers();
    return previous;
}

ScopedVirtualClock::ScopedVirtualClock(Clock::TimePoint start)
    : clock_(std::make_shared<VirtualClock>(start)), previous_(installClock(clock_)) {}

ScopedVirtualClock::~ScopedVirtualClock() { installClock(previous_); }

}  // namespace host
