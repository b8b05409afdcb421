#pragma once
// The app's remote configuration: a table of text values by key, asked from
// the main server, falling back to built-in defaults, with a change event on
// the event bus when an answer changed the values.
//
// So far the controller keeps its values in memory only: it makes its cache
// folder ("settings/" below the given folder) but neither reads nor writes
// the enciphered cache file there, does not hand the server's time to the
// trusted clock and does not ask again on its own when the internet comes
// back. Each RequestConfiguration asks once; the answer's values replace the
// stored ones as the configuration rules say.
//
// Lock order: the values' mutex only; the change event is sent after it is
// released.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orv_bus::Detail {
class OrvEventBus;
}
namespace vmh::Net {
class NetworkManager;
}

namespace mwc {

namespace RemoteConfigNotifications {
// Published on the bus's shared queue after an answer changed the values.
struct RemoteConfigChanged {};
}  // namespace RemoteConfigNotifications

class RemoteConfigController {
public:
    using Values = std::map<std::string, std::string>;

    // The bus and the network manager must outlive the controller.
    RemoteConfigController(const std::string& cacheFolder, orv_bus::Detail::OrvEventBus* bus,
                           const std::shared_ptr<vmh::Net::NetworkManager>& networkManager);
    // Cancels a request in flight; its answer is dropped.
    ~RemoteConfigController();
    RemoteConfigController(const RemoteConfigController&) = delete;
    RemoteConfigController& operator=(const RemoteConfigController&) = delete;

    // The language the next requests send.
    void Configure(const std::string& language);
    // Starts one request to the main server and returns at once; false when
    // there is no main server address to ask.
    bool RequestConfiguration();
    // The stored value; empty for a key not stored.
    std::string GetValueForKey(const std::string& key) const;
    // Every stored key with its value.
    Values GetValues() const;
    // The built-in default; empty for a key without one.
    static const std::string& GetDefaultValueForKey(const std::string& key);

    // The folder the cache lives in (the given one with "settings/").
    const std::string& CacheFolder() const;
    // The request's address for the current language and main server.
    std::string RequestURL() const;

    // Replaces the values by an answer's: new and changed keys are stored,
    // keys the answer lacks become empty (the tile limits excepted). True
    // when that changed anything; the change event is then published.
    bool ApplyAnswer(const Values& answer);

private:
    struct State;
    std::shared_ptr<State> mState;
};

}  // namespace mwc
