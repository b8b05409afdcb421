// Fuzzes the URL parser and the percent-encoding. Parsing must never crash;
// a parsed URL put back together parses to the same components, its query
// items written back read the same, and encoding any text then decoding it
// gives the text back (or nothing, when the text is not UTF-8).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/net/host_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto url = host::UrlComponents::Parse(text)) {
        const std::string again = url->string();
        const auto reparsed = host::UrlComponents::Parse(again);
        CHECK(reparsed.has_value());
        CHECK(reparsed->string() == again);
        CHECK(reparsed->scheme() == url->scheme());
        CHECK(reparsed->percentEncodedPath() == url->percentEncodedPath());
        CHECK(reparsed->percentEncodedQuery() == url->percentEncodedQuery());
        CHECK(reparsed->percentEncodedFragment() == url->percentEncodedFragment());
        (void)url->host();
        (void)url->pathExtension();

        if (const auto items = url->queryItems()) {
            host::UrlComponents rebuilt;
            rebuilt.setQueryItems(items);
            const auto written = host::UrlComponents::Parse(rebuilt.string());
            CHECK(written.has_value());
            CHECK(written->queryItems() == items);
        }
    }

    static constexpr host::UrlAllowedCharacters kSets[] = {
        host::UrlAllowedCharacters::Query, host::UrlAllowedCharacters::Path,
        host::UrlAllowedCharacters::Host, host::UrlAllowedCharacters::User,
        host::UrlAllowedCharacters::QueryItem};
    const auto set = kSets[size % (sizeof kSets / sizeof kSets[0])];
    const std::string encoded = host::AddingPercentEncoding(text, set);
    const auto decoded = host::RemovingPercentEncoding(encoded);
    if (decoded) CHECK(*decoded == text);
    return 0;
}
