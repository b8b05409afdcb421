#pragma once
// Small helpers the network clients share: server addresses brought to one
// scheme, and the depth unit as the services number it.

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkUtilities {
public:
    // One after the other, so that the prefix of a secure flag is
    // kPrefixes[secure].
    static const char* const kPrefixes[2];
    static const char* const HTTP_PREFIX;   // "http://"
    static const char* const HTTPS_PREFIX;  // "https://"

    // Removes every occurrence of the other scheme's prefix, then puts the
    // wanted one in front unless the address begins with it; an empty address
    // becomes the bare prefix.
    static void ValidateNetworkProtocol(UNI::String& address, bool secure);
    // The same, then a trailing "/" unless there is one.
    static void ValidateServerAddress(UNI::String& address, bool secure);
    // 1, 2 or 3 for those units, else 0.
    static int GetNetworkID(DepthUnit unit);
    static UNI::String GetNetworkIDStr(DepthUnit unit);
};

enum ORVNET_APP_PLATFORM : int { ORVNET_APP_PLATFORM_IOS = 0, ORVNET_APP_PLATFORM_ANDROID = 1 };

// Name, version and platform of the client application.
class OrvNetworkApplicationInfo {
public:
    OrvNetworkApplicationInfo(const UNI::String& name, const UNI::String& version,
                              ORVNET_APP_PLATFORM platform);

    void GetApplicationName(UNI::String& name) const { name = mName; }
    void GetApplicationVersion(UNI::String& version) const { version = mVersion; }
    // "ios" or "android"; an empty text and false for any other platform.
    bool GetApplicationPlatformString(UNI::String& platform) const;

private:
    UNI::String mName;
    UNI::String mVersion;
    ORVNET_APP_PLATFORM mPlatform;
};

}  // namespace Orvane
