#pragma once
// The network session the sign-on controller hands out: requests pass
// unchanged to an inner session of the shared session network manager, and
// a transfer that completes with HTTP 401 tells the token source (once,
// for the app's own token) before the caller's completion runs.

#include <memory>

#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/net/vmh_network_manager.h"

namespace vmh {

class AuthNetworkSession : public IJWTsUserInterface::IAuthNetworkSession {
public:
    // The token source must outlive the session.
    AuthNetworkSession(const std::shared_ptr<Net::NetworkManager>& manager,
                       IJWTsUserInterface* tokenSource);
    // Destroys the inner session: every task has reported when it returns.
    ~AuthNetworkSession() override;
    AuthNetworkSession(const AuthNetworkSession&) = delete;
    AuthNetworkSession& operator=(const AuthNetworkSession&) = delete;

    std::unique_ptr<Net::NetworkManager::Task> dataTask(
        std::unique_ptr<Net::HttpRequest> request, Net::NetworkManager::DataCompletion completion,
        Net::NetworkManager::ProgressCallback progress) override;
    std::unique_ptr<Net::NetworkManager::Task> downloadTask(
        std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
        Net::NetworkManager::DownloadCompletion completion,
        Net::NetworkManager::ProgressCallback progress) override;
    std::unique_ptr<Net::NetworkManager::Task> uploadTask(
        std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
        Net::NetworkManager::DataCompletion completion,
        Net::NetworkManager::ProgressCallback progress) override;

private:
    IJWTsUserInterface* m_tokenSource;
    std::unique_ptr<Net::NetworkManager::NetworkSession> m_session;
};

}  // namespace vmh
