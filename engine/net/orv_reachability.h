#pragma once
// The engine half of the reachability monitor: a thread of its own that runs
// start, stop and connectivity checks one after another, and decides whether
// the internet is really there by probing addresses over HTTP. The platform
// half derives from it and supplies the four platform operations.
//
// A connectivity check probes each address in order with a HEAD request
// (6 s to connect, 6 s for the whole request) while the network status is
// not 0; the first answer with status 200 makes the internet available, no
// such answer (or status 0) makes it unavailable. InternetConnectionChange
// runs only when that verdict flips; it starts out unavailable.
//
// Lock order: the message queue's mutex only; platform operations are called
// without it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvane {

class OrvReachability {
public:
    // The engine's network status numbers: 0 not reachable, 1 reachable over
    // a non-cellular link, 2 over the cellular network.
    using NetworkStatus = int;

    // Keeps the addresses (an address without a scheme is probed over http)
    // and starts the message thread.
    explicit OrvReachability(std::vector<std::string> addresses);
    // Subclasses call ShutDown in their destructor, before their platform
    // operations become unusable; this one only makes sure of it.
    virtual ~OrvReachability();
    OrvReachability(const OrvReachability&) = delete;
    OrvReachability& operator=(const OrvReachability&) = delete;

    // Queues a start message carrying the first address (empty when none);
    // the thread then runs StartNotifier with it.
    void StartReachability();
    // Queues a stop message; the thread then runs StopNotifier.
    void StopReachability();
    // Stops: drops the queued messages, aborts a probe in flight, ends the
    // thread and waits for it. Idempotent.
    void ShutDown();

    NetworkStatus GetNetworkStatus() const { return mStatus.load(); }
    bool InternetConnectionAvailable() const { return mInternet.load(); }

    // The system reported a change: queues a connectivity check for the
    // status, stores it and runs ReachabilityStatusChange on this thread.
    void NetworkStatusDidChange(NetworkStatus status);

    const std::vector<std::string>& Addresses() const { return mAddresses; }

    // HTTP status of one HEAD request, 0 when no answer came (refused,
    // timed out, aborted, bad address). Only http and https are spoken and
    // redirects are not followed: the probe judges the address itself.
    static long ProbeStatus(const std::string& address, std::chrono::milliseconds connectTimeout,
                            std::chrono::milliseconds operationTimeout,
                            const std::atomic<bool>* abort = nullptr);

protected:
    virtual void StartNotifier(const std::string& host) = 0;
    virtual void StopNotifier() = 0;
    virtual void ReachabilityStatusChange() = 0;
    virtual void InternetConnectionChange() = 0;

private:
    struct Message {
        enum Kind { kStart, kStop, kCheck } kind;
        std::string host;
        NetworkStatus status = 0;
    };

    void Post(Message message);
    void Loop();
    void Check(NetworkStatus status);

    const std::vector<std::string> mAddresses;
    std::atomic<NetworkStatus> mStatus{0};
    std::atomic<bool> mInternet{false};
    std::atomic<bool> mStopping{false};

    std::mutex mQueueMutex;
    std::condition_variable mQueueReady;
    std::deque<Message> mQueue;
    bool mQuit = false;
    std::once_flag mShutDownOnce;
    std::thread mThread;
};

}  // namespace Orvane
