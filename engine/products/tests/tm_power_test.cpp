#include "engine/products/tm_power.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/ais/syc_notification.h"
#include "engine/products/tests/support/tm_file_scanner_test_access.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_mpl_ld_info.h"
#include "engine/products/tm_tile_list_factory.h"
#include "engine/storage/esm/esm.h"
#include "tests/support/ufs_fixture.h"

namespace {

namespace Tm = Velmarsh::TileManager;
namespace Paths = Velmarsh::TileManager::Internal::FileSystemPaths;
using Tm::FileScannerTestAccess;
using Velmarsh::Razurarez::Semicircles::BoundingBox;

struct Heard {
    std::vector<TM_notification_type> changes;
    std::vector<TM_download_notification_type> downloads;
};

void OnChange(const TM_notification_type* message, void* context) {
    static_cast<Heard*>(context)->changes.push_back(*message);
}

void OnDownload(const TM_download_notification_type* message, void* context) {
    static_cast<Heard*>(context)->downloads.push_back(*message);
}

TM_dsk_load_info_type LoadInfo() {
    TM_dsk_load_info_type info{};
    TM_get_dsk_load_info(&info);
    return info;
}

uint8_t LoadState() { return LoadInfo().state; }

// Unregisters itself on its first message.
void OnChangeOnce(const TM_notification_type* message, void* context) {
    static_cast<Heard*>(context)->changes.push_back(*message);
    TM_notification_unregister(&OnChangeOnce, context);
}

class TileManagerStart : public ::testing::Test {
protected:
    void SetUp() override {
        TM_power_up();
        // The scanner's rebuilds would send notifications of their own.
        FileScannerTestAccess::EndTask();
        // Another test may have left a replacement pending.
        Tm::Internal::ProductList::TileListFactory::BuildTileLists();
        ASSERT_EQ(TM_notification_register(&OnChange, &heard), TM_NOTIFICATION_ADDED);
        ASSERT_EQ(TM_notification_download_register(&OnDownload, &heard), TM_NOTIFICATION_ADDED);
    }
    void TearDown() override {
        FileScannerTestAccess::EndTask();
        TM_notification_unregister(&OnChange, &heard);
        TM_notification_download_unregister(&OnDownload, &heard);
    }
    Heard heard;
};

TEST_F(TileManagerStart, ChangeTypesUpToTwentyAreSentAndHigherOnesDropped) {
    struct Case {
        unsigned type;
        bool sent;
    };
    const Case kCases[] = {{0, true}, {3, true}, {20, true}, {21, false}, {255, false}};
    for (const Case& c : kCases) {
        heard.changes.clear();
        tm_send_notification(c.type, 1);
        ASSERT_EQ(heard.changes.size(), c.sent ? 1U : 0U) << c.type;
        if (c.sent) {
            EXPECT_EQ(heard.changes[0].type, c.type);
            EXPECT_EQ(heard.changes[0].value, 1);
        }
    }
}

TEST_F(TileManagerStart, ASecondRegistrationOfAPairAddsNothing) {
    EXPECT_EQ(TM_notification_register(&OnChange, &heard), TM_NOTIFICATION_ALREADY);
    EXPECT_EQ(TM_notification_download_register(&OnDownload, &heard), TM_NOTIFICATION_ALREADY);
    EXPECT_EQ(TM_notification_register(nullptr, &heard), TM_NOTIFICATION_NO_MEMORY);
    tm_send_notification(5, 0);
    EXPECT_EQ(heard.changes.size(), 1U);
    EXPECT_TRUE(TM_notification_unregister(&OnChange, &heard));
    EXPECT_FALSE(TM_notification_unregister(&OnChange, &heard));
    tm_send_notification(5, 0);
    EXPECT_EQ(heard.changes.size(), 1U);
}

TEST_F(TileManagerStart, ACallbackMayUnregisterWhileItIsCalled) {
    Heard once;
    ASSERT_EQ(TM_notification_register(&OnChangeOnce, &once), TM_NOTIFICATION_ADDED);
    tm_send_notification(6, 0);
    tm_send_notification(7, 0);
    EXPECT_EQ(once.changes.size(), 1U);
    EXPECT_EQ(heard.changes.size(), 2U);
}

TEST_F(TileManagerStart, OnlyKindZeroDownloadNotificationsAreSentWithTheFlatBox) {
    const bbox_type flat{400, 300, 200, 100};
    tm_send_download_notification(1, &flat);
    tm_send_download_notification(0, nullptr);
    EXPECT_TRUE(heard.downloads.empty());
    tm_send_download_notification(0, &flat);
    ASSERT_EQ(heard.downloads.size(), 1U);
    const TM_download_notification_type& sent = heard.downloads[0];
    EXPECT_EQ(sent.kind, 0);
    EXPECT_EQ(sent.north, 400);
    EXPECT_EQ(sent.east, 300);
    EXPECT_EQ(sent.south, 200);
    EXPECT_EQ(sent.west, 100);
}

TEST_F(TileManagerStart, AViewportWithoutRoutingGraphCoverageAsksForItsBox) {
    const std::shared_ptr<Tm::ITileManager> manager = Tm::ITileManager_Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, std::static_pointer_cast<Tm::ITileManager>(Tm::Internal::TileManager_Get()));
    const BoundingBox box(100, 200, 300, 400);  // west, south, east, north
    manager->ProcessNewViewport(box);
    ASSERT_EQ(heard.downloads.size(), 1U);
    EXPECT_EQ(heard.downloads[0].kind, 0);
    EXPECT_EQ(heard.downloads[0].north, 400);
    EXPECT_EQ(heard.downloads[0].east, 300);
    EXPECT_EQ(heard.downloads[0].south, 200);
    EXPECT_EQ(heard.downloads[0].west, 100);
}

