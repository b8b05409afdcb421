/*
 * Checks MD5, AES-256-CBC and RSA functions against published vectors where they exist and against
 * keys made at run time for RSA. Each part first shows the good path, then the value that reports
 * failure: empty text for MD5 of a file, -1 for AES and RSA encryption or decryption, false for
 * verification. The RSA tests share two keys made once per suite, export them as PEM or as modulus
 * and exponent, and pass those bytes to the functions under test.
 */
#include "engine/foundation/formats/orv_digest_data_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/foundation/formats/tests/formats_test_util.h"
#include "engine/foundation/formats/tests/orv_digest_test_keys.h"
#include "engine/foundation/fs/file.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace orvdigesttest;
using Velmarsh::FileSystem::File;

using formats_test::Str;

// Reads two digits at a time, so "603d" becomes 0x60, 0x3D. An odd last digit is dropped, and
// std::stoi throws if a pair does not start with a hex digit.
std::vector<unsigned char> Hex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// MD5

struct Md5Case {
    const char* text;
    const char* digest;
};
// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(OrvDigestDataEncoding, Md5_Rfc1321Suite) {
    for (const Md5Case& c : kRfc1321) {
        // A mutable copy, since BytesOf needs a non-const string.
        std::string text = c.text;
        EXPECT_EQ(Str(CalculateMD5(BytesOf(text), static_cast<unsigned>(text.size()))), c.digest)
            << c.text;
    }
}

class OrvDigestMd5File : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before the caller opens the returned path.
    UNI::String Make(const std::string& name, const std::string& content) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return UNI::String(path.string());
    }
    testsupport::TempDir dir;
};

