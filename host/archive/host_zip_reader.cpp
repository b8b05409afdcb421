#include "host/archive/host_zip_reader.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "host/store/host_atomic_file.h"

namespace host {
namespace {

constexpr unsigned long kMaxEntryNameBytes = 4096;
constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr unsigned kHostUnix = 3;  // "made by" system of the upper byte

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct Entry {
    std::string name;
    bool folder = false;
    std::uint64_t size = 0;
};

bool IsLinkEntry(const unz_file_info64& info) {
    if ((info.version >> 8) != kHostUnix) return false;
    const unsigned long mode = info.external_fa >> 16;
    return (mode & S_IFMT) == S_IFLNK;
}

// Makes folder/relative's folders one by one, refusing one that is a link.
bool MakeFolders(const std::string& folder, std::string_view relative, ZipStatus& status) {
    std::string path = folder;
    std::size_t start = 0;
    while (start < relative.size()) {
        const std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) break;
        path += '/';
        path.append(relative.substr(start, slash - start));
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode)) {
                status = ZipStatus::UnsafeEntry;
                return false;
            }
            if (!S_ISDIR(info.st_mode)) {
                status = ZipStatus::WriteFailed;
                return false;
            }
        } else if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            status = ZipStatus::WriteFailed;
            return false;
        }
        start = slash + 1;
    }
    return true;
}

ZipStatus ListEntries(void* zip, const ZipOptions& options, std::vector<Entry>& entries) {
    std::uint64_t total = 0;
    int step = unzGoToFirstFile(zip);
    if (step == UNZ_END_OF_LIST_OF_FILE) return ZipStatus::Ok;  // an empty archive
    while (step == UNZ_OK) {
        unz_file_info64 info{};
        char name[kMaxEntryNameBytes + 1];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename > kMaxEntryNameBytes) {
            return ZipStatus::Malformed;
        }
        Entry entry;
        entry.name.assign(name, info.size_filename);
        entry.folder = !entry.name.empty() && entry.name.back() == '/';
        if (entry.folder) entry.name.pop_back();
        if (!IsSafeZipEntryName(entry.name) || IsLinkEntry(info)) return ZipStatus::UnsafeEntry;
        entry.size = info.uncompressed_size;
        total += entry.size;
        if (entry.size > options.maxTotalBytes || total > options.maxTotalBytes) {
            return ZipStatus::TooLarge;
        }
        entries.push_back(std::move(entry));
        step = unzGoToNextFile(zip);
    }
    return step == UNZ_END_OF_LIST_OF_FILE ? ZipStatus::Ok : ZipStatus::Malformed;
}

// The unpacked files not yet in place: written and closed beside their
// names, their writing-back started. Placing them waits until each one's
// data is on the disk, renames each onto its name and syncs each folder
// once. The folder's sync commits the file system's journal, which holds
// the files' sizes and blocks (recorded as their data was written back)
// before the renames, in the order they were made, and flushes the disk's
// cache ahead of its commit: the data written before it, the sizes and the
// renames survive a power loss together, as if each file had been synced
// and renamed on its own. Waiting for the writing-back asks nothing of the
// journal or the disk's cache, so the archive costs one journal commit and
// one cache flush instead of one per file, and only the archive's own files
// are waited for (a sync of their whole file system would wait for whatever
// else is being written to the disk as well).
class PendingFiles {
public:
    // Whether path, or a folder on its way, is the name of a pending file:
    // the files must be in place before that entry looks at the disk.
    bool Holds(const std::string& path) const {
        if (targets_.count(path) != 0) return true;
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (targets_.count(path.substr(0, slash)) != 0) return true;
        }
        return false;
    }
    void Add(std::unique_ptr<AtomicFileWriter> writer) {
        targets_.insert(writer->targetPath());
        writers_.push_back(std::move(writer));
    }
    // False when writing back, a rename or a folder's sync failed; the
    // files before a failed rename are in place, those after it are
    // removed.
    bool Place() {
        if (writers_.empty()) return true;
        std::set<std::string> folders;
        for (const auto& writer : writers_) {
            const std::string& target = writer->targetPath();
            const std::size_t slash = target.find_last_of('/');
            folders.insert(slash == std::string::npos ? "." : target.substr(0, slash + 1));
        }
        bool ok = WrittenBack();
        for (auto& writer : writers_) {
            ok = ok && writer->Commit();
        }
        writers_.clear();
        targets_.clear();
        if (!ok) return false;
        // A file system that cannot sync folders (EINVAL) has nothing to lose.
        for (const std::string& folder : folders) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return false;
            const bool done = ::fsync(fd) == 0 || errno == EINVAL;
            ::close(fd);
            if (!done) return false;
        }
        return true;
    }

