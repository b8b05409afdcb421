/*
 * Keeps one process-wide slot for each of three managers. The synchronisation manager comes from a
 * factory slot, while the two connection managers are shared and handed out by reference. Each
 * slot is a function-local static, built on first use, so a setter and its accessor reach the same
 * slot in whatever order they are called.
 */
#include "app/sync/uds_manager.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
FactorySlot<UDSManager>& UdsSlot() {
    static FactorySlot<UDSManager> slot([] { return std::make_shared<UDSManager>(); });
    return slot;
}
SharedSlot<BMHLCDownloadManager>& BasemapSlot() {
    static SharedSlot<BMHLCDownloadManager> slot(
        [] { return std::make_shared<BMHLCDownloadManager>(); });
    return slot;
}
SharedSlot<UgcConnectionManager>& UgcSlot() {
    static SharedSlot<UgcConnectionManager> slot(
        [] { return std::make_shared<UgcConnectionManager>(); });
    return slot;
}
}  // namespace

std::shared_ptr<UDSManager> MakeUDSManager() { return UdsSlot().make(); }
void SetUDSManagerFactoryForTests(std::function<std::shared_ptr<UDSManager>()> maker) {
    UdsSlot().install(std::move(maker));
}

// The reference owns nothing, so do not keep it across SetBMHLCDownloadManagerForTests, which may
// release the manager behind it.
BMHLCDownloadManager& BMHLCDownloadManager::defaultBMHLCDownloadManager() {
    return *BasemapSlot().get();
}
void SetBMHLCDownloadManagerForTests(std::shared_ptr<BMHLCDownloadManager> manager) {
    BasemapSlot().set(std::move(manager));
}

UgcConnectionManager& UgcConnectionManager::defaultUGCConnectionManager() {
    return *UgcSlot().get();
}
void SetUgcConnectionManagerForTests(std::shared_ptr<UgcConnectionManager> manager) {
    UgcSlot().set(std::move(manager));
}

}  // namespace brisel
