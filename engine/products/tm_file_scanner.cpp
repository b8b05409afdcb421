/*
 * Keeps the list of map files found on local volumes and tells listeners when it changes. Scanning
 * runs on one background task, which sleeps on an inbox of event bits and queued path requests. A
 * request changes the list and posts events, and the next wake-up turns those into remove
 * callbacks and a rebuild that reports the changed paths. An installed backend takes over rescans
 * and blocking removals. PowerUp has to come before Init or a request, since posts to a stopped
 * task are dropped.
 */
#include "engine/products/tm_file_scanner.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_manifest.h"
#include "engine/products/tm_mpl_ld_info.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_ufs_extension.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_search.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager {
namespace {

namespace Paths = Internal::FileSystemPaths;

// Counts only waiting requests; those the task has already taken out of the queue leave room for
// new ones.
constexpr size_t kQueueCapacity = 40;
constexpr uint32_t kImageOpenFlags = UFS_O_READ;
constexpr uint8_t kFolderAttribute = 0x08;

// Task events, handled in this order within one wake-up.
constexpr uint32_t kEventStart = 0x10;
constexpr uint32_t kEventEnd = 0x40;
constexpr uint32_t kEventRemoved = 0x100;
constexpr uint32_t kEventMapsChanged = 0x200;
constexpr uint32_t kEventModeChanged = 0x400;

// Remove leaves the reporting to the next wake-up, while RemoveBlocking does it before its caller
// is released.
enum class Request : uint8_t {
    Remove = 1,
    RemoveBlocking = 2,
    VolumeChanged = 3,
    Rescan = 4,
    Scan = 5,
};

struct Message {
    Request request;
    std::string path;
};

// State shared by the scanner task and its callers, with a separate mutex for each concern.
// taskMutex may be held while blockingDoneMutex is taken, as at the end of the task, so the
// reverse order must not be introduced.
struct ScannerState {
    std::mutex backendMutex;
    std::shared_ptr<FileScanner::Backend> backend;

    // Not recursive, so a change callback must not register or unregister callbacks, nor call
    // NotifyChange.
    std::mutex callbackMutex;  // held while change callbacks run
    std::vector<std::pair<FileScanner::ChangeCallback, void*>> callbacks;
    std::mutex removeCallbackMutex;  // held while remove callbacks run
    std::vector<std::pair<FileScanner::RemoveCallback, void*>> removeCallbacks;

    // The task's inbox: events and queued requests, and whether the task is
    // between wake-ups.
    std::mutex taskMutex;
    std::condition_variable wake;
    std::condition_variable idle;
    uint32_t events = 0;
    std::deque<Message> queue;
    // True from the moment the task takes its inbox until it comes back for more, so an empty
    // inbox alone does not mean the work is done.
    bool busy = false;
    bool running = false;
    std::thread task;
    std::thread::id taskId;

    std::mutex filesMutex;  // never held while calling out
    std::vector<std::string> files;

    // Paths named by the requests whose changes the next rebuild reports.
    std::mutex changedMutex;
    // Filled while requests are handled and emptied as a whole by Rebuild.
    std::vector<std::string> changedPaths;

    std::mutex blockingMutex;  // one blocking request at a time
    std::mutex blockingDoneMutex;
    std::condition_variable blockingDoneCond;
    bool blockingDone = false;

    std::atomic<int> powerUps{0};
    std::atomic<int> starts{0};
    std::atomic<int> fileChanges{0};
    std::atomic<int> modeChanges{0};
};

// Never destroyed: the task lives as long as the process.
ScannerState& Scanner() {
    static ScannerState* state = new ScannerState;
    return *state;
}

// Returns a shared pointer of its own, so the backend outlives a call in progress even if Install
// replaces it meanwhile.
std::shared_ptr<FileScanner::Backend> InstalledBackend() {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.backendMutex);
    return state.backend;
}

