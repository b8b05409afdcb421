#pragma once
// The app's view of the remote configuration: values by key, a request for
// a fresh configuration, and the notification "remoteConfigurationDidChange"
// (object: this manager) each time the engine's controller announces new
// values. That notification is posted on the thread that delivers the bus
// event, not necessarily the main thread: observers that touch the
// interface move to the main queue themselves.

#include <memory>
#include <optional>
#include <string>

namespace mwc {
class RemoteConfigController;
}
namespace vmh::Net {
class NetworkManager;
}
namespace orv_bus::Detail {
class OrvSubscriber;
}

inline constexpr const char* kRemoteConfigurationDidChangeNotification =
    "remoteConfigurationDidChange";

class OrviRemoteConfigurationManager {
public:
    // The controller over the shared network manager, its cache in the home's
    // "/Library/RemoteConfigCache", configured with the engine's language.
    OrviRemoteConfigurationManager();
    // The controller goes first, then the subscription, then the network
    // manager reference.
    virtual ~OrviRemoteConfigurationManager();
    OrviRemoteConfigurationManager(const OrviRemoteConfigurationManager&) = delete;
    OrviRemoteConfigurationManager& operator=(const OrviRemoteConfigurationManager&) = delete;

    // The text the requests send as their language.
    void configure(const std::string& text);
    // Asks for the configuration; NO when there is no controller or no
    // server to ask.
    virtual bool requestConfiguration();
    // The value for the key (the built-in default until the server sent
    // one); nothing without a controller.
    std::optional<std::string> getValueForKey(const std::string& key) const;

    static std::string cacheFolder();

private:
    std::shared_ptr<mwc::RemoteConfigController> _remoteConfController;
    std::shared_ptr<vmh::Net::NetworkManager> _networkManager;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> _subscriber;
};
