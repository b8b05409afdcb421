#pragma once
// The tile manager's small helpers over the engine's file layer: extension
// tests, folder making, base and folder names, and removal of the files of
// a folder that match a pattern. No state; every operation is static.

#include <functional>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager::Internal {

class UfsExtension {
public:
    UfsExtension() = delete;

    // True when "." and the text after the path's last "." (the whole path
    // when it has none) equals the extension, both in lower case; the
    // extension is given with its dot (".G1"). An empty path is false.
    static bool CheckFileExtension(const UNI::String& path, const UNI::String& extension);
    // True when any of the extensions matches.
    static bool CheckFileExtension(const UNI::String& path,
                                   const std::vector<UNI::String>& extensions);
    // Makes the folder of the path with every missing parent.
    static bool CheckFullPath(const UNI::String& path);
    // Unlinks every file of the open folder whose name matches the pattern
    // (the file layer's search patterns); false at the first file that
    // cannot be unlinked, the files before it gone. The callback, when
    // given, hears the path of each file removed.
    static bool DeleteFilesByPattern(int32_t folder, const UNI::String& folderPath,
                                     const UNI::String& pattern);
    static bool DeleteFilesByPatternWatched(int32_t folder, const UNI::String& folderPath,
                                            const UNI::String& pattern,
                                            const std::function<void(const UNI::String&)>& removed);
    // Case-sensitive; false for an empty suffix or a shorter name.
    static bool DoesFileNameEndWith(const UNI::String& name, const UNI::String& suffix);
    // The file layer's last component and folder of the path.
    static UNI::String GetBaseFileName(const UNI::String& path);
    static UNI::String GetDirectoryName(const UNI::String& path);
    // From the last "." (kept) to the end; empty without a ".".
    static UNI::String GetLastFileExtension(const UNI::String& path);
};

}  // namespace Velmarsh::TileManager::Internal
