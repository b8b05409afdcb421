#include "engine/foundation/zip/orv_archiver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/foundation/fs/path.h"
#include "engine/foundation/zip/t_unzip.h"
#include "engine/foundation/zip/t_zip.h"
#include "host/store/host_atomic_file.h"

namespace Orvane {

namespace {

using Velmarsh::FileSystem::Path;

// First and largest step of the growing buffer of a one-entry read.
constexpr uint64_t kFirstReadBytes = 64 * 1024;
constexpr uint64_t kLargestReadBytes = 16 * 1024 * 1024;

// A folder entry names a folder: its name ends in a separator, or its
// attributes say so. A name such as ".profile" is a file.
bool IsFolderEntry(const ZIPENTRY& entry) {
    if (entry.name.empty()) return true;
    const char last = entry.name.back();
    return last == '/' || last == '\\' || isDir_Impl(entry.attributes);
}

// Shared by the file and memory forms: both stop at the first entry that
// cannot be put in place.
bool UnpackOpened(TUnzip& reader, const UNI::String& folder, std::vector<UNI::String>& names) {
    ZIPENTRY count;
    reader.Get(-1, &count);
    bool result = true;
    std::vector<ZIPENTRY> folders;
    for (int i = 0; i < count.index; ++i) {
        ZIPENTRY entry;
        if (reader.Get(i, &entry) != ZIPRES_SUCCESS) {
            result = false;
            break;
        }
        // A stored name that was absolute or climbed out of its folder is
        // refused, not silently placed elsewhere.
        if (reader.NameWasSanitised()) {
            result = false;
            break;
        }
        UNI::String full = folder + UNI::String(entry.name);
        Path::ToSlashPath(full);
        // The reader makes folders one at a time without following links and
        // writes each file through an exclusive temporary of its own that it
        // renames into place, so no name in the archive can meet it.
        if (reader.Unzip(i, const_cast<char*>(full.cString()), 0, ZIPFLAGS_PATH) !=
            ZIPRES_SUCCESS) {
            result = false;
            break;
        }
        if (IsFolderEntry(entry)) {
            folders.push_back(entry);
            continue;
        }
        names.push_back(UNI::String(entry.name));
    }
    for (const ZIPENTRY& entry : folders) {
        reader.UpdateTime((folder + UNI::String(entry.name)).cString(), entry);
    }
    return result;
}

// Writes an archive to a temporary beside archivePath that replaces it only
// when every entry, the central directory and the file itself were written
// completely: a full disk or a failed entry leaves the old archive as it was.
template <class AddEntries>
bool WriteArchive(const UNI::String& archivePath, AddEntries addEntries) {
    host::AtomicFileWriter file(std::string(archivePath.cString(), archivePath.size()));
    FILE* stream = file.stream();
    if (stream == nullptr) return false;
    TZip writer(nullptr);
    if (writer.Create(stream, 0, ZIPFLAGS_HANDLE) != ZIPRES_SUCCESS) return false;
    const bool added = addEntries(writer);
    // Close writes the central directory, without which nothing can be read.
    const bool closed = writer.Close() == ZIPRES_SUCCESS;
    return added && closed && file.Commit();
}

}  // namespace

bool OrvArchiver::UnzipArchive(const UNI::String& archivePath, const UNI::String& folder,
                               std::vector<UNI::String>& names) {
    if (Path(archivePath).GetFileExtension() != "zip") return false;
    names.clear();
    TUnzip reader("");
    if (reader.Open(archivePath.cString(), 0, ZIPFLAGS_PATH) != ZIPRES_SUCCESS) return false;
    const bool result = UnpackOpened(reader, folder, names);
    reader.Close();
    return result;
}

bool OrvArchiver::UnzipArchive(const UNI::String& archivePath, const UNI::String& folder) {
    std::vector<UNI::String> names;
    return UnzipArchive(archivePath, folder, names);
}

bool OrvArchiver::UnzipArchive(const void* bytes, uint32_t length, const UNI::String& folder,
                               std::vector<UNI::String>& names) {
    names.clear();
    TUnzip reader("");
    if (reader.Open(bytes, length, ZIPFLAGS_MEMORY) != ZIPRES_SUCCESS) return false;
    const bool result = UnpackOpened(reader, folder, names);
    reader.Close();
    return result;
}

bool OrvArchiver::UnzipArchive(const void* bytes, uint32_t length, const UNI::String& folder) {
    std::vector<UNI::String> names;
    return UnzipArchive(bytes, length, folder, names);
}

bool OrvArchiver::GetFileList(const void* bytes, uint32_t length, std::vector<UNI::String>& names) {
    TUnzip reader("");
    if (reader.Open(bytes, length, ZIPFLAGS_MEMORY) != ZIPRES_SUCCESS) return false;
    ZIPENTRY count;
    reader.Get(-1, &count);
    bool ok = true;
    for (int i = 0; i < count.index; ++i) {
        ZIPENTRY entry;
        if (reader.Get(i, &entry) != ZIPRES_SUCCESS) {
            ok = false;
            break;
        }
        names.push_back(UNI::String(entry.name));
    }
    reader.Close();
    return ok && !names.empty();
}

bool OrvArchiver::ZipArchive(UNI::String& entryName, UNI::String& archiveName,
                             UNI::String& folder) {
    const UNI::String file = folder + entryName;
    return WriteArchive(folder + archiveName, [&](TZip& writer) {
        return writer.Add(entryName.cString(), file.cString(), 0, ZIPFLAGS_PATH) == ZIPRES_SUCCESS;
    });
}

bool OrvArchiver::ZipArchive(const UNI::String& archivePath,
                             const std::vector<UNI::String>& files) {
    return WriteArchive(archivePath, [&](TZip& writer) {
        for (const UNI::String& file : files) {
            const Path parts(file);
            const UNI::String entryName = parts.GetFileName() + "." + parts.GetFileExtension();
            if (writer.Add(entryName.cString(), file.cString(), 0, ZIPFLAGS_PATH) != ZIPRES_SUCCESS)
                return false;
        }
        return true;
    });
}

bool OrvArchiver::ZipMemoryContentToFile(const UNI::String& archivePath, const void* bytes,
                                         uint32_t length) {
    const UNI::String entryName = Path(archivePath).GetFileName();
    return WriteArchive(archivePath, [&](TZip& writer) {
        return writer.Add(entryName.cString(), bytes, length, ZIPFLAGS_MEMORY) == ZIPRES_SUCCESS;
    });
}

bool OrvArchiver::UnzipFileContentToMemory(const UNI::String& archivePath, std::vector<char>& out) {
    TUnzip reader("");
    if (reader.Open(archivePath.cString(), 0, ZIPFLAGS_PATH) != ZIPRES_SUCCESS) return false;
    ZIPENTRY count;
    reader.Get(-1, &count);
    ZIPENTRY entry;
    if (count.index != 1 || reader.Get(0, &entry) != ZIPRES_SUCCESS) {
        reader.Close();
        return false;
    }
    // The declared size only bounds the steps; the array grows with what
    // the entry really yields.
    out.clear();
    uint64_t produced = 0;
    ZRESULT result = ZIPRES_MORE_DATA;
    while (result == ZIPRES_MORE_DATA) {
        const uint64_t left = entry.uncompressed_size - produced;
        const uint64_t step =
            std::min({std::max(produced, kFirstReadBytes), kLargestReadBytes, left});
        out.resize(produced + step);
        result =
            reader.Unzip(0, out.data() + produced, static_cast<uint32_t>(step), ZIPFLAGS_MEMORY);
        // Each partial read fills its whole room; the last one ends the entry.
        if (result == ZIPRES_MORE_DATA || result == ZIPRES_SUCCESS) produced += step;
    }
    out.resize(produced);
    reader.Close();
    return result == ZIPRES_SUCCESS;
}

}  // namespace Orvane
