/*
 * Checks both digest routes, the one-shot call and the streaming functions, against published
 * digests and against OpenSSL called directly. Helpers return digests as lower-case hex, so that
 * results from either route compare as strings. The published messages run as parameterized tests,
 * while the random tests use fixed seeds and vary lengths and split points. The remaining tests
 * look at rejected lengths, the bytes written for SHA-224, the carry between the byte counts and a
 * single compressed block.
 */
#include "engine/platform/sha/ges_sha2.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
    std::string out;
    // Two digits and the terminator that snprintf writes.
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Points into the string without copying, so the result is valid only while the string lives.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

size_t DigestBytes(int is224) { return is224 ? GES_SHA224_DIGEST_BYTES : GES_SHA256_DIGEST_BYTES; }

std::string OneShot(const std::string& message, int is224) {
    unsigned char out[32] = {};
    EXPECT_EQ(GES_sha2(Bytes(message), static_cast<int32_t>(message.size()), out, is224), 0);
    return Hex(out, DigestBytes(is224));
}

// The piece size must not be 0, or the loop would never advance. An empty message makes no update
// at all and so tests start followed directly by finish.
std::string InPieces(const std::string& message, size_t piece, int is224) {
    GES_sha2_context ctx;
    EXPECT_EQ(GES_sha2_starts(&ctx, is224), 0);
    for (size_t at = 0; at < message.size(); at += piece) {
        const size_t n = std::min(piece, message.size() - at);
        EXPECT_EQ(GES_sha2_update(&ctx, Bytes(message) + at, static_cast<int32_t>(n)), 0);
    }
    unsigned char out[32] = {};
    EXPECT_EQ(GES_sha2_finish(&ctx, out), 0);
    return Hex(out, DigestBytes(is224));
}

std::string OpenSslDigest(const std::vector<unsigned char>& data, int is224) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const EVP_MD* md = is224 ? EVP_sha224() : EVP_sha256();
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out, &n, md, nullptr), 1);
    return Hex(out, n);
}

// 56 bytes long, the shortest length whose padding and length field no longer fit in the same
// block. Has to be defined before kVectors, which copies it during initialization.
const std::string kTwoBlock = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

struct Vector {
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string message;
    int is224;
    const char* digest;
};

