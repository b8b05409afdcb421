#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/zip/zip_shims.h"

// One added entry as the central directory will list it.
struct zlist {
    uint16_t vem = 0;  // version made by
    uint16_t ver = 0;  // version needed
    uint16_t flg = 0;  // general-purpose flags of the central header
    uint16_t how = 0;  // method
    uint64_t tim = 0;  // MS-DOS date (high 16 bits) and time (low 16 bits)
    uint64_t crc = 0;
    uint64_t siz = 0;   // compressed size
    uint64_t len = 0;   // uncompressed size
    uint64_t nam = 0;   // name length
    uint64_t ext = 0;   // local extra length
    uint64_t cext = 0;  // central extra length
    uint64_t com = 0;   // comment length
    uint16_t dsk = 0;
    uint16_t att = 0;   // internal attributes
    uint16_t lflg = 0;  // flags of the local header
    uint64_t atx = 0;   // external attributes
    uint64_t off = 0;   // local header offset
    std::string iname;
    std::vector<uint8_t> extra;
    std::vector<uint8_t> cextra;
    std::string comment;
    zlist* nxt = nullptr;
};

// A write function for the header writers: bytes written.
using WRITEFUNC = unsigned (*)(void* param, const char* buf, unsigned size);

// Header writers over a caller-given write function; ZIPRES_WRITING on a
// short write.
[[nodiscard]] ZRESULT putlocal(const zlist* z, WRITEFUNC wfunc, void* param);
[[nodiscard]] ZRESULT putextended(const zlist* z, WRITEFUNC wfunc, void* param);
[[nodiscard]] ZRESULT putcentral(const zlist* z, WRITEFUNC wfunc, void* param);
[[nodiscard]] ZRESULT putend(unsigned entries, uint64_t centralSize, uint64_t centralOffset,
                             unsigned commentLength, const char* comment, WRITEFUNC wfunc,
                             void* param);

// True when the name ends with the suffix of an already-compressed archive
// (".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"), in any case.
bool HasZipSuffix(const char* name);
// Case-insensitive comparison of two C strings (ASCII letters).
int lustricmp(const char* a, const char* b);

class TZip;

// The compressor of one writer, made once and reused for every entry: a
// raw deflate stream at level 8 and the callbacks through the writer.
struct TState {
    z_stream stream{};
    bool initialised = false;
    int level = 8;
    unsigned (*readfunc)(TState& state, char* buf, unsigned size) = nullptr;
    bool (*flush_outbuf)(void* param, const char* buf, unsigned size) = nullptr;
    void* param = nullptr;
    std::unique_ptr<char[]> inbuf;
    const char* err = nullptr;
};

// Writes a ZIP archive to a path, an open handle or a caller's memory
// block. One thread at a time. Never writes Zip64: an archive that would
// need it (more than 65,535 entries, 4 GiB or more) is refused.
class TZip {
public:
    // A password enciphers entries with the traditional cipher; none or an
    // empty one writes plain entries.
    explicit TZip(const char* password);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // A path target is written in place (created or truncated); callers that
    // must keep an old archive through a failure give a handle on a file
    // they replace themselves.
    [[nodiscard]] ZRESULT Create(void* target, uint32_t length, ZIPFLAGS flags);
    // `source` is a path, a FILE*, bytes of `length`, or none for a folder.
    [[nodiscard]] ZRESULT Add(const char* name, const void* source, uint32_t length,
                              ZIPFLAGS flags);
    [[nodiscard]] ZRESULT GetMemory(void** buffer, uint32_t* length);
    // Writes the central directory and closes a path target; anything but
    // ZIPRES_SUCCESS means the archive is not complete.
    [[nodiscard]] ZRESULT Close();

    static unsigned sread(TState& state, char* buf, unsigned size);
    static bool sflush(void* param, const char* buf, unsigned size);
    static unsigned swrite(void* param, const char* buf, unsigned size);

private:
    bool write(const char* buf, unsigned size);
    bool oseek(uint64_t pos);
    unsigned read(char* buf, unsigned size);
    ZRESULT open_file(const char* path);
    ZRESULT open_handle(FILE* handle, uint32_t length);
    ZRESULT open_mem(const void* source, uint32_t length);
    ZRESULT open_dir();
    ZRESULT ideflate(zlist& entry);
    ZRESULT istore();
    ZRESULT iclose();
    ZRESULT AddCentral();
    void FreeList();

    std::string m_password;
    FILE* m_hfout = nullptr;
    bool m_mustCloseHfout = false;
    void* m_memoryHook = nullptr;
    uint32_t m_ooffset = 0;
    ZRESULT m_oerr = ZIPRES_SUCCESS;
    uint64_t m_writ = 0;
    bool m_ocanseek = false;
    char* m_obuf = nullptr;
    uint64_t m_opos = 0;
    uint32_t m_mapsize = 0;
    bool m_hasputcen = false;
    bool m_encwriting = false;
    uint64_t m_keys[3] = {0, 0, 0};
    std::vector<char> m_encbuf;
    zlist* m_zfis = nullptr;
    zlist* m_zfisLast = nullptr;
    uint64_t m_entryCount = 0;
    TState m_state;
    // Source of the encryption headers' random bytes, the writer's own.
    std::mt19937 m_random;

    int64_t m_isize = -1;
    uint64_t m_ired = 0;
    uint32_t m_crc = 0;
    bool m_readFailed = false;
    FILE* m_hfin = nullptr;
    bool m_mustCloseHfin = false;
    const char* m_bufin = nullptr;
    uint32_t m_lenin = 0;
    uint32_t m_posin = 0;
    uint64_t m_csize = 0;
    std::unique_ptr<char[]> m_buf;

    // Source description of the entry being added.
    uint64_t m_attr = 0;
    uint64_t m_atime = 0;
    uint64_t m_mtime = 0;
    uint64_t m_ctime = 0;
    uint32_t m_dosTime = 0;
};
