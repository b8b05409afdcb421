/*
 * Runs tasks, delayed performs and timers on one thread, in order of due time. Producers on any
 * thread insert items into items_, keyed by due instant and a sequence number; the serving thread
 * takes them one at a time through runOneDue() and sleeps in waitForWork() when nothing is due.
 * mutex_ guards the map and the flags, and it is released before a task or timer callback runs, so
 * callbacks may post, cancel or stop. The loop is also a clock listener: it reports its deadlines
 * and whether it has settled, so that a virtual clock can move from one deadline to the next.
 */
#include "host/runloop/host_run_loop.h"

#include "host/runloop/host_timer.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace host {
namespace {

thread_local RunLoop* tlBoundLoop = nullptr;

using SteadyTime = std::chrono::steady_clock::time_point;

// Longest sleep in places where another thread can change what the loop waits for without waking
// it.
constexpr std::chrono::milliseconds kConditionPollInterval{2};

// Items dropped under the loop's lock are destroyed after it is released:
// what a task captured may call back into the loop when it dies.
using Garbage = std::vector<std::function<void()>>;

}  // namespace

RunLoop::RunLoop() { registerClockListener(this); }

RunLoop::RunLoop(MainTag) : isMain_(true) { registerClockListener(this); }

RunLoop::~RunLoop() {
    // Unregistered first, so that the clock registry no longer holds a loop whose members are
    // being destroyed.
    unregisterClockListener(this);
    if (tlBoundLoop == this) {
        tlBoundLoop = nullptr;
    }
}

RunLoop& RunLoop::main() {
    // Never destroyed: pool threads may still post to it while the process exits.
    static RunLoop* const loop = new RunLoop(MainTag{});
    return *loop;
}

// On Linux the thread id of a process's initial thread equals the process id.
bool RunLoop::isMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

RunLoop& RunLoop::current() {
    // The main thread is recognised by its id and needs no binding, so its loop is found even if
    // bindToCurrentThread() was never called.
    if (isMainThread()) {
        return main();
    }
    if (tlBoundLoop == nullptr) {
        // A thread that is not a host::Thread gets a loop for its lifetime.
        thread_local std::unique_ptr<RunLoop> ownLoop;
        ownLoop = std::make_unique<RunLoop>();
        ownLoop->bindToCurrentThread();
    }
    return *tlBoundLoop;
}

void RunLoop::bindToCurrentThread() {
    {
        std::lock_guard lock(mutex_);
        owner_ = std::this_thread::get_id();
    }
    tlBoundLoop = this;
}

bool RunLoop::isCurrent() const {
    if (isMain_) {
        return isMainThread();
    }
    std::lock_guard lock(mutex_);
    return owner_ == std::this_thread::get_id();
}

void RunLoop::enqueue(Clock::TimePoint due, Item item) {
    {
        std::lock_guard lock(mutex_);
        // The sequence number separates items with the same due instant and makes them run in the
        // order they were queued.
        items_.emplace(Key{due.count(), sequence_++}, std::move(item));
        // Counted under the lock because waitForWork() compares this number with the one it saw
        // before sleeping; a notification alone could be taken for a spurious wake-up.
        ++wakeups_;
        if (waiter_ != nullptr) waiter_->wake();
    }
    cv_.notify_all();
}

void RunLoop::setWaiter(RunLoopWaiter* waiter) {
    std::lock_guard lock(mutex_);
    waiter_ = waiter;
    ++wakeups_;
}

void RunLoop::post(Task task) {
    Item item;
    item.task = std::move(task);
    // The clock is read under the lock so that the due instants of one
    // thread's posts never go backwards against their sequence.
    {
        std::lock_guard lock(mutex_);
        items_.emplace(Key{now().count(), sequence_++}, std::move(item));
        ++wakeups_;
        if (waiter_ != nullptr) waiter_->wake();
    }
    cv_.notify_all();
}

