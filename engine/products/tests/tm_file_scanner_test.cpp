#include "engine/products/tm_file_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/products/tests/support/tm_file_scanner_test_access.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/fil/fil_dsk.h"
#include "tests/support/ufs_fixture.h"
#include "tools/mapwriter/map_writer.h"

namespace {
namespace file_scanner_test {

namespace fs = std::filesystem;
using Velmarsh::TileManager::FileScanner;
using Velmarsh::TileManager::FileScannerTestAccess;

// The scanner task over a fresh file system, with its rebuilds counted
// through a change listener. Whatever a case listed is forgotten again
// before the file system goes.
class FileScannerTest : public testsupport::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        ESM_pwrp();
        FIL_pwrp();
        FIL_init();
        ASSERT_TRUE(FileScanner::PowerUp());
        // Listens to the volume manager from here on.
        FileScanner::Init();
        FileScannerTestAccess::WaitUntilIdle();
        std::vector<std::string> before;
        FileScanner::ScannedFilesGet(before);
        ASSERT_TRUE(before.empty()) << before.front();
        FileScanner::ChangeNotificationRegister(&OnChange, this);
    }

    void TearDown() override {
        FileScanner::ChangeNotificationUnregister(&OnChange, this);
        for (const std::string& volume : volumes_) ESM_remove_ufs_path_volume(volume.c_str());
        FileScannerTestAccess::WaitUntilIdle();
        FileScanner::RemoveFilesFromScan_Blocking("/");
        FileScannerTestAccess::EndTask();
        FIL_pwrdn();
        UfsFixture::TearDown();
    }

    static void OnChange(const FileScanner::Change& change, void* userData) {
        static_cast<FileScannerTest*>(userData)->changes_.push_back(change.path);
    }

    // A path of the unified tree ("/a/b.img") as a file behind "/".
    void Put(const std::string& path, const std::string& bytes) {
        const fs::path file = data_dir() / path.substr(1);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void PutImage(const std::string& path) {
        Put(path, mapwriter::WriteMapDisk(std::vector<mapwriter::MapSpec>{mapwriter::MapSpec{}}));
    }
    void AddVolume(const std::string& path, uint32_t status) {
        ASSERT_EQ(ESM_add_ufs_path_volume(path.c_str(), 0, 0, 0, 0, status), ESM_RSLT_SUCCESS);
        volumes_.push_back(path);
    }

    static std::vector<std::string> Listed() {
        FileScannerTestAccess::WaitUntilIdle();
        std::vector<std::string> files;
        EXPECT_TRUE(FileScanner::ScannedFilesGet(files));
        return files;
    }
    // The rebuilds since the last call.
    size_t TakeRebuilds() {
        FileScannerTestAccess::WaitUntilIdle();
        const size_t count = changes_.size();
        changes_.clear();
        return count;
    }

    std::vector<std::string> changes_;  // written on the scanner task, read when it is idle
    std::vector<std::string> volumes_;
};

TEST_F(FileScannerTest, AFolderListsItsImageSkipsOtherFilesAndRebuildsOnce) {
    PutImage("/a/maps/a.img");
    Put("/a/maps/c.txt", "not a map");
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"/a/maps/a.img"});
    EXPECT_EQ(changes_, std::vector<std::string>{"/a/maps"});
    EXPECT_EQ(TakeRebuilds(), 1U);
    EXPECT_NE(FIL_ufs_get_disk("/a/maps/a.img"), FIL_NO_DISK);
}

TEST_F(FileScannerTest, AFolderWithoutMapsPostsNoRebuild) {
    Put("/a/empty/c.txt", "text");
    Put("/a/empty/notes.db.txt", "text");
    for (const char* folder : {"/a/empty", "/a/missing"}) {
        ASSERT_TRUE(FileScanner::ScanFiles(folder)) << folder;
        EXPECT_TRUE(Listed().empty()) << folder;
        EXPECT_EQ(TakeRebuilds(), 0U) << folder;
    }
}

