/*
 * Makes RSA and elliptic-curve keys at run time, so the tests need no stored key files, and turns
 * them into the forms that the digest functions accept. A key comes out of a Make function as an
 * owning Pkey; ToPem, KeyParam and Sign then only borrow the raw pointer and return copies of what
 * they produce. OpenSSL results are not checked here, so a failure shows up in the calling test.
 */
#pragma once
// RSA keys made by the tests themselves, and helpers to export and use them.

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>
#include <vector>

namespace orvdigesttest {

// Lets Pkey free its key through OpenSSL; a plain delete would be wrong for an EVP_PKEY.
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

inline Pkey MakeRsaKey(unsigned bits = 2048) { return Pkey(EVP_RSA_gen(bits)); }

inline Pkey MakeEcKey() { return Pkey(EVP_EC_gen("P-256")); }

enum class PemForm { PublicKey, PrivatePkcs8, PrivateTraditional, PrivateEncrypted };

inline std::string ToPem(EVP_PKEY* key, PemForm form) {
    // The unique_ptr frees the memory BIO, and with it the text it holds, when the function
    // returns.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    switch (form) {
        case PemForm::PublicKey:
            PEM_write_bio_PUBKEY(bio.get(), key);
            break;
        case PemForm::PrivatePkcs8:
            PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
            break;
        // Gives the older "BEGIN RSA PRIVATE KEY" layout for an RSA key, where the PKCS#8 case
        // gives "BEGIN PRIVATE KEY".
        case PemForm::PrivateTraditional:
            PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr,
                                                 nullptr);
            break;
        case PemForm::PrivateEncrypted: {
            // With no callback, OpenSSL reads the last argument as a zero-terminated passphrase.
            // That parameter is a non-const pointer, hence an array and not a literal.
            static char passphrase[] = "test passphrase";
            PEM_write_bio_PrivateKey(bio.get(), key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                     passphrase);
            break;
        }
    }
    char* data = nullptr;
    // data points into the BIO, so the text is copied into the string before the BIO goes away.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

// A big-number parameter of the key ("n", "e") as unsigned big-endian bytes.
inline std::vector<unsigned char> KeyParam(EVP_PKEY* key, const char* name) {
    // Starting from null makes OpenSSL allocate the number, which is why it is freed below.
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    // The shortest length, without leading zeros: an exponent of 65537 gives the three bytes 01 00
    // 01.
    std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, bytes.data());
    BN_free(bn);
    return bytes;
}

// An RS256 (or, with another digest, RS384/RS512) signature over the data.
inline std::vector<unsigned char> Sign(EVP_PKEY* key, const std::string& data,
                                       const EVP_MD* md = EVP_sha256()) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, key);
    size_t length = 0;
    // The first call, without a buffer, only asks for the largest possible size. The second signs
    // and sets the real length, which for an elliptic-curve key may be smaller, so the vector is
    // cut to it.
    EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                   data.size());
    std::vector<unsigned char> signature(length);
    EVP_DigestSign(ctx.get(), signature.data(), &length,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    signature.resize(length);
    return signature;
}

// The pointer holds only while the string lives and is not resized; a temporary cannot bind to the
// reference.
inline unsigned char* BytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace orvdigesttest
