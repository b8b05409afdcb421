/*
 * Checks a Blowfish cipher first against fixed tables, then against rules for chaining, leftover
 * bytes, unknown modes and long keys, and last against OpenSSL on random input. Small helpers turn
 * hex text into bytes, bytes into big-endian words, and a key with a chain start into a cipher
 * object. The table tests pin absolute values, so a cipher that merely undoes itself does not
 * pass. The OpenSSL fixture loads its providers before the test body and skips it when they cannot
 * be had.
 */
#include "engine/foundation/fs/blowfish.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Velmarsh::FileSystem::CBlowFish;
using Velmarsh::FileSystem::SBlock;

// Takes two digits at a time, so "4EF9" gives the bytes 4E and F9. An odd last digit is dropped,
// and the bound written as i + 1 keeps an empty text from underflowing.
std::vector<unsigned char> Hex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Reads four bytes with the highest first: 01 23 45 67 gives 0x01234567. The caller must have four
// bytes from position at onwards. Each shifted byte is widened to unsigned first, since shifting a
// promoted byte of 0x80 or more by 24 would overflow a signed int.
uint32_t Word(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The ECB tests leave the chain at its default; the tests of chained modes that compare chains
// pass their own.
CBlowFish Cipher(const std::vector<unsigned char>& key, SBlock chain = SBlock()) {
    return CBlowFish(key.data(), key.size(), chain);
}

// The ECB table published with the cipher (key, clear text, cipher text).
struct Vector {
    const char* key;
    const char* clear;
    const char* cipher;
};
const Vector kEcb[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// Sends each row through both interfaces, the one on two words and the one on a byte buffer.
// Together they pin the byte order: a buffer call that read words in the order of a little-endian
// host would miss the table even with a correct block call.
TEST(FsBlowfish, PublishedEcbTable_BlocksAndMode0) {
    for (const Vector& v : kEcb) {
        // Adds the row's key to any failure message from inside the loop.
        SCOPED_TRACE(v.key);
        const CBlowFish bf = Cipher(Hex(v.key));
        const std::vector<unsigned char> clear = Hex(v.clear);
        const std::vector<unsigned char> cipher = Hex(v.cipher);

        SBlock block(Word(clear, 0), Word(clear, 4));
        bf.Encrypt(block);
        EXPECT_EQ(block.left, Word(cipher, 0));
        EXPECT_EQ(block.right, Word(cipher, 4));
        // Deciphers the result just computed, in place, so the same block must return to its clear
        // text.
        bf.Decrypt(block);
        EXPECT_EQ(block.left, Word(clear, 0));
        EXPECT_EQ(block.right, Word(clear, 4));

        std::vector<unsigned char> buffer = clear;
        bf.Encrypt(buffer.data(), buffer.size(), CBlowFish::ModeECB);
        EXPECT_EQ(buffer, cipher);
        bf.Decrypt(buffer.data(), buffer.size(), CBlowFish::ModeECB);
        EXPECT_EQ(buffer, clear);
    }
}

// Varies the key length alone. Entry n - 1 belongs to the first n bytes, so the single byte F0
// must give F9AD597C49DB005E. The table needs one entry for each of the 24 key bytes, because the
// key's size sets the loop's end.
TEST(FsBlowfish, PublishedKeyLengthTable_KeysOfOneTo24Bytes) {
    // Clear text FEDCBA9876543210 under the first n bytes of one key.
    const std::vector<unsigned char> key = Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const char* const cipher[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
        "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
        "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
        "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
        "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    for (size_t n = 1; n <= key.size(); ++n) {
        std::vector<unsigned char> block = Hex("FEDCBA9876543210");
        CBlowFish(key.data(), n, SBlock()).Encrypt(block.data(), 8, CBlowFish::ModeECB);
        EXPECT_EQ(block, Hex(cipher[n - 1])) << n;
    }
}

// Mode 3 must compute the same words as ECB but store each half with its lowest byte first. The
// clear text 5CD54CA83DEF57DA therefore goes in as A84CD55CDA57EF3D, and the expected cipher text
// is turned round in the same way.
TEST(FsBlowfish, Mode3_SameWordsWithBytesOfEachHalfReversed) {
    const Vector& v = kEcb[9];
    const CBlowFish bf = Cipher(Hex(v.key));
    // Works on a copy taken by value, which must hold at least eight bytes.
    auto reverseHalves = [](std::vector<unsigned char> b) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
        std::swap(b[4], b[7]);
        std::swap(b[5], b[6]);
        return b;
    };
    std::vector<unsigned char> buffer = reverseHalves(Hex(v.clear));
    bf.Encrypt(buffer.data(), 8, CBlowFish::ModeECBLittleEndian);
    EXPECT_EQ(buffer, reverseHalves(Hex(v.cipher)));
    bf.Decrypt(buffer.data(), 8, CBlowFish::ModeECBLittleEndian);
    EXPECT_EQ(buffer, reverseHalves(Hex(v.clear)));
}

// A call must leave nothing behind in the cipher object: two calls on equal data give equal
// output, and the decryption after them still starts from the original chain. Code that splits a
// long buffer over several calls therefore gets a different result from one call over the whole.
TEST(FsBlowfish, ChainedModes_RestartTheChainAtEveryCall) {
    const std::vector<unsigned char> key = Hex("0123456789ABCDEFF0E1D2C3B4A59687");
    const CBlowFish bf = Cipher(key, SBlock(0xFEDCBA98, 0x76543210));
    // Three identical blocks, so any difference between the first two outputs comes from the
    // chaining.
    const std::vector<unsigned char> clear(24, 0x33);
    for (int mode : {CBlowFish::ModeCBC, CBlowFish::ModeCFB}) {
        std::vector<unsigned char> first = clear, second = clear;
        bf.Encrypt(first.data(), first.size(), mode);
        bf.Encrypt(second.data(), second.size(), mode);
        EXPECT_EQ(first, second) << mode;
        // Chaining makes equal blocks differ.
        EXPECT_NE(std::vector<unsigned char>(first.begin(), first.begin() + 8),
                  std::vector<unsigned char>(first.begin() + 8, first.begin() + 16));
        bf.Decrypt(first.data(), first.size(), mode);
        EXPECT_EQ(first, clear) << mode;
    }
}

// Twelve bytes make one whole block and a tail of four. In place, the tail keeps its clear bytes.
// With a separate output, mode 3 copies the tail across and the other three modes leave the
// output's tail alone.
TEST(FsBlowfish, PartialBlock_LeftInPlaceAndCopiedOnlyInMode3) {
    const CBlowFish bf = Cipher(Hex("0123456789ABCDEF"));
    std::vector<unsigned char> data(12);
    // The values 1 to 12 differ from each other and from the 0xEE filler, so a copied tail can be
    // told from an untouched one.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i + 1);

    std::vector<unsigned char> inPlace = data;
    bf.Encrypt(inPlace.data(), inPlace.size(), CBlowFish::ModeCBC);
    EXPECT_NE(std::vector<unsigned char>(inPlace.begin(), inPlace.begin() + 8),
              std::vector<unsigned char>(data.begin(), data.begin() + 8));
    EXPECT_EQ(std::vector<unsigned char>(inPlace.begin() + 8, inPlace.end()),
              std::vector<unsigned char>(data.begin() + 8, data.end()));

    // Modes 1 and 2 are CBC and CFB, as their pairing with OpenSSL's names further down shows.
    for (int mode : {0, 1, 2, 3}) {
        std::vector<unsigned char> out(12, 0xEE);
        bf.Encrypt(data.data(), out.data(), out.size(), mode);
        const std::vector<unsigned char> tail(out.begin() + 8, out.end());
        if (mode == CBlowFish::ModeECBLittleEndian) {
            EXPECT_EQ(tail, std::vector<unsigned char>(data.begin() + 8, data.end()));
        } else {
            EXPECT_EQ(tail, std::vector<unsigned char>(4, 0xEE)) << mode;
        }
        std::vector<unsigned char> back(12, 0);
        // Just the first eight bytes go back, since the tail was not enciphered.
        bf.Decrypt(out.data(), back.data(), 8, mode);
        EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.begin() + 8),
                  std::vector<unsigned char>(data.begin(), data.begin() + 8))
            << mode;
    }
}

