#pragma once

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

// JSON Web Tokens in compact form (RFC 7519 over the JWS compact
// serialisation of RFC 7515: three Base64URL parts joined by "."). Every key
// comes in as an argument; nothing here holds one.

// The instant against which the time claims are checked.
struct JWTCheckTime {
    int64_t nowUnixSeconds = 0;  // seconds since 1970-01-01 00:00:00 UTC
    int64_t leewaySeconds = 60;  // allowed clock difference to the issuer
};

// Validates a token signed with RS256 and hands back its decoded header and
// claims (raw JSON texts). True only when all of these hold:
//  - three parts of Base64URL characters (at most two "=" at the end);
//    header and claims are JSON objects;
//  - the header's "alg" is "RS256" (no other algorithm, "none" included) and
//    it names no critical extension ("crit");
//  - the RS256 signature over the first two parts verifies with the key;
//  - "exp", when present, is a number and now < exp + leeway; "nbf", when
//    present, is a number and now + leeway >= nbf.
// On any failure the outputs are left untouched.
//
// Key as a JSON Web Key: the Base64URL texts of the modulus ("n") and the
// public exponent ("e").
bool JWTValidator(const UNI::String& token, const UNI::String& modulus, const UNI::String& exponent,
                  UNI::String& header, UNI::String& payload);
// Key as a PEM public-key block (SubjectPublicKeyInfo).
bool JWTValidator(const UNI::String& token, const UNI::String& publicKeyPem, UNI::String& header,
                  UNI::String& payload);
// The same checks against a given instant instead of the system clock.
bool JWTValidator(const UNI::String& token, const UNI::String& modulus, const UNI::String& exponent,
                  const JWTCheckTime& at, UNI::String& header, UNI::String& payload);
bool JWTValidator(const UNI::String& token, const UNI::String& publicKeyPem, const JWTCheckTime& at,
                  UNI::String& header, UNI::String& payload);

// UNVERIFIED readers. They decode the claims of a token WITHOUT checking its
// signature, algorithm or time claims: anyone can write a token that these
// accept. Use their results only as hints (display, choosing which account a
// token claims to be for), never to authenticate or authorise anything; run
// JWTValidator for that.

// The decoded claims text of a token of three non-empty parts.
bool GetPayloadUnverified(const UNI::String& token, UNI::String& payload);
// The claims "sub" (as guid) and "acc" (as oauth) of a token of three parts,
// each an empty text when absent. False, outputs untouched, when the claims
// are not a JSON object or either claim is an object or an array.
bool GetGuidAndOauthUnverified(const UNI::String& token, UNI::String& guid, UNI::String& oauth);
