/*
 * Implements the Blowfish cipher: the constructor mixes the key into the P-array and S-boxes, and
 * the const methods then only read those tables. The single-block Encrypt and Decrypt do the
 * rounds with the help of F. The four buffer methods all go through Process, which cuts the data
 * into 8-byte blocks, loads each as two words, applies the mode and stores the result.
 */
#include "engine/foundation/fs/blowfish.h"

#include <cstring>

#include "engine/foundation/fs/blowfish_tables.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace Velmarsh::FileSystem {

namespace {

uint32_t LoadBig(const unsigned char* p) {
    // The bytes are widened to unsigned before shifting, because a byte of 0x80 or more shifted
    // left by 24 as an int would not fit. Bytes 01 02 03 04 give 0x01020304.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void StoreBig(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void StoreLittle(uint32_t v, unsigned char* p) {
    p[3] = static_cast<unsigned char>(v >> 24);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[0] = static_cast<unsigned char>(v);
}

constexpr unsigned long kBlockBytes = 8;

}  // namespace

CBlowFish::CBlowFish(const unsigned char* key, unsigned long keyLength, const SBlock& chain)
    : m_chain0(chain), m_chain(chain) {
    std::memcpy(m_p, BlowfishTables::kInitialP, sizeof m_p);
    std::memcpy(m_s, BlowfishTables::kInitialS, sizeof m_s);

    // The cut comes before the loop below, so the key index wraps at the shortened length.
    if (keyLength > kMaxKeyBytes) keyLength = kMaxKeyBytes;
    if (key != nullptr && keyLength > 0) {
        unsigned long k = 0;
        // The key bytes repeat until all 18 words (72 bytes) are covered. A three-byte key A B C
        // gives the words ABCA, BCAB, CABC and so on.
        for (uint32_t& word : m_p) {
            uint32_t data = 0;
            for (int b = 0; b < 4; ++b) {
                data = (data << 8) | key[k];
                k = (k + 1) % keyLength;
            }
            word ^= data;
        }
    }

    // 521 encipherments of a running block refill the P-array, then the
    // S-boxes, two words at a time.
    SBlock block;
    // The order matters: each encipherment already uses the entries replaced before it. The 9
    // passes here and 4 times 128 below make up the 521.
    for (int i = 0; i < 18; i += 2) {
        Encrypt(block);
        m_p[i] = block.left;
        m_p[i + 1] = block.right;
    }
    for (auto& box : m_s) {
        for (int j = 0; j < 256; j += 2) {
            Encrypt(block);
            box[j] = block.left;
            box[j + 1] = block.right;
        }
    }
}

uint32_t CBlowFish::F(uint32_t x) const {
    // The four bytes of x, highest first, each index one box. The sums wrap at 32 bits, and the
    // sequence of add, xor, add must be kept, since regrouping changes the result.
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) +
           m_s[3][x & 0xFF];
}

void CBlowFish::Encrypt(SBlock& block) const {
    uint32_t l = block.left;
    uint32_t r = block.right;
    // Each pass does two rounds with the halves trading roles, which saves swapping them.
    for (int i = 0; i < 16; i += 2) {
        l ^= m_p[i];
        r ^= F(l);
        r ^= m_p[i + 1];
        l ^= F(r);
    }
    // The halves are stored crosswise, with the last two P words mixed in; Decrypt relies on this
    // layout.
    block.left = r ^ m_p[17];
    block.right = l ^ m_p[16];
}

void CBlowFish::Decrypt(SBlock& block) const {
    uint32_t l = block.left;
    uint32_t r = block.right;
    // The same rounds with the P words taken backwards, from 17 down to 2; words 1 and 0 are left
    // for the final mix.
    for (int i = 17; i > 1; i -= 2) {
        l ^= m_p[i];
        r ^= F(l);
        r ^= m_p[i - 1];
        l ^= F(r);
    }
    block.left = r ^ m_p[0];
    block.right = l ^ m_p[1];
}

void CBlowFish::Process(const unsigned char* in, unsigned char* out, unsigned long length, int mode,
                        bool encrypt, bool copyTail) const {
    if (in == nullptr || out == nullptr) return;
    if (mode < ModeECB || mode > ModeECBLittleEndian) return;
    const bool little = mode == ModeECBLittleEndian;
    // Works on a local copy, so a CBC or CFB message split over two calls gives a different result
    // from one call over the whole.
    SBlock chain = m_chain;
    // A length of 20 gives 16 here, leaving a tail of 4 bytes.
    const unsigned long whole = length - length % kBlockBytes;
    for (unsigned long at = 0; at < whole; at += kBlockBytes) {
        // Read the whole block first: in and out may be the same buffer.
        const SBlock input = little ? SBlock(UTL_get_le32(in + at), UTL_get_le32(in + at + 4))
                                    : SBlock(LoadBig(in + at), LoadBig(in + at + 4));
        SBlock output = input;
        switch (mode) {
            case ModeECB:
            case ModeECBLittleEndian:
                if (encrypt)
                    Encrypt(output);
                else
                    Decrypt(output);
                break;
            case ModeCBC:
                if (encrypt) {
                    output.left ^= chain.left;
                    output.right ^= chain.right;
                    Encrypt(output);
                    chain = output;
                } else {
                    Decrypt(output);
                    output.left ^= chain.left;
                    output.right ^= chain.right;
                    // The next block needs this block's ciphertext, which an in-place call is
                    // about to overwrite; input still holds it.
                    chain = input;
                }
                break;
            case ModeCFB: {
                // CFB enciphers the chain in both directions and xors the result with the data, so
                // Decrypt is not used. The chain then takes the ciphertext, which is the output
                // when encrypting and the input when decrypting.
                SBlock pad = chain;
                Encrypt(pad);
                output.left ^= pad.left;
                output.right ^= pad.right;
                chain = encrypt ? output : input;
                break;
            }
            default:
                break;
        }
        if (little) {
            StoreLittle(output.left, out + at);
            StoreLittle(output.right, out + at + 4);
        } else {
            StoreBig(output.left, out + at);
            StoreBig(output.right, out + at + 4);
        }
    }
    // In place, the tail is already where it belongs, and memcpy must not be given overlapping
    // ranges.
    if (copyTail && little && in != out) std::memcpy(out + whole, in + whole, length - whole);
}

void CBlowFish::Encrypt(unsigned char* buffer, unsigned long length, int mode) const {
    Process(buffer, buffer, length, mode, true, false);
}

void CBlowFish::Decrypt(unsigned char* buffer, unsigned long length, int mode) const {
    Process(buffer, buffer, length, mode, false, false);
}

void CBlowFish::Encrypt(const unsigned char* in, unsigned char* out, unsigned long length,
                        int mode) const {
    Process(in, out, length, mode, true, true);
}

void CBlowFish::Decrypt(const unsigned char* in, unsigned char* out, unsigned long length,
                        int mode) const {
    Process(in, out, length, mode, false, true);
}

}  // namespace Velmarsh::FileSystem
