#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Deep links (URLs whose query carries a "type"), the links built from push
// payloads, and the decoration of web links with the advertising identifier
// and the sign-on tokens.
namespace brisel {

using QueryDictionary = std::map<std::string, std::string, std::less<>>;

// The URL's query as a dictionary: pieces split at "&", each at "="; a
// piece without "=" is skipped; key and value are percent-decoded; a value
// is cut at a second "=" (as the product has always read links); a later key
// replaces an earlier one. A URL without a query gives an empty dictionary.
QueryDictionary DeepLinkDictionary(std::string_view url);

bool IsDeepLinkForRequestCreation(std::string_view url);
bool IsDeepLinkForSharedItem(std::string_view url);
bool IsDeepLinkForLiveTrackSharing(std::string_view url);
bool IsDeepLinkForRequestAccepted(std::string_view url);

// "https://<pushHost>?type=<type>&<name>=<value>" from a payload; a missing
// payload entry gives an empty value. Values are percent-encoded.
std::string TrackSessionLinkFromPushNotification(std::string_view pushHost,
                                                 const QueryDictionary& payload);
std::string ConnectionRequestLinkFromPushNotification(std::string_view pushHost,
                                                      const QueryDictionary& payload);
std::string UserConnectionIdLinkFromPushNotification(std::string_view pushHost,
                                                     const QueryDictionary& payload);

// Percent-decoding of a URL component; invalid escapes stay as written.
std::string PercentDecode(std::string_view text);
// Percent-encoding for a query value: everything but the unreserved
// characters (letters, digits, "-", ".", "_", "~") is escaped, so "&", "="
// and "#" inside a value cannot change the link.
std::string PercentEncodeQueryValue(std::string_view text);

struct LinkDecoration {
    bool trackingEnabled = false;
    std::optional<std::string> advertisingIdentifier;
    std::optional<std::string> applicationToken;
    bool userSignedIn = false;
    std::string loginToken;
};

// The link unchanged without tracking; otherwise without a trailing "/" and
// with "id", "apptoken" and (signed in, non-empty) "usertoken" appended,
// each value percent-encoded.
std::string LinkWithIDFAandAppToken(std::string_view link, const LinkDecoration& decoration);

}  // namespace brisel
