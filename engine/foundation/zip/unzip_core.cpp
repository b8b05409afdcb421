/*
 * Reads zip archives from memory, a path or an open handle, with Zip64 records and classic
 * encryption. The LUFILE functions hide the kind of source; unzOpenInternal finds the end record
 * through them, checks the central directory and indexes where the local headers start. A cursor
 * in unzip_s then selects the current entry, whose local header is checked against its central
 * record when it is opened. Reading pulls input through FillInput, which deciphers it, then copies
 * or inflates it while a CRC runs over the output. The CRC verdict comes only from
 * unzCloseCurrentFile, so a caller has to read to the end and look at the result of closing.
 * Offsets stored in the archive count from its start, and byte_before_the_zipfile is added just
 * before each read.
 */
#include "engine/foundation/zip/unzip_core.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr uint32_t kReadBufferBytes = 16384;
constexpr uint32_t kCommentSearchBytes = 0xFFFF;
// Each block is read 4 bytes longer than this step, so neighbouring blocks overlap and a signature
// lying across their border is still seen whole.
constexpr uint32_t kSearchBlockStep = 1024;
constexpr uint32_t kEndRecordBytes = 22;
constexpr uint32_t kZip64LocatorBytes = 20;
constexpr uint32_t kZip64EndRecordBytes = 56;
// The Zip64 end record's own size field counts the bytes after itself.
constexpr uint64_t kZip64EndRecordCountedBytes = kZip64EndRecordBytes - 12;
constexpr uint32_t kCentralHeaderBytes = 46;
constexpr uint32_t kLocalHeaderBytes = 30;
constexpr uint32_t kEncryptionHeaderBytes = 12;
// Includes the terminating zero, so names of up to 255 bytes can be looked up.
constexpr size_t kMaxLocateName = 256;

// The signatures are written as little-endian values: 0x04034B50 stands in the file as the bytes
// 50 4B 03 04.
constexpr uint32_t kLocalSignature = 0x04034B50u;
constexpr uint32_t kCentralSignature = 0x02014B50u;
constexpr uint32_t kZip64EndSignature = 0x06064B50u;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50u;
constexpr uint32_t kZip64ExtraTag = 0x0001u;
// A classic field holding this value has its real value in the Zip64 extra.
constexpr uint64_t kZip64Marker32 = 0xFFFFFFFFu;

constexpr uint32_t kFlagEncrypted = 1u;
constexpr uint32_t kFlagDataDescriptor = 8u;

// a + b <= limit without wrapping.
bool FitsBelow(uint64_t a, uint64_t b, uint64_t limit) { return a <= limit && b <= limit - a; }

// Reads exactly n bytes at an absolute position of the input.
bool ReadAt(LUFILE* f, uint64_t pos, void* buf, size_t n) {
    if (lufseek(f, static_cast<int64_t>(pos), SEEK_SET) != 0) return false;
    // With an item size of 1 the result counts bytes, so a short read at the end of the input is a
    // failure and not a partial success.
    return n == 0 || lufread(buf, 1, n, f) == n;
}

