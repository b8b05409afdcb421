#include "engine/tiles/orv_tile_data_manager.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/foundation/fs/directory.h"
#include "engine/platform/env/syc_env.h"
#include "engine/tiles/tm_data_set_manager.h"

namespace Orvane::TileManager {

namespace {

constexpr const char* kEmbeddedDataSet = "/data/ngsr";

struct Shared {
    std::mutex mutex;
    std::shared_ptr<DataSetManager> dataSetManager;
    std::shared_ptr<OrvTileDataManager> tileDataManager;
};

Shared& SharedState() {
    static Shared shared;
    return shared;
}

}  // namespace

OrvTileDataManager::OrvTileDataManager(std::shared_ptr<DataSetManager> manager)
    : mManager(std::move(manager)) {}

std::weak_ptr<DataSet> OrvTileDataManager::AddDataSet(const std::string& path) {
    return mManager->Add(path);
}

bool OrvTileDataManager::RemoveDataSet(const std::weak_ptr<DataSet>& dataSet) {
    return mManager->Remove(dataSet);
}

std::vector<std::weak_ptr<DataSet>> OrvTileDataManager::GetAllDataSet() {
    return mManager->GetAll();
}

std::weak_ptr<DataSet> OrvTileDataManager::AddEmbeddedDataSet() {
    char* root = SYC_env_get("INTERNAL_DATA_PATH");
    std::string folder = root ? root : "";
    std::free(root);
    folder += kEmbeddedDataSet;
    Velmarsh::FileSystem::Directory::RecursiveCreate(UNI::String(folder));
    return mManager->Add(kEmbeddedDataSet);
}

bool OrvTileDataManager::RemoveEmbeddedDataSet() {
    for (const auto& dataSet : mManager->GetAll()) {
        const auto live = dataSet.lock();
        if (live && live->GetPath() == kEmbeddedDataSet) return mManager->Remove(dataSet);
    }
    return false;
}

void Init_SharedInstance(const std::string& root) {
    // Declared before the guard so that the previous manager is released
    // after the lock.
    std::shared_ptr<DataSetManager> previous;
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    previous = std::exchange(shared.dataSetManager, std::make_shared<DataSetManager>(root));
}

std::shared_ptr<OrvTileDataManager> TileManager_Shared() {
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (!shared.tileDataManager && shared.dataSetManager) {
        shared.tileDataManager = std::make_shared<OrvTileDataManager>(shared.dataSetManager);
    }
    return shared.tileDataManager;
}

void Destroy_SharedInstance() {
    std::shared_ptr<DataSetManager> dataSetManager;
    std::shared_ptr<OrvTileDataManager> tileDataManager;
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    dataSetManager = std::move(shared.dataSetManager);
    tileDataManager = std::move(shared.tileDataManager);
}

}  // namespace Orvane::TileManager
