/*
 * Drives the registries of tile and overlay folders and the shared tile manager through their
 * static calls, checking both the returned flags and the folders that appear on disk.
 * Registrations outlive a test body, so the tests remove what they add and take their paths from a
 * fresh temporary directory. IsRegisteredForTests looks into the tile registry itself, which shows
 * that a refused add left no entry behind. The shared manager is destroyed at both ends of its
 * test, because the first check needs it absent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/env/syc_env.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "tests/support/temp_dir.h"

using namespace Orvane;

namespace {

UNI::String Folder(const std::filesystem::path& path) { return UNI::String(path.string()); }

TEST(TilesRegistryTest, AddDataSet_AcceptsOriginsOneToFourAndKeepsTheFirstRegistration) {
    testsupport::TempDir dir;
    struct Case {
        int origin;
        bool accepted;
    };
    const Case kCases[] = {{0, false}, {1, true},  {2, true},  {3, true},
                           {4, true},  {5, false}, {-1, false}};
    // Each origin gets a folder of its own, so no add can pass or fail as a repeat of an earlier
    // one.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.origin);
        UNI::String folder = Folder(dir / std::to_string(c.origin));
        EXPECT_EQ(OrvTile::AddDataSet(folder, static_cast<DataOrigin>(c.origin)), c.accepted);
        EXPECT_EQ(OrvTile::IsRegisteredForTests(folder), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(OrvTile::RemoveDataSet(folder));
        }
    }

    UNI::String folder = Folder(dir / "kept");
    ASSERT_TRUE(OrvTile::AddDataSet(folder, static_cast<DataOrigin>(1)));
    // A repeated add answers true but changes nothing: the origin read back below is 1, not 4.
    EXPECT_TRUE(OrvTile::AddDataSet(folder, static_cast<DataOrigin>(4)));
    DataOrigin origin{};
    // The slashed spelling must reach the same entry, since lookups go by the validated path.
    UNI::String slashed = Folder(dir / "kept") + "/";
    EXPECT_TRUE(OrvTile::IsRegisteredForTests(slashed, &origin));
    EXPECT_EQ(static_cast<int>(origin), 1);
    EXPECT_TRUE(OrvTile::RemoveDataSet(slashed));
    EXPECT_FALSE(OrvTile::RemoveDataSet(slashed));
    UNI::String empty;
    EXPECT_FALSE(OrvTile::RemoveDataSet(empty));
}

TEST(TilesRegistryTest, InstallCoverageDB_OnlyForWritableRegisteredDataSets) {
    testsupport::TempDir dir;
    for (const int origin : {1, 2, 3, 4}) {
        SCOPED_TRACE(origin);
        const auto path = dir / std::to_string(origin);
        UNI::String folder = Folder(path);
        ASSERT_TRUE(OrvTile::AddDataSet(folder, static_cast<DataOrigin>(origin)));
        // For origins 1 and 3 the call must fail and also leave neither grid folder on disk.
        const bool writable = origin == 2 || origin == 4;
        EXPECT_EQ(OrvTile::InstallCoverageDB(folder), writable);
        EXPECT_EQ(std::filesystem::is_directory(path / "T32"), writable);
        EXPECT_EQ(std::filesystem::is_directory(path / "T08"), writable);
        OrvTile::RemoveDataSet(folder);
    }
    EXPECT_FALSE(OrvTile::InstallCoverageDB(Folder(dir / "unregistered")));
    EXPECT_FALSE(OrvTile::InstallCoverageDB(UNI::String()));
}

TEST(TilesRegistryTest, OverlayAddDataSet_CreatesItsFolderOnce) {
    testsupport::TempDir dir;
    UNI::String folder = Folder(dir.path());
    EXPECT_TRUE(OrvTileOverlay::AddDataSet(folder));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Overlay"));
    // Unlike OrvTile::AddDataSet, a repeated overlay add answers false, though the folder stays
    // registered until the removal below.
    EXPECT_FALSE(OrvTileOverlay::AddDataSet(folder));
    EXPECT_TRUE(OrvTileOverlay::RemoveDataSet(folder));
    EXPECT_FALSE(OrvTileOverlay::RemoveDataSet(folder));
}

TEST(TilesRegistryTest, SharedTileManager_ExistsOnlyAfterInit) {
    // Clears any instance left in the process, so the check does not depend on test order.
    TileManager::Destroy_SharedInstance();
    EXPECT_FALSE(TileManager::TileManager_Shared());

    testsupport::TempDir dir;
    const std::string root = (dir / "root").string();
    TileManager::Init_SharedInstance(root);
    EXPECT_TRUE(std::filesystem::is_directory(root));
    // The caller owns the returned buffer and has to free it.
    char* internal = SYC_env_get("INTERNAL_DATA_PATH");
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(std::string(internal), root);
    std::free(internal);

    const auto manager = TileManager::TileManager_Shared();
    ASSERT_TRUE(manager);
    EXPECT_EQ(TileManager::TileManager_Shared(), manager);
    EXPECT_FALSE(manager->RemoveEmbeddedDataSet());
    // Only a weak handle comes back; it is alive without an owner here, so the manager keeps the
    // set.
    EXPECT_FALSE(manager->AddEmbeddedDataSet().expired());
    EXPECT_TRUE(std::filesystem::is_directory(root + "/data/ngsr"));
    EXPECT_TRUE(manager->RemoveEmbeddedDataSet());
    EXPECT_FALSE(manager->RemoveEmbeddedDataSet());

    // A new data-set manager leaves the existing tile data manager alone.
    TileManager::Init_SharedInstance((dir / "other").string());
    EXPECT_EQ(TileManager::TileManager_Shared(), manager);
    EXPECT_EQ(manager->GetDataSetManager().GetRoot(), root);
    TileManager::Destroy_SharedInstance();
    EXPECT_FALSE(TileManager::TileManager_Shared());
}

}  // namespace
