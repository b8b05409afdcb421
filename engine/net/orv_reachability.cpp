#include "engine/net/orv_reachability.h"

#include <curl/curl.h>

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

// Makes libcurl's process-wide set-up happen once, before the first handle.
void EnsureCurlInitialised() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

int AbortProbe(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

std::string WithScheme(const std::string& address) {
    if (address.find("://") != std::string::npos) return address;
    return "http://" + address;
}

}  // namespace

OrvReachability::OrvReachability(std::vector<std::string> addresses)
    : mAddresses(std::move(addresses)) {
    mThread = std::thread([this] { Loop(); });
}

OrvReachability::~OrvReachability() { ShutDown(); }

void OrvReachability::StartReachability() {
    Post({Message::kStart, mAddresses.empty() ? std::string() : mAddresses.front(), 0});
}

void OrvReachability::StopReachability() { Post({Message::kStop, {}, 0}); }

void OrvReachability::ShutDown() {
    std::call_once(mShutDownOnce, [this] {
        mStopping = true;
        {
            std::lock_guard lock(mQueueMutex);
            mQuit = true;
            mQueue.clear();
        }
        mQueueReady.notify_all();
        if (mThread.joinable()) mThread.join();
    });
}

void OrvReachability::NetworkStatusDidChange(NetworkStatus status) {
    Post({Message::kCheck, {}, status});
    mStatus = status;
    ReachabilityStatusChange();
}

void OrvReachability::Post(Message message) {
    {
        std::lock_guard lock(mQueueMutex);
        if (mQuit) return;
        mQueue.push_back(std::move(message));
    }
    mQueueReady.notify_one();
}

void OrvReachability::Loop() {
    for (;;) {
        Message message;
        {
            std::unique_lock lock(mQueueMutex);
            mQueueReady.wait(lock, [this] { return mQuit || !mQueue.empty(); });
            if (mQuit) return;
            message = std::move(mQueue.front());
            mQueue.pop_front();
        }
        switch (message.kind) {
            case Message::kStart:
                StartNotifier(message.host);
                break;
            case Message::kStop:
                StopNotifier();
                break;
            case Message::kCheck:
                Check(message.status);
                break;
        }
    }
}

void OrvReachability::Check(NetworkStatus status) {
    bool available = false;
    if (status != 0) {
        const auto timeouts = reachability_internal::CurrentProbeTimeouts();
        for (const std::string& address : mAddresses) {
            if (mStopping) return;
            if (ProbeStatus(address, timeouts.connect, timeouts.operation, &mStopping) == 200) {
                available = true;
                break;
            }
        }
    }
    if (mStopping) return;
    if (mInternet.exchange(available) != available) InternetConnectionChange();
}

long OrvReachability::ProbeStatus(const std::string& address,
                                  std::chrono::milliseconds connectTimeout,
                                  std::chrono::milliseconds operationTimeout,
                                  const std::atomic<bool>* abort) {
    if (address.empty()) return 0;
    EnsureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return 0;
    static const std::atomic<bool> kNever{false};
    const std::string url = WithScheme(address);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(operationTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortProbe);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA,
                     const_cast<std::atomic<bool>*>(abort != nullptr ? abort : &kNever));
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_easy_cleanup(curl);
    return status;
}

}  // namespace Orvane