TEST_F(OrvDigestMd5File, File_DigestOfItsContent) {
    File file(Make("f", "message digest"), File::ModeRead);
    EXPECT_EQ(Str(CalculateMD5(file)), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST_F(OrvDigestMd5File, EmptyFile_DigestOfEmptyInput) {
    File file(Make("empty", ""), File::ModeRead);
    EXPECT_EQ(Str(CalculateMD5(file)), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(OrvDigestMd5File, LargerThanOneChunk_WholeContentDigested) {
    // 204807 bytes: the extra 7 leave a partial last piece for any chunk size that is a whole
    // number of KiB.
    std::string content(200 * 1024 + 7, 'x');
    // 31 is odd, so the bytes run through all 256 values before the pattern repeats. The cast
    // keeps only the low 8 bits of the product.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31);
    File file(Make("big", content), File::ModeRead);
    // The buffer form, already checked against the RFC suite, serves as the reference here.
    EXPECT_EQ(Str(CalculateMD5(file)),
              Str(CalculateMD5(BytesOf(content), static_cast<unsigned>(content.size()))));
}

TEST_F(OrvDigestMd5File, ShortReadOrUnopenedFile_GivesEmptyText) {
    File positioned(Make("f", "message digest"), File::ModeRead);
    // Leaves 11 of the 14 bytes to read. The result is empty text, not the digest of the tail, so
    // a caller must pass a file positioned at its start.
    positioned.Seek(3);
    EXPECT_EQ(CalculateMD5(positioned).size(), 0u);

    // No mode is given, so the file is not opened and there is nothing to read.
    File closed(Make("g", "abc"));
    EXPECT_EQ(CalculateMD5(closed).size(), 0u);
}

// ---------------------------------------------------------------------------
// AES-256-CBC: NIST SP 800-38A, F.2.5 (encrypt) and F.2.6 (decrypt).

const char kAesKey[] = "603e01f07fb708a8cd9928c3910cfcdb4f14896a908d0f7920f142acd9071d5f";
const char kAesIv[] = "000102030405060708090a0b0c0d0e0f";
const char kAesPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char kAesCipher[] =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

TEST(OrvDigestDataEncoding, Aes256Cbc_NistVectorsThenPaddingBlock) {
    std::vector<unsigned char> key = Hex(kAesKey);
    std::vector<unsigned char> iv = Hex(kAesIv);
    std::vector<unsigned char> plain = Hex(kAesPlain);
    const std::vector<unsigned char> cipher = Hex(kAesCipher);

    // Padding adds 1 to 16 bytes, so the output needs up to one block more than the input.
    std::vector<unsigned char> out(plain.size() + 16);
    // 64 bytes are exactly four blocks, so the padding takes a whole fifth block: 64 + 16 = 80.
    ASSERT_EQ(AES_256_cbc_encrypt(plain.data(), 64, key.data(), iv.data(), out.data()), 80);
    // The NIST ciphertext has no padding block, so only the first 64 bytes can be compared.
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 64), cipher);

    std::vector<unsigned char> back(out.size() + 16);
    // The padding is checked and removed, which brings the length back from 80 to 64. Passing the
    // same iv vector again works because encryption leaves the caller's copy unchanged.
    ASSERT_EQ(AES_256_cbc_decrypt(out.data(), 80, key.data(), iv.data(), back.data()), 64);
    back.resize(64);
    EXPECT_EQ(back, plain);
}

TEST(OrvDigestDataEncoding, Aes256Cbc_LengthsRoundUpToNextBlock) {
    std::vector<unsigned char> key(32, 7), iv(16, 9);
    for (int length : {0, 1, 15, 16, 17, 33}) {
        std::vector<unsigned char> data(static_cast<size_t>(length), 0x5A), out(data.size() + 16),
            back(out.size() + 16);
        const int n = AES_256_cbc_encrypt(data.data(), length, key.data(), iv.data(), out.data());
        // Length 0 and 15 give 16, 16 and 17 give 32, and 33 gives 48. An exact multiple still
        // grows by a block, because the padding must be there to be removed.
        EXPECT_EQ(n, (length / 16 + 1) * 16) << length;
        EXPECT_EQ(AES_256_cbc_decrypt(out.data(), n, key.data(), iv.data(), back.data()), length);
    }
}

TEST(OrvDigestDataEncoding, Aes256Cbc_BadPaddingOrArgumentsGiveMinusOne) {
    std::vector<unsigned char> key = Hex(kAesKey);
    std::vector<unsigned char> iv = Hex(kAesIv);
    std::vector<unsigned char> cipher = Hex(kAesCipher);
    std::vector<unsigned char> out(cipher.size() + 16);
    // F.2.6's ciphertext decrypts to a last block that is no valid padding.
    EXPECT_EQ(AES_256_cbc_decrypt(cipher.data(), 64, key.data(), iv.data(), out.data()), -1);
    // 15 bytes are not a whole block, which CBC ciphertext has to be.
    EXPECT_EQ(AES_256_cbc_decrypt(cipher.data(), 15, key.data(), iv.data(), out.data()), -1);
    // A negative length and a null key are both refused with -1.
    EXPECT_EQ(AES_256_cbc_encrypt(cipher.data(), -1, key.data(), iv.data(), out.data()), -1);
    EXPECT_EQ(AES_256_cbc_encrypt(cipher.data(), 16, nullptr, iv.data(), out.data()), -1);
}

// ---------------------------------------------------------------------------
// RSA

class OrvDigestRsa : public ::testing::Test {
protected:
    // Making a 2048-bit key is slow, so the pair is made once for all tests of the suite.
    // release() hands ownership to the raw static pointers, and TearDownTestSuite frees them; the
    // tests only borrow them.
    static void SetUpTestSuite() {
        key = MakeRsaKey().release();
        other = MakeRsaKey().release();
    }
    static void TearDownTestSuite() {
        EVP_PKEY_free(key);
        EVP_PKEY_free(other);
    }
    static EVP_PKEY* key;
    static EVP_PKEY* other;
};
EVP_PKEY* OrvDigestRsa::key = nullptr;
EVP_PKEY* OrvDigestRsa::other = nullptr;

TEST_F(OrvDigestRsa, PublicEncrypt_PrivateDecryptInBothPrivateForms) {
    std::string pub = ToPem(key, PemForm::PublicKey);
    std::string message = "the harbour master's secret";
    // A 2048-bit key works on 256-byte blocks, so each ciphertext is exactly 256 bytes however
    // short the message is.
    std::vector<unsigned char> cipher(256), plain(256);
    const int n = RSA_encrypt_public(BytesOf(message), static_cast<int>(message.size()),
                                     BytesOf(pub), static_cast<int>(pub.size()), cipher.data());
    ASSERT_EQ(n, 256);
    // The same ciphertext must open with either PEM form of the private key, as both hold the same
    // key.
    for (PemForm form : {PemForm::PrivatePkcs8, PemForm::PrivateTraditional}) {
        std::string priv = ToPem(key, form);
        const int m = RSA_decrypt_private(cipher.data(), n, BytesOf(priv),
                                          static_cast<int>(priv.size()), plain.data());
        // The result is the message length, not the block size, because the RSA padding has been
        // removed.
        ASSERT_EQ(m, static_cast<int>(message.size()));
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + m), message);
    }
}

