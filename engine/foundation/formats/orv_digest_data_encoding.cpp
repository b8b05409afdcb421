/*
 * Wraps OpenSSL's EVP calls for MD5 digests, RSA and AES-256-CBC operations, and RS256 signature
 * checks. The public RSA and AES functions only pick an operation and pass on to RunRsa or RunAes,
 * which check the arguments, set up a context and report a byte count or -1. PEM keys go through
 * ReadPem, which lets only RSA keys pass. Both RSA_verify forms build a key in their own way and
 * hand it, with its ownership, to internal_RSA_verify. OpenSSL objects sit in owning pointers, so
 * early returns free them.
 */
#include "engine/foundation/formats/orv_digest_data_encoding.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"

namespace {

// Owners for OpenSSL objects, so that every path frees what it made.
struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
struct BnFree {
    void operator()(BIGNUM* p) const { BN_free(p); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// OpenSSL reads empty inputs through a pointer too; callers may pass null
// with a length of 0.
const unsigned char kNothing[1] = {0};
const unsigned char* OrNothing(const unsigned char* p) { return p != nullptr ? p : kNothing; }

// Lengths are signed here, and a negative one would turn into a huge size_t when cast later. Null
// data is accepted only together with length 0.
bool ValidInput(const unsigned char* data, int length) {
    return length >= 0 && (data != nullptr || length == 0);
}

// Keys are never read with a passphrase: an encrypted PEM block fails instead
// of prompting on the terminal.
int NoPassphrase(char*, int, int, void*) { return -1; }

bool IsRsa(const EVP_PKEY* key) { return key != nullptr && EVP_PKEY_is_a(key, "RSA"); }

// Returns an empty pointer for every failure, so callers need a single check. The memory BIO reads
// the caller's buffer in place and is gone when this returns; the key does not depend on it.
Pkey ReadPem(const unsigned char* pem, int pemLength, bool privateKey) {
    if (pem == nullptr || pemLength <= 0) return Pkey();
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem, pemLength));
    if (!bio) return Pkey();
    Pkey key(privateKey ? PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr)
                        : PEM_read_bio_PUBKEY(bio.get(), nullptr, NoPassphrase, nullptr));
    // A key of another type parsed successfully is still owned by the local pointer and is freed
    // on this return.
    if (!IsRsa(key.get())) return Pkey();
    return key;
}

enum class RsaOp { EncryptPublic, DecryptPublic, EncryptPrivate, DecryptPrivate };

// Runs in two matching steps: the first switch initialises the context for the operation, the
// second performs it. A new operation needs a case in both, since ready and done start at 0 and an
// operation without a case ends in -1.
int RunRsa(RsaOp op, const unsigned char* data, int length, const unsigned char* pem, int pemLength,
           unsigned char* out) {
    if (!ValidInput(data, length) || out == nullptr) return -1;
    // The private operations need a PRIVATE KEY block and the public ones a PUBLIC KEY block; the
    // other kind fails in ReadPem.
    const bool privateKey = op == RsaOp::EncryptPrivate || op == RsaOp::DecryptPrivate;
    Pkey key = ReadPem(pem, pemLength, privateKey);
    if (!key) return -1;
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx) return -1;

    int ready = 0;
    switch (op) {
        case RsaOp::EncryptPublic:
            ready = EVP_PKEY_encrypt_init(ctx.get());
            break;
        case RsaOp::DecryptPrivate:
            ready = EVP_PKEY_decrypt_init(ctx.get());
            break;
        // Private-key encryption is the raw PKCS #1 type 1 operation: a signature
        // without a digest; its inverse is the recovery of that "signature".
        case RsaOp::EncryptPrivate:
            ready = EVP_PKEY_sign_init(ctx.get());
            break;
        case RsaOp::DecryptPublic:
            ready = EVP_PKEY_verify_recover_init(ctx.get());
            break;
    }
    // The padding belongs to the initialised operation, so it can be set only after the init call.
    // OpenSSL reports errors as 0 or as negative values, hence the tests for <= 0.
    if (ready <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) return -1;

    const unsigned char* in = OrNothing(data);
    const size_t inLength = static_cast<size_t>(length);
    // The room OpenSSL asks for is the modulus size, which the caller's
    // buffer is documented to hold.
    size_t outLength = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
    int done = 0;
    switch (op) {
        case RsaOp::EncryptPublic:
            // PKCS #1 v1.5 padding takes at least 11 bytes: with a 2048-bit key the modulus is 256
            // bytes, so at most 245 bytes of data fit, and longer input fails. The output is then
            // always 256 bytes.
            done = EVP_PKEY_encrypt(ctx.get(), out, &outLength, in, inLength);
            break;
        case RsaOp::DecryptPrivate:
            done = EVP_PKEY_decrypt(ctx.get(), out, &outLength, in, inLength);
            break;
        case RsaOp::EncryptPrivate:
            done = EVP_PKEY_sign(ctx.get(), out, &outLength, in, inLength);
            break;
        case RsaOp::DecryptPublic:
            done = EVP_PKEY_verify_recover(ctx.get(), out, &outLength, in, inLength);
            break;
    }
    if (done <= 0) return -1;
    // outLength went in as the available room and came back as the bytes really written, which
    // after decryption is usually less than the modulus size.
    return static_cast<int>(outLength);
}

