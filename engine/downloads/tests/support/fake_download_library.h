/*
 * Replaces the tiles engine, the uninstall module and the regions engine with scripted ones, so
 * code that calls them runs without real downloads. Test and fake meet in a shared library struct:
 * the test writes the answers there, and the fake reads them and logs the calls it gets. The tiles
 * and uninstall fakes report back through a NoticeThread, while the regions fake only answers on
 * the caller's thread. FakeLibraryScope swaps the factories, so it must exist before the objects
 * under test are made. The structs are held by shared_ptr, which keeps a log readable after its
 * engine is gone.
 */
#pragma once
// Fakes of the download library's engines for the tests of its callers.
// Each records the calls it receives and sends its notices from a thread of
// its own, as the library does; what a request answers is scripted.
// Install one for the objects made afterwards with the classes'
// ...ForTests setters (FakeLibraryScope puts the plain engines back).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/downloads/orv_regions_downloader.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/downloads/tile_uninstall_controller.h"

namespace downloads_fakes {

// One thread running posted work in order; Stop runs what is queued, then
// joins.
class NoticeThread {
public:
    NoticeThread() : thread_([this] { Run(); }) {}
    ~NoticeThread() { Stop(); }
    NoticeThread(const NoticeThread&) = delete;
    NoticeThread& operator=(const NoticeThread&) = delete;

    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        // Work posted after Stop is dropped without a word, so a late notice can't reach an owner
        // that is going away.
        if (stopping_) return;
        queue_.push_back(std::move(work));
        wake_.notify_one();
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            // A repeated Stop, such as Shutdown followed by the destructor, finds the thread
            // already joined and has nothing left to do.
            if (stopping_ && !thread_.joinable()) return;
            stopping_ = true;
            wake_.notify_one();
        }
        // Joined outside the lock, because Run needs the mutex to drain the queue. The id check
        // covers a Stop made from inside posted work: a thread can't join itself, so there the
        // call only marks the stop and returns.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
    // True only inside posted work. Once the thread is joined its id is the empty one, which no
    // running thread has.
    bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // An empty queue here means the wake came from Stop. Testing the queue and not
                // stopping_ is what lets work queued before the stop still run.
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, so the work may itself call Post or Stop without
            // deadlocking.
            work();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    // Declared last so that the mutex, condition and queue exist before Run starts using them.
    std::thread thread_;
};

// The calls an engine received, in order, under a lock.
class CallLog {
public:
    void Add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        // Returns a copy, so the caller can compare it while other threads go on adding calls.
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Lower case without padding: 26 gives "0x1a". The longest result, "0xffffffff", takes 11
// characters with its terminator and fits the buffer.
inline std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The shared state of the fake tiles engine: what a test scripts and reads.
struct TilesLibrary {
    // Has its own lock, so calls are logged without holding the mutex below.
    CallLog log;
    std::mutex mutex;
    // The receipt of the next requests, in order; accepted with a new id
    // once they run out.
    std::deque<Orvane::OrvRequestReceipt> receipts;
    // Grows by one for each receipt made here: the first request gets 100, the next 101. Scripted
    // receipts don't advance it.
    std::int32_t nextId = 100;
    Orvane::DWNLMGR_STATUS_CODE configureAnswer = Orvane::eCONFIG_OK;
    Orvane::OrvTilesManager::Configuration configuration;
    bool overlayHasCoverage = false;
    // Run on the engine's thread for each accepted area request, with the
    // manager to notify, the request id, the mask and the corners.
    std::function<void(Orvane::OrvTilesManager&, std::int32_t, std::uint32_t,
                       const Orvane::OrvGeoPoint&, const Orvane::OrvGeoPoint&)>
        onAreaRequest;
    // The manager of the engine made last, and its thread's poster.
    Orvane::OrvTilesManager* manager = nullptr;
    // Set by the engine's constructor and cleared by its Shutdown. It captures that engine, so it
    // must not be called once the engine is gone.
    std::function<void(std::function<void(Orvane::OrvTilesManager&)>)> post;

