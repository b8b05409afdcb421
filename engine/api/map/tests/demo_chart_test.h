#pragma once
// What the end-to-end tests over the real engine share: a portrait phone
// screen, the demo chart set installed in the program's app home as the app
// lays out installed tiles (T32/<row>/<tile>.qz2 with its description and
// coverage), and at the end neither those charts nor the tiles drawn from
// them left for the program's other tests.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/window/host_screen.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

namespace quenmar_test {

// Counts the map manager's finished and aborted drawings (told on the
// drawing side's threads).
struct DrawCounter : OrviMapManagerDelegate {
    void drawDidFinish() override { ++finished; }
    void drawDidAbort() override { ++aborted; }

    // Runs the main queue until the map shows what it was asked to: a tile
    // pass after the first `finishedBefore` has ended, and the text layer
    // (labels and point symbols, drawn on a context of its own, often after
    // the tiles) shows the current extents with no drawing of it running.
    // False when that takes longer than the safety net.
    bool RunUntilMapDrawn(OrviMapManager& manager, int finishedBefore = 0) const {
        const std::shared_ptr<OrviDrawingThread>& thread = manager.drawingThread();
        const bool drawn = host::main_queue::runUntil(
            [&] {
                return finished.load() > finishedBefore && !thread->isTextContextBusy() &&
                       thread->textDrawingsEnded() > 0 &&
                       thread->textLayerCurrentExtents() == thread->textExtents();
            },
            testsupport::kGenerousWait);
        host::main_queue::runUntilIdle();
        return drawn;
    }

    std::atomic<int> finished{0};
    std::atomic<int> aborted{0};
};

// Writes the demo chart set into folder (the app keeps installed charts in
// its home's "Library/Charts"), its parent folders made first.
inline void WriteDemoCharts(const std::string& folder) {
    demochart::DemoGeometry geometry;
    std::vector<demochart::DemoFile> files;
    std::string error;
    ASSERT_TRUE(demochart::LoadDemoGeometry(
        testsupport::SourcePath("tools/data/demo_coast.txt").string(), &geometry, &error))
        << error;
    ASSERT_TRUE(demochart::BuildDemoChartSet(geometry, &files, &error)) << error;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    ASSERT_TRUE(demochart::WriteDemoChartSet(files, folder, &error)) << error;
}

class DemoChartTest : public FacadeTest {
protected:
    // The phone's screen is 390 x 844 points at this many pixels a point.
    explicit DemoChartTest(double screenScale = 2) : screenScale_(screenScale) {}
    // Another device's screen of that size in points.
    DemoChartTest(host::UserInterfaceIdiom idiom, double widthPt, double heightPt,
                  double screenScale)
        : screenScale_(screenScale), idiom_(idiom), widthPt_(widthPt), heightPt_(heightPt) {}

    void SetUp() override {
        saved_ = UsePortraitScreen(idiom_, widthPt_, heightPt_, screenScale_);
        host::Screen::main().resetToDevice();
        InitializeGlobalContextVars();
        FacadeTest::SetUp();
        charts_ = Home() + "/Library/Charts";
        WriteDemoCharts(charts_);
    }

    // Lets the manager's tile cache finish writing and keeps its folder for
    // TearDown to remove; the manager stops telling its delegate.
    void ReleaseManager(OrviMapManager& manager) {
        manager.setDelegate(nullptr);
        if (manager.tileCache()) {
            (void)manager.tileCache()->waitUntilIdle(testsupport::kGenerousWait);
            cache_ = manager.tileCache()->directory();
        }
    }

    void TearDown() override {
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        host::RunLoop::main().discardPending();
        std::error_code ignored;
        std::filesystem::remove_all(charts_, ignored);
        if (!cache_.empty()) std::filesystem::remove_all(cache_, ignored);
        host::Device::Current().SetProfile(saved_);
        host::Screen::main().resetToDevice();
        InitializeGlobalContextVars();
    }

    std::string charts_;

private:
    double screenScale_;
    host::UserInterfaceIdiom idiom_ = host::UserInterfaceIdiom::kPhone;
    double widthPt_ = 390;
    double heightPt_ = 844;
    host::DeviceProfile saved_;
    std::string cache_;
};

}  // namespace quenmar_test
