#include "engine/downloads/orv_tile_uninstall_module.h"

#include <utility>

#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/tiles/orv_overlay_types.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {
namespace {

// CheckRect's answers.
constexpr int kOutsideRegions = 1;
constexpr int kInsideRegion = 4;

constexpr int kChartTileType = 0;  // "qz2"
const char* const kT08 = "T08";
const char* const kT32 = "T32";
const char* const kChartExtension = "qz2";
// Every zoom level of an overlay set.
constexpr int kAllZoomLevels = -100;
// The tile-data kinds a removal clears, in that order.
constexpr TileManager::ContentType kTileDataKinds[] = {
    TileManager::ContentType::Content1, TileManager::ContentType::Content2,
    TileManager::ContentType::Content3, TileManager::ContentType::Content4};

OrvTileUninstallModule::ERROR_CODE FirstNonZero(OrvTileUninstallModule::ERROR_CODE first,
                                                OrvTileUninstallModule::ERROR_CODE second) {
    return first != OrvTileUninstallModule::kDone ? first : second;
}

}  // namespace

OrvTileUninstallModule::OrvTileUninstallModule(std::vector<UNI::String> overlayExtensions,
                                               std::shared_ptr<TileDataInstaller> installer)
    : mOverlayExtensions(std::move(overlayExtensions)),
      mTileDataManager(TileManager::TileManager_Shared()),
      mInstaller(std::move(installer)),
      mClock(&OrvTimerClock::Steady()) {
    SetName("TileUninstall");
}

OrvTileUninstallModule::~OrvTileUninstallModule() {
    Shutdown();
    Join();
    for (CBaseMsgInterface* message : mQueue) message->Done();
    mQueue.clear();
}

void OrvTileUninstallModule::SetRetryPause(std::uint32_t pauseMs, OrvTimerClock* clock) {
    mRetryPauseMs = pauseMs;
    mClock = clock != nullptr ? clock : &OrvTimerClock::Steady();
}

int OrvTileUninstallModule::UninstallByArea(const OrvGeoRect& area) {
    int id = 0;
    {
        OrvMutexLock lock(mIdentifiersMutex);
        id = static_cast<int>(mIdentifiers.New());
    }
    auto* message = new UninstallMsg();
    message->mModule = this;
    message->mRequestId = id;
    message->mArea = area;
    Post(message);
    return id;
}

void OrvTileUninstallModule::Post(CBaseMsgInterface* message) {
    mQueueMutex.Lock();
    const bool open = !mClosed;
    if (open) {
        // Started with the first request, not by the constructor: the
        // thread calls Run through the object, which must be whole by then.
        if (!IsStarted()) Start();
        mQueue.push_back(message);
        mSemaphore.Post();
    }
    mQueueMutex.Unlock();
    // After the thread ended nothing runs it: the request is dropped.
    if (!open) message->Done();
}

void OrvTileUninstallModule::Shutdown() {
    OrvMutexLock serial(mShutdownMutex);
    {
        std::lock_guard lock(mPauseMutex);
        mStopping = true;
    }
    mPauseWake.notify_all();
    auto* exit = new ExitMsg();
    exit->Reset();
    exit->mModule = this;
    mQueueMutex.Lock();
    const bool open = !mClosed && IsStarted();
    if (open) {
        mQueue.push_back(exit);
        mSemaphore.Post();
    }
    mClosed = true;
    mQueueMutex.Unlock();
    if (!open) {
        delete exit;
        return;
    }
    exit->WaitFor();
    exit->Done();
}

int OrvTileUninstallModule::Run() {
    while (mKeepRunning) {
        mSemaphore.Wait();
        mQueueMutex.Lock();
        CBaseMsgInterface* message = nullptr;
        if (!mQueue.empty()) {
            message = mQueue.front();
            mQueue.pop_front();
        }
        mQueueMutex.Unlock();
        if (message != nullptr) message->Exec();
    }
    return 0;
}

int OrvTileUninstallModule::UninstallChartTile(const UNI::String& name) {
    return OrvTile::SingleUninstall(name, nullptr, UNI::String());
}

int OrvTileUninstallModule::UninstallOverlayImage(OrvTileOverlay& overlay,
                                                  const DazDescriptor& image) {
    return overlay.UninstallDaz(image, UNI::String());
}

