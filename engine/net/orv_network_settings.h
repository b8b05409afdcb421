#pragma once
// The one process-wide store of what identifies the application to the
// maker's web services: the base URL of each service, the client identifier,
// the tokens that authorise requests, the signed-in user's identity read from
// the user's JWT, and the application and device description behind the user
// agent. Every request builder reads it; the configuration and the sign-on
// controller write it. Tokens are credentials: nothing here logs them, and
// values leave the store only as copies.
//
// Setters return false when they refuse a value (then nothing changes);
// getters return false for an empty field. Signing out clears the user's
// tokens through the Clear operations, which the refusing setters cannot.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The web services whose base URL the store holds; 0 to 8 come from the
// engine's table for the server environment, 9 from the developer token.
enum NetworkService : std::int32_t {
    SERVICE_PROFILE = 0,
    SERVICE_IMAGES = 1,
    SERVICE_CONNECT = 2,
    SERVICE_KDS_GATEWAY = 3,
    SERVICE_DEVICES = 4,
    SERVICE_CONTENT_SHARING = 5,
    SERVICE_CHARTS = 6,
    SERVICE_WEATHER = 7,
    SERVICE_SONAR_LOGS = 8,
    SERVICE_MAIN = 9,
};

enum ORVNET_DEVICE_TYPE : std::int32_t {
    ORVNET_DEVICE_TABLET = 1,
    ORVNET_DEVICE_PHONE = 2,
};

class OrvNetworkSettings {
public:
    // The two client identifiers the services accept.
    static const char* const _ORVANE_MOBILE;      // "ORVANE_MOBILE_APP"
    static const char* const _ORVANE_MOBILE_SDK;  // "ORVANE_MOBILE_SDK_2"

    static OrvNetworkSettings& GetInstance();
    OrvNetworkSettings(const OrvNetworkSettings&) = delete;
    OrvNetworkSettings& operator=(const OrvNetworkSettings&) = delete;

    bool SetServerURL(NetworkService service, const UNI::String& url);
    bool GetServiceURL(NetworkService service, UNI::String& url) const;

    // Only the two accepted identifiers, compared exactly.
    bool SetClientID(const UNI::String& clientId);
    bool GetClientID(UNI::String& clientId) const;
    // Also becomes the download library's authorisation token.
    bool SetDeveloperToken(const UNI::String& token);
    bool GetDeveloperToken(UNI::String& token) const;
    bool SetConfigurationToken(const UNI::String& token);
    bool GetConfigurationToken(UNI::String& token) const;
    bool SetAppToken(const UNI::String& token);
    bool GetAppToken(UNI::String& token) const;
    // Stores any non-empty JWT; then reads the user's GUID ("sub") and OAuth
    // ("acc") from its payload, without checking its signature, and returns
    // whether that worked (GUID and OAuth unchanged when it did not).
    bool SetJWTToken(const UNI::String& jwt);
    bool GetJWTToken(UNI::String& jwt) const;
    bool GetGUID(UNI::String& guid) const;
    bool GetOauth(UNI::String& oauth) const;
    bool SetThirdPartyToken(const UNI::String& token);
    bool GetThirdPartyToken(UNI::String& token) const;

    // Signing out: the JWT goes with the GUID and OAuth read from it, so no
    // later request carries the old user's bearer token.
    void ClearJWTToken();
    void ClearAppToken();
    void ClearThirdPartyToken();

    // Stores all six as given, empty values included.
    void SetAppInfo(const std::string& platform, const std::string& bundleIdentifier,
                    const std::string& appVersion, const std::string& deviceId,
                    const std::string& appDisplayName, const std::string& deviceName);
    bool SetSDKVersion(const std::string& version);
    bool GetPlatform(UNI::String& platform) const;
    bool GetBundleIdentifier(UNI::String& bundleIdentifier) const;
    bool GetAppVersion(UNI::String& appVersion) const;
    bool GetDeviceId(UNI::String& deviceId) const;
    std::string GetAppDisplayName() const;
    std::string GetDeviceName() const;
    std::string GetSDKVersion() const;
    // "phone", "tablet" or empty.
    std::string GetDeviceType() const;
    // 2 "phone", 1 "tablet"; any other value keeps the type as it was.
    void SetDeviceType(ORVNET_DEVICE_TYPE type);
    // Platform "_" bundle identifier "_" version; false (argument untouched)
    // when any of the three is empty.
    bool GetUserAgent(UNI::String& userAgent) const;

    // Back to a fresh store: the facade's reset before a new configuration.
    void Reset();

private:
    OrvNetworkSettings() = default;

    bool SetNonEmpty(UNI::String& field, const UNI::String& value);
    bool GetNonEmpty(const UNI::String& field, UNI::String& out) const;
    bool GetNonEmpty(const std::string& field, UNI::String& out) const;

    mutable std::mutex mMutex;  // guards every field below
    UNI::String mClientId;
    UNI::String mDeveloperToken;
    UNI::String mConfigurationToken;
    std::string mPlatform;
    std::string mBundleIdentifier;
    std::string mAppVersion;
    UNI::String mAppToken;
    UNI::String mJwt;
    UNI::String mThirdPartyToken;
    UNI::String mGuid;
    UNI::String mOauth;
    std::string mDeviceId;
    std::string mDeviceType;
    std::string mAppDisplayName;
    std::string mDeviceName;
    std::string mSdkVersion;
    std::map<NetworkService, UNI::String> mServices;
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
