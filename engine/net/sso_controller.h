#pragma once
// The engine's sign-on state: whether a user is signed in and who, the
// user's profile, the application token that identifies the installation,
// the user's tokens for the three client identities (kept fresh through the
// token handler), the user's consents and the migration of sign-on data an
// older app left. It reaches the account service only through
// vmh::UserProfileNetworkService, keeps its records in an
// IAuthenticationCache, puts the application and login tokens into the
// network settings for every other request, and announces each change as an
// sStatusChangeNotification on the event bus.
//
// As vmh::IJWTsUserInterface it is the token source of every engine service
// that calls authenticated web services.
//
// Lock order: the controller's `mutex`, then the token handler's own lock.
// Every public operation and every answer and event handler takes `mutex`
// (SetApiVersion, CreateAuthNetworkSession, IsJwtPresent and Manage401
// excepted); the operations the consents handler, the token life cycle and
// the migration call run with it held. The token handler calls back only
// after releasing its own lock; an expiry reported from its timer thread
// enters through a locked entry point, one reported inside a handler call
// the controller made runs on under the lock already held. Events go
// through the bus's shared queue, so sending under the lock waits for no
// listener.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/foundation/middleware/base_controller.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/net/orv_network_utilities.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

class IAuthenticationCache;
namespace Json {
class Value;
}
namespace NetController {
struct ConnectionStatusType;
}
namespace mw {
struct sUtcNotification;
}
namespace orv_bus::Detail {
class OrvEventBus;
class OrvPublisher;
class OrvSubscriber;
}  // namespace orv_bus::Detail
namespace Orvane {
class OrvTimerClock;
}
namespace vmh {
class IJWTsHandler;
class IJWTsHandlerOwner;
class UserProfileNetworkService;
struct sUserProfileResource;
}  // namespace vmh

class SSOController : public BaseController, public vmh::IJWTsUserInterface {
public:
    // The variant of the e-mail and password sign-in a migration uses: 0, or
    // any other value for the version-1 path.
    using eApiVersion = std::int32_t;

    enum eLoginMode : std::int32_t {
        kSSOLogin = 0,         // users sign in through this controller
        kThirdPartyLogin = 1,  // a host supplies a token; no user session is kept
    };

    // Kinds of tracked account requests; at most one of each is in flight.
    enum eAuthenticationRequest : std::int32_t {
        kNoRequest = 0,
        kAppTokenRequest = 1,
        kLoginRequest = 2,
        kUserTokenRefresh = 4,
        kWebTokenRefresh = 8,
        kHlcTokenRefresh = 16,
        kWebTokenExchange = 32,
        kHlcTokenExchange = 64,
        kNicknameRequest = 256,
        kBootstrapRequest = 512,
    };

    struct sStatusChangeNotification {
        enum eStatusMsg : std::int32_t {
            kConsentsGetFailed = 0,
            kConsentsGetUnauthorized = 1,
            kConsentsGetSucceded = 2,
            kConsentsSetFailed = 3,
            kConsentsSetUnauthorized = 4,
            kConsentsSetSucceded = 5,
            kAppTokenFailed = 6,
            kAppTokenReceived = 7,
            kUnregisteredAccount = 8,
            kUserChanged = 9,
            kUserLoginSuccess = 10,
            kUserLoginFailed = 11,
            kUserLogout = 12,
            kUserTokenAvailable = 13,
            kWebTokenAvailable = 14,
            kHlcTokenAvailable = 15,
            kUserTokenFailed = 16,
            kWebTokenFailed = 17,
            kHlcTokenFailed = 18,
            kThirdPartyTokenSet = 19,
            kNicknameUpdated = 20,
            kNicknameUpdateFailed = 21,
            kUserProfileRefreshed = 23,
            kUserProfileRefreshFailed = 24,
            kBootstrapSucceeded = 25,
            kBootstrapFailed = 26,
            kBootstrapRejected = 27,
            kUserLogoutStarting = 29,
        };
        eStatusMsg statusMsg = kConsentsGetFailed;
    };
    using eStatusMsg = sStatusChangeNotification::eStatusMsg;

    // The bookkeeping of one client's token.
    struct sJWTMngBlock {
        eAuthenticationRequest refreshRequest = kNoRequest;
        eAuthenticationRequest exchangeRequest = kNoRequest;
        std::int32_t availableMsg = 0;
        std::int32_t failedMsg = 0;
        bool wanted = false;  // keep this token fresh
    };

    // Client identity to the key of its token in the user record, walked in
    // key order: 0 "userToken", 1 "webToken", 2 "hlcToken".
    static const std::map<vmh::eJWTClientId, const char*> kClientIdToStorageString;

    class ConsentsHandler;
    class JWTsHandlerOwner;
    class IBackCompMng;
    class UserPwdBackCompMng;
    class ClientIdBackCompMng;

