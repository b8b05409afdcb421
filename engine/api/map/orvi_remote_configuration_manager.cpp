/*
 * Connects the engine's remote configuration controller to the app: the controller announces
 * changes on the shared bus, and the subscription here posts each one again as a host
 * notification. Construction runs from the network manager and subscriber to the controller, then
 * the handler, and configures the language last. The other methods pass through to the controller
 * and check for null first.
 */
#include "engine/api/map/orvi_remote_configuration_manager.h"

#include <filesystem>

#include "engine/api/map/shared_network_manager.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/net/vmh_network_manager.h"
#include "host/bundle/host_app_home.h"
#include "host/foundation/host_notification_center.h"

std::string OrviRemoteConfigurationManager::cacheFolder() {
    return host::AppHome::Shared().root() + "/Library/RemoteConfigCache";
}

OrviRemoteConfigurationManager::OrviRemoteConfigurationManager() {
    const std::string folder = cacheFolder();
    _networkManager = SharedNetworkManager::GetNetworkManager();
    _subscriber = std::make_unique<orv_bus::Detail::OrvSubscriber>(*OrviBus::GetSharedBus());
    // A folder that cannot be created raises no exception; the controller is built with the path
    // either way.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    _remoteConfController = std::make_shared<mwc::RemoteConfigController>(
        folder, OrviBus::GetSharedBus(), _networkManager);
    // Subscribing comes before Configure below, so a change announced from that call on already
    // finds its handler. The handler captures a bare this, which stays valid because the
    // destructor ends the subscription before the object is gone.
    _subscriber->subscribe<mwc::RemoteConfigNotifications::RemoteConfigChanged>(
        [this](const mwc::RemoteConfigNotifications::RemoteConfigChanged&) {
            host::NotificationCenter::defaultCenter().post(
                kRemoteConfigurationDidChangeNotification, this);
        });
    _remoteConfController->Configure(
        Orvane::OrvGlobalSettings::GetInstance().GetLanguage().toUtf8());
}

OrviRemoteConfigurationManager::~OrviRemoteConfigurationManager() {
    // The explicit resets set the order. Left to the compiler, members would go in reverse
    // declaration order, with the subscriber first and the controller last.
    _remoteConfController.reset();
    // Ends the subscription and waits for a delivery in progress, so the
    // handler never sees this object gone.
    _subscriber.reset();
    _networkManager.reset();
}

void OrviRemoteConfigurationManager::configure(const std::string& text) {
    if (_remoteConfController) _remoteConfController->Configure(text);
}

bool OrviRemoteConfigurationManager::requestConfiguration() {
    return _remoteConfController && _remoteConfController->RequestConfiguration();
}

std::optional<std::string> OrviRemoteConfigurationManager::getValueForKey(
    const std::string& key) const {
    if (!_remoteConfController) return std::nullopt;
    return _remoteConfController->GetValueForKey(key);
}