// Bits are merged with those already waiting, so several posts before a wake-up lead to one
// handling. Without a running task the events are lost, not kept for the next start.
void PostEvents(uint32_t events) {
    ScannerState& state = Scanner();
    {
        std::lock_guard<std::mutex> guard(state.taskMutex);
        if (!state.running) return;
        state.events |= events;
    }
    state.wake.notify_one();
}

// True means accepted, not done. It fails when the task is not running or 40 requests are already
// waiting.
bool Queue(Request request, const std::string& path) {
    ScannerState& state = Scanner();
    {
        std::lock_guard<std::mutex> guard(state.taskMutex);
        if (!state.running || state.queue.size() >= kQueueCapacity) return false;
        state.queue.push_back(Message{request, path});
    }
    state.wake.notify_one();
    return true;
}

// Without trailing "/", so that a path and the folder it names compare
// alike; the root stays "/".
std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void RecordChangedPath(const std::string& path) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.changedMutex);
    // "/maps/" and "/maps" become one entry, so listeners hear of the folder once per rebuild.
    const std::string trimmed = Trimmed(path);
    if (std::find(state.changedPaths.begin(), state.changedPaths.end(), trimmed) ==
        state.changedPaths.end()) {
        state.changedPaths.push_back(trimmed);
    }
}

// The path of the request the scanner task is doing; only the task uses it.
std::string& CurrentRequestPath() {
    static std::string path;
    return path;
}

void TellRemoveListeners() {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.removeCallbackMutex);
    for (const auto& [callback, userData] : state.removeCallbacks) callback(userData);
}

// 1 when the path was listed. A path listed already is not listed twice:
// its one registration is undone by its one removal.
int AddMapFile(const std::string& path) {
    ScannerState& state = Scanner();
    {
        // The lock is dropped before the image is registered, as filesMutex is not held while
        // calling out. No second add can slip in between, because files are added only on the
        // scanner task.
        std::lock_guard<std::mutex> guard(state.filesMutex);
        if (std::find(state.files.begin(), state.files.end(), path) != state.files.end()) return 0;
    }
    uint16_t slot = 0;
    // Only -1 keeps the file off the list; any other result lists it.
    const int32_t result = FIL_ufs_image_add_rcode(path.c_str(), kImageOpenFlags, &slot);
    // -4: not a disk image (a database file), listed unregistered.
    if (result == -1) return 0;
    std::lock_guard<std::mutex> guard(state.filesMutex);
    state.files.push_back(path);
    return 1;
}

// Collects maps from three sources in a fixed order: the folder's manifest, its tiled-map
// manifest, and the files that match the scanner pattern. A file named by the manifest and found
// again in the folder is listed once, since AddMapFile answers 0 the second time.
void ProcessFolder(const std::string& folder) {
    const int32_t dir = UFS_opendir(folder.c_str());
    if (dir < 0) return;
    int added = 0;

    Manifest list;
    if (list.Read(UNI::String(folder + "/" + Paths::mManifestName.toUtf8()), true)) {
        for (const UNI::String& path : list.Get()) added |= AddMapFile(path.toUtf8());
    }

    const std::string tiledManifest = folder + "/" + Paths::mTiledMapManifestName.toUtf8();
    if (UFS_access(tiledManifest.c_str(), 0) == 0) {
        // Without a tile manager there is no collection to add to, so the tiled manifest is passed
        // over in this scan.
        if (const std::shared_ptr<Internal::TileManager> manager = Internal::TileManager_Get()) {
            if (manager->GetManifestCollection().AddManifest(UNI::String(tiledManifest))) {
                added |= 1;
            }
        }
    }

    const std::string pattern = Paths::mScannerFilePattern.toUtf8();
    UFS_dirent_struct entry{};
    while (UFS_find_next_file(dir, pattern.c_str(), &entry) == 0) {
        const UNI::String path(folder + "/" + entry.name);
        if (Internal::UfsExtension::CheckFileExtension(path, Paths::mImgExtension) ||
            Internal::UfsExtension::CheckFileExtension(path, Paths::mDatabaseExtension)) {
            added |= AddMapFile(path.toUtf8());
        }
    }
    UFS_closedir(dir);
    // The flag is or-ed from zeros and ones, so it is 1 as soon as one source gave something new.
    // The event goes to the task's own inbox and is handled at a later wake-up, so a request that
    // finds maps in five subfolders records its path once and causes one rebuild.
    if (added == 1) {
        RecordChangedPath(CurrentRequestPath());
        PostEvents(kEventMapsChanged);
    }
}

