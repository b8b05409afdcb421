/*
 * Keeps one token per client, refreshes it ahead of its expiry and reports it when it lapses.
 * Changes to tokens, trusted time or connectivity lead to ScheduleLocked, which under m_mutex
 * finds the nearest deadline, starts due refreshes and collects expired clients. The timer thread
 * sleeps until that deadline and then runs it again. Calls to the owner and the expiry callback
 * are made after m_mutex is released, through a gate that counts them. Refresh answers are matched
 * to their entry by id.
 */
#include "engine/account/vmh_jwts_handler.h"

#include <chrono>

#include "engine/platform/time/orv_get_current.h"

namespace vmh {

namespace {

using Velmarsh::UTL::DateTime;

constexpr std::int64_t kFirstRefreshBeforeExpiryMs = 240 * 1000;
// The later refresh points before the expiry, then the expiry itself.
constexpr std::int64_t kLaterRefreshPointsMs[] = {180 * 1000, 120 * 1000, 60 * 1000, 0};

// Milliseconds since 1970, without the 32-bit limits of a span's totals.
std::int64_t EpochMs(const DateTime& t) {
    // The remainder keeps only the milliseconds within the second: second 10 with a fraction of
    // 250 ms gives 10250.
    return t.ToEpoch() * 1000 + t.GetMilliSecsFromMidnight() % 1000;
}

// Takes the time without looking at the pair's first part; callers check m_utcKnown before relying
// on it.
DateTime TrustedNow() { return Orvane::OrvGetCurrent::GetUTCCurrentTime().second; }

DateTime MinusMs(const DateTime& t, std::int64_t ms) {
    return t - Velmarsh::UTL::TimeSpan(static_cast<int>(ms / 1000),
                                       static_cast<unsigned int>(ms % 1000));
}

}  // namespace

// Has its own mutex, so a callout runs with neither lock held and may call back into the handler.
// Withdrawing a receiver waits until no callout is running, after which the receiver may be
// destroyed. It must therefore not be done from inside a callout, which would wait for itself.
class JWTsHandler::CalloutGate {
public:
    void SetOwner(IJWTsHandlerOwner* owner) {
        std::unique_lock lock(m_mutex);
        m_owner = owner;
        // Only a null owner waits; replacing one owner with another returns at once.
        if (owner == nullptr) m_idle.wait(lock, [this] { return m_busy == 0; });
    }
    void SetExpired(ExpiredJwtCallback callback) {
        std::unique_lock lock(m_mutex);
        // Tested before the move, which leaves the parameter unfit to ask.
        const bool withdrawn = !callback;
        m_expired = std::move(callback);
        if (withdrawn) m_idle.wait(lock, [this] { return m_busy == 0; });
    }
    template <class F>
    void WithOwner(F call) {
        IJWTsHandlerOwner* owner;
        {
            // The owner is read and the count raised under one lock; otherwise SetOwner(nullptr)
            // could see zero and return just before the call starts.
            std::lock_guard lock(m_mutex);
            owner = m_owner;
            if (owner == nullptr) return;
            ++m_busy;
        }
        call(*owner);
        Done();
    }
    void Expired(eJWTClientId client) {
        ExpiredJwtCallback callback;
        {
            std::lock_guard lock(m_mutex);
            if (!m_expired) return;
            // Works on a copy, since SetExpired may replace m_expired while the callback runs
            // unlocked.
            callback = m_expired;
            ++m_busy;
        }
        callback(client);
        Done();
    }

private:
    void Done() {
        std::lock_guard lock(m_mutex);
        if (--m_busy == 0) m_idle.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    IJWTsHandlerOwner* m_owner = nullptr;
    ExpiredJwtCallback m_expired;
    // Counts owner calls and expiry calls together, so withdrawing either receiver waits for both
    // kinds.
    int m_busy = 0;
};

JWTsHandler::JWTsHandler(const std::shared_ptr<Net::NetworkManager>& manager,
                         Orvane::OrvTimerClock& clock)
    : m_gate(std::make_unique<CalloutGate>()),
      m_clock(clock),
      m_service(std::make_unique<UserProfileNetworkService>(manager->CreateNetworkSession())) {
    // Started in the body, once all members exist, because the loop uses them straight away.
    m_timer = std::thread([this] { TimerLoop(); });
}

JWTsHandler::~JWTsHandler() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_timerChanged.notify_all();
    }
    // Joined without m_mutex, which the loop needs to retake before it can see m_stopping and
    // leave.
    m_timer.join();
    // Closing the gate before the service goes means that answers reported during its destruction
    // reach no receiver.
    m_gate->SetOwner(nullptr);
    m_gate->SetExpired({});
    // The session goes without the lock: its aborted refreshes report here.
    std::unique_ptr<UserProfileNetworkService> service;
    {
        std::lock_guard lock(m_mutex);
        service = std::move(m_service);
    }
    service.reset();
}