// FIPS 180-4 example messages (and the long one of the NIST test set).
const Vector kVectors[] = {
    {"empty256", "", 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc256", "abc", 0, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"twoBlock256", kTwoBlock, 0,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"million256", std::string(1000000, 'a'), 0,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"empty224", "", 1, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {"abc224", "abc", 1, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {"twoBlock224", kTwoBlock, 1, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
    {"million224", std::string(1000000, 'a'), 1,
     "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
};

class Sha2VectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha2VectorTest, OneShot_MatchesPublishedDigest) {
    EXPECT_EQ(OneShot(GetParam().message, GetParam().is224), GetParam().digest);
}

TEST_P(Sha2VectorTest, Update_InPiecesMatchesPublishedDigest) {
    // Size 1 goes through the buffer byte by byte, 63 and 65 shift the fill level with every call,
    // and 64 hashes full blocks without buffering them.
    for (size_t piece : {1, 63, 64, 65}) {
        EXPECT_EQ(InPieces(GetParam().message, piece, GetParam().is224), GetParam().digest)
            << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Fips180, Sha2VectorTest, ::testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

// GES_sha2 normally uses the library too, so this mainly covers how it passes on length, data and
// variant; the next test compares the streaming code.
TEST(Sha2Test, OneShot_MatchesOpenSslOnRandomInputs) {
    std::mt19937 rng(180);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 3000);
    for (int round = 0; round < 300; ++round) {
        // Every length around the block and padding boundaries, then random ones.
        const size_t n = round < 140 ? static_cast<size_t>(round) : length(rng);
        std::vector<unsigned char> data(n);
        for (auto& b : data) {
            b = static_cast<unsigned char>(byte(rng));
        }
        for (int is224 : {0, 1}) {
            unsigned char out[32] = {};
            ASSERT_EQ(GES_sha2(data.data(), static_cast<int32_t>(n), out, is224), 0);
            EXPECT_EQ(Hex(out, DigestBytes(is224)), OpenSslDigest(data, is224)) << "length " << n;
        }
    }
}

TEST(Sha2Test, Update_RandomSplitsMatchOpenSsl) {
    std::mt19937 rng(2);
    std::vector<unsigned char> data(5000);
    for (auto& b : data) {
        b = static_cast<unsigned char>(rng());
    }
    for (int round = 0; round < 50; ++round) {
        GES_sha2_context ctx;
        GES_sha2_starts(&ctx, 0);
        size_t at = 0;
        while (at < data.size()) {
            // A piece can be 0 bytes long; the update then changes nothing and the loop draws
            // again. Pieces of up to 199 bytes can also span several blocks in one call.
            const size_t n = std::min<size_t>(rng() % 200, data.size() - at);
            ASSERT_EQ(GES_sha2_update(&ctx, data.data() + at, static_cast<int32_t>(n)), 0);
            at += n;
        }
        unsigned char out[32];
        ASSERT_EQ(GES_sha2_finish(&ctx, out), 0);
        EXPECT_EQ(Hex(out, 32), OpenSslDigest(data, 0));
    }
}

TEST(Sha2Test, Update_NegativeLengthIsRejectedAndLeavesDigestOfEarlierData) {
    GES_sha2_context ctx;
    GES_sha2_starts(&ctx, 0);
    ASSERT_EQ(GES_sha2_update(&ctx, Bytes("ab"), 2), 0);
    // The length is rejected before the context is touched, so "ab" and "c" still give the digest
    // of "abc".
    EXPECT_EQ(GES_sha2_update(&ctx, Bytes("zzzz"), -1), GES_SHA2_ERR_BAD_LENGTH);
    ASSERT_EQ(GES_sha2_update(&ctx, Bytes("c"), 1), 0);
    unsigned char out[32];
    ASSERT_EQ(GES_sha2_finish(&ctx, out), 0);
    EXPECT_EQ(Hex(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    unsigned char untouched[32] = {};
    EXPECT_EQ(GES_sha2(Bytes("abc"), -5, untouched, 0), GES_SHA2_ERR_BAD_LENGTH);
    // Thirty-two zero bytes make 64 hex zeros: a rejected call has written no output.
    EXPECT_EQ(Hex(untouched, 32), std::string(64, '0'));
}

TEST(Sha2Test, Finish_Sha224WritesOnly28Bytes) {
    unsigned char out[32];
    // A filler other than 0 shows any stray write, including one of zeros. Bytes 28 to 31 are
    // where SHA-256 would put its eighth word.
    std::fill(std::begin(out), std::end(out), 0xEE);
    ASSERT_EQ(GES_sha2(Bytes("abc"), 3, out, 1), 0);
    for (int i = 28; i < 32; ++i) {
        EXPECT_EQ(out[i], 0xEE) << "byte " << i;
    }
}

TEST(Sha2Test, Update_LowByteCountWrapsIntoHighCount) {
    // Stands in for hashing 4 GiB: start just below the wrap with an empty buffer.
    GES_sha2_context ctx;
    GES_sha2_starts(&ctx, 0);
    // A multiple of 64, so the buffer counts as empty. Adding 64 gives 2^32, which is masked to 0
    // and carried; the 10 bytes after it must not carry again. Only the counts are checked, as the
    // state belongs to no real message.
    ctx.total[0] = 0xFFFFFFC0UL;
    const std::string block(64, 'x');
    ASSERT_EQ(GES_sha2_update(&ctx, Bytes(block), 64), 0);
    EXPECT_EQ(ctx.total[0], 0UL);
    EXPECT_EQ(ctx.total[1], 1UL);

    ASSERT_EQ(GES_sha2_update(&ctx, Bytes(block), 10), 0);
    EXPECT_EQ(ctx.total[0], 10UL);
    EXPECT_EQ(ctx.total[1], 1UL);
}

TEST(Sha2Test, Process_CompressesOneBlockLikeTheStandard) {
    // "abc" padded by hand is a single block; its compression is the digest.
    unsigned char block[64] = {'a', 'b', 'c', 0x80};
    // The message length in bits, 3 * 8, in the last byte of the big-endian length field; its
    // other seven bytes are 0.
    block[63] = 24;
    GES_sha2_context ctx;
    GES_sha2_starts(&ctx, 0);
    ASSERT_EQ(ges_sha2_process(&ctx, block), 0);
    // The first and last four bytes of the published digest of "abc", held as numbers in the
    // state.
    EXPECT_EQ(ctx.state[0], 0xBA7816BFUL);
    EXPECT_EQ(ctx.state[7], 0xF20015ADUL);
}

}  // namespace