// Goes one level deep at most: the subfolders are given to ProcessFolder, which does not descend.
// A path that cannot be opened as a folder is ignored.
void ProcessPath(const std::string& path, bool withSubFolders) {
    const std::string folder = Trimmed(path);
    const int32_t dir = UFS_opendir(folder.c_str());
    if (dir < 0) return;
    ProcessFolder(folder);
    if (withSubFolders) {
        UFS_dirent_struct entry{};
        // For the root the parent is empty, so a subfolder becomes "/name" and not "//name".
        const std::string parent = folder == "/" ? "" : folder;
        while (UFS_readdir(dir, &entry) == 0) {
            const std::string name = entry.name;
            // "." and ".." are skipped because they would scan the folder itself again and its
            // parent, which lies outside the request.
            if ((entry.attr & kFolderAttribute) == 0 || name == "." || name == "..") continue;
            ProcessFolder(parent + "/" + name);
        }
    }
    UFS_closedir(dir);
}

void ScanVolume(const ESM_vol_info_type& volume) {
    if (volume.type != 0 || volume.name == nullptr) return;
    // The folder names below are appended without a separator, so the root must not end in one:
    // "/mnt/a/" becomes "/mnt/a" and gives "/mnt/a/KELDRA", while "/" becomes empty and gives
    // "/KELDRA".
    const std::string root = Trimmed(volume.name) == "/" ? "" : Trimmed(volume.name);
    ProcessPath(root + "/KELDRA", false);
    ProcessPath(root + Paths::mSolimapRootDirectory.toUtf8(), true);
    ProcessPath(root + "/KELDRA/DEMO", true);
    ProcessPath(root + Paths::mTiledMapManifestDirectory.toUtf8(), false);
    ProcessPath(root + Paths::mTiledMapSideloadRootDirectory.toUtf8(), false);
}

// Forgets the files inside the folder (not a file listed under the folder's
// own path, nor a neighbour whose name merely begins with the folder's).
void RemovePathFiles(const std::string& path, bool notify) {
    ScannerState& state = Scanner();
    const std::string folder = Trimmed(path);
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    std::vector<std::string> removed;
    {
        std::lock_guard<std::mutex> guard(state.filesMutex);
        // Files that stay keep their relative order, and those that go are moved out before the
        // tail is erased. This leaves a private list that can be worked through after the lock is
        // released.
        auto kept = std::stable_partition(state.files.begin(), state.files.end(),
                                          [&prefix](const std::string& file) {
                                              return !(file.size() > prefix.size() &&
                                                       file.compare(0, prefix.size(), prefix) == 0);
                                          });
        removed.assign(std::make_move_iterator(kept), std::make_move_iterator(state.files.end()));
        state.files.erase(kept, state.files.end());
    }
    for (const std::string& file : removed) FIL_ufs_image_remove(file.c_str());

    bool deactivated = false;
    // Done even when no listed file lay in the folder, because a tiled-map manifest is kept in the
    // manager's collection and not in the file list.
    if (const std::shared_ptr<Internal::TileManager> manager = Internal::TileManager_Get()) {
        deactivated =
            manager->GetManifestCollection().DeactivateManifest(UNI::String(prefix), false);
    }
    // Cached open files under the folder are dropped as well, whether or not the list changed.
    if (const auto cache = Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()) {
        cache->RemoveResourcesForPathPrefix(UNI::String(prefix));
    }
    // A folder that held nothing causes no rebuild. The blocking removal passes false because it
    // tells the listeners and rebuilds by itself.
    if (notify && (!removed.empty() || deactivated)) {
        RecordChangedPath(folder);
        PostEvents(kEventRemoved | kEventMapsChanged);
    }
}

