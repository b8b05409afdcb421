#pragma once

#include "host/runloop/host_clock.h"
#include "host/runloop/host_perform_token.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

// A thread's run loop: a serial queue of work for one thread. Work is run
// one item at a time on the owning thread, in order of the instant it falls
// due (a post falls due when posted), posts from one thread in the order
// they were made. The process's first thread owns the main loop; any other
// thread gets its loop on first use of current(), or from host::Thread.

namespace host {

class Timer;

using Task = std::function<void()>;

// Something outside the loop that the main loop's waits go through: a window
// system's event queue, so that the one thread sleeps until either its own
// events or the loop's work come. wait() returns when an outside event was
// handled, when wake() was called (from any thread, also before wait()
// began: a wake is never lost) or at `until` (none: no deadline).
class RunLoopWaiter {
public:
    virtual ~RunLoopWaiter() = default;
    virtual void wait(std::optional<std::chrono::steady_clock::time_point> until) = 0;
    virtual void wake() = 0;
};

// The argument of a selector-like delayed perform, compared by value when a
// request is cancelled by name and argument (nil, numbers, texts, an object
// by identity).
using PerformArgument =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, const void*>;

// Lock order: the clock-listener registry, then a loop's mutex, then the
// waiter's own locks (wake() is called under the loop's mutex, so that once
// setWaiter(nullptr) has returned no thread calls into the old waiter). Tasks
// and timer callbacks run without the loop's mutex held.
class RunLoop final : public ClockListener {
public:
    // A loop owned by whichever thread first runs or binds it.
    RunLoop();
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's loop (the process's first thread).
    static RunLoop& main();
    // The calling thread's loop.
    static RunLoop& current();
    static bool isMainThread();

    // Makes the calling thread this loop's owner (host::Thread does it at start).
    void bindToCurrentThread();
    bool isCurrent() const;

    // Queues `task` (FIFO with the other posts of the calling thread).
    void post(Task task);
    // Runs `task` on the owning thread and returns when it has run; inline
    // when called there already.
    void postSync(const Task& task);
    // Queues `task` to run `delay` after now on the installed clock.
    PerformToken postAfter(Duration delay, Task task);

    // Selector-like delayed performs, cancellable by target or by
    // target, name and argument.
    PerformToken performAfter(const void* target, std::string name, PerformArgument argument,
                              Duration delay, Task task);
    // Cancels every pending perform of `target`; the number cancelled.
    std::size_t cancelPerforms(const void* target);
    // Cancels the pending performs of `target` with this name and argument.
    std::size_t cancelPerforms(const void* target, std::string_view name,
                               const PerformArgument& argument);

    // Adds a timer (Timer::schedule calls this).
    void addTimer(const std::shared_ptr<Timer>& timer, Duration firstDelay);

    // Driving the loop; call on the owning thread.
    // Runs everything due now (including work the run makes due now) and
    // returns without waiting; the number of items run.
    std::size_t runUntilIdle();
    // Runs work as it falls due until the installed clock reaches now + `span`
    // or stop() is called. A virtual clock is moved there by the loop itself,
    // from deadline to deadline, as advance() moves it: nothing waits for
    // machine time or for another thread to move the clock.
    void runFor(Duration span);
    // Runs work until `condition` holds (checked after each item, on each
    // wake-up and every few milliseconds) or `realTimeout` of machine time has passed; true when
    // the condition held. The time-out is a safety net for tests with threads, so it is on the
    // machine's clock whatever clock is installed.
    bool runUntil(const std::function<bool()>& condition, Duration realTimeout);
    // Runs until stop().
    void run();
    // Makes the current or next run() / runFor() return after its item.
    void stop();

    // The main loop waits through `waiter` while it is set (null: its own
    // condition variable again). Not owned; call on the main thread.
    void setWaiter(RunLoopWaiter* waiter);

    // Drops all pending work, without running it (tests' tear-down).
    void discardPending();
    // Number of pending items (posts, performs and timers).
    std::size_t pendingCount() const;

    // ClockListener.
    std::optional<Clock::TimePoint> nextDeadlineAfter(Clock::TimePoint after) override;
    void clockMoved(bool onOwnThread) override;
    bool isOnOwnThread() const override { return isCurrent(); }
    // Settled unless the owner is serving the loop (in run(), runFor() or
    // runUntil(), or a started host::Thread that runs it) and runs an item
    // or has one due at or before `at`.
    bool isSettled(Clock::TimePoint at) const override;

private:
    // Marks the loop served from before its thread starts (see Serving).
    friend class Thread;
    void addServing(int delta);

    struct MainTag {};
    explicit RunLoop(MainTag);

    struct Item {
        Task task;
        PerformToken token;
        std::shared_ptr<Timer> timer;
        const void* target = nullptr;
        std::string name;
        PerformArgument argument;
        bool isPerform = false;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // due (us), sequence

    void enqueue(Clock::TimePoint due, Item item);
    // Pops the first item due at or before `now`; false when none is.
    bool takeDue(Clock::TimePoint now, Item& out, Clock::TimePoint& due);
    void runItem(Item& item, Clock::TimePoint due);
    bool runOneDue();
    // Marks the owner as serving the loop for the life of the guard.
    class Serving;
    void wake();
    // Waits until work may be due, the clock reaches `clockLimit`, the loop
    // is woken or the machine clock reaches `realLimit`.
    void waitForWork(std::optional<Clock::TimePoint> clockLimit,
                     std::chrono::steady_clock::time_point realLimit);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<Key, Item> items_;
    std::uint64_t sequence_ = 0;
    std::uint64_t wakeups_ = 0;
    bool stopRequested_ = false;
    int serving_ = 0;       // under mutex_: run(), runFor() and runUntil() calls on the stack
    bool running_ = false;  // under mutex_: an item taken and not yet finished
    const bool isMain_ = false;
    std::thread::id owner_;            // under mutex_; unused by the main loop
    RunLoopWaiter* waiter_ = nullptr;  // under mutex_
};

}  // namespace host
