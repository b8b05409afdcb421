#pragma once
// The tile manager's data sets: folders of map files inside the unified file
// system, whose root is the folder given to the manager. Only the bookkeeping
// is here so far; scanning the files and the reader-writer locks come with the
// tile subsystem.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvane::TileManager {

class DataSet {
public:
    // `path` is a path of the unified file system, such as "/data/ngsr".
    explicit DataSet(std::string path) : mPath(std::move(path)) {}
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    std::string GetPath() const { return mPath; }

private:
    const std::string mPath;
};

class DataSetManager {
public:
    // Creates the root folder with its parents and makes it the unified file
    // system's root ("INTERNAL_DATA_PATH").
    explicit DataSetManager(const std::string& root);
    DataSetManager(const DataSetManager&) = delete;
    DataSetManager& operator=(const DataSetManager&) = delete;

    // The data set of `path`, made when there is none; empty for an empty path.
    std::weak_ptr<DataSet> Add(const std::string& path);
    // False when the data set is gone already.
    bool Remove(const std::weak_ptr<DataSet>& dataSet);
    std::weak_ptr<DataSet> Get(const std::string& path);
    // In byte-wise path order.
    std::vector<std::weak_ptr<DataSet>> GetAll();

    const std::string& GetRoot() const { return mRoot; }

private:
    const std::string mRoot;
    std::mutex mMutex;
    std::map<std::string, std::shared_ptr<DataSet>> mDataSets;
};

}  // namespace Orvane::TileManager