// Invalidates the map state first and calls the listeners last, so a callback does not run ahead
// of the invalidation.
void Rebuild() {
    tm_mpl_ld_info_set_state_invalid();
    TM_init_crd_chg();
    ScannerState& state = Scanner();
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> guard(state.changedMutex);
        // Taking the whole list at once means that a path recorded while the callbacks run waits
        // for the next rebuild instead of being lost.
        paths.swap(state.changedPaths);
    }
    // Some rebuilds have no path behind them, such as one after NotifyFileChange; listeners then
    // still get one change, with an empty path.
    if (paths.empty()) paths.emplace_back();
    for (const std::string& path : paths) FileScanner::NotifyChange(FileScanner::Change{0, path});
}

// Only queues the volume name, so that the scan itself runs on the scanner task and not on the
// thread that reports the status.
void VolumeStatusChanged(void* notificationInfo, void* context) {
    (void)context;
    const auto* info = static_cast<const ESM_vol_notification_info_type*>(notificationInfo);
    if (info != nullptr) Queue(Request::VolumeChanged, info->name);
}

void HandleVolumeChange(const std::string& path) {
    ESM_vol_info_type volume{};
    const uint32_t result = ESM_vol_info_get(path.c_str(), &volume);
    if (result == ESM_RSLT_NOT_FOUND) {
        // No remote built-in volume is ever adopted, so there is none to
        // forget or replace.
        RemovePathFiles(path, true);
    } else if (result == ESM_RSLT_SUCCESS) {
        const bool local = ESM_vol_is_local(&volume);
        const bool builtIn = volume.type == 1 || volume.type == 2;
        const bool available = volume.status == ESM_VOL_STATUS_AVAILABLE;
        // Since type 0 is required, builtIn is false here and the test comes down to local or not
        // available. A local available volume is forgotten and scanned afresh, an unavailable one
        // is only forgotten, and a remote available one is left alone.
        if (!(local && builtIn) && !(!local && available) && volume.type == 0) {
            RemovePathFiles(path, true);
            if (available) ScanVolume(volume);
        }
    }
    // Reached for every result, which is why the structure starts zeroed.
    ESM_vol_info_free(&volume);
}

void SignalBlockingDone() {
    ScannerState& state = Scanner();
    {
        // The flag changes under the mutex the waiter checks it with, so the signal cannot fall
        // between that check and the wait.
        std::lock_guard<std::mutex> guard(state.blockingDoneMutex);
        state.blockingDone = true;
    }
    state.blockingDoneCond.notify_all();
}

void HandleMessage(const Message& message) {
    // ProcessFolder reports this path, so listeners see the folder that was asked for and not the
    // subfolder where a map turned up. During Start it is empty.
    CurrentRequestPath() = message.path;
    switch (message.request) {
        case Request::Remove:
            RemovePathFiles(message.path, true);
            break;
        case Request::RemoveBlocking:
            // The order matters: files go first, then the remove listeners are told, then the
            // rebuild reports the path, and only then is the caller released. When the caller
            // returns, the callbacks have already run.
            RemovePathFiles(message.path, false);
            TellRemoveListeners();
            RecordChangedPath(message.path);
            Rebuild();
            SignalBlockingDone();
            break;
        case Request::VolumeChanged:
            HandleVolumeChange(message.path);
            break;
        case Request::Rescan:
            // AddMapFile skips paths that are still listed, so without this removal the files
            // already known would not be registered again.
            RemovePathFiles(message.path, false);
            ProcessPath(message.path, true);
            break;
        case Request::Scan:
            ProcessPath(message.path, true);
            break;
    }
    CurrentRequestPath().clear();
}

