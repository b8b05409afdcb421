#pragma once
// A clock for the trusted-time client's tests that moves only when told to.
// The client's waits are tracked, so a test moves time exactly to the end
// of the wait the client sits in (for answers, or between attempts) and
// sees which wait it was and how long it would have lasted.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/net/mwc_ntp_client.h"

namespace nettest {

class VirtualNtpClock : public mwc::NTPClient::Clock {
public:
    enum class Wait { kAnswers, kPause };
    struct Blocked {
        Wait wait;
        // From the moment the test saw it to its deadline.
        std::chrono::milliseconds left;
    };

    VirtualNtpClock();
    ~VirtualNtpClock() override;

    TimePoint Now() override;
    int PollUntil(std::vector<int>* descriptors, TimePoint deadline) override;
    void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                   TimePoint deadline) override;

    // Virtual time since the clock was made.
    std::chrono::milliseconds Elapsed();
    // Waits (generously) until the client sits in a wait that only time
    // ends, then moves time to that wait's deadline; nothing when the client
    // never got there.
    std::optional<Blocked> AdvanceToDeadline();
    // True once the client sits in a wait of that kind (time not moved).
    bool AwaitBlocked(Wait wait);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_{};
    int wake_ = -1;  // written when time moves, in every poll of the client
    bool blocked_ = false;
    Wait wait_ = Wait::kAnswers;
    TimePoint deadline_{};
    std::condition_variable* waiterWakeUp_ = nullptr;
    std::mutex* waiterMutex_ = nullptr;
};

}  // namespace nettest
