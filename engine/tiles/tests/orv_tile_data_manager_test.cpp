// The tile data manager: tile queries under the data sets' read locks, the
// conversion of the tile manager's tiles, the missing-tiles check through the
// download notification, manifests and installs under a data set's write
// lock, against a fake tile manager and a fake scanner.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/products/tests/support/tm_tile_manager_for_tests.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/geo/geo_conversion.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/tests/tm_fakes.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "tests/support/temp_dir.h"

namespace tm_tile_data_test {

namespace Vmh = Velmarsh::TileManager;
using Orvane::OrvGeoPoint;
using Orvane::TileManager::ContentType;
using Orvane::TileManager::DataSetManager;
using Orvane::TileManager::OrvTileDataManager;
using Orvane::TileManager::Tile;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Conversion;

// Runs `work` on a thread of its own; true when it finished within the
// safety bound. A thread that hangs is left behind (the test has failed).
bool Completes(std::function<void()> work) {
    // The promise is shared with the thread because a thread that hangs outlives this call and may
    // still set the value later. For the same reason the work passed in should own what it uses,
    // as the callers do by capturing shared pointers by value.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(tmfakes::FakeScanner::kSafety) == std::future_status::ready;
}

// Answers from the fields a test fills in and records what it was asked. The mutex guards the map
// ids and the viewport state, the latter being used from several threads at once. The other
// records are written without it and belong to tests that call from one thread.
class FakeTileManager : public Vmh::ITileManager {
public:
    bool IsMapIdLoaded(uint32_t mapId) const override {
        std::lock_guard<std::mutex> guard(mutex);
        // Recorded before the search, so ids that are not loaded appear in the list as well.
        asked.push_back(mapId);
        for (uint32_t id : loaded)
            if (id == mapId) return true;
        return false;
    }
    std::weak_ptr<Vmh::Internal::Tile> GetTile(uint32_t) const override { return {}; }

    std::vector<std::weak_ptr<Vmh::ITile>> GetTiles(const BoundingBox& box,
                                                    const Vmh::Filter& filter,
                                                    uint8_t resolution) override {
        // Notes the view and then hands over to the overload below, which notes the content type,
        // so a single call fills in all three records.
        lastBox = box;
        lastResolution = resolution;
        return GetTiles(filter);
    }
    std::vector<std::weak_ptr<Vmh::ITile>> GetTiles(const Vmh::Filter& filter) override {
        const std::vector<Vmh::ContentType> contents = filter.GetContentTypes();
        // Reads -1 unless the filter names exactly one content type.
        lastContent = contents.size() == 1 ? static_cast<int32_t>(contents.front()) : -1;
        // The manager gets weak pointers, and the tiles stay alive because this object owns them.
        // The filter is not applied, so a test always gets back the tiles it put in.
        std::vector<std::weak_ptr<Vmh::ITile>> out(tiles.begin(), tiles.end());
        return out;
    }
    // A box west of longitude 0 is covered; any other asks for downloads.
    // A box whose west edge is `holdWest` waits until released.
    void ProcessNewViewport(const BoundingBox& box) override {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The entry is announced before the call waits, so WaitEntered can see a call that is
            // being held. Waiting gives up the mutex, which lets Release, or a second viewport,
            // get in meanwhile. The wait is bounded, so a forgotten release does not hang the run.
            entered.push_back(box.west);
            changed.notify_all();
            if (box.west == holdWest)
                changed.wait_for(lock, tmfakes::FakeScanner::kSafety, [&] { return released; });
        }
        // The east edge decides: a box that reaches longitude 0 is uncovered even if it starts in
        // the west. Both notifications are sent after the lock is left and before this call
        // returns, so the caller can judge the viewport as soon as it is back.
        if (box.east >= 0) {
            const bbox_type flat = box.ToCType();
            tm_send_download_notification(1, &flat);
            tm_send_download_notification(0, &flat);
        }
    }
    bool GetManifestInfos(const std::string& path,
                          std::vector<Vmh::TileManifestRequestInfo>& out) override {
        manifestPath = path;
        // Rows are appended and the vector is not cleared, so entries the caller already had stay
        // in front.
        out.push_back({7, "T0000007.DAZ", 3});
        out.push_back({8, "T0000008.DAZ", 4});
        return true;
    }
    bool InstallTile(const std::string& dataSet, const std::string& file,
                     const Vmh::ManifestTileInfo& manifest) override {
        // Each install or delete becomes one line of text, so a single comparison covers the data
        // set, the arguments and the order of the calls.
        installs.push_back(dataSet + "|" + file + "|" + manifest.fileName.cString() + "|" +
                           manifest.md5.cString());
        installed = manifest;
        return true;
    }
    bool DeleteFile(const std::string& dataSet, const std::string& name) override {
        installs.push_back("delete " + dataSet + "|" + name);
        return true;
    }

