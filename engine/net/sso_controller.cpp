/*
 * Keeps the app's registration and the user's sign-in, moving them forward on connection events
 * and server answers. Configure restores stored state; going online then obtains the app token,
 * bootstraps, and continues at m_pendingStep: 0 migrate an old login, 1 fetch the profile, 2
 * nothing outstanding. Public methods and answers meet under one lock. Most requests are entered
 * in m_requestsInProgress, and an answer counts only if its entry is still there, which is how a
 * logout cancels them. Results go out as status events, and the tokens are mirrored into the
 * network settings.
 */
#include "engine/net/sso_controller.h"

#include <cctype>
#include <mutex>
#include <utility>

#include "engine/account/vmh_auth_network_session.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/net/i_authentication_cache.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller_parts.h"
#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/platform/time/orv_uuid.h"

using Msg = SSOController::sStatusChangeNotification;
using NetResp = vmh::UserProfileNetworkService::NetResp_t;

namespace {

constexpr const char* kSupportedLanguages[] = {"en", "it", "fr", "es", "de"};

// Ignores case but compares the whole text: "IT" gives "it", while "pt" and also "fr-CA" fall back
// to "en".
UNI::String SupportedLanguage(const UNI::String& language) {
    std::string lower = language.toUtf8();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* code : kSupportedLanguages)
        if (lower == code) return UNI::String(code);
    return UNI::String("en");
}

// The stored address and each one compared with it pass through here, so two spellings that
// normalise to the same text count as the same server.
UNI::String NormalisedServer(const UNI::String& server) {
    UNI::String s = server;
    Orvane::OrvNetworkUtilities::ValidateServerAddress(s, true);
    return s;
}

