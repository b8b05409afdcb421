#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Little-endian byte writing and bounds-checked reading shared by the host
// layer's own file formats (archives, the settings file, the credential
// file). The reader never reads past its buffer: every read answers false
// once the input is short and the reader then stays failed.

namespace host {

class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void F32(float value);
    void F64(double value);
    void Raw(const void* data, std::size_t size);
    // A 32-bit length followed by the bytes.
    void Blob(std::string_view bytes);
    void Blob(const std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool U8(std::uint8_t& value);
    bool U32(std::uint32_t& value);
    bool U64(std::uint64_t& value);
    bool F32(float& value);
    bool F64(double& value);
    // The next size bytes, without copying.
    bool Raw(std::size_t size, const std::uint8_t*& bytes);
    // A 32-bit length and that many bytes; Text also requires valid UTF-8.
    bool Blob(std::vector<std::uint8_t>& bytes);
    bool Text(std::string& text);

    std::size_t remaining() const { return failed_ ? 0 : size_ - offset_; }
    bool AtEnd() const { return !failed_ && offset_ == size_; }
    bool failed() const { return failed_; }

private:
    bool Take(std::size_t size, const std::uint8_t*& bytes);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// CRC-32 (the reflected 0xEDB88320 polynomial, as in zip and PNG), computed by
// zlib like every other CRC-32 of the system.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace host
