// Fuzzes the chart's reading of the links that open it: the kind of a link,
// its query pairs and the shared-position fragment. Reading must never
// crash; a GPX link's host is always the service's or under it, and the
// request text keeps every valid escape of the link as written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/chart/dynamic_link.h"
#include "app/ui/orvi_deep_links.h"
#include "fuzz/fuzz_check.h"
#include "host/net/host_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const brisel::DynamicLinkHosts hosts{"share.example.test", "viewer.example.test"};
    const brisel::DynamicLinkKind kind = brisel::ClassifyDynamicLink(text, hosts);
    if (kind == brisel::DynamicLinkKind::GpxFile) {
        const auto components = host::UrlComponents::Parse(text);
        CHECK(components && components->host());
        CHECK(brisel::HostIsOrUnder(*components->host(), hosts.sharingService));
    }
    (void)brisel::DynamicLinkAnalyticsMean(kind);

    const brisel::QueryDictionary query = brisel::DeepLinkDictionary(text);
    for (const auto& [key, value] : query) CHECK(key.size() + value.size() <= text.size());

    if (const auto shared = brisel::ParseSharedPositionFragment(text)) {
        CHECK(shared->key.size() <= text.size() && shared->title.size() <= text.size());
    }

    const std::string encoded = brisel::EncodeLinkForRequest(text);
    CHECK(encoded.size() >= text.size());
    // Encoding again changes nothing: every escape stays and nothing is left
    // that the query refuses.
    CHECK(brisel::EncodeLinkForRequest(encoded) == encoded);
    return 0;
}
