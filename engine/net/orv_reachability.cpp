#include "engine/net/orv_reachability.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_reachability_internal.h"

namespace Orvane {

namespace reachability_internal {

namespace {

std::mutex& TimeoutsMutex() {
    static std::mutex mutex;
    return mutex;
}

ProbeTimeouts& Timeouts() {
    static ProbeTimeouts timeouts;
    return timeouts;
}

}  // namespace

ProbeTimeouts CurrentProbeTimeouts() {
    std::lock_guard lock(TimeoutsMutex());
    return Timeouts();
}

void SetProbeTimeouts(ProbeTimeouts timeouts) {
    std::lock_guard lock(TimeoutsMutex());
    Timeouts() = timeouts;
}

}  // namespace reachability_internal

namespace {

// The request stack takes whole seconds; a shorter time-out still waits one.
std::int32_t ProbeSeconds(std::chrono::milliseconds span) {
    const auto seconds = (span.count() + 999) / 1000;
    return static_cast<std::int32_t>(std::clamp<long long>(seconds, 1, 3600));
}

UNI::String ProbeUrl(const UNI::String& address) {
    if (std::strstr(address.cString(), "://") != nullptr) return address;
    return UNI::String("https://") + address;
}

}  // namespace

struct OrvReachability::NotifierMsg : CAutoFreeMsg<NotifierMsg> {
    OrvReachability* reachability = nullptr;
    UNI::String address;
    bool start = false;

    void Reset() override {
        reachability = nullptr;
        address.clear();
        start = false;
    }
    void DoExec() override {
        if (reachability->mOrphaned) return;
        if (start) {
            reachability->StartNotifier(address);
        } else {
            reachability->StopNotifier();
        }
    }
};

struct OrvReachability::CheckConnectivityMsg : CAutoFreeMsg<CheckConnectivityMsg> {
    OrvReachability* reachability = nullptr;
    NetworkStatus status = 0;

    void Reset() override {
        reachability = nullptr;
        status = 0;
    }
    void DoExec() override {
        if (reachability->mOrphaned) return;
        reachability->CheckConnectivity(status);
    }
};

struct OrvReachability::ExitMsg : CBlockingBaseMsg<ExitMsg> {
    OrvReachability* reachability = nullptr;
    void DoExec() override { reachability->mRunning = false; }
};

OrvReachability::OrvReachability(std::vector<UNI::String> addresses)
    : mAddresses(std::move(addresses)) {
    SetName("OrvReachability");
}

OrvReachability::~OrvReachability() {
    bool running = false;
    {
        std::lock_guard lock(mPostMutex);
        running = mThreadStarted && !mExitQueued;
    }
    if (running) {
        mOrphaned = true;
        auto* exit = new ExitMsg();
        exit->reachability = this;
        if (Post(exit)) {
            exit->WaitFor();
            exit->Done();
        }
    }
    Join();
    DropQueued();
}

void OrvReachability::StartReachability() {
    auto* message = new NotifierMsg();
    message->reachability = this;
    message->start = true;
    if (!mAddresses.empty()) message->address = mAddresses.front();
    Post(message);
}

void OrvReachability::StopReachability() {
    auto* message = new NotifierMsg();
    message->reachability = this;
    Post(message);
}

void OrvReachability::ShutDown() {
    StopReachability();
    auto* exit = new ExitMsg();
    exit->reachability = this;
    if (!Post(exit)) return;
    exit->WaitFor();
    exit->Done();
    Join();
}

void OrvReachability::NetworkStatusDidChange(NetworkStatus status) {
    auto* message = new CheckConnectivityMsg();
    message->reachability = this;
    message->status = status;
    Post(message);
    mStatus = status;
    ReachabilityStatusChange();
}

bool OrvReachability::Post(CBaseMsgInterface* message) {
    std::lock_guard lock(mPostMutex);
    if (mExitQueued) {
        // Nobody would run it: a blocking poster must not wait for it either.
        delete message;
        return false;
    }
    if (dynamic_cast<ExitMsg*>(message) != nullptr) mExitQueued = true;
    mQueue.push_back(message);
    // Started with the first message rather than in the constructor: the
    // thread calls the subclass, which must be complete by then.
    if (!mThreadStarted) {
        Start();
        mThreadStarted = true;
    }
    return true;
}

int OrvReachability::Run() {
    while (mRunning) {
        CBaseMsgInterface* message = mQueue.blocking_pop_front();
        message->Exec();
    }
    return 0;
}

void OrvReachability::DropQueued() {
    CBaseMsgInterface* message = nullptr;
    while (mQueue.try_pop_front(&message)) {
        // Only fire-and-forget messages can follow the exit; they free
        // themselves.
        message->Done();
    }
}

void OrvReachability::CheckConnectivity(NetworkStatus status) {
    bool available = false;
    if (status != 0) {
        for (const UNI::String& address : mAddresses) {
            if (ProbeStatus(address) == 200) {
                available = true;
                break;
            }
        }
    }
    if (mInternet.exchange(available) != available) InternetConnectionChange();
}

std::int32_t OrvReachability::ProbeStatus(const UNI::String& address) {
    if (address.empty()) return 0;
    const auto timeouts = reachability_internal::CurrentProbeTimeouts();
    OrvNetworkRequest request(/*followRedirects=*/true);
    if (!request.SetURL(ProbeUrl(address)) || !request.SetHeadMethod() ||
        !request.SetConnectionTimeout(ProbeSeconds(timeouts.connect)) ||
        !request.SetOperationTimeout(ProbeSeconds(timeouts.operation))) {
        return 0;
    }
    if (!request.Perform()) return 0;
    std::int32_t status = 0;
    if (!request.GetHTTPStatusCode(status)) return 0;
    return status;
}

}  // namespace Orvane