// The values 4 and -1 lie directly outside the known range of 0 to 3, one on each side.
TEST(FsBlowfish, UnknownMode_LeavesDataUnchanged) {
    const CBlowFish bf = Cipher(Hex("0123456789ABCDEF"));
    std::vector<unsigned char> data(16, 0x42);
    bf.Encrypt(data.data(), data.size(), 4);
    bf.Decrypt(data.data(), data.size(), -1);
    EXPECT_EQ(data, std::vector<unsigned char>(16, 0x42));
}

// The key has 72 bytes, the size of Blowfish's 18 subkey words, but bytes from the 57th on must
// not matter. The 55-byte key guards the other side: without it, a cipher that cut keys even
// shorter would pass too.
TEST(FsBlowfish, KeyBeyond56Bytes_OnlyFirst56Count) {
    std::vector<unsigned char> key(72);
    // The values wrap at 256: byte 37 would be 260 and is stored as 4.
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    std::vector<unsigned char> a(8, 1), b(8, 1), c(8, 1);
    CBlowFish(key.data(), 72, SBlock()).Encrypt(a.data(), 8, 0);
    CBlowFish(key.data(), 56, SBlock()).Encrypt(b.data(), 8, 0);
    CBlowFish(key.data(), 55, SBlock()).Encrypt(c.data(), 8, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(b, c);
}

// OpenSSL keeps Blowfish in its legacy provider; where that provider is
// available the two implementations must agree on random keys and data.
class FsBlowfishOpenSsl : public ::testing::Test {
protected:
    void SetUp() override {
        // A library context of its own keeps the loaded providers away from the rest of the
        // process.
        libctx = OSSL_LIB_CTX_new();
        legacy = OSSL_PROVIDER_load(libctx, "legacy");
        // Loading a provider by name stops OpenSSL from loading the default one by itself, so it
        // is asked for here.
        base = OSSL_PROVIDER_load(libctx, "default");
        if (legacy == nullptr || base == nullptr)
            GTEST_SKIP() << "OpenSSL legacy provider not available";
    }
    // Runs after a skip in SetUp too, so either provider may be null. The providers go before the
    // context they were loaded into.
    void TearDown() override {
        if (legacy) OSSL_PROVIDER_unload(legacy);
        if (base) OSSL_PROVIDER_unload(base);
        OSSL_LIB_CTX_free(libctx);
    }

    // Runs one OpenSSL cipher over the data in one direction and returns its output. The data must
    // be whole blocks, because padding is off and no final call collects a remainder. For ECB the
    // iv is null.
    std::vector<unsigned char> Run(const char* name, const std::vector<unsigned char>& key,
                                   const unsigned char* iv, const std::vector<unsigned char>& data,
                                   bool encrypt) {
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(libctx, name, nullptr);
        EXPECT_NE(cipher, nullptr);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // EVP_CipherUpdate may want room for one block beyond the input; the surplus is cut off at
        // the end.
        std::vector<unsigned char> out(data.size() + 8);
        int n = 0;
        // The cipher is set without a key first. The key length has to be in place before the key
        // is handed over, or OpenSSL would read its default length from the vector.
        EXPECT_EQ(EVP_CipherInit_ex2(ctx, cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())), 1);
        EXPECT_EQ(EVP_CipherInit_ex2(ctx, nullptr, key.data(), iv, encrypt ? 1 : 0, nullptr), 1);
        // With padding on, decryption would hold back the last block and the sizes would no longer
        // match.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size())),
                  1);
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
        out.resize(static_cast<size_t>(n));
        return out;
    }

    OSSL_LIB_CTX* libctx = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* base = nullptr;
};