    // The whole list is searched, so an entry made before this call counts too. Running out of
    // time gives false, which one test uses to show that a caller has not got in.
    bool WaitEntered(int32_t west, std::chrono::milliseconds within) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, within, [&] {
            return std::find(entered.begin(), entered.end(), west) != entered.end();
        });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(mutex);
        // The flag stays set, so a release that comes before the wait is not lost, and later calls
        // with the held edge pass straight through.
        released = true;
        changed.notify_all();
    }

    // Mutable, like the list of asked ids, because the const query has to lock and record.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32_t> loaded;
    mutable std::vector<uint32_t> asked;
    std::vector<std::shared_ptr<Vmh::ITile>> tiles;
    BoundingBox lastBox;
    uint8_t lastResolution = 0;
    int32_t lastContent = -1;
    std::vector<int32_t> entered;
    // Matches none of the viewports used below unless a test sets it, so calls normally do not
    // wait.
    int32_t holdWest = 1;
    bool released = false;
    std::string manifestPath;
    std::vector<std::string> installs;
    Vmh::ManifestTileInfo installed;
};

// A tile of the map file at `path`, typed by its name as the tile manager
// types it.
std::shared_ptr<Vmh::ITile> MakeTile(uint32_t mapId, std::string path,
                                     std::vector<int32_t> contents) {
    Vmh::Internal::TileTestAccess::Fields fields;
    fields.mapId = mapId;
    fields.box = BoundingBox(-1000000, 2000000, 3000000, 4000000);
    fields.path = UNI::String(path.c_str());
    fields.resolutions = {2, 4};
    // Each content type sets one bit, so 6 and 13 give 64 + 8192 = 8256. The order in which they
    // were passed is lost, which is why a tile lists its types ascending.
    for (int32_t c : contents) fields.contentWord |= 1U << c;
    return Vmh::Internal::TileTestAccess::MakeTileForTests(fields);
}

class TileDataManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are put in place before the data sets and the manager are made, so that these
        // do not meet the real scanner or tile manager.
        Vmh::FileScanner::Install(scanner_);
        Vmh::ITileManager_SetForTests(fake_);
        dataSets_ = std::make_shared<DataSetManager>(tmp_.path().string());
        manager_ = std::make_unique<OrvTileDataManager>(dataSets_);
        for (const char* path : {"/data/a", "/data/b"}) {
            // Data set paths start with a slash but are taken relative to the root given above, so
            // the directory is created below the temporary folder while the manager gets the short
            // path.
            std::filesystem::create_directories(tmp_.path().string() + path);
            manager_->AddDataSet(path);
        }
    }
    void TearDown() override {
        // Taken down in reverse: the manager and the data sets go first, so that neither is left
        // to use the fakes once these have been uninstalled.
        manager_.reset();
        dataSets_.reset();
        Vmh::ITileManager_SetForTests(nullptr);
        Vmh::FileScanner::Install(nullptr);
    }

    testsupport::TempDir tmp_;
    std::shared_ptr<tmfakes::FakeScanner> scanner_ = std::make_shared<tmfakes::FakeScanner>();
    std::shared_ptr<FakeTileManager> fake_ = std::make_shared<FakeTileManager>();
    std::shared_ptr<DataSetManager> dataSets_;
    std::unique_ptr<OrvTileDataManager> manager_;
};

