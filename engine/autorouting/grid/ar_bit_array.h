#pragma once
// A run of 32-bit words with its bit count: bit i is bit i % 32 of word i / 32.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane {

class ARBitArray {
public:
    ARBitArray() = default;
    explicit ARBitArray(size_t bits) { Resize(bits); }

    // Resizes and clears every bit.
    void Resize(size_t bits) {
        bits_ = bits;
        words_.assign((bits + 31) / 32, 0u);
    }
    void ClearAll() { words_.assign(words_.size(), 0u); }
    // Frees the words.
    void Release() {
        bits_ = 0;
        std::vector<uint32_t>().swap(words_);
    }

    bool Get(size_t i) const { return ((words_[i >> 5] >> (i & 31)) & 1u) != 0; }
    void Set(size_t i) { words_[i >> 5] |= 1u << (i & 31); }
    void Clear(size_t i) { words_[i >> 5] &= ~(1u << (i & 31)); }

    size_t Bits() const { return bits_; }
    bool Empty() const { return bits_ == 0; }
    const std::vector<uint32_t>& Words() const { return words_; }
    std::vector<uint32_t>& Words() { return words_; }

private:
    size_t bits_ = 0;
    std::vector<uint32_t> words_;
};

// The number of set bits of word (without a popcount instruction, which
// the engine's baseline target lacks, std::popcount becomes a library call).
inline int NumberOfSetBits(uint32_t word) {
    word = word - ((word >> 1) & 0x55555555u);
    word = (word & 0x33333333u) + ((word >> 2) & 0x33333333u);
    return static_cast<int>((((word + (word >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

}  // namespace Orvane
