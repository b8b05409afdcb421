// DAZ and aerial-photo overlays of one kind: derived folder and catalogue
// names, data-path registration and resolution, the coverage comparison with
// the installed packages, and tile install and uninstall with their
// catalogue rows, files in use and names that must stay inside their folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "tests/support/temp_dir.h"

using Orvane::DazDescriptor;
using Orvane::OrvTileOverlay;
using Orvane::OverlayInfo;

namespace tile_overlay_test {

namespace fs = std::filesystem;

TEST(TileOverlayNames, FolderAndCatalogueFollowTheKindsNumber) {
    struct Case {
        const char* extension;
        const char* normalised;
        const char* tileFolder;
        const char* catalogue;
    };
    const Case kCases[] = {
        {".ap", ".ap", "topdown/", "overlay_cache.db"},
        {"ap2", ".ap2", "topdown2/", "overlay_cache2.db"},
        {".ap5", ".ap5", "topdown5/", "overlay_cache5.db"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.extension);
        OrvTileOverlay overlay{UNI::String(c.extension)};
        EXPECT_EQ(overlay.GetExtension().toUtf8(), c.normalised);
        EXPECT_EQ(overlay.GetTileFolder().toUtf8(), c.tileFolder);
        EXPECT_EQ(overlay.GetCatalogueName().toUtf8(), c.catalogue);
    }
}

class TileOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        UNI::String path(dataPath_);
        ASSERT_TRUE(OrvTileOverlay::AddDataSet(path));
        catalogue_ =
            std::make_unique<Orvane::OrvTilesOverlayCache>(dataPath_ + "Overlay/overlay_cache2.db");
    }
    void TearDown() override {
        catalogue_.reset();
        UNI::String path(dataPath_);
        OrvTileOverlay::RemoveDataSet(path);
    }

    // A catalogued package with one tile.
    void Catalogue(const char* package, int32_t edition, const UNI::String& tile) {
        Orvane::ApDescriptor ap;
        ap.name = package;
        ap.extent = Orvane::OrvGeoRect(0, 0, 100, 100);
        ap.editionDate = edition;
        DazDescriptor daz(tile);
        daz.editionDate = 20220101;
        if (!tile.empty()) ap.tiles.push_back(daz);
        ASSERT_TRUE(catalogue_->InstallApDescriptor(ap));
    }
    std::string Download(const std::string& name) {
        const std::string path = (tmp_.path() / name).string();
        std::ofstream(path) << "daz";
        return path;
    }

    testsupport::TempDir tmp_;
    const std::string dataPath_ = (tmp_.path() / "set").string() + "/";
    std::unique_ptr<Orvane::OrvTilesOverlayCache> catalogue_;
    OrvTileOverlay overlay_{UNI::String("ap2")};
    const UNI::String tile_ = vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(1000000, 5000000), 5);
};

TEST_F(TileOverlay, DataPaths_RegisterOnceAndResolve) {
    UNI::String withoutSlash((tmp_.path() / "set").string());
    EXPECT_FALSE(OrvTileOverlay::AddDataSet(withoutSlash));
    EXPECT_TRUE(OrvTileOverlay::IsRegisteredForTests(withoutSlash));
    EXPECT_EQ(OrvTileOverlay::OverlayFolder(withoutSlash).toUtf8(), dataPath_ + "Overlay/");
    EXPECT_EQ(OrvTileOverlay::SetDatasetPath(withoutSlash).toUtf8(), dataPath_);
    EXPECT_FALSE(OrvTileOverlay::SetDatasetPath(UNI::String()).empty());
    EXPECT_TRUE(fs::is_directory(dataPath_ + "Overlay"));

    const UNI::String other((tmp_.path() / "other").string());
    EXPECT_TRUE(OrvTileOverlay::OverlayFolder(other).empty());
    std::vector<UNI::String> remove{UNI::String("kept")};
    EXPECT_TRUE(
        overlay_.UpdateCoverage({OverlayInfo{UNI::String("P"), 1, {}}}, remove, other).empty());
    EXPECT_EQ(remove.size(), 1u);
    EXPECT_EQ(overlay_.InstallDaz(UNI::String(Download("X")), 1, other),
              OrvTileOverlay::kInstallFailed);
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), other), OrvTileOverlay::kUninstallFailed);
    EXPECT_TRUE(overlay_.SelectTpgs(Orvane::ALL_WORLD, -100, other).empty());
    EXPECT_FALSE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, other));
    UNI::String otherPath = other;
    EXPECT_FALSE(OrvTileOverlay::RemoveDataSet(otherPath));
}

