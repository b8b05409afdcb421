// DAZ and aerial-photo overlays of one kind: derived folder and catalogue
// names, data-path registration and resolution, the coverage comparison with
// the installed packages, package install with its tiles, loading packages
// into a drawing context, the bounded wait for a package in use, and tile
// install and uninstall with their catalogue rows, files in use and names
// that must stay inside their folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "host/runloop/host_clock.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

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
    // The digit after "ap" is carried into both names, and the first kind has none: ".ap" gives
    // "topdown/", ".ap5" gives "topdown5/". The second case leaves out the dot to show that the
    // constructor adds it.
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

// Holds a file locked as a drawing thread does while it decodes it.
class FileLock {
public:
    // Keeps its own copy of the path, so the destructor unlocks exactly the name that was locked,
    // whatever becomes of the caller's string.
    explicit FileLock(const UNI::String& path) : path_(path) {
        Orvane::OrvImageEx::LockFile(path_);
    }
    ~FileLock() { Orvane::OrvImageEx::UnlockFile(path_); }
    // Not copyable, because a copy would unlock the same file a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    UNI::String path_;
};

// The fixture registers one data path below a temporary folder and works on the "ap2" kind. It
// holds a second handle on that kind's catalogue, so tests can prepare rows and check what the
// overlay wrote without going through the overlay itself.
class TileOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        UNI::String path(dataPath_);
        ASSERT_TRUE(OrvTileOverlay::AddDataSet(path));
        // Opened only after AddDataSet, which creates the "Overlay" folder the database lies in.
        // The file name has to match the catalogue name of the "ap2" kind, or the tests would look
        // at a different database.
        catalogue_ =
            std::make_unique<Orvane::OrvTilesOverlayCache>(dataPath_ + "Overlay/overlay_cache2.db");
    }
    void TearDown() override {
        // The catalogue is closed before the data path is removed and the temporary folder
        // deleted, so no handle is left on a file that goes away.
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
        // Fixed at 2022 on purpose: a test that installs the tile with a 2021 edition then has a
        // tile to update.
        daz.editionDate = 20220101;
        // An empty name makes a package without tiles, which is enough for tests that compare
        // editions only.
        if (!tile.empty()) ap.tiles.push_back(daz);
        ASSERT_TRUE(catalogue_->InstallApDescriptor(ap));
    }
    // The file lies beside the data path and gets no extension; the install adds ".daz" itself.
    std::string Download(const std::string& name) {
        const std::string path = (tmp_.path() / name).string();
        std::ofstream(path) << "daz";
        return path;
    }

    // An ".ap2" package in the download folder: an aerial-photo index whose
    // information record spans `extent` and which lists the given tiles.
    std::string WritePackage(const std::string& name, const chartwriter::BoxM& extent,
                             const std::vector<std::string>& tiles) {
        chartwriter::APIndexSpec spec;
        spec.info.extents = extent;
        uint32_t n = 0;
        for (const std::string& tile : tiles) {
            chartwriter::APPhoto photo;
            photo.x1 = extent.x1;
            photo.y1 = extent.y1;
            photo.x2 = extent.x2;
            photo.y2 = extent.y2;
            photo.a = 20210101 + n;
            // `n` is raised here and not in the line before, so both fields of a photo use the
            // same count: the first gets 20210101 and 4000, the second 20210102 and 4001.
            // InstallAp turns them into the tile's edition date and size.
            photo.g = 4000 + n++;
            photo.image = tile;
            spec.chain.push_back(chartwriter::Photo(photo));
        }
        const std::vector<uint8_t> bytes = chartwriter::WriteAerialIndex(spec);
        // Packages go to a folder of their own, so a package can be written again under the same
        // name while an earlier one is already installed.
        fs::create_directories(tmp_.path() / "download");
        const std::string path = (tmp_.path() / "download" / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Has to stay the first member: `dataPath_` is built from it, and members are initialised in
    // the order of their declaration.
    testsupport::TempDir tmp_;
    const std::string dataPath_ = (tmp_.path() / "set").string() + "/";
    // Held by pointer, so that SetUp can open it after the data path exists and TearDown can close
    // it before the path is removed.
    std::unique_ptr<Orvane::OrvTilesOverlayCache> catalogue_;
    OrvTileOverlay overlay_{UNI::String("ap2")};
    // A tile name made by the encoder itself, so it is well formed for the functions that take
    // tile names.
    const UNI::String tile_ = vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(1000000, 5000000), 5);
};

