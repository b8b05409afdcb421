#include "engine/foundation/fs/file_data_source.h"

#include <climits>
#include <cstring>
#include <memory>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"

namespace Velmarsh::FileSystem {

namespace {

// Reads count bytes in pieces the file class can take; true only when all
// of them came.
bool ReadFully(File& file, unsigned char* buffer, unsigned long count) {
    while (count > 0) {
        const unsigned want = count > UINT_MAX ? UINT_MAX : static_cast<unsigned>(count);
        const unsigned got = file.Read(buffer, want);
        if (got != want) return false;
        buffer += got;
        count -= got;
    }
    return true;
}

bool WriteFully(File& file, const unsigned char* data, unsigned long count) {
    while (count > 0) {
        const unsigned want = count > UINT_MAX ? UINT_MAX : static_cast<unsigned>(count);
        if (file.Write(data, want) != want) return false;
        data += want;
        count -= want;
    }
    return true;
}

}  // namespace

FileDataSource::FileDataSource(const UNI::String& root) : m_root(Path::Validate(root)) {
    if ((FileUtil::getFileAttributes(m_root).flags & FileStatus::Folder) == 0) {
        Directory::RecursiveCreate(m_root);
    }
}

bool FileDataSource::IsNameInsideRoot(const UNI::String& name) {
    const char* bytes = name.cString();
    const uint64_t n = name.size();
    if (n == 0 || bytes[0] == '/' || bytes[0] == '\\') return false;
    if (std::memchr(bytes, '\0', n) != nullptr) return false;
    // Every part between separators (either kind: paths are normalised to
    // "/" later) must not be "..".
    uint64_t start = 0;
    for (uint64_t i = 0; i <= n; ++i) {
        if (i < n && bytes[i] != '/' && bytes[i] != '\\') continue;
        if (i - start == 2 && bytes[start] == '.' && bytes[start + 1] == '.') return false;
        start = i + 1;
    }
    return true;
}

bool FileDataSource::ReadBytes(const UNI::String& name, unsigned char*& data,
                               unsigned long& size) const {
    if (!IsNameInsideRoot(name)) return false;
    const UNI::String path = m_root + name;
    File file;
    if (!file.Open(path, File::ModeRead)) return false;
    const unsigned long length = FileUtil::getFileAttributes(path).size;
    // One byte more than the content, so texts always find a terminator.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[length + 1]);
    if (!ReadFully(file, buffer.get(), length)) return false;
    buffer[length] = 0;
    data = buffer.release();
    size = length;
    return true;
}

bool FileDataSource::Read(const UNI::String& name, UNI::String& text) const {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!ReadBytes(name, data, size)) return false;
    const std::unique_ptr<unsigned char[]> owned(data);
    // The buffer carries a terminator after the content, so this stops there
    // at the latest.
    text = reinterpret_cast<const char*>(data);
    return true;
}

bool FileDataSource::Read(const UNI::String& name, unsigned char** data,
                          unsigned long& size) const {
    if (data == nullptr) return false;
    return ReadBytes(name, *data, size);
}

bool FileDataSource::Write(const UNI::String& name, const UNI::String& text) const {
    return Write(name, reinterpret_cast<const unsigned char*>(text.cString()), text.size());
}

bool FileDataSource::Write(const UNI::String& name, const unsigned char* data,
                           unsigned long size) const {
    if (!IsNameInsideRoot(name) || (data == nullptr && size != 0)) return false;
    const UNI::String path = m_root + name;
    const UNI::String temporary = path + "_tmp";
    if (FileUtil::getFileAttributes(temporary).flags & FileStatus::Exists) File::Delete(temporary);

    File file;
    if (!file.Open(temporary, File::ModeWrite)) return false;
    bool complete = WriteFully(file, data, size);
    // A failed flush or close loses bytes as surely as a short write.
    if (file.Flush() != 0) complete = false;
    if (file.Close() != 0) complete = false;
    if (!complete) return false;
    return Directory::Rename(temporary, path, false);
}

bool FileDataSource::Move(const UNI::String& source, UNI::String& newPath) const {
    const Path parsed(source);
    const UNI::String name =
        parsed.GetFileName() + Path::ValidateExtension(parsed.GetFileExtension());
    if (!IsNameInsideRoot(name) || name == "." || name.findFirstOf('/') != UNI::String::npos)
        return false;
    const UNI::String target = m_root + name;
    if (!Directory::Rename(source, target, false)) return false;
    newPath = target;
    return true;
}

bool FileDataSource::Delete(const UNI::String& path) const {
    if (path.empty()) return false;
    if ((FileUtil::getFileAttributes(path).flags & FileStatus::Regular) == 0) return false;
    return File::Delete(path);
}

}  // namespace Velmarsh::FileSystem