    Orvane::OrvRequestReceipt NextReceipt() {
        std::lock_guard lock(mutex);
        if (!receipts.empty()) {
            const Orvane::OrvRequestReceipt r = receipts.front();
            receipts.pop_front();
            return r;
        }
        return {nextId++, Orvane::eREQUEST_OK};
    }
    // Sends a notice from the engine's thread.
    void Notify(std::function<void(Orvane::OrvTilesManager&)> notice) {
        // Under the lock: the engine clears `post` under it before it goes.
        std::lock_guard lock(mutex);
        // With no live engine the notice is dropped. Only the queueing happens under the lock; the
        // notice itself runs later on the engine's thread with the lock free, so it may call
        // Notify again.
        if (post) post(std::move(notice));
    }
};

class FakeTilesEngine final : public Orvane::OrvTilesManager::Engine {
public:
    FakeTilesEngine(std::shared_ptr<TilesLibrary> library, Orvane::OrvTilesManager& notices)
        : library_(std::move(library)), notices_(notices) {
        std::lock_guard lock(library_->mutex);
        // A newer engine takes over both fields, so with several managers in one scope Notify
        // reaches only the one whose engine was made last.
        library_->manager = &notices_;
        library_->post = [this](std::function<void(Orvane::OrvTilesManager&)> notice) {
            thread_.Post([this, notice = std::move(notice)] { notice(notices_); });
        };
    }
    ~FakeTilesEngine() override { Shutdown(); }

    Orvane::DWNLMGR_STATUS_CODE Configure(
        const Orvane::OrvTilesManager::Configuration& configuration) override {
        library_->log.Add("Configure");
        std::lock_guard lock(library_->mutex);
        // Stored whatever the answer is, so a test can also look at the configuration of a refused
        // call.
        library_->configuration = configuration;
        return library_->configureAnswer;
    }
    Orvane::OrvRequestReceipt RequestAreaTiles(const Orvane::OrvGeoPoint& ll,
                                               const Orvane::OrvGeoPoint& ur,
                                               std::uint32_t mask) override {
        library_->log.Add("RequestAreaTiles " + Point(ll) + " " + Point(ur) + " " + Hex(mask));
        // Only the receipt is scripted for most requests. The area request also runs a hook; for
        // the others a test sends any later notices itself through Notify.
        const Orvane::OrvRequestReceipt receipt = library_->NextReceipt();
        // A refused request has no id to report under, so the hook is not run for it.
        if (receipt.requestId != Orvane::OrvRequestReceipt::REQID_ERR) {
            auto onArea = library_->onAreaRequest;
            if (onArea) {
                // The hook, id, mask and corners are captured by value because the caller's
                // arguments may be gone when the work runs. It is queued before the receipt is
                // returned, so a notice can arrive before the caller knows its request id.
                thread_.Post([this, onArea, id = receipt.requestId, mask, ll, ur] {
                    onArea(notices_, id, mask, ll, ur);
                });
            }
        }
        return receipt;
    }
    Orvane::OrvRequestReceipt CheckUpdates(const Orvane::OrvGeoPoint& point,
                                           std::uint32_t mask) override {
        library_->log.Add("CheckUpdates " + Point(point) + " " + Hex(mask));
        return library_->NextReceipt();
    }
    Orvane::OrvRequestReceipt CheckUpdatesSpsl() override {
        library_->log.Add("CheckUpdatesSpsl");
        return library_->NextReceipt();
    }
    Orvane::OrvRequestReceipt Update(bool perform) override {
        library_->log.Add(std::string("Update ") + (perform ? "1" : "0"));
        return library_->NextReceipt();
    }
    Orvane::OrvRequestReceipt DownloadARdata() override {
        library_->log.Add("DownloadARdata");
        return library_->NextReceipt();
    }
    void GetCoverageInfo(const Orvane::OrvGeoPoint& ll, const Orvane::OrvGeoPoint& ur,
                         std::uint32_t mask) override {
        // Records the question only; a test that wants coverage figures delivered sends them
        // through Notify.
        library_->log.Add("GetCoverageInfo " + Point(ll) + " " + Point(ur) + " " + Hex(mask));
    }
    bool OverlayHasCoverage(const UNI::String& extension, const Orvane::OrvGeoRect&) override {
        library_->log.Add("OverlayHasCoverage " + extension.toUtf8());
        std::lock_guard lock(library_->mutex);
        return library_->overlayHasCoverage;
    }
    void SetRegionTilesCoverage(
        std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) override {
        library_->log.Add(std::string("SetRegionTilesCoverage ") + (coverage ? "set" : "none"));
    }
    // Nothing is cancelled or held back by these three: notices already queued still run after an
    // abort or a suspend.
    void AbortAllRequests() override { library_->log.Add("AbortAllRequests"); }
    void Suspend() override { library_->log.Add("Suspend"); }
    void Resume() override { library_->log.Add("Resume"); }
    void Shutdown() override {
        // Stopped before the lock is taken: queued notices may call Notify, which needs the same
        // mutex, and joining while holding it would deadlock.
        thread_.Stop();
        std::lock_guard lock(library_->mutex);
        // Clears the fields only if they still name this engine's manager, so an older engine
        // going away doesn't cut off the one that replaced it.
        if (library_->manager == &notices_) {
            library_->manager = nullptr;
            library_->post = nullptr;
        }
    }

private:
    static std::string Point(const Orvane::OrvGeoPoint& p) {
        char text[64];
        // Rounded to one decimal to keep expected log lines short: 12.34 and 5 give "12.3,5.0".
        // Corners that differ by less can log the same text.
        std::snprintf(text, sizeof text, "%.1f,%.1f", p.x, p.y);
        return text;
    }