void JWTsHandler::SetOwnerIf(IJWTsHandlerOwner* owner) {
    // Set before the registration, because a connectivity report can start refreshes whose answers
    // need the owner. The registered lambda uses this handler, so the owner must not call it after
    // the handler is gone.
    m_gate->SetOwner(owner);
    if (owner != nullptr)
        owner->RegisterConnectivityCB([this](bool online) { HandleConnectivityChange(online); });
}

bool JWTsHandler::IsValidNowLocked(const DateTime& expiry) const {
    // A default DateTime stands for an unknown expiry and is never valid; neither is a token at
    // the exact moment it expires.
    return m_utcKnown && expiry != DateTime() && TrustedNow() < expiry;
}

void JWTsHandler::AddToken(eJWTClientId client, const UNI::String& token, const DateTime& expiry) {
    Callouts callouts;
    {
        std::lock_guard lock(m_mutex);
        Entry& entry = m_tokens[client];
        entry.token = token;
        entry.expiry = expiry;
        entry.valid = IsValidNowLocked(expiry);
        callouts = ScheduleLocked();
    }
    Run(std::move(callouts));
}

std::pair<UNI::String, bool> JWTsHandler::GetJWT(eJWTClientId client) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(client);
    if (it == m_tokens.end()) return {UNI::String(), false};
    // A token past its expiry is never handed out as valid, also while the
    // network is away and the scheduler has not yet cleared it.
    return {it->second.token, it->second.valid && IsValidNowLocked(it->second.expiry)};
}

void JWTsHandler::RevokeJWT(eJWTClientId client) {
    Callouts callouts;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_tokens.find(client);
        if (it == m_tokens.end()) return;
        // Abort only asks: the aborted answer finds no entry and is dropped.
        if (it->second.refreshing && it->second.refresh) it->second.refresh->Abort();
        m_tokens.erase(it);
        callouts = ScheduleLocked();
    }
    Run(std::move(callouts));
}

void JWTsHandler::SetExpiredJwtCB(ExpiredJwtCallback callback) {
    m_gate->SetExpired(std::move(callback));
}

void JWTsHandler::SignalUTCAvailable() {
    Callouts callouts;
    {
        std::lock_guard lock(m_mutex);
        if (m_utcKnown) return;
        m_utcKnown = true;
        callouts = ScheduleLocked();
    }
    Run(std::move(callouts));
}

void JWTsHandler::HandleConnectivityChange(bool online) {
    Callouts callouts;
    {
        std::lock_guard lock(m_mutex);
        m_online = online;
        callouts = ScheduleLocked();
    }
    Run(std::move(callouts));
}

std::optional<DateTime> JWTsHandler::TimerDeadline() const {
    std::lock_guard lock(m_mutex);
    return m_deadlineUtc;
}

bool JWTsHandler::IsRefreshing(eJWTClientId client) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(client);
    return it != m_tokens.end() && it->second.refreshing;
}

