#pragma once
// The engine half of the reachability monitor: a message thread of its own
// on which the platform half's start and stop and every connectivity check
// run, one after another in posting order, so that no caller waits on the
// network. The platform half derives from it, supplies the four platform
// operations and feeds the system's status changes in through
// NetworkStatusDidChange.
//
// A connectivity check, for a status other than 0, probes the addresses in
// order with a HEAD request of the engine's request stack (redirects
// followed, at most 2; 6 s to connect and 6 s for the whole request); the
// first answer 200 makes the internet available. Status 0, or no answer 200,
// makes it unavailable. InternetConnectionChange runs on this thread only
// when that verdict flips; it starts out unavailable. An address without a
// scheme is probed over https, with every TLS check on.
//
// Lock order: the post mutex, then the message queue's; neither is held
// while a message runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/foundation/worker/c_base_msg_interface.h"
#include "engine/foundation/worker/c_tsafe_queue.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvReachability : public OrvThread {
public:
    // As the platform half reports it: 0 not reachable, 1 through Wi-Fi or a
    // local network, 2 through the cellular network.
    using NetworkStatus = std::int32_t;

    // Keeps the addresses in the given order. The thread starts with the
    // first message (once the subclass is complete).
    explicit OrvReachability(std::vector<UNI::String> addresses);
    // Joins the thread. The platform half calls ShutDown before its own
    // operations become unusable; when it did not, messages still queued are
    // dropped unrun, since they would call into a half already gone.
    ~OrvReachability() override;
    OrvReachability(const OrvReachability&) = delete;
    OrvReachability& operator=(const OrvReachability&) = delete;

    // Queues StartNotifier with the first address (empty when there is none).
    void StartReachability();
    // Queues StopNotifier.
    void StopReachability();
    // StopReachability, then an exit queued behind it: returns once
    // everything queued before has run (checks included) and the thread has
    // ended. Messages posted afterwards are dropped. A second call returns at
    // once. Never call it on the reachability thread.
    void ShutDown();

    // The system reported a change (any thread): queues a connectivity check
    // for the status, stores it, and runs ReachabilityStatusChange on the
    // caller's thread.
    void NetworkStatusDidChange(NetworkStatus status);

    NetworkStatus GetNetworkStatus() const { return mStatus.load(); }
    bool InternetConnectionAvailable() const { return mInternet.load(); }
    const std::vector<UNI::String>& Addresses() const { return mAddresses; }

    // The HTTP status of one probe of the address (0 when it brought no
    // answer: refused, timed out, not https, bad address), with the current
    // probe time-outs.
    static std::int32_t ProbeStatus(const UNI::String& address);

protected:
    virtual void StartNotifier(const UNI::String& address) const = 0;
    virtual void StopNotifier() const = 0;
    virtual void ReachabilityStatusChange() const = 0;
    virtual void InternetConnectionChange() const = 0;

    int Run() override;

private:
    struct NotifierMsg;
    struct CheckConnectivityMsg;
    struct ExitMsg;

    // False (the message deleted unrun) once the exit is queued.
    bool Post(CBaseMsgInterface* message);
    void CheckConnectivity(NetworkStatus status);
    // Deletes what is left in the queue after the loop ended.
    void DropQueued();

    const std::vector<UNI::String> mAddresses;
    std::atomic<bool> mRunning{true};
    std::atomic<NetworkStatus> mStatus{0};
    std::atomic<bool> mInternet{false};
    // Set while the base destructor ends a thread its subclass left running:
    // what is still queued must not reach the subclass any more.
    std::atomic<bool> mOrphaned{false};

    CTSafeQueue<CBaseMsgInterface*> mQueue;
    std::mutex mPostMutex;  // orders posts against the exit; guards the two below
    bool mExitQueued = false;
    bool mThreadStarted = false;
};

}  // namespace Orvane
