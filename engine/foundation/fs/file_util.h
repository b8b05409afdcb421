#pragma once

#include <cstdint>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

struct FileStatus {
    enum : uint32_t { Exists = 1, ReadOnly = 2, Regular = 4, Folder = 8 };
    uint32_t flags = 0;
    uint32_t size = 0;       // low 32 bits of the size in bytes
    UTL::DateTime modified;  // local time
};

struct FileAttributes {
    bool isRegular = false;
    bool isFolder = false;
    bool isReadOnly = false;
    uint32_t size = 0;
    UTL::DateTime modified{1, 1, 1970};
};

// The POSIX part behind FileUtil.
class FileUtilImpl {
public:
    static bool GetFileAttributesImpl(const UNI::String& path, FileAttributes& out);
};

class FileUtil {
public:
    static FileStatus getFileAttributes(const UNI::String& path);
    // The path names an existing regular file (not a folder).
    static bool IsRegularFile(const UNI::String& path);
    // Tries the path with its extension in lower case, then in upper case; in
    // the second case `path` becomes the path that was found.
    static bool FileExists(UNI::String& path);
    static UNI::String GetStandardPathFormatEncoding(const UNI::String& path) { return path; }
};

}  // namespace Velmarsh::FileSystem