TEST_F(TileDataManager, GetTiles_ConvertsTheViewAndTheTiles) {
    fake_->tiles = {MakeTile(5, "/data/x/ABCDEFGH.DAZ", {6, 13}), MakeTile(6, "NOSLASH.MAR", {3}),
                    MakeTile(7, "/d/T1.SRPD", {}), MakeTile(8, "/d/T2", {9, 7})};
    const OrvGeoPoint p1(-200000.0, 1000000.0), p2(300000.0, 2000000.0);
    const std::vector<Tile> tiles = manager_->GetTiles(p1, p2, ContentType::Content3, 5);
    // The content types are not numbered alike on the two sides. The cases here map Content0 to 3,
    // Content1 to 6, Content2 to 9, Content3 to 7 and Content4 to 13.
    EXPECT_EQ(fake_->lastContent, 7);
    EXPECT_EQ(fake_->lastResolution, 5);
    // The edges are whole semicircles from the same conversion, so they can be compared exactly.
    EXPECT_EQ(fake_->lastBox.west, Conversion::OrvaneMercatorToSemicircleLon(p1.x));
    EXPECT_EQ(fake_->lastBox.south, Conversion::OrvaneMercatorToSemicircleLat(p1.y));
    EXPECT_EQ(fake_->lastBox.east, Conversion::OrvaneMercatorToSemicircleLon(p2.x));
    EXPECT_EQ(fake_->lastBox.north, Conversion::OrvaneMercatorToSemicircleLat(p2.y));
    EXPECT_EQ(fake_->lastBox.centre.latitude, static_cast<int32_t>(0x80000000u));

    struct Expected {
        const char* directory;
        const char* name;
        std::vector<ContentType> contents;
    };
    // The path is split after its last slash, which stays with the directory. A path without a
    // slash gets its directory from the name without its extension, so NOSLASH.MAR yields
    // "NOSLASH/". A missing extension changes nothing in the name.
    const Expected kExpected[] = {
        {"/data/x/", "ABCDEFGH.DAZ", {ContentType::Content1, ContentType::Content4}},
        {"NOSLASH/", "NOSLASH.MAR", {ContentType::Content0}},
        {"/d/", "T1.SRPD", {}},
        // A tile lists its types ascending: 7, then 9.
        {"/d/", "T2", {ContentType::Content3, ContentType::Content2}},
    };
    ASSERT_EQ(tiles.size(), std::size(kExpected));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].directory, kExpected[i].directory);
        EXPECT_EQ(tiles[i].name, kExpected[i].name);
        EXPECT_EQ(tiles[i].contentTypes, kExpected[i].contents);
        EXPECT_EQ(tiles[i].resolutions, (std::vector<uint8_t>{2, 4}));
    }
    EXPECT_EQ(tiles[0].mapId, 5u);
    EXPECT_DOUBLE_EQ(tiles[0].extent.lowerLeft.x,
                     Conversion::SemicircleToOrvaneMercatorLon(-1000000));
    EXPECT_DOUBLE_EQ(tiles[0].extent.lowerLeft.y,
                     Conversion::SemicircleToOrvaneMercatorLat(2000000));
    EXPECT_DOUBLE_EQ(tiles[0].extent.upperRight.x,
                     Conversion::SemicircleToOrvaneMercatorLon(3000000));
    EXPECT_DOUBLE_EQ(tiles[0].extent.upperRight.y,
                     Conversion::SemicircleToOrvaneMercatorLat(4000000));

    // The fake does not filter, so the four tiles come back again, and the recorded 3 is what
    // shows that the content type was passed on.
    EXPECT_EQ(manager_->GetTiles(ContentType::Content0).size(), 4u);
    EXPECT_EQ(fake_->lastContent, 3);
    // A value that names no content type gives an empty result.
    EXPECT_TRUE(manager_->GetTiles(static_cast<ContentType>(5)).empty());
    // No data set stays locked: a rescan (a writer) goes through.
    auto set = manager_->GetAllDataSet()[0].lock();
    // Done on another thread with a time limit, because a read lock left behind would block the
    // rescan and with it the test.
    EXPECT_TRUE(Completes([set] { set->Rescan(); }));
}

TEST_F(TileDataManager, GetTileList_SkipsExpiredTiles) {
    auto kept = MakeTile(1, "/a/B.DAZ", {});
    std::vector<std::weak_ptr<Vmh::ITile>> list;
    {
        auto gone = MakeTile(2, "/a/C.DAZ", {});
        // The list holds weak pointers, and the first tile's only owner ends with this block. One
        // expired and one living entry remain to be converted.
        list = {gone, kept};
    }
    const std::vector<Tile> tiles = OrvTileDataManager::GetTileList(list);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].mapId, 1u);
}

