/*
 * Wraps an inner network session so that the token source hears of a 401 before the caller does.
 * Each task method passes the request on and swaps the completion for a lambda that checks the
 * answer, signals if needed and then calls the original. The lambdas hold the token source pointer
 * and not this object, so the source has to live until the last completion has run.
 */
#include "engine/account/vmh_auth_network_session.h"

namespace vmh {

namespace {

constexpr std::int64_t kHttpUnauthorized = 401;

// Both conditions count: a transfer that did not complete never signals, whatever status its
// response carries.
bool IsUnauthorized(const Net::NetworkManager::HttpResponse& response, Net::eResult result) {
    return result == Net::eResult::kCompleted && response.statusCode == kHttpUnauthorized;
}

// The caller's completion of an answer kept in memory, after a 401 is told to
// the token source.
Net::NetworkManager::DataCompletion SignallingFirst(
    IJWTsUserInterface* source, Net::NetworkManager::DataCompletion completion) {
    return [source, completion = std::move(completion)](
               const std::string& body, const UNI::String& url,
               const Net::NetworkManager::HttpResponse& response, Net::eResult result) {
        // Signals for kApp whichever request was refused.
        if (IsUnauthorized(response, result)) source->SignalNotAuthorized(eJWTClientId::kApp);
        // An empty completion is allowed; the 401 has been signalled by then all the same.
        if (completion) completion(body, url, response, result);
    };
}

}  // namespace

// The manager is used only to create the inner session and must not be null; this class keeps no
// reference to it.
AuthNetworkSession::AuthNetworkSession(const std::shared_ptr<Net::NetworkManager>& manager,
                                       IJWTsUserInterface* tokenSource)
    : m_tokenSource(tokenSource), m_session(manager->CreateNetworkSession()) {}

// Tasks still open report while m_session is destroyed and may signal then, so the token source
// must still exist here.
AuthNetworkSession::~AuthNetworkSession() = default;

std::unique_ptr<Net::NetworkManager::Task> AuthNetworkSession::dataTask(
    std::unique_ptr<Net::HttpRequest> request, Net::NetworkManager::DataCompletion completion,
    Net::NetworkManager::ProgressCallback progress) {
    return m_session->dataTask(std::move(request),
                               SignallingFirst(m_tokenSource, std::move(completion)),
                               std::move(progress));
}

std::unique_ptr<Net::NetworkManager::Task> AuthNetworkSession::downloadTask(
    std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
    Net::NetworkManager::DownloadCompletion completion,
    Net::NetworkManager::ProgressCallback progress) {
    // Copied to a local so that the lambda captures the pointer itself instead of this. The lambda
    // is written out because a download's completion has no body argument and does not fit
    // SignallingFirst.
    IJWTsUserInterface* source = m_tokenSource;
    return m_session->downloadTask(
        std::move(request), path,
        [source, completion = std::move(completion)](
            const UNI::String& url, const Net::NetworkManager::HttpResponse& response,
            Net::eResult result) {
            if (IsUnauthorized(response, result)) source->SignalNotAuthorized(eJWTClientId::kApp);
            if (completion) completion(url, response, result);
        },
        std::move(progress));
}

std::unique_ptr<Net::NetworkManager::Task> AuthNetworkSession::uploadTask(
    std::unique_ptr<Net::HttpRequest> request, const UNI::String& path,
    Net::NetworkManager::DataCompletion completion,
    Net::NetworkManager::ProgressCallback progress) {
    return m_session->uploadTask(std::move(request), path,
                                 SignallingFirst(m_tokenSource, std::move(completion)),
                                 std::move(progress));
}

}  // namespace vmh
