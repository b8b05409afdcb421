#include "engine/foundation/formats/orv_jwt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/formats/orv_digest_base64.h"
#include "engine/foundation/formats/tests/formats_test_util.h"
#include "engine/foundation/formats/tests/orv_digest_test_keys.h"

namespace {

using namespace orvdigesttest;

constexpr int64_t kNow = 1700000000;

using formats_test::Str;

// Base64URL without padding, as tokens carry it.
std::string B64(const std::string& bytes) {
    std::string text = Str(base64url_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string B64(const std::vector<unsigned char>& bytes) {
    return B64(std::string(bytes.begin(), bytes.end()));
}

class OrvJwt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        key = MakeRsaKey().release();
        other = MakeRsaKey().release();
    }
    static void TearDownTestSuite() {
        EVP_PKEY_free(key);
        EVP_PKEY_free(other);
    }

    static std::string Token(const std::string& header, const std::string& claims,
                             EVP_PKEY* signer = key, const EVP_MD* md = EVP_sha256()) {
        const std::string input = B64(header) + "." + B64(claims);
        return input + "." + B64(Sign(signer, input, md));
    }
    static std::string Rs256(const std::string& claims) {
        return Token(R"({"alg":"RS256","typ":"JWT"})", claims);
    }

    // Runs both key forms at kNow; they must agree. Outputs start as "unset".
    bool Validate(const std::string& token, EVP_PKEY* verifier = key) {
        header = UNI::String("unset");
        payload = UNI::String("unset");
        const UNI::String pem(ToPem(verifier, PemForm::PublicKey));
        const UNI::String n(B64(KeyParam(verifier, OSSL_PKEY_PARAM_RSA_N)));
        const UNI::String e(B64(KeyParam(verifier, OSSL_PKEY_PARAM_RSA_E)));
        JWTCheckTime at;
        at.nowUnixSeconds = kNow;
        UNI::String h2("unset"), p2("unset");
        const bool byPem = JWTValidator(UNI::String(token), pem, at, header, payload);
        const bool byJwk = JWTValidator(UNI::String(token), n, e, at, h2, p2);
        EXPECT_EQ(byPem, byJwk) << token;
        EXPECT_EQ(Str(header), Str(h2));
        EXPECT_EQ(Str(payload), Str(p2));
        return byPem;
    }
    void ExpectUntouched() {
        EXPECT_EQ(Str(header), "unset");
        EXPECT_EQ(Str(payload), "unset");
    }

    static EVP_PKEY* key;
    static EVP_PKEY* other;
    UNI::String header;
    UNI::String payload;
};
EVP_PKEY* OrvJwt::key = nullptr;
EVP_PKEY* OrvJwt::other = nullptr;

TEST_F(OrvJwt, ValidToken_GivesHeaderAndClaims) {
    const std::string claims = R"({"sub":"42","exp":1700003600,"nbf":1699999000})";
    ASSERT_TRUE(Validate(Rs256(claims)));
    EXPECT_EQ(Str(header), R"({"alg":"RS256","typ":"JWT"})");
    EXPECT_EQ(Str(payload), claims);
}

TEST_F(OrvJwt, PartsWithUrlAlphabet_DecodedCompletely) {
    const std::string claims = R"({"sub":"~~~???>>>"})";
    const std::string token = Rs256(claims);
    ASSERT_NE(token.substr(0, token.rfind('.')).find_first_of("-_"), std::string::npos);
    ASSERT_TRUE(Validate(token));
    EXPECT_EQ(Str(payload), claims);
}

TEST_F(OrvJwt, TamperedOrWrongKey_RefusedWithOutputsUntouched) {
    std::string token = Rs256(R"({"sub":"42"})");
    const size_t dot = token.find('.');
    token[dot + 3] = token[dot + 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Validate(token));
    ExpectUntouched();

    EXPECT_FALSE(Validate(Rs256(R"({"sub":"42"})"), other));
    ExpectUntouched();

    // Text appended to a valid signature, or a character outside the
    // Base64URL alphabet, is not cut off and ignored.
    const std::string good = Rs256(R"({"sub":"42"})");
    for (const std::string& suffix : {std::string("!junk"), std::string(" "), std::string("===")}) {
        EXPECT_FALSE(Validate(good + suffix)) << suffix;
        ExpectUntouched();
    }
    std::string plusInHeader = good;
    plusInHeader[2] = '+';
    EXPECT_FALSE(Validate(plusInHeader));

    std::string badSignature = Rs256(R"({"sub":"42"})");
    char& inSignature = badSignature[badSignature.rfind('.') + 100];
    inSignature = inSignature == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Validate(badSignature));
    ExpectUntouched();
}

