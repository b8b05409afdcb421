/*
 * Wraps the C library, POSIX and zlib for the ZIP reader and writer: stdio streams, folder and
 * temporary file creation, file attributes and times, result texts and the traditional PKWARE
 * cipher. Times pass through as Unix seconds and meet the MS-DOS date format in one pair of
 * converters, both working in local time. The cipher keeps its state in three keys held by the
 * caller: they are set from the password first, then every byte coded advances them, so bytes must
 * be handled in stream order.
 */
#include "engine/foundation/zip/zip_shims.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace {

// The most recent result that ZIPRES_MOST_RECENT stands for. No operation
// of the reader or writer changes it.
constexpr ZRESULT kMostRecentResult = ZIPRES_SUCCESS;

struct ResultText {
    ZRESULT code;
    const char* text;
};

// Bounds the search for a free name, so that repeated collisions end in an error instead of an
// endless loop.
constexpr int kTemporaryNameAttempts = 16;

constexpr ResultText kResultTexts[] = {
    {ZIPRES_SUCCESS, "Success"},
    {ZIPRES_DUPLICATE_HANDLE, "Culdn't duplicate handle"},
    {ZIPRES_CREATE_OPEN, "Couldn't create/open file"},
    {ZIPRES_ALLOCATE, "Failed to allocate memory"},
    {ZIPRES_WRITING, "Error writing to file"},
    {ZIPRES_NOT_FOUND, "File not found in the zipfile"},
    {ZIPRES_MORE_DATA, "Still more data to unzip"},
    {ZIPRES_CORRUPT, "Zipfile is corrupt or not a zipfile"},
    {ZIPRES_READING, "Error reading file"},
    {ZIPRES_PASSWORD, "Correct password required"},
    {ZIPRES_FAULTY_ARGUMENTS, "Caller: faulty arguments"},
    {ZIPRES_NOT_MEMORY_ZIP, "Caller: can only get memory of a memory zipfile"},
    {ZIPRES_SPACE, "Caller: not enough space allocated for memory zipfile"},
    {ZIPRES_PREVIOUS_ERROR, "Caller: there was a previous error"},
    {ZIPRES_ENDED, "Caller: additions to the zip have already been ended"},
    {ZIPRES_SIZE_WRONG, "Zip-bug: the anticipated size turned out wrong"},
    {ZIPRES_PARTIALLY_UNZIPPED, "Caller: the file had already been partially unzipped"},
    {ZIPRES_MIXING, "Caller: mixing creation and opening of zip"},
    {ZIPRES_INITIALISATION, "Zip-bug: internal initialisation not completed"},
    {ZIPRES_UNSEEKABLE, "Zip-bug: trying to seek the unseekable"},
    {ZIPRES_CHANGE_MIND, "Zip-bug: tried to change mind, but not allowed"},
    {ZIPRES_FLATION, "Zip-bug: an internal error during flation"},
};

// Scans the table in order and falls back to a fixed text, so the result is never null. It points
// to a string literal, which the caller must not free.
const char* TextOf(ZRESULT code) {
    if (code == ZIPRES_MOST_RECENT) code = kMostRecentResult;
    for (const ResultText& r : kResultTexts) {
        if (r.code == code) return r.text;
    }
    return "unknown zip result code";
}

// Fills info only when it returns true; a null handle or one without a descriptor gives false.
bool StatOfHandle(FILE* handle, struct stat& info) {
    if (handle == nullptr) return false;
    const int fd = ::fileno(handle);
    return fd >= 0 && ::fstat(fd, &info) == 0;
}

// One byte of the application note's CRC-32 step, without the inversions:
// zlib's crc32() inverts the value on the way in and on the way out, so both
// are undone here.
uint64_t CrcStep(uint64_t key, uint8_t b) {
    const uint32_t k = static_cast<uint32_t>(key);
    return static_cast<uint32_t>(~::crc32(~k, &b, 1));
}

}  // namespace

FILE* openHandle_Impl(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    return std::fopen(path, mode);
}

