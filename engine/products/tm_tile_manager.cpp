#include "engine/products/tm_tile_manager.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Velmarsh::TileManager {
namespace {

std::mutex& ManagerLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ITileManager>& Manager() {
    static std::shared_ptr<ITileManager> manager;
    return manager;
}

}  // namespace

std::shared_ptr<ITileManager> ITileManager_Get() {
    std::lock_guard<std::mutex> guard(ManagerLock());
    return Manager();
}

void ITileManager_Set(std::shared_ptr<ITileManager> manager) {
    std::lock_guard<std::mutex> guard(ManagerLock());
    Manager() = std::move(manager);
}

}  // namespace Velmarsh::TileManager

namespace Velmarsh::TileManager {
namespace {

struct ScannerState {
    std::mutex backendMutex;
    std::shared_ptr<FileScanner::Backend> backend;
    std::mutex callbackMutex;  // held while callbacks run
    std::vector<std::pair<FileScanner::ChangeCallback, void*>> callbacks;
};

ScannerState& Scanner() {
    static ScannerState state;
    return state;
}

std::shared_ptr<FileScanner::Backend> Backend() {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.backendMutex);
    return state.backend;
}

}  // namespace

void FileScanner::ChangeNotificationRegister(ChangeCallback callback, void* userData) {
    if (callback == nullptr) return;
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    state.callbacks.emplace_back(callback, userData);
}

void FileScanner::ChangeNotificationUnregister(ChangeCallback callback, void* userData) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    const auto entry = std::find(state.callbacks.begin(), state.callbacks.end(),
                                 std::make_pair(callback, userData));
    if (entry != state.callbacks.end()) state.callbacks.erase(entry);
}

bool FileScanner::RescanFiles(const std::string& path) {
    const std::shared_ptr<Backend> backend = TileManager::Backend();
    if (!backend) return false;
    backend->RescanFiles(path);
    return true;
}

void FileScanner::RemoveFilesFromScan_Blocking(const std::string& path) {
    if (const std::shared_ptr<Backend> backend = TileManager::Backend())
        backend->RemoveFilesFromScan_Blocking(path);
}

void FileScanner::NotifyChange(const Change& change) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    for (const auto& [callback, userData] : state.callbacks) callback(change, userData);
}

void FileScanner::Install(std::shared_ptr<Backend> backend) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.backendMutex);
    state.backend = std::move(backend);
}

}  // namespace Velmarsh::TileManager

namespace {

struct DownloadNotifications {
    std::mutex mutex;  // held while callbacks run
    std::vector<std::pair<TM_download_notify_callback, void*>> callbacks;
    int cleared = 0;
};

DownloadNotifications& Downloads() {
    static DownloadNotifications state;
    return state;
}

}  // namespace

int TM_notification_download_register(TM_download_notify_callback callback, void* userData) {
    if (callback == nullptr) return 0;
    DownloadNotifications& state = Downloads();
    std::lock_guard<std::mutex> guard(state.mutex);
    const auto entry = std::make_pair(callback, userData);
    if (std::find(state.callbacks.begin(), state.callbacks.end(), entry) != state.callbacks.end())
        return 2;
    state.callbacks.push_back(entry);
    return 1;
}

void TM_notification_download_unregister(TM_download_notify_callback callback, void* userData) {
    DownloadNotifications& state = Downloads();
    std::lock_guard<std::mutex> guard(state.mutex);
    const auto entry = std::find(state.callbacks.begin(), state.callbacks.end(),
                                 std::make_pair(callback, userData));
    if (entry != state.callbacks.end()) state.callbacks.erase(entry);
}

void tm_clear_previous_notification_flags() {
    DownloadNotifications& state = Downloads();
    std::lock_guard<std::mutex> guard(state.mutex);
    ++state.cleared;
}

int TM_cleared_notification_flags_count() {
    DownloadNotifications& state = Downloads();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.cleared;
}

void TM_notification_download_send(const TM_download_notification* notification) {
    DownloadNotifications& state = Downloads();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (const auto& [callback, userData] : state.callbacks) callback(notification, userData);
}
