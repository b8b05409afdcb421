/*
 * Mints and checks HS256 tokens for tests. Mint builds the payload text, encodes header and
 * payload, and appends an HMAC over both encoded parts; Verify recomputes that HMAC over the
 * received text before it decodes or parses the payload. Both use the secret given to or made by
 * the minter, so a token verifies only with a minter that holds the same secret.
 */
#include "tests/support/jwt_minter.h"

#include <json/json.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

#include "tests/support/file_servers.h"

namespace testsupport {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Returns the raw digest bytes, 32 for SHA-256, which may include zeros; hence the explicit
// length.
std::string Hs256(const std::string& secret, const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// A JSON string literal of `text`.
std::string Quoted(const std::string& text) {
    return Json::writeString(Json::StreamWriterBuilder(), Json::Value(text));
}

}  // namespace

std::string Base64Url(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left gives two characters and two bytes give three, with the spare low bits zero:
    // "M" becomes "TQ", "Ma" becomes "TWE".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> FromBase64Url(const std::string& text) {
    // A lone last character carries 6 bits, too few for a byte, so no encoder yields such a
    // length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        if (at == nullptr) return std::nullopt;
        value = (value << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    // Up to 4 spare bits are dropped: "TWE" gives "Ma" and leaves two.
    return out;
}

JwtMinter::JwtMinter() : secret_(RandomToken(32)) {}

std::string JwtMinter::Mint(const JwtClaims& claims, const std::string& extraJson) const {
    const std::string header = R"({"alg":"HS256","typ":"JWT"})";
    std::string payload = "{\"sub\":" + Quoted(claims.sub) + ",\"acc\":" + Quoted(claims.acc) +
                          ",\"exp\":" + std::to_string(claims.exp);
    // extraJson goes in as written, so it must be valid members without a leading comma.
    if (!extraJson.empty()) payload += "," + extraJson;
    payload += "}";
    const std::string signedPart = Base64Url(header) + "." + Base64Url(payload);
    return signedPart + "." + Base64Url(Hs256(secret_, signedPart));
}

std::optional<JwtClaims> JwtMinter::Verify(const std::string& token) const {
    const std::size_t first = token.find('.');
    // Searching from npos finds nothing, so a token without a dot leaves both positions npos.
    const std::size_t second = token.find('.', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos ||
        token.find('.', second + 1) != std::string::npos)
        return std::nullopt;
    const std::string expected = Base64Url(Hs256(secret_, token.substr(0, second)));
    const std::string given = token.substr(second + 1);
    // The sizes must agree first, as CRYPTO_memcmp reads the given count from both buffers.
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
        return std::nullopt;
    const std::optional<std::string> payload =
        FromBase64Url(token.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // isObject comes before the member lookups, which are meant for objects; a missing member
    // reads as null and fails the type test.
    if (!reader->parse(payload->data(), payload->data() + payload->size(), &root, &errors) ||
        !root.isObject() || !root["sub"].isString() || !root["exp"].isIntegral())
        return std::nullopt;
    JwtClaims claims;
    claims.sub = root["sub"].asString();
    // acc is optional: missing or not a string, it becomes empty.
    claims.acc = root["acc"].isString() ? root["acc"].asString() : "";
    claims.exp = root["exp"].asInt64();
    return claims;
}

}  // namespace testsupport