// A null handle gives EOF, the same value as a failed close.
int closeHandle_Impl(FILE* handle) { return handle ? std::fclose(handle) : EOF; }

size_t readHandler_Impl(void* buffer, size_t itemSize, size_t itemCount, FILE* handle) {
    return std::fread(buffer, itemSize, itemCount, handle);
}

// The item size is 1, so the result counts bytes and a short write shows as less than length.
size_t writeHandler_Impl(const void* bytes, size_t length, FILE* handle) {
    return std::fwrite(bytes, 1, length, handle);
}

int seekHandler_Impl(FILE* handle, int64_t offset, int origin) {
    return ::fseeko(handle, static_cast<off_t>(offset), origin);
}

// Only regular files report a position; a pipe, for example, gives kZipNoPosition.
uint32_t GetFilePos_Impl(FILE* handle) {
    struct stat info {};
    if (!StatOfHandle(handle, info) || !S_ISREG(info.st_mode)) return kZipNoPosition;
    const off_t pos = ::ftello(handle);
    // Compared in 64 bits before the cast: position 4294967301 would otherwise be cut to 5. The
    // marker value itself cannot be returned as a real position.
    if (pos < 0 || static_cast<uint64_t>(pos) >= kZipNoPosition) return kZipNoPosition;
    return static_cast<uint32_t>(pos);
}

bool canSeek_Impl(FILE* handle) {
    struct stat info {};
    return StatOfHandle(handle, info) && S_ISREG(info.st_mode);
}

bool FileExists_Impl(const char* path) {
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0;
}

// Makes one level only: mkdir fails when the parent folder does not exist.
int createDirectory_Impl(const char* path) {
    struct stat info {};
    if (::stat(path, &info) == 0) return 0;
    return ::mkdir(path, 0755);
}

// Expects the Unix mode in the low 16 bits, as generateAttribute_Impl gives it, not in the high
// half where GetFileInfo_Impl puts it. 0x41ED is a folder; 0x81A4 is not.
bool isDir_Impl(uint64_t attributes) { return (attributes & 0xF000u) == 0x4000u; }

// Descends one path part at a time, making folders that do not exist, and returns a descriptor the
// caller must close, or -1 with errno set. "a//b/./c" opens a, b and c; an empty path gives a
// duplicate of parent. Folders made before a failure stay.
int openFolderBelow_Impl(int parent, const std::string& relative) {
    // A duplicate, because the loop closes current at each step and the caller's descriptor must
    // stay open.
    int current = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    size_t pos = 0;
    while (current >= 0 && pos < relative.size()) {
        size_t sep = relative.find_first_of("/\\", pos);
        if (sep == std::string::npos) sep = relative.size();
        const std::string part = relative.substr(pos, sep - pos);
        pos = sep + 1;
        // A leading separator yields an empty part, so "/a" means a below parent.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            ::close(current);
            // Set after the close, which may itself change errno.
            errno = EPERM;
            return -1;
        }
        // O_NOFOLLOW makes a link fail with ELOOP or ENOTDIR; a folder made
        // by someone else between the two calls is taken like an old one.
        int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(current, part.c_str(), 0755) == 0 || errno == EEXIST) {
                next = ::openat(current, part.c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
        }
        // Keeps the reason of a failed open across the close. A negative next then ends the loop
        // and is returned.
        const int saved = errno;
        ::close(current);
        errno = saved;
        current = next;
    }
    return current;
}