TEST_F(OrvJwt, TimeClaims_CheckedWithLeeway) {
    struct Case {
        const char* claims;
        bool valid;
    };
    const Case cases[] = {
        {R"({"exp":1699999880})", false},  // expired two minutes ago
        {R"({"exp":1699999970})", true},   // expired 30 s ago: within the leeway
        {R"({"exp":1700000000.5})", true},
        {R"({"nbf":1700000120})", false},  // valid only in two minutes
        {R"({"nbf":1700000030})", true},   // in 30 s: within the leeway
        {R"({"exp":"tomorrow"})", false},  // a time claim must be a number
        {R"({"nbf":null})", false},
        {R"({"exp":true})", false},
        {R"({})", true},  // no time claims, none required
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Validate(Rs256(c.claims)), c.valid) << c.claims;
        if (!c.valid) ExpectUntouched();
    }
}

TEST_F(OrvJwt, ClockAndLeeway_AreTheCallers) {
    const UNI::String token(Rs256(R"({"exp":1700000000})"));
    const UNI::String pem(ToPem(key, PemForm::PublicKey));
    UNI::String h, p;
    JWTCheckTime at;
    at.nowUnixSeconds = kNow + 59;
    EXPECT_TRUE(JWTValidator(token, pem, at, h, p));
    at.nowUnixSeconds = kNow + 60;
    EXPECT_FALSE(JWTValidator(token, pem, at, h, p));
    at.leewaySeconds = 0;
    at.nowUnixSeconds = kNow;
    EXPECT_FALSE(JWTValidator(token, pem, at, h, p));
    // The system clock: long expired, and far in the future.
    EXPECT_FALSE(JWTValidator(token, pem, h, p));
    EXPECT_TRUE(JWTValidator(UNI::String(Rs256(R"({"exp":32503680000})")), pem, h, p));
}

TEST_F(OrvJwt, OnlyRs256_OtherAlgorithmsAndNoneRefused) {
    const std::string claims = R"({"sub":"42"})";
    const std::string tokens[] = {
        Token(R"({"alg":"RS512"})", claims, key, EVP_sha512()),
        Token(R"({"alg":"RS256"})", claims, key, EVP_sha512()),
        Token(R"({"alg":"HS256"})", claims),
        Token(R"({"alg":"rs256"})", claims),
        Token(R"({"typ":"JWT"})", claims),
        Token(R"({"alg":["RS256"]})", claims),
        Token(R"({"alg":"RS256","crit":["exp"]})", claims),
        Token(R"({"alg":"RS256","alg":"none"})", claims),  // duplicate member
        Token(R"("RS256")", claims),
        B64(R"({"alg":"none"})") + "." + B64(claims) + ".",
        B64(R"({"alg":"none"})") + "." + B64(claims) + ".AAAA",
    };
    for (const std::string& token : tokens) {
        EXPECT_FALSE(Validate(token)) << token;
        ExpectUntouched();
    }
}

TEST_F(OrvJwt, MalformedTokensAndClaims_Refused) {
    const std::string good = Rs256(R"({"sub":"42"})");
    const std::string tokens[] = {
        "",
        "abc",
        good.substr(0, good.rfind('.')),
        good + ".extra",
        Token(R"({"alg":"RS256"})", R"(["not","an","object"])"),
        Token(R"({"alg":"RS256"})", R"({"sub":"42"} trailing)"),
        Token(R"({"alg":"RS256"})", ""),
    };
    for (const std::string& token : tokens) {
        EXPECT_FALSE(Validate(token)) << token;
        ExpectUntouched();
    }
    // Two dots in a row: three parts, the claims empty, which is no object.
    const std::string emptyMiddle = B64(R"({"alg":"RS256"})") + ".." + B64("x");
    EXPECT_FALSE(Validate(emptyMiddle));
}

