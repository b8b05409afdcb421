/*
 * Loads and saves images by path and keeps two process-wide records beside them. One counts the
 * living objects: the first allocates the DAZ reader's caches, the last resets them, and DAZ
 * decodes run under the same mutex. The other counts locks per path, so that TryRename and
 * TryRemove refuse a file that is in use. The loads that take a format send a path with the DAZ
 * extension to the DAZ reader and try any other as PNG and then as JPEG, whatever its extension
 * says.
 */
#include "engine/draw/orv_image_ex.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/mapdb/daz/daz_jpeg_reader.h"
#include "engine/mapdb/daz/daz_jpeg_writer.h"
#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/image/rect.h"
#include "engine/platform/thread/orv_mutex.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Reader::DazReader;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::JpgReader;
using Velmarsh::Daz::Reader::Internal::PngReader;

struct LockTable {
    OrvMutex mutex;
    // A path is present only while its count is above 0; IsFileLocked_NoLock relies on that.
    std::map<UNI::String, int> counts;  // path -> lock count
};

LockTable& Locks() {
    static LockTable table;
    return table;
}

// Guards the live count and the reader's pools, and every decode through them.
struct CacheState {
    OrvMutex mutex;
    int live = 0;
};

CacheState& Cache() {
    static CacheState state;
    return state;
}

// The path's extension in upper case; empty without one.
std::string UpperExtension(const UNI::String& path) {
    const std::string text = path.toUpper().toUtf8();
    const std::size_t dot = text.rfind('.');
    const std::size_t slash = text.rfind('/');
    // A dot before the last slash belongs to a directory: "/a.b/c" has no extension, while
    // "/a.b/c.daz" gives "DAZ".
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return {};
    return text.substr(dot + 1);
}

bool IsDaz(const UNI::String& path) { return UpperExtension(path) == "DAZ"; }

// Sizes `image` for the decode; false for a size the image model refuses,
// so a crafted header never turns into a huge allocation or a decode into
// nothing.
bool SizeFor(OrvImage& image, int width, int height, Velmarsh::Daz::Image::PixelFormat format) {
    if (width <= 0 || height <= 0) return false;
    return image.Set(width, height, format, nullptr);
}

bool DecodeOther(const UNI::String& path, OrvImage& image,
                 Velmarsh::Daz::Image::PixelFormat format) {
    PngReader png(path);
    IImageReader::Info info;
    // The order matters: the header gives the size, the size prepares the image, and only then can
    // the pixels be read into it. A failure at any step falls through to JPEG.
    if (png.getInfo(info) && SizeFor(image, info.width, info.height, format) && png.load(image)) {
        return true;
    }
    JpgReader jpeg(path, 1);
    return jpeg.getInfo(info) && SizeFor(image, info.width, info.height, format) &&
           jpeg.load(image);
}

}  // namespace

OrvImageEx::OrvImageEx(const UNI::String& path) : mPath(path) {
    CacheState& cache = Cache();
    OrvMutexLock guard(cache.mutex);
    // The count goes up only after the allocation succeeded. A throw leaves it at 0, and as no
    // destructor runs for that object, the next one tries the allocation again.
    if (cache.live == 0 && !DazReader::allocateCaches(DazReader::kSmall)) {
        throw std::runtime_error("Allocate cache of OrvImageEx failed");
    }
    ++cache.live;
}

OrvImageEx::~OrvImageEx() {
    CacheState& cache = Cache();
    OrvMutexLock guard(cache.mutex);
    if (cache.live > 0) {
        // Done under the mutex, so a decode still running through the caches ends before they are
        // reset.
        if (--cache.live == 0) DazReader::resetCaches();
    }
}

bool OrvImageEx::GetInfo(Info& info) {
    if (IsDaz(mPath)) return GetDAZInfo(0, info);
    PngReader png(mPath);
    if (png.getInfo(info)) return true;
    JpgReader jpeg(mPath, 1);
    return jpeg.getInfo(info);
}

bool OrvImageEx::GetDAZInfo(unsigned cacheSize, Info& info) {
    DazReader reader(mPath, cacheSize);
    return reader.getInfo(info);
}

// Neither sizes the image nor counts the path as locked; both are up to the caller.
bool OrvImageEx::LoadDAZ(const Rect& source, const Rect& destination, unsigned cacheSize,
                         std::vector<Rect>& missing) {
    OrvMutexLock guard(Cache().mutex);
    DazReader reader(mPath, cacheSize);
    return reader.load(source, destination, *this, missing);
}

bool OrvImageEx::Load(PixelFormat format) {
    if (!IsDaz(mPath)) return DecodeOther(mPath, *this, format);
    // Keeps TryRename and TryRemove from moving or deleting the file until the decode is over.
    LockFile(mPath);
    bool ok = false;
    {
        // The inner block ends the reader's life before UnlockFile lets others move the file.
        DazReader reader(mPath, 0);
        Info info;
        if (reader.getInfo(info) && SizeFor(*this, info.width, info.height, format)) {
            std::vector<Rect> missing;
            OrvMutexLock guard(Cache().mutex);
            ok = reader.load(Rect(0, 0, info.width, info.height), *this, missing);
        }
    }
    UnlockFile(mPath);
    return ok;
}