// One path serves both directions, as the EVP_Cipher calls take the direction as a flag at
// initialisation.
int RunAes(bool encrypt, const unsigned char* data, int length, const unsigned char* key,
           const unsigned char* iv, unsigned char* out) {
    if (!ValidInput(data, length) || key == nullptr || iv == nullptr || out == nullptr) return -1;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return -1;
    // No lengths are passed for key and iv: OpenSSL reads 32 and 16 bytes from them, so shorter
    // buffers would be read past their end.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return -1;
    int written = 0;
    // Only whole blocks are written here. Encrypting 20 bytes writes 16 now and 16 in the final
    // call, 32 in all; decrypting those 32 writes 16 now, holding the last block back for its
    // padding check, and 4 in the final call.
    if (EVP_CipherUpdate(ctx.get(), out, &written, OrNothing(data), length) != 1) return -1;
    int last = 0;
    // The final block goes directly behind what was written. On decryption this fails for bad
    // padding or for input that is not a multiple of 16 bytes; out may already hold the earlier
    // blocks by then, so its content must not be used after -1.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1) return -1;
    return written + last;
}

// High half of each byte first: 0xA7 becomes "a7". The 16 bytes of an MD5 digest give 32
// characters.
UNI::String HexDigest(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2u);
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return UNI::String(text.data(), text.size());
}

}  // namespace

UNI::String CalculateMD5(unsigned char* data, unsigned int length) {
    // Null with a non-zero length is an error and gives an empty text, while null with length 0 is
    // hashed as empty input and gives a real digest.
    if (data == nullptr && length != 0) return UNI::String();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(OrNothing(data), length, digest, &digestLength, EVP_md5(), nullptr) != 1) {
        return UNI::String();
    }
    return HexDigest(digest, digestLength);
}

UNI::String CalculateMD5(Velmarsh::FileSystem::File& file) {
    using Velmarsh::FileSystem::FileStatus;
    if (!file.IsOpened()) return UNI::String();
    const FileStatus status = Velmarsh::FileSystem::FileUtil::getFileAttributes(file.GetFileName());
    if ((status.flags & FileStatus::Regular) == 0) return UNI::String();

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return UNI::String();
    // Read in pieces rather than into one buffer of the file's size.
    constexpr unsigned kChunkBytes = 64 * 1024;
    std::vector<unsigned char> chunk(kChunkBytes);
    // The size is taken once, before reading, so bytes appended to the file meanwhile are not
    // hashed.
    uint64_t remaining = status.size;
    while (remaining > 0) {
        const unsigned want =
            remaining < kChunkBytes ? static_cast<unsigned>(remaining) : kChunkBytes;
        const unsigned got = file.Read(chunk.data(), want);
        // The file ended before the expected size, for instance because it was not positioned at
        // its start. An empty text is returned rather than the digest of a part.
        if (got == 0) return UNI::String();
        if (EVP_DigestUpdate(ctx.get(), chunk.data(), got) != 1) return UNI::String();
        remaining -= got;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &digestLength) != 1) return UNI::String();
    return HexDigest(digest, digestLength);
}

