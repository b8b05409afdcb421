// The tile uninstall module over a real tile data set, region and overlay
// set: what an area outside, inside and across a region removes, the "T32"
// tiles kept while a "T08" tile lies in them, files held in use through
// every round (with the pause between rounds on a virtual clock), a chart
// tile that cannot be removed, and a shutdown that runs what was queued.

#include "engine/downloads/orv_tile_uninstall_module.h"
#include "engine/downloads/tile_uninstall_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/tiles/orv_overlay_types.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "engine/tiles/tests/region_kml.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"

namespace orv_tile_uninstall_module_test {

namespace fs = std::filesystem;
using Module = Orvane::OrvTileUninstallModule;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvTile;

// Takes degrees in the order south, west, north, east. The rectangle itself is kept in the x and y
// coordinates of OrvGeoPoint, so corners must pass through FromLatLon and not be filled in as
// degrees.
OrvGeoRect Area(double south, double west, double north, double east) {
    OrvGeoPoint lowerLeft;
    OrvGeoPoint upperRight;
    lowerLeft.FromLatLon(south, west);
    upperRight.FromLatLon(north, east);
    return OrvGeoRect(lowerLeft, upperRight);
}

// Time that passes only when a wait asks it to.
class VirtualClock final : public Orvane::OrvTimerClock {
public:
    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // Returns at once, with the time moved to the deadline. The condition variable and the
    // caller's lock are left alone, so the caller keeps its lock throughout and no real time
    // passes.
    void WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>&,
                   TimePoint deadline) override {
        std::lock_guard lock(mutex_);
        // Recorded before the clock moves, or each wait would be noted as zero.
        waits_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now_));
        // A deadline already past does not turn the clock back.
        if (deadline > now_) now_ = deadline;
    }
    std::vector<std::chrono::milliseconds> Waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    // The module's thread moves the clock while the test's thread may read the waits, so the clock
    // has a lock of its own, apart from the one handed to WaitUntil.
    std::mutex mutex_;
    TimePoint now_{};
    std::vector<std::chrono::milliseconds> waits_;
};

// Records every report; names listed in `busy` stay in use for as many
// rounds as given (forever for kAlways), names in `broken` cannot be
// removed; everything else goes through the real tile store and overlays.
class RecordingModule final : public Module {
public:
    // Larger than the 100 rounds a request makes. The count goes down at each attempt, so it would
    // have to grow if the number of rounds were raised past it.
    static constexpr int kAlways = 1000;

    explicit RecordingModule(std::vector<UNI::String> extensions) : Module(std::move(extensions)) {}
    // The module's thread calls the overrides and uses the members below, so it has to be stopped
    // before they are destroyed.
    ~RecordingModule() override { Shutdown(); }

    void UninstallCompletedWithError(int requestId, ERROR_CODE code) override {
        std::lock_guard lock(mutex_);
        reports_.emplace_back(requestId, code);
        changed_.notify_all();
    }
    // Taken before a request is posted, this count marks where that request's reports will begin.
    std::size_t ReportCount() {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }
    // Every report from the `from`th on, once the request's final (non-3)
    // code is among them. Identifiers are reused once freed.
    std::vector<std::pair<int, int>> WaitForFinal(int requestId, std::size_t from = 0) {
        std::unique_lock lock(mutex_);
        // The wait has a limit, so a missing report ends as a failed comparison instead of a hang.
        // The condition is looked up in the list itself, so a report that came before the wait is
        // found too.
        changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            for (std::size_t i = from; i < reports_.size(); ++i)
                if (reports_[i].first == requestId && reports_[i].second != kRetrying) return true;
            return false;
        });
        // Whatever has arrived is returned, after a time-out as well, and it may include reports
        // of other requests. The min keeps the start inside the list when from lies past its end.
        return {reports_.begin() + static_cast<long>(std::min(from, reports_.size())),
                reports_.end()};
    }
    // These three maps have no lock. A test fills them before it posts a request and reads them
    // after the final report; the mutex of the reports orders the two threads. They must not be
    // touched while a request is running.
    std::map<std::string, int> busy;
    std::set<std::string> broken;
    std::map<std::string, int> attempts;

