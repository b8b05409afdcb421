/*
 * Keeps the application's service URLs, tokens, user identity and device description in one
 * process-wide object, and reads the platform and server URL out of a developer token. One mutex
 * guards the fields; it is taken inside each accessor and values are copied in and out, so callers
 * on different threads need no lock of their own. Simple fields go through the SetNonEmpty and
 * GetNonEmpty helpers, while operations that touch several fields hold the lock across all of
 * them. Two paths also reach the download library's authorisation token: setting the developer
 * token and resetting the store. ReadDeveloperToken stands apart and stores nothing itself.
 */
#include "engine/net/orv_network_settings.h"

#include <memory>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/foundation/formats/json_rapid_factory.h"
#include "engine/foundation/formats/json_value.h"
#include "engine/foundation/formats/orv_jwt.h"

namespace Orvane {

const char* const OrvNetworkSettings::_ORVANE_MOBILE = "ORVANE_MOBILE_APP";
const char* const OrvNetworkSettings::_ORVANE_MOBILE_SDK = "ORVANE_MOBILE_SDK_2";

OrvNetworkSettings& OrvNetworkSettings::GetInstance() {
    // Built on the first call; the language makes this initialisation safe when several threads
    // arrive at once.
    static OrvNetworkSettings instance;
    return instance;
}

// Takes the lock itself. The mutex is not recursive, so a method that already holds it must not
// call this or either GetNonEmpty.
bool OrvNetworkSettings::SetNonEmpty(UNI::String& field, const UNI::String& value) {
    if (value.empty()) return false;
    std::lock_guard lock(mMutex);
    field = value;
    return true;
}

// The emptiness test and the copy share one lock, so a concurrent clear cannot slip in between. On
// false, out keeps its former value.
bool OrvNetworkSettings::GetNonEmpty(const UNI::String& field, UNI::String& out) const {
    std::lock_guard lock(mMutex);
    if (field.empty()) return false;
    out = field;
    return true;
}

// The same for fields held as std::string; the text is handed over with its length.
bool OrvNetworkSettings::GetNonEmpty(const std::string& field, UNI::String& out) const {
    std::lock_guard lock(mMutex);
    if (field.empty()) return false;
    out = UNI::String(field.data(), field.size());
    return true;
}

bool OrvNetworkSettings::SetServerURL(NetworkService service, const UNI::String& url) {
    if (url.empty()) return false;
    std::lock_guard lock(mMutex);
    // Adds the service or replaces its earlier URL.
    mServices[service] = url;
    return true;
}

bool OrvNetworkSettings::GetServiceURL(NetworkService service, UNI::String& url) const {
    std::lock_guard lock(mMutex);
    // Uses find because operator[] would insert an empty URL for an unknown service, which the
    // test below could not tell from a stored one.
    const auto it = mServices.find(service);
    if (it == mServices.end()) return false;
    url = it->second;
    return true;
}

bool OrvNetworkSettings::SetClientID(const UNI::String& clientId) {
    // An empty or differently cased identifier matches neither entry, and the one stored before
    // stays.
    for (const char* accepted : {_ORVANE_MOBILE, _ORVANE_MOBILE_SDK}) {
        if (clientId == accepted) {
            std::lock_guard lock(mMutex);
            mClientId = UNI::String(accepted);
            return true;
        }
    }
    return false;
}

bool OrvNetworkSettings::GetClientID(UNI::String& clientId) const {
    return GetNonEmpty(mClientId, clientId);
}

bool OrvNetworkSettings::SetDeveloperToken(const UNI::String& token) {
    if (!SetNonEmpty(mDeveloperToken, token)) return false;
    // Reached only when the store accepted the token, so an empty one never gets to the download
    // library. The helper has released the lock by now.
    OrvAuthorizedNetworkRequest::SetAuthorizationToken(token);
    return true;
}

bool OrvNetworkSettings::GetDeveloperToken(UNI::String& token) const {
    return GetNonEmpty(mDeveloperToken, token);
}

bool OrvNetworkSettings::SetConfigurationToken(const UNI::String& token) {
    return SetNonEmpty(mConfigurationToken, token);
}

bool OrvNetworkSettings::GetConfigurationToken(UNI::String& token) const {
    return GetNonEmpty(mConfigurationToken, token);
}

bool OrvNetworkSettings::SetAppToken(const UNI::String& token) {
    return SetNonEmpty(mAppToken, token);
}

bool OrvNetworkSettings::GetAppToken(UNI::String& token) const {
    return GetNonEmpty(mAppToken, token);
}

bool OrvNetworkSettings::SetJWTToken(const UNI::String& jwt) {
    // False has two meanings here: an empty JWT stores nothing, whereas one whose payload cannot
    // be read has already been stored below. A caller that gets false can therefore still find the
    // new JWT through GetJWTToken.
    if (jwt.empty()) return false;
    std::lock_guard lock(mMutex);
    mJwt = jwt;
    // Only names the user for display and addressing; the token's validity
    // is the sign-on controller's business.
    UNI::String guid;
    UNI::String oauth;
    if (!GetGuidAndOauthUnverified(jwt, guid, oauth)) return false;
    // Copied from the locals only after both were read, and under the same lock as the JWT.
    mGuid = guid;
    mOauth = oauth;
    return true;
}

bool OrvNetworkSettings::GetJWTToken(UNI::String& jwt) const { return GetNonEmpty(mJwt, jwt); }
bool OrvNetworkSettings::GetGUID(UNI::String& guid) const { return GetNonEmpty(mGuid, guid); }
bool OrvNetworkSettings::GetOauth(UNI::String& oauth) const { return GetNonEmpty(mOauth, oauth); }

bool OrvNetworkSettings::SetThirdPartyToken(const UNI::String& token) {
    return SetNonEmpty(mThirdPartyToken, token);
}

bool OrvNetworkSettings::GetThirdPartyToken(UNI::String& token) const {
    return GetNonEmpty(mThirdPartyToken, token);
}

void OrvNetworkSettings::ClearJWTToken() {
    // One lock for all three, so no other thread can find the JWT gone while the GUID or OAuth is
    // still being cleared.
    std::lock_guard lock(mMutex);
    mJwt.clear();
    mGuid.clear();
    mOauth.clear();
}

void OrvNetworkSettings::ClearAppToken() {
    std::lock_guard lock(mMutex);
    mAppToken.clear();
}

void OrvNetworkSettings::ClearThirdPartyToken() {
    std::lock_guard lock(mMutex);
    mThirdPartyToken.clear();
}

// The six values change under one lock, so GetUserAgent cannot join an old platform with a new
// version. An empty argument erases the earlier value, unlike in the setters that refuse one.
void OrvNetworkSettings::SetAppInfo(const std::string& platform,
                                    const std::string& bundleIdentifier,
                                    const std::string& appVersion, const std::string& deviceId,
                                    const std::string& appDisplayName,
                                    const std::string& deviceName) {
    std::lock_guard lock(mMutex);
    mPlatform = platform;
    mBundleIdentifier = bundleIdentifier;
    mAppVersion = appVersion;
    mDeviceId = deviceId;
    mAppDisplayName = appDisplayName;
    mDeviceName = deviceName;
}

bool OrvNetworkSettings::SetSDKVersion(const std::string& version) {
    if (version.empty()) return false;
    std::lock_guard lock(mMutex);
    mSdkVersion = version;
    return true;
}

bool OrvNetworkSettings::GetPlatform(UNI::String& platform) const {
    return GetNonEmpty(mPlatform, platform);
}

bool OrvNetworkSettings::GetBundleIdentifier(UNI::String& bundleIdentifier) const {
    return GetNonEmpty(mBundleIdentifier, bundleIdentifier);
}

bool OrvNetworkSettings::GetAppVersion(UNI::String& appVersion) const {
    return GetNonEmpty(mAppVersion, appVersion);
}

bool OrvNetworkSettings::GetDeviceId(UNI::String& deviceId) const {
    return GetNonEmpty(mDeviceId, deviceId);
}

// This getter and the three after it return the text directly; an empty result means that nothing
// is set.
std::string OrvNetworkSettings::GetAppDisplayName() const {
    std::lock_guard lock(mMutex);
    return mAppDisplayName;
}

std::string OrvNetworkSettings::GetDeviceName() const {
    std::lock_guard lock(mMutex);
    return mDeviceName;
}

std::string OrvNetworkSettings::GetSDKVersion() const {
    std::lock_guard lock(mMutex);
    return mSdkVersion;
}

std::string OrvNetworkSettings::GetDeviceType() const {
    std::lock_guard lock(mMutex);
    return mDeviceType;
}

void OrvNetworkSettings::SetDeviceType(ORVNET_DEVICE_TYPE type) {
    // Any value other than the two known ones gives null and leaves the stored type alone.
    const char* text = type == ORVNET_DEVICE_PHONE    ? "phone"
                       : type == ORVNET_DEVICE_TABLET ? "tablet"
                                                      : nullptr;
    if (text == nullptr) return;
    std::lock_guard lock(mMutex);
    mDeviceType = text;
}

// Reads the three fields under a single lock instead of calling their getters, each of which would
// lock again. Platform "android", bundle identifier "com.example.app" and version "3.1" give
// "android_com.example.app_3.1".
bool OrvNetworkSettings::GetUserAgent(UNI::String& userAgent) const {
    std::lock_guard lock(mMutex);
    if (mPlatform.empty() || mBundleIdentifier.empty() || mAppVersion.empty()) return false;
    userAgent = UNI::String(mPlatform + "_" + mBundleIdentifier + "_" + mAppVersion);
    return true;
}

// Clears field by field, so a field added to the class needs its line here too, or its old value
// survives into the next configuration.
void OrvNetworkSettings::Reset() {
    std::lock_guard lock(mMutex);
    mClientId.clear();
    mDeveloperToken.clear();
    mConfigurationToken.clear();
    mPlatform.clear();
    mBundleIdentifier.clear();
    mAppVersion.clear();
    mAppToken.clear();
    mJwt.clear();
    mThirdPartyToken.clear();
    mGuid.clear();
    mOauth.clear();
    mDeviceId.clear();
    mDeviceType.clear();
    mAppDisplayName.clear();
    mDeviceName.clear();
    mSdkVersion.clear();
    mServices.clear();
    // Runs with the lock still held, so SetAuthorizationToken must not call back into this store:
    // that would block on the mutex. SetDeveloperToken cannot be used to clear the token, as it
    // refuses an empty value.
    OrvAuthorizedNetworkRequest::SetAuthorizationToken(UNI::String());
}

namespace {

// The member's text; nothing when absent, not a text, or holding a zero byte
// (which the string getter would cut short).
std::optional<std::string> TextMember(const vmh::IJsonValue& object, const char* name) {
    // The member object lives only until this function returns; the caller receives a copy of its
    // text.
    const std::unique_ptr<vmh::IJsonValue> member = object.GetMember(name);
    if (!member) return std::nullopt;
    UNI::String text;
    if (!member->GetString(text)) return std::nullopt;
    UNI::String json;
    if (!member->GetJsonString(json)) return std::nullopt;
    // A zero byte shows as \u0000 in the JSON form of the text.
    if (std::string(json.cString()).find("\\u0000") != std::string::npos) return std::nullopt;
    return std::string(text.cString());
}

}  // namespace

// Parses the token and copies out its two texts, or gives nothing at all: {"platform":"abc"} fails
// for the missing entry, and {"platform":"abc","server_url":7} because 7 is not a text. Putting
// the URL into the settings is left to the caller.
std::optional<OrvDeveloperToken> ReadDeveloperToken(const std::string& token) {
    vmh::RapidJsonParserFactory factory;
    std::unique_ptr<vmh::IJsonParser> parser = factory.CreateJsonParser();
    if (!parser || !parser->Parse(token.data(), token.size())) return std::nullopt;
    // A reference to the parser's own pointer, so the parser has to outlive every use of root. The
    // results are separate strings and remain valid after it is gone.
    const std::unique_ptr<vmh::IJsonValue>& root = parser->GetRootValue();
    if (!root || root->IsNull()) return std::nullopt;
    std::optional<std::string> platform = TextMember(*root, "platform");
    std::optional<std::string> serverUrl = TextMember(*root, "server_url");
    // Tests whether the entries are there, not whether they hold anything: an empty text passes,
    // and SetServerURL would later refuse it as a URL.
    if (!platform || !serverUrl) return std::nullopt;
    return OrvDeveloperToken{std::move(*platform), std::move(*serverUrl)};
}

}  // namespace Orvane
