#include "app/ui/orvi_deep_links.h"

namespace brisel {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDeepLinkOfType(std::string_view url, std::string_view type) {
    const QueryDictionary query = DeepLinkDictionary(url);
    const auto found = query.find("type");
    return found != query.end() && found->second == type;
}

std::string PushLink(std::string_view pushHost, const QueryDictionary& payload,
                     std::string_view name, std::string_view payloadKey) {
    const auto value = [&](std::string_view key) {
        const auto found = payload.find(key);
        return found == payload.end() ? std::string() : PercentEncodeQueryValue(found->second);
    };
    std::string link = "https://";
    link += pushHost;
    link += "?type=" + value("type");
    link += "&";
    link += name;
    link += "=" + value(payloadKey);
    return link;
}

void Append(std::string& link, std::string_view name, const std::string& value) {
    link += link.find('?') == std::string::npos ? '?' : '&';
    link += name;
    link += '=';
    link += PercentEncodeQueryValue(value);
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string PercentEncodeQueryValue(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

QueryDictionary DeepLinkDictionary(std::string_view url) {
    QueryDictionary query;
    const std::size_t mark = url.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = url.substr(mark + 1);
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    for (;;) {
        const std::size_t amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = piece.substr(0, equals);
            std::string_view value = piece.substr(equals + 1);
            value = value.substr(0, value.find('='));
            query.insert_or_assign(PercentDecode(key), PercentDecode(value));
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return query;
}

bool IsDeepLinkForRequestCreation(std::string_view url) {
    return IsDeepLinkOfType(url, "REQUEST_CREATED");
}
bool IsDeepLinkForSharedItem(std::string_view url) { return IsDeepLinkOfType(url, "SHARE_ITEM"); }
bool IsDeepLinkForLiveTrackSharing(std::string_view url) {
    return IsDeepLinkOfType(url, "TRACK_SESSION");
}
bool IsDeepLinkForRequestAccepted(std::string_view url) {
    return IsDeepLinkOfType(url, "REQUEST_ACCEPTED");
}

std::string TrackSessionLinkFromPushNotification(std::string_view pushHost,
                                                 const QueryDictionary& payload) {
    return PushLink(pushHost, payload, "sessionId", "sessionId");
}

// The request identifier travels under "sessionId", as the receiving screens read it.
std::string ConnectionRequestLinkFromPushNotification(std::string_view pushHost,
                                                      const QueryDictionary& payload) {
    return PushLink(pushHost, payload, "sessionId", "requestId");
}

std::string UserConnectionIdLinkFromPushNotification(std::string_view pushHost,
                                                     const QueryDictionary& payload) {
    return PushLink(pushHost, payload, "connection_id", "connection_id");
}

std::string LinkWithIDFAandAppToken(std::string_view link, const LinkDecoration& decoration) {
    if (!decoration.trackingEnabled) return std::string(link);
    std::string decorated(link);
    if (!decorated.empty() && decorated.back() == '/') decorated.pop_back();
    if (decoration.advertisingIdentifier)
        Append(decorated, "id", *decoration.advertisingIdentifier);
    if (decoration.applicationToken) Append(decorated, "apptoken", *decoration.applicationToken);
    if (decoration.userSignedIn && !decoration.loginToken.empty()) {
        Append(decorated, "usertoken", decoration.loginToken);
    }
    return decorated;
}

}  // namespace brisel
