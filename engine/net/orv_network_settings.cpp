#include "engine/net/orv_network_settings.h"

#include <memory>

#include "engine/foundation/formats/json_rapid_factory.h"
#include "engine/foundation/formats/json_value.h"

namespace Orvane {

OrvNetworkSettings& OrvNetworkSettings::GetInstance() {
    static OrvNetworkSettings instance;
    return instance;
}

void OrvNetworkSettings::SetAppInfo(const std::string& platform,
                                    const std::string& bundleIdentifier,
                                    const std::string& applicationVersion,
                                    const std::string& deviceIdentifier,
                                    const std::string& displayName, const std::string& deviceName) {
    std::lock_guard lock(mMutex);
    mAppInfo = {platform,         bundleIdentifier, applicationVersion,
                deviceIdentifier, displayName,      deviceName};
}

OrvAppInfo OrvNetworkSettings::GetAppInfo() const {
    std::lock_guard lock(mMutex);
    return mAppInfo;
}

void OrvNetworkSettings::SetDeveloperToken(const std::string& token) {
    if (token.empty()) return;
    std::lock_guard lock(mMutex);
    mDeveloperToken = token;
}

std::string OrvNetworkSettings::GetDeveloperToken() const {
    std::lock_guard lock(mMutex);
    return mDeveloperToken;
}

void OrvNetworkSettings::SetDeviceType(std::int32_t type) {
    if (type != kDeviceTablet && type != kDevicePhone) return;
    std::lock_guard lock(mMutex);
    mDeviceType = type;
}

std::int32_t OrvNetworkSettings::GetDeviceType() const {
    std::lock_guard lock(mMutex);
    return mDeviceType;
}

void OrvNetworkSettings::SetServerURL(NetworkService service, const std::string& url) {
    const auto index = static_cast<std::int32_t>(service);
    if (url.empty() || index < 0 || index >= kNetworkServiceCount) return;
    std::lock_guard lock(mMutex);
    mServerUrls[static_cast<std::size_t>(index)] = url;
}

std::string OrvNetworkSettings::GetServerURL(NetworkService service) const {
    const auto index = static_cast<std::int32_t>(service);
    if (index < 0 || index >= kNetworkServiceCount) return {};
    std::lock_guard lock(mMutex);
    return mServerUrls[static_cast<std::size_t>(index)];
}

void OrvNetworkSettings::Reset() {
    std::lock_guard lock(mMutex);
    mAppInfo = {};
    mDeveloperToken.clear();
    mDeviceType = kDevicePhone;
    mServerUrls = {};
}

namespace {

// The member's text; nothing when absent, not a text, or holding a zero byte
// (which the string getter would cut short).
std::optional<std::string> TextMember(const vmh::IJsonValue& object, const char* name) {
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

std::optional<OrvDeveloperToken> ReadDeveloperToken(const std::string& token) {
    vmh::RapidJsonParserFactory factory;
    std::unique_ptr<vmh::IJsonParser> parser = factory.CreateJsonParser();
    if (!parser || !parser->Parse(token.data(), token.size())) return std::nullopt;
    const std::unique_ptr<vmh::IJsonValue>& root = parser->GetRootValue();
    if (!root || root->IsNull()) return std::nullopt;
    std::optional<std::string> platform = TextMember(*root, "platform");
    std::optional<std::string> serverUrl = TextMember(*root, "server_url");
    if (!platform || !serverUrl) return std::nullopt;
    return OrvDeveloperToken{std::move(*platform), std::move(*serverUrl)};
}

}  // namespace Orvane