void RunLoop::postSync(const Task& task) {
    // On the loop's own thread the task runs at once, since waiting here would block the only
    // thread that could run it.
    if (isCurrent()) {
        task();
        return;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the posted task, because the caller may wake and return while the loop's thread
    // is still inside notify_all(). The task itself can be captured by reference, as the caller
    // stays here until it has run.
    auto done = std::make_shared<Done>();
    post([&task, done] {
        task();
        {
            std::lock_guard lock(done->mutex);
            done->done = true;
        }
        done->cv.notify_all();
    });
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->done; });
}

PerformToken RunLoop::postAfter(Duration delay, Task task) {
    Item item;
    item.task = std::move(task);
    item.token = PerformToken::makePending();
    PerformToken token = item.token;
    // A negative delay counts as zero: the item is due now, behind those already queued for the
    // same instant.
    enqueue(now() + std::max(delay, Duration(0)), std::move(item));
    return token;
}

PerformToken RunLoop::performAfter(const void* target, std::string name, PerformArgument argument,
                                   Duration delay, Task task) {
    Item item;
    item.task = std::move(task);
    item.token = PerformToken::makePending();
    item.target = target;
    item.name = std::move(name);
    item.argument = std::move(argument);
    // Marks the item for cancelPerforms(), which passes over work queued by post() and postAfter()
    // whatever target it is given.
    item.isPerform = true;
    PerformToken token = item.token;
    enqueue(now() + std::max(delay, Duration(0)), std::move(item));
    return token;
}

std::size_t RunLoop::cancelPerforms(const void* target) {
    // Declared before the lock guard, so it is destroyed after it and the tasks die with mutex_
    // released.
    Garbage garbage;
    std::size_t cancelled = 0;
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) {
        Item& item = it->second;
        // cancel() changes the token, so it comes last and is reached only for a matching item. It
        // returns false for a perform already cancelled through its token, which is then not
        // counted here.
        if (item.isPerform && item.target == target && item.token.cancel()) {
            garbage.push_back(std::move(item.task));
            it = items_.erase(it);
            ++cancelled;
        } else {
            ++it;
        }
    }
    return cancelled;
}

std::size_t RunLoop::cancelPerforms(const void* target, std::string_view name,
                                    const PerformArgument& argument) {
    Garbage garbage;
    std::size_t cancelled = 0;
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) {
        Item& item = it->second;
        if (item.isPerform && item.target == target && item.name == name &&
            item.argument == argument && item.token.cancel()) {
            garbage.push_back(std::move(item.task));
            it = items_.erase(it);
            ++cancelled;
        } else {
            ++it;
        }
    }
    return cancelled;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, Duration firstDelay) {
    Item item;
    // A timer item gets no token; whether it is still alive is asked of the timer itself.
    item.timer = timer;
    enqueue(now() + std::max(firstDelay, Duration(0)), std::move(item));
}

namespace {
bool isDead(const auto& item) {
    return item.token.isCancelled() || (item.timer && !item.timer->isValid());
}
}  // namespace

bool RunLoop::takeDue(Clock::TimePoint nowTime, Item& out, Clock::TimePoint& due) {
    std::vector<Item> garbage;
    std::lock_guard lock(mutex_);
    while (!items_.empty()) {
        auto first = items_.begin();
        // Cancelled items stay in the map until they reach the front, where they are dropped even
        // if they are not due yet.
        if (isDead(first->second)) {
            garbage.push_back(std::move(first->second));
            items_.erase(first);
            continue;
        }
        if (first->first.first > nowTime.count()) {
            return false;
        }
        due = Clock::TimePoint(first->first.first);
        out = std::move(first->second);
        items_.erase(first);
        // Set under the same lock that removes the item, so isSettled() cannot find it neither
        // pending nor running.
        running_ = true;
        return true;
    }
    return false;
}

