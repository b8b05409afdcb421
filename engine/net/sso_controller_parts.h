#pragma once
// The sign-on controller's inner classes: the consents handler, the token
// handler's way back into the controller, and the migrations of older
// sign-on data. Only the controller's sources include this.

#include <map>
#include <memory>

#include "engine/account/vmh_jwts_handler.h"
#include "engine/account/vmh_user_profile_network_service.h"
#include "engine/net/sso_controller.h"

// The signed-in user's consents: named yes/no permissions read from and
// written to the account servers, the last answer kept in memory. No lock
// of its own: the controller calls it with its lock held, and both answer
// handlers take the controller lock before touching it.
class SSOController::ConsentsHandler {
public:
    ConsentsHandler(SSOController* controller,
                    const std::shared_ptr<vmh::Net::NetworkManager>& networkManager);
    // Its session goes first: running requests are aborted and have reported.
    ~ConsentsHandler();

    bool RefreshConsents();
    bool GetConsents(std::map<UNI::String, bool>& out);
    bool SetConsents(const std::map<UNI::String, bool>& consents);
    void ClearConsents();
    // True when the text parsed; the consents are replaced only when it also
    // holds a "consents" object.
    bool ParseJson(const std::string& text);

    // The write body: {"consents":{name:bool,…}}, the marine-content consent
    // under the content-sharing service's name, compact with a line feed.
    static std::string ConsentsBody(const std::map<UNI::String, bool>& consents);
    // What a read answer holds: false for a text that is not JSON.
    static bool ReadAnswer(const std::string& text, std::map<UNI::String, bool>& consents,
                           bool& hadConsents);

    const Velmarsh::UTL::DateTime& LastRefresh() const { return m_lastRefresh; }

private:
    void OnReadAnswer(const std::string& body, std::int64_t status, vmh::Net::eResult result);
    void OnWriteAnswer(std::int64_t status, vmh::Net::eResult result);
    std::unique_ptr<vmh::Net::HttpRequest> MakeRequest(const UNI::String& url) const;

    std::map<UNI::String, bool> m_consents;
    bool m_requestInFlight = false;
    bool m_consentsValid = false;
    Velmarsh::UTL::DateTime m_lastRefresh;
    SSOController* m_controller;
    std::shared_ptr<vmh::Net::NetworkManager> m_networkManager;
    std::unique_ptr<vmh::Net::NetworkManager::NetworkSession> m_session;
};

class SSOController::JWTsHandlerOwner : public vmh::IJWTsHandlerOwner {
public:
    explicit JWTsHandlerOwner(SSOController* controller) : m_controller(controller) {}
    void StoreJwt(vmh::eJWTClientId client, const UNI::String& token,
                  const Velmarsh::UTL::DateTime& expiry) override;
    void RegisterConnectivityCB(std::function<void(bool online)> callback) override;
    void SignalNotAuthorizedToken(vmh::eJWTClientId client) override;

private:
    SSOController* m_controller;
};

// A migration of older sign-on data into a current login token.
class SSOController::IBackCompMng {
public:
    using Callback = vmh::UserProfileNetworkService::JwtCallback;
    virtual ~IBackCompMng() = default;
    virtual void Login(Callback callback) = 0;
};

// A record that still holds the user's e-mail address and password. The
// password lives only here, in memory, until the migration ends.
class SSOController::UserPwdBackCompMng : public IBackCompMng {
public:
    UserPwdBackCompMng(SSOController* controller, UNI::String login, UNI::String password)
        : m_controller(controller), m_login(std::move(login)), m_password(std::move(password)) {}
    void Login(Callback callback) override;

private:
    SSOController* m_controller;
    UNI::String m_login;
    UNI::String m_password;
};

// A login token issued for another client identifier than the app's now.
class SSOController::ClientIdBackCompMng : public IBackCompMng {
public:
    explicit ClientIdBackCompMng(SSOController* controller) : m_controller(controller) {}
    void Login(Callback callback) override;

private:
    SSOController* m_controller;
};