    std::shared_ptr<TilesLibrary> library_;
    Orvane::OrvTilesManager& notices_;
    NoticeThread thread_;
};

// The fake uninstall module: records each request and answers the scripted
// codes in order from its own thread.
struct UninstallLibrary {
    CallLog log;
    std::mutex mutex;
    // The whole list answers one request: {1, 0} publishes 1 and then 0 under the same id. The
    // default is a single 0, and an empty list publishes nothing.
    std::vector<std::int32_t> answers{0};
    TileUninstallController::Corners lastCorners{};
};

class FakeUninstallModule final : public TileUninstallController::Module {
public:
    explicit FakeUninstallModule(std::shared_ptr<UninstallLibrary> library)
        : library_(std::move(library)) {}
    // Waits until the answers already queued are published, so the destructor can block on a slow
    // publish callback.
    ~FakeUninstallModule() override { thread_.Stop(); }
    void Uninstall(const TileUninstallController::Corners& corners, float headingDeg,
                   std::int32_t requestId,
                   const TileUninstallController::Publish& publish) override {
        std::vector<std::int32_t> answers;
        {
            std::lock_guard lock(library_->mutex);
            library_->lastCorners = corners;
            // Copied under the lock, so a script changed after the request affects only later
            // ones.
            answers = library_->answers;
        }
        // The heading loses its fraction: request 7 at 45.9 degrees logs "Uninstall 7 45".
        library_->log.Add("Uninstall " + std::to_string(requestId) + " " +
                          std::to_string(static_cast<int>(headingDeg)));
        // The callback is captured by value, as the caller's reference need not outlive this call.
        thread_.Post([answers, requestId, publish] {
            for (std::int32_t code : answers) publish(code, requestId);
        });
    }

private:
    std::shared_ptr<UninstallLibrary> library_;
    NoticeThread thread_;
};

// The fake regions downloader engine.
struct RegionsLibrary {
    CallLog log;
    std::mutex mutex;
    Orvane::DWNLMGR_STATUS_CODE configureAnswer = Orvane::eCONFIG_OK;
    Orvane::OrvRegionsDownloader::Configuration configuration;
    // Handed out unchanged for every Download, so repeated downloads share id 1 unless the test
    // changes it, unlike the tiles ids that count up.
    Orvane::OrvRequestReceipt downloadReceipt{1, Orvane::eREQUEST_OK};
    bool compareAnswer = true;
    std::vector<Orvane::OrvPlotterLinkTransferItem> toUpdate;
};

class FakeRegionsEngine final : public Orvane::OrvRegionsDownloader::Engine {
public:
    explicit FakeRegionsEngine(std::shared_ptr<RegionsLibrary> library)
        : library_(std::move(library)) {}
    Orvane::DWNLMGR_STATUS_CODE Configure(
        const Orvane::OrvRegionsDownloader::Configuration& configuration) override {
        library_->log.Add("Configure");
        std::lock_guard lock(library_->mutex);
        library_->configuration = configuration;
        return library_->configureAnswer;
    }
    bool SetApplicationToken(const UNI::String& token) override {
        library_->log.Add("SetApplicationToken " + token.toUtf8());
        // The one answer that isn't scripted: an empty token is refused, any other accepted.
        return !token.empty();
    }
    Orvane::OrvRequestReceipt Download() override {
        library_->log.Add("Download");
        std::lock_guard lock(library_->mutex);
        return library_->downloadReceipt;
    }
    bool GetToUpdateRegionsList(const UNI::String& folder, Orvane::ORVNET_REGIONS_GROUP group,
                                Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem>& items,
                                const UNI::String& code) override {
        library_->log.Add("GetToUpdateRegionsList " + folder.toUtf8() + " " +
                          std::to_string(group) + " " + code.toUtf8());
        std::lock_guard lock(library_->mutex);
        if (!library_->compareAnswer) return false;
        // Appends without clearing, so entries the caller already had stay in front. When
        // compareAnswer is false the list is left untouched.
        for (const auto& item : library_->toUpdate) items.push_back(item);
        return true;
    }
    // This fake has no thread and no queued work, so there is nothing to stop.
    void Shutdown() override {}

private:
    std::shared_ptr<RegionsLibrary> library_;
};

// Installs the three fakes for the objects made while it lives, and puts
// the plain engines back at its end.
class FakeLibraryScope {
public:
    FakeLibraryScope()
        : tiles(std::make_shared<TilesLibrary>()),
          uninstall(std::make_shared<UninstallLibrary>()),
          regions(std::make_shared<RegionsLibrary>()) {
        // Each factory holds its own shared_ptr to its library, so all engines made in the scope
        // share one script and one log, and an engine may outlive the scope.
        Orvane::OrvTilesManager::SetEngineFactory(
            [t = tiles](Orvane::OrvTilesManager& notices, const Orvane::OrvTilesManager::Setup&) {
                return std::make_unique<FakeTilesEngine>(t, notices);
            });
        TileUninstallController::SetModuleFactory(
            [u = uninstall] { return std::make_unique<FakeUninstallModule>(u); });
        Orvane::OrvRegionsDownloader::SetEngineFactory(
            [r = regions](Orvane::OrvRegionsDownloader&) {
                return std::make_unique<FakeRegionsEngine>(r);
            });
    }
    ~FakeLibraryScope() {
        // Resets the factories and does not restore earlier ones, so scopes must not be nested:
        // the end of an inner one would also remove the outer one's fakes.
        Orvane::OrvTilesManager::SetEngineFactory({});
        TileUninstallController::SetModuleFactory({});
        Orvane::OrvRegionsDownloader::SetEngineFactory({});
    }
    FakeLibraryScope(const FakeLibraryScope&) = delete;
    FakeLibraryScope& operator=(const FakeLibraryScope&) = delete;

    std::shared_ptr<TilesLibrary> tiles;
    std::shared_ptr<UninstallLibrary> uninstall;
    std::shared_ptr<RegionsLibrary> regions;
};

}  // namespace downloads_fakes
