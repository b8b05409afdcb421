/*
 * Keeps one DataSet per path and has the file scanner index their folders while queries are locked
 * out. A load takes the write lock, lists the folder, asks for a rescan and sleeps until OnChange
 * counts a report or the host clock passes the deadline. DataSetManager owns the data sets and
 * hands out weak pointers, so one can be gone by the time a caller locks it. The manager sets
 * INTERNAL_DATA_PATH before its data sets load, as Load builds the folder path from it.
 */
#include "engine/tiles/tm_data_set_manager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk-cpp/tsk_rwl.h"
#include "engine/products/tm_tile_manager.h"
#include "host/runloop/host_clock.h"

namespace Orvane::TileManager {

namespace {

using Velmarsh::TileManager::FileScanner;

struct ScanSettings {
    std::mutex mutex;
    std::chrono::milliseconds waitLimit = DataSetManager::kDefaultScanWait;
    std::function<void(const std::string&)> log;
};

ScanSettings& Settings() {
    static ScanSettings settings;
    return settings;
}

// A folder path without its trailing separators, so that "/data/a/" reported
// by the scanner is the data set "/data/a".
std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The root keeps its one separator, as "///" comes out as "/"; an empty path stays empty.
    return path;
}

}  // namespace

// Waits on the host clock, so that tests move a virtual clock instead of
// sleeping: the waiter is a clock listener while it waits. Lock order: the
// clock's listener registry before `waitMutex` (clockMoved runs under the
// registry's lock), so the waiter never registers while holding waitMutex.
struct DataSet::Impl final : host::ClockListener {
    explicit Impl(std::string p) : path(std::move(p)) {}

    // Tells the clock when this waiter next needs waking. Nothing is due unless a load is waiting
    // and its deadline lies strictly after `after`: with both at 500 the answer is empty.
    std::optional<host::Clock::TimePoint> nextDeadlineAfter(host::Clock::TimePoint after) override {
        const host::Clock::TimePoint due(deadlineUs.load());
        if (waiting.load() && due > after) return due;
        return std::nullopt;
    }
    void clockMoved(bool) override {
        // Taking waitMutex means the notification can't fall between the waiter's check of the
        // time and its going to sleep, where it would be lost.
        std::lock_guard<std::mutex> guard(waitMutex);
        wake.notify_all();
    }
    bool isOnOwnThread() const override { return false; }

    // The scanner may report other folders too, so only a report on this path counts. `userData`
    // is the Impl that Load registers for the length of that load.
    static void OnChange(const FileScanner::Change& change, void* userData) {
        Impl* impl = static_cast<Impl*>(userData);
        if (Trimmed(change.path) != Trimmed(impl->path)) return;
        std::lock_guard<std::mutex> guard(impl->waitMutex);
        impl->scanDone = true;
        ++impl->posts;
        impl->wake.notify_all();
    }

    const std::string path;
    std::mutex loadMutex;  // serialises load, rescan and unload
    tsk::Rwl lock;
    std::mutex waitMutex;
    std::condition_variable wake;
    bool scanDone = false;
    int posts = 0;  // the scanner's reports for this path not yet taken
    std::atomic<bool> waiting{false};
    // The deadline as a bare tick count of host::Clock::TimePoint, so that nextDeadlineAfter can
    // read it without waitMutex.
    std::atomic<int64_t> deadlineUs{0};
};

DataSet::DataSet(std::string path) : mImpl(std::make_unique<Impl>(std::move(path))) {
    std::lock_guard<std::mutex> guard(mImpl->loadMutex);
    Load();
}

DataSet::~DataSet() {
    std::lock_guard<std::mutex> guard(mImpl->loadMutex);
    FileScanner::RemoveFilesFromScan_Blocking(mImpl->path);
}

std::string DataSet::GetPath() const { return mImpl->path; }

bool DataSet::Rescan() {
    std::lock_guard<std::mutex> guard(mImpl->loadMutex);
    return Load();
}

void DataSet::LockForRead() { mImpl->lock.lock(false, -1); }
void DataSet::LockForWrite() { mImpl->lock.lock(true, -1); }
void DataSet::Unlock() { mImpl->lock.unlock(); }

