#include "engine/foundation/zip/t_unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/foundation/zip/unzip_core.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr uint32_t kExtractBufferBytes = 16384;
constexpr size_t kMaxPathBytes = 1023;
constexpr uint32_t kNameBufferBytes = 1024;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Absolute in the sense of the archive world: a leading separator or a
// drive letter.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

// Position of the last ".." that is a whole path component, or npos.
size_t LastParentComponent(const std::string& name) {
    for (size_t i = name.size(); i-- > 1;) {
        const size_t at = i - 1;
        if (name[at] != '.' || name[at + 1] != '.') continue;
        const bool startsComponent = at == 0 || IsSeparator(name[at - 1]);
        const bool endsComponent = at + 2 == name.size() || IsSeparator(name[at + 2]);
        if (startsComponent && endsComponent) return at;
    }
    return std::string::npos;
}

// Takes the times of the first "UT" block of a local extra field. Each time
// is read only when its bytes lie inside both the field and the block.
void ApplyExtendedTimestamp(const std::vector<uint8_t>& extra, ZIPENTRY& entry) {
    const size_t size = extra.size();
    if (size < 5) return;
    size_t pos = 0;
    while (pos + 4 < size) {
        const uint32_t dataSize = UTL_get_le16(&extra[pos + 2]);
        if (extra[pos] == 'U' && extra[pos + 1] == 'T') {
            const size_t blockEnd = std::min(size, pos + 4 + dataSize);
            const uint8_t flags = extra[pos + 4];
            size_t p = pos + 5;
            uint64_t* const targets[3] = {&entry.modification_time, &entry.access_time,
                                          &entry.creation_time};
            for (int bit = 0; bit < 3; ++bit) {
                if ((flags & (1u << bit)) == 0) continue;
                if (p + 4 > blockEnd) break;
                const int32_t seconds = static_cast<int32_t>(UTL_get_le32(&extra[p]));
                *targets[bit] = static_cast<uint64_t>(static_cast<int64_t>(seconds));
                p += 4;
            }
            return;
        }
        pos += 4 + dataSize;
    }
}

// A path to extract to, split by trust. `trusted` is the caller's folder:
// links in it are followed, and it is created as a whole when missing.
// `walked` is the part named by the archive: it is opened one folder at a
// time below `trusted` and may hold no link and no "..". `leaf` is the file
// name, empty for a folder.
struct TargetParts {
    std::string trusted;
    std::string walked;
    std::string leaf;
};

