// JWT parsing and validation on arbitrary text: the validator (both key
// forms), the unverified readers and the Base64 decoders must neither crash
// nor accept a token that the fixed test key did not sign.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_digest_base64.h"
#include "engine/foundation/formats/orv_digest_bytes.h"
#include "engine/foundation/formats/orv_jwt.h"

namespace {

struct TestKey {
    UNI::String pem;
    UNI::String modulus;
    UNI::String exponent;
};

UNI::String Url(const std::vector<unsigned char>& bytes) {
    return base64url_encode(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// One key for the whole run, made at the first input: fuzzed tokens carry
// no valid signature, so every validation must fail.
const TestKey& Key() {
    static const TestKey key = [] {
        TestKey k;
        EVP_PKEY* pkey = EVP_RSA_gen(1024);
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, pkey);
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        k.pem = UNI::String(data, static_cast<uint64_t>(length));
        BIO_free(bio);
        for (const char* name : {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E}) {
            BIGNUM* bn = nullptr;
            EVP_PKEY_get_bn_param(pkey, name, &bn);
            std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(bn)));
            BN_bn2bin(bn, bytes.data());
            BN_free(bn);
            (name == std::string(OSSL_PKEY_PARAM_RSA_N) ? k.modulus : k.exponent) = Url(bytes);
        }
        EVP_PKEY_free(pkey);
        return k;
    }();
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TestKey& key = Key();
    const UNI::String token = Orvane::BytesToString(data, size);

    UNI::String header, payload, guid, oauth;
    JWTCheckTime at;
    at.nowUnixSeconds = 1700000000;
    if (JWTValidator(token, key.pem, at, header, payload)) std::abort();
    if (JWTValidator(token, key.modulus, key.exponent, at, header, payload)) std::abort();
    if (header.size() != 0 || payload.size() != 0) std::abort();

    GetPayloadUnverified(token, payload);
    GetGuidAndOauthUnverified(token, guid, oauth);

    base64_decode(token, true);
    base64url_decode(token, true, false);
    base64vector_decode(std::string(reinterpret_cast<const char*>(data), size), false);
    return 0;
}
