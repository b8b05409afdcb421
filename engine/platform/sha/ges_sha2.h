#pragma once

// SHA-224 and SHA-256 (FIPS 180-4). The map database checks map data against
// stored hashes with it. The streaming functions are the engine's own; the
// one-shot digest computes through the crypto library (same results).

#include <cstdint>

// A negative data length; nothing was hashed.
inline constexpr int GES_SHA2_ERR_BAD_LENGTH = -116;
// Kept for callers that test for it: no function returns it any longer, since
// a block's message schedule lives on the stack.
inline constexpr int GES_SHA2_ERR_NO_MEMORY = -1;

inline constexpr int GES_SHA224_DIGEST_BYTES = 28;
inline constexpr int GES_SHA256_DIGEST_BYTES = 32;

// Owned by the caller. Started, updated any number of times, finished once;
// after an error it holds a partial state and must be started again.
struct GES_sha2_context {
    // total[0]: low 32 bits of the bytes hashed so far; total[1]: how often
    // that low part wrapped.
    unsigned long total[2];
    // Working hash H0 ... H7, each a 32-bit value.
    unsigned long state[8];
    // A partial block.
    unsigned char buffer[64];
    // Non-zero for SHA-224, zero for SHA-256.
    int is224;
};

// Clears the counts and loads the initial state of the variant. Returns 0.
int GES_sha2_starts(GES_sha2_context* ctx, int is224);

// Hashes `length` bytes. 0; GES_SHA2_ERR_BAD_LENGTH for a negative length.
int GES_sha2_update(GES_sha2_context* ctx, const unsigned char* data, int32_t length);

// Pads, hashes the length and writes the digest big-endian: 28 bytes for
// SHA-224, 32 for SHA-256. 0, or the error of the update it makes.
int GES_sha2_finish(GES_sha2_context* ctx, unsigned char* output);

// One-shot digest of `data` into `output` (28 or 32 bytes); results as above.
int GES_sha2(const unsigned char* data, int32_t length, unsigned char* output, int is224);

// Compresses one 64-byte block into the state. Returns 0.
int ges_sha2_process(GES_sha2_context* ctx, const unsigned char* block);