int RSA_encrypt_public(unsigned char* data, int length, unsigned char* publicKeyPem, int keyLength,
                       unsigned char* out) {
    return RunRsa(RsaOp::EncryptPublic, data, length, publicKeyPem, keyLength, out);
}

int RSA_decrypt_public(unsigned char* data, int length, unsigned char* publicKeyPem, int keyLength,
                       unsigned char* out) {
    return RunRsa(RsaOp::DecryptPublic, data, length, publicKeyPem, keyLength, out);
}

int RSA_encrypt_private(unsigned char* data, int length, unsigned char* privateKeyPem,
                        int keyLength, unsigned char* out) {
    return RunRsa(RsaOp::EncryptPrivate, data, length, privateKeyPem, keyLength, out);
}

int RSA_decrypt_private(unsigned char* data, int length, unsigned char* privateKeyPem,
                        int keyLength, unsigned char* out) {
    return RunRsa(RsaOp::DecryptPrivate, data, length, privateKeyPem, keyLength, out);
}

int AES_256_cbc_encrypt(unsigned char* data, int length, unsigned char* key, unsigned char* iv,
                        unsigned char* out) {
    return RunAes(true, data, length, key, iv, out);
}

int AES_256_cbc_decrypt(unsigned char* data, int length, unsigned char* key, unsigned char* iv,
                        unsigned char* out) {
    return RunAes(false, data, length, key, iv, out);
}

bool internal_RSA_verify(EVP_PKEY* key, unsigned char* data, int length, unsigned char* signature,
                         int signatureLength) {
    // Taken over before any check, so that the early returns below free the key too. Callers must
    // not use or free it after the call.
    const Pkey owned(key);
    // Only RSA keys: another key type would make this an ECDSA or EdDSA check
    // under the RS256 name.
    if (!IsRsa(owned.get())) return false;
    if (!ValidInput(data, length) || signature == nullptr || signatureLength <= 0) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx) return false;
    EVP_PKEY_CTX* keyCtx = nullptr;  // owned by ctx
    if (EVP_DigestVerifyInit(ctx.get(), &keyCtx, EVP_sha256(), nullptr, owned.get()) != 1)
        return false;
    // keyCtx is filled in by EVP_DigestVerifyInit, so the padding can be set only after it
    // succeeded.
    if (EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PADDING) <= 0) return false;
    // The result is 1 for a match, 0 for a mismatch and may be negative on other errors. Comparing
    // with 1 matters, because a negative value converted to bool would count as true.
    return EVP_DigestVerify(ctx.get(), signature, static_cast<size_t>(signatureLength),
                            OrNothing(data), static_cast<size_t>(length)) == 1;
}

bool RSA_verify(unsigned char* modulus, int modulusLength, unsigned char* exponent,
                int exponentLength, unsigned char* data, int length, unsigned char* signature,
                int signatureLength) {
    if (modulus == nullptr || modulusLength <= 0 || exponent == nullptr || exponentLength <= 0)
        return false;
    // The bytes are read most significant first, so the usual exponent 01 00 01 becomes 65537;
    // leading zero bytes do not change the value.
    std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(modulus, modulusLength, nullptr));
    std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(exponent, exponentLength, nullptr));
    if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) return false;

    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
    // The builder refers to the numbers until OSSL_PARAM_BLD_to_param has run, so n and e must
    // outlive that call.
    if (!builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        return false;
    }
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
    if (!params) return false;
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) return false;
    // Left as a raw pointer because internal_RSA_verify takes ownership; an owner here as well
    // would free the key twice.
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 ||
        key == nullptr) {
        return false;
    }
    return internal_RSA_verify(key, data, length, signature, signatureLength);
}

bool RSA_verify(unsigned char* publicKeyPem, int keyLength, unsigned char* data, int length,
                unsigned char* signature, int signatureLength) {
    Pkey key = ReadPem(publicKeyPem, keyLength, false);
    if (!key) return false;
    // release() gives up this function's ownership for the same reason: the callee frees the key.
    return internal_RSA_verify(key.release(), data, length, signature, signatureLength);
}