// The position of the end record, or false.
bool SearchCentralDir(LUFILE* f, uint64_t& found) {
    // Walks backwards from the end in blocks and takes the last signature in the input. An input
    // of 4 bytes or fewer never enters the loop and yields false.
    if (lufseek(f, 0, SEEK_END) != 0) return false;
    const int64_t told = luftell(f);
    if (told < 0) return false;
    const uint64_t size = static_cast<uint64_t>(told);
    const uint64_t maxBack = std::min<uint64_t>(kCommentSearchBytes, size);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kSearchBlockStep + 4]);
    if (!block) return false;
    uint64_t backRead = 4;
    while (backRead < maxBack) {
        // The first pass reaches back 4 + 1024 = 1028 bytes and the second 2052. The second block
        // covers the distances 2052 to 1024 from the end and so shares 4 bytes with the first.
        backRead = std::min<uint64_t>(backRead + kSearchBlockStep, maxBack);
        const uint64_t readPos = size - backRead;
        const uint64_t readSize = std::min<uint64_t>(kSearchBlockStep + 4, size - readPos);
        if (!ReadAt(f, readPos, block.get(), readSize)) return false;
        // Starts at readSize - 4, the last place where 4 bytes fit. The loop condition guarantees
        // a block of at least 5 bytes, so the subtraction cannot wrap.
        for (uint64_t i = readSize - 3; i-- > 0;) {
            if (block[i] == 0x50 && block[i + 1] == 0x4B && block[i + 2] == 0x05 &&
                block[i + 3] == 0x06) {
                found = readPos + i;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The state of the one entry open for reading. It owns its buffer and the inflate state, while
// file is borrowed from the archive. The input fields of stream serve stored entries as well, as
// the cursor into read_buffer.
struct file_in_zip_read_info_s {
    std::unique_ptr<uint8_t[]> read_buffer;
    z_stream stream{};
    bool stream_initialised = false;
    uint64_t offset_local_extrafield = 0;
    uint32_t size_local_extrafield = 0;
    // How much of the local extra field unzGetLocalExtrafield has already handed out.
    uint64_t pos_local_extrafield = 0;
    // Runs over the uncompressed bytes produced so far; crc32_wait is the value from the central
    // record it must reach.
    uint32_t crc32 = 0;
    uint32_t crc32_wait = 0;
    // Compressed bytes not yet fetched from the input. Bytes waiting in read_buffer are counted by
    // stream.avail_in instead.
    uint64_t rest_read_compressed = 0;
    uint64_t rest_read_uncompressed = 0;
    uint64_t pos_in_zipfile = 0;  // relative to the archive's start
    LUFILE* file = nullptr;
    uint64_t compression_method = 0;
    uint64_t byte_before_the_zipfile = 0;
    bool encrypted = false;
    // The cipher's state changes with each byte, so the data must pass through it once and in
    // order.
    uint64_t keys[3] = {0, 0, 0};
    uint32_t encheadleft = 0;
    uint8_t crcenctest = 0;
    uint64_t total_out = 0;
    // The deflate stream gave Z_STREAM_END.
    bool stream_ended = false;
    // The data was found to end exactly at the declared size.
    bool end_checked = false;
};

// Opens one of three kinds of source. A path is opened here and closed again by lufclose, while a
// handle stays the caller's. A memory block is not copied and must outlive the LUFILE. On failure
// the result is null and err, if given, names the cause.
LUFILE* lufopen(const void* z, uint32_t len, ZIPFLAGS flags, ZRESULT* err) {
    ZRESULT dummy = 0;
    if (err == nullptr) err = &dummy;
    *err = ZIPRES_SUCCESS;
    if (flags != ZIPFLAGS_HANDLE && flags != ZIPFLAGS_PATH && flags != ZIPFLAGS_MEMORY) {
        *err = ZIPRES_FAULTY_ARGUMENTS;
        return nullptr;
    }
    auto* f = new (std::nothrow) LUFILE;
    if (f == nullptr) {
        *err = ZIPRES_ALLOCATE;
        return nullptr;
    }
    if (flags == ZIPFLAGS_MEMORY) {
        f->is_handle = false;
        f->canseek = true;
        f->buf = static_cast<const uint8_t*>(z);
        // A null block counts as empty whatever length was passed, so later reads return 0 and
        // never touch the pointer.
        f->len = z ? len : 0;
        return f;
    }
    FILE* h = nullptr;
    if (flags == ZIPFLAGS_HANDLE) {
        h = static_cast<FILE*>(const_cast<void*>(z));
        if (h == nullptr) {
            delete f;
            *err = ZIPRES_FAULTY_ARGUMENTS;
            return nullptr;
        }
        // Only the handle passed in by a caller is tested this way, and it stays open on refusal.
        if (GetFilePos_Impl(h) == kZipNoPosition) {
            delete f;
            *err = ZIPRES_UNSEEKABLE;
            return nullptr;
        }
    } else {
        h = openHandle_Impl(static_cast<const char*>(z), "rb");
        if (h == nullptr) {
            delete f;
            *err = ZIPRES_CREATE_OPEN;
            return nullptr;
        }
        f->mustclosehandle = true;
    }
    f->is_handle = true;
    f->h = h;
    f->canseek = canSeek_Impl(h);
    if (f->canseek) {
        // An archive may begin in the middle of a handle. The position at opening becomes offset 0
        // for luftell and lufseek.
        const off_t pos = ::ftello(h);
        f->initial_offset = pos < 0 ? 0 : static_cast<uint64_t>(pos);
    }
    return f;
}

// Closes the underlying handle only if lufopen opened it, but frees the LUFILE in either case.
int lufclose(LUFILE* stream) {
    if (stream == nullptr) return EOF;
    if (stream->mustclosehandle) closeHandle_Impl(stream->h);
    delete stream;
    return 0;
}

int luferror(LUFILE* stream) { return stream && stream->is_handle && stream->herr ? 1 : 0; }

// Positions count from where the source stood when it was opened. A handle that cannot seek
// reports 0, and a failing ftello gives -1.
int64_t luftell(LUFILE* stream) {
    if (stream->is_handle) {
        if (!stream->canseek) return 0;
        const off_t pos = ::ftello(stream->h);
        if (pos < 0) return -1;
        return static_cast<int64_t>(static_cast<uint64_t>(pos) - stream->initial_offset);
    }
    return static_cast<int64_t>(stream->pos);
}

// Only SEEK_SET needs the initial offset, since the other two modes do not name a position from
// the start. For memory nothing is checked here: a position past the end, or a negative one
// wrapped to a huge unsigned value, simply makes lufread return 0.
int lufseek(LUFILE* stream, int64_t offset, int whence) {
    if (stream->is_handle) {
        if (!stream->canseek) return kLufSeekRefused;
        if (whence == SEEK_SET) {
            if (offset < 0) return -1;
            return seekHandler_Impl(
                stream->h, static_cast<int64_t>(stream->initial_offset) + offset, SEEK_SET);
        }
        return seekHandler_Impl(stream->h, offset, whence);
    }
    switch (whence) {
        case SEEK_SET:
            stream->pos = static_cast<uint64_t>(offset);
            break;
        case SEEK_CUR:
            stream->pos += static_cast<uint64_t>(offset);
            break;
        case SEEK_END:
            stream->pos = stream->len + static_cast<uint64_t>(offset);
            break;
        default:
            return -1;
    }
    return 0;
}

// Counts whole items, as fread does, but moves on by every byte copied. With items of 4 bytes, 3
// wanted and 10 bytes left, it copies 10 and returns 2.
size_t lufread(void* ptr, size_t size, size_t n, LUFILE* stream) {
    if (size == 0 || n == 0) return 0;
    if (stream->is_handle) return readHandler_Impl(ptr, size, n, stream->h);
    // Must come before the subtraction below, which would wrap for a position beyond the end.
    if (stream->pos >= stream->len) return 0;
    const uint64_t wanted = static_cast<uint64_t>(size) * n;
    const uint64_t available = stream->len - stream->pos;
    const uint64_t copied = std::min(wanted, available);
    std::memcpy(ptr, stream->buf + stream->pos, copied);
    stream->pos += copied;
    return static_cast<size_t>(copied / size);
}

namespace {

// The data of an extra field's Zip64 block: [begin, end) inside extra, cut
// at the field's end. False when the field has none.
bool FindZip64Block(const std::vector<uint8_t>& extra, size_t& begin, size_t& end) {
    size_t pos = 0;
    // An extra field is a chain of blocks, each with a 2-byte tag, a 2-byte size and its data. A
    // rest of fewer than 4 bytes cannot hold another block and ends the search.
    while (pos + 4 <= extra.size()) {
        const uint32_t tag = UTL_get_le16(&extra[pos]);
        const size_t size = UTL_get_le16(&extra[pos + 2]);
        if (tag == kZip64ExtraTag) {
            begin = pos + 4;
            end = std::min(extra.size(), pos + 4 + size);
            return true;
        }
        // Moves on by at least 4, so even blocks of size 0 cannot keep the loop running. A block
        // of size 5 at position 0 leads to position 9.
        pos += 4 + size;
    }
    return false;
}

// Takes the values whose classic fields hold the Zip64 marker from the
// record's Zip64 extra field, in the order the format lists them. False when
// a marked value is missing.
bool ApplyZip64Extra(const std::vector<uint8_t>& extra, unz_file_info& fi, uint64_t& localOffset) {
    size_t p = 0;
    size_t blockEnd = 0;
    if (!FindZip64Block(extra, p, blockEnd)) return false;
    for (uint64_t* value : {&fi.uncompressed_size, &fi.compressed_size, &localOffset}) {
        // Unmarked values are absent from the block and must not use up 8 bytes of it. If only the
        // offset is marked, it is the first value in the block.
        if (*value != kZip64Marker32) continue;
        if (p + 8 > blockEnd) return false;
        *value = UTL_get_le64(&extra[p]);
        p += 8;
    }
    return true;
}

// Reads the central record at `relative` (from the archive's start). The
// record with its name, extra field and comment must lie inside the central
// directory.
int ReadRecordAt(unzip_s* s, uint64_t relative, unz_file_info* info,
                 unz_file_info_internal* internal, char* name, uint32_t nameSize, void* extra,
                 uint32_t extraSize, char* comment, uint32_t commentSize) {
    // Both bounds checks work on positions relative to the archive's start; only `at` is a
    // position in the input. A failed read gives UNZ_ERRNO, while contents that break the format
    // give UNZ_BADZIPFILE.
    const uint64_t centralEnd = s->offset_central_dir + s->size_central_dir;
    if (!FitsBelow(relative, kCentralHeaderBytes, centralEnd)) return UNZ_BADZIPFILE;
    const uint64_t at = relative + s->byte_before_the_zipfile;
    uint8_t head[kCentralHeaderBytes];
    if (!ReadAt(s->file, at, head, sizeof head)) return UNZ_ERRNO;
    if (UTL_get_le32(head) != kCentralSignature) return UNZ_BADZIPFILE;
    unz_file_info fi;
    fi.version = UTL_get_le16(head + 4);
    fi.version_needed = UTL_get_le16(head + 6);
    fi.flag = UTL_get_le16(head + 8);
    fi.compression_method = UTL_get_le16(head + 10);
    fi.dosDate = UTL_get_le32(head + 12);
    fi.crc = UTL_get_le32(head + 16);
    fi.compressed_size = UTL_get_le32(head + 20);
    fi.uncompressed_size = UTL_get_le32(head + 24);
    fi.size_filename = UTL_get_le16(head + 28);
    fi.size_file_extra = UTL_get_le16(head + 30);
    fi.size_file_comment = UTL_get_le16(head + 32);
    fi.disk_num_start = UTL_get_le16(head + 34);
    fi.internal_fa = UTL_get_le16(head + 36);
    fi.external_fa = UTL_get_le32(head + 38);
    unz_file_info_internal fii;
    fii.offset_curfile = UTL_get_le32(head + 42);
    // Three 16-bit lengths add up to at most 196605, and the sum must still fit before the
    // directory's end.
    const uint64_t variable = fi.size_filename + fi.size_file_extra + fi.size_file_comment;
    if (!FitsBelow(relative + kCentralHeaderBytes, variable, centralEnd)) return UNZ_BADZIPFILE;

    uint64_t pos = at + kCentralHeaderBytes;
    if (name != nullptr && nameSize > 0) {
        // A long name is cut so that the terminator still fits. The stored length in size_filename
        // stays whole, which lets callers detect the cut. A nameSize of 0 is excluded above
        // because the subtraction would wrap.
        const uint64_t n = std::min<uint64_t>(fi.size_filename, nameSize - 1);
        if (!ReadAt(s->file, pos, name, n)) return UNZ_ERRNO;
        name[n] = '\0';
    }
    // Steps over the full stored name, not just the part that was copied out.
    pos += fi.size_filename;
    if (fi.uncompressed_size == kZip64Marker32 || fi.compressed_size == kZip64Marker32 ||
        fii.offset_curfile == kZip64Marker32) {
        // The whole extra field is read into a buffer of its own, because the caller may have
        // asked for none of it or only a part.
        std::vector<uint8_t> zip64(fi.size_file_extra);
        if (!ReadAt(s->file, pos, zip64.data(), zip64.size())) return UNZ_ERRNO;
        if (!ApplyZip64Extra(zip64, fi, fii.offset_curfile)) return UNZ_BADZIPFILE;
    }
    if (extra != nullptr && extraSize > 0) {
        // The extra field is binary, so it gets no terminator and may fill the caller's buffer
        // completely.
        const uint64_t n = std::min<uint64_t>(fi.size_file_extra, extraSize);
        if (!ReadAt(s->file, pos, extra, n)) return UNZ_ERRNO;
    }
    pos += fi.size_file_extra;
    if (comment != nullptr && commentSize > 0) {
        const uint64_t n = std::min<uint64_t>(fi.size_file_comment, commentSize - 1);
        if (!ReadAt(s->file, pos, comment, n)) return UNZ_ERRNO;
        comment[n] = '\0';
    }
    // Filled only once everything has succeeded, so after an error the caller's structures are
    // unchanged. The text buffers may already have been written by then.
    if (info) *info = fi;
    if (internal) *internal = fii;
    return UNZ_OK;
}

int ReadCurrentRecord(unzip_s* s, unz_file_info* info, unz_file_info_internal* internal, char* name,
                      uint32_t nameSize, void* extra, uint32_t extraSize, char* comment,
                      uint32_t commentSize) {
    return ReadRecordAt(s, s->pos_in_central_dir, info, internal, name, nameSize, extra, extraSize,
                        comment, commentSize);
}

// The distance to the next central record. A name of 5 bytes and an extra field of 9 give 46 + 5 +
// 9 = 60.
uint64_t RecordBytes(const unz_file_info& fi) {
    return kCentralHeaderBytes + fi.size_filename + fi.size_file_extra + fi.size_file_comment;
}

// What the end records say about the central directory. `end` is where the
// directory must end at the latest: the end record, or the Zip64 end record.
struct CentralDirectory {
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
    uint64_t end = 0;
    uint64_t comment = 0;
};

// Accepts a record only if it lies wholly before its locator. Fields of cd may already be
// overwritten when it returns false, so its values count only after a true result.
bool ReadZip64EndRecordAt(LUFILE* f, uint64_t at, uint64_t locatorAt, CentralDirectory& cd) {
    uint8_t record[kZip64EndRecordBytes];
    if (!FitsBelow(at, kZip64EndRecordBytes, locatorAt) || !ReadAt(f, at, record, sizeof record))
        return false;
    if (UTL_get_le32(record) != kZip64EndSignature) return false;
    const uint64_t counted = UTL_get_le64(record + 4);
    // The size field leaves out the 12 bytes up to and including itself, so the smallest record
    // says 44. The check above has already shown that at + 56 does not pass the locator, so at +
    // 12 cannot wrap.
    if (counted < kZip64EndRecordCountedBytes || !FitsBelow(at + 12, counted, locatorAt))
        return false;
    const uint32_t thisDisk = UTL_get_le32(record + 16);
    const uint32_t centralDisk = UTL_get_le32(record + 20);
    const uint64_t entriesHere = UTL_get_le64(record + 24);
    cd.entries = UTL_get_le64(record + 32);
    cd.size = UTL_get_le64(record + 40);
    cd.offset = UTL_get_le64(record + 48);
    cd.end = at;
    // Archives split over several disks are refused: both disk numbers must be 0 and the two
    // counts must agree.
    return thisDisk == 0 && centralDisk == 0 && entriesHere == cd.entries;
}

// Reads the end record at `at` and, when a Zip64 locator precedes it, the
// Zip64 end record, whose values then replace the classic ones (which may
// hold markers). A locator without a sound record fails.
bool ReadEndRecords(LUFILE* f, uint64_t at, CentralDirectory& cd) {
    uint8_t end[kEndRecordBytes];
    if (!ReadAt(f, at, end, sizeof end)) return false;
    // The comment length exists only in the classic end record, so it is taken before the Zip64
    // branch can return.
    cd.comment = UTL_get_le16(end + 20);
    uint8_t locator[kZip64LocatorBytes];
    if (at >= kZip64LocatorBytes && ReadAt(f, at - kZip64LocatorBytes, locator, sizeof locator) &&
        UTL_get_le32(locator) == kZip64LocatorSignature) {
        const uint64_t locatorAt = at - kZip64LocatorBytes;
        // The Zip64 end record must be on disk 0, and the archive may have one disk at most.
        if (UTL_get_le32(locator + 4) != 0 || UTL_get_le32(locator + 16) > 1) return false;
        // The record normally sits right before its locator, which also
        // holds when data was put before the archive; otherwise take the
        // offset the locator gives.
        if (locatorAt >= kZip64EndRecordBytes &&
            ReadZip64EndRecordAt(f, locatorAt - kZip64EndRecordBytes, locatorAt, cd)) {
            return true;
        }
        return ReadZip64EndRecordAt(f, UTL_get_le64(locator + 8), locatorAt, cd);
    }
    const uint32_t thisDisk = UTL_get_le16(end + 4);
    const uint32_t centralDisk = UTL_get_le16(end + 6);
    const uint32_t entriesHere = UTL_get_le16(end + 8);
    // Without a locator the classic values are taken as they stand, so a count of 65535 means
    // exactly that many entries.
    cd.entries = UTL_get_le16(end + 10);
    cd.size = UTL_get_le32(end + 12);
    cd.offset = UTL_get_le32(end + 16);
    cd.end = at;
    return thisDisk == 0 && centralDisk == 0 && entriesHere == cd.entries;
}

// Walks every central record once and keeps where each local header
// starts. The count must match the records: a directory that holds
// further records after the counted ones is refused rather than listed in
// part.
bool IndexCentralDirectory(unzip_s* s) {
    std::vector<uint64_t>& starts = s->local_starts;
    starts.clear();
    // unzOpenInternal has already limited the count by the directory's size, so a small file
    // cannot demand a huge reservation. A failed one throws, and the caller catches it.
    starts.reserve(static_cast<size_t>(s->gi.number_entry));
    uint64_t pos = s->offset_central_dir;
    for (uint64_t i = 0; i < s->gi.number_entry; ++i) {
        unz_file_info fi;
        unz_file_info_internal fii;
        if (ReadRecordAt(s, pos, &fi, &fii, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        starts.push_back(fii.offset_curfile);
        pos += RecordBytes(fi);
    }
    uint8_t next[4];
    // Looks for one more record signature right behind the counted ones, as far as the directory
    // has room for it.
    if (FitsBelow(pos, sizeof next, s->offset_central_dir + s->size_central_dir) &&
        ReadAt(s->file, pos + s->byte_before_the_zipfile, next, sizeof next) &&
        UTL_get_le32(next) == kCentralSignature) {
        return false;
    }
    // The directory may list entries in any order, but the local header check searches this list
    // with std::equal_range, which needs it sorted.
    std::sort(starts.begin(), starts.end());
    return true;
}

}  // namespace

// Takes over fin as soon as it is called: any failure closes it, and later unzClose does. The
// result is null on failure.
unzip_s* unzOpenInternal(LUFILE* fin) {
    if (fin == nullptr) return nullptr;
    uint64_t central = 0;
    CentralDirectory cd;
    bool ok = SearchCentralDir(fin, central) && ReadEndRecords(fin, central, cd);
    // Every record takes at least its fixed part, which bounds the count by
    // the directory's size before anything is allocated for it.
    ok = ok && FitsBelow(cd.offset, cd.size, cd.end) && cd.entries <= cd.size / kCentralHeaderBytes;
    if (!ok) {
        lufclose(fin);
        return nullptr;
    }
    auto* s = new (std::nothrow) unzip_s;
    if (s == nullptr) {
        lufclose(fin);
        return nullptr;
    }
    s->file = fin;
    s->gi.number_entry = cd.entries;
    s->gi.size_comment = cd.comment;
    // The bytes in front of the archive are the gap between where the directory ends and where its
    // own offsets say it ends. With offset 300, size 60 and the end record at 1360, the gap is
    // 1360 - 360 = 1000. FitsBelow has ruled out a negative gap.
    s->byte_before_the_zipfile = cd.end - (cd.offset + cd.size);
    s->central_pos = central;
    s->size_central_dir = cd.size;
    s->offset_central_dir = cd.offset;
    bool indexed = false;
    try {
        indexed = IndexCentralDirectory(s);
    } catch (const std::bad_alloc&) {
        indexed = false;
    }
    if (!indexed) {
        // s already holds fin, so unzClose releases both and fin must not be closed separately.
        unzClose(s);
        return nullptr;
    }
    // The result is ignored on purpose: an archive without entries has no first record, but still
    // opens, with no current entry.
    unzGoToFirstFile(s);
    return s;
}

int unzClose(unzip_s* file) {
    if (file == nullptr) return UNZ_PARAMERROR;
    // The open entry goes first, while the archive it belongs to still exists. Its CRC result is
    // dropped here, so a caller who needs it closes the entry itself.
    if (file->pfile_in_zip_read) unzCloseCurrentFile(file);
    lufclose(file->file);
    delete file;
    return UNZ_OK;
}

int unzGetGlobalInfo(unzip_s* file, unz_global_info* info) {
    if (file == nullptr || info == nullptr) return UNZ_PARAMERROR;
    *info = file->gi;
    return UNZ_OK;
}

// Sets the cursor to the first record and caches its information. An empty archive returns
// UNZ_BADZIPFILE and leaves current_file_ok false.
int unzGoToFirstFile(unzip_s* file) {
    if (file == nullptr) return UNZ_PARAMERROR;
    file->pos_in_central_dir = file->offset_central_dir;
    file->num_file = 0;
    const int err = ReadCurrentRecord(file, &file->cur_file_info, &file->cur_file_info_internal,
                                      nullptr, 0, nullptr, 0, nullptr, 0);
    file->current_file_ok = err == UNZ_OK;
    return err;
}

int unzGoToNextFile(unzip_s* file) {
    if (file == nullptr) return UNZ_PARAMERROR;
    if (!file->current_file_ok) return UNZ_END_OF_LIST_OF_FILE;
    // Checked before anything moves, so at the end of the list the last entry remains the current
    // one.
    if (file->num_file + 1 >= file->gi.number_entry) return UNZ_END_OF_LIST_OF_FILE;
    // Uses the lengths cached from the present record, so it must run before ReadCurrentRecord
    // replaces them. If that read fails, current_file_ok turns false and further steps report the
    // end of the list.
    file->pos_in_central_dir += RecordBytes(file->cur_file_info);
    file->num_file++;
    const int err = ReadCurrentRecord(file, &file->cur_file_info, &file->cur_file_info_internal,
                                      nullptr, 0, nullptr, 0, nullptr, 0);
    file->current_file_ok = err == UNZ_OK;
    return err;
}

// Scans the directory from its first record and compares names byte by byte; the case argument has
// no effect. A match becomes the current entry, and without one the old cursor is put back.
int unzLocateFile(unzip_s* file, const char* name, int /*caseSensitivity*/) {
    if (file == nullptr || name == nullptr) return UNZ_PARAMERROR;
    const size_t length = std::strlen(name);
    if (length >= kMaxLocateName) return UNZ_PARAMERROR;

    const uint64_t savedNum = file->num_file;
    const uint64_t savedPos = file->pos_in_central_dir;
    const bool savedOk = file->current_file_ok;
    const unz_file_info savedInfo = file->cur_file_info;
    const unz_file_info_internal savedInternal = file->cur_file_info_internal;

    int err = unzGoToFirstFile(file);
    while (err == UNZ_OK) {
        char current[kMaxLocateName];
        err = ReadCurrentRecord(file, nullptr, nullptr, current, sizeof current, nullptr, 0,
                                nullptr, 0);
        if (err != UNZ_OK) break;
        // The stored length takes part, so a longer name cut to the buffer
        // never matches a shorter one.
        if (file->cur_file_info.size_filename == length && std::memcmp(current, name, length) == 0)
            return UNZ_OK;
        err = unzGoToNextFile(file);
    }
    // A read error during the scan ends here too, so it is reported like a name that was not
    // found.
    file->num_file = savedNum;
    file->pos_in_central_dir = savedPos;
    file->current_file_ok = savedOk;
    file->cur_file_info = savedInfo;
    file->cur_file_info_internal = savedInternal;
    return UNZ_END_OF_LIST_OF_FILE;
}

int unzGetCurrentFileInfo(unzip_s* file, unz_file_info* info, char* name, uint32_t nameSize,
                          void* extra, uint32_t extraSize, char* comment, uint32_t commentSize) {
    if (file == nullptr) return UNZ_PARAMERROR;
    if (!file->current_file_ok) return UNZ_END_OF_LIST_OF_FILE;
    // Reads the record from the input again, since the cached information holds no name, extra
    // field or comment.
    return ReadCurrentRecord(file, info, nullptr, name, nameSize, extra, extraSize, comment,
                             commentSize);
}

namespace {

// The sizes of a local header whose classic fields hold the Zip64 marker:
// the local Zip64 extra field holds both, uncompressed first.
bool ApplyLocalZip64Extra(const std::vector<uint8_t>& extra, uint64_t& uncompressed,
                          uint64_t& compressed) {
    size_t begin = 0;
    size_t end = 0;
    // Unlike in the central record, both sizes must be present here, 8 bytes each. Their places
    // are therefore fixed and do not depend on which of them is marked.
    if (!FindZip64Block(extra, begin, end) || end - begin < 16) return false;
    if (uncompressed == kZip64Marker32) uncompressed = UTL_get_le64(&extra[begin]);
    if (compressed == kZip64Marker32) compressed = UTL_get_le64(&extra[begin + 8]);
    return true;
}

}  // namespace

// Compares the current entry's local header with its central record before any data is used. The
// outputs, each of which may be null, are set only on success: the bytes between the fixed header
// and the data, and the place and size of the local extra field.
int unzlocal_CheckCurrentFileCoherencyHeader(unzip_s* s, uint32_t* sizeVar,
                                             uint64_t* offsetLocalExtra, uint32_t* sizeLocalExtra) {
    if (s == nullptr || !s->current_file_ok) return UNZ_PARAMERROR;
    const unz_file_info& fi = s->cur_file_info;
    const uint64_t start = s->cur_file_info_internal.offset_curfile;
    // Entries never share bytes: two central records on one local header
    // would hand out the same data again and again.
    const auto same = std::equal_range(s->local_starts.begin(), s->local_starts.end(), start);
    // The range is empty if the start is not in the index and longer than 1 if several records
    // point to it.
    if (same.second - same.first != 1) return UNZ_BADZIPFILE;
    // An entry may reach up to the next local header, or up to the central directory if it is the
    // last. With starts 0 and 500 and the directory at 900, the first entry has to end by 500 and
    // the second by 900.
    const uint64_t next =
        same.second == s->local_starts.end() ? s->offset_central_dir : *same.second;
    if (!FitsBelow(start, kLocalHeaderBytes, next)) return UNZ_BADZIPFILE;

    const uint64_t at = start + s->byte_before_the_zipfile;
    uint8_t head[kLocalHeaderBytes];
    if (!ReadAt(s->file, at, head, sizeof head)) return UNZ_ERRNO;
    if (UTL_get_le32(head) != kLocalSignature) return UNZ_BADZIPFILE;
    const uint32_t flag = UTL_get_le16(head + 6);
    const uint32_t method = UTL_get_le16(head + 8);
    if (method != fi.compression_method || (method != 0 && method != Z_DEFLATED))
        return UNZ_BADZIPFILE;
    // The exclusive or leaves only the bits that differ, so both headers must agree on whether the
    // entry is encrypted.
    if (((flag ^ fi.flag) & kFlagEncrypted) != 0) return UNZ_BADZIPFILE;
    const uint32_t nameLength = UTL_get_le16(head + 26);
    const uint32_t extraLength = UTL_get_le16(head + 28);
    if (nameLength != fi.size_filename) return UNZ_BADZIPFILE;
    const uint64_t dataStart = start + kLocalHeaderBytes + nameLength + extraLength;
    // The first comparison protects the second, whose subtraction would wrap if the data started
    // beyond next.
    if (dataStart > next || fi.compressed_size > next - dataStart) return UNZ_BADZIPFILE;

    std::vector<uint8_t> localName(nameLength);
    std::vector<uint8_t> centralName(nameLength);
    // Both names are read in full, as the cached record holds only the length. Equal lengths were
    // established above, so one buffer size serves both.
    if (!ReadAt(s->file, at + kLocalHeaderBytes, localName.data(), nameLength) ||
        !ReadAt(s->file, s->pos_in_central_dir + s->byte_before_the_zipfile + kCentralHeaderBytes,
                centralName.data(), nameLength)) {
        return UNZ_ERRNO;
    }
    if (localName != centralName) return UNZ_BADZIPFILE;

    // With a data descriptor the local header may hold placeholders, so CRC and sizes come from
    // the central record alone.
    if ((flag & kFlagDataDescriptor) == 0) {
        uint64_t compressed = UTL_get_le32(head + 18);
        uint64_t uncompressed = UTL_get_le32(head + 22);
        if (compressed == kZip64Marker32 || uncompressed == kZip64Marker32) {
            std::vector<uint8_t> extra(extraLength);
            if (!ReadAt(s->file, at + kLocalHeaderBytes + nameLength, extra.data(), extraLength))
                return UNZ_ERRNO;
            if (!ApplyLocalZip64Extra(extra, uncompressed, compressed)) return UNZ_BADZIPFILE;
        }
        if (UTL_get_le32(head + 14) != fi.crc || compressed != fi.compressed_size ||
            uncompressed != fi.uncompressed_size) {
            return UNZ_BADZIPFILE;
        }
    }
    if (sizeVar) *sizeVar = nameLength + extraLength;
    if (offsetLocalExtra) *offsetLocalExtra = start + kLocalHeaderBytes + nameLength;
    if (sizeLocalExtra) *sizeLocalExtra = extraLength;
    return UNZ_OK;
}

// Prepares the current entry for reading. Only one entry can be open at a time, so an earlier one
// is closed first and its CRC result is lost.
int unzOpenCurrentFile(unzip_s* file, const char* password) {
    if (file == nullptr || !file->current_file_ok) return UNZ_PARAMERROR;
    if (file->pfile_in_zip_read) unzCloseCurrentFile(file);

    uint32_t sizeVar = 0;
    uint64_t offsetExtra = 0;
    uint32_t sizeExtra = 0;
    if (unzlocal_CheckCurrentFileCoherencyHeader(file, &sizeVar, &offsetExtra, &sizeExtra) !=
        UNZ_OK) {
        // Every failure of the check, a read error included, reaches the caller as UNZ_BADZIPFILE.
        return UNZ_BADZIPFILE;
    }
    auto* p = new (std::nothrow) file_in_zip_read_info_s;
    if (p == nullptr) return UNZ_INTERNALERROR;
    p->read_buffer.reset(new (std::nothrow) uint8_t[kReadBufferBytes]);
    if (!p->read_buffer) {
        delete p;
        return UNZ_INTERNALERROR;
    }
    const unz_file_info& fi = file->cur_file_info;
    p->offset_local_extrafield = offsetExtra;
    p->size_local_extrafield = sizeExtra;
    p->crc32_wait = static_cast<uint32_t>(fi.crc);
    p->compression_method = fi.compression_method;
    p->file = file->file;
    p->byte_before_the_zipfile = file->byte_before_the_zipfile;
    if (fi.compression_method == Z_DEFLATED) {
        // Negative window bits tell zlib to expect a raw deflate stream, without its own header
        // and checksum, as zip entries store it.
        if (inflateInit2(&p->stream, -MAX_WBITS) != Z_OK) {
            delete p;
            return UNZ_INTERNALERROR;
        }
        p->stream_initialised = true;
    }
    p->rest_read_compressed = fi.compressed_size;
    p->rest_read_uncompressed = fi.uncompressed_size;
    // The data starts behind the fixed header, the name and the local extra field. With offset 0,
    // a name of 5 bytes and 9 bytes of extra field that is 30 + 14 = 44.
    p->pos_in_zipfile = file->cur_file_info_internal.offset_curfile + kLocalHeaderBytes + sizeVar;
    p->encrypted = (fi.flag & 1u) != 0;
    if (p->encrypted) {
        init_keys(password ? password : "", p->keys);
        p->encheadleft = kEncryptionHeaderBytes;
        // The last byte of the encryption header repeats a known value. With a data descriptor it
        // is the high byte of the MS-DOS time, as the CRC comes only after the data; otherwise it
        // is the top byte of the CRC. A dosDate of 0x576EB1AC gives 0xB1.
        p->crcenctest = (fi.flag & 8u) ? static_cast<uint8_t>((fi.dosDate >> 8) & 0xFFu)
                                       : static_cast<uint8_t>((fi.crc >> 24) & 0xFFu);
    }
    // Attached last, so an open that fails partway leaves the archive without an open entry.
    file->pfile_in_zip_read = p;
    return UNZ_OK;
}

namespace {

// Refills the input of an open entry once it ran dry, deciphering as it
// goes. False on a read error.
bool FillInput(file_in_zip_read_info_s* p) {
    // Also returns true when the compressed data is used up. Callers must therefore look at
    // avail_in to tell fresh input from the end.
    if (p->stream.avail_in > 0 || p->rest_read_compressed == 0) return true;
    const uint32_t want =
        static_cast<uint32_t>(std::min<uint64_t>(kReadBufferBytes, p->rest_read_compressed));
    // Seeks to its own position each time, so reads of headers or comments between two calls do
    // not disturb the entry.
    if (!ReadAt(p->file, p->pos_in_zipfile + p->byte_before_the_zipfile, p->read_buffer.get(),
                want))
        return false;
    p->pos_in_zipfile += want;
    p->rest_read_compressed -= want;
    if (p->encrypted) {
        // Deciphers the whole block on arrival. Everything that later takes bytes from read_buffer
        // sees plain data, the encryption header included.
        for (uint32_t i = 0; i < want; ++i) p->read_buffer[i] = zdecode(p->keys, p->read_buffer[i]);
    }
    p->stream.next_in = p->read_buffer.get();
    p->stream.avail_in = want;
    return true;
}

// Skips the encryption header and checks its last byte.
int SkipEncryptionHeader(file_in_zip_read_info_s* p) {
    // Does nothing for a plain entry, where encheadleft is 0, or once the header is through.
    while (p->encheadleft > 0) {
        if (!FillInput(p)) return UNZ_ERRNO;
        // The compressed data is shorter than the 12 header bytes.
        if (p->stream.avail_in == 0) return UNZ_BADZIPFILE;
        const uint32_t n = std::min(p->encheadleft, p->stream.avail_in);
        const uint8_t last = p->stream.next_in[n - 1];
        p->stream.next_in += n;
        p->stream.avail_in -= n;
        p->encheadleft -= n;
        // Only one byte is compared, so about 1 wrong password in 256 gets past this point and
        // shows up later as broken data or a wrong CRC.
        if (p->encheadleft == 0 && last != p->crcenctest) return UNZ_PASSWORD;
    }
    return UNZ_OK;
}

// Once the declared size is out, the data must end there as well: stored
// data with no byte left, a deflate stream that reaches its end without
// one more byte of output. Otherwise the entry holds more than it declares
// (a bomb behind a small size) and nothing beyond the size is produced.
int CheckDataEnds(file_in_zip_read_info_s* p) {
    // A check that succeeded is remembered, so further reads at the end cost nothing.
    if (p->end_checked) return UNZ_OK;
    // An entry with a declared size of 0 arrives here before any read has skipped the header.
    const int header = SkipEncryptionHeader(p);
    if (header != UNZ_OK) return header;
    if (p->compression_method == 0) {
        if (p->stream.avail_in != 0 || p->rest_read_compressed != 0) return UNZ_BADZIPFILE;
    } else {
        while (!p->stream_ended) {
            if (!FillInput(p)) return UNZ_ERRNO;
            uint8_t beyond = 0;
            const uint32_t inBefore = p->stream.avail_in;
            // Gives inflate room for a single byte that must stay unused. The stream may still
            // need calls to take in its closing bits, but if it fills that byte the entry is
            // longer than declared.
            p->stream.next_out = &beyond;
            p->stream.avail_out = 1;
            const int zerr = inflate(&p->stream, Z_SYNC_FLUSH);
            if (p->stream.avail_out == 0) return UNZ_BADZIPFILE;
            if (zerr == Z_STREAM_END) {
                p->stream_ended = true;
            } else if ((zerr != Z_OK && zerr != Z_BUF_ERROR) || p->stream.avail_in == inBefore) {
                // Broken, or cut off before its end.
                return UNZ_BADZIPFILE;
            }
        }
    }
    // unzCloseCurrentFile compares the CRC only when this is set.
    p->end_checked = true;
    return UNZ_OK;
}

}  // namespace

// Returns the number of bytes produced, 0 at the end of the entry or for a len of 0, and a
// negative code on error. It keeps going until len bytes are out or the entry ends, so a short
// count means the end. reachedEof separates the two cases of 0.
int unzReadCurrentFile(unzip_s* file, void* buf, uint32_t len, bool* reachedEof) {
    if (reachedEof) *reachedEof = false;
    if (file == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    if (p == nullptr) return UNZ_PARAMERROR;
    if (!p->read_buffer) return UNZ_END_OF_LIST_OF_FILE;
    if (p->rest_read_uncompressed == 0) {
        const int ends = CheckDataEnds(p);
        if (ends != UNZ_OK) return ends;
        if (reachedEof) *reachedEof = true;
        return 0;
    }
    if (len == 0) return 0;
    // Output is capped at what the entry still declares, so inflate never gets room for more than
    // that.
    if (len > p->rest_read_uncompressed) len = static_cast<uint32_t>(p->rest_read_uncompressed);

    auto* out = static_cast<uint8_t*>(buf);
    uint32_t room = len;
    uint32_t produced = 0;
    while (room > 0) {
        if (!FillInput(p)) return UNZ_ERRNO;
        if (p->encheadleft > 0) {
            const int header = SkipEncryptionHeader(p);
            if (header != UNZ_OK) return header;
            // Goes back for input, because the header may have used up everything in the buffer.
            continue;
        }
        // The entry's data ended before its declared size was produced.
        if (p->stream.avail_in == 0 && p->rest_read_compressed == 0 && p->compression_method == 0) {
            return UNZ_BADZIPFILE;
        }
        uint32_t made = 0;
        int zerr = Z_OK;
        if (p->compression_method == 0) {
            made = std::min(room, p->stream.avail_in);
            std::memcpy(out, p->stream.next_in, made);
            p->stream.next_in += made;
            p->stream.avail_in -= made;
        } else {
            const uint32_t inBefore = p->stream.avail_in;
            p->stream.next_out = out;
            p->stream.avail_out = room;
            zerr = inflate(&p->stream, Z_SYNC_FLUSH);
            made = room - p->stream.avail_out;
            if (zerr == Z_BUF_ERROR ||
                (zerr == Z_OK && made == 0 && inBefore == p->stream.avail_in)) {
                // No progress: input exhausted mid-stream.
                if (p->stream.avail_in == 0 && p->rest_read_compressed == 0) return UNZ_BADZIPFILE;
                if (p->stream.avail_in != 0) return Z_DATA_ERROR;
                // The buffer is empty but compressed data remains, so this is no error: the next
                // pass refills and inflate carries on.
                zerr = Z_OK;
            } else if (zerr == Z_STREAM_END) {
                p->stream_ended = true;
            } else if (zerr != Z_OK) {
                // Z_NEED_DICT is positive; no error may read as a byte count.
                return zerr < 0 ? zerr : Z_DATA_ERROR;
            }
        }
        p->crc32 = static_cast<uint32_t>(::crc32(p->crc32, out, made));
        p->rest_read_uncompressed -= made;
        p->total_out += made;
        out += made;
        room -= made;
        produced += made;
        // The end is checked in the same call that delivers the last bytes. If the entry turns out
        // to be longer than declared, the caller gets the error instead of a count. This also has
        // to precede the Z_STREAM_END test below, which would otherwise reject a stream ending
        // just on time.
        if (p->rest_read_uncompressed == 0) {
            const int ends = CheckDataEnds(p);
            if (ends != UNZ_OK) return ends;
            if (reachedEof) *reachedEof = true;
            return static_cast<int>(produced);
        }
        if (zerr == Z_STREAM_END) return UNZ_BADZIPFILE;  // ended before the declared size
    }
    return static_cast<int>(produced);
}

// Releases the entry and gives the verdict on its CRC. The entry is gone afterwards even when
// UNZ_CRCERROR is returned.
int unzCloseCurrentFile(unzip_s* file) {
    if (file == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    if (p == nullptr) return UNZ_PARAMERROR;
    int err = UNZ_OK;
    // An entry that was not read to its end has only a partial CRC, so closing it early returns
    // UNZ_OK.
    if (p->end_checked && p->crc32 != p->crc32_wait) err = UNZ_CRCERROR;
    if (p->stream_initialised) inflateEnd(&p->stream);
    delete p;
    file->pfile_in_zip_read = nullptr;
    return err;
}

// Counts uncompressed bytes handed out since the entry was opened, not a position in the archive.
int64_t unztell(unzip_s* file) {
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    return static_cast<int64_t>(file->pfile_in_zip_read->total_out);
}

// Looks only at the declared size. The check that the data really ends there runs in
// unzReadCurrentFile.
int unzeof(unzip_s* file) {
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    return file->pfile_in_zip_read->rest_read_uncompressed == 0 ? 1 : 0;
}

// Hands out the local extra field in pieces: each call continues where the last one stopped, and 0
// means nothing is left. With a null buffer it returns the remaining size and moves nothing.
int unzGetLocalExtrafield(unzip_s* file, void* buf, uint32_t len) {
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    const uint64_t rest = p->size_local_extrafield - p->pos_local_extrafield;
    if (buf == nullptr) return static_cast<int>(rest);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(len, rest));
    if (n == 0) return 0;
    if (!ReadAt(p->file,
                p->offset_local_extrafield + p->pos_local_extrafield + p->byte_before_the_zipfile,
                buf, n)) {
        return UNZ_ERRNO;
    }
    p->pos_local_extrafield += n;
    return static_cast<int>(n);
}

int unzGetGlobalComment(unzip_s* file, char* comment, uint32_t size) {
    if (file == nullptr || comment == nullptr) return UNZ_PARAMERROR;
    const uint64_t n = std::min<uint64_t>(size, file->gi.size_comment);
    // central_pos is where the end record was found in the input, so byte_before_the_zipfile must
    // not be added here.
    if (!ReadAt(file->file, file->central_pos + kEndRecordBytes, comment, n)) return UNZ_ERRNO;
    // The terminator is written only if there is room: a comment of 5 bytes in a buffer of 5 gets
    // none, so callers should rely on the returned length.
    if (n < size) comment[n] = '\0';
    return static_cast<int>(n);
}
