/*
 * Lets a client's time-outs pass without real waiting. The client thread blocks in PollUntil or
 * WaitUntil, which publish the kind of wait and its deadline; the test thread sees this through
 * AwaitBlocked or AdvanceToDeadline, which jumps the time to that deadline and wakes the client.
 * Poll waits are woken through an eventfd, pauses through the client's own condition variable.
 * There is one set of wait fields, so one thread may be blocked at a time.
 */
#include "engine/net/tests/support/virtual_ntp_clock.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "engine/net/orv_network_socket.h"
#include "tests/support/generous_wait.h"

namespace nettest {

VirtualNtpClock::VirtualNtpClock() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) std::abort();
}

VirtualNtpClock::~VirtualNtpClock() { ::close(wake_); }

VirtualNtpClock::TimePoint VirtualNtpClock::Now() {
    std::lock_guard lock(mutex_);
    return now_;
}

std::chrono::milliseconds VirtualNtpClock::Elapsed() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - TimePoint());
}

int VirtualNtpClock::PollUntil(std::vector<int>* descriptors, TimePoint deadline) {
    if (descriptors == nullptr || descriptors->empty()) return -1;
    for (;;) {
        bool due = false;
        {
            std::lock_guard lock(mutex_);
            due = now_ >= deadline;
            if (!due) {
                blocked_ = true;
                wait_ = Wait::kAnswers;
                deadline_ = deadline;
                waiterWakeUp_ = nullptr;
                waiterMutex_ = nullptr;
                changed_.notify_all();
            }
        }
        // A datagram already there counts even when the time is up, as the
        // platform's poll reports it before the time-out.
        std::vector<int> polled = *descriptors;
        polled.push_back(wake_);
        // While time remains the poll has no time limit: only a datagram or a write to the eventfd
        // ends it.
        const int result = Orvane::Net::OrvNetworkSocketImpl::Poll(&polled, due ? 0 : -1);
        {
            std::lock_guard lock(mutex_);
            blocked_ = false;
        }
        if (result < 0 && result != -2) return result;
        std::vector<int> readable;
        for (const int descriptor : polled) {
            if (descriptor == wake_) {
                std::uint64_t count = 0;
                // Reading sets the counter back to zero; left as it is, it would end the next poll
                // at once.
                [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            } else if (result > 0) {
                readable.push_back(descriptor);
            }
        }
        if (!readable.empty()) {
            *descriptors = readable;
            return static_cast<int>(readable.size());
        }
        // A wake-up alone ends here with due still false, so the loop runs again, sees the new
        // time, polls once without waiting and then answers -2.
        if (due) return -2;
    }
}

void VirtualNtpClock::WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                                TimePoint deadline) {
    {
        // The caller already holds its own mutex, so the order is caller's first, clock's second;
        // AdvanceToDeadline has to keep to it.
        std::lock_guard own(mutex_);
        if (now_ >= deadline) return;
        blocked_ = true;
        wait_ = Wait::kPause;
        deadline_ = deadline;
        waiterWakeUp_ = &wakeUp;
        waiterMutex_ = lock.mutex();
        changed_.notify_all();
    }
    // Releases the caller's mutex while waiting, which is what lets AdvanceToDeadline take it and
    // send the wake-up.
    wakeUp.wait(lock);
    std::lock_guard own(mutex_);
    blocked_ = false;
}

bool VirtualNtpClock::AwaitBlocked(Wait wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, testsupport::kGenerousWait,
                             [&] { return blocked_ && wait_ == wait && deadline_ > now_; });
}

std::optional<VirtualNtpClock::Blocked> VirtualNtpClock::AdvanceToDeadline() {
    std::unique_lock own(mutex_);
    // A wait whose deadline has come is ending already.
    if (!changed_.wait_for(own, testsupport::kGenerousWait,
                           [&] { return blocked_ && deadline_ > now_; })) {
        return std::nullopt;
    }
    // Taken before the time moves: at 2 s with a deadline of 5 s it reports 3000 ms.
    const Blocked seen{wait_,
                       std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now_)};
    if (wait_ == Wait::kAnswers) {
        now_ = deadline_;
        blocked_ = false;
        own.unlock();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
        return seen;
    }
    // The waiter's mutex first: the client holds it from its test of the
    // time to its wait, so the wake-up cannot fall in between.
    std::mutex* waiterMutex = waiterMutex_;
    std::condition_variable* waiterWakeUp = waiterWakeUp_;
    const TimePoint deadline = deadline_;
    // Holding the clock's mutex while taking the waiter's would reverse the order used in
    // WaitUntil and could deadlock.
    own.unlock();
    std::lock_guard waiterLock(*waiterMutex);
    own.lock();
    // The clock was unlocked for a moment, so the time is compared again and never set back.
    if (now_ < deadline) now_ = deadline;
    blocked_ = false;
    own.unlock();
    waiterWakeUp->notify_all();
    return seen;
}

}  // namespace nettest
