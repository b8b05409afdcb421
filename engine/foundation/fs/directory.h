#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

// Static folder operations. Folder arguments that are joined with entry
// names must be in folder form (ending with "/").
class Directory {
public:
    enum FileType { Files = 1, Folders = 2, FilesAndFolders = 3 };

    struct DirectoryStats {
        uint64_t totalBytes = 0;
        uint64_t blockCount = 0;
        uint64_t blockSize = 0;
        uint64_t freeBytes = 0;
        uint64_t usedBytes = 0;
    };

    static bool Create(const UNI::String& path);
    static bool RecursiveCreate(const UNI::String& path);
    static bool Delete(const UNI::String& path);
    static bool RecursiveDelete(const UNI::String& folder);
    static bool DeleteFilesInDirectory(const UNI::String& folder, const UNI::String& pattern);
    static bool EnumFiles(const UNI::String& path, FileType type, std::vector<UNI::String>& names);
    static bool EnumFolders(const UNI::String& path, FileType type, std::vector<UNI::String>& out,
                            const std::vector<UNI::String>& excluded);
    static bool RecursiveEnumFolders(const UNI::String& folder, const UNI::String& pattern,
                                     std::vector<UNI::String>& out,
                                     const std::vector<UNI::String>& excluded);
    static bool Copy(const UNI::String& from, const UNI::String& to, bool overwrite,
                     unsigned bufferSize);
    static bool CopyRecursive(const UNI::String& from, const UNI::String& to, int depth,
                              bool overwrite, unsigned bufferSize);
    static bool Rename(const UNI::String& from, const UNI::String& to, bool printWarnings);
    static bool GetAttributes(const UNI::String& path, DirectoryStats& stats);
    static void Sync();
    static bool GetTemporaryPath(UNI::String& out);
    static UNI::String GetCurrentPath();

    // Folders this many levels below the source of CopyRecursive are not copied.
    static constexpr int kMaxCopyDepth = 14;
};

}  // namespace Velmarsh::FileSystem