// Works out everything afresh from the current entries. The caller holds m_mutex and must pass the
// result to Run after releasing it.
JWTsHandler::Callouts JWTsHandler::ScheduleLocked() {
    Callouts callouts;
    m_deadline.reset();
    m_deadlineUtc.reset();
    if (!m_utcKnown || m_stopping) {
        m_timerChanged.notify_all();
        return callouts;
    }
    // Read once, so that all entries and the final delay are measured against the same moment.
    const DateTime now = TrustedNow();
    std::optional<DateTime> next;
    const auto consider = [&](const DateTime& t) {
        if (!next || t < *next) next = t;
    };
    for (auto& [client, entry] : m_tokens) {
        const bool unknownExpiry = entry.expiry == DateTime();
        // Offline, nothing is refreshed or reported. An expiry already past is left out, as it
        // would give a deadline that keeps the timer loop spinning; the next pass online reports
        // it.
        if (!m_online) {
            if (!unknownExpiry && now < entry.expiry) consider(entry.expiry);
            continue;
        }
        if (unknownExpiry || !(now < entry.expiry)) {
            // Clearing the flag makes later passes skip this token, so one lapse is reported once.
            if (entry.valid) {
                entry.valid = false;
                callouts.expired.push_back(client);
            }
            continue;
        }
        // With the expiry at 1000 s and now at 0, 1000000 ms are left and the wake-up is at 760 s.
        // With exactly 240000 ms left the refresh starts.
        const std::int64_t leftMs = EpochMs(entry.expiry) - EpochMs(now);
        if (leftMs > kFirstRefreshBeforeExpiryMs) {
            consider(MinusMs(entry.expiry, kFirstRefreshBeforeExpiryMs));
            continue;
        }
        if (!entry.refreshing) StartRefreshLocked(client, entry);
        // Picks the first point still ahead. For an expiry at 1000 s, a pass at 760 picks 820 and
        // a late one at 850 picks 880. The closing 0 always matches, as the expiry is known to lie
        // ahead here.
        for (const std::int64_t before : kLaterRefreshPointsMs) {
            const DateTime point = MinusMs(entry.expiry, before);
            if (now < point) {
                consider(point);
                break;
            }
        }
    }
    if (next) {
        m_deadlineUtc = next;
        // The deadline is in trusted time but the timer waits on m_clock, so only the difference
        // is carried over.
        const std::int64_t delayMs = EpochMs(*next) - EpochMs(now);
        m_deadline = m_clock.Now() + std::chrono::milliseconds(delayMs);
    }
    // Wakes the timer thread even if it is asleep, since the new deadline may be earlier than the
    // one it waits for.
    m_timerChanged.notify_all();
    return callouts;
}

void JWTsHandler::StartRefreshLocked(eJWTClientId client, Entry& entry) {
    if (!m_service) return;
    // The id lets a late answer be told from that of a newer refresh. The answer must come on
    // another thread: OnRefreshAnswer takes m_mutex, held here, and so runs only after the fields
    // below are set.
    const std::uint64_t id = m_nextRefreshId++;
    entry.refresh =
        m_service->RefreshJWT(client, entry.token,
                              [this, client, id](const UserProfileNetworkService::NetResp_t& result,
                                                 const UNI::String& token, const DateTime& expiry) {
                                  OnRefreshAnswer(client, id, result, token, expiry);
                              });
    // Without a task the flag stays false, so the next pass can try again.
    entry.refreshing = entry.refresh != nullptr;
    entry.refreshId = id;
}

void JWTsHandler::OnRefreshAnswer(eJWTClientId client, std::uint64_t id,
                                  const UserProfileNetworkService::NetResp_t& result,
                                  const UNI::String& token, const DateTime& expiry) {
    Callouts callouts;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_tokens.find(client);
        // Drops answers for a revoked token. If refresh 1 is still out when the token is revoked,
        // added again and refreshed as 2, answer 1 no longer matches.
        if (it == m_tokens.end() || !it->second.refreshing || it->second.refreshId != id) return;
        it->second.refreshing = false;
        if (m_stopping) return;
        // A failure needs no new schedule: the pass that started the refresh has already set the
        // next point.
        if (result.success) {
            it->second.token = token;
            it->second.expiry = expiry;
            it->second.valid = IsValidNowLocked(expiry);
            callouts = ScheduleLocked();
        }
    }
    Run(std::move(callouts));
    // A new token goes to the owner for storing and a 401 is reported to it; other failures stay
    // silent until the next point.
    if (result.success) {
        m_gate->WithOwner([&](IJWTsHandlerOwner& owner) { owner.StoreJwt(client, token, expiry); });
    } else if (result.IsServerStatus(401)) {
        m_gate->WithOwner(
            [&](IJWTsHandlerOwner& owner) { owner.SignalNotAuthorizedToken(client); });
    }
}

// Call without m_mutex, as the expiry callback may call the handler again.
void JWTsHandler::Run(Callouts callouts) {
    for (const eJWTClientId client : callouts.expired) m_gate->Expired(client);
}

void JWTsHandler::TimerLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            m_timerChanged.wait(lock);
            continue;
        }
        // Each wait is followed by a fresh look at the state, so an early wake-up or a moved or
        // cleared deadline does no harm.
        if (m_clock.Now() < *m_deadline) {
            m_clock.WaitUntil(m_timerChanged, lock, *m_deadline);
            continue;
        }
        // Replaces the deadline just reached with a later one or none, for example 760 with 820,
        // so the loop goes back to waiting.
        Callouts callouts = ScheduleLocked();
        lock.unlock();
        Run(std::move(callouts));
        lock.lock();
    }
}

}  // namespace vmh
