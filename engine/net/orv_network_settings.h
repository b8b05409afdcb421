#pragma once
// The process-wide settings of the engine's network clients: application
// identity for user agents and headers, the developer token, the device type
// and the base URL of each service. A plain store under one mutex; the
// clients that read it belong to the networking subsystem. The developer
// token is a credential: nothing here writes it to a log, and it is handed
// out only to the request code that sends it.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace Orvane {

// 0 user profile, 1 images, 2 marine connections, 3 cloud API gateway,
// 4 device management, 5 content sharing, 6 charts web site, 7 weather API,
// 8 sonar logs, 9 main server.
enum class NetworkService : std::int32_t {
    UserProfile = 0,
    Images = 1,
    MarineConnections = 2,
    CloudApiGateway = 3,
    DeviceManagement = 4,
    ContentSharing = 5,
    ChartsWebSite = 6,
    WeatherApi = 7,
    SonarLogs = 8,
    MainServer = 9,
};
inline constexpr int kNetworkServiceCount = 10;

struct OrvAppInfo {
    std::string platform;
    std::string bundleIdentifier;
    std::string applicationVersion;
    std::string deviceIdentifier;
    std::string displayName;
    std::string deviceName;
    bool operator==(const OrvAppInfo&) const = default;
};

class OrvNetworkSettings {
public:
    static constexpr std::int32_t kDeviceTablet = 1;
    static constexpr std::int32_t kDevicePhone = 2;

    static OrvNetworkSettings& GetInstance();

    void SetAppInfo(const std::string& platform, const std::string& bundleIdentifier,
                    const std::string& applicationVersion, const std::string& deviceIdentifier,
                    const std::string& displayName, const std::string& deviceName);
    OrvAppInfo GetAppInfo() const;
    // Ignored when empty.
    void SetDeveloperToken(const std::string& token);
    std::string GetDeveloperToken() const;
    // 1 tablet, 2 phone; other values are ignored.
    void SetDeviceType(std::int32_t type);
    std::int32_t GetDeviceType() const;
    // Ignored when empty or for an id outside 0..9.
    void SetServerURL(NetworkService service, const std::string& url);
    // Empty when none was set.
    std::string GetServerURL(NetworkService service) const;

    // Back to a fresh store (tests).
    void Reset();

private:
    OrvNetworkSettings() = default;

    mutable std::mutex mMutex;
    OrvAppInfo mAppInfo;
    std::string mDeveloperToken;
    std::int32_t mDeviceType = kDevicePhone;
    std::array<std::string, kNetworkServiceCount> mServerUrls;
};

// The two entries the engine needs from a developer token: the platform name
// and the main server's base URL. A token is a JSON object holding at least
// the texts "platform" and "server_url"; anything else (not JSON, not an
// object, a missing or non-text entry, a text with a zero byte) gives nothing.
struct OrvDeveloperToken {
    std::string platform;
    std::string serverUrl;
};
std::optional<OrvDeveloperToken> ReadDeveloperToken(const std::string& token);

}  // namespace Orvane
