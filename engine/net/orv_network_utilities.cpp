#include "engine/net/orv_network_utilities.h"

#include <string>

namespace Orvane {

const char* const OrvNetworkUtilities::kPrefixes[2] = {"http://", "https://"};
const char* const OrvNetworkUtilities::HTTP_PREFIX = kPrefixes[0];
const char* const OrvNetworkUtilities::HTTPS_PREFIX = kPrefixes[1];

void OrvNetworkUtilities::ValidateNetworkProtocol(UNI::String& address, bool secure) {
    const std::string wanted = kPrefixes[secure ? 1 : 0];
    const std::string other = kPrefixes[secure ? 0 : 1];
    std::string text(address.cString(), address.size());
    for (std::size_t at = text.find(other); at != std::string::npos; at = text.find(other, at)) {
        text.erase(at, other.size());
    }
    if (text.compare(0, wanted.size(), wanted) != 0) text.insert(0, wanted);
    address = UNI::String(text.data(), text.size());
}

void OrvNetworkUtilities::ValidateServerAddress(UNI::String& address, bool secure) {
    ValidateNetworkProtocol(address, secure);
    if (address.size() == 0 || address[address.size() - 1] != '/') address += "/";
}

int OrvNetworkUtilities::GetNetworkID(DepthUnit unit) {
    const int value = static_cast<int>(unit);
    return value >= 1 && value <= 3 ? value : 0;
}

UNI::String OrvNetworkUtilities::GetNetworkIDStr(DepthUnit unit) {
    return UNI::String(std::to_string(GetNetworkID(unit)));
}

OrvNetworkApplicationInfo::OrvNetworkApplicationInfo(const UNI::String& name,
                                                     const UNI::String& version,
                                                     ORVNET_APP_PLATFORM platform)
    : mName(name), mVersion(version), mPlatform(platform) {}

bool OrvNetworkApplicationInfo::GetApplicationPlatformString(UNI::String& platform) const {
    switch (mPlatform) {
        case ORVNET_APP_PLATFORM_IOS:
            platform = UNI::String("ios");
            return true;
        case ORVNET_APP_PLATFORM_ANDROID:
            platform = UNI::String("android");
            return true;
    }
    platform = UNI::String();
    return false;
}

}  // namespace Orvane
