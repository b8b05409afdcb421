#pragma once

// The ZIP reader's input layer (LUFILE) and core (unz*): finds and checks the
// end record (and the Zip64 end record when its locator is there), walks the
// central directory one record at a time, checks local headers against their
// central records and produces the bytes of one entry at a time. Sizes and
// offsets come from a Zip64 extra field where the classic field holds the
// all-ones marker.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/foundation/zip/zip_shims.h"

// Results of the core: 0 or a negative code.
constexpr int UNZ_OK = 0;
constexpr int UNZ_ERRNO = -1;  // the input cannot be read or moved
constexpr int UNZ_END_OF_LIST_OF_FILE = -100;
constexpr int UNZ_PARAMERROR = -102;
constexpr int UNZ_BADZIPFILE = -103;
constexpr int UNZ_INTERNALERROR = -104;
constexpr int UNZ_CRCERROR = -105;
constexpr int UNZ_PASSWORD = -106;

// The failure value of a seek on an input that cannot seek.
constexpr int kLufSeekRefused = 29;

// The archive's input: a file handle or a block of memory.
struct LUFILE {
    bool is_handle = false;
    bool canseek = false;
    FILE* h = nullptr;
    bool herr = false;
    uint64_t initial_offset = 0;
    bool mustclosehandle = false;
    const uint8_t* buf = nullptr;
    uint32_t len = 0;
    // 64-bit so that no seek can wrap back into the block.
    uint64_t pos = 0;
};

// Makes an input from a path (ZIPFLAGS_PATH), a handle (ZIPFLAGS_HANDLE; it
// must report a position) or memory. On failure gives none and sets *err.
LUFILE* lufopen(const void* z, uint32_t len, ZIPFLAGS flags, ZRESULT* err);
int lufclose(LUFILE* stream);
int luferror(LUFILE* stream);
int64_t luftell(LUFILE* stream);
int lufseek(LUFILE* stream, int64_t offset, int whence);
size_t lufread(void* ptr, size_t size, size_t n, LUFILE* stream);

struct unz_global_info {
    uint64_t number_entry = 0;
    uint64_t size_comment = 0;
};

// A central record, each field widened to 64 bits.
struct unz_file_info {
    uint64_t version = 0;
    uint64_t version_needed = 0;
    uint64_t flag = 0;
    uint64_t compression_method = 0;
    uint64_t dosDate = 0;  // MS-DOS date in the high, time in the low 16 bits
    uint64_t crc = 0;
    uint64_t compressed_size = 0;
    uint64_t uncompressed_size = 0;
    uint64_t size_filename = 0;
    uint64_t size_file_extra = 0;
    uint64_t size_file_comment = 0;
    uint64_t disk_num_start = 0;
    uint64_t internal_fa = 0;
    uint64_t external_fa = 0;
};

struct unz_file_info_internal {
    uint64_t offset_curfile = 0;  // of the local header
};

struct file_in_zip_read_info_s;

// One open archive.
struct unzip_s {
    LUFILE* file = nullptr;
    unz_global_info gi;
    uint64_t byte_before_the_zipfile = 0;
    uint64_t num_file = 0;
    uint64_t pos_in_central_dir = 0;
    bool current_file_ok = false;
    uint64_t central_pos = 0;
    uint64_t size_central_dir = 0;
    uint64_t offset_central_dir = 0;
    unz_file_info cur_file_info;
    unz_file_info_internal cur_file_info_internal;
    file_in_zip_read_info_s* pfile_in_zip_read = nullptr;
    // Where every entry's local header starts (relative to the archive's
    // start), sorted: an entry's header and data must end before the next
    // start or the central directory, and no two entries share a start.
    std::vector<uint64_t> local_starts;
};

// Opens an archive on an input. The whole central directory is walked
// first: a record that does not fit inside it, a count that disagrees with
// the records found, or a Zip64 locator without a sound Zip64 end record
// refuses the archive. On failure gives none and closes the input.
unzip_s* unzOpenInternal(LUFILE* fin);
int unzClose(unzip_s* file);
int unzGetGlobalInfo(unzip_s* file, unz_global_info* info);
int unzGoToFirstFile(unzip_s* file);
int unzGoToNextFile(unzip_s* file);
// Moves to the first entry whose stored name equals `name` byte for byte
// (names of 256 bytes or more are refused). Without a match the archive
// stays on the entry it was on. The integer is not used.
int unzLocateFile(unzip_s* file, const char* name, int caseSensitivity);
// The current central record; name and comment are copied with a zero byte
// at their end (at most size - 1 bytes), the extra field up to its buffer.
int unzGetCurrentFileInfo(unzip_s* file, unz_file_info* info, char* name, uint32_t nameSize,
                          void* extra, uint32_t extraSize, char* comment, uint32_t commentSize);
// Checks the current local header: its name, method and encryption bit
// equal the central record's, and so do its CRC-32 and sizes unless the
// data-descriptor flag defers them; its header and data end before the next
// entry's local header (or the central directory) and no other entry starts
// at the same place. Gives the bytes between its fixed part and the data,
// and where the local extra field lies.
int unzlocal_CheckCurrentFileCoherencyHeader(unzip_s* s, uint32_t* sizeVar,
                                             uint64_t* offsetLocalExtra, uint32_t* sizeLocalExtra);
int unzOpenCurrentFile(unzip_s* file, const char* password);
// Reads decompressed bytes: their number, or a negative code. A stream that
// ends before the entry's size is reached, or that would give more than that
// size, is refused (UNZ_BADZIPFILE) when the size is reached: no more than
// the declared size is ever produced.
int unzReadCurrentFile(unzip_s* file, void* buf, uint32_t len, bool* reachedEof);
// UNZ_CRCERROR when the entry was read to its end and its CRC-32 differs.
int unzCloseCurrentFile(unzip_s* file);
int64_t unztell(unzip_s* file);
int unzeof(unzip_s* file);
int unzGetLocalExtrafield(unzip_s* file, void* buf, uint32_t len);
int unzGetGlobalComment(unzip_s* file, char* comment, uint32_t size);