TEST_F(TileOverlay, DataPaths_RegisterOnceAndResolve) {
    UNI::String withoutSlash((tmp_.path() / "set").string());
    // False means already registered: a path with and without its final slash is the same data
    // path.
    EXPECT_FALSE(OrvTileOverlay::AddDataSet(withoutSlash));
    EXPECT_TRUE(OrvTileOverlay::IsRegisteredForTests(withoutSlash));
    EXPECT_EQ(OrvTileOverlay::OverlayFolder(withoutSlash).toUtf8(), dataPath_ + "Overlay/");
    // The answer is the registered form with its slash, so names can be appended to it directly.
    EXPECT_EQ(OrvTileOverlay::SetDatasetPath(withoutSlash).toUtf8(), dataPath_);
    // An empty path does not give an empty answer; some data path is chosen for it.
    EXPECT_FALSE(OrvTileOverlay::SetDatasetPath(UNI::String()).empty());
    EXPECT_TRUE(fs::is_directory(dataPath_ + "Overlay"));

    const UNI::String other((tmp_.path() / "other").string());
    EXPECT_TRUE(OrvTileOverlay::OverlayFolder(other).empty());
    std::vector<UNI::String> remove{UNI::String("kept")};
    // For a path that is not registered nothing is offered, and the caller's list keeps its one
    // entry instead of being cleared or filled.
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
    // The offered names carry a folder or an extension, the catalogue has bare names such as "P1",
    // so the comparison has to reduce them first. P3 has the oldest date of all and is still due,
    // because a package that is not installed needs no newer edition.
    const std::vector<OverlayInfo> offered = {
        {UNI::String("downloads/P1.ap2"), 20200101, {}},  // same edition
        {UNI::String("P2.ap2"), 20210101, {}},            // newer
        {UNI::String("P3.ap2"), 20190101, {}},            // not installed
    };
    std::vector<UNI::String> remove;
    const auto download = overlay_.UpdateCoverage(offered, remove, UNI::String(dataPath_));
    // P1 has the same edition and drops out, which leaves P2 and P3, under the names they were
    // offered with.
    ASSERT_EQ(download.size(), 2u);
    EXPECT_EQ(download[0].name.toUtf8(), "P2.ap2");
    EXPECT_EQ(download[1].name.toUtf8(), "P3.ap2");
    // P4 is catalogued but no longer offered. P2 is not listed for removal although a newer
    // edition is on its way.
    ASSERT_EQ(remove.size(), 1u);
    EXPECT_EQ(remove[0].toUtf8(), "P4");
}