private:
    // Waits until every temporary's data is written back: false when one
    // could not be. The writing-back of all of them was started as each was
    // closed, so the waits overlap. A file system without ranged writing-back
    // syncs the file instead.
    bool WrittenBack() const {
        constexpr unsigned kWriteAndWait =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        for (const auto& writer : writers_) {
            const int fd = ::open(writer->temporaryPath().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            bool done = ::sync_file_range(fd, 0, 0, kWriteAndWait) == 0;
            if (!done && (errno == EINVAL || errno == ENOSYS || errno == ESPIPE)) {
                done = ::fdatasync(fd) == 0;
            }
            ::close(fd);
            if (!done) return false;
        }
        return true;
    }

    std::vector<std::unique_ptr<AtomicFileWriter>> writers_;
    std::set<std::string> targets_;
};

// Inflates the current entry into path, never past its announced size, and
// leaves it pending.
ZipStatus WriteCurrent(void* zip, const std::string& path, const Entry& entry,
                       PendingFiles& pending) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return ZipStatus::Malformed;
    auto owned = std::make_unique<AtomicFileWriter>(path);
    AtomicFileWriter& writer = *owned;
    std::vector<char> buffer(kReadChunkBytes);
    std::uint64_t written = 0;
    ZipStatus status = writer.isOpen() ? ZipStatus::Ok : ZipStatus::WriteFailed;
    while (status == ZipStatus::Ok) {
        const int read =
            unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read == 0) break;
        if (read < 0) {
            status = ZipStatus::Malformed;
            break;
        }
        written += static_cast<std::uint64_t>(read);
        if (written > entry.size) {
            status = ZipStatus::Malformed;
            break;
        }
        if (!writer.Write(std::string_view(buffer.data(), static_cast<std::size_t>(read)))) {
            status = ZipStatus::WriteFailed;
        }
    }
    // Closing checks the CRC of a fully read entry.
    const int closed = unzCloseCurrentFile(zip);
    if (status == ZipStatus::Ok && (closed != UNZ_OK || written != entry.size)) {
        status = ZipStatus::Malformed;
    }
    if (status == ZipStatus::Ok && !writer.CloseForBatch()) status = ZipStatus::WriteFailed;
    if (status == ZipStatus::Ok) pending.Add(std::move(owned));
    return status;
}

}  // namespace

bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = std::string_view(name).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

ZipStatus UnzipArchive(const std::string& zipPath, const std::string& folder,
                       const ZipOptions& options) {
    ZipHandle zip(unzOpen64(zipPath.c_str()));
    if (zip == nullptr) return ZipStatus::OpenFailed;
    std::vector<Entry> entries;
    const ZipStatus listed = ListEntries(zip.get(), options, entries);
    if (listed != ZipStatus::Ok) return listed;
    if (!CreateFolders(folder)) return ZipStatus::WriteFailed;

    // Every way out places the files unpacked so far first, as if each had
    // been put in place as soon as it was written.
    PendingFiles pending;
    const auto done = [&pending](ZipStatus status) {
        const bool placed = pending.Place();
        return status == ZipStatus::Ok && !placed ? ZipStatus::WriteFailed : status;
    };
    ZipStatus status = ZipStatus::Ok;
    std::size_t index = 0;
    for (int step = unzGoToFirstFile(zip.get()); step == UNZ_OK && index < entries.size();
         step = unzGoToNextFile(zip.get()), ++index) {
        const Entry& entry = entries[index];
        const std::string path = folder + "/" + entry.name;
        // An entry that meets a pending file's name sees that file in place.
        if (pending.Holds(path) && !pending.Place()) return ZipStatus::WriteFailed;
        if (!MakeFolders(folder, entry.folder ? entry.name + "/" : entry.name, status)) {
            return done(status);
        }
        if (entry.folder) {
            struct stat info {};
            if (lstat(path.c_str(), &info) == 0) {
                if (S_ISLNK(info.st_mode)) return done(ZipStatus::UnsafeEntry);
                if (!S_ISDIR(info.st_mode)) return done(ZipStatus::WriteFailed);
            }
            continue;
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) return done(ZipStatus::WriteFailed);
            if (!options.overwrite) return done(ZipStatus::Exists);
        }
        status = WriteCurrent(zip.get(), path, entry, pending);
        if (status != ZipStatus::Ok) return done(status);
    }
    return done(index == entries.size() ? ZipStatus::Ok : ZipStatus::Malformed);
}

}  // namespace host