TEST_F(FileScannerTest, SubFoldersAreWalkedOneLevelDeep) {
    PutImage("/a/top.img");
    PutImage("/a/sub/one.img");
    PutImage("/a/sub/deeper/two.img");
    ASSERT_TRUE(FileScanner::ScanFiles("/a"));
    const std::vector<std::string> listed = Listed();
    EXPECT_EQ(listed, (std::vector<std::string>{"/a/top.img", "/a/sub/one.img"}));
    EXPECT_EQ(TakeRebuilds(), 1U);
}

TEST_F(FileScannerTest, ARescanListsAFileOnceAndDropsDeletedOnesQuietly) {
    PutImage("/a/maps/a.img");
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps"));
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"/a/maps/a.img"});
    ASSERT_TRUE(FileScanner::RescanFiles("/a/maps"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"/a/maps/a.img"});
    EXPECT_EQ(TakeRebuilds(), 2U);  // the first scan and the rescan

    FIL_ufs_image_remove("/a/maps/a.img");
    fs::remove(data_dir() / "a" / "maps" / "a.img");
    ASSERT_TRUE(FileScanner::RescanFiles("/a/maps"));
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(TakeRebuilds(), 0U);
}

TEST_F(FileScannerTest, RemovalStopsAtTheFolderBoundary) {
    PutImage("/a/maps/x.img");
    PutImage("/a/maps2/x.img");
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps"));
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps2"));
    ASSERT_EQ(Listed().size(), 2U);
    TakeRebuilds();

    ASSERT_TRUE(FileScanner::RemoveFilesFromScan_Blocking("/a/maps/"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"/a/maps2/x.img"});
    EXPECT_EQ(FIL_ufs_get_disk("/a/maps/x.img"), FIL_NO_DISK);
    EXPECT_NE(FIL_ufs_get_disk("/a/maps2/x.img"), FIL_NO_DISK);
    EXPECT_EQ(TakeRebuilds(), 1U);
}

TEST_F(FileScannerTest, AnAsynchronousOrSynchronousRemovalRebuildsOnlyWhenSomethingWent) {
    PutImage("/a/maps/x.img");
    ASSERT_TRUE(FileScanner::ScanFiles("/a/maps"));
    ASSERT_EQ(Listed().size(), 1U);
    TakeRebuilds();

    ASSERT_TRUE(FileScanner::RemoveFilesFromScan_Async("/a/other"));
    FileScanner::RemoveFilesFromScan_Sync("/a/other");
    EXPECT_EQ(Listed().size(), 1U);
    EXPECT_EQ(TakeRebuilds(), 0U);

    FileScanner::RemoveFilesFromScan_Sync("/a/maps");
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(changes_, std::vector<std::string>{"/a/maps"});
    EXPECT_EQ(TakeRebuilds(), 1U);
}

TEST_F(FileScannerTest, TheRemoveListenersHearOfARemoval) {
    int removals = 0;
    const FileScanner::RemoveCallback count = [](void* data) { ++*static_cast<int*>(data); };
    FileScanner::RemoveNotificationRegister(count, &removals);
    ASSERT_TRUE(FileScanner::RemoveFilesFromScan_Blocking("/a/none"));
    FileScanner::RemovedNotificationUnregister(count, &removals);
    ASSERT_TRUE(FileScanner::RemoveFilesFromScan_Blocking("/a/none"));
    FileScannerTestAccess::WaitUntilIdle();
    EXPECT_EQ(removals, 1);
}

