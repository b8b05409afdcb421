#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/generous_wait.h"

namespace {

namespace fs = std::filesystem;

// The tile cache across a relaunch: the engine started over the map hooks,
// ended, and started again with the dictionary the app keeps between
// launches, each start drawing the same square with a counting drawer.
class MapRelaunchTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        saved_ = quenmar_test::UsePortraitScreen(host::UserInterfaceIdiom::kPhone, 390, 844);
        FacadeTest::SetUp();
        OrviRegisterMapHooks();
    }
    void TearDown() override {
        End();
        FacadeTest::TearDown();
        host::Device::Current().SetProfile(saved_);
        InitializeGlobalContextVars();
    }

    // A launch as the app makes it: the kept dictionary, the start, then
    // the chart screen listening for chart and setting changes.
    void Launch(const Quenmar::Dictionary& kept) {
        InitializeGlobalContextVars();
        quenmar_test::ConfigureAndStart(kept);
        manager_ = Quenmar::getMapManagerIstance();
        ASSERT_TRUE(manager_);
        manager_->drawingThread()->setTileDrawFunction(
            [this](OrviContext&, const GridElement&, const std::function<bool()>&) {
                ++draws_;
                return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
            });
        manager_->setListenForSensibleActions(true);
    }
    // The app's end: what it keeps of the engine, then the engine gone.
    Quenmar::Dictionary End() {
        if (!manager_) return {};
        const Quenmar::Dictionary kept = Quenmar::persistableParameters();
        manager_->setDelegate(nullptr);
        manager_.reset();
        host::main_queue::runUntilIdle();
        QuenmarResetForTests();
        return kept;
    }
    // Draws the same square every launch and waits for its cache writes.
    void DrawTheHarbour() {
        struct Finished : OrviMapManagerDelegate {
            void drawDidFinish() override { ++count; }
            std::atomic<int> count{0};
        } finished;
        manager_->setDelegate(&finished);
        ASSERT_TRUE(OrviContextManager::defaultManager()->waitForQueuedActions());
        manager_->setMetersPerUnits(20);
        manager_->mapViewNeedToSetGeoCenter({1000000, 5000000});
        ASSERT_TRUE(host::main_queue::runUntil([&] { return finished.count.load() >= 1; },
                                               testsupport::kGenerousWait));
        manager_->setDelegate(nullptr);
        ASSERT_TRUE(manager_->tileCache()->waitUntilIdle(testsupport::kGenerousWait));
    }
    // Every file of the cache with the time it was last written.
    static std::map<std::string, fs::file_time_type> CachedFiles() {
        std::map<std::string, fs::file_time_type> files;
        std::error_code error;
        const fs::path root = fs::path(quenmar_test::Home()) / "Library" / "TileCache";
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file()) files[it->path().string()] = it->last_write_time();
        }
        return files;
    }
    // The first launch over an empty cache: every tile drawn and written.
    Quenmar::Dictionary FirstLaunch() {
        std::error_code ignored;
        fs::remove_all(fs::path(quenmar_test::Home()) / "Library" / "TileCache", ignored);
        Launch({});
        DrawTheHarbour();
        version_ = manager_->getDBVersion();
        EXPECT_GT(draws_.load(), 0);
        written_ = CachedFiles();
        EXPECT_FALSE(written_.empty());
        draws_ = 0;
        return End();
    }

    std::shared_ptr<OrviMapManager> manager_;
    std::atomic<int> draws_{0};
    std::uint64_t version_ = 0;
    std::map<std::string, fs::file_time_type> written_;
    host::DeviceProfile saved_;
};

TEST_F(MapRelaunchTest, ARelaunchOverTheSameChartsAndSettingsShowsTheCachedTiles) {
    const Quenmar::Dictionary kept = FirstLaunch();
    Launch(kept);
    // The app applies its night mode again at every launch: the same mode.
    const auto mode = Quenmar::parameterValueForKey("displayMode");
    ASSERT_TRUE(mode);
    (void)Quenmar::setParameterValue(*mode, "displayMode");
    DrawTheHarbour();
    EXPECT_EQ(manager_->getDBVersion(), version_);
    EXPECT_EQ(draws_.load(), 0);
    // Not one file written again, none added, none removed.
    EXPECT_EQ(CachedFiles(), written_);
}

// Each real change of what the tiles show, made after the relaunch, starts
// a new generation: the square is drawn again and the old files go.
TEST_F(MapRelaunchTest, AChangeOfChartsOrDrawingSettingsDrawsTheTilesAgain) {
    struct Change {
        const char* what;
        std::function<void(OrviMapManager&)> make;
    };
    const Change changes[] = {
        {"night mode",
         [](OrviMapManager&) {
             ASSERT_TRUE(Quenmar::setParameterValue(Quenmar::Value::Integer(2), "displayMode"));
         }},
        {"depth unit",
         [](OrviMapManager&) {
             const auto unit = Quenmar::parameterValueForKey("depthUnit");
             const std::int64_t other = unit && unit->ToInteger().value_or(2) == 1 ? 2 : 1;
             ASSERT_TRUE(Quenmar::setParameterValue(Quenmar::Value::Integer(other), "depthUnit"));
         }},
        {"seabed areas",
         [](OrviMapManager&) {
             OrviMapSettings settings = Quenmar::mapSettings();
             settings.setSeabedAreaEnabled(!settings.seabedAreaEnabled());
             Quenmar::setMapSettings(settings);
         }},
        {"charts removed",
         [](OrviMapManager& manager) { manager.removeChartsForResort("harbour"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const Quenmar::Dictionary kept = FirstLaunch();
        Launch(kept);
        ASSERT_EQ(manager_->getDBVersion(), version_);
        change.make(*manager_);
        DrawTheHarbour();
        EXPECT_GT(manager_->getDBVersion(), version_);
        EXPECT_GT(draws_.load(), 0);
        for (const auto& [path, written] : CachedFiles()) {
            EXPECT_EQ(written_.count(path), 0u) << path;
        }
        End();
    }
}

}  // namespace
