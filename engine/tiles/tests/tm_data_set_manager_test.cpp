// The tile manager's data sets: loading a folder through the file scanner,
// which answers on its own thread; the bounded wait for its report; the
// reader-writer lock between queries and rescans; the manager's map.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/tiles/tests/tm_fakes.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "host/runloop/host_clock.h"
#include "tests/support/temp_dir.h"

using Orvane::TileManager::DataSet;
using Orvane::TileManager::DataSetManager;
using tmfakes::FakeScanner;
using Velmarsh::TileManager::FileScanner;

namespace tm_data_set_test {

constexpr std::chrono::milliseconds kWait{5000};

class TmDataSets : public ::testing::Test {
protected:
    void SetUp() override {
        FileScanner::Install(scanner_);
        DataSetManager::SetScanWaitLimit(kWait);
        DataSetManager::SetScanLog([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(logMutex_);
            log_.push_back(line);
        });
        manager_ = std::make_unique<DataSetManager>(tmp_.path().string());
    }
    void TearDown() override {
        manager_.reset();
        FileScanner::Install(nullptr);
        DataSetManager::SetScanLog(nullptr);
        DataSetManager::SetScanWaitLimit(DataSetManager::kDefaultScanWait);
    }

    // A data-set folder under the root, with one map file unless empty.
    void MakeFolder(const std::string& path, bool withFile) {
        const std::filesystem::path folder = tmp_.path().string() + path;
        std::filesystem::create_directories(folder);
        if (withFile) std::ofstream(folder / "T0000001.DAZ") << "map";
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(logMutex_);
        return log_;
    }

    testsupport::TempDir tmp_;
    std::shared_ptr<FakeScanner> scanner_ = std::make_shared<FakeScanner>();
    std::unique_ptr<DataSetManager> manager_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(TmDataSets, Add_EmptyFolderNeitherRescansNorWaits) {
    MakeFolder("/data/empty", false);
    const auto set = manager_->Add("/data/empty").lock();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetPath(), "/data/empty");
    EXPECT_TRUE(scanner_->Requests().empty());
    EXPECT_TRUE(set->Rescan());
}

TEST_F(TmDataSets, Add_FolderWithFilesWaitsForTheScannersReportOfThatFolder) {
    MakeFolder("/data/a", true);
    const auto set = manager_->Add("/data/a").lock();
    ASSERT_TRUE(set);
    EXPECT_EQ(scanner_->Requests(), std::vector<std::string>{"/data/a"});
    EXPECT_TRUE(Log().empty());
}

TEST_F(TmDataSets, Add_ExistingPathReturnsTheSameDataSetWithoutRescan) {
    MakeFolder("/data/a", true);
    const auto first = manager_->Add("/data/a").lock();
    const auto second = manager_->Add("/data/a").lock();
    EXPECT_EQ(first, second);
    EXPECT_EQ(scanner_->Requests().size(), 1u);
    EXPECT_TRUE(manager_->Add("").expired());
}

// Another folder's report must not end the wait: only a time-out does, which
// releases the write lock and the manager's mutex and is logged.
TEST_F(TmDataSets, Load_ReportOfAnotherFolderDoesNotEndTheWaitAndTheWaitIsBounded) {
    host::ScopedVirtualClock clock;
    MakeFolder("/data/a", true);
    scanner_->SetScript({"/data/other", "/data/a/b", "/data"}, true);
    auto added = std::async(std::launch::async, [&] { return manager_->Add("/data/a"); });
    ASSERT_TRUE(scanner_->WaitForHandled(1));
    // Still waiting: the manager's mutex is held by Add.
    EXPECT_EQ(added.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    clock.advance(kWait + std::chrono::milliseconds(1));
    ASSERT_EQ(added.wait_for(FakeScanner::kSafety), std::future_status::ready);
    const auto set = added.get().lock();
    ASSERT_TRUE(set);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_NE(Log()[0].find("/data/a"), std::string::npos);
    // Nothing is left locked.
    set->LockForWrite();
    set->Unlock();
    EXPECT_EQ(manager_->Get("/data/a").lock(), set);

    // A rescan that gets its report is done without waiting out the limit.
    scanner_->SetScript({"/data/other"}, false);
    EXPECT_TRUE(set->Rescan());
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(TmDataSets, Rescan_WaitsForAQueryHoldingTheReadLock) {
    MakeFolder("/data/a", true);
    const auto set = manager_->Add("/data/a").lock();
    ASSERT_TRUE(set);
    set->LockForRead();
    std::atomic<bool> started{false};
    auto rescan = std::async(std::launch::async, [&] {
        started = true;
        return set->Rescan();
    });
    while (!started) std::this_thread::yield();
    // The rescan cannot ask the scanner while the query reads.
    EXPECT_EQ(rescan.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(scanner_->Requests().size(), 1u);
    set->Unlock();
    ASSERT_EQ(rescan.wait_for(FakeScanner::kSafety), std::future_status::ready);
    EXPECT_TRUE(rescan.get());
    EXPECT_EQ(scanner_->Requests().size(), 2u);
}

TEST_F(TmDataSets, NoScanner_LoadDoesNotWait) {
    FileScanner::Install(nullptr);
    MakeFolder("/data/a", true);
    const auto set = manager_->Add("/data/a").lock();
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->Rescan());
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(TmDataSets, Remove_DropsTheDataSetAndUnloadsItFromTheScanner) {
    MakeFolder("/data/a", false);
    std::weak_ptr<DataSet> weak = manager_->Add("/data/a");
    {
        const auto held = weak.lock();
        EXPECT_TRUE(manager_->Remove(weak));
        // A caller that holds it keeps it alive until it lets go.
        EXPECT_TRUE(scanner_->Removed().empty());
        EXPECT_TRUE(manager_->Get("/data/a").expired());
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scanner_->Removed(), std::vector<std::string>{"/data/a"});
    EXPECT_FALSE(manager_->Remove(weak));
}

TEST_F(TmDataSets, GetAll_ListsDataSetsInBytewisePathOrder) {
    for (const char* path : {"/data/b", "/data/a/b", "/data/a"}) {
        MakeFolder(path, false);
        manager_->Add(path);
    }
    std::vector<std::string> paths;
    for (const auto& weak : manager_->GetAll()) paths.push_back(weak.lock()->GetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"/data/a", "/data/a/b", "/data/b"}));
    manager_.reset();
    EXPECT_EQ(scanner_->Removed().size(), 3u);
}

}  // namespace tm_data_set_test