TEST_F(FileScannerTest, ABlockingRequestTheFullQueueRefusesFailsAtOnce) {
    // A listener holds the task so that the queue fills up behind it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cond;
        bool entered = false;
        bool open = false;
    } gate;
    const FileScanner::ChangeCallback hold = [](const FileScanner::Change&, void* data) {
        Gate& g = *static_cast<Gate*>(data);
        std::unique_lock<std::mutex> lock(g.mutex);
        g.entered = true;
        g.cond.notify_all();
        g.cond.wait(lock, [&g] { return g.open; });
    };
    FileScanner::ChangeNotificationRegister(hold, &gate);
    FileScanner::NotifyFileChange();
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.cond.wait(lock, [&gate] { return gate.entered; });
    }
    int queued = 0;
    while (FileScanner::ScanFiles("/a/none")) ++queued;
    EXPECT_EQ(queued, 40);
    EXPECT_FALSE(FileScanner::RemoveFilesFromScan_Blocking("/a/none"));
    EXPECT_FALSE(TM_map_files_remove_blocking("/a/none"));
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
    }
    gate.cond.notify_all();
    FileScannerTestAccess::WaitUntilIdle();
    FileScanner::ChangeNotificationUnregister(hold, &gate);
    EXPECT_TRUE(FileScanner::RemoveFilesFromScan_Blocking("/a/none"));
}

TEST_F(FileScannerTest, AVolumeThatGoesLosesItsFilesAndIsScannedWhenBack) {
    PutImage("/vol/KELDRA/a.img");
    PutImage("/vol/Keldra/Solimap/area/b.img");
    PutImage("/vol/elsewhere/c.img");
    AddVolume("/vol", ESM_VOL_STATUS_AVAILABLE);
    const std::vector<std::string> volumeFiles = {"/vol/KELDRA/a.img",
                                                  "/vol/Keldra/Solimap/area/b.img"};
    EXPECT_EQ(Listed(), volumeFiles);
    EXPECT_EQ(TakeRebuilds(), 1U);

    ESM_remove_ufs_path_volume("/vol");
    volumes_.clear();
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(TakeRebuilds(), 1U);

    AddVolume("/vol", ESM_VOL_STATUS_AVAILABLE);
    EXPECT_EQ(Listed(), volumeFiles);
    EXPECT_EQ(TakeRebuilds(), 1U);
}

TEST_F(FileScannerTest, AnUnavailableVolumeIsNotScanned) {
    PutImage("/vol/KELDRA/a.img");
    AddVolume("/vol", 1);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(TakeRebuilds(), 0U);
}

TEST_F(FileScannerTest, TheStartScansTheBuiltInFolderAndTheLocalVolumes) {
    PutImage("/maps/builtin.img");
    PutImage("/card/KELDRA/DEMO/demo/d.img");
    PutImage("/card/Keldra/Charts/c.img");
    AddVolume("/card", ESM_VOL_STATUS_AVAILABLE);
    FileScanner::Init();
    std::vector<std::string> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"/card/KELDRA/DEMO/demo/d.img",
                                                "/card/Keldra/Charts/c.img", "/maps/builtin.img"}));
}

TEST(FileScannerVolumes, OnlyAvailableLocalVolumesAreScanned) {
    struct Case {
        const char* name;
        uint32_t status;
        int32_t unit;
        bool shouldScan;
        bool local;
    };
    const Case cases[] = {
        {"available here", ESM_VOL_STATUS_AVAILABLE, ESM_UNIT_LOCAL, true, true},
        {"unavailable here", 1, ESM_UNIT_LOCAL, false, true},
        {"available remote", ESM_VOL_STATUS_AVAILABLE, 3, false, false},
    };
    for (const Case& c : cases) {
        ESM_vol_info_type volume{};
        volume.status = c.status;
        volume.unit = c.unit;
        EXPECT_EQ(TM_map_should_volume_be_scanned(&volume), c.shouldScan) << c.name;
        EXPECT_EQ(FileScanner::AvailableVolumeShouldBeScanned(volume), c.local) << c.name;
    }
    EXPECT_FALSE(TM_map_should_volume_be_scanned(nullptr));
}

}  // namespace file_scanner_test
}  // namespace
