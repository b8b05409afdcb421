/*
 * Carries notices from the library's threads to one listener on the main queue. An override copies
 * its arguments into a block together with a shared pointer to the slot, never `this`, so a block
 * still queued when the module dies touches live memory. The block tests the listener when it
 * runs, and Shutdown, on the same thread, clears it, so no lock is needed. Status notices make the
 * caller wait; the others are queued and return at once.
 */
#include "engine/products/orvi_tiles_module.h"

#include <utility>

#include "engine/products/orvi_tiles_manager.h"
#include "host/runloop/host_main_queue.h"

OrviTilesModule::OrviTilesModule(OrviTilesModuleDelegate* listener,
                                 std::shared_ptr<vmh::IJWTsUserInterface> tokens,
                                 bool keepPartialFiles, bool installThroughInstaller)
    : Orvane::OrvTilesManager(std::move(tokens), keepPartialFiles, installThroughInstaller),
      mSlot(std::make_shared<Slot>()) {
    // Set in the body, after the base constructor has run; the slot starts with a null listener,
    // which the blocks treat as nobody to tell.
    mSlot->listener = listener;
}

// Runs Shutdown even if the owner already called it; the second pass finds the listener null and
// calls the library's Shutdown again.
OrviTilesModule::~OrviTilesModule() { Shutdown(); }

void OrviTilesModule::Shutdown() {
    // Cleared before the library stops, so notices queued earlier or during the stop are dropped
    // when their blocks run.
    mSlot->listener = nullptr;
    Orvane::OrvTilesManager::Shutdown();
}

// Ors the translated bits together: codes that translate to 1 and 4 give 5, a repeated code adds
// nothing, and an empty list gives 0.
std::int32_t OrviTilesModule::ErrorsMask(const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) {
    std::int32_t mask = 0;
    for (Orvane::DWNLMGR_STATUS_CODE code : codes) {
        mask |= OrviTilesManager::translateTalVekStatusCode(code);
    }
    return mask;
}

void OrviTilesModule::InstallTilesUpdate(std::uint32_t t08Count, std::uint32_t t32Count,
                                         Orvane::DWNLMGR_DOWNLOAD_TYPE kind,
                                         Orvane::DWNLMGR_INSTALL_STATUS status) {
    host::main_queue::post([slot = mSlot, t08Count, t32Count, kind, status] {
        if (slot->listener) {
            slot->listener->tilesModuleDiReceiveInstallUpdate(t08Count, t32Count, kind, status);
        }
    });
}

// The overlay's name is dropped here; the listener learns the status alone.
void OrviTilesModule::InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS status,
                                                const UNI::String& /*overlay*/) {
    host::main_queue::post([slot = mSlot, status] {
        if (slot->listener) slot->listener->tilesModuleDidReceiveInstallOverlayTilesUpdate(status);
    });
}

void OrviTilesModule::UpdatesInfoReceived(std::uint64_t updates, std::uint64_t bytes) {
    host::main_queue::post([slot = mSlot, updates, bytes] {
        if (slot->listener) slot->listener->tilesModuleDiReceiveMapUpdates(updates, bytes);
    });
}

void OrviTilesModule::ErrorUpdate(std::int32_t requestId,
                                  const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) {
    // Worked out on the calling thread, so the block carries a plain number and not a reference to
    // the caller's vector.
    const std::int32_t mask = ErrorsMask(codes);
    host::main_queue::post([slot = mSlot, requestId, mask] {
        if (slot->listener) slot->listener->tilesModuleDiReceiveErrorUpdate(requestId, mask);
    });
}

void OrviTilesModule::StatusUpdate(std::int32_t requestId, Orvane::DWNLMGR_REQUEST_STATUS state) {
    // The handler, then the synchronous callback, in one block the library's
    // thread waits for: the delegate calls the handler queues then always
    // come after the synchronous callbacks, however soon the main thread
    // would have run a block queued on its own.
    host::main_queue::postSync([slot = mSlot, requestId, state] {
        if (slot->listener) slot->listener->tilesModuleDiReceiveStatusUpdate(requestId, state);
        // Tested again because the handler just called may have led to Shutdown, which clears the
        // listener.
        if (slot->listener) slot->listener->tilesModuleStatusUpdateSyncCallback(requestId, state);
    });
}

void OrviTilesModule::ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                                     std::uint64_t totalBytes) {
    // Downloaded comes before total here, while the app's manual delegate takes total first; both
    // have the same type, so a swap would compile unnoticed.
    host::main_queue::post([slot = mSlot, requestId, downloadedBytes, totalBytes] {
        if (slot->listener) {
            slot->listener->tilesModuleDiReceiveProgressUpdate(requestId, downloadedBytes,
                                                               totalBytes);
        }
    });
}

void OrviTilesModule::NotifyOverlayCoverageInfo(std::uint64_t downloadedBytes,
                                                std::uint64_t toDownloadBytes,
                                                OrvTilesDownloadMask mask) {
    host::main_queue::post([slot = mSlot, downloadedBytes, toDownloadBytes, mask] {
        if (slot->listener) {
            slot->listener->tilesOverlayCoverage(downloadedBytes, toDownloadBytes,
                                                 static_cast<std::int32_t>(mask));
        }
    });
}
