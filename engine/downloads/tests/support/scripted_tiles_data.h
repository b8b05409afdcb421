/*
 * Provides two doubles for the tile-data tests. The library double stores requests with their
 * callbacks and an abort-counting handle; the test takes a copy of a request and runs its callback
 * through Fire, or scripts coverage so that a fetch posts its own answer. Posted work passes
 * through one queue and runs in order on a single thread. The installer double has no thread and
 * works from preset lists. Each double guards its lists with its own mutex, which the library
 * double releases before it runs a callback.
 */
#pragma once
// A scripted tile-data library and a recording tile-data installer for the
// tests of the tile-data adapter and the DAZ update planner.
//
// The library records every request it is given with its callbacks; the
// test then fires the callbacks on the library's own thread (Fire waits
// until they ran), as the engine's library calls them from its executor.
// Coverage fetches may be answered by script as soon as they are made.
// The installer answers from lists the test sets and records installs and
// uninstalls.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/downloads/tiles_data_installer.h"
#include "engine/downloads/tiles_data_library.h"

namespace tiles_data_fakes {

namespace Tdd = TilesDataDownloader;
using Library = Tdd::TilesDataDownloader;

class ScriptedRequest final : public Orvane::TilesDataLibrary::Request {
public:
    // Only counts. The recorded callbacks stay usable, so a test can still fire them after an
    // abort.
    void Abort() override { aborts_.fetch_add(1); }
    int Aborts() const { return aborts_.load(); }

private:
    std::atomic<int> aborts_{0};
};

class ScriptedTilesDataLibrary final : public Orvane::TilesDataLibrary {
public:
    struct Fetch {
        Box box;
        ContentType content;
        Library::CoverageCallback callback;
        std::shared_ptr<ScriptedRequest> request;
    };
    struct Area {
        Box box;
        ContentType content;
        Library::TilesDownloadControlBlockSt callbacks;
        std::shared_ptr<ScriptedRequest> request;
    };
    struct Check {
        int id;
        std::vector<Tdd::TileManifestRequestInfo> installed;
        Library::UpdatesCallback callback;
        std::shared_ptr<ScriptedRequest> request;
    };
    struct Files {
        std::vector<Tdd::DownloadRequest::DownloadInfoSt> files;
        Tdd::DownloadRequest::DownloadControlBlockSt callbacks;
        std::shared_ptr<ScriptedRequest> request;
    };
    // A scripted answer to every coverage fetch: the files recorded in the
    // store for the fetched box, then the callback with the result.
    struct CoverageScript {
        Library::eOpResult result = Library::eOpResult::success;
        std::vector<Tdd::CoverageTileInfo> files;
    };

    explicit ScriptedTilesDataLibrary(std::shared_ptr<Tdd::TilesCoverage> store = nullptr)
        : store_(std::move(store)), thread_([this] { Run(); }) {}
    ~ScriptedTilesDataLibrary() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Work already queued still runs, because Run leaves only once the queue is empty. The
            // join below keeps the members alive until then, and must not happen on the library's
            // own thread.
            stop_ = true;
        }
        ready_.notify_all();
        thread_.join();
    }

    // Runs `work` on the library's thread and returns once it ran.
    void Fire(std::function<void()> work) {
        // Shared because std::function needs a copyable callable and a promise can't be copied.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        Post([work = std::move(work), done] {
            work();
            done->set_value();
        });
        // Call Fire from other threads only: on the library's thread this would wait for work that
        // can't start until the current item returns.
        finished.wait();
    }

    void ScriptCoverage(std::optional<CoverageScript> script) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The script stays in force for later fetches until it is replaced; nullopt leaves them
        // waiting for the test to fire them.
        coverageScript_ = std::move(script);
    }

    std::shared_ptr<Request> FetchTilesCoverage(const Box& box, ContentType content,
                                                Library::CoverageCallback callback) override {
        auto request = std::make_shared<ScriptedRequest>();
        std::optional<CoverageScript> script;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fetches_.push_back({box, content, callback, request});
            // Copied under the lock, so a later ScriptCoverage doesn't change an answer already on
            // its way.
            script = coverageScript_;
        }
        if (script) {
            // Posted rather than called, so the callback runs on the library's thread. It may run
            // before the fetch has returned to its caller.
            Post([this, box, script, callback] {
                // The store is filled before the callback, which can therefore read the new files
                // from it. A failing result leaves the store alone, though the callback still
                // receives the scripted files.
                if (store_ && script->result == Library::eOpResult::success) {
                    store_->Update(box, script->files);
                }
                callback({script->files, 0}, script->result);
            });
        }
        return request;
    }

    std::shared_ptr<Request> DownloadArea(const Box& box, ContentType content,
                                          Library::TilesDownloadControlBlockSt callbacks) override {
        auto request = std::make_shared<ScriptedRequest>();
        std::lock_guard<std::mutex> lock(mutex_);
        areas_.push_back({box, content, std::move(callbacks), request});
        return request;
    }

    std::shared_ptr<Request> CheckUpdates(std::vector<Tdd::TileManifestRequestInfo> installed,
                                          Library::UpdatesCallback callback,
                                          int& requestId) override {
        auto request = std::make_shared<ScriptedRequest>();
        std::lock_guard<std::mutex> lock(mutex_);
        // Numbered under the lock that also guards the record, so ids follow the order of the
        // list: 100 for the first check, 101 for the second.
        requestId = nextCheckId_++;
        checks_.push_back({requestId, std::move(installed), std::move(callback), request});
        return request;
    }

    std::shared_ptr<Request> DownloadFiles(
        std::vector<Tdd::DownloadRequest::DownloadInfoSt> files,
        Tdd::DownloadRequest::DownloadControlBlockSt callbacks) override {
        auto request = std::make_shared<ScriptedRequest>();
        std::lock_guard<std::mutex> lock(mutex_);
        files_.push_back({std::move(files), std::move(callbacks), request});
        return request;
    }

    // Counts the call and stops nothing; the thread runs until destruction, so Fire still works
    // afterwards.
    void Shutdown() override { shutdowns_.fetch_add(1); }

    std::vector<Fetch> Fetches() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copies share their request handles with the originals, so Aborts() on a copy shows
        // later aborts too.
        return fetches_;
    }
    std::vector<Area> Areas() {
        std::lock_guard<std::mutex> lock(mutex_);
        return areas_;
    }
    std::vector<Check> Checks() {
        std::lock_guard<std::mutex> lock(mutex_);
        return checks_;
    }
    std::vector<Files> FileDownloads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_;
    }
    int Shutdowns() const { return shutdowns_.load(); }