    // What a test replaces: the token handler (a scripted one), the clock its
    // timer waits on, and the device's GMT time the consents age by. Empty
    // members keep the engine's own.
    struct Options {
        std::unique_ptr<vmh::IJWTsHandler> jwtsHandler;
        Orvane::OrvTimerClock* timerClock = nullptr;
        std::function<Velmarsh::UTL::DateTime()> deviceGmtNow;
    };

    // The cache and the bus must outlive the controller; a bus must be given.
    SSOController(const IAuthenticationCache* cache, orv_bus::Detail::OrvEventBus* bus,
                  std::shared_ptr<vmh::Net::NetworkManager>& networkManager, eLoginMode loginMode);
    SSOController(const IAuthenticationCache* cache, orv_bus::Detail::OrvEventBus* bus,
                  std::shared_ptr<vmh::Net::NetworkManager>& networkManager, eLoginMode loginMode,
                  Options options);
    // Must not run while a public operation is under way. Stops every
    // callback (owner withdrawn, sessions destroyed) before the state they
    // touch goes.
    ~SSOController() override;
    SSOController(const SSOController&) = delete;
    SSOController& operator=(const SSOController&) = delete;

    // False, nothing changed, when name, version, device or server is empty,
    // and for a repeated call that changes nothing. `platform` is not used.
    bool Configure(const UNI::String& name, const UNI::String& version, const UNI::String& deviceId,
                   const UNI::String& server, const UNI::String& language,
                   Orvane::ORVNET_APP_PLATFORM platform, const UNI::String& deviceModel,
                   const UNI::String& sdkVersion);
    // Only before the first Configure.
    bool SetApiVersion(const eApiVersion& version);

    // 0 nobody signed in; 1 signed in; 2 signed in, the profile without a nickname.
    std::int32_t GetUserLoginStatus();
    UNI::String GetUserNickname();
    UNI::String GetUserGUID();
    UNI::String GetUserID();
    UNI::String GetEmail();
    bool IsWeakPwd();
    // While nobody is signed in: a random identifier kept across runs.
    bool GetAnonymousToken(UNI::String& out);
    // False (and a registration starts) while there is none.
    bool GetApplicationToken(UNI::String& out);
    // Sign-in with a ticket the app got from the sign-on page.
    bool SetServiceTicket(const UNI::String& serviceUrl, const UNI::String& serviceTicket);
    bool UpdateNickname(const UNI::String& nickname);
    void Logout();

    bool RefreshConsents();
    bool GetConsents(std::map<UNI::String, bool>& out);
    bool SetConsents(const std::map<UNI::String, bool>& consents);

    // The token source. GetJWT returns the negation of `valid` once it found
    // a token: asking is what makes the controller obtain or refresh it.
    bool GetJWT(vmh::eJWTClientId client, UNI::String& token, bool& valid) override;
    std::unique_ptr<IAuthNetworkSession> CreateAuthNetworkSession() override;
    void SignalNotAuthorized(vmh::eJWTClientId client) override;
    // Only the community token (client 2) may be revoked.
    bool RevokeJWT(vmh::eJWTClientId client);
    // Stores the invalidation token (a setting, none by default) as the login
    // token for an hour, so that the next authorised request meets a 401.
    void InvalidateLoginJwt();
    bool IsJwtPresent(vmh::eJWTClientId client);
    // SignalNotAuthorized without taking the lock.
    void Manage401();

    bool SetThirdPartyToken(const UNI::String& token);
    bool GetThirdPartyToken(UNI::String& out);

    // The invalidation token InvalidateLoginJwt stores; empty (the default)
    // makes it do nothing.
    static void SetInvalidationToken(const UNI::String& token);
    static UNI::String GetInvalidationToken();

    // The user record's reader, public for the fuzz target: false for a text
    // that does not parse as JSON (lenient reader) or holds no object.
    static bool ParseRecord(const std::string& text, Json::Value& record);

    // Event handlers of the bus; they take the lock.
    void OnStatusChanged(const NetController::ConnectionStatusType& status);
    void OnUtcAvailable(const mw::sUtcNotification& event);

private:
    friend class ConsentsHandler;
    friend class JWTsHandlerOwner;
    friend class UserPwdBackCompMng;
    friend class ClientIdBackCompMng;

    // The controller lock, knowing which thread holds it, so that an expiry
    // reported inside a handler call the controller made does not lock twice.
    class Lock {
    public:
        explicit Lock(SSOController& c);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        void Unlock();

    private:
        SSOController& m_c;
        bool m_held = true;
    };
    bool HeldByThisThread() const;

    using Task = vmh::Net::NetworkManager::Task;

