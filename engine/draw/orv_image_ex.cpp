#include "engine/draw/orv_image_ex.h"

#include <cstdio>
#include <map>
#include <mutex>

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

}  // namespace

OrvImageEx::OrvImageEx(const UNI::String& path, bool /*readOnly*/) : mPath(path) {
    FilesInUse& files = InUse();
    std::lock_guard<std::mutex> guard(files.mutex);
    ++files.count[mPath];
}

OrvImageEx::~OrvImageEx() {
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

}  // namespace Orvane
