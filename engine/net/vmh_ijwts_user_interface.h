#pragma once
// The token source the service clients hold instead of tokens of their own:
// they ask it for the current token of a client identity, report answers of
// HTTP 401 to it, and take from it sessions that report those answers by
// themselves. The sign-on controller is its implementation.

#include <cstdint>
#include <memory>

#include "engine/net/vmh_network_manager.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh {

// Whose token.
enum class eJWTClientId : std::int32_t {
    kApp = 0,        // the app's own login token, the one the network settings carry
    kWebShop = 1,    // the web shop client
    kCommunity = 2,  // the community points-of-interest service
};

class IJWTsUserInterface {
public:
    // A network session of the shared manager that, when a transfer completes
    // with HTTP 401, calls SignalNotAuthorized(kApp) on its token source once
    // and then the caller's completion with the arguments unchanged. It adds
    // no header of its own. Destroying it destroys its inner session.
    class IAuthNetworkSession {
    public:
        virtual ~IAuthNetworkSession() = default;
        virtual std::unique_ptr<Net::NetworkManager::Task> dataTask(
            std::unique_ptr<Net::HttpRequest> request,
            Net::NetworkManager::DataCompletion completion,
            Net::NetworkManager::ProgressCallback progress) = 0;
        virtual std::unique_ptr<Net::NetworkManager::Task> downloadTask(
            std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
            Net::NetworkManager::DownloadCompletion completion,
            Net::NetworkManager::ProgressCallback progress) = 0;
        virtual std::unique_ptr<Net::NetworkManager::Task> uploadTask(
            std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
            Net::NetworkManager::DataCompletion completion,
            Net::NetworkManager::ProgressCallback progress) = 0;
    };

    virtual ~IJWTsUserInterface() = default;
    // Writes the client's current token and whether it is valid now.
    virtual bool GetJWT(eJWTClientId client, UNI::String& token, bool& valid) = 0;
    virtual std::unique_ptr<IAuthNetworkSession> CreateAuthNetworkSession() = 0;
    // A request authorised with the client's token was answered 401. From
    // any thread, completions of the network manager's thread included.
    virtual void SignalNotAuthorized(eJWTClientId client) = 0;
};

}  // namespace vmh