protected:
    int UninstallChartTile(const UNI::String& name) override {
        const std::string key = name.toUtf8();
        // Counted before the outcome is chosen, so attempts includes the refused ones.
        ++attempts[key];
        if (broken.count(key)) return kRemovalFailed;
        // A count of 2 means that the first two attempts report the tile in use and the third
        // reaches the real store. A tile that is also in broken does not come this far.
        if (auto found = busy.find(key); found != busy.end() && found->second > 0) {
            --found->second;
            return kRemovalInUse;
        }
        return Module::UninstallChartTile(name);
    }
    // Works like the chart tile version and shares its maps, but does not look at broken: an image
    // can be made busy, not impossible to remove.
    int UninstallOverlayImage(Orvane::OrvTileOverlay& overlay,
                              const Orvane::DazDescriptor& image) override {
        const std::string key = image.name.toUtf8();
        ++attempts[key];
        if (auto found = busy.find(key); found != busy.end() && found->second > 0) {
            --found->second;
            return kRemovalInUse;
        }
        return Module::UninstallOverlayImage(overlay, image);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, int>> reports_;
};

// Region "A" spans 10 to 11 degrees north and east; the data set is the
// only one registered and writable, with an "ap" overlay set.
class TileUninstall : public testing::Test {
protected:
    void SetUp() override {
        // Regions, tile data sets and overlay data sets are registered for the whole process, so
        // regions left by another test are cleared before region A is loaded.
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        regionkml::KmlSpec spec;
        spec.code = "A";
        spec.rings = {regionkml::Square(10, 10, 11, 11)};
        const fs::path region = scratch / "A.erpd";
        regionkml::WriteFile(region, regionkml::Kml(spec));
        UNI::String code;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(region.string()), code));

        folder = UNI::String(data.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, Orvane::DataOrigin::Installed));
        fs::create_directories(data / "T08");
        fs::create_directories(data / "T32");
        UNI::String overlays(data.path().string() + "/");
        ASSERT_TRUE(Orvane::OrvTileOverlay::AddDataSet(overlays));
        module = std::make_unique<RecordingModule>(std::vector<UNI::String>{UNI::String("ap")});
        // Retries pause 250 milliseconds on the virtual clock. This is set before the first
        // request, so the tests with many rounds take no real time.
        module->SetRetryPause(250, &clock);
    }
    void TearDown() override {
        // The module goes first, because its thread works on the data sets that the next lines
        // remove.
        module.reset();
        // The same text as in SetUp, slash included, since the set is removed by its path.
        UNI::String overlays(data.path().string() + "/");
        Orvane::OrvTileOverlay::RemoveDataSet(overlays);
        OrvTile::RemoveDataSet(folder);
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
    }

    // Installs the chart tile of the grid cell at the point.
    std::string Tile(double lat, double lon, int grid = OrvTile::kGridT08) {
        const auto cell = tilefixture::CellAt(lat, lon, grid);
        const fs::path made = tilefixture::WriteTile(scratch.path(), cell);
        const fs::path file = scratch / (cell.name + ".qz2");
        // The file takes the name of its grid cell before it is installed; Installed later looks
        // for that same name.
        fs::rename(made, file);
        EXPECT_EQ(OrvTile::SingleInstall(UNI::String(file.string()), 1, nullptr, folder), 0);
        return cell.name;
    }
    bool Installed(const std::string& name) const {
        unsigned row = 0;
        unsigned column = 0;
        // The grid's name and the row give the folder. A tile lies at grid/row/name.qz2, so the
        // column is not needed for the path.
        const std::string grid = OrvTile::GetIndexes(UNI::String(name), row, column).toUtf8();
        return fs::exists(data / grid / std::to_string(row) / (name + ".qz2"));
    }
    // An "ap" image at the point, catalogued and installed.
    std::string Image(double lat, double lon) {
        OrvGeoPoint p;
        p.FromLatLon(lat, lon);
        const std::string name = vmh::TopDownTile::Encode(p, 7).toUtf8();
        Orvane::OrvTileOverlay overlay(UNI::String("ap"));
        // An image needs both an entry in the catalogue, found in the Overlay folder, and a file
        // on disk; this helper makes the two by hand.
        Orvane::OrvTilesOverlayCache catalogue(data.path().string() + "/Overlay/" +
                                               overlay.GetCatalogueName().toUtf8());
        Orvane::ApDescriptor ap;
        // The counter gives each image a package of its own, P1, P2 and so on, so a second image
        // in one test does not reuse the name of the first.
        ap.name = UNI::String("P") + UNI::String(std::to_string(++packages));
        ap.extent = Area(lat - 0.1, lon - 0.1, lat + 0.1, lon + 0.1);
        ap.editionDate = 20240101;
        Orvane::DazDescriptor daz{UNI::String(name)};
        daz.editionDate = 20240101;
        // The size matches the three characters written to the file below.
        daz.size = 3;
        ap.tiles.push_back(daz);
        EXPECT_TRUE(catalogue.InstallApDescriptor(ap));
        // Marks the image as installed, in addition to listing it; the date is a day after the
        // edition date.
        EXPECT_TRUE(catalogue.UpdateDazInstallationDate(UNI::String(name), 20240102));
        const fs::path file = data / "Overlay" / overlay.GetTileFolder().toUtf8() / (name + ".daz");
        fs::create_directories(file.parent_path());
        testsupport::WriteFileText(file, "daz");
        return name;
    }
    fs::path ImageFile(const std::string& name) const {
        Orvane::OrvTileOverlay overlay(UNI::String("ap"));
        return data / "Overlay" / overlay.GetTileFolder().toUtf8() / (name + ".daz");
    }
    // The request's reports, in order.
    std::vector<int> Run(const OrvGeoRect& area) {
        // The mark is taken before posting. Since identifiers are reused, the final report of an
        // earlier request with the same number could otherwise end the wait too soon.
        const std::size_t from = module->ReportCount();
        const int id = module->UninstallByArea(area);
        std::vector<int> codes;
        for (const auto& [reported, code] : module->WaitForFinal(id, from)) {
            if (reported == id) codes.push_back(code);
        }
        return codes;
    }

    testsupport::TempDir data;
    testsupport::TempDir scratch;
    UNI::String folder;
    int packages = 0;
    // Declared before the module, which holds a pointer to it, so the clock is destroyed after the
    // module.
    VirtualClock clock;
    std::unique_ptr<RecordingModule> module;
};