bool OrvImageEx::Load(const Rect& source, const Rect& destination, PixelFormat format) {
    Info info;
    if (!GetInfo(info)) return false;
    Rect part = source;
    // Only the corner moves; the size stays as given, so x = -10 with width 100 becomes 0 with
    // width 100.
    if (part.x < 0) part.x = 0;
    if (part.y < 0) part.y = 0;
    // A width or height of 0 or less asks for the image's full one.
    if (part.width <= 0) part.width = info.width;
    if (part.height <= 0) part.height = info.height;
    // Only the size of `destination` counts here; its x and y are not used.
    if (!SizeFor(*this, destination.width, destination.height, format)) return false;
    if (IsDaz(mPath)) {
        // The reader's pools take no lock of their own: this decode goes
        // under the same lock as every other.
        DazReader reader(mPath, 0);
        std::vector<Rect> missing;
        OrvMutexLock guard(Cache().mutex);
        return reader.load(part, *this, missing);
    }
    PngReader png(mPath);
    if (png.getInfo(info) && png.load(part, *this)) return true;
    JpgReader jpeg(mPath, 1);
    return jpeg.load(part, *this);
}

bool OrvImageEx::Load(const Rect& source, const Rect& destination, std::vector<Rect>& missing) {
    LockFile(mPath);
    bool ok = false;
    {
        // The reader opens a plain file or else one of the engine's file
        // layer (the tile manager's paths, "/data/ngsr/..."); a file
        // neither holds fails the load.
        DazReader reader(mPath, 0);
        OrvMutexLock guard(Cache().mutex);
        ok = reader.load(source, destination, *this, missing);
    }
    UnlockFile(mPath);
    return ok;
}

// The writer is chosen from the path's extension alone; a name such as "x.tmp" returns false and
// writes nothing.
bool OrvImageEx::Save(const UNI::String& path) const {
    const std::string extension = UpperExtension(path);
    if (extension == "DAZ") {
        Velmarsh::Daz::Writer::DazWriter::TileInfo tiles;
        tiles.sharedHeader = true;
        tiles.tileEdge = 256;
        Velmarsh::Daz::Writer::DazWriter writer(path, tiles);
        return writer.save(*this);
    }
    if (extension == "PNG") {
        Velmarsh::Daz::Writer::Internal::PngWriter writer(path, 2, 0);
        return writer.save(*this);
    }
    if (extension == "JPG" || extension == "JPEG") {
        Velmarsh::Daz::Writer::Internal::JpgWriter writer(path, 99);
        return writer.save(*this);
    }
    return false;
}

bool OrvImageEx::IsPNGImage(const UNI::String& path) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.toUtf8().c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char head[8] = {};
    const std::size_t read = std::fread(head, 1, sizeof head, file);
    // Closed before the tests, so no return below leaves the file open.
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (read != sizeof head) return false;
    for (int i = 0; i < 8; ++i) {
        if (head[i] != kSignature[i]) return false;
    }
    return true;
}

void OrvImageEx::LockFile(const UNI::String& path) {
    LockTable& table = Locks();
    OrvMutexLock guard(table.mutex);
    // A path seen for the first time starts at 0, so its first lock makes 1. Paths are not
    // normalised here, so lock, unlock and rename should name a file the same way.
    ++table.counts[path];
}

void OrvImageEx::UnlockFile(const UNI::String& path) {
    LockTable& table = Locks();
    OrvMutexLock guard(table.mutex);
    const auto found = table.counts.find(path);
    if (found == table.counts.end()) return;
    if (found->second > 0) --found->second;
    // Two locks need two unlocks: the count goes 2, 1, 0, and at 0 the entry goes too, since its
    // mere presence means locked.
    if (found->second == 0) table.counts.erase(found);
}

// Takes no lock itself: the caller must hold the table's mutex, as TryRename and TryRemove do.
bool OrvImageEx::IsFileLocked_NoLock(const UNI::String& path) {
    return Locks().counts.count(path) != 0;
}

int OrvImageEx::LockCount(const UNI::String& path) {
    LockTable& table = Locks();
    OrvMutexLock guard(table.mutex);
    const auto found = table.counts.find(path);
    return found == table.counts.end() ? 0 : found->second;
}

int OrvImageEx::TryRename(const UNI::String& from, const UNI::String& to) {
    // Held across the move, so no reader locks the file in between.
    LockTable& table = Locks();
    OrvMutexLock guard(table.mutex);
    if (IsFileLocked_NoLock(from)) return kRenameInUse;
    return Velmarsh::FileSystem::Directory::Rename(from, to, false) ? kRenamed : kRenameFailed;
}

int OrvImageEx::TryRemove(const UNI::String& path) {
    LockTable& table = Locks();
    OrvMutexLock guard(table.mutex);
    // Tested under the same mutex hold as the delete, so no LockFile can slip in between the two.
    if (IsFileLocked_NoLock(path)) return kRemoveInUse;
    return Velmarsh::FileSystem::File::Delete(path) ? kRemoved : kRemoveFailed;
}

}  // namespace Orvane
