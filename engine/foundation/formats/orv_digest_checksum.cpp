/*
 * Computes CRC-32 values with zlib, over a buffer in one call or over a file range piece by piece.
 * The file form settles the range, positions the file, then carries the running CRC from one read
 * to the next. File failures leave through one helper that throws.
 */
#include "engine/foundation/formats/orv_digest_checksum.h"

#include <zlib.h>

#include <vector>

#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"

namespace Orvane {

namespace {

constexpr const char* kModuleName = "orv_digest_checksum.cpp";

// The caller passes its own __LINE__, so the exception tells which check failed.
[[noreturn]] void ThrowIoError(int line) {
    throw OrvGenericException<eInternalErrorType>(kModuleName, line, eInternalIoError);
}

}  // namespace

unsigned int CalculateCRC(unsigned char* data, unsigned int length) {
    if (data == nullptr || length == 0) return 0;
    return static_cast<unsigned int>(::crc32(0L, data, length));
}

unsigned int CalculateCRC(Velmarsh::FileSystem::File& file, unsigned int length,
                          unsigned int offset) {
    using Velmarsh::FileSystem::FileUtil;
    const unsigned int size = FileUtil::getFileAttributes(file.GetFileName()).size;
    if (length == 0) {
        // The whole rest of the file: positioning past the end cannot give it.
        if (offset > size) ThrowIoError(__LINE__);
        length = size - offset;
    }
    if (file.Seek(offset) != 0) ThrowIoError(__LINE__);
    // Reached with 0 only when offset equals the file size: the rest is empty, and its CRC is 0.
    if (length == 0) return 0;

    // Read in pieces: a caller's length must not become one huge allocation.
    constexpr unsigned kChunkBytes = 64 * 1024;
    std::vector<unsigned char> chunk(length < kChunkBytes ? length : kChunkBytes);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    unsigned int total = 0;
    while (total < length) {
        // The last piece is cut to what remains: 150000 bytes are requested as 65536, 65536 and
        // 18928. A smaller read just leads to another round.
        const unsigned want = length - total < kChunkBytes ? length - total : kChunkBytes;
        const unsigned got = file.Read(chunk.data(), want);
        if (got == 0) {
            if (total == 0) ThrowIoError(__LINE__);
            return 0;  // short read
        }
        crc = ::crc32(crc, chunk.data(), got);
        total += got;
    }
    return static_cast<unsigned int>(crc);
}

}  // namespace Orvane
