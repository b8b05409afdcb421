#pragma once
// The account service client of the sign-on controller: installation
// registration, bootstrap, sign-in, the user's tokens (obtained for a
// service ticket, refreshed and exchanged for another client's) and the
// user profile. Requests go to the main server (paths under "api/v4" and
// "devices/secure_login") and to the account service ("Authentication/"),
// each with a 30 s time-out, over the session the client owns.
//
// Every operation starts its task and hands back its handle; the callback
// runs once, on the network manager's thread. Tokens are credentials: they
// travel in headers and bodies only and are never logged.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/foundation/utl_date_time.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh {

// What the installation registers with.
struct sAppConfig {
    UNI::String name;
    UNI::String version;
    UNI::String deviceId;
    UNI::String deviceModel;
    UNI::String sdkVersion;
};

// The signed-in user's profile as the service describes it.
struct sUserProfileResource {
    UNI::String email;
    UNI::String nickname;
    UNI::String userId;
    UNI::String guid;
    bool weakPassword = false;
    bool operator==(const sUserProfileResource&) const = default;
};

class UserProfileNetworkService {
public:
    // The outcome of one request. success: HTTP 200 and an answer that could
    // be read. Otherwise httpStatus holds the status of a completed transfer
    // (reason empty), and reason is kGenericErrorReason when the transfer
    // failed or a 200 answer could not be read.
    struct NetResp_t {
        static const char* const kGenericErrorReason;  // "GenericError"
        bool success = false;
        std::int64_t httpStatus = 0;
        UNI::String reason;
        // A refusal of the server itself, not a failed transfer.
        bool IsServerStatus(std::int64_t status) const {
            return !success && httpStatus == status && reason != kGenericErrorReason;
        }
    };
    // The version of the e-mail and password sign-in: 1 adds "api/v1/".
    using eApiVersion = std::int32_t;

    using Callback = std::function<void(const NetResp_t&)>;
    using AppTokenCallback = std::function<void(const NetResp_t&, const UNI::String& token)>;
    // Expiry: the default date-time when the answer gives none that can be read.
    using JwtCallback = std::function<void(const NetResp_t&, const UNI::String& token,
                                           const Velmarsh::UTL::DateTime& expiry)>;
    using ProfileCallback = std::function<void(const NetResp_t&, const sUserProfileResource&)>;
    using Task = Net::NetworkManager::Task;

    explicit UserProfileNetworkService(
        std::unique_ptr<Net::NetworkManager::NetworkSession> session);
    ~UserProfileNetworkService();
    UserProfileNetworkService(const UserProfileNetworkService&) = delete;
    UserProfileNetworkService& operator=(const UserProfileNetworkService&) = delete;

    // Destroys the session: running requests are aborted and have reported
    // when it returns. Requests made afterwards start nothing and give no
    // task (their callbacks never run).
    void Shutdown();

    std::unique_ptr<Task> Bootstrap(Callback callback);
    std::unique_ptr<Task> RequestAppToken(const sAppConfig& config, AppTokenCallback callback);
    std::unique_ptr<Task> Login(const UNI::String& email, const UNI::String& password,
                                eApiVersion version, JwtCallback callback);
    std::unique_ptr<Task> RequestJWTRetrieve(const UNI::String& serviceUrl,
                                             const UNI::String& serviceTicket,
                                             JwtCallback callback);
    std::unique_ptr<Task> RefreshJWT(eJWTClientId client, const UNI::String& token,
                                     JwtCallback callback);
    std::unique_ptr<Task> ExchangeJWT(const UNI::String& token, eJWTClientId client,
                                      JwtCallback callback);
    std::unique_ptr<Task> GetUserProfileInformation(ProfileCallback callback);
    std::unique_ptr<Task> UpdateNickname(const UNI::String& nickname, Callback callback);

    // 0: the network settings' client identifier; 1 "ORVANE_ECOMMERCE";
    // 2 "HARBORLORE_WEB"; any other value an empty text.
    static UNI::String GetClientIdString(eJWTClientId client);

    // The answer readers, public for the fuzz targets. Each gives false for
    // an answer it cannot read and then leaves its outputs alone.
    static bool ReadAppTokenAnswer(const std::string& body, UNI::String& token);
    static bool ReadTokenWithExpiration(const std::string& body, UNI::String& token,
                                        Velmarsh::UTL::DateTime& expiry);
    static bool ReadTokenText(const std::string& body, UNI::String& token,
                              Velmarsh::UTL::DateTime& expiry);
    static bool ReadProfile(const std::string& body, sUserProfileResource& profile);

private:
    std::unique_ptr<Task> Start(std::unique_ptr<Net::HttpRequest> request,
                                Net::NetworkManager::DataCompletion completion);

    std::unique_ptr<Net::NetworkManager::NetworkSession> m_session;
};

}  // namespace vmh
