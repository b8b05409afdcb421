/*
 * Forwards each data-set and proute call to one process-wide store, after refusing some arguments
 * on the spot. The store sits in a slot guarded by a mutex; it is created on first use and can be
 * replaced while calls are running. Each call takes its own shared reference under the lock and
 * then works without it, so calls from several threads can be inside the store at once.
 */
#include "engine/autorouting/orv_ar_data_manager.h"

#include "engine/autorouting/orv_ar_data_manager_internal.h"

#include <mutex>
#include <string>
#include <utility>

namespace Orvane {

namespace {

// No auto-routing data set exists yet: nothing registers, installs or is
// cached.
class StoreWithoutDataSets final : public OrvARDataManager::Store {
public:
    bool AddDataSet(const UNI::String&, int, const UNI::String&,
                    const std::vector<std::uint8_t>&) override {
        return false;
    }
    int InstallPRoute(const UNI::String&, const Velmarsh::UTL::DateTime&,
                      const UNI::String&) override {
        return OrvARDataManager::kFailed;
    }
    // The date stays as the caller set it.
    bool IsProuteInCache(const UNI::String&, Velmarsh::UTL::DateTime&,
                         const UNI::String&) override {
        return false;
    }
    bool SaveCacheOnDisk(const UNI::String&) override { return false; }
    int UninstallPRoute(const UNI::String&, const UNI::String&) override {
        return OrvARDataManager::kFailed;
    }
    void UninstallPRoutesNotInList(const std::vector<UNI::String>&, const UNI::String&) override {}
};

// A local static is built on first use, so a call made during another file's static initialisation
// still finds it ready.
std::mutex& StoreMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or change the slot only while holding the store mutex.
std::shared_ptr<OrvARDataManager::Store>& StoreSlot() {
    static std::shared_ptr<OrvARDataManager::Store> store;
    return store;
}

// The current store, held by the caller for the length of one call so that
// a replacement meanwhile cannot destroy it.
std::shared_ptr<OrvARDataManager::Store> Current() {
    std::lock_guard lock(StoreMutex());
    // Also fills the slot again after it was replaced with null.
    if (!StoreSlot()) StoreSlot() = std::make_shared<StoreWithoutDataSets>();
    return StoreSlot();
}

bool HasZipExtension(const UNI::String& path) {
    const std::string text = path.toUtf8();
    const std::size_t dot = text.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "data.zip/north" has no
    // extension, while "data/north.Zip" passes.
    if (dot == std::string::npos || text.find('/', dot) != std::string::npos) return false;
    return UNI::String(text.substr(dot + 1)).toUpper().toUtf8() == "ZIP";
}

}  // namespace

// Calls already running finish on the old store through their own reference. If the slot held the
// last one, the old store is destroyed under the lock, so its destructor must not call back into
// the manager.
void AutoroutingInternal::ReplaceStore(std::shared_ptr<OrvARDataManager::Store> store) {
    std::lock_guard lock(StoreMutex());
    StoreSlot() = std::move(store);
}

bool OrvARDataManager::AddDataSet(const UNI::String& folder, int origin, const UNI::String& name,
                                  const std::vector<std::uint8_t>& extra) {
    if (folder.empty() || origin < kMinDataOrigin || origin > kMaxDataOrigin) return false;
    return Current()->AddDataSet(folder, origin, name, extra);
}

int OrvARDataManager::InstallPRoute(const UNI::String& path, const Velmarsh::UTL::DateTime& date,
                                    const UNI::String& dataSet) {
    if (!HasZipExtension(path)) return kFailed;
    return Current()->InstallPRoute(path, date, dataSet);
}

bool OrvARDataManager::IsProuteInCache(const UNI::String& fileName, Velmarsh::UTL::DateTime& date,
                                       const UNI::String& dataSet) {
    // A name such as ".zip" has no network name and is answered here, with the date untouched.
    if (NetworkNameOf(fileName).empty()) return false;
    return Current()->IsProuteInCache(fileName, date, dataSet);
}

bool OrvARDataManager::SaveCacheOnDisk(const UNI::String& dataSet) {
    return Current()->SaveCacheOnDisk(dataSet);
}

// No check of the name here; the store gets it as it is.
int OrvARDataManager::UninstallPRoute(const UNI::String& fileName, const UNI::String& dataSet) {
    return Current()->UninstallPRoute(fileName, dataSet);
}

void OrvARDataManager::UninstallPRoutesNotInList(const std::vector<UNI::String>& fileNames,
                                                 const UNI::String& dataSet) {
    Current()->UninstallPRoutesNotInList(fileNames, dataSet);
}

UNI::String OrvARDataManager::NetworkNameOf(const UNI::String& fileName) {
    const std::string text = fileName.toUtf8();
    const std::size_t dot = text.rfind('.');
    // Only the last extension is cut: "north.sea.zip" gives "NORTH.SEA", and a name without a dot
    // is taken whole. A folder in front stays part of the result.
    return UNI::String(dot == std::string::npos ? text : text.substr(0, dot)).toUpper();
}

}  // namespace Orvane