TEST_F(OrvJwt, UnusableKeys_Refused) {
    const UNI::String token(Rs256(R"({"sub":"42"})"));
    UNI::String h("unset"), p("unset");
    JWTCheckTime at;
    at.nowUnixSeconds = kNow;
    EXPECT_FALSE(JWTValidator(token, UNI::String(), at, h, p));
    EXPECT_FALSE(JWTValidator(token, UNI::String("not a key"), at, h, p));
    EXPECT_FALSE(JWTValidator(token, UNI::String(), UNI::String("AQAB"), at, h, p));
    EXPECT_FALSE(JWTValidator(token, UNI::String("!!!"), UNI::String("AQAB"), at, h, p));
    Pkey ec = MakeEcKey();
    EXPECT_FALSE(JWTValidator(token, UNI::String(ToPem(ec.get(), PemForm::PublicKey)), at, h, p));
    EXPECT_EQ(Str(h), "unset");
    EXPECT_EQ(Str(p), "unset");
}

// ---------------------------------------------------------------------------
// The unverified readers

TEST_F(OrvJwt, GetPayloadUnverified_DecodesWithoutAnyCheck) {
    const std::string claims = R"({"sub":"42","exp":1})";
    UNI::String out("unset");
    ASSERT_TRUE(GetPayloadUnverified(UNI::String(Rs256(claims)), out));  // long expired
    EXPECT_EQ(Str(out), claims);
    ASSERT_TRUE(GetPayloadUnverified(UNI::String(B64("h") + "." + B64(claims) + ".forged"), out));
    EXPECT_EQ(Str(out), claims);

    out = UNI::String("unset");
    EXPECT_FALSE(
        GetPayloadUnverified(UNI::String(B64("h") + ".." + B64("s")), out));  // empty parts dropped
    EXPECT_FALSE(GetPayloadUnverified(UNI::String("a.b"), out));
    EXPECT_EQ(Str(out), "unset");
}

TEST_F(OrvJwt, GetGuidAndOauthUnverified_ReadsSubAndAcc) {
    struct Case {
        const char* claims;
        bool ok;
        const char* guid;
        const char* oauth;
    };
    const Case cases[] = {
        {R"({"sub":"a"})", true, "a", ""},
        {R"({"sub":"a","acc":"tok","exp":1})", true, "a", "tok"},
        {R"({})", true, "", ""},
        {R"({"sub":123,"acc":null})", true, "123", ""},
        {R"({"sub":"a" /* comments allowed */})", true, "a", ""},
        {R"({"sub":{"x":1}})", false, "unset", "unset"},
        {R"({"acc":["x"]})", false, "unset", "unset"},
        {R"(["sub"])", false, "unset", "unset"},
        {R"("text")", false, "unset", "unset"},
        {R"({"sub":)", false, "unset", "unset"},
    };
    for (const Case& c : cases) {
        UNI::String guid("unset"), oauth("unset");
        EXPECT_EQ(GetGuidAndOauthUnverified(UNI::String(B64("{}") + "." + B64(c.claims) + ".sig"),
                                            guid, oauth),
                  c.ok)
            << c.claims;
        EXPECT_EQ(Str(guid), c.guid) << c.claims;
        EXPECT_EQ(Str(oauth), c.oauth) << c.claims;
    }
}

TEST_F(OrvJwt, GetGuidAndOauthUnverified_TwoPartsOrDeepNestingRefused) {
    UNI::String guid("unset"), oauth("unset");
    EXPECT_FALSE(GetGuidAndOauthUnverified(
        UNI::String(B64("{}") + "." + B64(R"({"sub":"a"})") + "."), guid, oauth));
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(
        GetGuidAndOauthUnverified(UNI::String(B64("{}") + "." + B64(deep) + ".s"), guid, oauth));
    EXPECT_EQ(Str(guid), "unset");
}

}  // namespace