TEST_F(TileDataManager, LockAll_UnlockReleasesExactlyTheDataSetsItLocked) {
    // The returned object remembers which data sets were locked. Unlocking goes by it and not by
    // the manager's current list, which changes below.
    auto locked = manager_->LockAllDataSetForRead();
    EXPECT_EQ(locked.Count(), 2u);
    // A data set added and one removed meanwhile are neither unlocked nor kept.
    std::filesystem::create_directories(tmp_.path().string() + "/data/c");
    auto added = manager_->AddDataSet("/data/c").lock();
    // Holding the shared pointer keeps the data set alive after its removal, so that its lock can
    // still be released and then tested.
    auto removed = manager_->GetAllDataSet()[1].lock();  // "/data/b"
    EXPECT_TRUE(manager_->RemoveDataSet(removed));
    manager_->UnlockAllDataSet(locked);
    EXPECT_EQ(locked.Count(), 0u);
    manager_->UnlockAllDataSet(locked);  // a second release does nothing
    // Covers a set that stayed, the removed one and the added one. A write lock is granted only
    // when no read lock is left, so each attempt finishing in time proves the release.
    for (const auto& set : {manager_->GetAllDataSet()[0].lock(), removed, added})
        EXPECT_TRUE(Completes([set] {
            set->LockForWrite();
            set->Unlock();
        }));
}

TEST_F(TileDataManager, CheckIfMissingTiles_FollowsTheDownloadNotificationOfItsViewport) {
    // Both edges lie west of longitude 0, so the fake sends no notification and nothing is
    // missing. The next call starts at the same edge but ends in the east, which triggers it.
    EXPECT_FALSE(
        manager_->CheckIfMissingTiles(OrvGeoPoint(-300000, 0), OrvGeoPoint(-200000, 1000)));
    EXPECT_TRUE(manager_->CheckIfMissingTiles(OrvGeoPoint(-300000, 0), OrvGeoPoint(200000, 1000)));
    manager_->ClearNotificationFlags();
}

// Two callers at once: the covered viewport's check must not see the
// notification of the other caller's uncovered one.
TEST_F(TileDataManager, CheckIfMissingTiles_IsSerialisedAcrossCallers) {
    const OrvGeoPoint coveredLow(-300000, 0), coveredHigh(-200000, 1000);
    // Set before the first thread starts, so that the covered check is held inside the tile
    // manager.
    fake_->holdWest = Conversion::OrvaneMercatorToSemicircleLon(coveredLow.x);
    const OrvGeoPoint uncoveredLow(-100000, 0), uncoveredHigh(200000, 1000);
    const int32_t uncoveredWest = Conversion::OrvaneMercatorToSemicircleLon(uncoveredLow.x);
    auto covered = std::async(
        std::launch::async, [&] { return manager_->CheckIfMissingTiles(coveredLow, coveredHigh); });
    // Makes certain that the covered check is the one inside. Otherwise the second caller could
    // come first and the test would say nothing about serialising.
    ASSERT_TRUE(fake_->WaitEntered(fake_->holdWest, tmfakes::FakeScanner::kSafety));
    auto uncovered = std::async(std::launch::async, [&] {
        return manager_->CheckIfMissingTiles(uncoveredLow, uncoveredHigh);
    });
    // The second check waits for the first; give it the chance to get in.
    EXPECT_FALSE(fake_->WaitEntered(uncoveredWest, std::chrono::milliseconds(200)));
    // Has to come before the results are fetched, since the first check, and the second one behind
    // it, wait for it.
    fake_->Release();
    // If the checks overlapped, the notification for the uncovered view could arrive while this
    // one was pending and turn its answer to true.
    EXPECT_FALSE(covered.get());
    EXPECT_TRUE(uncovered.get());
}

TEST_F(TileDataManager, MapIds_AskInOrderUpToTheFirstMissing) {
    fake_->loaded = {1, 2, 3};
    // An empty list is answered with false and not with a vacuous true.
    EXPECT_FALSE(manager_->CheckMapIDs({}));
    EXPECT_TRUE(manager_->CheckMapIDs({1, 2, 3}));
    fake_->asked.clear();
    EXPECT_FALSE(manager_->CheckMapIDs({9, 1, 2}));
    // The query stops at 9, the first id that is not loaded, so 1 and 2 are not asked for. The
    // record was cleared above to leave out the earlier call.
    EXPECT_EQ(fake_->asked, std::vector<uint32_t>{9});
    EXPECT_TRUE(manager_->IsMapIdLoaded(2));
    EXPECT_FALSE(manager_->IsMapIdLoaded(4));
}

