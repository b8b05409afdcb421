#pragma once
// Removes what is installed for a chart area at the user's request, on a
// thread of its own: the chart tiles "T08" and "T32", the DAZ images of
// every overlay kind given at construction, and the tile-data files of the
// shared tile-data manager. Callers post an area and get its request
// identifier back at once; the subclass hears the outcome of each request
// through UninstallCompletedWithError, on the module's thread, in the order
// the areas were posted.
//
// What may go depends on the regions (every region, subset "ALL"): an area
// wholly outside them removes nothing. Otherwise "T08" tiles go only where
// their extents touch a region (all of them when the area lies inside
// one), a "T32" tile only when no "T08" tile is left inside it, and the
// area's overlay images and tile-data files all go.
//
// Files in use are tried again, up to 100 rounds, with a pause between
// rounds (kDefaultRetryPauseMs unless set) and a code-3 report before each
// round; once Shutdown was asked for, the rounds left run without pauses.
//
// The outcome of a request is the first non-zero of the chart and overlay
// phases' running code (1, 2, 4 or 5) and the tile-data result (1 when a
// file could not be uninstalled), else 0.
//
// Locks: the identifier mutex and the queue mutex are never held together
// or while tiles, overlays or the subclass are called. The tile store,
// overlay sets and tile-data manager have their own process-wide locks.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/text/orv_identifier.h"
#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class DazDescriptor;
class OrvTileOverlay;
class OrvTimerClock;
namespace TileManager {
class OrvTileDataManager;
struct Tile;
}  // namespace TileManager

class OrvTileUninstallModule : public OrvThread {
public:
    // The outcome of a request.
    enum ERROR_CODE : int {
        kDone = 0,
        kSomeKept = 1,         // "T08" tiles outside every region kept, or tile data left
        kNothingEligible = 2,  // no "T08" tile of the area lies in a region
        kRetrying = 3,         // files in use are tried again; the request goes on
        kStillInUse = 4,       // files still in use after the last round
        kChartTileFailed = 5,  // a chart tile could not be uninstalled
    };
    // Results of a single chart-tile or image removal.
    static constexpr int kRemovalFailed = 1;
    static constexpr int kRemovalInUse = 2;

    static constexpr unsigned kMaxAttempts = 100;
    static constexpr std::uint32_t kDefaultRetryPauseMs = 250;

    // What the module needs of the tile-data installer.
    class TileDataInstaller {
    public:
        virtual ~TileDataInstaller() = default;
        // Uninstalls the file of that name from the installer's data set.
        virtual bool UninstallTile(const std::string& name) = 0;
        // Forgets what the service listed for the extent (Mercator metres),
        // so that its files can be downloaded again.
        virtual void InvalidateCoverage(const OrvGeoRect& extent) = 0;
    };

    // The thread starts with the first request. Without an installer,
    // tile-data files are never uninstalled and an area holding any ends
    // with code 1.
    explicit OrvTileUninstallModule(std::vector<UNI::String> overlayExtensions,
                                    std::shared_ptr<TileDataInstaller> installer = nullptr);
    // Joins the thread; subclasses call Shutdown in their destructor, so
    // that no report reaches them half destroyed.
    ~OrvTileUninstallModule() override;
    OrvTileUninstallModule(const OrvTileUninstallModule&) = delete;
    OrvTileUninstallModule& operator=(const OrvTileUninstallModule&) = delete;

    // The request's identifier; its outcome is reported later. Any thread.
    int UninstallByArea(const OrvGeoRect& area);
    // Runs what was posted before, then ends the thread; returns when it
    // has. Any thread but the module's; later calls return at once.
    void Shutdown();

    // Before the first request: the pause between retry rounds and the
    // clock it is measured on (the monotonic clock unless set).
    void SetRetryPause(std::uint32_t pauseMs, OrvTimerClock* clock = nullptr);

    // On the module's thread: code 3 possibly several times per request,
    // then the final code once.
    virtual void UninstallCompletedWithError(int requestId, ERROR_CODE code) = 0;

protected:
    int Run() override;

    // The removals, as the tile store and the overlay sets do them; a test
    // fixture overrides them to hold files in use.
    virtual int UninstallChartTile(const UNI::String& name);
    virtual int UninstallOverlayImage(OrvTileOverlay& overlay, const DazDescriptor& image);

    void Uninstall(int requestId, const OrvGeoRect& area);
    ERROR_CODE UninstallByList(int requestId, const std::vector<UNI::String>& names,
                               unsigned attempts, ERROR_CODE code);
    ERROR_CODE UninstallTpgs(int requestId, OrvTileOverlay& overlay,
                             const std::vector<DazDescriptor>& images, unsigned attempts,
                             ERROR_CODE code);

private:
    class UninstallMsg : public CAutoFreeMsg<UninstallMsg> {
    public:
        void Reset() override {}
        void DoExec() override { mModule->Uninstall(mRequestId, mArea); }
        OrvTileUninstallModule* mModule = nullptr;
        int mRequestId = 0;
        OrvGeoRect mArea;
    };
    class ExitMsg : public CBlockingBaseMsg<ExitMsg> {
    public:
        void DoExec() override { mModule->mKeepRunning = false; }
        OrvTileUninstallModule* mModule = nullptr;
    };

    void Post(CBaseMsgInterface* message);
    // The pause before the next retry round; none once stopping.
    void PauseBeforeRetry();
    ERROR_CODE UninstallTileData(const OrvGeoRect& area);

    OrvIdentifier mIdentifiers;
    OrvMutex mIdentifiersMutex;  // guards mIdentifiers
    std::list<CBaseMsgInterface*> mQueue;
    OrvMutex mQueueMutex;     // guards mQueue and mClosed
    bool mClosed = false;     // an exit message was queued
    OrvSemaphore mSemaphore;  // one unit per queued message
    std::vector<UNI::String> mOverlayExtensions;
    std::shared_ptr<TileManager::OrvTileDataManager> mTileDataManager;
    std::shared_ptr<TileDataInstaller> mInstaller;
    bool mKeepRunning = true;  // read and cleared on the thread only
    OrvMutex mShutdownMutex;   // serialises Shutdown

    std::uint32_t mRetryPauseMs = kDefaultRetryPauseMs;
    OrvTimerClock* mClock;
    std::mutex mPauseMutex;  // guards the pause's wake-up
    std::condition_variable mPauseWake;
    std::atomic<bool> mStopping{false};
};

}  // namespace Orvane