// For each key length and mode, both sides must encrypt alike, the cipher must undo its own
// output, and OpenSSL must undo it as well. The fixed seed gives the same keys and data in each
// run, so a failure can be repeated.
TEST_F(FsBlowfishOpenSsl, RandomKeysAndData_AgreeInEcbCbcAndCfb) {
    std::mt19937 random(1234);
    auto bytes = [&random](size_t n) {
        std::vector<unsigned char> b(n);
        for (auto& x : b) x = static_cast<unsigned char>(random());
        return b;
    };
    // Lengths of 4 and 5 lie on either side of one key word, and 56 is the longest key that counts
    // in full.
    for (size_t keyLength : {1u, 4u, 5u, 16u, 20u, 33u, 56u}) {
        const std::vector<unsigned char> key = bytes(keyLength);
        const std::vector<unsigned char> chain = bytes(8);
        const std::vector<unsigned char> data = bytes(64);
        // The same eight bytes serve as two big-endian words here and as the raw iv for OpenSSL.
        const CBlowFish bf = Cipher(key, SBlock(Word(chain, 0), Word(chain, 4)));
        struct ModeName {
            int mode;
            const char* name;
        };
        for (const ModeName m :
             {ModeName{0, "BF-ECB"}, ModeName{1, "BF-CBC"}, ModeName{2, "BF-CFB"}}) {
            SCOPED_TRACE(std::string(m.name) + " key bytes " + std::to_string(keyLength));
            std::vector<unsigned char> ours = data;
            bf.Encrypt(ours.data(), ours.size(), m.mode);
            const unsigned char* iv = m.mode == 0 ? nullptr : chain.data();
            EXPECT_EQ(ours, Run(m.name, key, iv, data, true));
            std::vector<unsigned char> back(ours.size());
            // Uses the form with a separate output, so ours stays intact for OpenSSL's decryption
            // below.
            bf.Decrypt(ours.data(), back.data(), ours.size(), m.mode);
            EXPECT_EQ(back, data);
            EXPECT_EQ(Run(m.name, key, iv, ours, false), data);
        }
    }
}

}  // namespace
