/*
 * Writes and reads numbers, byte runs and texts in a fixed little-endian layout, and supplies the
 * UTF-8 check and the CRC-32. Variable-length data goes out as a 32-bit count followed by the
 * bytes. The reads here pass through ByteReader::Take, which checks bounds and latches the first
 * failure, so a run of reads can be judged by its last result.
 */
#include "host/archive/host_byte_codec.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace host {

// Shifting fixes the byte order whatever the machine's own: 0x01020304 goes out as 04 03 02 01.
void ByteWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The bit pattern is copied, not the number converted, so negative zero and NaN bits survive the
// round trip.
void ByteWriter::F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ByteWriter::F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U64(bits);
}

void ByteWriter::Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void ByteWriter::Blob(std::string_view bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    Raw(bytes.data(), bytes.size());
}

void ByteWriter::Blob(const std::vector<std::uint8_t>& bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    Raw(bytes.data(), bytes.size());
}

bool ByteReader::Take(std::size_t size, const std::uint8_t*& bytes) {
    // Comparing with what is left avoids an addition that could wrap: at offset 8 of 10, a claimed
    // size of 0xFFFFFFFF exceeds the 2 remaining bytes, while a 32-bit sum would come to 7 and
    // pass.
    if (failed_ || size > size_ - offset_) {
        failed_ = true;
        return false;
    }
    // Points into the reader's input without copying, so the pointer is good only as long as that
    // buffer.
    bytes = data_ + offset_;
    offset_ += size;
    return true;
}

bool ByteReader::U8(std::uint8_t& value) {
    const std::uint8_t* p;
    if (!Take(1, p)) return false;
    value = p[0];
    return true;
}

bool ByteReader::U32(std::uint32_t& value) {
    const std::uint8_t* p;
    if (!Take(4, p)) return false;
    value = 0;
    // Starts from the last byte, the most significant: 04 03 02 01 builds up 0x01, 0x0102,
    // 0x010203, 0x01020304.
    for (int i = 3; i >= 0; --i) value = (value << 8) | p[i];
    return true;
}

bool ByteReader::U64(std::uint64_t& value) {
    const std::uint8_t* p;
    if (!Take(8, p)) return false;
    value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return true;
}

bool ByteReader::F32(float& value) {
    std::uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ByteReader::F64(double& value) {
    std::uint64_t bits;
    if (!U64(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ByteReader::Raw(std::size_t size, const std::uint8_t*& bytes) { return Take(size, bytes); }

bool ByteReader::Blob(std::vector<std::uint8_t>& bytes) {
    std::uint32_t size;
    const std::uint8_t* p;
    // The claimed length is checked against the input before anything is allocated for it.
    if (!U32(size) || !Take(size, p)) return false;
    bytes.assign(p, p + size);
    return true;
}

bool ByteReader::Text(std::string& text) {
    std::uint32_t size;
    const std::uint8_t* p;
    if (!U32(size) || !Take(size, p)) return false;
    text.assign(reinterpret_cast<const char*>(p), size);
    // On bad UTF-8 text already holds the rejected bytes, so callers must go by the result.
    if (!IsValidUtf8(text)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t cp;
        // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and leads
        // above F4 would pass 0x10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, an overlong form; ED A0
        // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // zlib takes a length of its own unsigned type, so a larger buffer goes
    // through in pieces; the running value carries over between them.
    constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max();
    // This call returns zlib's starting value, which is also the result for empty input.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const std::size_t piece = size < kMaxPiece ? size : kMaxPiece;
        crc = ::crc32(crc, data, static_cast<uInt>(piece));
        data += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace host
