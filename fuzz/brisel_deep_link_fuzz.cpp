// Fuzzes the app's reading of the URLs it is opened with. Reading must never
// crash; every value of a pushed link reads back exactly as it went in (the
// builder encodes what the reader decodes), and a decorated link carries no
// raw separator from its values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ui/orvi_deep_links.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const brisel::QueryDictionary query = brisel::DeepLinkDictionary(text);
    for (const auto& [key, value] : query) {
        (void)key;
        CHECK(value.size() <= text.size());
    }
    (void)brisel::IsDeepLinkForSharedItem(text);

    const brisel::QueryDictionary payload = {{"type", text}, {"sessionId", text}};
    const std::string link = brisel::TrackSessionLinkFromPushNotification("push.invalid", payload);
    const brisel::QueryDictionary read = brisel::DeepLinkDictionary(link);
    CHECK(read.size() == 2);
    CHECK(read.at("type") == text && read.at("sessionId") == text);

    brisel::LinkDecoration decoration;
    decoration.trackingEnabled = true;
    decoration.advertisingIdentifier = text;
    const std::string decorated =
        brisel::LinkWithIDFAandAppToken("https://web.invalid/p", decoration);
    CHECK(brisel::DeepLinkDictionary(decorated).at("id") == text);
    return 0;
}