void Start() {
    // Registered before the volumes are listed, so one that changes during the listing is queued
    // for a later pass instead of being missed.
    ESM_vol_status_register(&VolumeStatusChanged, nullptr);
    ProcessPath(Paths::mLocalBuiltInMapDirectory.toUtf8(), true);
    ESM_vol_list_type volumes{};
    ESM_list_vols(&volumes);
    for (uint32_t i = 0; i < volumes.count; ++i) {
        const ESM_vol_info_type& volume = volumes.vols[i];
        // Remote, unavailable and other-typed volumes are left out; the built-in map folder is
        // scanned by its own path above.
        if (ESM_vol_is_local(&volume) && volume.status == ESM_VOL_STATUS_AVAILABLE &&
            volume.type == 0) {
            ScanVolume(volume);
        }
    }
    ESM_vol_list_free(&volumes);
}

void ScannerMain() {
    // The platform caps a thread name at 15 bytes.
    pthread_setname_np(pthread_self(), "TM File Scanner");
    // Known to the task service from its start, not from its first use of
    // a service that asks, so that the count of tasks is settled when
    // PowerUp returns.
    (void)TSK_get_id();
    ScannerState& state = Scanner();
    for (;;) {
        uint32_t events = 0;
        std::deque<Message> messages;
        {
            std::unique_lock<std::mutex> lock(state.taskMutex);
            // Cleared and announced under the same lock that the wait below releases, so someone
            // woken by idle sees the inbox as the task left it.
            state.busy = false;
            state.idle.notify_all();
            state.wake.wait(lock, [&state] { return state.events != 0 || !state.queue.empty(); });
            // Set before the lock is released, as the inbox is emptied here; otherwise
            // WaitUntilIdle could return while this batch is still being handled.
            state.busy = true;
            events = std::exchange(state.events, 0);
            messages.swap(state.queue);
        }
        if ((events & kEventStart) != 0) Start();
        // Ends the task at once: other events and requests taken in the same wake-up are dropped.
        // A start event in that batch has already been carried out.
        if ((events & kEventEnd) != 0) break;
        // Remove listeners are told before the rebuild, so they hear of the loss ahead of the
        // change callbacks.
        if ((events & kEventRemoved) != 0) TellRemoveListeners();
        if ((events & kEventMapsChanged) != 0) Rebuild();
        // kEventModeChanged is taken and ignored.
        for (const Message& message : messages) HandleMessage(message);
    }
    std::lock_guard<std::mutex> guard(state.taskMutex);
    state.running = false;
    state.busy = false;
    state.queue.clear();
    state.idle.notify_all();
    // Releases a blocking caller whose request was dropped with the queue and would otherwise wait
    // forever.
    SignalBlockingDone();
}

}  // namespace

void FileScanner::ChangeNotificationRegister(ChangeCallback callback, void* userData) {
    if (callback == nullptr) return;
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    state.callbacks.emplace_back(callback, userData);
}

// Both the function and its user data must match, and one entry goes per call, so a pair
// registered twice needs two calls. As callbacks run under the same mutex, a callback on another
// thread has finished when this returns.
void FileScanner::ChangeNotificationUnregister(ChangeCallback callback, void* userData) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    const auto entry = std::find(state.callbacks.begin(), state.callbacks.end(),
                                 std::make_pair(callback, userData));
    if (entry != state.callbacks.end()) state.callbacks.erase(entry);
}

void FileScanner::RemoveNotificationRegister(RemoveCallback callback, void* userData) {
    if (callback == nullptr) return;
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.removeCallbackMutex);
    state.removeCallbacks.emplace_back(callback, userData);
}

