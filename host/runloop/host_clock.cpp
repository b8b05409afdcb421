#include "host/runloop/host_clock.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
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

// Where a moving virtual clock waits for other threads' loops: woken each
// time one of them finishes an item.
struct SettleSignal {
    std::mutex mutex;
    std::condition_variable cv;
    std::uint64_t generation = 0;
};

SettleSignal& settleSignal() {
    static SettleSignal* const instance = new SettleSignal;
    return *instance;
}

// True when every listener of another thread has settled at `at`.
bool othersSettled(Clock::TimePoint at) {
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return std::all_of(reg.listeners.begin(), reg.listeners.end(), [at](ClockListener* listener) {
        return listener->isOnOwnThread() || listener->isSettled(at);
    });
}

// True when the calling thread's own loops have nothing due at `at`.
bool ownSettled(Clock::TimePoint at) {
    ListenerRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return std::all_of(reg.listeners.begin(), reg.listeners.end(), [at](ClockListener* listener) {
        if (!listener->isOnOwnThread()) return true;
        const auto first = listener->nextDeadlineAfter(Clock::TimePoint::min());
        return !first || *first > at;
    });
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
    // Stop at every deadline on the way so that work falls due in time order.
    for (;;) {
        const auto next = earliestDeadlineAfter(now());
        if (!next || *next > to) {
            break;
        }
        stopAt(*next);
    }
    stopAt(std::max(to, now()));
}

bool VirtualClock::tryAdvanceToNextDeadline(TimePoint limit) {
    std::unique_lock lock(advanceMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    const auto next = earliestDeadlineAfter(now());
    stopAt(std::max(next && *next < limit ? *next : limit, now()));
    return true;
}

void VirtualClock::stopAt(TimePoint at) {
    nowUs_.store(at.count());
    const auto giveUp = std::chrono::steady_clock::now() + kSettleSafetyNet;
    SettleSignal& signal = settleSignal();
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(signal.mutex);
            seen = signal.generation;
        }
        // Wakes the other threads' loops and runs the calling thread's own
        // due work, which may be what another thread waits for.
        announceMove();
        if (othersSettled(at) && ownSettled(at)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            std::fprintf(stderr,
                         "host: the virtual clock moved on at %lld us without another thread's "
                         "work settling (blocked on the thread that moves the clock?)\n",
                         static_cast<long long>(at.count()));
            return;
        }
        // A finished item wakes this; the short bound covers work handed to
        // this thread's own loop, which signals nothing.
        std::unique_lock lock(signal.mutex);
        signal.cv.wait_for(lock, std::chrono::milliseconds(1),
                           [&] { return signal.generation != seen; });
    }
}

void notifyClockListenersMayHaveSettled() {
    SettleSignal& signal = settleSignal();
    {
        std::lock_guard lock(signal.mutex);
        ++signal.generation;
    }
    signal.cv.notify_all();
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