TEST_F(OrvDigestRsa, PrivateEncrypt_PublicDecryptRecovers) {
    std::string priv = ToPem(key, PemForm::PrivatePkcs8);
    std::string pub = ToPem(key, PemForm::PublicKey);
    std::string message = "signed note";
    std::vector<unsigned char> cipher(256), plain(256);
    // The roles are swapped here: the private key produces the block and anyone with the public
    // key can recover the text, as in a signature without a digest.
    const int n = RSA_encrypt_private(BytesOf(message), static_cast<int>(message.size()),
                                      BytesOf(priv), static_cast<int>(priv.size()), cipher.data());
    ASSERT_EQ(n, 256);
    const int m = RSA_decrypt_public(cipher.data(), n, BytesOf(pub), static_cast<int>(pub.size()),
                                     plain.data());
    ASSERT_EQ(m, static_cast<int>(message.size()));
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + m), message);

    // A key of the same size but another modulus turns the block into noise without valid padding,
    // hence -1 rather than a wrong text.
    std::string otherPub = ToPem(other, PemForm::PublicKey);
    EXPECT_EQ(RSA_decrypt_public(cipher.data(), n, BytesOf(otherPub),
                                 static_cast<int>(otherPub.size()), plain.data()),
              -1);
}

TEST_F(OrvDigestRsa, UnreadableWrongTypeOrEncryptedKey_GivesMinusOne) {
    std::string message = "x";
    std::vector<unsigned char> out(512);
    // The PEM frame is well formed, but "AAAA" decodes to three zero bytes, which hold no key;
    // this gets past the PEM layer and fails in key parsing.
    std::string garbage = "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
    EXPECT_EQ(RSA_encrypt_public(BytesOf(message), 1, BytesOf(garbage),
                                 static_cast<int>(garbage.size()), out.data()),
              -1);
    // With a key length of 0 there is no PEM to read at all.
    EXPECT_EQ(RSA_encrypt_public(BytesOf(message), 1, BytesOf(garbage), 0, out.data()), -1);

    // This key parses without trouble, so the failure comes from its type and not from its text.
    Pkey ec = MakeEcKey();
    std::string ecPub = ToPem(ec.get(), PemForm::PublicKey);
    EXPECT_EQ(RSA_encrypt_public(BytesOf(message), 1, BytesOf(ecPub),
                                 static_cast<int>(ecPub.size()), out.data()),
              -1);

    // An encrypted private key fails instead of asking for a passphrase.
    std::string locked = ToPem(key, PemForm::PrivateEncrypted);
    EXPECT_EQ(RSA_encrypt_private(BytesOf(message), 1, BytesOf(locked),
                                  static_cast<int>(locked.size()), out.data()),
              -1);

    // Private-key operations need a private key.
    std::string pub = ToPem(key, PemForm::PublicKey);
    EXPECT_EQ(RSA_decrypt_private(out.data(), 256, BytesOf(pub), static_cast<int>(pub.size()),
                                  out.data()),
              -1);
}

