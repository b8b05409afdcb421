#pragma once
// The tile manager's data sets: folders of map files inside the unified file
// system (whose root is the manager's root folder) that the tile manager's
// file scanner indexes. A data set's reader-writer lock keeps tile-manager
// queries (readers) apart from installs, uninstalls and rescans (writers).
//
// Lock order: the manager's mutex, then a data set's load mutex, then its
// reader-writer lock. A load holds the write lock from before it asks the
// scanner for a rescan until the scanner reports that folder, so no query
// runs on a half-scanned folder. The wait is bounded by the scan-wait limit:
// a load that times out releases its locks, logs and goes on, so Add never
// hangs holding the manager's mutex.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvane::TileManager {

class DataSet {
public:
    // `path` is a path of the unified file system, such as "/data/ngsr".
    // Loads the folder (see Rescan).
    explicit DataSet(std::string path);
    // Has the scanner drop the folder's files, waiting until it has.
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    std::string GetPath() const;
    // Loads again: under the write lock, asks the scanner to rescan a folder
    // that holds files and waits for its report on this path. False when the
    // wait ran out (or no scanner is installed); the folder is then used as
    // the scanner left it.
    bool Rescan();

    // The reader-writer lock, without time-out.
    void LockForRead();
    void LockForWrite();
    void Unlock();

private:
    struct Impl;
    bool Load();
    std::unique_ptr<Impl> mImpl;
};

class DataSetManager {
public:
    // The default bound of a load's wait for the scanner, on the host clock.
    static constexpr std::chrono::milliseconds kDefaultScanWait{60000};

    // Creates the root folder with its parents and makes it the unified file
    // system's root ("INTERNAL_DATA_PATH").
    explicit DataSetManager(const std::string& root);
    // Drops every data set.
    ~DataSetManager();
    DataSetManager(const DataSetManager&) = delete;
    DataSetManager& operator=(const DataSetManager&) = delete;

    // The data set of `path`, made (and loaded) when there is none; an
    // existing one is returned as it is. Empty for an empty path.
    std::weak_ptr<DataSet> Add(const std::string& path);
    // False when the data set is gone already.
    bool Remove(const std::weak_ptr<DataSet>& dataSet);
    std::weak_ptr<DataSet> Get(const std::string& path);
    // In byte-wise path order.
    std::vector<std::weak_ptr<DataSet>> GetAll();

    const std::string& GetRoot() const { return mRoot; }

    // Process-wide: how long a load waits for the scanner's report (values
    // below 0 count as 0), and where a time-out is logged (null: nowhere).
    static void SetScanWaitLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds GetScanWaitLimit();
    static void SetScanLog(std::function<void(const std::string&)> log);

private:
    const std::string mRoot;
    std::mutex mMutex;
    std::map<std::string, std::shared_ptr<DataSet>> mDataSets;
};

}  // namespace Orvane::TileManager