// The area at 30 degrees lies far from region A at 10 to 11. The request ends as done, and the
// empty attempts map shows that no removal was even tried.
TEST_F(TileUninstall, AnAreaOverTheOpenSeaTouchesNothing) {
    const std::string tile = Tile(30.1, 30.1);
    const std::string image = Image(30.1, 30.1);
    EXPECT_EQ(Run(Area(30, 30, 30.3, 30.3)), (std::vector<int>{Module::kDone}));
    EXPECT_TRUE(Installed(tile));
    EXPECT_TRUE(fs::exists(ImageFile(image)));
    EXPECT_TRUE(module->attempts.empty());
}

// Both T08 tiles and the image lie within 10.4 to 10.6. The T32 tile can go only once both T08
// tiles are gone, so it has to be dealt with after them.
TEST_F(TileUninstall, InsideARegionEveryT08GoesThenTheT32TheyLeftEmpty) {
    const std::string first = Tile(10.42, 10.42);
    const std::string second = Tile(10.52, 10.42);
    const std::string image = Image(10.45, 10.45);
    const std::string t32 = Tile(10.45, 10.45, OrvTile::kGridT32);
    EXPECT_EQ(Run(Area(10.4, 10.4, 10.6, 10.6)), (std::vector<int>{Module::kDone}));
    EXPECT_FALSE(Installed(first));
    EXPECT_FALSE(Installed(second));
    EXPECT_FALSE(Installed(t32));
    EXPECT_FALSE(fs::exists(ImageFile(image)));
}

TEST_F(TileUninstall, AT32HoldingAT08OutsideTheAreaIsKept) {
    const std::string inArea = Tile(10.42, 10.42);
    const std::string t32 = Tile(10.45, 10.45, OrvTile::kGridT32);
    const auto t32Cell = tilefixture::CellAt(10.45, 10.45, OrvTile::kGridT32);
    // A T08 inside the T32 but away from the area.
    double lat = 0;
    double lon = 0;
    // The upper right corner of the T32 cell, moved 0.05 degrees inwards, gives a point that is
    // still in the T32 but beyond the cleared area. The ASSERT_NE makes sure that it did not fall
    // into the first tile's cell.
    t32Cell.upperRight.ToLatLon(lat, lon);
    const std::string elsewhere = Tile(lat - 0.05, lon - 0.05);
    ASSERT_NE(elsewhere, inArea);
    EXPECT_EQ(Run(Area(10.4, 10.4, 10.45, 10.45)), (std::vector<int>{Module::kDone}));
    EXPECT_FALSE(Installed(inArea));
    EXPECT_TRUE(Installed(elsewhere));
    EXPECT_TRUE(Installed(t32));
}

