#include "engine/foundation/zip/unzip_core.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kReadBufferBytes = 16384;
constexpr uint32_t kCommentSearchBytes = 0xFFFF;
constexpr uint32_t kSearchBlockStep = 1024;
constexpr uint32_t kEndRecordBytes = 22;
constexpr uint32_t kCentralHeaderBytes = 46;
constexpr uint32_t kLocalHeaderBytes = 30;
constexpr uint32_t kEncryptionHeaderBytes = 12;
constexpr size_t kMaxLocateName = 256;

uint32_t Le16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | (Le16(p + 2) << 16);
}

// Reads exactly n bytes at an absolute position of the input.
bool ReadAt(LUFILE* f, uint64_t pos, void* buf, size_t n)
{
    if (lufseek(f, static_cast<int64_t>(pos), SEEK_SET) != 0) return false;
    return n == 0 || lufread(buf, 1, n, f) == n;
}

// The position of the end record, or false.
bool SearchCentralDir(LUFILE* f, uint64_t& found)
{
    if (lufseek(f, 0, SEEK_END) != 0) return false;
    const int64_t told = luftell(f);
    if (told < 0) return false;
    const uint64_t size = static_cast<uint64_t>(told);
    const uint64_t maxBack = std::min<uint64_t>(kCommentSearchBytes, size);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kSearchBlockStep + 4]);
    if (!block) return false;
    uint64_t backRead = 4;
    while (backRead < maxBack) {
        backRead = std::min<uint64_t>(backRead + kSearchBlockStep, maxBack);
        const uint64_t readPos = size - backRead;
        const uint64_t readSize = std::min<uint64_t>(kSearchBlockStep + 4, size - readPos);
        if (!ReadAt(f, readPos, block.get(), readSize)) return false;
        for (uint64_t i = readSize - 3; i-- > 0;) {
            if (block[i] == 0x50 && block[i + 1] == 0x4B && block[i + 2] == 0x05 && block[i + 3] == 0x06) {
                found = readPos + i;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

struct file_in_zip_read_info_s {
    std::unique_ptr<uint8_t[]> read_buffer;
    z_stream stream{};
    bool stream_initialised = false;
    uint64_t offset_local_extrafield = 0;
    uint32_t size_local_extrafield = 0;
    uint64_t pos_local_extrafield = 0;
    uint32_t crc32 = 0;
    uint32_t crc32_wait = 0;
    uint64_t rest_read_compressed = 0;
    uint64_t rest_read_uncompressed = 0;
    uint64_t pos_in_zipfile = 0;  // relative to the archive's start
    LUFILE* file = nullptr;
    uint64_t compression_method = 0;
    uint64_t byte_before_the_zipfile = 0;
    bool encrypted = false;
    uint64_t keys[3] = {0, 0, 0};
    uint32_t encheadleft = 0;
    uint8_t crcenctest = 0;
    uint64_t total_out = 0;
};

LUFILE* lufopen(const void* z, uint32_t len, ZIPFLAGS flags, ZRESULT* err)
{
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
        const off_t pos = ::ftello(h);
        f->initial_offset = pos < 0 ? 0 : static_cast<uint64_t>(pos);
    }
    return f;
}

int lufclose(LUFILE* stream)
{
    if (stream == nullptr) return EOF;
    if (stream->mustclosehandle) closeHandle_Impl(stream->h);
    delete stream;
    return 0;
}

int luferror(LUFILE* stream)
{
    return stream && stream->is_handle && stream->herr ? 1 : 0;
}

int64_t luftell(LUFILE* stream)
{
    if (stream->is_handle) {
        if (!stream->canseek) return 0;
        const off_t pos = ::ftello(stream->h);
        if (pos < 0) return -1;
        return static_cast<int64_t>(static_cast<uint64_t>(pos) - stream->initial_offset);
    }
    return static_cast<int64_t>(stream->pos);
}

int lufseek(LUFILE* stream, int64_t offset, int whence)
{
    if (stream->is_handle) {
        if (!stream->canseek) return kLufSeekRefused;
        if (whence == SEEK_SET) {
            if (offset < 0) return -1;
            return seekHandler_Impl(stream->h, static_cast<int64_t>(stream->initial_offset) + offset, SEEK_SET);
        }
        return seekHandler_Impl(stream->h, offset, whence);
    }
    switch (whence) {
    case SEEK_SET: stream->pos = static_cast<uint64_t>(offset); break;
    case SEEK_CUR: stream->pos += static_cast<uint64_t>(offset); break;
    case SEEK_END: stream->pos = stream->len + static_cast<uint64_t>(offset); break;
    default: return -1;
    }
    return 0;
}

size_t lufread(void* ptr, size_t size, size_t n, LUFILE* stream)
{
    if (size == 0 || n == 0) return 0;
    if (stream->is_handle) return readHandler_Impl(ptr, size, n, stream->h);
    if (stream->pos >= stream->len) return 0;
    const uint64_t wanted = static_cast<uint64_t>(size) * n;
    const uint64_t available = stream->len - stream->pos;
    const uint64_t copied = std::min(wanted, available);
    std::memcpy(ptr, stream->buf + stream->pos, copied);
    stream->pos += copied;
    return static_cast<size_t>(copied / size);
}

namespace {

// Reads the central record at the current position.
int ReadCurrentRecord(unzip_s* s, unz_file_info* info, unz_file_info_internal* internal, char* name,
                      uint32_t nameSize, void* extra, uint32_t extraSize, char* comment, uint32_t commentSize)
{
    const uint64_t at = s->pos_in_central_dir + s->byte_before_the_zipfile;
    uint8_t head[kCentralHeaderBytes];
    if (!ReadAt(s->file, at, head, sizeof head)) return UNZ_ERRNO;
    if (Le32(head) != 0x02014B50u) return UNZ_BADZIPFILE;
    unz_file_info fi;
    fi.version = Le16(head + 4);
    fi.version_needed = Le16(head + 6);
    fi.flag = Le16(head + 8);
    fi.compression_method = Le16(head + 10);
    fi.dosDate = Le32(head + 12);
    fi.crc = Le32(head + 16);
    fi.compressed_size = Le32(head + 20);
    fi.uncompressed_size = Le32(head + 24);
    fi.size_filename = Le16(head + 28);
    fi.size_file_extra = Le16(head + 30);
    fi.size_file_comment = Le16(head + 32);
    fi.disk_num_start = Le16(head + 34);
    fi.internal_fa = Le16(head + 36);
    fi.external_fa = Le32(head + 38);
    unz_file_info_internal fii;
    fii.offset_curfile = Le32(head + 42);

    uint64_t pos = at + kCentralHeaderBytes;
    if (name != nullptr && nameSize > 0) {
        const uint64_t n = std::min<uint64_t>(fi.size_filename, nameSize - 1);
        if (!ReadAt(s->file, pos, name, n)) return UNZ_ERRNO;
        name[n] = '\0';
    }
    pos += fi.size_filename;
    if (extra != nullptr && extraSize > 0) {
        const uint64_t n = std::min<uint64_t>(fi.size_file_extra, extraSize);
        if (!ReadAt(s->file, pos, extra, n)) return UNZ_ERRNO;
    }
    pos += fi.size_file_extra;
    if (comment != nullptr && commentSize > 0) {
        const uint64_t n = std::min<uint64_t>(fi.size_file_comment, commentSize - 1);
        if (!ReadAt(s->file, pos, comment, n)) return UNZ_ERRNO;
        comment[n] = '\0';
    }
    if (info) *info = fi;
    if (internal) *internal = fii;
    return UNZ_OK;
}

}  // namespace

unzip_s* unzOpenInternal(LUFILE* fin)
{
    if (fin == nullptr) return nullptr;
    uint64_t central = 0;
    uint8_t end[kEndRecordBytes];
    bool ok = SearchCentralDir(fin, central) && ReadAt(fin, central, end, sizeof end);
    unz_global_info gi;
    uint64_t sizeCentral = 0;
    uint64_t offsetCentral = 0;
    if (ok) {
        const uint32_t thisDisk = Le16(end + 4);
        const uint32_t centralDisk = Le16(end + 6);
        const uint32_t entriesHere = Le16(end + 8);
        gi.number_entry = Le16(end + 10);
        sizeCentral = Le32(end + 12);
        offsetCentral = Le32(end + 16);
        gi.size_comment = Le16(end + 20);
        ok = thisDisk == 0 && centralDisk == 0 && entriesHere == gi.number_entry &&
             central >= offsetCentral + sizeCentral;
    }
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
    s->gi = gi;
    s->byte_before_the_zipfile = central - (offsetCentral + sizeCentral);
    s->central_pos = central;
    s->size_central_dir = sizeCentral;
    s->offset_central_dir = offsetCentral;
    unzGoToFirstFile(s);
    return s;
}

int unzClose(unzip_s* file)
{
    if (file == nullptr) return UNZ_PARAMERROR;
    if (file->pfile_in_zip_read) unzCloseCurrentFile(file);
    lufclose(file->file);
    delete file;
    return UNZ_OK;
}

int unzGetGlobalInfo(unzip_s* file, unz_global_info* info)
{
    if (file == nullptr || info == nullptr) return UNZ_PARAMERROR;
    *info = file->gi;
    return UNZ_OK;
}

int unzGoToFirstFile(unzip_s* file)
{
    if (file == nullptr) return UNZ_PARAMERROR;
    file->pos_in_central_dir = file->offset_central_dir;
    file->num_file = 0;
    const int err = ReadCurrentRecord(file, &file->cur_file_info, &file->cur_file_info_internal, nullptr, 0,
                                      nullptr, 0, nullptr, 0);
    file->current_file_ok = err == UNZ_OK;
    return err;
}

int unzGoToNextFile(unzip_s* file)
{
    if (file == nullptr) return UNZ_PARAMERROR;
    if (!file->current_file_ok) return UNZ_END_OF_LIST_OF_FILE;
    if (file->num_file + 1 >= file->gi.number_entry) return UNZ_END_OF_LIST_OF_FILE;
    const unz_file_info& fi = file->cur_file_info;
    file->pos_in_central_dir += kCentralHeaderBytes + fi.size_filename + fi.size_file_extra + fi.size_file_comment;
    file->num_file++;
    const int err = ReadCurrentRecord(file, &file->cur_file_info, &file->cur_file_info_internal, nullptr, 0,
                                      nullptr, 0, nullptr, 0);
    file->current_file_ok = err == UNZ_OK;
    return err;
}

int unzLocateFile(unzip_s* file, const char* name, int /*caseSensitivity*/)
{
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
        err = ReadCurrentRecord(file, nullptr, nullptr, current, sizeof current, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK) break;
        // The stored length takes part, so a longer name cut to the buffer
        // never matches a shorter one.
        if (file->cur_file_info.size_filename == length && std::memcmp(current, name, length) == 0) return UNZ_OK;
        err = unzGoToNextFile(file);
    }
    file->num_file = savedNum;
    file->pos_in_central_dir = savedPos;
    file->current_file_ok = savedOk;
    file->cur_file_info = savedInfo;
    file->cur_file_info_internal = savedInternal;
    return UNZ_END_OF_LIST_OF_FILE;
}

int unzGetCurrentFileInfo(unzip_s* file, unz_file_info* info, char* name, uint32_t nameSize, void* extra,
                          uint32_t extraSize, char* comment, uint32_t commentSize)
{
    if (file == nullptr) return UNZ_PARAMERROR;
    if (!file->current_file_ok) return UNZ_END_OF_LIST_OF_FILE;
    return ReadCurrentRecord(file, info, nullptr, name, nameSize, extra, extraSize, comment, commentSize);
}

int unzlocal_CheckCurrentFileCoherencyHeader(unzip_s* s, uint32_t* sizeVar, uint64_t* offsetLocalExtra,
                                             uint32_t* sizeLocalExtra)
{
    if (s == nullptr || !s->current_file_ok) return UNZ_PARAMERROR;
    const uint64_t at = s->cur_file_info_internal.offset_curfile + s->byte_before_the_zipfile;
    uint8_t head[kLocalHeaderBytes];
    if (!ReadAt(s->file, at, head, sizeof head)) return UNZ_ERRNO;
    const unz_file_info& fi = s->cur_file_info;
    if (Le32(head) != 0x04034B50u) return UNZ_BADZIPFILE;
    const uint32_t flag = Le16(head + 6);
    const uint32_t method = Le16(head + 8);
    if (method != fi.compression_method || (method != 0 && method != Z_DEFLATED)) return UNZ_BADZIPFILE;
    if ((flag & 8u) == 0) {
        if (Le32(head + 14) != fi.crc || Le32(head + 18) != fi.compressed_size ||
            Le32(head + 22) != fi.uncompressed_size) {
            return UNZ_BADZIPFILE;
        }
    }
    const uint32_t nameLength = Le16(head + 26);
    const uint32_t extraLength = Le16(head + 28);
    if (nameLength != fi.size_filename) return UNZ_BADZIPFILE;
    if (sizeVar) *sizeVar = nameLength + extraLength;
    if (offsetLocalExtra) *offsetLocalExtra = s->cur_file_info_internal.offset_curfile + kLocalHeaderBytes + nameLength;
    if (sizeLocalExtra) *sizeLocalExtra = extraLength;
    return UNZ_OK;
}

int unzOpenCurrentFile(unzip_s* file, const char* password)
{
    if (file == nullptr || !file->current_file_ok) return UNZ_PARAMERROR;
    if (file->pfile_in_zip_read) unzCloseCurrentFile(file);

    uint32_t sizeVar = 0;
    uint64_t offsetExtra = 0;
    uint32_t sizeExtra = 0;
    if (unzlocal_CheckCurrentFileCoherencyHeader(file, &sizeVar, &offsetExtra, &sizeExtra) != UNZ_OK) {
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
        if (inflateInit2(&p->stream, -MAX_WBITS) != Z_OK) {
            delete p;
            return UNZ_INTERNALERROR;
        }
        p->stream_initialised = true;
    }
    p->rest_read_compressed = fi.compressed_size;
    p->rest_read_uncompressed = fi.uncompressed_size;
    p->pos_in_zipfile = file->cur_file_info_internal.offset_curfile + kLocalHeaderBytes + sizeVar;
    p->encrypted = (fi.flag & 1u) != 0;
    if (p->encrypted) {
        init_keys(password ? password : "", p->keys);
        p->encheadleft = kEncryptionHeaderBytes;
        p->crcenctest = (fi.flag & 8u) ? static_cast<uint8_t>((fi.dosDate >> 8) & 0xFFu)
                                       : static_cast<uint8_t>((fi.crc >> 24) & 0xFFu);
    }
    file->pfile_in_zip_read = p;
    return UNZ_OK;
}

int unzReadCurrentFile(unzip_s* file, void* buf, uint32_t len, bool* reachedEof)
{
    if (reachedEof) *reachedEof = false;
    if (file == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    if (p == nullptr) return UNZ_PARAMERROR;
    if (!p->read_buffer) return UNZ_END_OF_LIST_OF_FILE;
    if (p->rest_read_uncompressed == 0) {
        if (reachedEof) *reachedEof = true;
        return 0;
    }
    if (len == 0) return 0;
    if (len > p->rest_read_uncompressed) len = static_cast<uint32_t>(p->rest_read_uncompressed);

    auto* out = static_cast<uint8_t*>(buf);
    uint32_t room = len;
    uint32_t produced = 0;
    while (room > 0) {
        if (p->stream.avail_in == 0 && p->rest_read_compressed > 0) {
            const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kReadBufferBytes, p->rest_read_compressed));
            if (!ReadAt(p->file, p->pos_in_zipfile + p->byte_before_the_zipfile, p->read_buffer.get(), want)) {
                return UNZ_ERRNO;
            }
            p->pos_in_zipfile += want;
            p->rest_read_compressed -= want;
            if (p->encrypted) {
                for (uint32_t i = 0; i < want; ++i) p->read_buffer[i] = zdecode(p->keys, p->read_buffer[i]);
            }
            p->stream.next_in = p->read_buffer.get();
            p->stream.avail_in = want;
        }
        // The entry's data ended before its declared size was produced.
        if (p->stream.avail_in == 0 && p->rest_read_compressed == 0 &&
            (p->encheadleft > 0 || p->compression_method == 0)) {
            return UNZ_BADZIPFILE;
        }
        if (p->encheadleft > 0) {
            const uint32_t n = std::min(p->encheadleft, p->stream.avail_in);
            const uint8_t last = p->stream.next_in[n - 1];
            p->stream.next_in += n;
            p->stream.avail_in -= n;
            p->encheadleft -= n;
            if (p->encheadleft == 0 && last != p->crcenctest) return UNZ_PASSWORD;
            continue;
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
            if (zerr == Z_BUF_ERROR || (zerr == Z_OK && made == 0 && inBefore == p->stream.avail_in)) {
                // No progress: input exhausted mid-stream.
                if (p->stream.avail_in == 0 && p->rest_read_compressed == 0) return UNZ_BADZIPFILE;
                if (p->stream.avail_in != 0) return Z_DATA_ERROR;
                zerr = Z_OK;
            } else if (zerr != Z_OK && zerr != Z_STREAM_END) {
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
        if (p->rest_read_uncompressed == 0) {
            if (reachedEof) *reachedEof = true;
            return static_cast<int>(produced);
        }
        if (zerr == Z_STREAM_END) return UNZ_BADZIPFILE;  // ended before the declared size
    }
    return static_cast<int>(produced);
}

int unzCloseCurrentFile(unzip_s* file)
{
    if (file == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    if (p == nullptr) return UNZ_PARAMERROR;
    int err = UNZ_OK;
    if (p->rest_read_uncompressed == 0 && p->crc32 != p->crc32_wait) err = UNZ_CRCERROR;
    if (p->stream_initialised) inflateEnd(&p->stream);
    delete p;
    file->pfile_in_zip_read = nullptr;
    return err;
}

int64_t unztell(unzip_s* file)
{
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    return static_cast<int64_t>(file->pfile_in_zip_read->total_out);
}

int unzeof(unzip_s* file)
{
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    return file->pfile_in_zip_read->rest_read_uncompressed == 0 ? 1 : 0;
}

int unzGetLocalExtrafield(unzip_s* file, void* buf, uint32_t len)
{
    if (file == nullptr || file->pfile_in_zip_read == nullptr) return UNZ_PARAMERROR;
    file_in_zip_read_info_s* p = file->pfile_in_zip_read;
    const uint64_t rest = p->size_local_extrafield - p->pos_local_extrafield;
    if (buf == nullptr) return static_cast<int>(rest);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(len, rest));
    if (n == 0) return 0;
    if (!ReadAt(p->file, p->offset_local_extrafield + p->pos_local_extrafield + p->byte_before_the_zipfile, buf, n)) {
        return UNZ_ERRNO;
    }
    p->pos_local_extrafield += n;
    return static_cast<int>(n);
}

int unzGetGlobalComment(unzip_s* file, char* comment, uint32_t size)
{
    if (file == nullptr || comment == nullptr) return UNZ_PARAMERROR;
    const uint64_t n = std::min<uint64_t>(size, file->gi.size_comment);
    if (!ReadAt(file->file, file->central_pos + kEndRecordBytes, comment, n)) return UNZ_ERRNO;
    if (n < size) comment[n] = '\0';
    return static_cast<int>(n);
}