TEST_F(TileDataManager, Manifest_AppendsAndInstallsGoToRegisteredDataSetsOnly) {
    // Starts with one row to show that results are appended: 1 + 2 = 3, with the new rows at 1 and
    // 2.
    std::vector<Orvane::TileManager::TileManifestRequestInfo> rows(1);
    EXPECT_TRUE(manager_->GetManifestInfos("/data/a", rows));
    EXPECT_EQ(fake_->manifestPath, "/data/a");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].mapId, 7u);
    EXPECT_EQ(rows[2].fileName, "T0000008.DAZ");
    EXPECT_EQ(rows[2].productId, 4u);

    // The flags value is 2 to the power of 32, which does not fit into 32 bits. A copy through a
    // narrower type would turn it into 0 and fail the check below.
    Orvane::TileManager::ManifestTileInfo manifest{9,     "T9.DAZ", 2,     0x100000000ull,
                                                   20000, 77,       "abc", "/dl/T9.DAZ"};
    EXPECT_FALSE(manager_->InstallTile("/data/none", "/dl/T9.DAZ", manifest));
    EXPECT_FALSE(manager_->UninstallTile("/data/none", "T9.DAZ"));
    // An unregistered data set is turned away before the tile manager is called, for installing as
    // well as for uninstalling.
    EXPECT_TRUE(fake_->installs.empty());
    EXPECT_TRUE(manager_->InstallTile("/data/a", "/dl/T9.DAZ", manifest));
    EXPECT_TRUE(manager_->UninstallTile("/data/b", "T9.DAZ"));
    EXPECT_EQ(fake_->installs,
              (std::vector<std::string>{"/data/a|/dl/T9.DAZ|T9.DAZ|abc", "delete /data/b|T9.DAZ"}));
    EXPECT_EQ(fake_->installed.fileFlags, 0x100000000ull);
    EXPECT_EQ(fake_->installed.creationDay, 20000u);
    EXPECT_EQ(fake_->installed.fileSize, 77u);
    EXPECT_EQ(fake_->installed.productId, 2u);
    EXPECT_EQ(fake_->installed.downloadFilePath, "/dl/T9.DAZ");
}

TEST_F(TileDataManager, EmbeddedDataSet_IsAddedUnderTheRootAndRemovedOnce) {
    // Nothing has been added yet, so there is nothing to remove. The same answer comes back at the
    // end, after the one successful removal.
    EXPECT_FALSE(manager_->RemoveEmbeddedDataSet());
    auto embedded = manager_->AddEmbeddedDataSet().lock();
    ASSERT_TRUE(embedded);
    // The reported path is relative to the root, while the directory itself is created below the
    // temporary folder.
    EXPECT_EQ(embedded->GetPath(), "/data/ngsr");
    EXPECT_TRUE(std::filesystem::is_directory(tmp_.path() / "data/ngsr"));
    EXPECT_TRUE(manager_->RemoveEmbeddedDataSet());
    EXPECT_FALSE(manager_->RemoveEmbeddedDataSet());
}

TEST(TileDataManagerWithoutTileManager, QueriesAnswerNothing) {
    testsupport::TempDir tmp;
    Vmh::ITileManager_SetForTests(nullptr);
    OrvTileDataManager manager(std::make_shared<DataSetManager>(tmp.path().string()));
    EXPECT_TRUE(manager.GetTiles(ContentType::Content1).empty());
    // This view reaches east of longitude 0, which the fake would report as missing. Without a
    // tile manager nobody sends a notification, so the answer is false.
    EXPECT_FALSE(manager.CheckIfMissingTiles(OrvGeoPoint(0, 0), OrvGeoPoint(1, 1)));
    EXPECT_FALSE(manager.IsMapIdLoaded(1));
    std::vector<Orvane::TileManager::TileManifestRequestInfo> rows;
    EXPECT_FALSE(manager.GetManifestInfos("/data/a", rows));
}

}  // namespace tm_tile_data_test
