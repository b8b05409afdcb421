#include "engine/tiles/tm_data_set_manager.h"

#include "engine/foundation/fs/directory.h"
#include "engine/platform/env/syc_env.h"

namespace Orvane::TileManager {

DataSetManager::DataSetManager(const std::string& root) : mRoot(root) {
    Velmarsh::FileSystem::Directory::RecursiveCreate(UNI::String(root));
    SYC_env_set("INTERNAL_DATA_PATH", root.c_str());
}

std::weak_ptr<DataSet> DataSetManager::Add(const std::string& path) {
    if (path.empty()) return {};
    std::lock_guard<std::mutex> guard(mMutex);
    auto& slot = mDataSets[path];
    if (!slot) slot = std::make_shared<DataSet>(path);
    return slot;
}

bool DataSetManager::Remove(const std::weak_ptr<DataSet>& dataSet) {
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

}  // namespace Orvane::TileManager