TEST_F(TileUninstall, AcrossABorderTilesOutsideEveryRegionStay) {
    // Wholly east of the region: nothing may go.
    const std::string outside = Tile(10.5, 11.3);
    // The area reaches from 10.9 to 11.4 east, across the region's border at 11. Unlike the open
    // sea case it does touch the region, so a tile at 11.3 that has to stay is reported as nothing
    // eligible and not as done.
    EXPECT_EQ(Run(Area(10.45, 10.9, 10.6, 11.4)), (std::vector<int>{Module::kNothingEligible}));
    EXPECT_TRUE(Installed(outside));

    // One inside with it: that one goes, the code says some were kept.
    const std::string inside = Tile(10.5, 10.9);
    // The western edge moves to 10.85 so that the tile at 10.9 lies well inside the area. One tile
    // goes and one stays, which gives the third outcome, some kept.
    EXPECT_EQ(Run(Area(10.45, 10.85, 10.6, 11.4)), (std::vector<int>{Module::kSomeKept}));
    EXPECT_FALSE(Installed(inside));
    EXPECT_TRUE(Installed(outside));
}

TEST_F(TileUninstall, ATileInUseForEveryRoundEndsStillInUseAfterPausedRetries) {
    const std::string busy = Tile(10.5, 10.5);
    const std::string free = Tile(10.5, 10.6);
    module->busy[busy] = RecordingModule::kAlways;
    // One hundred rounds are expected: 99 that end in a retry report and a last one that gives the
    // final code. This agrees with the 100 attempts and the 99 pauses checked below, as no pause
    // follows the last round.
    std::vector<int> expected(99, Module::kRetrying);
    expected.push_back(Module::kStillInUse);
    EXPECT_EQ(Run(Area(10.45, 10.45, 10.55, 10.65)), expected);
    EXPECT_EQ(module->attempts[busy], 100);
    // The free tile went in the first round and was not tried again, so the later rounds take up
    // only what was in use.
    EXPECT_EQ(module->attempts[free], 1);
    EXPECT_TRUE(Installed(busy));
    EXPECT_FALSE(Installed(free));
    const auto waits = clock.Waits();
    ASSERT_EQ(waits.size(), 99u);
    for (const auto& wait : waits) EXPECT_EQ(wait, std::chrono::milliseconds(250));
}

TEST_F(TileUninstall, FilesFreedInALaterRoundAreRemovedAndTheRequestEndsDone) {
    const std::string tile = Tile(10.5, 10.5);
    const std::string image = Image(10.5, 10.5);
    // The tile is refused twice and the image once. Three retry reports are expected, the sum 2 +
    // 1 and not the larger of the two, so the tile's refusals and the image's are reported
    // separately.
    module->busy[tile] = 2;
    module->busy[image] = 1;
    EXPECT_EQ(
        Run(Area(10.45, 10.45, 10.55, 10.55)),
        (std::vector<int>{Module::kRetrying, Module::kRetrying, Module::kRetrying, Module::kDone}));
    EXPECT_FALSE(Installed(tile));
    EXPECT_FALSE(fs::exists(ImageFile(image)));
}

TEST_F(TileUninstall, AChartTileThatCannotGoEndsWithCodeFive) {
    const std::string broken = Tile(10.5, 10.5);
    const std::string fine = Tile(10.5, 10.6);
    module->broken.insert(broken);
    // The single code shows that a failed removal is not retried, unlike a tile in use. The other
    // tile still goes, so one failure does not stop the rest of the request.
    EXPECT_EQ(Run(Area(10.45, 10.45, 10.55, 10.65)), (std::vector<int>{Module::kChartTileFailed}));
    EXPECT_TRUE(Installed(broken));
    EXPECT_FALSE(Installed(fine));
}

TEST_F(TileUninstall, ShutdownRunsTheQueuedRequestsFirstAndFreesTheirIdentifiers) {
    const std::string first = Tile(10.5, 10.5);
    const std::string second = Tile(10.7, 10.7);
    const int a = module->UninstallByArea(Area(10.45, 10.45, 10.55, 10.55));
    const int b = module->UninstallByArea(Area(10.65, 10.65, 10.75, 10.75));
    EXPECT_NE(a, b);
    module->Shutdown();
    // Shutdown has already run both requests, so this finds the final report of b without waiting.
    // The list starts at the first report and shows a before b, the order in which they were
    // posted.
    const auto reports = module->WaitForFinal(b);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{a, Module::kDone}, {b, Module::kDone}}));
    EXPECT_FALSE(Installed(first));
    EXPECT_FALSE(Installed(second));
    // After the end, a request is dropped without a report.
    module->UninstallByArea(Area(10.45, 10.45, 10.55, 10.55));
    // The earlier final report of b is still in the list, so the call returns at once; a size of 2
    // means that nothing was added.
    EXPECT_EQ(module->WaitForFinal(b).size(), 2u);
}