// Works as ChangeNotificationUnregister does, on the remove list and its own mutex.
void FileScanner::RemovedNotificationUnregister(RemoveCallback callback, void* userData) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.removeCallbackMutex);
    const auto entry = std::find(state.removeCallbacks.begin(), state.removeCallbacks.end(),
                                 std::make_pair(callback, userData));
    if (entry != state.removeCallbacks.end()) state.removeCallbacks.erase(entry);
}

// Goes to the scanner task even when a backend is installed; the result only tells whether the
// request was queued.
bool FileScanner::ScanFiles(const std::string& path) { return Queue(Request::Scan, path); }

bool FileScanner::RescanFiles(const std::string& path) {
    if (const std::shared_ptr<Backend> backend = InstalledBackend()) {
        backend->RescanFiles(path);
        return true;
    }
    return Queue(Request::Rescan, path);
}

bool FileScanner::RemoveFilesFromScan_Async(const std::string& path) {
    return Queue(Request::Remove, path);
}

// Waits until the task has removed the files and run the callbacks. A caller must hold no lock
// that those callbacks need.
bool FileScanner::RemoveFilesFromScan_Blocking(const std::string& path) {
    if (const std::shared_ptr<Backend> backend = InstalledBackend()) {
        backend->RemoveFilesFromScan_Blocking(path);
        return true;
    }
    ScannerState& state = Scanner();
    {
        std::lock_guard<std::mutex> guard(state.taskMutex);
        // On the scanner task itself the wait could not end, as only that task can carry out the
        // request.
        if (state.running && std::this_thread::get_id() == state.taskId) return false;
    }
    // There is a single done flag, so a second caller waits here; otherwise one completion could
    // release both.
    std::lock_guard<std::mutex> serial(state.blockingMutex);
    {
        std::lock_guard<std::mutex> guard(state.blockingDoneMutex);
        // Cleared before the request is queued; cleared afterwards, it could wipe out a completion
        // that had already arrived.
        state.blockingDone = false;
    }
    // Refused by a full queue, nothing would ever signal the wait.
    if (!Queue(Request::RemoveBlocking, path)) return false;
    std::unique_lock<std::mutex> wait(state.blockingDoneMutex);
    state.blockingDoneCond.wait(wait, [&state] { return state.blockingDone; });
    return true;
}

// The files are gone from the list on return, but the callbacks and the rebuild still follow on
// the scanner task.
void FileScanner::RemoveFilesFromScan_Sync(const std::string& path) { RemovePathFiles(path, true); }

bool FileScanner::ScannedFilesGet(std::vector<std::string>& files) {
    // A vector that already holds something is refused and left as it is.
    if (!files.empty()) return false;
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.filesMutex);
    files = state.files;
    return true;
}

// Runs the callbacks on the calling thread, in the order of their registration.
void FileScanner::NotifyChange(const Change& change) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.callbackMutex);
    for (const auto& [callback, userData] : state.callbacks) callback(change, userData);
}

// Calls the listeners directly, without the invalidation that Rebuild does first.
void FileScanner::NotifyFileChangeNoMapListRebuild() { NotifyChange(Change{}); }

// A null backend hands rescans and blocking removals back to the scanner task.
void FileScanner::Install(std::shared_ptr<Backend> backend) {
    ScannerState& state = Scanner();
    std::lock_guard<std::mutex> guard(state.backendMutex);
    state.backend = std::move(backend);
}

FileScanner::Calls FileScanner::GetCalls() {
    const ScannerState& state = Scanner();
    // The counters are read one after the other, so calls made meanwhile may show in some and not
    // in others. They count calls, including those whose event was dropped.
    return Calls{state.powerUps.load(), state.starts.load(), state.fileChanges.load(),
                 state.modeChanges.load()};
}

