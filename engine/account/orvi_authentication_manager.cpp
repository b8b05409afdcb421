#include <filesystem>

#include "engine/account/ios_authentication_cache.h"
#include "engine/account/orvi_account_services.h"
#include "engine/account/vmh_auth_network_session.h"
#include "engine/account/vmh_jwts_handler.h"
#include "engine/api/map/shared_network_manager.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mw_utc_notification.h"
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

// Answers as the controller it is given, and as a signed-out user without
// one. Its sessions are its own (over the shared manager) rather than the
// controller's, so that a session opened before the sign-on was configured
// reports a later 401 to the controller configured since.
class OrviAuthenticationManager::ControllerTokenSource final : public vmh::IJWTsUserInterface {
public:
    void setController(std::shared_ptr<SSOController> controller) {
        std::lock_guard lock(mutex_);
        controller_ = std::move(controller);
    }

    // Returns what the controller's does: the negation of `valid`.
    bool GetJWT(vmh::eJWTClientId client, UNI::String& token, bool& valid) override {
        if (const auto c = current()) return c->GetJWT(client, token, valid);
        token = UNI::String();
        valid = false;
        return !valid;
    }
    std::unique_ptr<IAuthNetworkSession> CreateAuthNetworkSession() override {
        return std::make_unique<vmh::AuthNetworkSession>(SharedNetworkManager::GetNetworkManager(),
                                                         this);
    }
    void SignalNotAuthorized(vmh::eJWTClientId client) override {
        if (const auto c = current()) c->SignalNotAuthorized(client);
    }

private:
    std::shared_ptr<SSOController> current() {
        std::lock_guard lock(mutex_);
        return controller_;
    }
    std::mutex mutex_;
    std::shared_ptr<SSOController> controller_;
};

OrviAuthenticationManager::OrviAuthenticationManager()
    : tokenSource_(std::make_shared<ControllerTokenSource>()),
      utcSubscriber_(std::make_unique<orv_bus::Detail::OrvSubscriber>(*OrviBus::GetSharedBus())) {
    Orvane::OrvNetworkSettings::GetInstance().SetClientID(
        UNI::String(Orvane::OrvNetworkSettings::_ORVANE_MOBILE));
    utcSubscriber_->subscribe<mw::sUtcNotification>([this](const mw::sUtcNotification& event) {
        if (event.valid) trustedTimeKnown_.store(true);
    });
}

OrviAuthenticationManager::~OrviAuthenticationManager() {
    // Waits for a delivery in progress: its handler touches this object.
    utcSubscriber_.reset();
    // The token source may outlive the manager in the services that hold
    // it: it lets go of the controller before the store goes.
    tokenSource_->setController(nullptr);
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
            SSOController::Options options;
            auto handler = std::make_unique<vmh::JWTsHandler>(manager);
            vmh::JWTsHandler* const tokens = handler.get();
            options.jwtsHandler = std::move(handler);
            ssoController_ =
                std::make_shared<SSOController>(cache_.get(), OrviBus::GetSharedBus(), manager,
                                                SSOController::kSSOLogin, std::move(options));
            // Read once the controller follows the event itself, so that an
            // event of the meantime reaches one of the two; telling the
            // handler twice is telling it once. It holds no token yet, so it
            // calls nobody back.
            if (trustedTimeKnown_.load()) tokens->SignalUTCAvailable();
            tokenSource_->setController(ssoController_);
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

std::shared_ptr<vmh::IJWTsUserInterface> OrviAuthenticationManager::tokenSource() const {
    return tokenSource_;
}
