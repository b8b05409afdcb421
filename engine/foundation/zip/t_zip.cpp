/*
 * Writes classic ZIP archives to a file or a memory block. Create picks the target; Add then
 * writes one entry as local header, optional encryption header and data, followed by either a
 * descriptor or a rewrite of that header with the final sizes. Data is pulled through read, which
 * counts and checksums the plain bytes, and pushed through write, which enciphers, enforces limits
 * and advances m_writ. Finished entries join a linked list from which Close or GetMemory writes
 * the central directory, once, after which Add is refused. The put functions offer the same
 * records over a caller's write function.
 */
#include "engine/foundation/zip/t_zip.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr unsigned kBufferBytes = 16384;
// Longer names are cut to this many bytes by Add, not refused.
constexpr size_t kMaxNameBytes = 1023;
constexpr int kDeflateLevel = 8;
constexpr uint16_t kVersionMadeBy = 0x0B17;  // host 11, version 2.3
constexpr uint16_t kVersionNeeded = 20;
constexpr uint64_t kPlainFileAttributes = 0x80000000u;
// The high 16 bits are 0x41C0; masked with 0xF000 they give 0x4000, the mark of a folder.
constexpr uint64_t kFolderAttributes = 0x41C00010u;
constexpr unsigned kEncryptionHeaderBytes = 12;
constexpr uint16_t kFlagEncrypted = 1;
constexpr uint16_t kFlagLevel8 = 2;
constexpr uint16_t kFlagDescriptor = 8;
constexpr uint16_t kFlagUtf8Name = 0x800;

// Collects one record in memory so that it goes out in a single write. Numbers are stored low byte
// first whatever the host's byte order, so 0x04034B50 becomes 50 4B 03 04. Bits above the field's
// width are dropped silently, so callers must keep values in range.
class Bytes {
public:
    void u16(uint64_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v & 0xFFu));
        m_bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFFu));
    }
    void u32(uint64_t v) {
        u16(v & 0xFFFFu);
        u16((v >> 16) & 0xFFFFu);
    }
    void raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    const char* data() const { return reinterpret_cast<const char*>(m_bytes.data()); }
    unsigned size() const { return static_cast<unsigned>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Gives 30 fixed bytes, then name and extra data. The lengths come from nam and ext, not from the
// containers, so they must equal iname.size() and extra.size() or a reader loses its place. The
// 32-bit tim puts the time before the date, as the format wants.
Bytes LocalHeader(const zlist& z) {
    Bytes b;
    b.u32(0x04034B50u);
    b.u16(z.ver);
    b.u16(z.lflg);
    b.u16(z.how);
    b.u32(z.tim);
    b.u32(z.crc);
    b.u32(z.siz);
    b.u32(z.len);
    b.u16(z.nam);
    b.u16(z.ext);
    b.raw(z.iname.data(), z.iname.size());
    b.raw(z.extra.data(), z.extra.size());
    return b;
}

// Gives 16 bytes that follow the data when the local header could not carry the final checksum and
// sizes.
Bytes Descriptor(const zlist& z) {
    Bytes b;
    b.u32(0x08074B50u);
    b.u32(z.crc);
    b.u32(z.siz);
    b.u32(z.len);
    return b;
}

// Gives 46 fixed bytes, then name, central extra data and comment, whose lengths must match nam,
// cext and com. It uses flg where the local header uses lflg, so Add has to bring the two into
// line before it records an entry.
Bytes CentralHeader(const zlist& z) {
    Bytes b;
    b.u32(0x02014B50u);
    b.u16(z.vem);
    b.u16(z.ver);
    b.u16(z.flg);
    b.u16(z.how);
    b.u32(z.tim);
    b.u32(z.crc);
    b.u32(z.siz);
    b.u32(z.len);
    b.u16(z.nam);
    b.u16(z.cext);
    b.u16(z.com);
    b.u16(z.dsk);
    b.u16(z.att);
    b.u32(z.atx);
    b.u32(z.off);
    b.raw(z.iname.data(), z.iname.size());
    b.raw(z.cextra.data(), z.cextra.size());
    b.raw(z.comment.data(), z.comment.size());
    return b;
}

// Gives 22 bytes plus the comment. The entry count is written twice, for this disk and for the
// whole archive, which are the same in a single-disk archive. The offset counts from the start of
// the target file, not of the archive.
Bytes EndRecord(unsigned entries, uint64_t centralSize, uint64_t centralOffset,
                unsigned commentLength, const char* comment) {
    Bytes b;
    b.u32(0x06054B50u);
    b.u16(0);
    b.u16(0);
    b.u16(entries);
    b.u16(entries);
    b.u32(centralSize);
    b.u32(centralOffset);
    b.u16(commentLength);
    if (comment != nullptr) b.raw(comment, commentLength);
    return b;
}

// Hands over the whole record in one call; a count other than the full size is a failure and is
// not retried.
ZRESULT Put(const Bytes& b, WRITEFUNC wfunc, void* param) {
    if (wfunc == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    return wfunc(param, b.data(), b.size()) == b.size() ? ZIPRES_SUCCESS : ZIPRES_WRITING;
}

void PutLe32(std::vector<uint8_t>& v, uint64_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>((x >> (8 * i)) & 0xFFu));
}

}  // namespace

