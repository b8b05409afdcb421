#pragma once
// The per-client token store of the sign-on controller: each client's token
// with its expiry, a timer thread that refreshes a token shortly before it
// expires (240 s before, then again at 180, 120 and 60 s) while the network
// is reachable, and the detection of expired tokens. Expiry times count only
// once trusted UTC time is known (SignalUTCAvailable).
//
// Lock order: the owner's lock (the sign-on controller's), then the
// handler's own. The handler calls its owner and the expiry callback only
// after releasing its lock, so they may call back into it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/account/vmh_user_profile_network_service.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh {

// What the handler calls back: its own refreshes' outcomes and the way it
// learns of connectivity.
class IJWTsHandlerOwner {
public:
    virtual ~IJWTsHandlerOwner() = default;
    // A refresh of the handler's own succeeded; the handler already stored it.
    virtual void StoreJwt(eJWTClientId client, const UNI::String& token,
                          const Velmarsh::UTL::DateTime& expiry) = 0;
    // The owner calls the callback with each change of connectivity.
    virtual void RegisterConnectivityCB(std::function<void(bool online)> callback) = 0;
    // A refresh of the handler's own was answered 401.
    virtual void SignalNotAuthorizedToken(eJWTClientId client) = 0;
};

class IJWTsHandler {
public:
    using ExpiredJwtCallback = std::function<void(eJWTClientId)>;

    virtual ~IJWTsHandler() = default;
    // Keeps the owner and, when there is one, hands it the connectivity
    // callback. Withdrawing it (none) returns once no call into the old
    // owner or the expiry callback runs.
    virtual void SetOwnerIf(IJWTsHandlerOwner* owner) = 0;
    // Stores the token; it is valid when trusted time is known, the expiry is
    // not the default date-time and lies ahead.
    virtual void AddToken(eJWTClientId client, const UNI::String& token,
                          const Velmarsh::UTL::DateTime& expiry) = 0;
    // (token, valid); an empty token and false for an unknown client.
    virtual std::pair<UNI::String, bool> GetJWT(eJWTClientId client) = 0;
    // Aborts the handler's own refresh of the client and forgets its token.
    virtual void RevokeJWT(eJWTClientId client) = 0;
    virtual void SetExpiredJwtCB(ExpiredJwtCallback callback) = 0;
    // Trusted UTC time is known from now on.
    virtual void SignalUTCAvailable() = 0;
};

class JWTsHandler : public IJWTsHandler {
public:
    // Refreshes run on a session of the manager; the timer waits on `clock`
    // (tests pass a virtual one) and reads trusted time from the engine's
    // trusted clock, which advances with the same monotonic seconds.
    explicit JWTsHandler(const std::shared_ptr<Net::NetworkManager>& manager,
                         Orvane::OrvTimerClock& clock = Orvane::OrvTimerClock::Steady());
    // Stops the timer and aborts the refreshes (they have reported when it
    // returns); calls nobody afterwards.
    ~JWTsHandler() override;
    JWTsHandler(const JWTsHandler&) = delete;
    JWTsHandler& operator=(const JWTsHandler&) = delete;

    void SetOwnerIf(IJWTsHandlerOwner* owner) override;
    void AddToken(eJWTClientId client, const UNI::String& token,
                  const Velmarsh::UTL::DateTime& expiry) override;
    std::pair<UNI::String, bool> GetJWT(eJWTClientId client) override;
    void RevokeJWT(eJWTClientId client) override;
    void SetExpiredJwtCB(ExpiredJwtCallback callback) override;
    void SignalUTCAvailable() override;
    void HandleConnectivityChange(bool online);

    // The trusted UTC time the timer is set for; none when it is idle (tests).
    std::optional<Velmarsh::UTL::DateTime> TimerDeadline() const;
    // Whether the handler's own refresh of the client is under way (tests).
    bool IsRefreshing(eJWTClientId client) const;

private:
    struct Entry {
        UNI::String token;
        Velmarsh::UTL::DateTime expiry;
        bool valid = false;
        std::unique_ptr<UserProfileNetworkService::Task> refresh;
        bool refreshing = false;
        std::uint64_t refreshId = 0;
    };
    // What a scheduling pass leaves to do once the lock is released.
    struct Callouts {
        std::vector<eJWTClientId> expired;
    };

    Callouts ScheduleLocked();
    void StartRefreshLocked(eJWTClientId client, Entry& entry);
    void OnRefreshAnswer(eJWTClientId client, std::uint64_t id,
                         const UserProfileNetworkService::NetResp_t& result,
                         const UNI::String& token, const Velmarsh::UTL::DateTime& expiry);
    void Run(Callouts callouts);
    void TimerLoop();
    bool IsValidNowLocked(const Velmarsh::UTL::DateTime& expiry) const;

    // The callouts' guard: the owner and the expiry callback are copied under
    // it and each call is counted, so that withdrawing them can wait.
    class CalloutGate;
    std::unique_ptr<CalloutGate> m_gate;

    Orvane::OrvTimerClock& m_clock;
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_timerChanged;
    std::map<eJWTClientId, Entry> m_tokens;
    bool m_utcKnown = false;
    bool m_online = false;
    bool m_stopping = false;
    std::uint64_t m_nextRefreshId = 1;
    std::optional<Velmarsh::UTL::DateTime> m_deadlineUtc;
    std::optional<Orvane::OrvTimerClock::TimePoint> m_deadline;
    std::unique_ptr<UserProfileNetworkService> m_service;
    std::thread m_timer;
};

}  // namespace vmh
