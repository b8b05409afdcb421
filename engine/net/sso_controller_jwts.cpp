// The sign-on controller's token life cycle: when each client's token is
// refreshed or obtained by exchanging the login token, the answers and 401s,
// and the token source the rest of the engine reads.
#include <mutex>

#include "engine/account/vmh_auth_network_session.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"
#include "engine/net/sso_controller_parts.h"
#include "engine/platform/time/orv_get_current.h"

using Msg = SSOController::sStatusChangeNotification;
using NetResp = vmh::UserProfileNetworkService::NetResp_t;
using vmh::eJWTClientId;

namespace {

std::mutex& InvalidationMutex() {
    static std::mutex mutex;
    return mutex;
}

UNI::String& InvalidationToken() {
    static UNI::String token;
    return token;
}

}  // namespace

void SSOController::SetInvalidationToken(const UNI::String& token) {
    std::lock_guard lock(InvalidationMutex());
    InvalidationToken() = token;
}

UNI::String SSOController::GetInvalidationToken() {
    std::lock_guard lock(InvalidationMutex());
    return InvalidationToken();
}

SSOController::sJWTMngBlock& SSOController::Block(eJWTClientId client) {
    return m_jwtBlocks[client];
}

void SSOController::InitializeJWTs() {
    m_jwtBlocks[eJWTClientId::kApp] = {kUserTokenRefresh, kLoginRequest, Msg::kUserTokenAvailable,
                                       Msg::kUserTokenFailed, true};
    m_jwtBlocks[eJWTClientId::kWebShop] = {kWebTokenRefresh, kWebTokenExchange,
                                           Msg::kWebTokenAvailable, Msg::kWebTokenFailed, true};
    m_jwtBlocks[eJWTClientId::kCommunity] = {kHlcTokenRefresh, kHlcTokenExchange,
                                             Msg::kHlcTokenAvailable, Msg::kHlcTokenFailed, false};
}

void SSOController::ResetJwtRefresh() {
    Block(eJWTClientId::kApp).wanted = true;
    Block(eJWTClientId::kWebShop).wanted = true;
}

bool SSOController::GetJWT(eJWTClientId client, UNI::String& token, bool& valid) {
    Lock lock(*this);
    token = UNI::String();
    valid = false;
    if (m_loginMode == kThirdPartyLogin || !m_configured || m_appToken.empty() ||
        m_loginStatus == 0)
        return false;
    Block(client).wanted = true;
    HandleJWTs();
    const auto [held, isValid] = m_jwtsHandler->GetJWT(client);
    if (held.empty()) return true;
    token = held;
    valid = isValid;
    // Kept as the callers know it: true means "not valid yet, asked for".
    return !valid;
}

bool SSOController::IsJwtPresent(eJWTClientId client) {
    return !m_jwtsHandler->GetJWT(client).first.empty();
}

void SSOController::HandleJWTs() {
    if (m_loginStatus == 0 || !m_online || m_backCompPending) return;
    const auto [loginToken, loginValid] = m_jwtsHandler->GetJWT(eJWTClientId::kApp);
    if (!loginValid && Block(eJWTClientId::kApp).wanted) {
        bool busy = false;
        for (const eAuthenticationRequest kind :
             {kUserTokenRefresh, kWebTokenRefresh, kHlcTokenRefresh, kWebTokenExchange,
              kHlcTokenExchange})
            busy = busy || IsReqInProgress(kind);
        if (!busy) RefreshJWT(eJWTClientId::kApp, loginToken);
    }
    HandleSecondaryJWT(loginValid, eJWTClientId::kWebShop);
    HandleSecondaryJWT(loginValid, eJWTClientId::kCommunity);
}

void SSOController::HandleSecondaryJWT(bool loginTokenValid, eJWTClientId client) {
    if (!loginTokenValid) return;
    const auto [token, valid] = m_jwtsHandler->GetJWT(client);
    const sJWTMngBlock& block = Block(client);
    if (token.empty()) {
        if (block.wanted && !IsReqInProgress(block.exchangeRequest) && m_online)
            ExchangeJWT(LoginToken(), client);
    } else if (!valid) {
        if (block.wanted && !IsReqInProgress(block.refreshRequest) && m_online)
            RefreshJWT(client, token);
    }
}

void SSOController::RefreshJWT(eJWTClientId client, const UNI::String& token) {
    const sJWTMngBlock& block = Block(client);
    if (IsReqInProgress(block.refreshRequest) || !m_online) return;
    auto task = m_profileService->RefreshJWT(
        client, token,
        [this, client](const NetResp& r, const UNI::String& t, const Velmarsh::UTL::DateTime& e) {
            OnRefreshAnswer(client, r.success, r.IsServerStatus(401), t, e);
        });
    if (task) SetReqInProgress(block.refreshRequest, std::move(task));
}