ZRESULT putlocal(const zlist* z, WRITEFUNC wfunc, void* param) {
    return z ? Put(LocalHeader(*z), wfunc, param) : ZIPRES_FAULTY_ARGUMENTS;
}

ZRESULT putextended(const zlist* z, WRITEFUNC wfunc, void* param) {
    return z ? Put(Descriptor(*z), wfunc, param) : ZIPRES_FAULTY_ARGUMENTS;
}

ZRESULT putcentral(const zlist* z, WRITEFUNC wfunc, void* param) {
    return z ? Put(CentralHeader(*z), wfunc, param) : ZIPRES_FAULTY_ARGUMENTS;
}

ZRESULT putend(unsigned entries, uint64_t centralSize, uint64_t centralOffset,
               unsigned commentLength, const char* comment, WRITEFUNC wfunc, void* param) {
    // Without a comment the length is forced to 0, so that the length field agrees with the bytes
    // that follow.
    return Put(EndRecord(entries, centralSize, centralOffset, comment ? commentLength : 0, comment),
               wfunc, param);
}

int lustricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast matters: tolower is undefined for negative values, which a plain char above
        // 0x7F can be.
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Reached only when both characters are equal, so a zero here ends both strings. A shorter
        // string has already compared as less through its terminator.
        if (ca == 0) return 0;
    }
}

bool HasZipSuffix(const char* name) {
    if (name == nullptr) return false;
    // Only the text from the last dot counts: "a.tar.gz" matches through ".gz", while "a.zip/b"
    // yields ".zip/b" and does not match.
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return false;
    static const char* const kSuffixes[] = {".Z",   ".zip", ".zoo", ".arc",
                                            ".lzh", ".arj", ".gz",  ".tgz"};
    for (const char* s : kSuffixes) {
        if (lustricmp(dot, s) == 0) return true;
    }
    return false;
}

// A null or empty password leaves m_password empty, which Add takes as no encryption. The deflate
// stream is not set up here but by the first entry that needs it, so an archive of stored entries
// never allocates one.
TZip::TZip(const char* password)
    : m_random(static_cast<std::mt19937::result_type>(generateSeed_Impl())) {
    if (password != nullptr && *password != '\0') m_password = password;
    m_state.level = kDeflateLevel;
    m_state.readfunc = &TZip::sread;
    m_state.flush_outbuf = &TZip::sflush;
    m_state.param = this;
    m_buf.reset(new char[kBufferBytes]);
}