// The folder part of a name, up to and including its last separator.
std::string FolderPart(const std::string& name) {
    const size_t sep = name.find_last_of("/\\");
    return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

// A relative target lies below the base folder, which is the caller's. An
// absolute target is the caller's as well, except for the folders at its end
// that repeat the entry's own folder part: the archive chose those.
TargetParts SplitTarget(const std::string& path, bool isFolder, const std::string& baseDir,
                        const std::string& entryName) {
    TargetParts parts;
    std::string folder = FolderPart(path);
    parts.leaf = path.substr(folder.size());
    if (isFolder) {
        folder = path;
        while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
        folder += '/';
        parts.leaf.clear();
    }
    if (!IsAbsolute(path)) {
        parts.trusted = baseDir;
        parts.walked = folder;
        return parts;
    }
    const std::string entryFolder = FolderPart(entryName);
    const size_t keep = folder.size() - std::min(folder.size(), entryFolder.size());
    bool repeats = !entryFolder.empty() && keep > 0 && IsSeparator(folder[keep - 1]);
    for (size_t i = 0; repeats && i < entryFolder.size(); ++i) {
        const char a = folder[keep + i];
        const char b = entryFolder[i];
        repeats = a == b || (IsSeparator(a) && IsSeparator(b));
    }
    if (repeats) {
        parts.trusted = folder.substr(0, keep);
        parts.walked = entryFolder;
    } else {
        parts.trusted = folder;
    }
    return parts;
}

// Opens the trusted folder, creating it when missing: the whole path for an
// absolute one, the base folder alone (not its parents) for a relative one.
int OpenTrustedFolder(const std::string& trusted, bool absolute) {
    std::string bare = trusted;
    while (bare.size() > 1 && IsSeparator(bare.back())) bare.pop_back();
    if (bare.empty()) bare = ".";
    if (!FileExists_Impl(bare.c_str())) {
        if (absolute) {
            EnsureDirectory("", trusted.c_str());
        } else {
            createDirectory_Impl(bare.c_str());
        }
    }
    return ::open(bare.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Closes a descriptor when it goes out of scope.
class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::string SanitiseZipEntryName(const std::string& stored, bool* changed) {
    std::string name = stored;
    bool any = false;
    for (bool again = true; again;) {
        again = false;
        if (name.size() >= 2 && name[1] == ':') {
            name.erase(0, 2);
            again = true;
        }
        size_t lead = 0;
        while (lead < name.size() && IsSeparator(name[lead])) ++lead;
        if (lead > 0) {
            name.erase(0, lead);
            again = true;
        }
        const size_t parent = LastParentComponent(name);
        if (parent != std::string::npos) {
            name.erase(0, parent + 2);
            again = true;
        }
        any = any || again;
    }
    if (changed) *changed = any;
    return name;
}

int EnsureDirectory(const char* root, const char* folder) {
    const std::string r = root ? root : "";
    const std::string f = folder ? folder : "";
    if (r.size() + f.size() > kMaxPathBytes) return -1;
    int result = 0;
    if (!r.empty()) {
        std::string bare = r;
        while (bare.size() > 1 && IsSeparator(bare.back())) bare.pop_back();
        if (!FileExists_Impl(bare.c_str())) result = createDirectory_Impl(bare.c_str());
    }
    if (f.empty()) return result;
    const size_t sep = f.find_last_of("/\\");
    if (sep != std::string::npos && sep > 0) EnsureDirectory(root, f.substr(0, sep).c_str());
    return createDirectory_Impl((r + f).c_str());
}

TUnzip::TUnzip(const char* password) : m_password(password ? password : "") {}

// Closing here as well keeps an owner that forgot Close from leaking the
// archive's handle; after Close it does nothing.
TUnzip::~TUnzip() { Close(); }

ZRESULT TUnzip::Open(const void* source, uint32_t length, ZIPFLAGS flags) {
    if (m_archive != nullptr || m_openEntry != -1) return ZIPRES_INITIALISATION;
    getCurrentDir_Impl(m_baseDir);
    if (flags == ZIPFLAGS_FOLDER) return ZIPRES_FAULTY_ARGUMENTS;
    ZRESULT err = ZIPRES_SUCCESS;
    LUFILE* input = lufopen(source, length, flags, &err);
    if (input == nullptr) return err;
    m_archive = unzOpenInternal(input);
    if (m_archive == nullptr) return ZIPRES_CREATE_OPEN;
    // Entries are numbered with an int.
    if (m_archive->gi.number_entry > static_cast<uint64_t>(INT_MAX)) {
        unzClose(m_archive);
        m_archive = nullptr;
        return ZIPRES_CREATE_OPEN;
    }
    m_cachedIndex = -1;
    m_cachedSanitised = false;
    return ZIPRES_SUCCESS;
}

ZRESULT TUnzip::GoTo(int index) {
    if (static_cast<uint64_t>(index) < m_archive->num_file || !m_archive->current_file_ok) {
        if (unzGoToFirstFile(m_archive) != UNZ_OK) return ZIPRES_CORRUPT;
    }
    while (m_archive->num_file < static_cast<uint64_t>(index)) {
        if (unzGoToNextFile(m_archive) != UNZ_OK) return ZIPRES_CORRUPT;
    }
    return ZIPRES_SUCCESS;
}

ZRESULT TUnzip::Get(int index, ZIPENTRY* entry) {
    if (m_archive == nullptr || entry == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    const uint64_t count = m_archive->gi.number_entry;
    if (index < -1 || (index >= 0 && static_cast<uint64_t>(index) >= count))
        return ZIPRES_FAULTY_ARGUMENTS;
    if (m_openEntry != -1) {
        unzCloseCurrentFile(m_archive);
        m_openEntry = -1;
    }
    if (index == m_cachedIndex && index != -1) {
        *entry = m_cached;
        return ZIPRES_SUCCESS;
    }
    if (index == -1) {
        *entry = ZIPENTRY();
        entry->index = static_cast<int32_t>(count);
        return ZIPRES_SUCCESS;
    }
    if (GoTo(index) != ZIPRES_SUCCESS) return ZIPRES_CORRUPT;

    unz_file_info info;
    char name[kNameBufferBytes];
    if (unzGetCurrentFileInfo(m_archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        return ZIPRES_CORRUPT;
    }
    uint64_t extraOffset = 0;
    uint32_t extraSize = 0;
    if (unzlocal_CheckCurrentFileCoherencyHeader(m_archive, nullptr, &extraOffset, &extraSize) !=
        UNZ_OK) {
        return ZIPRES_CORRUPT;
    }
    std::vector<uint8_t> extra(extraSize);
    if (extraSize > 0) {
        if (lufseek(m_archive->file,
                    static_cast<int64_t>(extraOffset + m_archive->byte_before_the_zipfile),
                    SEEK_SET) != 0) {
            return ZIPRES_READING;
        }
        if (lufread(extra.data(), 1, extraSize, m_archive->file) != extraSize)
            return ZIPRES_READING;
    }

    ZIPENTRY ze;
    ze.index = index;
    bool sanitised = false;
    ze.name = SanitiseZipEntryName(std::string(name, std::strlen(name)), &sanitised);
    const uint32_t host = static_cast<uint32_t>((info.version >> 8) & 0xFFu);
    generateAttribute_Impl(info.external_fa, host, &ze.attributes);
    ze.compressed_size = info.compressed_size;
    ze.uncompressed_size = info.uncompressed_size;
    const uint64_t dosTime = dosdatetime2filetime_Impl(
        static_cast<uint16_t>(info.dosDate >> 16), static_cast<uint16_t>(info.dosDate & 0xFFFFu));
    ze.access_time = ze.creation_time = ze.modification_time = dosTime;
    ApplyExtendedTimestamp(extra, ze);

    m_cached = ze;
    m_cachedIndex = index;
    m_cachedSanitised = sanitised;
    *entry = ze;
    return ZIPRES_SUCCESS;
}

ZRESULT TUnzip::Find(const char* name, bool /*ignoreCase*/, int* index, ZIPENTRY* entry) {
    if (m_archive == nullptr || name == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    if (unzLocateFile(m_archive, name, 1) != UNZ_OK) {
        if (index) *index = -1;
        if (entry) entry->index = -1;
        return ZIPRES_NOT_FOUND;
    }
    if (m_openEntry != -1) {
        unzCloseCurrentFile(m_archive);
        m_openEntry = -1;
    }
    const int found = static_cast<int>(m_archive->num_file);
    if (index) *index = found;
    ZIPENTRY scratch;
    return Get(found, entry ? entry : &scratch);
}

ZRESULT TUnzip::ExtractToHandle(FILE* out) {
    if (!m_buffer) m_buffer.reset(new char[kExtractBufferBytes]);
    ZRESULT result = ZIPRES_SUCCESS;
    if (unzOpenCurrentFile(m_archive, m_password.c_str()) != UNZ_OK) {
        result = ZIPRES_CORRUPT;
    } else {
        for (;;) {
            bool eof = false;
            const int got =
                unzReadCurrentFile(m_archive, m_buffer.get(), kExtractBufferBytes, &eof);
            if (got == UNZ_PASSWORD) {
                result = ZIPRES_PASSWORD;
                break;
            }
            if (got < 0) {
                result = ZIPRES_FLATION;
                break;
            }
            if (got > 0 && writeHandler_Impl(m_buffer.get(), static_cast<size_t>(got), out) !=
                               static_cast<size_t>(got)) {
                result = ZIPRES_WRITING;
                break;
            }
            if (eof) break;
            if (got == 0) {
                result = ZIPRES_FLATION;
                break;
            }
        }
        // Every entry read to its end is checked against its CRC-32.
        if (unzCloseCurrentFile(m_archive) == UNZ_CRCERROR && result == ZIPRES_SUCCESS)
            result = ZIPRES_CORRUPT;
    }
    return result;
}

ZRESULT TUnzip::Unzip(int index, void* target, uint32_t room, ZIPFLAGS flags) {
    if (m_archive == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    if (flags != ZIPFLAGS_MEMORY && flags != ZIPFLAGS_PATH && flags != ZIPFLAGS_HANDLE)
        return ZIPRES_FAULTY_ARGUMENTS;
    const uint64_t count = m_archive->gi.number_entry;

    if (flags == ZIPFLAGS_MEMORY) {
        if (m_openEntry != -1 && index != m_openEntry) {
            unzCloseCurrentFile(m_archive);
            m_openEntry = -1;
        }
        if (index < 0 || static_cast<uint64_t>(index) >= count) return ZIPRES_FAULTY_ARGUMENTS;
        if (target == nullptr && room > 0) return ZIPRES_FAULTY_ARGUMENTS;
        if (m_openEntry == -1) {
            if (GoTo(index) != ZIPRES_SUCCESS) return ZIPRES_CORRUPT;
            if (unzOpenCurrentFile(m_archive, m_password.c_str()) != UNZ_OK) return ZIPRES_CORRUPT;
            m_openEntry = index;
        }
        bool eof = false;
        const int got = unzReadCurrentFile(m_archive, target, room, &eof);
        if (eof) {
            m_openEntry = -1;
            return unzCloseCurrentFile(m_archive) == UNZ_CRCERROR ? ZIPRES_CORRUPT : ZIPRES_SUCCESS;
        }
        if (got <= 0) {
            unzCloseCurrentFile(m_archive);
            m_openEntry = -1;
        }
        if (got > 0) return ZIPRES_MORE_DATA;
        return got == UNZ_PASSWORD ? ZIPRES_PASSWORD : ZIPRES_FLATION;
    }

    if (m_openEntry != -1) {
        unzCloseCurrentFile(m_archive);
        m_openEntry = -1;
    }
    if (index < 0 || static_cast<uint64_t>(index) >= count) return ZIPRES_FAULTY_ARGUMENTS;
    if (target == nullptr) return ZIPRES_FAULTY_ARGUMENTS;
    ZIPENTRY entry;
    const ZRESULT got = Get(index, &entry);
    if (got != ZIPRES_SUCCESS) return got;
    // Get may answer from its cache; the core must stand on this entry.
    if (GoTo(index) != ZIPRES_SUCCESS) return ZIPRES_CORRUPT;

    if (flags == ZIPFLAGS_HANDLE) {
        if (isDir_Impl(entry.attributes)) return ZIPRES_SUCCESS;
        return ExtractToHandle(static_cast<FILE*>(target));
    }

    const std::string path = static_cast<const char*>(target);
    if (path.size() > kMaxPathBytes) return ZIPRES_CREATE_OPEN;
    // A name ending in a separator is a folder whatever its attributes say:
    // some writers leave a folder entry's attributes at zero.
    const bool isFolder =
        isDir_Impl(entry.attributes) || (!entry.name.empty() && IsSeparator(entry.name.back()));
    const TargetParts parts = SplitTarget(path, isFolder, m_baseDir, entry.name);
    if (parts.trusted.size() + parts.walked.size() + parts.leaf.size() > kMaxPathBytes)
        return ZIPRES_CREATE_OPEN;
    if (!isFolder && (parts.leaf.empty() || parts.leaf == "." || parts.leaf == ".."))
        return ZIPRES_CREATE_OPEN;
    const FdCloser trusted(OpenTrustedFolder(parts.trusted, IsAbsolute(path)));
    if (trusted.get() < 0) return ZIPRES_CREATE_OPEN;
    const FdCloser folder(openFolderBelow_Impl(trusted.get(), parts.walked));
    if (folder.get() < 0) return ZIPRES_CREATE_OPEN;
    if (isFolder) return ZIPRES_SUCCESS;
    return ExtractIntoFolder(folder.get(), parts.leaf, entry);
}

// The entry goes to a new file of its own first and replaces the target
// only when it is complete: a failed entry leaves neither a partial file
// nor a changed target, and an existing link at the target is replaced,
// never followed.
ZRESULT TUnzip::ExtractIntoFolder(int folder, const std::string& leaf, const ZIPENTRY& entry) {
    std::string temporary;
    const int fd = createTemporaryIn_Impl(folder, temporary);
    if (fd < 0) return ZIPRES_CREATE_OPEN;
    FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        ::unlinkat(folder, temporary.c_str(), 0);
        return ZIPRES_CREATE_OPEN;
    }
    ZRESULT result = ExtractToHandle(out);
    if (std::fflush(out) != 0 && result == ZIPRES_SUCCESS) result = ZIPRES_WRITING;
    const struct timespec times[2] = {{static_cast<time_t>(entry.access_time), 0},
                                      {static_cast<time_t>(entry.modification_time), 0}};
    ::futimens(::fileno(out), times);
    if (closeHandle_Impl(out) != 0 && result == ZIPRES_SUCCESS) result = ZIPRES_WRITING;
    // Only a regular file (or a link, itself replaced) gives way to the
    // entry: a device, a pipe or a socket under its name would be destroyed.
    struct stat existing {};
    if (result == ZIPRES_SUCCESS &&
        ::fstatat(folder, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        result = ZIPRES_CREATE_OPEN;
    }
    if (result == ZIPRES_SUCCESS &&
        ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) {
        result = ZIPRES_CREATE_OPEN;
    }
    if (result != ZIPRES_SUCCESS) ::unlinkat(folder, temporary.c_str(), 0);
    return result;
}

ZRESULT TUnzip::UpdateTime(const char* path, const ZIPENTRY& entry) {
    if (path != nullptr)
        setFileTime_Impl(path, entry.access_time, entry.creation_time, entry.modification_time);
    return ZIPRES_SUCCESS;
}

ZRESULT TUnzip::SetBaseDir(const char* folder) {
    if (folder == nullptr || *folder == '\0') return ZIPRES_SUCCESS;
    m_baseDir = folder;
    if (!IsSeparator(m_baseDir.back())) m_baseDir += '/';
    return ZIPRES_SUCCESS;
}

ZRESULT TUnzip::Close() {
    if (m_archive != nullptr) {
        if (m_openEntry != -1) unzCloseCurrentFile(m_archive);
        unzClose(m_archive);
    }
    m_archive = nullptr;
    m_openEntry = -1;
    m_cachedIndex = -1;
    return ZIPRES_SUCCESS;
}