TEST_F(OrvDigestRsa, PrivateDecryptOfDamagedCipher_GivesMinusOne) {
    std::string pub = ToPem(key, PemForm::PublicKey);
    std::string priv = ToPem(key, PemForm::PrivatePkcs8);
    std::string message = "abc";
    std::vector<unsigned char> cipher(256), plain(256);
    ASSERT_EQ(RSA_encrypt_public(BytesOf(message), 3, BytesOf(pub), static_cast<int>(pub.size()),
                                 cipher.data()),
              256);
    // A single flipped bit changes the whole decrypted block, not just one byte of the message.
    cipher[100] ^= 0x01;
    // OpenSSL releases with implicit rejection answer with random bytes
    // instead of -1; either way the message does not come back.
    const int m = RSA_decrypt_private(cipher.data(), 256, BytesOf(priv),
                                      static_cast<int>(priv.size()), plain.data());
    // The test for -1 must come first: with m at -1 the string would be built from a range that
    // ends before it begins.
    EXPECT_TRUE(m == -1 || std::string(plain.begin(), plain.begin() + m) != message);
}

TEST_F(OrvDigestRsa, Verify_PemAndModulusExponentForms) {
    std::string data = "header.payload";
    std::vector<unsigned char> signature = Sign(key, data);
    std::string pub = ToPem(key, PemForm::PublicKey);
    // The second overload takes the modulus and exponent as raw big-endian bytes, the form in
    // which a JSON Web Key carries them once decoded.
    std::vector<unsigned char> n = KeyParam(key, OSSL_PKEY_PARAM_RSA_N);
    std::vector<unsigned char> e = KeyParam(key, OSSL_PKEY_PARAM_RSA_E);
    const int dataLength = static_cast<int>(data.size());
    const int sigLength = static_cast<int>(signature.size());

    EXPECT_TRUE(RSA_verify(BytesOf(pub), static_cast<int>(pub.size()), BytesOf(data), dataLength,
                           signature.data(), sigLength));
    EXPECT_TRUE(RSA_verify(n.data(), static_cast<int>(n.size()), e.data(),
                           static_cast<int>(e.size()), BytesOf(data), dataLength, signature.data(),
                           sigLength));

    // Only the case of the last letter differs, so the length stays the same and dataLength fits
    // both texts.
    std::string otherData = "header.payloaD";
    EXPECT_FALSE(RSA_verify(BytesOf(pub), static_cast<int>(pub.size()), BytesOf(otherData),
                            dataLength, signature.data(), sigLength));
    EXPECT_FALSE(RSA_verify(n.data(), 0, e.data(), static_cast<int>(e.size()), BytesOf(data),
                            dataLength, signature.data(), sigLength));
    // RSA signatures are as long as the modulus, so 255 bytes instead of 256 must fail.
    EXPECT_FALSE(RSA_verify(BytesOf(pub), static_cast<int>(pub.size()), BytesOf(data), dataLength,
                            signature.data(), sigLength - 1));
    // A signature with another digest is not RS256.
    std::vector<unsigned char> sha512 = Sign(key, data, EVP_sha512());
    EXPECT_FALSE(RSA_verify(BytesOf(pub), static_cast<int>(pub.size()), BytesOf(data), dataLength,
                            sha512.data(), static_cast<int>(sha512.size())));
}

TEST_F(OrvDigestRsa, Verify_RefusesNonRsaKeys) {
    // The signature made with this key below is a proper one for the data, so false can only come
    // from the refusal of the key type. In the last call release() gives up ownership, as the
    // function frees the key and a second free by Pkey would corrupt the heap.
    Pkey ec = MakeEcKey();
    std::string data = "header.payload";
    std::vector<unsigned char> signature = Sign(ec.get(), data);
    std::string ecPub = ToPem(ec.get(), PemForm::PublicKey);
    EXPECT_FALSE(RSA_verify(BytesOf(ecPub), static_cast<int>(ecPub.size()), BytesOf(data),
                            static_cast<int>(data.size()), signature.data(),
                            static_cast<int>(signature.size())));
    // internal_RSA_verify takes the key and frees it even when refusing it.
    EXPECT_FALSE(internal_RSA_verify(ec.release(), BytesOf(data), static_cast<int>(data.size()),
                                     signature.data(), static_cast<int>(signature.size())));
}

}  // namespace