TEST_F(TileOverlay, UpdateCoverage_OffersNewAndNewerPackagesAndListsThoseToRemove) {
    Catalogue("P1", 20200101, UNI::String());
    Catalogue("P2", 20200101, UNI::String());
    Catalogue("P4", 20200101, UNI::String());
    const std::vector<OverlayInfo> offered = {
        {UNI::String("downloads/P1.ap2"), 20200101, {}},  // same edition
        {UNI::String("P2.ap2"), 20210101, {}},            // newer
        {UNI::String("P3.ap2"), 20190101, {}},            // not installed
    };
    std::vector<UNI::String> remove;
    const auto download = overlay_.UpdateCoverage(offered, remove, UNI::String(dataPath_));
    ASSERT_EQ(download.size(), 2u);
    EXPECT_EQ(download[0].name.toUtf8(), "P2.ap2");
    EXPECT_EQ(download[1].name.toUtf8(), "P3.ap2");
    ASSERT_EQ(remove.size(), 1u);
    EXPECT_EQ(remove[0].toUtf8(), "P4");
}

TEST_F(TileOverlay, InstallAndUninstallDaz_MoveTheFileAndKeepTheCatalogueInStep) {
    Catalogue("P1", 1, tile_);
    const std::string installed = dataPath_ + "Overlay/topdown2/" + tile_.toUtf8() + ".daz";
    const UNI::String source(Download(tile_.toUtf8()));
    {
        Orvane::OrvImageEx held(source, true);
        EXPECT_EQ(overlay_.InstallDaz(source, 20230101, UNI::String(dataPath_)),
                  OrvTileOverlay::kInstallInUse);
    }
    EXPECT_FALSE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.InstallDaz(source, 20210101, UNI::String(dataPath_)),
              OrvTileOverlay::kInstalled);
    EXPECT_TRUE(fs::exists(installed));
    EXPECT_FALSE(fs::exists(source.toUtf8()));
    // Any rectangle and zoom: the answer is whether the kind has any tile.
    EXPECT_TRUE(
        overlay_.AnyTpgsInstalled(Orvane::OrvGeoRect(-5, -5, -4, -4), 3, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.SelectTpgs(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)).size(), 1u);
    ASSERT_EQ(overlay_.SelectAllTpgsToUpdate(UNI::String(dataPath_)).size(), 1u);  // 2022 > 2021

    // A tile the catalogue does not list is moved but not recorded.
    const UNI::String stray = vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(2000000, 5000000), 5);
    EXPECT_EQ(overlay_.InstallDaz(UNI::String(Download(stray.toUtf8())), 1, UNI::String(dataPath_)),
              OrvTileOverlay::kInstallFailed);
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(stray), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstallFailed);
    EXPECT_TRUE(fs::exists(dataPath_ + "Overlay/topdown2/" + stray.toUtf8() + ".daz"));

    {
        Orvane::OrvImageEx held{UNI::String(installed), true};
        EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
                  OrvTileOverlay::kUninstallInUse);
        EXPECT_TRUE(fs::exists(installed));
    }
    overlay_.UpdateDazInstallationDate(DazDescriptor(tile_), 20240101, UNI::String(dataPath_));
    EXPECT_TRUE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstalled);
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_FALSE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstallFailed);  // file gone already
}

// Names from download lists and the catalogue become paths: only plain
// names may, so nothing outside the tile folder is moved or removed.
TEST_F(TileOverlay, NamesThatAreNoPlainNames_AreRefused) {
    // Where "Overlay/topdown2/../../victim.daz" leads; the catalogue lists it.
    const std::string victim = dataPath_ + "victim.daz";
    std::ofstream(victim) << "keep";
    Catalogue("P1", 1, UNI::String("../../victim"));
    for (const char* name : {"../../victim", "a/b", "a\\b", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(UNI::String(name)), UNI::String(dataPath_)),
                  OrvTileOverlay::kUninstallFailed);
    }
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_EQ(
        overlay_.InstallDaz(UNI::String((tmp_.path() / "..").string()), 1, UNI::String(dataPath_)),
        OrvTileOverlay::kInstallFailed);
    EXPECT_EQ(
        overlay_.InstallDaz(UNI::String(tmp_.path().string() + "/"), 1, UNI::String(dataPath_)),
        OrvTileOverlay::kInstallFailed);
}

}  // namespace tile_overlay_test
