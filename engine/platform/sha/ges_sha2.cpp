/*
 * Computes SHA-224 and SHA-256 digests, either over data arriving in pieces or over one whole
 * message. For pieces, a context must be started, updated and finished in that order: update
 * counts the bytes, buffers an incomplete block and passes full 64-byte blocks to
 * ges_sha2_process, which folds them into the state. Finish sends the padding and length through
 * update too, so the last block takes the same path. The one-shot function uses the crypto library
 * and falls back to the streaming functions if that fails.
 */
#include "engine/platform/sha/ges_sha2.h"

#include <cstring>

#include <openssl/evp.h>

namespace {

// The context keeps machine words; every value in them is a 32-bit quantity,
// so all arithmetic goes through uint32_t and is stored back masked.
constexpr unsigned long kLow32 = 0xFFFFFFFFUL;

// SHA-224 differs in these start values and in the output length; its digest is therefore not a
// shortened SHA-256 digest.
constexpr uint32_t kInitial224[8] = {
    0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939, 0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4,
};

constexpr uint32_t kInitial256[8] = {
    0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19,
};

constexpr uint32_t kRoundConstants[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// 0x80 then zeros: the message padding.
constexpr unsigned char sha2_padding[64] = {0x80};

// n must be 1 to 31, since a shift by 32 is undefined; the rounds use 2 to 25.
constexpr uint32_t Rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

// Each byte is widened before the shift; as a plain int, a byte of 0x80 or more would be shifted
// into the sign bit. Reading bytewise also allows unaligned blocks.
uint32_t LoadBe32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void StoreBe32(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

}  // namespace

// The buffer needs no clearing: a total of 0 marks it as empty.
int GES_sha2_starts(GES_sha2_context* ctx, int is224) {
    ctx->total[0] = 0;
    ctx->total[1] = 0;
    const uint32_t* initial = is224 ? kInitial224 : kInitial256;
    for (int i = 0; i < 8; ++i) {
        ctx->state[i] = initial[i];
    }
    ctx->is224 = is224;
    return 0;
}

int ges_sha2_process(GES_sha2_context* ctx, const unsigned char* block) {
    // The schedule is kept as a ring of the last 16 words: word t needs only
    // words t-2, t-7, t-15 and t-16.
    uint32_t w[16];
    for (int t = 0; t < 16; ++t) {
        w[t] = LoadBe32(block + 4 * t);
    }

    uint32_t h[8];
    for (int i = 0; i < 8; ++i) {
        h[i] = static_cast<uint32_t>(ctx->state[i]);
    }
    // k is the eighth working variable, as h already names the saved state.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 64; ++t) {
        if (t >= 16) {
            const uint32_t w15 = w[(t - 15) & 15];
            const uint32_t w2 = w[(t - 2) & 15];
            const uint32_t s0 = Rotr(w15, 7) ^ Rotr(w15, 18) ^ (w15 >> 3);
            const uint32_t s1 = Rotr(w2, 17) ^ Rotr(w2, 19) ^ (w2 >> 10);
            // Slot t & 15 still holds word t-16, so += adds that term. For t = 16 it updates slot
            // 0 from slots 1, 14 and 9.
            w[t & 15] += s0 + w[(t - 7) & 15] + s1;
        }
        const uint32_t sum1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const uint32_t choose = (e & f) ^ (~e & g);
        const uint32_t t1 = k + sum1 + choose + kRoundConstants[t] + w[t & 15];
        const uint32_t sum0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = sum0 + majority;
        // The order matters: each variable is copied before it is overwritten, and e takes the old
        // d.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }

    const uint32_t out[8] = {a, b, c, d, e, f, g, k};
    for (int i = 0; i < 8; ++i) {
        ctx->state[i] = static_cast<uint32_t>(h[i] + out[i]);
    }
    return 0;
}

// With 60 bytes buffered, an update of 10 uses 4 to complete and hash the block, then stores the
// other 6 at the start of the buffer.
int GES_sha2_update(GES_sha2_context* ctx, const unsigned char* data, int32_t length) {
    if (length < 0) {
        return GES_SHA2_ERR_BAD_LENGTH;
    }
    if (length == 0) {
        return 0;
    }
    auto remaining = static_cast<unsigned long>(length);
    // Must be read before the total grows, as the low six bits of the old total are the fill level
    // of the buffer.
    const unsigned long buffered = ctx->total[0] & 0x3F;
    const unsigned long room = 64 - buffered;

    ctx->total[0] = (ctx->total[0] + remaining) & kLow32;
    // A masked sum smaller than what was added means it wrapped; length is below 2^31, so one call
    // wraps at most once.
    if (ctx->total[0] < remaining) {
        ctx->total[1] = (ctx->total[1] + 1) & kLow32;
    }

    unsigned long fill_at = buffered;
    if (buffered != 0 && remaining >= room) {
        std::memcpy(ctx->buffer + buffered, data, room);
        if (const int rc = ges_sha2_process(ctx, ctx->buffer); rc != 0) {
            return rc;
        }
        data += room;
        remaining -= room;
        fill_at = 0;
    }
    // Full blocks are hashed straight from the caller's data, without a copy.
    while (remaining >= 64) {
        if (const int rc = ges_sha2_process(ctx, data); rc != 0) {
            return rc;
        }
        data += 64;
        remaining -= 64;
    }
    if (remaining > 0) {
        std::memcpy(ctx->buffer + fill_at, data, remaining);
    }
    return 0;
}

int GES_sha2_finish(GES_sha2_context* ctx, unsigned char* output) {
    // Bit length, 64-bit big-endian, from the two byte counts.
    const auto high = static_cast<uint32_t>((ctx->total[0] >> 29) | (ctx->total[1] << 3));
    const auto low = static_cast<uint32_t>(ctx->total[0] << 3);
    unsigned char length_bytes[8];
    StoreBe32(high, length_bytes);
    StoreBe32(low, length_bytes + 4);

    const unsigned long used = ctx->total[0] & 0x3F;
    // Pads to 56 bytes modulo 64, leaving 8 for the length. With 3 used, 53 are added; with 56
    // used, 64 are added and a second block follows. At least one byte, the 0x80, is always added.
    const unsigned long padding = (used < 56) ? (56 - used) : (120 - used);
    if (const int rc = GES_sha2_update(ctx, sha2_padding, static_cast<int32_t>(padding)); rc != 0) {
        return rc;
    }
    if (const int rc = GES_sha2_update(ctx, length_bytes, 8); rc != 0) {
        return rc;
    }

    // SHA-224 drops the eighth state word.
    const int words = ctx->is224 ? 7 : 8;
    for (int i = 0; i < words; ++i) {
        StoreBe32(static_cast<uint32_t>(ctx->state[i]), output + 4 * i);
    }
    return 0;
}

int GES_sha2(const unsigned char* data, int32_t length, unsigned char* output, int is224) {
    // Has to come before the cast to size_t, which would turn -1 into a huge length.
    if (length < 0) {
        return GES_SHA2_ERR_BAD_LENGTH;
    }
    // A whole message at once goes through the crypto library, which uses the
    // processor's SHA instructions where it has them; the digest is the same.
    unsigned int written = 0;
    const EVP_MD* md = is224 ? EVP_sha224() : EVP_sha256();
    if (EVP_Digest(length == 0 ? nullptr : data, static_cast<size_t>(length), output, &written, md,
                   nullptr) == 1) {
        return 0;
    }
    // The library could not set up a digest (out of memory): compute it here.
    GES_sha2_context ctx;
    GES_sha2_starts(&ctx, is224);
    if (const int rc = GES_sha2_update(&ctx, data, length); rc != 0) {
        return rc;
    }
    return GES_sha2_finish(&ctx, output);
}