// Letters, digits and "_" only; the empty text passes.
bool IsPlainToken(const UNI::String& token) {
    // The cast is needed because isalnum is undefined for negative values, which the bytes of
    // non-ASCII UTF-8 can be where char is signed.
    for (const char c : token.toUtf8())
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lock

SSOController::Lock::Lock(SSOController& c) : m_c(c) {
    m_c.m_mutex.Lock();
    // Written only while the mutex is held, and read without it by HeldByThisThread.
    m_c.m_lockHolder = std::this_thread::get_id();
}

SSOController::Lock::~Lock() { Unlock(); }

void SSOController::Lock::Unlock() {
    // May be called more than once: Configure and OnProfile release early to send their events,
    // and the destructor then finds nothing left to do.
    if (!m_held) return;
    m_held = false;
    // Cleared before the mutex is released; done afterwards, it could wipe out the identifier of
    // the next holder.
    m_c.m_lockHolder = std::thread::id();
    m_c.m_mutex.Unlock();
}

bool SSOController::HeldByThisThread() const {
    return m_lockHolder.load() == std::this_thread::get_id();
}

// ---------------------------------------------------------------------------
// Life

SSOController::SSOController(const IAuthenticationCache* cache, orv_bus::Detail::OrvEventBus* bus,
                             std::shared_ptr<vmh::Net::NetworkManager>& networkManager,
                             eLoginMode loginMode)
    : SSOController(cache, bus, networkManager, loginMode, Options{}) {}

SSOController::SSOController(const IAuthenticationCache* cache, orv_bus::Detail::OrvEventBus* bus,
                             std::shared_ptr<vmh::Net::NetworkManager>& networkManager,
                             eLoginMode loginMode, Options options)
    : BaseController(bus),
      m_loginMode(loginMode),
      m_cache(cache),
      m_networkManager(networkManager),
      m_deviceGmtNow(std::move(options.deviceGmtNow)) {
    m_name = UNI::String("SSO CONTROLLER");
    if (!m_deviceGmtNow) m_deviceGmtNow = [] { return Orvane::OrvGetCurrent::GMTDateAndTime(); };
    m_consentsHandler = std::make_unique<ConsentsHandler>(this, m_networkManager);
    m_profileService =
        std::make_unique<vmh::UserProfileNetworkService>(m_networkManager->CreateNetworkSession());
    m_jwtsHandlerOwner = std::make_unique<JWTsHandlerOwner>(this);
    // A handler passed in the options is used as it is; the timer clock option matters only when
    // the handler is made here.
    if (options.jwtsHandler) {
        m_jwtsHandler = std::move(options.jwtsHandler);
    } else {
        m_jwtsHandler = std::make_unique<vmh::JWTsHandler>(
            m_networkManager,
            options.timerClock != nullptr ? *options.timerClock : Orvane::OrvTimerClock::Steady());
    }
    m_jwtsHandler->SetOwnerIf(m_jwtsHandlerOwner.get());
    m_publisher =
        std::make_unique<orv_bus::Detail::OrvPublisher>(*bus, orv_bus::Detail::kSharedQueue);
    m_subscriber = std::make_unique<orv_bus::Detail::OrvSubscriber>(*bus);
    // Subscribing comes last, so that an event handler finds all the parts it uses already built.
    m_subscriber->subscribe<NetController::ConnectionStatusType>(this,
                                                                 &SSOController::OnStatusChanged);
    m_subscriber->subscribe<mw::sUtcNotification>(this, &SSOController::OnUtcAvailable);
}

SSOController::~SSOController() {
    // No event handler runs once the subscriber is gone.
    m_subscriber.reset();
    // The token handler is cut off from the controller first, so that it does not call back into
    // an object being taken apart.
    m_jwtsHandler->SetOwnerIf(nullptr);
    m_jwtsHandler->SetExpiredJwtCB({});
    {
        // Set under the lock, which is then released: an answer waiting for it can get in, see
        // m_closing and leave while the parts below are being destroyed.
        Lock lock(*this);
        m_closing = true;
    }
    m_consentsHandler.reset();
    m_profileService->Shutdown();
    m_connectivityCallback = nullptr;
    m_jwtsHandler.reset();
    m_jwtsHandlerOwner.reset();
    m_publisher.reset();
    m_requestsInProgress.clear();
}

// ---------------------------------------------------------------------------
// Helpers

void SSOController::Send(std::int32_t msg) {
    sStatusChangeNotification event;
    event.statusMsg = static_cast<eStatusMsg>(msg);
    // Without a publisher, as at the end of the destructor, the event is dropped.
    if (m_publisher) m_publisher->send(event);
}

void SSOController::SendAll(const std::vector<std::int32_t>& msgs) {
    for (const std::int32_t m : msgs) Send(m);
}

void SSOController::SetReqInProgress(eAuthenticationRequest kind, std::unique_ptr<Task> task) {
    m_requestsInProgress[kind] = std::move(task);
}

// Works like a ticket: the answer that finds the entry removes it and may go on. An answer whose
// entry a logout has erased gets false and must change nothing.
bool SSOController::TakeReqInProgress(eAuthenticationRequest kind) {
    const auto it = m_requestsInProgress.find(kind);
    if (it == m_requestsInProgress.end()) return false;
    m_requestsInProgress.erase(it);
    return true;
}

bool SSOController::IsReqInProgress(eAuthenticationRequest kind) const {
    return m_requestsInProgress.count(kind) != 0;
}

// GetJWT gives a pair, the token and whether it is valid. The text may therefore be non-empty
// although LoginTokenValid says false.
UNI::String SSOController::LoginToken() {
    return m_jwtsHandler->GetJWT(vmh::eJWTClientId::kApp).first;
}

bool SSOController::LoginTokenValid() {
    return m_jwtsHandler->GetJWT(vmh::eJWTClientId::kApp).second;
}

// During a migration the user already counts as signed in while the token is still the old one, so
// the login status alone is not enough to decide on a token refresh.
bool SSOController::SignedInAndSettled() const { return m_loginStatus != 0 && !m_backCompPending; }

static std::int32_t StatusForNickname(const vmh::sUserProfileResource& profile) {
    // Status 1 is signed in with a nickname and 2 signed in without one; 0, signed out, is set
    // elsewhere.
    return profile.nickname.empty() ? 2 : 1;
}

// ---------------------------------------------------------------------------
// Configuration

bool SSOController::Configure(const UNI::String& name, const UNI::String& version,
                              const UNI::String& deviceId, const UNI::String& server,
                              const UNI::String& language, Orvane::ORVNET_APP_PLATFORM /*platform*/,
                              const UNI::String& deviceModel, const UNI::String& sdkVersion) {
    Lock lock(*this);
    // Events are collected here and sent after the lock is released at the end.
    std::vector<std::int32_t> queued;
    bool result = false;
    const bool complete = !name.empty() && !version.empty() && !deviceId.empty() && !server.empty();
    const UNI::String supported = SupportedLanguage(language);
    // Compares values with the current configuration after the same normalising. The device
    // identifier is left out because it is the one value that may change later.
    const auto fixedEqual = [&](const UNI::String& n, const UNI::String& v, const UNI::String& s,
                                const UNI::String& lang, const UNI::String& sdk) {
        return n == m_appName && v == m_appVersion && sdk == m_sdkVersion &&
               SupportedLanguage(lang) == m_language && NormalisedServer(s) == m_serverUrl;
    };
    if (!complete) {
        result = false;
    } else if (m_configured) {
        // Once configured, a call is accepted only if the device identifier alone differs among
        // the compared values. Repeating the same values, or naming another server, returns false
        // and changes nothing here.
        if (fixedEqual(name, version, server, language, sdkVersion) && deviceId != m_deviceId) {
            m_deviceId = deviceId;
            SaveAppData(name, version, deviceId, server, language, sdkVersion);
            // The token was requested for the old device identifier, so it is dropped. When
            // offline, the next connection finds it empty and requests a new one.
            m_appToken = UNI::String();
            Orvane::OrvNetworkSettings::GetInstance().ClearAppToken();
            if (m_online) RequestAppToken();
            result = true;
        }
    } else {
        m_appName = name;
        m_appVersion = version;
        m_deviceId = deviceId;
        m_serverUrl = NormalisedServer(server);
        m_deviceModel = deviceModel.empty() ? UNI::String("unknown") : deviceModel;
        m_sdkVersion = sdkVersion;
        m_language = supported;
        UNI::String lName, lVersion, lDevice, lServer, lLanguage, lSdk;
        // Each load has its own statement so that both run, whatever the first one gives.
        const bool dataLoaded = LoadAppData(lName, lVersion, lDevice, lServer, lLanguage, lSdk);
        const bool tokenLoaded = LoadAppToken();
        // A stored app token is kept only for exactly the same app data. If version 1.0 was stored
        // and 1.1 is configured now, the token is emptied in memory and in the store, and a new
        // one is requested once online.
        if (!dataLoaded || !tokenLoaded || !fixedEqual(lName, lVersion, lServer, lLanguage, lSdk) ||
            lDevice != m_deviceId) {
            SaveAppData(name, version, deviceId, server, language, sdkVersion);
            m_appToken = UNI::String();
            SaveAppToken();
        }
        InitializeJWTs();
        if (m_loginMode == kThirdPartyLogin) {
            m_cache->SaveUserData(UNI::String());
            m_loginStatus = 0;
        } else if (LoadUserData()) {
            // The user is reported as signed in straight away, even without a stored profile
            // (status 2); step 0 leaves the migration itself to the first connection.
            if (m_backCompPending) {
                m_loginStatus = m_userProfile ? StatusForNickname(*m_userProfile) : 2;
                queued.push_back(Msg::kUserLoginSuccess);
                m_pendingStep = 0;
            } else if (m_userProfile && !m_userProfile->email.empty() && !LoginToken().empty()) {
                m_loginStatus = StatusForNickname(*m_userProfile);
                queued.push_back(Msg::kUserLoginSuccess);
                m_pendingStep = 1;
            } else {
                m_loginStatus = 0;
            }
        } else {
            m_loginStatus = 0;
        }
        m_configured = true;
        m_jwtsHandler->SetExpiredJwtCB([this](vmh::eJWTClientId client) { OnExpiredJwt(client); });
        result = true;
    }
    Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
    if (!m_appToken.empty()) {
        settings.SetAppToken(m_appToken);
        queued.push_back(Msg::kAppTokenReceived);
    }
    if (m_loginMode == kSSOLogin) {
        // The refusing setter cannot empty it; no token must mean no bearer.
        const UNI::String jwt = LoginToken();
        if (jwt.empty()) {
            settings.ClearJWTToken();
        } else {
            settings.SetJWTToken(jwt);
        }
        settings.ClearThirdPartyToken();
    }
    // Released before the events go out, so they are sent without the lock.
    lock.Unlock();
    SendAll(queued);
    return result;
}

bool SSOController::SetApiVersion(const eApiVersion& version) {
    // The version is fixed once Configure has succeeded, as requests may already be using it.
    if (m_configured) return false;
    m_apiVersion = version;
    return true;
}

// ---------------------------------------------------------------------------
// Connectivity and trusted time

void SSOController::OnStatusChanged(const NetController::ConnectionStatusType& status) {
    Lock lock(*this);
    if (m_closing) return;
    // Values below kConnected mean offline, and values above it are ignored.
    if (status.status < NetController::ConnectionStatusType::kConnected) {
        if (m_online && m_connectivityCallback) m_connectivityCallback(false);
        m_online = false;
        return;
    }
    if (status.status != NetController::ConnectionStatusType::kConnected) return;
    // Only the change to online counts, so repeated connected events start nothing twice. An event
    // that comes before Configure is skipped without setting m_online.
    if (m_online || !m_configured) return;
    m_online = true;
    if (m_connectivityCallback) m_connectivityCallback(true);
    // Nothing else is started without an app token; OnAppToken takes over bootstrap and a waiting
    // migration when it arrives.
    if (m_appToken.empty()) {
        RequestAppToken();
        return;
    }
    if (!m_bootstrapDone) Bootstrap();
    ManageRefreshConsents();
    // Picks up the sign-in where it stopped: 0 starts a waiting migration, 1 has a token but still
    // needs the profile, and any other step only tends the tokens.
    switch (m_pendingStep) {
        case 0:
            ManageBackComp();
            break;
        case 1:
            HandleJWTs();
            ResetJwtRefresh();
            if (LoginTokenValid()) GetUserProfileInformation();
            break;
        default:
            ResetJwtRefresh();
            HandleJWTs();
            break;
    }
}

void SSOController::OnUtcAvailable(const mw::sUtcNotification& event) {
    if (!event.valid) return;
    Lock lock(*this);
    if (m_closing) return;
    m_jwtsHandler->SignalUTCAvailable();
}

// ---------------------------------------------------------------------------
// Application token and bootstrap

bool SSOController::RequestAppToken() {
    // The slot test lets callers ask repeatedly, as GetApplicationToken does, without a second
    // request going out beside the first.
    if (!m_configured || !m_online || IsReqInProgress(kAppTokenRequest)) return false;
    vmh::sAppConfig config;
    config.name = m_appName;
    config.version = m_appVersion;
    config.deviceId = m_deviceId;
    config.deviceModel = m_deviceModel;
    config.sdkVersion = m_sdkVersion;
    auto task = m_profileService->RequestAppToken(
        config,
        [this](const NetResp& r, const UNI::String& token) { OnAppToken(r.success, token); });
    // A request that could not be made must not take the slot, or later ones would be refused.
    if (!task) return false;
    SetReqInProgress(kAppTokenRequest, std::move(task));
    return true;
}

void SSOController::OnAppToken(bool success, const UNI::String& token) {
    Lock lock(*this);
    if (m_closing || !TakeReqInProgress(kAppTokenRequest)) return;
    Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
    if (!success) {
        Send(Msg::kAppTokenFailed);
        return;
    }
    if (token.empty()) {
        // An answer without a token registers nothing: the one held (if
        // any) stays, and nobody is told a token arrived.
        Send(Msg::kAppTokenFailed);
        return;
    }
    // The token is later sent as a header value, so anything beyond letters, digits and "_" is
    // refused: "ab_12" passes, "ab-12" does not. Here, unlike in the cases above, the token held
    // is dropped as well. The empty text would pass this test, which is why it is dealt with
    // earlier.
    if (!IsPlainToken(token)) {
        m_appToken = UNI::String();
        settings.ClearAppToken();
        Send(Msg::kAppTokenFailed);
        return;
    }
    m_appToken = token;
    settings.SetAppToken(m_appToken);
    SaveAppToken();
    if (!m_bootstrapDone) Bootstrap();
    // Resumes the migration that OnStatusChanged could not reach, because it returns early while
    // there is no app token.
    if (m_pendingStep == 0 && m_loginStatus != 0 && m_backCompPending) StartBackCompLogin();
    Send(Msg::kAppTokenReceived);
}

// Does not wait: without a token it starts a request, if one is possible, and returns false. The
// outcome follows as kAppTokenReceived or kAppTokenFailed, after which the caller can ask again.
bool SSOController::GetApplicationToken(UNI::String& out) {
    Lock lock(*this);
    if (m_appToken.empty()) {
        RequestAppToken();
        return false;
    }
    out = m_appToken;
    return true;
}

bool SSOController::Bootstrap() {
    if (!m_configured) return false;
    auto task = m_profileService->Bootstrap([this](const NetResp& r) {
        OnBootstrap(r.success, r.httpStatus, r.reason == NetResp::kGenericErrorReason);
    });
    if (task) SetReqInProgress(kBootstrapRequest, std::move(task));
    return true;
}

void SSOController::OnBootstrap(bool success, std::int64_t status, bool genericError) {
    Lock lock(*this);
    if (m_closing || !TakeReqInProgress(kBootstrapRequest)) return;
    // Set for each outcome, so a failed bootstrap is not repeated on the next connection. An
    // answer whose entry a logout removed does not get this far and leaves it to be done again.
    m_bootstrapDone = true;
    if (success) {
        Send(Msg::kBootstrapSucceeded);
    } else if (!genericError && (status == 400 || status == 401)) {
        Send(Msg::kBootstrapRejected);
    } else {
        Send(Msg::kBootstrapFailed);
    }
}

// ---------------------------------------------------------------------------
// Sign-in, profile, nickname

bool SSOController::SetServiceTicket(const UNI::String& serviceUrl,
                                     const UNI::String& serviceTicket) {
    Lock lock(*this);
    // A ticket is taken only when nobody is signed in, no migration is waiting and no login is
    // running, so that two sign-ins cannot compete for the one login slot.
    if (m_loginMode != kSSOLogin || serviceUrl.empty() || serviceTicket.empty() ||
        m_loginStatus != 0 || m_backCompPending || IsReqInProgress(kLoginRequest) || !m_online)
        return false;
    return RequestJWTRetrieve(serviceUrl, serviceTicket);
}

bool SSOController::RequestJWTRetrieve(const UNI::String& serviceUrl,
                                       const UNI::String& serviceTicket) {
    if (m_appToken.empty() || !m_online || serviceUrl.empty() || serviceTicket.empty())
        return false;
    auto task = m_profileService->RequestJWTRetrieve(
        serviceUrl, serviceTicket,
        [this](const NetResp& r, const UNI::String& token, const Velmarsh::UTL::DateTime& expiry) {
            OnLoginAnswer(r.success, r.httpStatus, r.reason == NetResp::kGenericErrorReason, token,
                          expiry);
        });
    if (!task) return false;
    SetReqInProgress(kLoginRequest, std::move(task));
    return true;
}

void SSOController::OnLoginAnswer(bool success, std::int64_t status, bool /*genericError*/,
                                  const UNI::String& token, const Velmarsh::UTL::DateTime& expiry) {
    Lock lock(*this);
    if (m_closing || !TakeReqInProgress(kLoginRequest)) return;
    // The token alone does not sign the user in: m_loginStatus stays 0 until OnProfile brings the
    // profile. Step 1 is set before asking, so a lost connection leads to a new try on the next
    // one.
    if (success) {
        m_jwtsHandler->AddToken(vmh::eJWTClientId::kApp, token, expiry);
        StoreJwtPrivate(vmh::eJWTClientId::kApp, token);
        ManageRefreshConsents();
        m_pendingStep = 1;
        GetUserProfileInformation();
    } else if (status == 401) {
        LogoutNoLock();
    } else {
        Send(Msg::kUserLoginFailed);
    }
}

bool SSOController::GetUserProfileInformation() {
    if (!m_online) return false;
    // Not tracked: its answer always counts.
    auto task = m_profileService->GetUserProfileInformation(
        [this](const NetResp& r, const vmh::sUserProfileResource& profile) {
            OnProfile(r.success, r.IsServerStatus(401), profile);
        });
    (void)task;
    return true;
}

// Handles three cases: a profile that completes a sign-in or migration, a newer profile for a user
// already signed in, and a failure. The events in after are sent once the lock is released.
void SSOController::OnProfile(bool success, bool unauthorized,
                              const vmh::sUserProfileResource& profile) {
    Lock lock(*this);
    if (m_closing) return;
    std::vector<std::int32_t> after;
    if (success && (m_loginStatus == 0 || m_backCompPending)) {
        m_userProfile = std::make_unique<vmh::sUserProfileResource>(profile);
        m_loginStatus = StatusForNickname(profile);
        // The anonymous token stands for a signed-out user, so it ends with the sign-in and is
        // gone from the data saved below.
        m_anonymousToken = UNI::String();
        // LogoutNoLock remembered who left. If user 17 signed out and 23 signs in, kUserChanged
        // goes out ahead of the login events; if 17 returns, it does not. The identifier is then
        // forgotten, so the comparison is made once per logout.
        if (!m_previousUserID.empty() && m_previousUserID != profile.userId)
            Send(Msg::kUserChanged);
        m_previousUserID = UNI::String();
        SaveUserData();
        HandleJWTs();
        ManageRefreshConsents();
        m_pendingStep = 2;
        after = {Msg::kUserLoginSuccess, Msg::kUserTokenAvailable};
    } else if (success) {
        // The stored data are rewritten only when something in the profile has changed.
        if (!m_userProfile || !(*m_userProfile == profile)) {
            m_userProfile = std::make_unique<vmh::sUserProfileResource>(profile);
            m_loginStatus = StatusForNickname(profile);
            SaveUserData();
        }
        m_pendingStep = 2;
        after = {Msg::kUserProfileRefreshed};
    } else {
        const bool signingIn = m_loginStatus == 0 || m_backCompPending;
        // The same failed request means a failed login while signing in, but only a failed refresh
        // for a user who stays signed in.
        after = {signingIn ? Msg::kUserLoginFailed : Msg::kUserProfileRefreshFailed};
        if (unauthorized && SignedInAndSettled()) RefreshJWT(vmh::eJWTClientId::kApp, LoginToken());
    }
    lock.Unlock();
    SendAll(after);
}

bool SSOController::UpdateNickname(const UNI::String& nickname) {
    Lock lock(*this);
    if (!m_configured || !m_online || nickname.empty() || !m_userProfile) return false;
    // The nickname travels with the callback because the answer gives only success or failure.
    auto task = m_profileService->UpdateNickname(nickname, [this, nickname](const NetResp& r) {
        OnNickname(r.success, r.IsServerStatus(401), nickname);
    });
    if (!task) return false;
    SetReqInProgress(kNicknameRequest, std::move(task));
    return true;
}

void SSOController::OnNickname(bool success, bool unauthorized, const UNI::String& nickname) {
    Lock lock(*this);
    // After a logout the entry is gone, so a late success cannot set the status back to signed in.
    if (m_closing || !TakeReqInProgress(kNicknameRequest)) return;
    if (success) {
        if (m_userProfile) m_userProfile->nickname = nickname;
        // Status 1 is right without a further test, since UpdateNickname refuses an empty
        // nickname.
        m_loginStatus = 1;
        SaveUserData();
        Send(Msg::kNicknameUpdated);
        return;
    }
    if (unauthorized && SignedInAndSettled()) RefreshJWT(vmh::eJWTClientId::kApp, LoginToken());
    Send(Msg::kNicknameUpdateFailed);
}

// ---------------------------------------------------------------------------
// Readers

std::int32_t SSOController::GetUserLoginStatus() {
    Lock lock(*this);
    return m_loginStatus;
}

UNI::String SSOController::GetUserNickname() {
    Lock lock(*this);
    // Returned by value, so the caller's text stays usable when an answer replaces the profile
    // after the lock is released. Without a profile the text is empty, as in the readers below.
    return m_userProfile ? m_userProfile->nickname : UNI::String();
}

UNI::String SSOController::GetUserGUID() {
    Lock lock(*this);
    return m_userProfile ? m_userProfile->guid : UNI::String();
}

UNI::String SSOController::GetUserID() {
    Lock lock(*this);
    return m_userProfile ? m_userProfile->userId : UNI::String();
}

UNI::String SSOController::GetEmail() {
    Lock lock(*this);
    return m_userProfile ? m_userProfile->email : UNI::String();
}

bool SSOController::IsWeakPwd() {
    Lock lock(*this);
    return m_userProfile && m_userProfile->weakPassword;
}

bool SSOController::GetAnonymousToken(UNI::String& out) {
    Lock lock(*this);
    // A signed-out user gets a random UUID, made on first demand and saved, so later calls give
    // the same one. For a signed-in user the result is false, and any token left over is removed
    // from the stored data too.
    if (m_loginStatus == 0) {
        if (m_anonymousToken.empty()) {
            Orvane::GenerateUUIDString(m_anonymousToken, Orvane::UuidVersionRandom);
            SaveUserData();
        }
        out = m_anonymousToken;
        return true;
    }
    if (!m_anonymousToken.empty()) {
        m_anonymousToken = UNI::String();
        SaveUserData();
    }
    return false;
}

// ---------------------------------------------------------------------------
// Logout and login mode 1

void SSOController::Logout() {
    Lock lock(*this);
    LogoutNoLock();
}

// The caller must hold the lock, as Logout, OnLoginAnswer and ManageBackCompResponse do. The two
// events frame the clean-up, so kUserLogout is sent when the user's state has been cleared.
void SSOController::LogoutNoLock() {
    Send(Msg::kUserLogoutStarting);
    m_cache->SaveUserData(UNI::String());
    for (auto it = m_requestsInProgress.begin(); it != m_requestsInProgress.end();) {
        // The app token belongs to the app and not to the user, so its request goes on.
        if (it->first == kAppTokenRequest) {
            ++it;
            continue;
        }
        if (it->second) it->second->Abort();
        // Erasing the entry is what makes a late answer harmless, since TakeReqInProgress then
        // fails. The iterator continues from the value erase returns, because the erased one is no
        // longer valid.
        it = m_requestsInProgress.erase(it);
    }
    m_loginStatus = 0;
    m_pendingStep = 2;
    m_backCompPending = false;
    m_anonymousToken = UNI::String();
    m_mailConfirmed = false;
    m_backCompManager.reset();
    for (const auto& [client, block] : m_jwtBlocks) m_jwtsHandler->RevokeJWT(client);
    if (m_userProfile) {
        // Has to be read before the profile is released; OnProfile compares it with the next user
        // to sign in.
        m_previousUserID = m_userProfile->userId;
        m_userProfile.reset();
        SaveUserData();
    }
    m_consentsHandler->ClearConsents();
    // The refusing setter cannot empty it: a signed-out app must send no
    // bearer token of the user who left.
    Orvane::OrvNetworkSettings::GetInstance().ClearJWTToken();
    Send(Msg::kUserLogout);
}

bool SSOController::SetThirdPartyToken(const UNI::String& token) {
    Lock lock(*this);
    if (m_loginMode != kThirdPartyLogin) return false;
    m_thirdPartyToken = token;
    Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
    // An empty text clears the token instead of setting it. The JWT is cleared in both cases, just
    // as Configure clears the third-party token in the other mode, so the settings hold one kind
    // of user token at a time.
    if (token.empty()) {
        settings.ClearThirdPartyToken();
    } else {
        settings.SetThirdPartyToken(token);
    }
    settings.ClearJWTToken();
    Send(Msg::kThirdPartyTokenSet);
    return true;
}

bool SSOController::GetThirdPartyToken(UNI::String& out) {
    Lock lock(*this);
    if (m_loginMode != kThirdPartyLogin) return false;
    // Written even when it is empty; the result tells whether there is a token.
    out = m_thirdPartyToken;
    return !m_thirdPartyToken.empty();
}

// ---------------------------------------------------------------------------
// Consents, controller side

bool SSOController::RefreshConsents() {
    if (!m_configured) return false;
    Lock lock(*this);
    // Refused in third-party mode only; a read that is already running counts as success, and its
    // outcome arrives later as an event.
    if (!m_consentsHandler->RefreshConsents()) {
        Send(Msg::kConsentsGetFailed);
        return false;
    }
    return true;
}

bool SSOController::GetConsents(std::map<UNI::String, bool>& out) {
    if (!m_configured) return false;
    Lock lock(*this);
    return m_consentsHandler->GetConsents(out);
}

bool SSOController::SetConsents(const std::map<UNI::String, bool>& consents) {
    if (!m_configured) return false;
    Lock lock(*this);
    const bool started = m_consentsHandler->SetConsents(consents);
    // A write that is refused sends no request and so gets no answer; the event is sent here so
    // that listeners still learn the outcome.
    if (!started) Send(Msg::kConsentsSetFailed);
    return started;
}

// The caller holds the lock. With a valid token it reads the consents only if none are held,
// because GetConsents itself starts a read for those a day old.
void SSOController::ManageRefreshConsents() {
    std::map<UNI::String, bool> unused;
    if (LoginTokenValid() && !m_consentsHandler->GetConsents(unused) &&
        !m_consentsHandler->RefreshConsents())
        Send(Msg::kConsentsGetFailed);
}
