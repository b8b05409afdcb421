#include "engine/products/tm_tile_manager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/products/tm_internal_tile_manager.h"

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

void Internal::PublishTileManager(std::shared_ptr<ITileManager> manager) {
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
    std::atomic<int> powerUps{0};
    std::atomic<int> starts{0};
    std::atomic<int> fileChanges{0};
    std::atomic<int> modeChanges{0};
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

FileScanner::Calls FileScanner::GetCalls() {
    const ScannerState& state = Scanner();
    return Calls{state.powerUps.load(), state.starts.load(), state.fileChanges.load(),
                 state.modeChanges.load()};
}

void FileScanner::PowerUp() { ++Scanner().powerUps; }

void FileScanner::Init() { ++Scanner().starts; }

void FileScanner::NotifyFileChange() { ++Scanner().fileChanges; }

void FileScanner::NotifySystemModeChange() { ++Scanner().modeChanges; }

}  // namespace Velmarsh::TileManager
