#include "engine/draw/orv_image_ex.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"

namespace Orvane {

namespace {

struct FilesInUse {
    std::mutex mutex;
    std::map<UNI::String, int> count;  // path -> images holding it
};

FilesInUse& InUse() {
    static FilesInUse files;
    return files;
}

// Guards every DAZ reader's use of the shared tile pools.
std::mutex& DecodeMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

OrvImageEx::OrvImageEx(const UNI::String& path, bool /*readOnly*/) : mPath(path) {
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    ++files.count[mPath];
}

OrvImageEx::~OrvImageEx() {
    if (mReader) {
        std::lock_guard<std::mutex> decode(DecodeMutex());
        mReader.reset();
    }
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    if (--files.count[mPath] <= 0) files.count.erase(mPath);
}

bool OrvImageEx::IsInUse(const UNI::String& path) {
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    return files.count.count(path) != 0;
}

int OrvImageEx::TryRename(const UNI::String& from, const UNI::String& to) {
    // The table stays locked so that no image takes the file mid-move.
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    if (files.count.count(from) != 0) return kRenameInUse;
    return std::rename(from.toUtf8().c_str(), to.toUtf8().c_str()) == 0 ? kRenamed : kRenameFailed;
}

int OrvImageEx::TryRemove(const UNI::String& path) {
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    if (files.count.count(path) != 0) return kRemoveInUse;
    return std::remove(path.toUtf8().c_str()) == 0 ? kRemoved : kRemoveFailed;
}

bool OrvImageEx::OpenNoLock() {
    if (!mReader) mReader = std::make_unique<Velmarsh::Daz::Reader::DazReader>(mPath, 0u);
    return mReader->valid();
}

bool OrvImageEx::GetDAZInfo(uint32_t /*mapId*/, int& width, int& height) {
    std::lock_guard<std::mutex> decode(DecodeMutex());
    Velmarsh::Daz::Reader::IImageReader::Info info;
    if (!OpenNoLock() || !mReader->getInfo(info) || info.width <= 0 || info.height <= 0)
        return false;
    width = info.width;
    height = info.height;
    return true;
}

bool OrvImageEx::LoadDAZ(const Velmarsh::Daz::Image::Rect& source,
                         const Velmarsh::Daz::Image::Rect& destination, uint32_t /*mapId*/,
                         Velmarsh::Daz::Image::Image& target,
                         std::vector<Velmarsh::Daz::Image::Rect>& holes) {
    std::lock_guard<std::mutex> decode(DecodeMutex());
    if (!OpenNoLock()) return false;
    return mReader->load(source, destination, target, holes);
}

}  // namespace Orvane
