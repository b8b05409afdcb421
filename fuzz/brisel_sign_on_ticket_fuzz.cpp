// Fuzzes the sign-on page's reading of the service address and ticket out of
// an arbitrary page body, and of a page's origin. Reading never crashes; a
// value read is a piece of the body without the closing apostrophe, and a
// body built around a value gives that value back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/login_sign_on.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto [url, ticket] = brisel::ReadServiceTicket(body);
    CHECK(url.size() <= body.size() && ticket.size() <= body.size());
    CHECK(url.find('\'') == std::string::npos && ticket.find('\'') == std::string::npos);
    CHECK(url.empty() || body.find(url) != std::string::npos);
    CHECK(ticket.empty() || body.find(ticket) != std::string::npos);

    std::string value = body;
    std::erase(value, '\'');
    if (value.find("serviceUrl: ") == std::string::npos &&
        value.find("serviceTicket: ") == std::string::npos) {
        const auto [u, t] =
            brisel::ReadServiceTicket("serviceUrl: '" + value + "' serviceTicket: '" + value + "'");
        CHECK(u == value && t == value);
    }

    const std::string origin = brisel::OriginOf(body);
    CHECK(origin.size() <= body.size());
    CHECK(origin.empty() || origin.find("://") != std::string::npos);
    return 0;
}
