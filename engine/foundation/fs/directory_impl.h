#pragma once

#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

// The POSIX part behind Directory.
class DirectoryImpl {
public:
    static bool Rename(const UNI::String& from, const UNI::String& to);
    // Lists the bare names in `folder` (folder form) of the kinds in `type`
    // (Directory::FileType bits) that pass the pattern's extension filter.
    // Entries are examined without following links, so a symbolic link is
    // neither a file nor a folder here and is never entered.
    static bool EnumFiles(const UNI::String& folder, const UNI::String& pattern, int type,
                          std::vector<UNI::String>& names);
    static bool GetTemporaryPath(UNI::String& out);
};

}  // namespace Velmarsh::FileSystem
