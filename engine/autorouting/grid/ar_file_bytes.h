#pragma once
// Little-endian reading and writing of the routing cache files: a file is
// read whole (bounded) and parsed with every read checked against the bytes
// left; a file is written to memory and then replaced atomically.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Orvane::ARFileBytes {

// Reads path whole; false when it cannot be opened or read, or holds more
// than maxBytes.
bool ReadFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes);
// Replaces path with bytes; false when any step fails.
bool WriteFile(const char* path, const std::string& bytes);

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - at_; }
    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = data_[at_++];
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = static_cast<uint32_t>(data_[at_]) | static_cast<uint32_t>(data_[at_ + 1]) << 8 |
            static_cast<uint32_t>(data_[at_ + 2]) << 16 |
            static_cast<uint32_t>(data_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    bool Bytes(void* out, size_t n) {
        if (Left() < n) return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class Writer {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        U32(u);
    }
    void Bytes(const void* data, size_t n) { bytes_.append(static_cast<const char*>(data), n); }
    const std::string& Data() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace Orvane::ARFileBytes
