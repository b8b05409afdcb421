#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/zip/zip_shims.h"

struct unzip_s;

// One entry as the reader reports it.
struct ZIPENTRY {
    int32_t index = 0;         // entry number; for the count query the number of entries
    std::string name;          // after sanitising: never leads outside its folder
    uint64_t attributes = 0;   // mode bits; a folder when (attributes & 0xF000) == 0x4000
    uint64_t access_time = 0;  // seconds since 1970-01-01 UTC
    uint64_t creation_time = 0;
    uint64_t modification_time = 0;
    uint64_t compressed_size = 0;
    uint64_t uncompressed_size = 0;
};

// Makes a stored entry name safe to join to a folder: drops drive prefixes
// and leading separators and cuts the name after its last ".." component,
// until nothing changes. `changed` tells whether anything was dropped, that
// is whether the stored name was absolute or climbed out of its folder.
std::string SanitiseZipEntryName(const std::string& stored, bool* changed);

// Creates root (when given and missing), then folder below it with its
// missing parents, each with mode 0755. The result is that of the last
// creation; paths of 1,024 bytes or more are refused with -1.
int EnsureDirectory(const char* root, const char* folder);

// Reads a ZIP archive from a path, an open handle or memory. One thread at
// a time. Destroying it closes an archive left open.
class TUnzip {
public:
    explicit TUnzip(const char* password);
    ~TUnzip();
    TUnzip(const TUnzip&) = delete;
    TUnzip& operator=(const TUnzip&) = delete;

    // `source` is a path (ZIPFLAGS_PATH), a FILE* (ZIPFLAGS_HANDLE) or bytes
    // of `length` (ZIPFLAGS_MEMORY) that stay valid until Close.
    ZRESULT Open(const void* source, uint32_t length, ZIPFLAGS flags);
    // Index -1 gives the entry count in `index`.
    ZRESULT Get(int index, ZIPENTRY* entry);
    // Exact, case-sensitive lookup of a stored name. The flag is not used.
    ZRESULT Find(const char* name, bool ignoreCase, int* index, ZIPENTRY* entry);
    // Extracts to a path (folders created below the base folder unless the
    // path is absolute), to a FILE* at its position, or into `room` bytes
    // of memory (repeat with the same index while ZIPRES_MORE_DATA). The
    // entry's CRC-32 is checked at its end: a mismatch gives ZIPRES_CORRUPT;
    // data that ends before or runs past the declared size gives
    // ZIPRES_FLATION.
    // A path is written through a new temporary file in the target's folder
    // that replaces the target when the entry is complete, so a failure
    // leaves the target as it was and no partial file. The folders of a
    // relative path, and those at the end of an absolute path that repeat
    // the entry's own folder part, are opened one at a time without
    // following links and may not be ".."; a link at the target itself is
    // replaced, never followed.
    ZRESULT Unzip(int index, void* target, uint32_t room, ZIPFLAGS flags);
    ZRESULT UpdateTime(const char* path, const ZIPENTRY& entry);
    ZRESULT SetBaseDir(const char* folder);
    ZRESULT Close();

    // True when the stored name of the most recently reported entry was
    // absolute or held a ".." component, so that sanitising changed it.
    bool NameWasSanitised() const { return m_cachedSanitised; }

private:
    ZRESULT GoTo(int index);
    ZRESULT ExtractToHandle(FILE* out);
    ZRESULT ExtractIntoFolder(int folder, const std::string& leaf, const ZIPENTRY& entry);

    unzip_s* m_archive = nullptr;
    int m_openEntry = -1;
    int m_cachedIndex = -1;
    ZIPENTRY m_cached;
    bool m_cachedSanitised = false;
    std::string m_password;
    std::string m_baseDir;
    std::unique_ptr<char[]> m_buffer;
};
