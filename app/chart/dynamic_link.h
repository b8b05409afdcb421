#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/api/map/orvi_mercator.h"

// The links that open the app on the chart: what kind each is and the
// shared position a web-viewer link carries. Pure functions over the link's
// text, so that any text (it comes from outside) can be read safely.
namespace brisel {

inline constexpr const char* kWebChartViewerHostKey = "WebChartViewerHost";
inline constexpr const char* kDefaultWebChartViewerHost = "webapp.brisel.app";

// Whether host (as written in a URL) is domain or lies under it, letters
// compared without case. An empty host or domain matches nothing.
bool HostIsOrUnder(std::string_view host, std::string_view domain);

enum class DynamicLinkKind {
    Other,
    GpxFile,
    SharedPosition,
    ConnectionRequest,
    ConnectionAccepted,
    LiveLocation,
    SharedItem,
};

struct DynamicLinkHosts {
    std::string sharingService;
    std::string webChartViewer;
};
// The hosts from the app's standard user defaults ("SharingServiceHost",
// "WebChartViewerHost"), with their defaults (dynamic_link_settings.cpp).
DynamicLinkHosts DynamicLinkHostsFromSettings();

// In the order of the tests: a host that is the sharing service's or under
// it (any case) is a GPX file; a host equal to the web viewer's (exactly) a
// shared position; then the query's "type".
DynamicLinkKind ClassifyDynamicLink(std::string_view url, const DynamicLinkHosts& hosts);
// The analytics value of "mean" for "Dlink_received"; none for a shared item
// and for other links (which log nothing).
std::optional<std::string> DynamicLinkAnalyticsMean(DynamicLinkKind kind);

// The fragment that the sharing of positions writes: at least four parts
// split at "&"; the second after "key=" (a polyline-encoded Mercator point)
// and the third after "title=", both percent-decoded. None with fewer parts.
struct SharedPositionFragment {
    std::string key;
    std::string title;
    ::OrviMercatorPoint point;
};
std::optional<SharedPositionFragment> ParseSharedPositionFragment(std::string_view url);

// The link made fit to request: every byte that the query's allowed set
// refuses is percent-encoded, except a "%" that starts a valid "%xx" escape,
// which stays (encoding it again would turn it into "%25xx").
std::string EncodeLinkForRequest(std::string_view link);

}  // namespace brisel