bool FileScanner::PowerUp() {
    ScannerState& state = Scanner();
    // A process that ends without powering the engine down still ends the
    // scanner first: handlers registered after the statics it reads (the
    // folder names, the scanner's own state) run before those are destroyed.
    static std::once_flag endAtExit;
    std::call_once(endAtExit, [] { std::atexit([] { FileScanner::End(); }); });
    ++state.powerUps;
    std::unique_lock<std::mutex> lock(state.taskMutex);
    if (state.running) return true;
    // A task that has ended must be joined before its thread object is assigned again, or the
    // program terminates. Joining under the lock cannot deadlock: running is false only once the
    // old task has made its last use of that lock.
    if (state.task.joinable()) state.task.join();
    state.events = 0;
    state.queue.clear();
    state.running = true;
    // Set here and not left to the new thread; otherwise the wait below could pass before the task
    // has reached its first sleep.
    state.busy = true;
    try {
        state.task = std::thread(&ScannerMain);
    } catch (const std::system_error&) {
        state.running = false;
        state.busy = false;
        return false;
    }
    // The new task blocks on taskMutex until the wait below releases it, so the id is in place
    // before it handles a request.
    state.taskId = state.task.get_id();
    state.idle.wait(lock, [&state] { return !state.busy; });
    return true;
}

void FileScanner::Init() {
    ++Scanner().starts;
    PostEvents(kEventStart);
}

// Leads to both remove and change callbacks although no file is taken off the list.
void FileScanner::NotifyFileChange() {
    ++Scanner().fileChanges;
    PostEvents(kEventRemoved | kEventMapsChanged);
}

// Wakes the task, which does nothing more for this event.
void FileScanner::NotifySystemModeChange() {
    ++Scanner().modeChanges;
    PostEvents(kEventModeChanged);
}

// Looks only at whether the volume is local; TM_map_should_volume_be_scanned also asks for it to
// be available.
bool FileScanner::AvailableVolumeShouldBeScanned(const ESM_vol_info_type& volume) {
    return ESM_vol_is_local(&volume);
}

void FileScanner::WaitUntilIdle() {
    ScannerState& state = Scanner();
    std::unique_lock<std::mutex> lock(state.taskMutex);
    // Events and queue are checked too, because busy is still false between a post and the
    // wake-up. On the scanner task this would wait forever, as busy stays true while it works.
    state.idle.wait(lock, [&state] {
        return !state.running || (!state.busy && state.events == 0 && state.queue.empty());
    });
}

void FileScanner::End() {
    ScannerState& state = Scanner();
    PostEvents(kEventEnd);
    std::thread task;
    {
        std::lock_guard<std::mutex> guard(state.taskMutex);
        // The thread is moved out under the lock but joined without it, since the task needs
        // taskMutex to finish. A second call finds nothing to join.
        task = std::move(state.task);
    }
    if (task.joinable()) task.join();
}

}  // namespace Velmarsh::TileManager

namespace Tm = Velmarsh::TileManager;

// The plain functions from here on answer a null path or volume with false instead of passing it
// on.
bool TM_map_files_scan(const char* path) {
    return path != nullptr && Tm::FileScanner::ScanFiles(path);
}

bool TM_map_files_rescan(const char* path) {
    return path != nullptr && Tm::FileScanner::RescanFiles(path);
}

bool TM_map_files_remove_blocking(const char* path) {
    return path != nullptr && Tm::FileScanner::RemoveFilesFromScan_Blocking(path);
}

void TM_map_changed_register(Tm::FileScanner::ChangeCallback callback, void* userData) {
    Tm::FileScanner::ChangeNotificationRegister(callback, userData);
}

void TM_map_changed_unregister(Tm::FileScanner::ChangeCallback callback, void* userData) {
    Tm::FileScanner::ChangeNotificationUnregister(callback, userData);
}

bool TM_map_should_volume_be_scanned(const ESM_vol_info_type* volume) {
    return volume != nullptr && volume->status == ESM_VOL_STATUS_AVAILABLE &&
           ESM_vol_is_local(volume);
}