// The uninstall controller of the engine runs the library's module: its
// outcomes reach the event bus under the controller's identifiers, from
// another thread than the caller's.
class UninstallController : public TileUninstall {
protected:
    // Filled by the bus handler on another thread and read by the test, hence the mutex. offCaller
    // starts true and turns false for good if one notification arrives on the caller's own thread.
    struct Outcomes {
        std::mutex mutex;
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        bool offCaller = true;
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> Outcome(const OrvGeoRect& area,
                                                               std::size_t count = 1) {
        // The order of the locals matters: the handler refers to outcomes and caller, so both are
        // declared before the subscriber and outlive it.
        Outcomes outcomes;
        const std::thread::id caller = std::this_thread::get_id();
        orv_bus::Detail::OrvSubscriber subscriber(*OrviBus::GetSharedBus());
        // Subscribed before the controller exists, so no outcome can be published unheard.
        subscriber.subscribe<TileUninstallController::sUninstallErrorNotification>(
            [&](const TileUninstallController::sUninstallErrorNotification& e) {
                std::lock_guard lock(outcomes.mutex);
                outcomes.got.emplace_back(e.errorCode, e.requestId);
                outcomes.offCaller = outcomes.offCaller && std::this_thread::get_id() != caller;
            });
        TileUninstallController controller(OrviBus::GetSharedBus());
        // The view's corners, turned: the bounding box is what is cleared.
        const OrvGeoPoint south(area.lowerLeft.x + (area.upperRight.x - area.lowerLeft.x) / 2,
                                area.lowerLeft.y);
        const OrvGeoPoint east(area.upperRight.x,
                               area.lowerLeft.y + (area.upperRight.y - area.lowerLeft.y) / 2);
        const OrvGeoPoint north(south.x, area.upperRight.y);
        const OrvGeoPoint west(area.lowerLeft.x, east.y);
        std::vector<std::int32_t> ids;
        for (std::size_t i = 0; i < count; ++i) {
            ids.push_back(controller.UninstallByArea(south, east, north, west, 45.0f));
        }
        // The notifications come later from another thread, so the count is polled. The lock is
        // taken anew in each check and released between them, which lets the handler add its
        // entry.
        EXPECT_TRUE(testsupport::Eventually([&] {
            std::lock_guard lock(outcomes.mutex);
            return outcomes.got.size() == count;
        }));
        std::lock_guard lock(outcomes.mutex);
        EXPECT_TRUE(outcomes.offCaller);
        for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
        std::vector<std::pair<std::int32_t, std::int32_t>> got = outcomes.got;
        // Identifiers are returned relative to the first one, so the expected values do not depend
        // on where the controller starts counting: 7 and 8 would become 0 and 1.
        for (auto& [code, id] : got) id -= ids.front();
        return got;
    }
};

TEST_F(UninstallController, AnAreaOverAChartTileAndAnOverlayImageRemovesBothAndReportsDone) {
    const std::string tile = Tile(10.5, 10.5);
    const std::string image = Image(10.5, 10.5);
    const std::string elsewhere = Tile(30.1, 30.1);
    // The pair holds the code and then the relative identifier, so {0, 0} is a request done with
    // the first number. The tile at 30.1 shows that the removal kept to the area.
    EXPECT_EQ(Outcome(Area(10.45, 10.45, 10.55, 10.55)),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
    EXPECT_FALSE(Installed(tile));
    EXPECT_FALSE(fs::exists(ImageFile(image)));
    EXPECT_TRUE(Installed(elsewhere));
}

TEST_F(UninstallController, AreasOutsideEveryRegionEndDoneInTheirOrder) {
    const std::string tile = Tile(30.1, 30.1);
    // The same area is posted twice; the second pair, {0, 1}, carries the next identifier and must
    // arrive after the first.
    EXPECT_EQ(Outcome(Area(30, 30, 30.3, 30.3), 2),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {0, 1}}));
    EXPECT_TRUE(Installed(tile));
}

}  // namespace orv_tile_uninstall_module_test