void RunLoop::runItem(Item& item, Clock::TimePoint due) {
    if (item.timer) {
        std::shared_ptr<Timer> timer = item.timer;
        timer->fireFromLoop();
        // Asked after the callback, so a timer invalidated by its own firing is not queued again.
        if (timer->repeats() && timer->isValid()) {
            // Keep the phase; skip firings the loop was too late for. A
            // firing due exactly now is not late: the clock may have reached
            // it while the callback ran, and it must still fire.
            const auto interval = timer->interval().count();
            const auto nowUs = now().count();
            auto next = due.count() + interval;
            if (next < nowUs) {
                // Rounds the lateness up to whole intervals. With due 100, interval 50 and now
                // 270, next starts at 150, (120 + 49) / 50 gives 3, and the timer is queued for
                // 300. With now 250 the result is 250 itself, which still fires.
                next += ((nowUs - next + interval - 1) / interval) * interval;
            }
            enqueue(Clock::TimePoint(next), std::move(item));
        }
        return;
    }
    // The token may have been cancelled from another thread after takeDue() removed the item; the
    // exchange decides which side wins.
    if (item.token.tryStart()) {
        item.task();
    }
}

// Counts a run method as serving for as long as it is on the stack, whichever way it returns. A
// count rather than a flag lets runs nest.
class RunLoop::Serving {
public:
    explicit Serving(RunLoop& loop) : loop_(loop) { loop_.addServing(1); }
    ~Serving() { loop_.addServing(-1); }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    RunLoop& loop_;
};

void RunLoop::addServing(int delta) {
    {
        std::lock_guard lock(mutex_);
        serving_ += delta;
    }
    // A loop that stops serving counts as settled, so a waiting clock has to look again. The call
    // is made without mutex_, which isSettled() takes.
    notifyClockListenersMayHaveSettled();
}

bool RunLoop::runOneDue() {
    Item item;
    Clock::TimePoint due{};
    if (!takeDue(now(), item, due)) {
        return false;
    }
    struct Finished {
        RunLoop& loop;
        Item& item;
        ~Finished() {
            // What the item captured dies before the loop counts as idle:
            // its destructors may still post.
            item = Item{};
            {
                std::lock_guard lock(loop.mutex_);
                loop.running_ = false;
            }
            notifyClockListenersMayHaveSettled();
        }
    } finished{*this, item};
    runItem(item, due);
    return true;
}

bool RunLoop::isSettled(Clock::TimePoint at) const {
    std::lock_guard lock(mutex_);
    // Nobody is driving the loop, so waiting for its due items could last forever.
    if (serving_ == 0) {
        return true;
    }
    if (running_) {
        return false;
    }
    for (const auto& [key, item] : items_) {
        // Keys ascend, so the first one past the instant ends the search. At 500, a cancelled item
        // at 300 followed by one at 700 means settled; a live item at 300 does not.
        if (key.first > at.count()) {
            return true;
        }
        if (!isDead(item)) {
            return false;
        }
    }
    return true;
}

std::size_t RunLoop::runUntilIdle() {
    std::size_t count = 0;
    // Work posted by a running task is included once it is due. The count is of items taken, even
    // if a cancellation won just before the start.
    while (runOneDue()) {
        ++count;
    }
    return count;
}

void RunLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakeups_;
        if (waiter_ != nullptr) waiter_->wake();
    }
    cv_.notify_all();
}

void RunLoop::waitForWork(std::optional<Clock::TimePoint> clockLimit, SteadyTime realLimit) {
    const std::shared_ptr<Clock> clock = installedClock();
    std::unique_lock lock(mutex_);
    if (stopRequested_) {
        // The flag is left set; run() and runFor() clear it when they return because of it.
        return;
    }
    std::optional<Clock::TimePoint> wakeAt = clockLimit;
    for (const auto& [key, item] : items_) {
        if (!isDead(item)) {
            const Clock::TimePoint due(key.first);
            if (!wakeAt || due < *wakeAt) {
                wakeAt = due;
            }
            // The map is ordered by due time, so no later item can be earlier than the first live
            // one.
            break;
        }
    }
    if (wakeAt && *wakeAt <= clock->now()) {
        return;
    }
    SteadyTime until = realLimit;
    if (wakeAt) {
        // A virtual clock answers time_point::max() here, which leaves realLimit as the bound; its
        // moves wake the loop through clockMoved().
        until = std::min(until, clock->realDeadline(*wakeAt));
    }
    if (waiter_ != nullptr) {
        // The waiter sleeps outside the lock; a post made meanwhile wakes it
        // through wake(), which it keeps until its wait.
        RunLoopWaiter* const waiter = waiter_;
        lock.unlock();
        waiter->wait(until == SteadyTime::max() ? std::nullopt : std::optional<SteadyTime>(until));
        return;
    }
    // Read while the lock is still held, so a post made from here on changes the count and ends
    // the wait.
    const std::uint64_t seen = wakeups_;
    if (until == SteadyTime::max()) {
        cv_.wait(lock, [&] { return wakeups_ != seen || stopRequested_; });
    } else {
        cv_.wait_until(lock, until, [&] { return wakeups_ != seen || stopRequested_; });
    }
}