TEST_F(TileOverlay, InstallAndUninstallDaz_MoveTheFileAndKeepTheCatalogueInStep) {
    // The tile needs a catalogue row before its install, because InstallDaz records an
    // installation only in a row that exists.
    Catalogue("P1", 1, tile_);
    const std::string installed = dataPath_ + "Overlay/topdown2/" + tile_.toUtf8() + ".daz";
    const UNI::String source(Download(tile_.toUtf8()));
    {
        // The lock is on the source file, as if it were still being read. It ends with the block,
        // so the same call can succeed afterwards.
        const FileLock held(source);
        EXPECT_EQ(overlay_.InstallDaz(source, 20230101, UNI::String(dataPath_)),
                  OrvTileOverlay::kInstallInUse);
    }
    // The refused install leaves no trace in the catalogue.
    EXPECT_FALSE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.InstallDaz(source, 20210101, UNI::String(dataPath_)),
              OrvTileOverlay::kInstalled);
    EXPECT_TRUE(fs::exists(installed));
    EXPECT_FALSE(fs::exists(source.toUtf8()));
    // Any rectangle and zoom: the answer is whether the kind has any tile.
    EXPECT_TRUE(
        overlay_.AnyTpgsInstalled(Orvane::OrvGeoRect(-5, -5, -4, -4), 3, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.SelectTpgs(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)).size(), 1u);
    // The installed edition, 20210101, is older than the 20220101 in the catalogue, so the tile is
    // reported as due for an update.
    ASSERT_EQ(overlay_.SelectAllTpgsToUpdate(UNI::String(dataPath_)).size(), 1u);  // 2022 > 2021

    // A tile the catalogue does not list is moved but not recorded.
    const UNI::String stray = vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(2000000, 5000000), 5);
    // The failure is about the missing row, not the file: the next checks show the tile in its
    // folder. Without a row UninstallDaz refuses as well and leaves the file there.
    EXPECT_EQ(overlay_.InstallDaz(UNI::String(Download(stray.toUtf8())), 1, UNI::String(dataPath_)),
              OrvTileOverlay::kInstallFailed);
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(stray), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstallFailed);
    EXPECT_TRUE(fs::exists(dataPath_ + "Overlay/topdown2/" + stray.toUtf8() + ".daz"));

    {
        // This time the lock is on the installed file. While it is held, the uninstall has to
        // answer "in use" and keep both file and row.
        const FileLock held{UNI::String(installed)};
        EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
                  OrvTileOverlay::kUninstallInUse);
        EXPECT_TRUE(fs::exists(installed));
    }
    // Changing the date must leave the tile counted as installed, so that the uninstall after it
    // still has something to remove.
    overlay_.UpdateDazInstallationDate(DazDescriptor(tile_), 20240101, UNI::String(dataPath_));
    EXPECT_TRUE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstalled);
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_FALSE(overlay_.AnyTpgsInstalled(Orvane::ALL_WORLD, -100, UNI::String(dataPath_)));
    // The catalogue row still lists the tile, but without its file the second uninstall fails.
    EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(tile_), UNI::String(dataPath_)),
              OrvTileOverlay::kUninstallFailed);  // file gone already
}

// A square of 10000 units a side. The tests place their rectangles against its edges, so a change
// here has to be carried over to them.
constexpr chartwriter::BoxM kHarbour{1000000, 5000000, 1010000, 5010000};
// A view of 256 x 256 pixels inside the harbour: zoom level 0 to 5.
const Orvane::OrvGeoRect kHarbourView(1002000, 5002000, 1004560, 5004560);

