/*
 * Composes the sign-on page's address and picks texts out of what comes back, working on strings
 * alone with no network access or shared state. BuildSignOnAddress gets the hosts for a server
 * kind from AddressesFor, the language from SignOnLocale, and passes each query value through
 * EncodeSignOnQueryValue. ReadServiceTicket and OriginOf work on a page's body and address, and
 * report failure as empty text.
 */
#include "app/shell/login_sign_on.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace brisel {
namespace {

// The value ends at the first quote after the marker's first occurrence, so an empty result means
// a missing marker, an unclosed value or an empty one.
std::string Between(std::string_view body, std::string_view marker) {
    const auto start = body.find(marker);
    if (start == std::string_view::npos) return {};
    const auto from = start + marker.size();
    const auto end = body.find('\'', from);
    if (end == std::string_view::npos) return {};
    return std::string(body.substr(from, end - from));
}

}  // namespace

SignOnAddresses AddressesFor(SignOnServerKind kind, const SignOnHosts& hosts) {
    const std::string https = "https://";
    std::string access = hosts.accessProduction;
    std::string web = hosts.webProduction;
    std::string signOn = hosts.signOnProduction;
    // Beta and alpha have their own access and web hosts but share the test sign-on host; the
    // terms-of-use site is the same for each kind.
    if (kind == SignOnServerKind::beta) {
        access = hosts.accessBeta;
        web = hosts.webBeta;
        signOn = hosts.signOnTest;
    } else if (kind == SignOnServerKind::alpha) {
        access = hosts.accessAlpha;
        web = hosts.webAlpha;
        signOn = hosts.signOnTest;
    }
    return {signOn, https + access + "/css/sso-mobile.css", https + web + "/legal/privacy-policy",
            https + web + "/support", https + hosts.termsOfUseSite + "/legal/terms-of-use/"};
}

std::string SignOnLocale(std::string_view languageCode) {
    // Matches the whole code in lower case: "de" stays, while "de-AT" and "DE" give "en".
    for (const char* kept : {"it", "de", "fr", "es"}) {
        if (languageCode == kept) return kept;
    }
    return "en";
}

std::string EncodeSignOnQueryValue(std::string_view value) {
    static constexpr std::string_view kKept = "-._~!$'()*+,;:@/?";
    std::string out;
    for (const char ch : value) {
        // isalnum is undefined for negative values, which bytes above 127 can be where char is
        // signed. Such text is escaped byte by byte, so a two-byte UTF-8 letter becomes two %XX
        // groups.
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) != 0 || kKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            // Room for the percent sign, two hex digits and the closing null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::string BuildSignOnAddress(LoginMode mode, SignOnServerKind kind, std::string_view language,
                               const SignOnHosts& hosts) {
    const SignOnAddresses addresses = AddressesFor(kind, hosts);
    const bool registration = mode == LoginMode::registration;
    const std::pair<const char*, std::string> items[] = {
        {"locale", SignOnLocale(language)},
        {"clientId", "ORVANE_MOBILE_APP"},
        {"openCreateAccount", registration ? "true" : "false"},
        {"showTermsOfUse", "true"},
        {"showPrivacyPolicy", "true"},
        {"termsOfUseUrl", addresses.termsOfUse},
        {"privacyStatementUrl", addresses.privacyStatement},
        {"productSupportUrl", addresses.productSupport},
        {"mobile", "true"},
        {"showPassword", "false"},
        {"createAccountShown", "true"},
        {"cssUrl", addresses.styleSheet},
    };
    std::string url = "https://" + addresses.signOnHost + "/sso/embed?";
    bool first = true;
    for (const auto& [name, value] : items) {
        if (!first) url += '&';
        first = false;
        url += name;
        url += '=';
        // Without the encoding an "&" or "#" inside a value would end it early; "a&b" goes out as
        // "a%26b". The names are plain letters and need none.
        url += EncodeSignOnQueryValue(value);
    }
    return url;
}

std::pair<std::string, std::string> ReadServiceTicket(std::string_view body) {
    // The two searches are independent, so one text can be empty while the other is filled.
    return {Between(body, "serviceUrl: '"), Between(body, "serviceTicket: '")};
}

std::string OriginOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0) return {};
    const auto hostStart = scheme + 3;
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    // Cutting at the path, query or fragment first means that an "@" further on is not taken for
    // user information.
    std::string origin(url.substr(0, hostEnd == std::string_view::npos ? url.size() : hostEnd));
    // User information is not part of the origin.
    const auto at = origin.find('@', hostStart);
    if (at != std::string::npos) origin.erase(hostStart, at + 1 - hostStart);
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Nothing is left after the "://", so there is no host. A port stays as written: the same host
    // with and without an explicit 443 gives two different origins.
    if (origin.size() == hostStart) return {};
    return origin;
}

}  // namespace brisel
