#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// The claims the maker's sign-on tokens carry: the user's identifier ("sub"),
// the access identifier ("acc") and the expiry ("exp", seconds since 1970).
struct JwtClaims {
    std::string sub;
    std::string acc;
    std::int64_t exp = 0;
};

// Signed JSON Web Tokens (HS256) for the fakes of the sign-on services: a
// fake mints the tokens it hands out and checks the ones it is sent.
class JwtMinter {
public:
    // A secret made for the test.
    JwtMinter();
    explicit JwtMinter(std::string secret) : secret_(std::move(secret)) {}

    // "header.payload.signature", each part base64url without padding; the
    // payload is {"sub":…,"acc":…,"exp":…} in that order, with extra JSON
    // members (`extraJson`, e.g. "\"cid\":\"web\"") after them.
    std::string Mint(const JwtClaims& claims, const std::string& extraJson = {}) const;
    // The claims of a token signed with this minter's secret; none when the
    // token is malformed or its signature is not ours. The expiry is not
    // judged here.
    std::optional<JwtClaims> Verify(const std::string& token) const;

private:
    std::string secret_;
};

// base64url without padding, as tokens use it.
std::string Base64Url(const std::string& bytes);
std::optional<std::string> FromBase64Url(const std::string& text);

}  // namespace testsupport
