#include "engine/chartregistry/orv_ap_check_file.h"

#include <cstring>
#include <map>
#include <mutex>

#include "engine/foundation/fs/file_util.h"

namespace {

// Never destroyed: the registry may drop folders while statics are torn
// down at exit.
std::mutex& FolderLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<int, UNI::String>& Folders() {
    static auto* folders = new std::map<int, UNI::String>;
    return *folders;
}

// An image name taken from a file must stay inside the imagery folder.
bool IsBareFileName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace

bool ap_CheckFile(int chartId, const char* imageName) {
    if (!IsBareFileName(imageName)) return false;
    const UNI::String folder = Orvane::ImageryFolderOfChart(chartId);
    if (folder.empty()) return false;
    UNI::String path = folder;
    path += imageName;
    return Velmarsh::FileSystem::FileUtil::IsRegularFile(path);
}

namespace Orvane {

void SetImageryFolderOfChart(int chartId, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(FolderLock());
    Folders()[chartId] = folder;
}

void ForgetImageryFolderOfChart(int chartId) {
    std::lock_guard<std::mutex> guard(FolderLock());
    Folders().erase(chartId);
}

UNI::String ImageryFolderOfChart(int chartId) {
    std::lock_guard<std::mutex> guard(FolderLock());
    const auto found = Folders().find(chartId);
    return found != Folders().end() ? found->second : UNI::String();
}

}  // namespace Orvane