void OrvTileUninstallModule::Uninstall(int requestId, const OrvGeoRect& area) {
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(OrvRegionsDataSet::kAll);
    const int placement = regions.CheckRect(area, UNI::String());
    ERROR_CODE code = kDone;
    if (placement != kOutsideRegions) {
        const bool inside = placement == kInsideRegion;
        std::vector<UNI::String> listed;
        if (OrvTile::Check(UNI::String(kT08), area, false, kChartTileType, listed)) {
            std::vector<UNI::String> removable;
            for (const UNI::String& name : listed) {
                if (inside) {
                    removable.push_back(name);
                    continue;
                }
                OrvGeoPoint lowerLeft;
                OrvGeoPoint upperRight;
                // A tile whose extent cannot be read is kept.
                if (OrvTile::ExtentsByFileName(name, lowerLeft, upperRight,
                                               UNI::String(kChartExtension)) &&
                    regions.CheckRect(OrvGeoRect(lowerLeft, upperRight), UNI::String()) !=
                        kOutsideRegions) {
                    removable.push_back(name);
                }
            }
            if (!listed.empty() && removable.empty()) {
                code = kNothingEligible;
            } else if (removable.size() < listed.size()) {
                code = kSomeKept;
            }
            code = UninstallByList(requestId, removable, kMaxAttempts, code);

            std::vector<UNI::String> t32;
            OrvTile::Check(UNI::String(kT32), area, false, kChartTileType, t32);
            std::vector<UNI::String> emptied;
            for (const UNI::String& name : t32) {
                OrvGeoPoint lowerLeft;
                OrvGeoPoint upperRight;
                if (!OrvTile::ExtentsByFileName(name, lowerLeft, upperRight,
                                                UNI::String(kChartExtension))) {
                    continue;
                }
                const OrvGeoRect extent(lowerLeft, upperRight);
                if (!inside && regions.CheckRect(extent, UNI::String()) == kOutsideRegions) {
                    continue;
                }
                std::vector<UNI::String> remaining;
                if (OrvTile::Check(UNI::String(kT08), extent, false, kChartTileType, remaining) &&
                    remaining.empty()) {
                    emptied.push_back(name);
                }
            }
            code = UninstallByList(requestId, emptied, kMaxAttempts, code);
            OrvTile::SaveCacheOnDisk(UNI::String());
        }
        for (const UNI::String& extension : mOverlayExtensions) {
            OrvTileOverlay overlay(extension);
            const std::vector<DazDescriptor> images =
                overlay.SelectTpgs(area, kAllZoomLevels, UNI::String());
            code = UninstallTpgs(requestId, overlay, images, kMaxAttempts, code);
        }
        code = FirstNonZero(code, UninstallTileData(area));
    }
    UninstallCompletedWithError(requestId, code);
    OrvMutexLock lock(mIdentifiersMutex);
    mIdentifiers.Free(static_cast<unsigned>(requestId));
}

OrvTileUninstallModule::ERROR_CODE OrvTileUninstallModule::UninstallTileData(
    const OrvGeoRect& area) {
    if (!mTileDataManager) mTileDataManager = TileManager::TileManager_Shared();
    if (!mTileDataManager) return kDone;
    ERROR_CODE result = kDone;
    for (const TileManager::ContentType kind : kTileDataKinds) {
        for (const TileManager::Tile& tile :
             mTileDataManager->GetTiles(area.lowerLeft, area.upperRight, kind, 0)) {
            if (mInstaller && mInstaller->UninstallTile(tile.name)) {
                mInstaller->InvalidateCoverage(tile.extent);
            } else {
                // Its coverage is kept: the file is still there.
                result = kSomeKept;
            }
        }
    }
    return result;
}

void OrvTileUninstallModule::PauseBeforeRetry() {
    if (mRetryPauseMs == 0) return;
    std::unique_lock lock(mPauseMutex);
    const OrvTimerClock::TimePoint deadline =
        mClock->Now() + std::chrono::milliseconds(mRetryPauseMs);
    while (!mStopping && mClock->Now() < deadline) mClock->WaitUntil(mPauseWake, lock, deadline);
}

OrvTileUninstallModule::ERROR_CODE OrvTileUninstallModule::UninstallByList(
    int requestId, const std::vector<UNI::String>& names, unsigned attempts, ERROR_CODE code) {
    ERROR_CODE running = code;
    std::vector<UNI::String> busy = names;
    // One round per attempt; a file in use is tried again in the next one.
    for (unsigned left = attempts;; --left) {
        std::vector<UNI::String> retry;
        for (const UNI::String& name : busy) {
            const int result = UninstallChartTile(name);
            if (result == kRemovalFailed) {
                if (running == kDone) running = kChartTileFailed;
            } else if (result == kRemovalInUse) {
                retry.push_back(name);
            }
        }
        if (retry.empty()) return running;
        if (left < 2) return running != kDone ? running : kStillInUse;
        UninstallCompletedWithError(requestId, kRetrying);
        PauseBeforeRetry();
        busy = std::move(retry);
    }
}

OrvTileUninstallModule::ERROR_CODE OrvTileUninstallModule::UninstallTpgs(
    int requestId, OrvTileOverlay& overlay, const std::vector<DazDescriptor>& images,
    unsigned attempts, ERROR_CODE code) {
    std::vector<DazDescriptor> busy = images;
    for (unsigned left = attempts;; --left) {
        std::vector<DazDescriptor> retry;
        for (const DazDescriptor& image : busy) {
            // An image that cannot be removed for another reason is skipped.
            if (UninstallOverlayImage(overlay, image) == kRemovalInUse) retry.push_back(image);
        }
        if (retry.empty()) return code;
        if (left < 2) return code != kDone ? code : kStillInUse;
        UninstallCompletedWithError(requestId, kRetrying);
        PauseBeforeRetry();
        busy = std::move(retry);
    }
}

}  // namespace Orvane
