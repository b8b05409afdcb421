#pragma once

#include <cstdint>

namespace Velmarsh::FileSystem {

// One 64-bit cipher block as two 32-bit halves.
struct SBlock {
    SBlock() = default;
    SBlock(uint32_t l, uint32_t r) : left(l), right(r) {}
    uint32_t left = 0;
    uint32_t right = 0;
};

// The Blowfish block cipher (64-bit blocks, 16 rounds, key of 1 to 56 bytes).
//
// Buffers are processed in whole 8-byte blocks; a final partial block is left
// as it is in place, copied unchanged to `out` in mode 3 and not written to
// `out` in the other modes. Modes:
//   0 ECB, each half read and written as a big-endian word;
//   1 CBC, 2 CFB with 64-bit feedback (both big-endian), the chain starting
//     from the constructor's block at every call, so calls are independent;
//   3 ECB with little-endian words.
// Any other mode leaves the data unchanged. The object keeps no per-call
// state: several threads may use one object.
//
// The key always comes from the caller (a setting or an argument fed from
// one); nothing in the engine builds one in.
class CBlowFish {
public:
    enum Mode { ModeECB = 0, ModeCBC = 1, ModeCFB = 2, ModeECBLittleEndian = 3 };

    static constexpr unsigned long kMaxKeyBytes = 56;

    // Only the first 56 bytes of a longer key are used. An empty key leaves
    // the tables unkeyed; callers are expected to pass at least one byte.
    CBlowFish(const unsigned char* key, unsigned long keyLength, const SBlock& chain);

    void Encrypt(SBlock& block) const;
    void Decrypt(SBlock& block) const;

    void Encrypt(unsigned char* buffer, unsigned long length, int mode) const;
    void Decrypt(unsigned char* buffer, unsigned long length, int mode) const;
    void Encrypt(const unsigned char* in, unsigned char* out, unsigned long length, int mode) const;
    void Decrypt(const unsigned char* in, unsigned char* out, unsigned long length, int mode) const;

private:
    uint32_t F(uint32_t x) const;
    void Process(const unsigned char* in, unsigned char* out, unsigned long length, int mode,
                 bool encrypt, bool copyTail) const;

    SBlock m_chain0;
    SBlock m_chain;  // the starting chain of every chained call
    uint32_t m_p[18];
    uint32_t m_s[4][256];
};

}  // namespace Velmarsh::FileSystem