TEST_F(TileOverlay, InstallAp_CataloguesThePackageWithItsTilesAndMovesIt) {
    // Two photos: one with a regular tile name, one whose name points out of its folder. Both are
    // listed; the second is cut down to its file name.
    const std::string download =
        WritePackage("H1.ap2", kHarbour, {tile_.toUtf8() + ".daz", "../escape.daz"});
    ASSERT_EQ(overlay_.InstallAp(UNI::String(download), 20220101, UNI::String(dataPath_)),
              OrvTileOverlay::kInstalled);
    EXPECT_FALSE(fs::exists(download));
    EXPECT_TRUE(fs::exists(dataPath_ + "Overlay/H1.ap2"));

    const auto packages = catalogue_->GetApOverlayInfo(Orvane::ALL_WORLD);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].name.toUtf8(), "H1");
    EXPECT_EQ(packages[0].editionDate, 20220101);
    // The package is found over its information record's extent only.
    EXPECT_EQ(
        catalogue_->GetApOverlayInfo(Orvane::OrvGeoRect(1009000, 5009000, 1011000, 5011000)).size(),
        1u);
    // Begins 1000 units beyond the corner at 1010000, 5010000, while the rectangle before it
    // reaches 1000 units into the package.
    EXPECT_TRUE(catalogue_->GetApOverlayInfo(Orvane::OrvGeoRect(1011000, 5011000, 1012000, 5012000))
                    .empty());
    // A tile's name is the file name of its photo, without folder parts
    // ("../escape.daz" becomes "escape").
    const auto tiles = overlay_.SelectTpgs(Orvane::ALL_WORLD, -100, UNI::String(dataPath_));
    ASSERT_EQ(tiles.size(), 2u);
    const auto tile = std::find_if(tiles.begin(), tiles.end(),
                                   [&](const DazDescriptor& t) { return t.name == tile_; });
    ASSERT_NE(tile, tiles.end());
    // The first photo has count 0, so its values are 20210101 and 4000. The edition of the
    // package, 20220101, is not passed on to its tiles.
    EXPECT_EQ(tile->editionDate, 20210101);
    EXPECT_EQ(tile->size, 4000);
    // InstallAp only lists the tiles. Their files come later through InstallDaz, so none has an
    // installation date yet.
    EXPECT_EQ(tile->installationDate, Orvane::kNoDate);
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(),
                            [](const DazDescriptor& t) { return t.name.toUtf8() == "escape"; }));
    // Nothing of the temporary reading stays loaded or registered.
    EXPECT_FALSE(Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("H1.ap2")));
}

TEST_F(TileOverlay, InstallAp_RefusesWhatItCannotReadOrPlace) {
    struct Case {
        const char* what;
        std::string file;
        std::string dataPath;
    };
    std::ofstream((tmp_.path() / "plain.ap2").string()) << "no index";
    // A readable package, so in the case that uses it only the unregistered data path can be the
    // reason for the refusal.
    const std::string package = WritePackage("H2.ap2", kHarbour, {});
    const Case kCases[] = {
        {"no aerial-photo index", (tmp_.path() / "plain.ap2").string(), dataPath_},
        {"missing file", (tmp_.path() / "missing.ap2").string(), dataPath_},
        {"unregistered data path", package, (tmp_.path() / "other").string()},
        {"no plain file name", (tmp_.path() / "..").string(), dataPath_},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(overlay_.InstallAp(UNI::String(c.file), 1, UNI::String(c.dataPath)),
                  OrvTileOverlay::kInstallFailed);
    }
    // A refused package stays where the caller put it, and the catalogue gets no row for it.
    EXPECT_TRUE(fs::exists(package));
    EXPECT_TRUE(fs::exists(tmp_.path() / "plain.ap2"));
    EXPECT_TRUE(catalogue_->GetApOverlayInfo(Orvane::ALL_WORLD).empty());
}