    // Steps used with the lock held.
    bool RequestAppToken();
    bool Bootstrap();
    bool GetUserProfileInformation();
    void LogoutNoLock();
    void SaveUserData();
    void ManageRefreshConsents();
    void StoreJwtPrivate(vmh::eJWTClientId client, const UNI::String& token);
    void InitializeJWTs();
    void ResetJwtRefresh();
    void HandleJWTs();
    void HandleSecondaryJWT(bool loginTokenValid, vmh::eJWTClientId client);
    void RefreshJWT(vmh::eJWTClientId client, const UNI::String& token);
    bool ExchangeJWT(const UNI::String& token, vmh::eJWTClientId client);
    bool RequestJWTRetrieve(const UNI::String& serviceUrl, const UNI::String& serviceTicket);
    void SetReqInProgress(eAuthenticationRequest kind, std::unique_ptr<Task> task);
    // Removes the entry; false when the kind was not in flight.
    bool TakeReqInProgress(eAuthenticationRequest kind);
    bool IsReqInProgress(eAuthenticationRequest kind) const;
    sJWTMngBlock& Block(vmh::eJWTClientId client);
    void Send(std::int32_t msg);
    void SendAll(const std::vector<std::int32_t>& msgs);
    UNI::String LoginToken();
    bool LoginTokenValid();
    bool SignedInAndSettled() const;
    void OnExpiredJwt(vmh::eJWTClientId client);

    // Records, with the lock held.
    bool LoadUserData();
    bool LoadAppData(UNI::String& name, UNI::String& version, UNI::String& deviceId,
                     UNI::String& server, UNI::String& language, UNI::String& sdkVersion);
    void SaveAppData(const UNI::String& name, const UNI::String& version,
                     const UNI::String& deviceId, const UNI::String& server,
                     const UNI::String& language, const UNI::String& sdkVersion);
    bool LoadAppToken();
    void SaveAppToken();

    // Migration, with the lock held.
    void CheckBackCompData(const Json::Value& record);
    void ManageBackComp();
    void StartBackCompLogin();
    void ManageBackCompResponse(bool success, std::int64_t httpStatus, bool genericError,
                                const UNI::String& token, const Velmarsh::UTL::DateTime& expiry);

    // Answers, on the network manager's thread; each takes the lock.
    void OnAppToken(bool success, const UNI::String& token);
    void OnBootstrap(bool success, std::int64_t status, bool genericError);
    void OnLoginAnswer(bool success, std::int64_t status, bool genericError,
                       const UNI::String& token, const Velmarsh::UTL::DateTime& expiry);
    void OnProfile(bool success, bool unauthorized, const vmh::sUserProfileResource& profile);
    void OnNickname(bool success, bool unauthorized, const UNI::String& nickname);
    void OnRefreshAnswer(vmh::eJWTClientId client, bool success, bool unauthorized,
                         const UNI::String& token, const Velmarsh::UTL::DateTime& expiry);
    void OnExchangeAnswer(vmh::eJWTClientId client, bool success, bool unauthorized,
                          const UNI::String& token, const Velmarsh::UTL::DateTime& expiry);

    Orvane::OrvMutex m_mutex;
    std::atomic<std::thread::id> m_lockHolder{};
    eApiVersion m_apiVersion = 0;
    bool m_bootstrapDone = false;
    UNI::String m_serverUrl;
    UNI::String m_appName;
    UNI::String m_appVersion;
    UNI::String m_language;
    UNI::String m_deviceId;
    UNI::String m_deviceModel;
    UNI::String m_sdkVersion;
    std::atomic<bool> m_configured{false};
    bool m_online = false;
    std::int32_t m_loginStatus = 0;
    bool m_backCompPending = false;
    const eLoginMode m_loginMode;
    std::int32_t m_pendingStep = 2;
    std::unique_ptr<IBackCompMng> m_backCompManager;
    std::unique_ptr<vmh::sUserProfileResource> m_userProfile;
    bool m_mailConfirmed = false;
    UNI::String m_appToken;
    UNI::String m_anonymousToken;
    UNI::String m_previousUserID;
    UNI::String m_thirdPartyToken;
    std::map<vmh::eJWTClientId, sJWTMngBlock> m_jwtBlocks;
    std::map<eAuthenticationRequest, std::unique_ptr<Task>> m_requestsInProgress;
    std::unique_ptr<ConsentsHandler> m_consentsHandler;
    const IAuthenticationCache* m_cache;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> m_subscriber;
    std::unique_ptr<orv_bus::Detail::OrvPublisher> m_publisher;
    std::shared_ptr<vmh::Net::NetworkManager> m_networkManager;
    std::unique_ptr<vmh::UserProfileNetworkService> m_profileService;
    std::unique_ptr<JWTsHandlerOwner> m_jwtsHandlerOwner;
    std::unique_ptr<vmh::IJWTsHandler> m_jwtsHandler;
    std::function<void(bool)> m_connectivityCallback;
    std::function<Velmarsh::UTL::DateTime()> m_deviceGmtNow;
    // Set by the destructor: answers still arriving change nothing.
    bool m_closing = false;
};