// Callers hold loadMutex, the constructor included, so one load at a time uses the wait state
// below.
bool DataSet::Load() {
    Impl& impl = *mImpl;
    tsk::RwlLocker writer(impl.lock, true);
    FileScanner::ChangeNotificationRegister(&Impl::OnChange, &impl);

    // The value returned is this caller's to free. An unset variable leaves the data set's path as
    // the whole folder path.
    char* root = SYC_env_get("INTERNAL_DATA_PATH");
    const std::string folder = std::string(root != nullptr ? root : "") + impl.path;
    std::free(root);
    std::vector<UNI::String> files;
    Velmarsh::FileSystem::Directory::EnumFiles(
        Velmarsh::FileSystem::Path::Validate(UNI::String(folder)),
        Velmarsh::FileSystem::Directory::Files, files);

    bool done = true;
    if (files.empty()) {
        std::lock_guard<std::mutex> guard(impl.waitMutex);
        impl.scanDone = true;
    } else {
        // Reports of earlier changes must not end this wait.
        {
            std::lock_guard<std::mutex> guard(impl.waitMutex);
            impl.scanDone = false;
            impl.posts = 0;
        }
        const std::chrono::milliseconds limit = DataSetManager::GetScanWaitLimit();
        const host::Clock::TimePoint deadline =
            host::now() + std::chrono::duration_cast<host::Clock::TimePoint>(limit);
        // Deadline first, then the flag, then the registration: the clock can ask for a deadline
        // as soon as the listener is registered.
        impl.deadlineUs.store(deadline.count());
        impl.waiting.store(true);
        host::registerClockListener(&impl);
        done = FileScanner::RescanFiles(impl.path);
        if (done) {
            std::unique_lock<std::mutex> wait(impl.waitMutex);
            // A report that came during RescanFiles is already counted, so even a limit of 0
            // succeeds then. The clock is fetched again each turn, since another one may have been
            // installed during the sleep.
            while (impl.posts == 0) {
                const std::shared_ptr<host::Clock> clock = host::installedClock();
                if (clock->now() >= deadline) break;
                const auto realDeadline = clock->realDeadline(deadline);
                // No real time matches the deadline here, so the wake has to come from a report or
                // from clockMoved.
                if (realDeadline == std::chrono::steady_clock::time_point::max()) {
                    impl.wake.wait(wait);
                } else {
                    impl.wake.wait_until(wait, realDeadline);
                }
            }
            done = impl.posts > 0;
            if (done) --impl.posts;
        }
        impl.waiting.store(false);
        // Comes after waitMutex is released, in keeping with the lock order given at Impl.
        host::unregisterClockListener(&impl);
        if (!done) {
            std::function<void(const std::string&)> log;
            {
                // Copied out so that the log function runs without the settings mutex and may
                // itself call SetScanLog.
                ScanSettings& settings = Settings();
                std::lock_guard<std::mutex> guard(settings.mutex);
                log = settings.log;
            }
            if (log) log("data set " + impl.path + ": no scan report within the wait limit");
        }
    }
    FileScanner::ChangeNotificationUnregister(&Impl::OnChange, &impl);
    return done;
}

DataSetManager::DataSetManager(const std::string& root) : mRoot(root) {
    Velmarsh::FileSystem::Directory::RecursiveCreate(UNI::String(root));
    SYC_env_set("INTERNAL_DATA_PATH", root.c_str());
    // Neither powers the platform layer up nor touches the unified file
    // system here: a power cycle per manager mounts the file system again
    // each time and leaks its partitions, and the file system is not there
    // to touch before the engine's own power-up, which brings it up once.
}

DataSetManager::~DataSetManager() {
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mDataSets.clear();
    }
}

std::weak_ptr<DataSet> DataSetManager::Add(const std::string& path) {
    if (path.empty()) return {};
    // Held through the load as well, so two calls for one path make one data set, and other calls
    // on the manager wait meanwhile.
    std::lock_guard<std::mutex> guard(mMutex);
    auto& slot = mDataSets[path];
    if (!slot) slot = std::make_shared<DataSet>(path);
    return slot;
}

bool DataSetManager::Remove(const std::weak_ptr<DataSet>& dataSet) {
    // Declared before the guard and so released after it: if this is the last owner, the blocking
    // removal in ~DataSet runs without mMutex.
    const std::shared_ptr<DataSet> live = dataSet.lock();
    if (!live) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataSets.erase(live->GetPath()) == 1;
}

std::weak_ptr<DataSet> DataSetManager::Get(const std::string& path) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mDataSets.find(path);
    if (found == mDataSets.end()) return {};
    return found->second;
}

std::vector<std::weak_ptr<DataSet>> DataSetManager::GetAll() {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<std::weak_ptr<DataSet>> all;
    all.reserve(mDataSets.size());
    for (const auto& entry : mDataSets) all.push_back(entry.second);
    return all;
}

void DataSetManager::SetScanWaitLimit(std::chrono::milliseconds limit) {
    ScanSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    settings.waitLimit = std::max(limit, std::chrono::milliseconds(0));
}

std::chrono::milliseconds DataSetManager::GetScanWaitLimit() {
    ScanSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    return settings.waitLimit;
}

void DataSetManager::SetScanLog(std::function<void(const std::string&)> log) {
    ScanSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    settings.log = std::move(log);
}

}  // namespace Orvane::TileManager