// Sets name only on success and returns a write-only descriptor that the caller must close. O_EXCL
// makes the call fail with EEXIST if the name is taken, even by a link, so no existing file is
// opened.
int createTemporaryIn_Impl(int folder, std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::mt19937_64 generator(generateSeed_Impl());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        uint64_t bits = generator();
        std::string candidate = ".unzip-";
        // Takes four bits per digit, lowest first, so all 64 random bits go into the name.
        for (int i = 0; i < 16; ++i, bits >>= 4) candidate += kHex[bits & 0xFu];
        const int fd = ::openat(folder, candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        // Only a collision is worth another name; other errors would repeat, so they go back with
        // errno as openat left it.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Takes Unix seconds. utime has no field for a creation time, so that argument has no effect.
bool setFileTime_Impl(const char* path, uint64_t accessTime, uint64_t /*creationTime*/,
                      uint64_t modificationTime) {
    struct utimbuf times {};
    times.actime = static_cast<time_t>(accessTime);
    times.modtime = static_cast<time_t>(modificationTime);
    return ::utime(path, &times) == 0;
}

// Each output may be null, and none is written when the handle cannot be examined.
ZRESULT GetFileInfo_Impl(FILE* handle, uint64_t* attributes, uint64_t* size, uint64_t* accessTime,
                         uint64_t* modificationTime, uint64_t* changeTime, uint32_t* dosDateTime) {
    struct stat info {};
    if (!StatOfHandle(handle, info)) return ZIPRES_CREATE_OPEN;
    if (attributes) {
        // The Unix mode goes in the high half and the MS-DOS folder and read-only bits in the low
        // one: a folder with mode 0755 gives 0x41ED0010, a file with mode 0444 gives 0x81240001.
        uint64_t a = static_cast<uint64_t>(info.st_mode & 0xFFFFu) << 16;
        if (S_ISDIR(info.st_mode)) a |= 0x10u;
        if ((info.st_mode & S_IWUSR) == 0) a |= 0x01u;
        *attributes = a;
    }
    if (size) *size = static_cast<uint64_t>(info.st_size);
    if (accessTime) *accessTime = timet2filetime_Impl(static_cast<uint64_t>(info.st_atime));
    if (modificationTime)
        *modificationTime = timet2filetime_Impl(static_cast<uint64_t>(info.st_mtime));
    if (changeTime) *changeTime = timet2filetime_Impl(static_cast<uint64_t>(info.st_ctime));
    if (dosDateTime) {
        uint16_t date = 0;
        uint16_t time = 0;
        filetime2dosdatetime_Impl(static_cast<uint64_t>(info.st_mtime), &date, &time);
        *dosDateTime = (static_cast<uint32_t>(date) << 16) | time;
    }
    return ZIPRES_SUCCESS;
}

void GetNow_Impl(uint64_t* now, uint16_t* dosDate, uint16_t* dosTime) {
    // Read once, so that both forms describe the same moment.
    const uint64_t seconds = static_cast<uint64_t>(std::time(nullptr));
    if (now) *now = timet2filetime_Impl(seconds);
    filetime2dosdatetime_Impl(seconds, dosDate, dosTime);
}

// Date 0x5821 splits into 44, 1 and 1, which is 1 January 2024; time 0x6000 is 12:00:00. mktime
// normalises fields out of range, so date 0 becomes 30 November 1979.
uint64_t dosdatetime2filetime_Impl(uint16_t dosDate, uint16_t dosTime) {
    struct tm fields {};
    fields.tm_year = 80 + (dosDate >> 9);
    fields.tm_mon = ((dosDate >> 5) & 15) - 1;
    fields.tm_mday = dosDate & 31;
    fields.tm_hour = dosTime >> 11;
    fields.tm_min = (dosTime >> 5) & 63;
    fields.tm_sec = 2 * (dosTime & 31);
    // Lets mktime decide whether daylight saving time applied on that date.
    fields.tm_isdst = -1;
    const time_t seconds = std::mktime(&fields);
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// Takes Unix seconds. The format counts in steps of two seconds, so 59 is stored as 29 and reads
// back as 58.
void filetime2dosdatetime_Impl(uint64_t seconds, uint16_t* dosDate, uint16_t* dosTime) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm fields {};
    // Local calendar fields, the base that reading takes them in.
    bool valid = ::localtime_r(&t, &fields) != nullptr;
    // The format starts at 1980; earlier times become its first moment.
    if (!valid || fields.tm_year < 80) {
        fields = {};
        fields.tm_year = 80;
        fields.tm_mday = 1;
    }
    // The year has seven bits, so 2108 wraps to 1980.
    const unsigned year = static_cast<unsigned>(fields.tm_year - 80) % 128u;
    if (dosDate) {
        *dosDate =
            static_cast<uint16_t>((year << 9) | (static_cast<unsigned>(fields.tm_mon + 1) << 5) |
                                  static_cast<unsigned>(fields.tm_mday));
    }
    if (dosTime) {
        *dosTime = static_cast<uint16_t>((static_cast<unsigned>(fields.tm_hour) << 11) |
                                         (static_cast<unsigned>(fields.tm_min) << 5) |
                                         (static_cast<unsigned>(fields.tm_sec) / 2));
    }
}

uint64_t timet2filetime_Impl(uint64_t seconds) { return seconds; }

// Moves the Unix mode down from the high half. For the listed hosts the MS-DOS bits are merged in:
// 0x10 alone becomes 0x4000, which isDir_Impl recognises, and the read-only bit clears the owner's
// write permission, turning 0x81A40001 into 0x8124.
void generateAttribute_Impl(uint64_t external, uint32_t host, uint64_t* attributes) {
    if (attributes == nullptr) return;
    uint64_t a = external >> 16;
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        if (external & 0x10u) a |= 0x4000u;
        if (external & 0x01u) a &= ~uint64_t{0x80};
    }
    *attributes = a;
}

void getCurrentDir_Impl(std::string& out) {
    char buffer[1024];
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        // Relative paths still resolve against the working folder.
        out = "./";
        return;
    }
    out = buffer;
    // The result ends in a separator, so a name can be appended directly; the root stays "/".
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
}

