// Migration of sign-on data an older app left: a record holding the user's
// e-mail address and password, or a login token issued for another client
// identifier, turned into a current login token without asking the user.
#include <json/json.h>

#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"
#include "engine/net/sso_controller_parts.h"

using Msg = SSOController::sStatusChangeNotification;
using NetResp = vmh::UserProfileNetworkService::NetResp_t;

// Decides which migration a stored record needs, if any. A login with a password takes precedence;
// otherwise a stored app token is exchanged when it was issued for another client identifier.
// Nothing is sent here: m_backCompPending only marks the work for StartBackCompLogin.
void SSOController::CheckBackCompData(const Json::Value& record) {
    if (record.isMember("login") && record.isMember("password")) {
        const auto text = [&](const char* key) {
            // A value of another type counts as empty, since asString throws on an object or an
            // array.
            return record[key].isString() ? UNI::String(record[key].asString()) : UNI::String();
        };
        m_backCompManager =
            std::make_unique<UserPwdBackCompMng>(this, text("login"), text("password"));
        m_backCompPending = true;
        return;
    }
    if (!record.isMember(kClientIdToStorageString.at(vmh::eJWTClientId::kApp))) return;
    // A record without this member reads as the empty text, so it differs from any non-empty
    // current identifier and its token is exchanged.
    const UNI::String stored = record["loginTokenClientId"].isString()
                                   ? UNI::String(record["loginTokenClientId"].asString())
                                   : UNI::String();
    UNI::String current;
    Orvane::OrvNetworkSettings::GetInstance().GetClientID(current);
    if (stored != current) {
        if (!m_backCompManager) m_backCompManager = std::make_unique<ClientIdBackCompMng>(this);
        m_backCompPending = true;
    }
}

void SSOController::ManageBackComp() {
    if (m_loginStatus != 0 && m_backCompPending) StartBackCompLogin();
}

void SSOController::StartBackCompLogin() {
    if (!m_backCompManager) return;
    m_backCompManager->Login(
        [this](const NetResp& r, const UNI::String& token, const Velmarsh::UTL::DateTime& expiry) {
            ManageBackCompResponse(r.success, r.httpStatus,
                                   r.reason == NetResp::kGenericErrorReason, token, expiry);
        });
}

void SSOController::UserPwdBackCompMng::Login(Callback callback) {
    SSOController* c = m_controller;
    // The login slot covers both steps: it stays taken from the password login until
    // ManageBackCompResponse handles the final answer, so a second attempt cannot start in
    // between.
    if (c->IsReqInProgress(kLoginRequest)) return;
    // Any non-zero version is sent as 1; for example 2 becomes 1 and 0 stays 0.
    const eApiVersion version = c->m_apiVersion != 0 ? 1 : 0;
    auto task = c->m_profileService->Login(
        m_login, m_password, version,
        [c, callback](const NetResp& r, const UNI::String& token,
                      const Velmarsh::UTL::DateTime& expiry) {
            // The first step's own result is passed on, so its HTTP status (a 404, say) still
            // reaches ManageBackCompResponse.
            if (!r.success) {
                callback(r, token, expiry);
                return;
            }
            // The exchange runs and reports through the same callback; the
            // controller's session outlives it.
            auto exchange =
                c->m_profileService->ExchangeJWT(token, vmh::eJWTClientId::kApp, callback);
            // An exchange that could not start gives no answer, so a failed one is made up here;
            // otherwise the login slot would stay taken.
            if (!exchange) callback(NetResp{false, 0, NetResp::kGenericErrorReason}, {}, {});
        });
    if (task) c->SetReqInProgress(kLoginRequest, std::move(task));
}

// Needs one step only, because the token held is itself what gets exchanged.
void SSOController::ClientIdBackCompMng::Login(Callback callback) {
    SSOController* c = m_controller;
    if (c->IsReqInProgress(kLoginRequest)) return;
    auto task = c->m_profileService->ExchangeJWT(c->LoginToken(), vmh::eJWTClientId::kApp,
                                                 std::move(callback));
    if (task) c->SetReqInProgress(kLoginRequest, std::move(task));
}

void SSOController::ManageBackCompResponse(bool success, std::int64_t httpStatus, bool genericError,
                                           const UNI::String& token,
                                           const Velmarsh::UTL::DateTime& expiry) {
    Lock lock(*this);
    // Logout empties the slot, so an answer that arrives after it finds nothing to take and
    // changes nothing.
    if (m_closing || !TakeReqInProgress(kLoginRequest)) return;
    if (success) {
        m_jwtsHandler->AddToken(vmh::eJWTClientId::kApp, token, expiry);
        m_backCompManager.reset();
        m_backCompPending = false;
        // Rewrites the record: the new token under the current client
        // identifier, and no password.
        StoreJwtPrivate(vmh::eJWTClientId::kApp, token);
        HandleJWTs();
        ManageRefreshConsents();
        // Step 1 makes a later reconnection ask for the profile again if this request cannot be
        // sent or is lost.
        m_pendingStep = 1;
        GetUserProfileInformation();
        return;
    }
    // Each kind of failure signs the user out. The extra event follows the logout events: a 404
    // from the server gives kUserLogoutStarting, kUserLogout, kUnregisteredAccount, while a 500
    // gives the first two only.
    LogoutNoLock();
    if (httpStatus == 404 && !genericError) Send(Msg::kUnregisteredAccount);
}
