#pragma once
// Image files of the drawing: the least of them that the overlays need until
// the image files proper land. An OrvImageEx holds its file in use for its
// life, in a process-wide table; a file in use is neither renamed nor
// removed, so a tile that is being drawn is never replaced under its reader.

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvImageEx {
public:
    enum RenameResult : int { kRenamed = 0, kRenameFailed = 1, kRenameInUse = 2 };
    enum RemoveResult : int { kRemoveInUse = 2, kRemoved = 3, kRemoveFailed = 4 };

    // Holds `path` in use until destroyed; `readOnly` is kept for the callers
    // that pass it.
    OrvImageEx(const UNI::String& path, bool readOnly);
    ~OrvImageEx();
    OrvImageEx(const OrvImageEx&) = delete;
    OrvImageEx& operator=(const OrvImageEx&) = delete;

    // kRenameInUse when `from` is held by an image; else moves it onto `to`
    // (replacing it in one step).
    static int TryRename(const UNI::String& from, const UNI::String& to);
    // kRemoveInUse when the file is held by an image; else deletes it.
    static int TryRemove(const UNI::String& path);
    static bool IsInUse(const UNI::String& path);

private:
    UNI::String mPath;
};

}  // namespace Orvane