void SSOController::OnRefreshAnswer(eJWTClientId client, bool success, bool unauthorized,
                                    const UNI::String& token,
                                    const Velmarsh::UTL::DateTime& expiry) {
    Lock lock(*this);
    if (m_closing) return;
    sJWTMngBlock& block = Block(client);
    if (!TakeReqInProgress(block.refreshRequest)) return;
    block.wanted = false;
    std::int32_t event;
    if (success) {
        m_jwtsHandler->AddToken(client, token, expiry);
        StoreJwtPrivate(client, token);
        event = block.availableMsg;
        if (client == eJWTClientId::kApp) {
            HandleJWTs();
            ManageRefreshConsents();
            if (m_pendingStep == 1) GetUserProfileInformation();
        }
    } else {
        event = block.failedMsg;
        if (unauthorized) {
            if (client == eJWTClientId::kApp) {
                LogoutNoLock();
            } else {
                ExchangeJWT(LoginToken(), client);
            }
        }
    }
    Send(event);
}

bool SSOController::ExchangeJWT(const UNI::String& token, eJWTClientId client) {
    if (m_appToken.empty() || token.empty() || !m_online) return false;
    const sJWTMngBlock& block = Block(client);
    auto task = m_profileService->ExchangeJWT(
        token, client,
        [this, client](const NetResp& r, const UNI::String& t, const Velmarsh::UTL::DateTime& e) {
            OnExchangeAnswer(client, r.success, r.IsServerStatus(401), t, e);
        });
    if (!task) return false;
    SetReqInProgress(block.exchangeRequest, std::move(task));
    return true;
}

void SSOController::OnExchangeAnswer(eJWTClientId client, bool success, bool unauthorized,
                                     const UNI::String& token,
                                     const Velmarsh::UTL::DateTime& expiry) {
    Lock lock(*this);
    if (m_closing) return;
    const sJWTMngBlock block = Block(client);
    if (!TakeReqInProgress(block.exchangeRequest)) return;
    if (success) {
        m_jwtsHandler->AddToken(client, token, expiry);
        StoreJwtPrivate(client, token);
        Send(block.availableMsg);
        return;
    }
    if (unauthorized && SignedInAndSettled()) RefreshJWT(eJWTClientId::kApp, LoginToken());
    Send(block.failedMsg);
}

void SSOController::StoreJwtPrivate(eJWTClientId client, const UNI::String& token) {
    if (client == eJWTClientId::kApp) {
        Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
        if (token.empty()) {
            settings.ClearJWTToken();
        } else {
            settings.SetJWTToken(token);
        }
        settings.ClearThirdPartyToken();
    }
    SaveUserData();
}

std::unique_ptr<vmh::IJWTsUserInterface::IAuthNetworkSession>
SSOController::CreateAuthNetworkSession() {
    return std::make_unique<vmh::AuthNetworkSession>(m_networkManager, this);
}

void SSOController::SignalNotAuthorized(eJWTClientId /*client*/) {
    // A 401 reported from inside a call the controller made under its lock
    // (a session's completion never is) must not lock twice.
    if (HeldByThisThread()) {
        Manage401();
        return;
    }
    Lock lock(*this);
    if (m_closing) return;
    Manage401();
}

void SSOController::Manage401() {
    // Whatever client is named, the login token is the one to renew.
    if (SignedInAndSettled()) RefreshJWT(eJWTClientId::kApp, LoginToken());
}

bool SSOController::RevokeJWT(eJWTClientId client) {
    Lock lock(*this);
    if (client != eJWTClientId::kCommunity || !m_configured || m_appToken.empty() ||
        m_loginStatus == 0 || m_jwtsHandler->GetJWT(client).first.empty())
        return false;
    m_jwtsHandler->RevokeJWT(client);
    return true;
}

void SSOController::InvalidateLoginJwt() {
    const UNI::String token = GetInvalidationToken();
    Lock lock(*this);
    if (token.empty()) return;
    const Velmarsh::UTL::DateTime inAnHour =
        Orvane::OrvGetCurrent::GetUTCCurrentTime().second + Velmarsh::UTL::TimeSpan::OneHour;
    m_jwtsHandler->AddToken(eJWTClientId::kApp, token, inAnHour);
    Orvane::OrvNetworkSettings::GetInstance().SetJWTToken(token);
}

void SSOController::OnExpiredJwt(eJWTClientId client) {
    if (HeldByThisThread()) {
        RefreshJWT(client, m_jwtsHandler->GetJWT(client).first);
        return;
    }
    // From the handler's timer thread: the locked entry point.
    Lock lock(*this);
    if (m_closing) return;
    RefreshJWT(client, m_jwtsHandler->GetJWT(client).first);
}

// ---------------------------------------------------------------------------
// The token handler's way back

void SSOController::JWTsHandlerOwner::StoreJwt(eJWTClientId client, const UNI::String& token,
                                               const Velmarsh::UTL::DateTime& /*expiry*/) {
    Lock lock(*m_controller);
    if (m_controller->m_closing) return;
    m_controller->StoreJwtPrivate(client, token);
}

void SSOController::JWTsHandlerOwner::RegisterConnectivityCB(std::function<void(bool)> callback) {
    m_controller->m_connectivityCallback = std::move(callback);
}

void SSOController::JWTsHandlerOwner::SignalNotAuthorizedToken(eJWTClientId client) {
    Lock lock(*m_controller);
    if (m_controller->m_closing) return;
    if (client == eJWTClientId::kApp) m_controller->LogoutNoLock();
}
