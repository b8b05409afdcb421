#pragma once
// Image files of the drawing: the least of them that the overlays and the
// DAZ layers need until the image files proper land. An OrvImageEx holds its
// file in use for its life, in a process-wide table; a file in use is neither
// renamed nor removed, so a tile that is being drawn is never replaced under
// its reader. DAZ pixels are decoded under one process-wide lock, which the
// DAZ reader's shared tile pools ask for.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Daz::Image {
class Image;
struct Rect;
}  // namespace Velmarsh::Daz::Image

namespace Velmarsh::Daz::Reader {
class DazReader;
}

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

    // Width and height of the file's DAZ image; false when the file is no
    // readable DAZ file. `mapId` names the map whose data would stand in for
    // an unreadable path; no such source exists here, so only the path is
    // read.
    bool GetDAZInfo(uint32_t mapId, int& width, int& height);
    // Draws `source` (pixels of the DAZ image) scaled into `destination`
    // (pixels of `target`), appending the parts of the destination that the
    // file has no data for to `holes`. False when nothing could be drawn.
    bool LoadDAZ(const Velmarsh::Daz::Image::Rect& source,
                 const Velmarsh::Daz::Image::Rect& destination, uint32_t mapId,
                 Velmarsh::Daz::Image::Image& target,
                 std::vector<Velmarsh::Daz::Image::Rect>& holes);

private:
    bool OpenNoLock();

    UNI::String mPath;
    std::unique_ptr<Velmarsh::Daz::Reader::DazReader> mReader;
};

}  // namespace Orvane