uint64_t generateSeed_Impl() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^
           static_cast<uint64_t>(std::time(nullptr));
}

int checkifFunc1_Impl(void*, void*, void*) { return 0; }

void closeFunc2_Impl(void*, void*) {}

// Returns the full text length without the zero byte, even when the copy is cut: "Success" with
// size 4 stores "Suc" and returns 7. A null buffer just asks for the length.
uint32_t FormatZipMessage(ZRESULT code, char* buffer, uint32_t size) {
    const char* text = TextOf(code);
    const size_t length = std::strlen(text);
    if (buffer != nullptr && size > 0) {
        // Size 0 is excluded above, since size - 1 would wrap to a huge count.
        const size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return static_cast<uint32_t>(length);
}

// A null or empty password leaves the three starting values in place.
void init_keys(const char* password, uint64_t keys[3]) {
    keys[0] = 0x12345678u;
    keys[1] = 0x23456789u;
    keys[2] = 0x34567890u;
    if (password == nullptr) return;
    for (const char* p = password; *p; ++p) update_keys(keys, static_cast<uint8_t>(*p));
}

// The order matters: the second key uses the new first key, and the third uses the top byte of the
// new second key. Values stay within 32 bits although the slots are wider.
void update_keys(uint64_t keys[3], uint8_t c) {
    keys[0] = CrcStep(keys[0], c);
    keys[1] =
        ((static_cast<uint32_t>(keys[1]) + (keys[0] & 0xFFu)) * 134775813u + 1u) & 0xFFFFFFFFu;
    keys[2] = CrcStep(keys[2], static_cast<uint8_t>((keys[1] >> 24) & 0xFFu));
}

// Derives the next key byte without advancing the keys. With the third key at 0x34567890, t is
// 0x7892, t ^ 1 is 0x7893, and bits 8 to 15 of the product are 0xAB.
uint8_t decrypt_byte(const uint64_t keys[3]) {
    const uint32_t t = (static_cast<uint32_t>(keys[2]) & 0xFFFFu) | 2u;
    return static_cast<uint8_t>(((t * (t ^ 1u)) >> 8) & 0xFFu);
}

uint8_t zdecode(uint64_t keys[3], uint8_t c) {
    const uint8_t p = c ^ decrypt_byte(keys);
    // Both directions advance the keys with the plain byte, which keeps decoding in step with
    // encoding.
    update_keys(keys, p);
    return p;
}

uint8_t zencode(uint64_t keys[3], uint8_t c) {
    // Taken before the update, because the key byte must depend only on earlier bytes for zdecode
    // to reproduce it.
    const uint8_t t = decrypt_byte(keys);
    update_keys(keys, c);
    return t ^ c;
}