private:
    void Post(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
        }
        ready_.notify_all();
    }

    void Run() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition is tested before sleeping and after each wakeup, so work posted
                // before the wait isn't missed and spurious wakeups do no harm.
                ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // An empty queue at this point means that stop_ is set.
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, since the work may call back into the library and lock
            // it again. An exception escaping from here would end the program.
            work();
        }
    }

    // May be null; scripted coverage then goes to the callback alone.
    std::shared_ptr<Tdd::TilesCoverage> store_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    std::optional<CoverageScript> coverageScript_;
    std::vector<Fetch> fetches_;
    std::vector<Area> areas_;
    std::vector<Check> checks_;
    std::vector<Files> files_;
    int nextCheckId_ = 100;
    std::atomic<int> shutdowns_{0};
    // Declared last, so the mutex, queue and flags that Run uses are constructed before the thread
    // starts.
    std::thread thread_;
};

class RecordingInstaller final : public Orvane::TilesDataInstaller {
public:
    RecordingInstaller() : Orvane::TilesDataInstaller("/data/test-set") {}

    std::vector<Tdd::TileManifestRequestInfo> GetTilesInstalled() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return installed_;
    }
    bool InstallTile(const Tdd::CoverageTileInfo& tile, const std::string& file) override {
        bool ok = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The attempt is recorded before the outcome is chosen, so Installs() lists failed
            // ones too.
            installs_.emplace_back(tile.fileName, file);
            ok = installSucceeds_;
        }
        // Called with the mutex released, because an override of this class reached from Remove
        // would lock it again. A failed install skips this step.
        if (ok) Remove(tile);
        return ok;
    }
    bool UninstallTile(const std::string& fileName) override {
        std::lock_guard<std::mutex> lock(mutex_);
        uninstalls_.push_back(fileName);
        // Succeeds for whatever name it is given and leaves the installed list as the test set it.
        return true;
    }
    std::vector<Orvane::OrvGeoRect> GetInstalledExtents(int type,
                                                        const Orvane::OrvGeoRect& rect) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Orvane::OrvGeoRect> found;
        // A type without extents gets an empty list here, so the result is empty rather than an
        // error.
        for (const Orvane::OrvGeoRect& extent : extents_[type]) {
            if (extent.Intersect(rect)) found.push_back(extent);
        }
        return found;
    }
    std::size_t CountInstalled(int type) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return extents_[type].size();
    }
    std::uint64_t GetInstalledBytes(int type, const Orvane::OrvGeoRect& rect) override {
        // Charges 1000 bytes per extent that meets the rectangle, so two hits give 2000. The mutex
        // must not be held here, as GetInstalledExtents takes it.
        return 1000 * GetInstalledExtents(type, rect).size();
    }
    bool IsTileInstalled(unsigned int) const override { return false; }

    void SetInstalled(std::vector<Tdd::TileManifestRequestInfo> files) {
        std::lock_guard<std::mutex> lock(mutex_);
        installed_ = std::move(files);
    }
    void SetExtents(int type, std::vector<Orvane::OrvGeoRect> extents) {
        std::lock_guard<std::mutex> lock(mutex_);
        extents_[type] = std::move(extents);
    }
    void SetInstallSucceeds(bool succeeds) {
        std::lock_guard<std::mutex> lock(mutex_);
        installSucceeds_ = succeeds;
    }
    std::vector<std::pair<std::string, std::string>> Installs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return installs_;
    }
    std::vector<std::string> Uninstalls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return uninstalls_;
    }

private:
    std::mutex mutex_;
    std::vector<Tdd::TileManifestRequestInfo> installed_;
    std::map<int, std::vector<Orvane::OrvGeoRect>> extents_;
    bool installSucceeds_ = true;
    std::vector<std::pair<std::string, std::string>> installs_;
    std::vector<std::string> uninstalls_;
};

}  // namespace tiles_data_fakes