TEST_F(TileOverlay, Load_LoadsPackagesOverTheViewAndUnLoadReleasesThem) {
    ASSERT_EQ(overlay_.InstallAp(UNI::String(WritePackage("H1.ap2", kHarbour, {})), 1,
                                 UNI::String(dataPath_)),
              OrvTileOverlay::kInstalled);
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    Orvane::OrvContext context;
    {
        // Checks the premise of the test: the view has a zoom level below 6. Otherwise a failing
        // Load could not be told apart from a view that is too coarse.
        Orvane::OrvChartView view(256, 256, 1);
        ASSERT_TRUE(view.SetView(kHarbourView.lowerLeft, kHarbourView.upperRight));
        ASSERT_LT(view.GetZoomLevel(), 6);
    }
    ASSERT_TRUE(overlay_.Load(context, kHarbourView, 256, 256));
    ASSERT_EQ(overlay_.GetLoadedPackages().size(), 1u);
    EXPECT_TRUE(registry.IsLockedFile(UNI::String("H1.ap2")));
    std::vector<Orvane::OrvContext::ApContextSlotT> slots;
    context.GetApContextList(nullptr, 0, 0, slots);
    ASSERT_EQ(slots.size(), 1u);
    // The overlay has to remember the slot it was given in the context, since UnLoad depends on
    // releasing that one.
    EXPECT_EQ(slots[0].slot, overlay_.GetLoadedPackages().begin()->second);
    // The registry leads from the overlay folder to the tile folder of the loaded kind, here
    // "topdown2/" because the package is an ".ap2".
    EXPECT_EQ(registry.GetImageryFolder(context, UNI::String(dataPath_ + "Overlay/")).toUtf8(),
              dataPath_ + "Overlay/topdown2/");
    // Loading again keeps one slot of the package.
    ASSERT_TRUE(overlay_.Load(context, kHarbourView, 256, 256));
    context.GetApContextList(nullptr, 0, 0, slots);
    EXPECT_EQ(slots.size(), 1u);

    // UnLoad undoes all that Load set up: the overlay's own list, the file lock in the registry
    // and the slot in the context are each checked, because a leftover lock would hold up a later
    // install.
    EXPECT_TRUE(overlay_.UnLoad(context));
    EXPECT_TRUE(overlay_.GetLoadedPackages().empty());
    EXPECT_FALSE(registry.IsLockedFile(UNI::String("H1.ap2")));
    context.GetApContextList(nullptr, 0, 0, slots);
    EXPECT_TRUE(slots.empty());

    // Away from the package, at a coarse zoom level and for another kind:
    // nothing to load.
    OrvTileOverlay first{UNI::String("ap")};
    // The "ap" kind has a catalogue of its own, in which H1 is not listed, so the same view finds
    // nothing.
    EXPECT_FALSE(first.Load(context, kHarbourView, 256, 256));
    // The harbour view moved 1000000 units east and otherwise unchanged, so its place is the only
    // reason for the refusal.
    const Orvane::OrvGeoRect elsewhere(2002000, 5002000, 2004560, 5004560);
    EXPECT_FALSE(overlay_.Load(context, elsewhere, 256, 256));
    // This view contains the whole harbour, but at 2560000 units over 256 pixels each pixel stands
    // for 10000 units, against 10 in the harbour view. Only the zoom level keeps the package from
    // loading.
    const Orvane::OrvGeoRect coarse(0, 4000000, 2560000, 6560000);
    {
        Orvane::OrvChartView view(256, 256, 1);
        ASSERT_TRUE(view.SetView(coarse.lowerLeft, coarse.upperRight));
        ASSERT_GE(view.GetZoomLevel(), 6);
    }
    EXPECT_FALSE(overlay_.Load(context, coarse, 256, 256));
    EXPECT_TRUE(overlay_.GetLoadedPackages().empty());
}