TEST_F(TileManagerStart, AViewportTheRoutingGraphCoversAsksForNothing) {
    const std::shared_ptr<Tm::Internal::TileManager> manager = Tm::Internal::TileManager_Get();
    Tm::Internal::TileTestAccess::Fields fields;
    fields.mapId = 9;
    fields.contentWord = 1U << 13;
    const auto tile = Tm::Internal::TileTestAccess::MakeTileForTests(fields);
    uint32_t replaced = 0;
    bool replacedBuiltIn = false;
    // Marker bit alone: the whole grid at zoom 0.
    ASSERT_TRUE(
        manager->GetQuadTreeCollection().AddTile("N1.NGS", tile, replaced, replacedBuiltIn));
    manager->ProcessNewViewport(BoundingBox(100, 200, 300, 400));
    EXPECT_TRUE(heard.downloads.empty());
}

TEST_F(TileManagerStart, ASecondPowerUpReplacesTheInstanceAndEmptiesTheRegisters) {
    const std::shared_ptr<Tm::ITileManager> first = Tm::ITileManager_Get();
    const int powerUps = FileScannerTestAccess::PowerUpsForTests();
    TM_power_up();
    EXPECT_EQ(FileScannerTestAccess::PowerUpsForTests(), powerUps + 1);
    // The map lists' load progress starts over: nothing counted yet.
    EXPECT_EQ(LoadState(), TM_DSK_LOAD_INVALID);
    EXPECT_EQ(LoadInfo().no_count, TM_DSK_LOAD_NO_COUNT);
    EXPECT_EQ(LoadInfo().progress, 0);
    const std::shared_ptr<Tm::ITileManager> second = Tm::ITileManager_Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsMapIdLoaded(1));  // the old manager still answers
    tm_send_notification(3, 1);
    first->ProcessNewViewport(BoundingBox(1, 2, 3, 4));
    EXPECT_TRUE(heard.changes.empty());
    EXPECT_TRUE(heard.downloads.empty());
}

TEST_F(TileManagerStart, ACardChangeRebuildsBetweenItsTwoNotifications) {
    TM_init_crd_chg();
    ASSERT_EQ(heard.changes.size(), 2U);
    EXPECT_EQ(heard.changes[0].type, 1);
    EXPECT_EQ(heard.changes[0].value, 0);
    EXPECT_EQ(heard.changes[1].type, 2);
    EXPECT_EQ(heard.changes[1].value, 0);
    EXPECT_EQ(LoadState(), TM_DSK_LOAD_DONE);
    EXPECT_FALSE(Tm::ProductPreference::GetInstance().ProductPreferenceSelectionAvailable());
    EXPECT_EQ(Tm::ProductPreference::GetInstance().GetProductPreference(),
              Tm::PrefProdCategory::None);
}

TEST_F(TileManagerStart, ABitSetBetweenBuildsIsNotReportedByTheNextBuild) {
    // Each build starts its word afresh: only what it finds itself is told.
    Tm::Internal::ProductList::TileListFactory::SetNotificationBit(3);
    TM_init_crd_chg();
    ASSERT_EQ(heard.changes.size(), 2U);
    EXPECT_EQ(heard.changes[0].type, 1);
    EXPECT_EQ(heard.changes[1].type, 2);
}

TEST_F(TileManagerStart, DemoDataOffTellsTheScannerThatFilesChanged) {
    const int before = FileScannerTestAccess::FileChangesForTests();
    const uint8_t on = 1;
    const uint8_t off = 0;
    TM_demo_data_change(&on);
    TM_demo_data_change(nullptr);
    EXPECT_EQ(FileScannerTestAccess::FileChangesForTests(), before);
    TM_demo_data_change(&off);
    EXPECT_EQ(FileScannerTestAccess::FileChangesForTests(), before + 1);
}

// TM_init opens the product storage on the unified file system.
class TileManagerInit : public testsupport::UfsFixture {
protected:
    void SetUp() override {
        testsupport::UfsFixture::SetUp();
        // The first scan listens to the volume manager, powered before the
        // tile manager as at the engine's start.
        ESM_pwrp();
        TM_power_up();
    }
    void BeforeUnmount() override {
        FileScannerTestAccess::EndTask();
        Tm::Internal::TileManager_Get()->GetStorage().Close();
    }
};

