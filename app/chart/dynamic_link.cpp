/*
 * Sorts the links that open the app on the chart and reads a shared position out of a link's
 * fragment. ClassifyDynamicLink tries the host first and turns to the query's type only when no
 * host test matched; DynamicLinkAnalyticsMean maps its result to a log value.
 * ParseSharedPositionFragment and EncodeLinkForRequest work on the link's text alone and need no
 * earlier call.
 */
#include "app/chart/dynamic_link.h"

#include <cctype>
#include <vector>

#include "app/ui/orvi_deep_links.h"
#include "host/net/host_url.h"

namespace brisel {
namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Empty parts are kept, so n separators give n + 1 parts: "a&&b" gives "a", "" and "b", and an
// empty text gives one empty part. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// The prefix is optional: a part without it is decoded whole. It is removed before decoding, so a
// prefix written with escapes stays in the result.
std::string AfterPrefix(std::string_view part, std::string_view prefix) {
    if (part.substr(0, prefix.size()) == prefix) part.remove_prefix(prefix.size());
    return PercentDecode(part);
}

}  // namespace

// A subdomain needs at least one character before the dot: under "share.example" (13 long),
// "a.share.example" (15) passes and ".share.example" (14) does not.
bool HostIsOrUnder(std::string_view host, std::string_view domain) {
    if (domain.empty() || host.empty()) return false;
    std::string h(host);
    std::string d(domain);
    for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (h == d) return true;
    // A subdomain ends with "." + domain; "evilshare.example" is not under
    // "share.example".
    return h.size() > d.size() + 1 && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
           h[h.size() - d.size() - 1] == '.';
}

DynamicLinkKind ClassifyDynamicLink(std::string_view url, const DynamicLinkHosts& hosts) {
    const std::optional<host::UrlComponents> components = host::UrlComponents::Parse(url);
    // A url that does not parse, or has no host, skips both host tests and is judged by its query.
    const std::optional<std::string> linkHost =
        components ? components->host() : std::optional<std::string>();
    if (linkHost && HostIsOrUnder(*linkHost, hosts.sharingService)) {
        return DynamicLinkKind::GpxFile;
    }
    if (linkHost && !hosts.webChartViewer.empty() && *linkHost == hosts.webChartViewer) {
        return DynamicLinkKind::SharedPosition;
    }
    const QueryDictionary query = DeepLinkDictionary(url);
    const auto type = query.find("type");
    if (type == query.end()) return DynamicLinkKind::Other;
    if (type->second == "REQUEST_CREATED") return DynamicLinkKind::ConnectionRequest;
    if (type->second == "REQUEST_ACCEPTED") return DynamicLinkKind::ConnectionAccepted;
    if (type->second == "TRACK_SESSION") return DynamicLinkKind::LiveLocation;
    if (type->second == "SHARE_ITEM") return DynamicLinkKind::SharedItem;
    return DynamicLinkKind::Other;
}

std::optional<std::string> DynamicLinkAnalyticsMean(DynamicLinkKind kind) {
    switch (kind) {
        case DynamicLinkKind::GpxFile:
            return "gpx_link";
        case DynamicLinkKind::SharedPosition:
            return "shared_location";
        case DynamicLinkKind::ConnectionRequest:
            return "connection_request";
        case DynamicLinkKind::ConnectionAccepted:
            return "connection_accepted";
        case DynamicLinkKind::LiveLocation:
            return "shared_live_location";
        case DynamicLinkKind::SharedItem:
        case DynamicLinkKind::Other:
            return std::nullopt;
    }
    return std::nullopt;
}

// Parts are taken by position: in "#a&key=K&title=T&b" the first and the fourth must be there but
// are not read.
std::optional<SharedPositionFragment> ParseSharedPositionFragment(std::string_view url) {
    const std::size_t hash = url.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> parts = Split(url.substr(hash + 1), '&');
    if (parts.size() < 4) return std::nullopt;
    SharedPositionFragment fragment;
    fragment.key = AfterPrefix(parts[1], "key=");
    fragment.title = AfterPrefix(parts[2], "title=");
    fragment.point = OrviMercatorPointFromPolylineString(fragment.key);
    return fragment;
}

std::string EncodeLinkForRequest(std::string_view link) {
    std::string encoded;
    encoded.reserve(link.size());
    for (std::size_t i = 0; i < link.size(); ++i) {
        // An escape at the very end still counts: in "%20" i + 2 is 2, below the size 3. In "%2"
        // the test fails and the "%" itself is encoded.
        if (link[i] == '%' && i + 2 < link.size() && IsHex(link[i + 1]) && IsHex(link[i + 2])) {
            encoded.append(link.substr(i, 3));
            i += 2;
            continue;
        }
        encoded +=
            host::AddingPercentEncoding(link.substr(i, 1), host::UrlAllowedCharacters::Query);
    }
    return encoded;
}

}  // namespace brisel
