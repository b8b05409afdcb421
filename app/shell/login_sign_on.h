#pragma once

#include <string>
#include <string_view>
#include <utility>

// The sign-on page's pure parts: the embedded sign-on address it builds,
// the service address and ticket it reads out of a finished page, and which
// pages may hand a ticket over at all.
namespace brisel {

enum class LoginMode : int { login = 0, registration = 1 };
enum class SignOnServerKind { production, beta, alpha };

// Host names (with a port where needed) by server kind; settings of the page.
struct SignOnHosts {
    std::string signOnProduction = "sso.production.invalid";
    std::string signOnTest = "sso.test.invalid";
    std::string accessProduction = "access.production.invalid";
    std::string accessBeta = "access.beta.invalid";
    std::string accessAlpha = "access.alpha.invalid";
    std::string webProduction = "www.production.invalid";
    std::string webBeta = "www.beta.invalid";
    std::string webAlpha = "www.alpha.invalid";
    std::string termsOfUseSite = "www.account-provider.invalid";
};

struct SignOnAddresses {
    std::string signOnHost;
    std::string styleSheet;
    std::string privacyStatement;
    std::string productSupport;
    std::string termsOfUse;
};

SignOnAddresses AddressesFor(SignOnServerKind kind, const SignOnHosts& hosts);
// "it", "de", "fr" and "es" as they are; "en" for any other code.
std::string SignOnLocale(std::string_view languageCode);
// "https://<sign-on host>/sso/embed?" with its twelve query items in order.
std::string BuildSignOnAddress(LoginMode mode, SignOnServerKind kind, std::string_view language,
                               const SignOnHosts& hosts);
// A query value as URL components encode it (letters, digits and
// "-._~!$'()*+,;:@/?" stay; the rest becomes %XX).
std::string EncodeSignOnQueryValue(std::string_view value);

// The texts between "serviceUrl: '" and the next "'" and between
// "serviceTicket: '" and the next "'"; an absent marker or an unclosed value
// gives an empty text.
std::pair<std::string, std::string> ReadServiceTicket(std::string_view body);

// "scheme://host[:port]" of an address, lower-cased; empty when it has none.
std::string OriginOf(std::string_view url);

}  // namespace brisel
