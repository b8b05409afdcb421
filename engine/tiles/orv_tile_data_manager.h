#pragma once
// The process-wide front of the tile manager's data sets. Only the embedded
// data set is handled so far; tile queries, installs and manifests come with
// the tile subsystem.

#include <memory>
#include <string>
#include <vector>

namespace Orvane::TileManager {

class DataSet;
class DataSetManager;

class OrvTileDataManager {
public:
    // Keeps the data-set manager it was built with, even when the shared one
    // is replaced later.
    explicit OrvTileDataManager(std::shared_ptr<DataSetManager> manager);

    std::weak_ptr<DataSet> AddDataSet(const std::string& path);
    bool RemoveDataSet(const std::weak_ptr<DataSet>& dataSet);
    std::vector<std::weak_ptr<DataSet>> GetAllDataSet();

    // Creates the folder "INTERNAL_DATA_PATH" + "/data/ngsr" with its parents
    // and adds the data set "/data/ngsr".
    std::weak_ptr<DataSet> AddEmbeddedDataSet();
    // False when the data set "/data/ngsr" is not there.
    bool RemoveEmbeddedDataSet();

    const DataSetManager& GetDataSetManager() const { return *mManager; }

private:
    std::shared_ptr<DataSetManager> mManager;
};

// The shared instances, all under one process-wide mutex, taken after the
// engine global settings' lock.
// Makes a new shared data-set manager for `root` (UTF-8), replacing any
// previous one.
void Init_SharedInstance(const std::string& root);
// Empty until Init_SharedInstance; then the one shared tile data manager,
// made on the first request.
std::shared_ptr<OrvTileDataManager> TileManager_Shared();
// Drops both shared instances; each dies with its last holder.
void Destroy_SharedInstance();

}  // namespace Orvane::TileManager
