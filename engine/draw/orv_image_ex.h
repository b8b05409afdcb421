#pragma once
// An engine image bound to an image file: reads the file's size, loads the
// whole picture or a part of it in a chosen pixel format, and saves an image
// as DAZ, PNG or JPEG by the file's extension.
//
// Around the files the class keeps a process-wide table of locked paths: a
// DAZ file is locked while it is decoded, and the overlay installer renames
// and removes files only through TryRename and TryRemove, which refuse a
// locked path, so a tile is never pulled from under its reader. Paths are
// compared as exact strings.
//
// The DAZ reader's shared tile pools live while any OrvImageEx exists, and
// every decode through them runs under one process-wide lock. That lock is
// never taken while the lock table's is held.

#include <cstdint>
#include <vector>

#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/daz/daz_image_reader.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Daz::Image {
struct Rect;
}

namespace Orvane {

class OrvImageEx : public OrvImage {
public:
    using Rect = Velmarsh::Daz::Image::Rect;
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;
    using Info = Velmarsh::Daz::Reader::IImageReader::Info;

    enum RenameResult : int { kRenamed = 0, kRenameFailed = 1, kRenameInUse = 2 };
    enum RemoveResult : int { kRemoveInUse = 2, kRemoved = 3, kRemoveFailed = 4 };

    // Throws std::runtime_error("Allocate cache of OrvImageEx failed") when
    // the first live image cannot set the reader's pools up.
    explicit OrvImageEx(const UNI::String& path);
    ~OrvImageEx() override;
    OrvImageEx(const OrvImageEx&) = delete;
    OrvImageEx& operator=(const OrvImageEx&) = delete;

    const UNI::String& GetPath() const { return mPath; }

    // Size and pixel figure of the file: DAZ by its extension, else PNG,
    // else JPEG.
    bool GetInfo(Info& info);
    bool GetDAZInfo(unsigned cacheSize, Info& info);
    // Decodes `source` of the DAZ file into `destination` of this image,
    // appending the parts the file has no tile for to `missing`.
    bool LoadDAZ(const Rect& source, const Rect& destination, unsigned cacheSize,
                 std::vector<Rect>& missing);

    // The whole file in `format`. False, leaving the image empty, when the
    // announced size is one the image refuses.
    bool Load(PixelFormat format);
    // `source` of the file (a negative corner counts from 0, an empty size
    // is the file's) scaled into an image of `destination`'s size.
    bool Load(const Rect& source, const Rect& destination, PixelFormat format);
    // `source` of the DAZ file into `destination` of this image as it is
    // (size, format and buffer kept); false when the file does not exist.
    bool Load(const Rect& source, const Rect& destination, std::vector<Rect>& missing);

    // By the extension in any case: DAZ (256-pixel tiles), PNG, JPG or JPEG;
    // anything else writes nothing and gives false.
    bool Save(const UNI::String& path) const;

    static bool IsPNGImage(const UNI::String& path);

    static void LockFile(const UNI::String& path);
    static void UnlockFile(const UNI::String& path);
    // The caller holds the table's lock (TryRename and TryRemove do).
    static bool IsFileLocked_NoLock(const UNI::String& path);
    static int TryRename(const UNI::String& from, const UNI::String& to);
    static int TryRemove(const UNI::String& path);
    // The lock count of a path (0 when absent), under the table's lock.
    static int LockCount(const UNI::String& path);

private:
    UNI::String mPath;
};

}  // namespace Orvane