TZip::~TZip() {
    FreeList();
    if (m_state.initialised) deflateEnd(&m_state.stream);
    iclose();
    // An owner that never called Close still gets its file handle back; no
    // central directory is written here.
    if (m_mustCloseHfout && m_hfout != nullptr) closeHandle_Impl(m_hfout);
}

void TZip::FreeList() {
    for (zlist* z = m_zfis; z != nullptr;) {
        zlist* next = z->nxt;
        delete z;
        z = next;
    }
    m_zfis = m_zfisLast = nullptr;
}

// Works once per object: any sign of an earlier target, output, error or written directory refuses
// the call.
ZRESULT TZip::Create(void* target, uint32_t length, ZIPFLAGS flags) {
    if (m_hfout != nullptr || m_obuf != nullptr || m_writ != 0 || m_oerr != ZIPRES_SUCCESS ||
        m_hasputcen) {
        return ZIPRES_INITIALISATION;
    }
    switch (flags) {
        case ZIPFLAGS_MEMORY:
            if (length == 0) return ZIPRES_SPACE;
            if (target == nullptr) {
                if (!checkifFunc1_Impl(&m_memoryHook, nullptr, nullptr))
                    return ZIPRES_FAULTY_ARGUMENTS;
            }
            m_obuf = static_cast<char*>(target);
            m_mapsize = length;
            m_ocanseek = true;
            m_opos = 0;
            m_ooffset = 0;
            return ZIPRES_SUCCESS;
        case ZIPFLAGS_PATH: {
            FILE* h = openHandle_Impl(static_cast<const char*>(target), "wb");
            if (h == nullptr) return ZIPRES_CREATE_OPEN;
            m_hfout = h;
            m_mustCloseHfout = true;
            // A named pipe or device cannot take the header rewrite.
            m_ocanseek = canSeek_Impl(h);
            m_ooffset = 0;
            return ZIPRES_SUCCESS;
        }
        case ZIPFLAGS_HANDLE: {
            FILE* h = static_cast<FILE*>(target);
            if (h == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
            const uint32_t pos = GetFilePos_Impl(h);
            m_hfout = h;
            m_mustCloseHfout = false;
            m_ocanseek = pos != kZipNoPosition;
            // The archive may start in the middle of a caller's file. This base is added to seeks
            // and recorded offsets, while m_writ counts from the archive's own start.
            m_ooffset = m_ocanseek ? pos : 0;
            return ZIPRES_SUCCESS;
        }
        default:
            return ZIPRES_FAULTY_ARGUMENTS;
    }
}

// The single way out for archive bytes. Returns false on failure; a refused limit or a full memory
// block also sets m_oerr, which blocks later Add calls, whereas a short file write leaves m_oerr
// alone.
bool TZip::write(const char* buf, unsigned size) {
    if (size == 0) return true;
    if (m_encwriting) {
        // Enciphers into a separate buffer because buf is const and may belong to the caller.
        // Bytes must pass in output order, since the cipher's keys depend on the bytes before.
        if (m_encbuf.size() < size) m_encbuf.resize(size);
        for (unsigned i = 0; i < size; ++i) {
            m_encbuf[i] = static_cast<char>(zencode(m_keys, static_cast<uint8_t>(buf[i])));
        }
        buf = m_encbuf.data();
    }
    // Every offset and size of a classic archive must fit in 32 bits; what
    // would pass that limit is refused rather than written wrapped.
    if (m_ooffset + m_writ + size > kZipMaxClassicValue + 1) {
        m_oerr = ZIPRES_WRITING;
        return false;
    }
    if (m_obuf != nullptr) {
        // The end position must stay below m_mapsize, so a block of 100 bytes takes at most 99.
        // This also lets oseek return to the end later, as it refuses a position equal to
        // m_mapsize.
        if (m_opos + size >= m_mapsize) {
            m_oerr = ZIPRES_SPACE;
            return false;
        }
        std::memcpy(m_obuf + m_opos, buf, size);
        m_opos += size;
        m_writ += size;
        return true;
    }
    if (m_hfout != nullptr) {
        const size_t n = writeHandler_Impl(buf, size, m_hfout);
        m_writ += n;
        return n == size;
    }
    m_oerr = ZIPRES_INITIALISATION;
    return false;
}

// Takes a position relative to the archive's start and leaves m_writ untouched; a caller that goes
// back to overwrite must save and restore m_writ itself.
bool TZip::oseek(uint64_t pos) {
    if (!m_ocanseek) {
        m_oerr = ZIPRES_UNSEEKABLE;
        return false;
    }
    if (m_obuf != nullptr) {
        if (pos >= m_mapsize) {
            m_oerr = ZIPRES_SPACE;
            return false;
        }
        m_opos = pos;
        return true;
    }
    if (m_hfout != nullptr) {
        if (seekHandler_Impl(m_hfout, static_cast<int64_t>(pos + m_ooffset), SEEK_SET) != 0) {
            m_oerr = ZIPRES_UNSEEKABLE;
            return false;
        }
        return true;
    }
    m_oerr = ZIPRES_INITIALISATION;
    return false;
}

// Returns 0 both at the end of the source and on some failures, so callers must test m_readFailed
// before taking 0 as the end.
unsigned TZip::read(char* buf, unsigned size) {
    unsigned n = 0;
    if (m_bufin != nullptr) {
        n = std::min(size, m_lenin - m_posin);
        std::memcpy(buf, m_bufin + m_posin, n);
        m_posin += n;
    } else if (m_hfin != nullptr) {
        n = static_cast<unsigned>(readHandler_Impl(buf, 1, size, m_hfin));
        if (n < size && std::ferror(m_hfin)) m_readFailed = true;
    } else {
        return 0;
    }
    m_ired += n;
    // The checksum covers the plain bytes, before compression and encryption, as the format
    // requires.
    m_crc = static_cast<uint32_t>(::crc32(m_crc, reinterpret_cast<const Bytef*>(buf), n));
    // A source this long would need Zip64 sizes.
    if (m_ired > kZipMaxClassicValue) m_readFailed = true;
    return n;
}

unsigned TZip::sread(TState& state, char* buf, unsigned size) {
    return static_cast<TZip*>(state.param)->read(buf, size);
}

bool TZip::sflush(void* param, const char* buf, unsigned size) {
    return static_cast<TZip*>(param)->write(buf, size);
}

// Fits WRITEFUNC by turning a failed write into a count of 0, which Put then reports as
// ZIPRES_WRITING.
unsigned TZip::swrite(void* param, const char* buf, unsigned size) {
    return static_cast<TZip*>(param)->write(buf, size) ? size : 0;
}

ZRESULT TZip::open_file(const char* path) {
    if (path == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    FILE* h = openHandle_Impl(path, "rb");
    if (h == nullptr) return ZIPRES_CREATE_OPEN;
    m_hfin = h;
    // Set before open_handle runs, so that if it fails, the iclose call in Add still closes the
    // file.
    m_mustCloseHfin = true;
    return open_handle(h, 0);
}

ZRESULT TZip::open_handle(FILE* handle, uint32_t length) {
    if (handle == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    m_hfin = handle;
    // Must be cleared, because read prefers a memory source over a handle.
    m_bufin = nullptr;
    if (canSeek_Impl(handle)) {
        uint64_t size = 0;
        if (GetFileInfo_Impl(handle, &m_attr, &size, &m_atime, &m_mtime, &m_ctime, &m_dosTime) !=
            ZIPRES_SUCCESS) {
            return ZIPRES_CREATE_OPEN;
        }
        // A seekable source is taken from its beginning, wherever its position was, and `length`
        // is ignored.
        if (seekHandler_Impl(handle, 0, SEEK_SET) != 0) return ZIPRES_CREATE_OPEN;
        m_isize = static_cast<int64_t>(size);
        return ZIPRES_SUCCESS;
    }
    m_attr = kPlainFileAttributes;
    // For a source without a known size, -1 means unknown; a caller's length of 0 counts as not
    // given.
    m_isize = length == 0 ? -1 : static_cast<int64_t>(length);
    uint16_t date = 0;
    uint16_t time = 0;
    GetNow_Impl(&m_mtime, &date, &time);
    m_atime = m_ctime = m_mtime;
    m_dosTime = (static_cast<uint32_t>(date) << 16) | time;
    return ZIPRES_SUCCESS;
}

ZRESULT TZip::open_mem(const void* source, uint32_t length) {
    // Empty memory is refused, so an empty entry has to come from a file or a handle.
    if (source == nullptr || length == 0) return ZIPRES_FAULTY_ARGUMENTS;
    m_bufin = static_cast<const char*>(source);
    m_lenin = length;
    m_posin = 0;
    m_hfin = nullptr;
    m_attr = kPlainFileAttributes;
    m_isize = length;
    uint16_t date = 0;
    uint16_t time = 0;
    GetNow_Impl(&m_mtime, &date, &time);
    m_atime = m_ctime = m_mtime;
    m_dosTime = (static_cast<uint32_t>(date) << 16) | time;
    return ZIPRES_SUCCESS;
}

ZRESULT TZip::open_dir() {
    m_bufin = nullptr;
    m_hfin = nullptr;
    m_attr = kFolderAttributes;
    m_isize = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    GetNow_Impl(&m_mtime, &date, &time);
    m_atime = m_ctime = m_mtime;
    m_dosTime = (static_cast<uint32_t>(date) << 16) | time;
    return ZIPRES_SUCCESS;
}

// Closes only a file that open_file opened; a caller's handle is merely forgotten. Clearing the
// fields makes a second call harmless, which the destructor relies on.
ZRESULT TZip::iclose() {
    if (m_mustCloseHfin && m_hfin != nullptr) closeHandle_Impl(m_hfin);
    m_hfin = nullptr;
    m_mustCloseHfin = false;
    m_bufin = nullptr;
    m_lenin = 0;
    m_posin = 0;
    return ZIPRES_SUCCESS;
}

// Copies the source unchanged. m_csize is added to, not set, because Add has already counted the
// encryption header in it.
ZRESULT TZip::istore() {
    for (;;) {
        const unsigned n = read(m_buf.get(), kBufferBytes);
        if (m_readFailed) return ZIPRES_READING;
        if (n == 0) return ZIPRES_SUCCESS;
        if (!write(m_buf.get(), n)) return ZIPRES_SIZE_WRONG;
        m_csize += n;
    }
}

// Compresses the source into the archive with the stream shared by all deflated entries. A source
// of 40,000 bytes in memory arrives as 16,384, 16,384 and 7,232 bytes, and the following read of 0
// switches to Z_FINISH.
ZRESULT TZip::ideflate(zlist& entry) {
    TState& st = m_state;
    st.err = nullptr;
    if (!st.initialised) {
        // Level 8 with zlib's parameters for it; raw stream, 32 KiB window.
        if (deflateInit2(&st.stream, st.level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            st.err = "bad pack level";
            return ZIPRES_FLATION;
        }
        // From here on deflateReset restarts the stream with the same parameters, and the
        // destructor has to call deflateEnd.
        st.initialised = true;
    } else if (deflateReset(&st.stream) != Z_OK) {
        st.err = "bad pack level";
        return ZIPRES_FLATION;
    }
    if (!st.inbuf) st.inbuf.reset(new char[kBufferBytes]);
    for (;;) {
        const unsigned got = st.readfunc(st, st.inbuf.get(), kBufferBytes);
        if (m_readFailed) return ZIPRES_READING;
        const int flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        st.stream.next_in = reinterpret_cast<Bytef*>(st.inbuf.get());
        st.stream.avail_in = got;
        int zerr = Z_OK;
        // A full output buffer means deflate may hold more, so it is called until space is left
        // over. By then the input is used up and the next read may overwrite inbuf.
        do {
            st.stream.next_out = reinterpret_cast<Bytef*>(m_buf.get());
            st.stream.avail_out = kBufferBytes;
            zerr = deflate(&st.stream, flush);
            if (zerr == Z_STREAM_ERROR) {
                st.err = st.stream.msg ? st.stream.msg : "no future";
                return ZIPRES_FLATION;
            }
            const unsigned have = kBufferBytes - st.stream.avail_out;
            if (have > 0 && !st.flush_outbuf(st.param, m_buf.get(), have)) return ZIPRES_WRITING;
            m_csize += have;
        } while (st.stream.avail_out == 0);
        if (flush == Z_FINISH) {
            // Anything else after the last call means an incomplete stream that no reader could
            // finish.
            if (zerr != Z_STREAM_END) {
                st.err = "bad compressed size";
                return ZIPRES_FLATION;
            }
            break;
        }
    }
    // Changes flg only; the local header already on the target was written from lflg without this
    // bit. Add settles the difference afterwards.
    entry.flg |= kFlagLevel8;
    return ZIPRES_SUCCESS;
}

// Adds one entry. Failures up to the size check write nothing and leave the archive as it was.
// Later ones leave partial bytes in the target but record no entry, so the central directory does
// not list them.
ZRESULT TZip::Add(const char* name, const void* source, uint32_t length, ZIPFLAGS flags) {
    if (m_oerr != ZIPRES_SUCCESS) return ZIPRES_PREVIOUS_ERROR;
    if (m_hasputcen) return ZIPRES_ENDED;
    if (name == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    std::string iname(name, ::strnlen(name, kMaxNameBytes));
    if (iname.empty()) return ZIPRES_FAULTY_ARGUMENTS;
    std::replace(iname.begin(), iname.end(), '\\', '/');
    if (flags == ZIPFLAGS_FOLDER && iname.back() != '/') {
        // At the full 1,023 bytes the last one gives way to the slash, so the name stays within
        // the limit and still marks a folder.
        if (iname.size() == kMaxNameBytes) iname.pop_back();
        iname += '/';
    }
    // The classic end record counts entries in 16 bits.
    if (m_entryCount >= kZipMaxClassicEntries) return ZIPRES_FAULTY_ARGUMENTS;

    // Names with an archive suffix are stored, since compressing them again gains little. The
    // entry's name decides, not the source's path.
    const uint16_t method =
        (flags == ZIPFLAGS_FOLDER || HasZipSuffix(iname.c_str())) ? 0 : Z_DEFLATED;
    const bool encrypt = !m_password.empty() && flags != ZIPFLAGS_FOLDER;

    // These four are shared with read, istore and ideflate and must start afresh, or this entry
    // would inherit the last one's counts and checksum.
    m_ired = 0;
    m_crc = 0;
    m_csize = 0;
    m_readFailed = false;
    ZRESULT opened = ZIPRES_FAULTY_ARGUMENTS;
    switch (flags) {
        case ZIPFLAGS_PATH:
            opened = open_file(static_cast<const char*>(source));
            break;
        case ZIPFLAGS_HANDLE:
            opened = open_handle(static_cast<FILE*>(const_cast<void*>(source)), length);
            break;
        case ZIPFLAGS_MEMORY:
            opened = open_mem(source, length);
            break;
        case ZIPFLAGS_FOLDER:
            opened = open_dir();
            break;
        default:
            break;
    }
    if (opened != ZIPRES_SUCCESS) {
        iclose();
        return opened;
    }
    // A source known to be too large for 32-bit sizes is refused before a
    // byte of it is written.
    if (m_isize > static_cast<int64_t>(kZipMaxClassicValue)) {
        iclose();
        return ZIPRES_FAULTY_ARGUMENTS;
    }

    zlist z;
    z.vem = kVersionMadeBy;
    z.ver = kVersionNeeded;
    z.flg = kFlagDescriptor | (encrypt ? kFlagEncrypted : 0);
    // Engine names are UTF-8; without this flag other tools read bytes
    // above 0x7F as code page 437.
    if (std::any_of(iname.begin(), iname.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        z.flg |= kFlagUtf8Name;
    }
    z.lflg = z.flg;
    z.how = method;
    z.tim = m_dosTime;
    z.crc = 0;
    // For stored data the final size is known beforehand: 100 plain bytes announce 100, or 112
    // with encryption. For deflated data, or a source of unknown length, siz stays 0 for now.
    if (method == 0 && m_isize >= 0) {
        z.siz = static_cast<uint64_t>(m_isize) + (encrypt ? kEncryptionHeaderBytes : 0);
    }
    z.len = m_isize < 0 ? 0xFFFFFFFFu : static_cast<uint64_t>(m_isize);
    z.dsk = 0;
    z.att = 0;
    z.atx = m_attr;
    z.off = m_writ + m_ooffset;
    z.iname = iname;
    z.nam = iname.size();
    // Extended timestamp field: 13 is the data length, one flag byte plus three 4-byte times, and
    // 7 marks all three as present. The central copy below keeps the same flags but holds only the
    // modification time, hence 5.
    z.extra = {'U', 'T', 13, 0, 7};
    PutLe32(z.extra, m_mtime);
    PutLe32(z.extra, m_atime);
    PutLe32(z.extra, m_ctime);
    z.ext = z.extra.size();
    z.cextra = {'U', 'T', 5, 0, 7};
    PutLe32(z.cextra, m_mtime);
    z.cext = z.cextra.size();
    const uint64_t announcedSize = z.siz;

    const Bytes local = LocalHeader(z);
    if (!write(local.data(), local.size())) {
        iclose();
        return m_oerr != ZIPRES_SUCCESS ? m_oerr : ZIPRES_WRITING;
    }

    if (encrypt) {
        // The keys start again from the password for each entry, so every entry can be deciphered
        // by itself.
        init_keys(m_password.c_str(), m_keys);
        char header[kEncryptionHeaderBytes];
        for (unsigned i = 0; i + 1 < kEncryptionHeaderBytes; ++i) {
            header[i] = static_cast<char>((m_random() >> 7) & 0xFFu);
        }
        // With the sizes after the data, the check byte is the time's high byte.
        header[kEncryptionHeaderBytes - 1] = static_cast<char>((z.tim >> 8) & 0xFFu);
        // The header is enciphered here while m_encwriting is still false; setting it earlier
        // would make write encipher these bytes a second time.
        for (char& c : header) c = static_cast<char>(zencode(m_keys, static_cast<uint8_t>(c)));
        if (!write(header, sizeof header)) {
            iclose();
            return m_oerr != ZIPRES_SUCCESS ? m_oerr : ZIPRES_WRITING;
        }
        m_csize = kEncryptionHeaderBytes;
        m_encwriting = true;
    }

    ZRESULT data = ZIPRES_SUCCESS;
    if (flags != ZIPFLAGS_FOLDER) data = method == Z_DEFLATED ? ideflate(z) : istore();
    // Must be off before the descriptor or the next header is written, as those stay in plain
    // form.
    m_encwriting = false;
    iclose();
    if (data != ZIPRES_SUCCESS) return m_oerr != ZIPRES_SUCCESS ? m_oerr : ZIPRES_WRITING;

    z.crc = m_crc;
    z.siz = m_csize;
    z.len = m_ired;

    // Encrypted entries keep the descriptor even on a seekable target: their check byte was taken
    // from the time, which readers expect only while the descriptor flag is set.
    if (!m_ocanseek || encrypt) {
        // The local header can no longer be corrected here, so stored data must match the size it
        // announced. A stored source of unknown length announced 0 and fails unless it is empty
        // and unencrypted.
        if (method == 0 && z.siz != announcedSize) return ZIPRES_CHANGE_MIND;
        const Bytes descriptor = Descriptor(z);
        if (!write(descriptor.data(), descriptor.size())) {
            return m_oerr != ZIPRES_SUCCESS ? m_oerr : ZIPRES_WRITING;
        }
        // Drops the level bit that ideflate added, so the central header repeats the flags already
        // in the local one: 9 became 11 for an encrypted deflated entry and returns to 9.
        z.flg = z.lflg;
    } else {
        // The final sizes go into the header itself, so the descriptor flag is cleared: 8 became
        // 10 through ideflate and ends as 2 in both headers.
        z.flg = static_cast<uint16_t>(z.flg & ~kFlagDescriptor);
        z.lflg = z.flg;
        const uint64_t end = m_writ;
        // With a base of 500 and a header at archive position 200, z.off is 700 and start is 200;
        // oseek adds the base again.
        const uint64_t start = z.off - m_ooffset;
        if (!oseek(start)) return ZIPRES_UNSEEKABLE;
        m_writ = start;
        // Has the same length as the first header, since name and extra data are unchanged, so it
        // cannot run into the entry's data.
        const Bytes again = LocalHeader(z);
        const bool rewritten = write(again.data(), again.size());
        m_writ = end;
        if (!rewritten) return m_oerr != ZIPRES_SUCCESS ? m_oerr : ZIPRES_WRITING;
        if (!oseek(end)) return ZIPRES_UNSEEKABLE;
    }

    // The list owns this copy until AddCentral or FreeList deletes it. Appending at the tail keeps
    // the directory in the order of the Add calls.
    auto* record = new zlist(z);
    if (m_zfisLast != nullptr) {
        m_zfisLast->nxt = record;
    } else {
        m_zfis = record;
    }
    m_zfisLast = record;
    ++m_entryCount;
    return ZIPRES_SUCCESS;
}

// Writes one central header for each record, then the end record, and empties the list. After a
// failed write it goes on through the list only to free the rest, so the directory cannot be
// attempted again.
ZRESULT TZip::AddCentral() {
    const uint64_t start = m_writ;
    unsigned entries = 0;
    bool okay = true;
    for (zlist* z = m_zfis; z != nullptr;) {
        if (okay) {
            const Bytes central = CentralHeader(*z);
            if (write(central.data(), central.size())) {
                ++entries;
            } else {
                okay = false;
            }
        }
        zlist* next = z->nxt;
        delete z;
        z = next;
    }
    m_zfis = m_zfisLast = nullptr;
    if (!okay) return ZIPRES_WRITING;
    const Bytes end = EndRecord(entries, m_writ - start, start + m_ooffset, 0, nullptr);
    return write(end.data(), end.size()) ? ZIPRES_SUCCESS : ZIPRES_WRITING;
}

ZRESULT TZip::Close() {
    ZRESULT result = ZIPRES_SUCCESS;
    if (!m_hasputcen) result = AddCentral();
    // Set even after a failure, because the records are gone by then.
    m_hasputcen = true;
    if (m_mustCloseHfout && m_hfout != nullptr) {
        // A failed close may lose buffered bytes of the archive.
        if (closeHandle_Impl(m_hfout) != 0 && result == ZIPRES_SUCCESS) result = ZIPRES_WRITING;
        m_hfout = nullptr;
        m_mustCloseHfout = false;
    }
    return result;
}

// Finishes the archive if Close has not, so no entry can be added afterwards. The returned pointer
// is the block given to Create, and the length is the bytes used, not the block's size.
ZRESULT TZip::GetMemory(void** buffer, uint32_t* length) {
    ZRESULT central = ZIPRES_SUCCESS;
    if (!m_hasputcen) central = AddCentral();
    m_hasputcen = true;
    if (buffer != nullptr) *buffer = m_obuf;
    if (length != nullptr) *length = static_cast<uint32_t>(m_writ);
    if (m_obuf == nullptr) return ZIPRES_NOT_MEMORY_ZIP;
    // An archive whose central directory did not fit is not complete.
    return central;
}
