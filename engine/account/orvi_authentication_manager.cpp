#include <filesystem>

#include "engine/account/ios_authentication_cache.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/shared_network_manager.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"

namespace {

constexpr int kLastClient = 2;

std::shared_ptr<SSOController> Controller(std::mutex& mutex,
                                          const std::shared_ptr<SSOController>& controller) {
    std::lock_guard lock(mutex);
    return controller;
}

}  // namespace

OrviAuthenticationManager::OrviAuthenticationManager() {
    Orvane::OrvNetworkSettings::GetInstance().SetClientID(
        UNI::String(Orvane::OrvNetworkSettings::_ORVANE_MOBILE));
}

OrviAuthenticationManager::~OrviAuthenticationManager() {
    ssoController_.reset();
    cache_.reset();
}

std::optional<std::string> OrviAuthenticationManager::accessToken() const {
    UNI::String oauth;
    if (!Orvane::OrvNetworkSettings::GetInstance().GetOauth(oauth)) return std::nullopt;
    return oauth.toUtf8();
}

bool OrviAuthenticationManager::configure(const std::string& appName, const std::string& appVersion,
                                          const std::string& appLanguage,
                                          const std::string& deviceID, const std::string& cachePath,
                                          const std::string& serverURL,
                                          const std::string& deviceModel) {
    std::shared_ptr<SSOController> controller;
    {
        std::lock_guard lock(mutex_);
        if (!ssoController_) {
            std::error_code ignored;
            std::filesystem::create_directories(cachePath, ignored);
            cache_ = std::make_unique<iOSAuthenticationCache>(cachePath);
            std::shared_ptr<vmh::Net::NetworkManager> manager =
                SharedNetworkManager::GetNetworkManager();
            ssoController_ = std::make_shared<SSOController>(cache_.get(), OrviBus::GetSharedBus(),
                                                             manager, SSOController::kSSOLogin);
        }
        controller = ssoController_;
    }
    return controller->Configure(UNI::String(appName), UNI::String(appVersion),
                                 UNI::String(deviceID), UNI::String(serverURL),
                                 UNI::String(appLanguage), Orvane::ORVNET_APP_PLATFORM_IOS,
                                 UNI::String(deviceModel), UNI::String());
}

bool OrviAuthenticationManager::setServiceTicket(const std::string& serviceURL,
                                                 const std::string& serviceTicket) {
    const auto c = Controller(mutex_, ssoController_);
    return c && c->SetServiceTicket(UNI::String(serviceURL), UNI::String(serviceTicket));
}

std::optional<std::string> OrviAuthenticationManager::getJWT(int client) {
    if (client < 0 || client > kLastClient) return std::nullopt;
    const auto c = Controller(mutex_, ssoController_);
    if (!c) return std::nullopt;
    UNI::String token;
    bool valid = false;
    c->GetJWT(static_cast<vmh::eJWTClientId>(client), token, valid);
    return token.toUtf8();
}

bool OrviAuthenticationManager::isValidJWT(int client) {
    if (client < 0 || client > kLastClient) return false;
    const auto c = Controller(mutex_, ssoController_);
    if (!c) return false;
    UNI::String token;
    bool valid = false;
    c->GetJWT(static_cast<vmh::eJWTClientId>(client), token, valid);
    return valid;
}

int OrviAuthenticationManager::userLoginStatus() {
    const auto c = Controller(mutex_, ssoController_);
    if (!c) return 0;
    const int status = c->GetUserLoginStatus();
    return status == 1 || status == 2 ? status : 0;
}

void OrviAuthenticationManager::signal401() {
    if (const auto c = Controller(mutex_, ssoController_))
        c->SignalNotAuthorized(vmh::eJWTClientId::kApp);
}

void OrviAuthenticationManager::logout() {
    if (const auto c = Controller(mutex_, ssoController_)) c->Logout();
}

std::shared_ptr<SSOController> OrviAuthenticationManager::controller() const {
    return Controller(mutex_, ssoController_);
}
