#pragma once
// A token source for tests: a fixed token per client, sessions over a given
// manager, and a count of the 401 reports it received.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/net/vmh_ijwts_user_interface.h"

namespace nettest {

class CountingTokenSource : public vmh::IJWTsUserInterface {
public:
    explicit CountingTokenSource(std::shared_ptr<vmh::Net::NetworkManager> manager = nullptr)
        : manager_(std::move(manager)) {}

    void SetToken(vmh::eJWTClientId client, const UNI::String& token, bool valid);
    // Runs inside every SignalNotAuthorized, after the count went up.
    void OnSignal(std::function<void(vmh::eJWTClientId)> hook);

    bool GetJWT(vmh::eJWTClientId client, UNI::String& token, bool& valid) override;
    // An AuthNetworkSession over the manager; none without one.
    std::unique_ptr<IAuthNetworkSession> CreateAuthNetworkSession() override;
    void SignalNotAuthorized(vmh::eJWTClientId client) override;

    int Signals() const { return signals_.load(); }
    int SignalsFor(vmh::eJWTClientId client) const;

private:
    std::shared_ptr<vmh::Net::NetworkManager> manager_;
    mutable std::mutex mutex_;
    std::map<vmh::eJWTClientId, std::pair<UNI::String, bool>> tokens_;
    std::map<vmh::eJWTClientId, int> byClient_;
    std::function<void(vmh::eJWTClientId)> hook_;
    std::atomic<int> signals_{0};
};

}  // namespace nettest