void RunLoop::runFor(Duration span) {
    const Serving serving(*this);
    const Clock::TimePoint end = now() + span;
    for (;;) {
        while (runOneDue()) {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                // Leaves only the inner loop; the check below then clears the request and returns,
                // so that a later run is not ended by it.
                break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        // Tested after the due items have run, so work due exactly at the end is included. On a
        // virtual clock at 0 with items at 30 and 80, a span of 50 stops at 30, then at 50, and
        // leaves the second item pending.
        if (now() >= end) {
            return;
        }
        const std::shared_ptr<Clock> clock = installedClock();
        if (auto* virtualClock = dynamic_cast<VirtualClock*>(clock.get())) {
            // A virtual clock moves only when told: this loop tells it, one
            // deadline at a time so that a stop() ends the run in time. While
            // another thread moves it, that thread's stops wake this loop;
            // the short bound only notices when it has finished.
            if (!virtualClock->tryAdvanceToNextDeadline(end)) {
                waitForWork(end, std::chrono::steady_clock::now() + kConditionPollInterval);
            }
            continue;
        }
        waitForWork(end, SteadyTime::max());
    }
}

// The time-out is machine time, and this method does not move a virtual clock; items due later on
// that clock wait until something else advances it.
bool RunLoop::runUntil(const std::function<bool()>& condition, Duration realTimeout) {
    const Serving serving(*this);
    const SteadyTime realEnd = std::chrono::steady_clock::now() + realTimeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (runOneDue()) {
            continue;
        }
        const SteadyTime realNow = std::chrono::steady_clock::now();
        if (realNow >= realEnd) {
            // Asked once more, so a condition that came true just before the time-out still
            // counts.
            return condition();
        }
        // Another thread may make the condition true without waking the loop.
        waitForWork(std::nullopt, std::min(realEnd, realNow + kConditionPollInterval));
    }
}

void RunLoop::run() {
    const Serving serving(*this);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        if (!runOneDue()) {
            waitForWork(std::nullopt, SteadyTime::max());
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        ++wakeups_;
        if (waiter_ != nullptr) waiter_->wake();
    }
    cv_.notify_all();
}

void RunLoop::discardPending() {
    std::map<Key, Item> dropped;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the items are cancelled and destroyed without the lock. Cancelling
        // the tokens keeps their holders from seeing dropped work as pending.
        dropped.swap(items_);
    }
    for (auto& [key, item] : dropped) {
        item.token.cancel();
    }
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [key, item] : items_) {
        if (!isDead(item)) {
            ++count;
        }
    }
    return count;
}

std::optional<Clock::TimePoint> RunLoop::nextDeadlineAfter(Clock::TimePoint after) {
    std::lock_guard lock(mutex_);
    // Times are whole microseconds, so adding 1 makes the search strictly later: after 500 it
    // begins at 501 and skips every item due at 500.
    for (auto it = items_.lower_bound(Key{after.count() + 1, 0}); it != items_.end(); ++it) {
        if (!isDead(it->second)) {
            return Clock::TimePoint(it->first.first);
        }
    }
    return std::nullopt;
}

void RunLoop::clockMoved(bool onOwnThread) {
    // On its own thread the loop runs the due work before returning to the clock. Otherwise it is
    // only woken, and its thread reads the new time itself.
    if (onOwnThread) {
        runUntilIdle();
    } else {
        wake();
    }
}

}  // namespace host
