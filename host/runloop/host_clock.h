#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The time source behind every delay, timer and time-out of the host layer.
// Production runs on the monotonic clock; tests install a virtual clock and
// move it by hand, so behaviour that spans seconds is checked in microseconds.

namespace host {

// All host timings are whole microseconds.
using Duration = std::chrono::microseconds;

// A delay given in (fractional) seconds, the unit the callers think in.
constexpr Duration seconds(double value) {
    return Duration(static_cast<std::int64_t>(value * 1'000'000.0 + (value < 0 ? -0.5 : 0.5)));
}

class Clock {
public:
    // An instant on this clock: the time since the clock's own origin.
    using TimePoint = std::chrono::microseconds;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;

    // The steady-clock instant at which `when` falls due, for a thread that
    // waits for it; time_point::max() for a clock that only moves when told
    // to (the waiter is woken by the move instead).
    virtual std::chrono::steady_clock::time_point realDeadline(TimePoint when) const = 0;
};

// The monotonic clock of the machine (CLOCK_MONOTONIC through steady_clock).
class RealClock final : public Clock {
public:
    TimePoint now() const override;
    std::chrono::steady_clock::time_point realDeadline(TimePoint when) const override;
};

// A clock that stands still until advance() moves it. Moving it runs
// everything that falls due on the way, in time order: the clock stops at
// each due instant, the loops see it, and the loop of the calling thread runs
// its due work inline before the clock moves on. Loops of other threads are
// woken at each stop and run that work on their own threads; the move waits
// at each stop until they have (and until what they handed to the calling
// thread's loop has run there), so that when advance() returns everything
// the move released has run, wherever it runs. A thread that never settles
// (its work blocked on something the caller does only after the move) is
// waited for kSettleSafetyNet of machine time, a hang detector reported on
// the standard error, never a timing a test relies on.
class VirtualClock final : public Clock {
public:
    static constexpr std::chrono::seconds kSettleSafetyNet{10};

    explicit VirtualClock(TimePoint start = TimePoint(0));

    TimePoint now() const override;
    std::chrono::steady_clock::time_point realDeadline(TimePoint when) const override;

    // Moves the clock forward by `by` (negative values are ignored).
    void advance(Duration by);
    // Moves the clock forward to `to` (earlier instants are ignored).
    void advanceTo(TimePoint to);
    // Moves the clock to the earliest pending deadline after now, or to
    // `limit` when none comes before it (one stop of advanceTo). False, and
    // nothing moved, while another thread moves the clock.
    bool tryAdvanceToNextDeadline(TimePoint limit);

private:
    // Stops at `at`: tells the loops and waits until they have settled.
    void stopAt(TimePoint at);

    std::atomic<std::int64_t> nowUs_;
    std::recursive_mutex
        advanceMutex_;  // one advance at a time; a task run inline may advance again
};

// Something that keeps deadlines on the installed clock (a run loop). The
// registry below tells it when the clock moves or is replaced.
class ClockListener {
public:
    virtual ~ClockListener() = default;
    // The earliest pending deadline strictly after `after`, if any.
    virtual std::optional<Clock::TimePoint> nextDeadlineAfter(Clock::TimePoint after) = 0;
    // The clock moved or was replaced: re-read it. Called on the thread that
    // moved the clock, without the registry lock held when `onOwnThread`.
    virtual void clockMoved(bool onOwnThread) = 0;
    // True when the calling thread is the listener's own thread.
    virtual bool isOnOwnThread() const = 0;
    // False while work due at or before `at` waits for the listener's
    // thread or runs there; a listener whose thread is not serving its work
    // is settled (nothing would run it). A moved virtual clock waits for it.
    virtual bool isSettled(Clock::TimePoint /*at*/) const { return true; }
};

// Tells a virtual clock waiting for listeners to settle that one may have
// (a loop finished an item); cheap when nobody waits.
void notifyClockListenersMayHaveSettled();

void registerClockListener(ClockListener* listener);
void unregisterClockListener(ClockListener* listener);

// The installed clock; the real clock unless a test installed another.
std::shared_ptr<Clock> installedClock();
// The installed clock's time.
Clock::TimePoint now();
// Installs `replacement` (null restores the real clock) and returns the clock
// that was installed. Install before scheduling: deadlines already taken stay
// expressed in the old clock's time.
std::shared_ptr<Clock> installClock(std::shared_ptr<Clock> replacement);

// Installs a fresh virtual clock for the scope of a test.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(Clock::TimePoint start = Clock::TimePoint(0));
    ~ScopedVirtualClock();
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;

    VirtualClock& clock() { return *clock_; }
    void advance(Duration by) { clock_->advance(by); }
    Clock::TimePoint now() const { return clock_->now(); }

private:
    std::shared_ptr<VirtualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

}  // namespace host