// A package loaded for drawing is not replaced under the drawing: its
// install waits for the unload, and no longer than the wait limit.
TEST_F(TileOverlay, InstallAp_WaitsForALoadedPackageBoundedByTheLimit) {
    ASSERT_EQ(overlay_.InstallAp(UNI::String(WritePackage("H1.ap2", kHarbour, {})), 1,
                                 UNI::String(dataPath_)),
              OrvTileOverlay::kInstalled);
    // Under the virtual clock the limit passes when the test advances it, so the timeout case
    // needs no real waiting.
    host::ScopedVirtualClock clock;
    const auto limit = OrvTileOverlay::GetInUseWaitLimit();
    // Limit and observer are static and shared by all overlays. The destructor puts them back even
    // when an ASSERT leaves the test early, so later tests do not inherit them.
    struct RestoreLimit {
        std::chrono::milliseconds limit;
        ~RestoreLimit() {
            OrvTileOverlay::SetInUseWaitLimit(limit);
            OrvTileOverlay::SetInUseWaitObserverForTests(nullptr);
        }
    } restore{limit};
    OrvTileOverlay::SetInUseWaitLimit(std::chrono::milliseconds(1000));
    Orvane::OrvContext context;
    // Loaded once for both passes: the first lets the limit run out and leaves the package loaded,
    // the second unloads it. The order false, true in the loop is therefore needed.
    ASSERT_TRUE(overlay_.Load(context, kHarbourView, 256, 256));

    for (const bool unload : {false, true}) {
        SCOPED_TRACE(unload ? "released by the unload" : "still in use at the limit");
        // Shared with the observer, which keeps its own reference. It can be called more than
        // once, and a promise accepts only one value, hence the catch around it.
        auto waiting = std::make_shared<std::promise<void>>();
        std::future<void> started = waiting->get_future();
        OrvTileOverlay::SetInUseWaitObserverForTests([waiting] {
            try {
                waiting->set_value();
            } catch (const std::future_error&) {
                // a later wait of the same install
            }
        });
        const std::string update = WritePackage("H1.ap2", kHarbour, {});
        // launch::async forces a thread of its own; a deferred task would not start before get()
        // and could never report its wait. `update` is captured by reference, which holds because
        // the future is declared after it and its destructor waits for the task.
        auto installed = std::async(std::launch::async, [&] {
            // A separate overlay object shows that the wait depends on the file being in use, not
            // on the object that loaded it.
            OrvTileOverlay kind{UNI::String("ap2")};
            return kind.InstallAp(UNI::String(update), 2, UNI::String(dataPath_));
        });
        // The unload or the clock step may come only after the install has reported that it is
        // waiting; otherwise the test could pass without any wait. The 20 seconds are real time
        // and only keep a hanging install from blocking the run.
        ASSERT_EQ(started.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(installed.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        if (unload) {
            overlay_.UnLoad(context);
        } else {
            // One millisecond past the limit of 1000 set above.
            clock.advance(std::chrono::milliseconds(1001));
        }
        ASSERT_EQ(installed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(installed.get(),
                  unload ? OrvTileOverlay::kInstalled : OrvTileOverlay::kInstallFailed);
        // After the timeout the new package is still in the download folder and the catalogue
        // keeps edition 1. After the unload the file has been moved and the edition is 2.
        EXPECT_EQ(fs::exists(update), !unload);
        EXPECT_EQ(catalogue_->GetApOverlayInfo(Orvane::ALL_WORLD).at(0).editionDate,
                  unload ? 2 : 1);
    }
}

// Names from download lists and the catalogue become paths: only plain
// names may, so nothing outside the tile folder is moved or removed.
TEST_F(TileOverlay, NamesThatAreNoPlainNames_AreRefused) {
    // Where "Overlay/topdown2/../../victim.daz" leads; the catalogue lists it.
    const std::string victim = dataPath_ + "victim.daz";
    // A real file at the place the name leads to, so an uninstall that followed the name would
    // have something to delete.
    std::ofstream(victim) << "keep";
    // Listed in the catalogue as well, so a missing row cannot be the reason why the uninstall
    // refuses it.
    Catalogue("P1", 1, UNI::String("../../victim"));
    // The names cover climbing out of the folder, a subfolder with either kind of slash, and the
    // parent folder by itself.
    for (const char* name : {"../../victim", "a/b", "a\\b", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(overlay_.UninstallDaz(DazDescriptor(UNI::String(name)), UNI::String(dataPath_)),
                  OrvTileOverlay::kUninstallFailed);
    }
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_EQ(
        overlay_.InstallDaz(UNI::String((tmp_.path() / "..").string()), 1, UNI::String(dataPath_)),
        OrvTileOverlay::kInstallFailed);
    // A path that ends in a slash has an empty file name, which is refused just like "..".
    EXPECT_EQ(
        overlay_.InstallDaz(UNI::String(tmp_.path().string() + "/"), 1, UNI::String(dataPath_)),
        OrvTileOverlay::kInstallFailed);
}

}  // namespace tile_overlay_test