TEST_F(TileManagerInit, InitOpensTheStorageAndStartsTheFirstScan) {
    syc_pwrp_notification();
    const int starts = FileScannerTestAccess::StartsForTests();
    TM_init();
    EXPECT_EQ(FileScannerTestAccess::StartsForTests(), starts + 1);
    EXPECT_TRUE(Tm::Internal::TileManager_Get()->IsInitialised());
    EXPECT_EQ(tm_initialised_get(), 1);
    EXPECT_TRUE(std::filesystem::exists(data_dir() / "mpl.db"));

    // The system notification reaches the scanner through the register.
    const int modes = FileScannerTestAccess::ModeChangesForTests();
    SYC_notification_info_type info{0, 3, 0};
    SYC_notification_send(&info);
    EXPECT_EQ(FileScannerTestAccess::ModeChangesForTests(), modes + 1);
}

TEST(TileManagerSystemMode, OnlyTheModesOfTheTableReachTheScanner) {
    struct Case {
        uint8_t kind, m1, m2;
        int changes;
    };
    const Case kCases[] = {
        {0, 3, 0, 1}, {0, 3, 6, 1}, {0, 1, 2, 0}, {0, 1, 3, 1}, {0, 4, 3, 0}, {0, 5, 7, 0},
        {0, 6, 7, 1}, {0, 6, 6, 0}, {0, 0, 0, 0}, {0, 2, 9, 1}, {1, 3, 0, 0}, {9, 1, 3, 0},
    };
    for (const Case& c : kCases) {
        const int before = FileScannerTestAccess::ModeChangesForTests();
        SYC_notification_info_type info{c.kind, c.m1, c.m2};
        Tm::Internal::system_mode_change(&info, nullptr);
        EXPECT_EQ(FileScannerTestAccess::ModeChangesForTests() - before, c.changes)
            << int(c.kind) << " " << int(c.m1) << " " << int(c.m2);
    }
}

TEST(TileManagerPaths, TheNamesAreTheFixedOnes) {
    struct Case {
        const UNI::String& constant;
        const char* value;
    };
    const Case kCases[] = {
        {Paths::mTiledMapManifestName, "manifest.db"},
        {Paths::mTiledMapSideloadManifestName, "tiledMapSideload.db"},
        {Paths::mTiledMapSideloadTempClientManifestPath, "/subscriptions/tiledMapSideload-temp.db"},
        {Paths::mTiledMapTempClientsManifestExtension, "-clienttemp.db"},
        {Paths::mManifestName, "lsGmps.txt"},
        {Paths::mManifestTmpName, "lsGmps.tmp"},
        {Paths::mLocalBuiltInTiledMapsDirectory, "/maps/Charts"},
        {Paths::mLocalBuiltInTiledMapsDirectorySlash, "/maps/Charts/"},
        {Paths::mBuiltInTiledMapManifestPath, "/maps/Charts/manifest.db"},
        {Paths::mPreviousBuiltinUpdateFilePath, "/maps/PreviousBuiltinUpdates.txt"},
        {Paths::mRnftSignatureFilePattern, "*.rnft-sig"},
        {Paths::mTiledMapSideloadClientManifestPattern, "*-clienttemp.db"},
        {Paths::mTiledMapTempHoldingFilePattern, "*.tmphld*"},
        {Paths::mScannerFilePattern, "*.img"},
    };
    for (const Case& c : kCases) {
        EXPECT_STREQ(c.constant.cString(), c.value);
    }
    EXPECT_STREQ(TM_get_built_in_map_dir(), "/maps");
    EXPECT_STREQ(TM_get_built_in_map_dir_slash(), "/maps/");
    EXPECT_STREQ(TM_get_gmp_extension(), ".GMP");
    EXPECT_STREQ(TM_get_manifest_name(), "lsGmps.txt");
    EXPECT_STREQ(TM_get_temp_manifest_name(), "lsGmps.tmp");
    EXPECT_STREQ(TM_get_map_pattern(), "*.IMG|*.GMP");
    EXPECT_STREQ(TM_get_solimap_directory(), "/Keldra/Solimap");
    EXPECT_STREQ(TM_get_tiled_maps_sideload_directory(), "/Keldra/SideCharts");
}

TEST(TileManagerPaths, OnlyPathsUnderTheSubscriptionsFolderAreSubscriptionDownloads) {
    struct Case {
        const char* path;
        bool subscription;
    };
    const Case kCases[] = {
        {"/subscriptions/", true},   {"/subscriptions/a/T1.DAZ", true}, {"/subscriptions", false},
        {"/Subscriptions/a", false}, {"/x/subscriptions/a", false},     {"", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Paths::IsSubscriptionDownloadPath(UNI::String(c.path)), c.subscription) << c.path;
    }
}

}  // namespace
