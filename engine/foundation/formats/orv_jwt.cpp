#include "engine/foundation/formats/orv_jwt.h"

#include <json/json.h>

#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_digest_base64.h"
#include "engine/foundation/formats/orv_digest_bytes.h"
#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/foundation/text/orv_text_utils.h"

namespace {

// The only signature algorithm these tokens are accepted with.
constexpr const char* kExpectedAlgorithm = "RS256";

// A compact-form part: Base64URL characters, at most two "=" at the end.
// Anything else is refused rather than decoded up to the first odd byte,
// which would let text be appended to a valid signature.
bool WellFormedPart(const UNI::String& part) {
    const char* bytes = part.cString();
    const uint64_t n = part.size();
    uint64_t end = n;
    while (end > 0 && n - end < 2 && bytes[end - 1] == '=') --end;
    for (uint64_t i = 0; i < end; ++i) {
        const char c = bytes[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

UNI::String DecodePart(const UNI::String& part) { return base64url_decode(part, true, false); }

// Parses a decoded part; false for malformed JSON. Strict settings reject
// duplicate members, so that "alg" or "exp" cannot be read one way here and
// another way by some other reader of the same token.
bool ParseJson(const UNI::String& text, bool strict, Json::Value& out) {
    Json::CharReaderBuilder builder;
    if (strict) Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = text.cString();
    std::string errors;
    try {
        return reader->parse(begin, begin + text.size(), &out, &errors);
    } catch (const std::exception&) {
        return false;  // nesting beyond the reader's limit
    }
}

bool HeaderAcceptable(const Json::Value& header) {
    if (!header.isObject()) return false;
    const Json::Value& alg = header["alg"];
    if (!alg.isString() || alg.asString() != kExpectedAlgorithm) return false;
    // No extension is understood here, so none may be declared critical.
    return !header.isMember("crit");
}

bool TimeClaimsAcceptable(const Json::Value& claims, const JWTCheckTime& at) {
    const double now = static_cast<double>(at.nowUnixSeconds);
    const double leeway = static_cast<double>(at.leewaySeconds);
    if (claims.isMember("exp")) {
        const Json::Value& exp = claims["exp"];
        if (!exp.isNumeric() || !(now < exp.asDouble() + leeway)) return false;
    }
    if (claims.isMember("nbf")) {
        const Json::Value& nbf = claims["nbf"];
        if (!nbf.isNumeric() || !(now + leeway >= nbf.asDouble())) return false;
    }
    return true;
}

// Everything but the key: splitting, the signature check through `verify`,
// then the header and the claims.
template <class Verify>
bool Validate(const UNI::String& token, const JWTCheckTime& at, UNI::String& header,
              UNI::String& payload, Verify verify) {
    const std::vector<UNI::String> parts = Orvane::SplitBytes(token, '.');
    if (parts.size() != 3) return false;
    for (const UNI::String& part : parts) {
        if (!WellFormedPart(part)) return false;
    }

    UNI::String signingInput = parts[0] + "." + parts[1];
    UNI::String signature = DecodePart(parts[2]);
    if (signature.size() == 0) return false;
    if (!verify(signingInput, signature)) return false;

    UNI::String headerText = DecodePart(parts[0]);
    UNI::String claimsText = DecodePart(parts[1]);
    Json::Value headerJson;
    Json::Value claimsJson;
    if (!ParseJson(headerText, true, headerJson) || !HeaderAcceptable(headerJson)) return false;
    if (!ParseJson(claimsText, true, claimsJson) || !claimsJson.isObject()) return false;
    if (!TimeClaimsAcceptable(claimsJson, at)) return false;

    header = headerText;
    payload = claimsText;
    return true;
}

unsigned char* Bytes(UNI::String& s) { return reinterpret_cast<unsigned char*>(s.data()); }

int Length(const UNI::String& s) { return static_cast<int>(s.size()); }

JWTCheckTime SystemNow() {
    JWTCheckTime at;
    at.nowUnixSeconds = static_cast<int64_t>(std::time(nullptr));
    return at;
}

// A claim as text: strings as they are, numbers and booleans written out,
// absent or null as an empty text. False for objects and arrays.
bool ClaimText(const Json::Value& claims, const char* name, UNI::String& out) {
    const Json::Value& value = claims[name];
    if (value.isNull()) {
        out = UNI::String();
        return true;
    }
    if (value.isObject() || value.isArray()) return false;
    out = UNI::String(value.asString());
    return true;
}

}  // namespace

bool JWTValidator(const UNI::String& token, const UNI::String& modulus, const UNI::String& exponent,
                  const JWTCheckTime& at, UNI::String& header, UNI::String& payload) {
    return Validate(token, at, header, payload, [&](UNI::String& input, UNI::String& signature) {
        UNI::String n = DecodePart(modulus);
        UNI::String e = DecodePart(exponent);
        if (n.size() == 0 || e.size() == 0) return false;
        return RSA_verify(Bytes(n), Length(n), Bytes(e), Length(e), Bytes(input), Length(input),
                          Bytes(signature), Length(signature));
    });
}

bool JWTValidator(const UNI::String& token, const UNI::String& publicKeyPem, const JWTCheckTime& at,
                  UNI::String& header, UNI::String& payload) {
    return Validate(token, at, header, payload, [&](UNI::String& input, UNI::String& signature) {
        UNI::String key = publicKeyPem;
        if (key.size() == 0) return false;
        return RSA_verify(Bytes(key), Length(key), Bytes(input), Length(input), Bytes(signature),
                          Length(signature));
    });
}

bool JWTValidator(const UNI::String& token, const UNI::String& modulus, const UNI::String& exponent,
                  UNI::String& header, UNI::String& payload) {
    return JWTValidator(token, modulus, exponent, SystemNow(), header, payload);
}

bool JWTValidator(const UNI::String& token, const UNI::String& publicKeyPem, UNI::String& header,
                  UNI::String& payload) {
    return JWTValidator(token, publicKeyPem, SystemNow(), header, payload);
}

bool GetPayloadUnverified(const UNI::String& token, UNI::String& payload) {
    std::vector<UNI::String> parts;
    Orvane::Tokenize(token, UNI::String("."), parts, false);
    if (parts.size() != 3) return false;
    payload = DecodePart(parts[1]);
    return true;
}

bool GetGuidAndOauthUnverified(const UNI::String& token, UNI::String& guid, UNI::String& oauth) {
    const std::vector<UNI::String> parts = Orvane::SplitBytes(token, '.');
    if (parts.size() != 3) return false;
    Json::Value claims;
    if (!ParseJson(DecodePart(parts[1]), false, claims) || !claims.isObject()) return false;
    UNI::String sub;
    UNI::String acc;
    if (!ClaimText(claims, "sub", sub) || !ClaimText(claims, "acc", acc)) return false;
    guid = sub;
    oauth = acc;
    return true;
}
