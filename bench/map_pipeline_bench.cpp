// The map pipeline from a new centre to the last tile swapped in: the map
// manager's mapViewNeedToSetGeoCenter() until its drawing pass reports the
// end (drawDidFinish), with the tile cache off, over the demo chart set
// (tools/demochart) added as a chart. Passes alternate between 8 and 4
// metres a point over the Golden Gate, so each draws its whole grid again
// over the chart; two untimed passes first open the chart on every context.
// Screens: 390 x 844 points at scale 3 (1170 x 2532 pixels) and 1920 x 1080
// at scale 1; text layer empty ("mapStyle" 1) and drawn ("mapStyle" 0);
// tiles and labels at one pixel a point (the default) or at the screen's
// scale ("enableRetinaDisplayAreas" and "enableRetinaDisplayText" on).
//
// The bound is our own drawing, timed in the same run: every tile the pass
// drew, drawn again straight on one tile context (select, draw, image),
// summed and divided by the two tile contexts. Read the counter "ratio"
// (pipeline / bound of the same engine); its excess over 1 is the
// pipeline's overhead. The table printed at the end sets one side's run
// against the other's, which ran on another engine of the process, and the
// first engine of a process draws at another speed than a later one.
//
// The layer walks of the chart drawer hold the chart library's one
// read-cache lock while they read a layer (they let it go only while they
// rasterise a feature already read), so the two tile contexts cannot read
// layers at the same time. The counter lockShare is the part of the straight
// drawing spent under that lock (timed around the portrayal's lock), and
// ratioLocked sets the pipeline against the bound that this lock allows: the
// locked part summed, the rest divided by the two contexts.
//
// The counter ratioBoth sets the pipeline against the same tiles drawn
// straight on both contexts at once, one thread each: its excess over 1 is
// what the pipeline adds to two contexts drawing side by side, without the
// slow-down that two drawings at once meet on the machine.
//
// The process's peak resident memory after the passes is reported as the
// counter peakMB. It only grows within a process, so it is the figure of a
// case only when that case runs alone, one process per case:
//   map_pipeline_bench --benchmark_filter='^ours_pass/screen:0/mapStyle:1/retina:0/'
// (screen 0 is the phone, 1 the 1920 x 1080 screen; mapStyle 1 leaves the
// text layer empty; retina 1 turns both retina parameters on). With more
// cases in one process, peakMB is only the largest so far.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/tests/support/quenmar_test_hooks.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_screen.h"
#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Screen {
    double widthPt;
    double heightPt;
    double scale;
};
const Screen kScreens[] = {{390, 844, 3}, {1920, 1080, 1}};

// The demo chart set, written once into a temporary home.
const std::string& Home() {
    static const std::string home = [] {
        std::string pattern = (fs::temp_directory_path() / "map-pipeline-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        host::AppHome::SetSharedRoot(pattern + "/home");
        host::AppHome::Shared().CreateLayout();
        demochart::DemoGeometry geometry;
        std::vector<demochart::DemoFile> files;
        std::string error;
        if (!demochart::LoadDemoGeometry(QUENMAR_DEMO_GEOMETRY, &geometry, &error) ||
            !demochart::BuildDemoChartSet(geometry, &files, &error) ||
            !demochart::WriteDemoChartSet(files, pattern + "/charts", &error)) {
            std::fprintf(stderr, "demo charts: %s\n", error.c_str());
            std::abort();
        }
        return pattern;
    }();
    return home;
}

std::vector<std::string> ChartFiles() {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(Home() + "/charts")) {
        if (entry.path().extension() == ".qz2") out.push_back(entry.path().string());
    }
    return out;
}

// Time this thread spent holding the read-cache lock while measuring is
// on; the lock is not recursive through the portrayal's seam.
thread_local bool tMeasuringLock = false;
thread_local Clock::time_point tLockTaken;
thread_local double tLockHeld = 0;

void TimedLock() {
    Orvane::PltkDefaultChartAccess().lock_cache();
    if (tMeasuringLock) tLockTaken = Clock::now();
}
void TimedUnlock() {
    if (tMeasuringLock)
        tLockHeld += std::chrono::duration<double>(Clock::now() - tLockTaken).count();
    Orvane::PltkDefaultChartAccess().unlock_cache();
}

void InstallTimedLock() {
    static const Orvane::PltkChartAccess table = [] {
        Orvane::PltkChartAccess t = Orvane::PltkDefaultChartAccess();
        t.lock_cache = TimedLock;
        t.unlock_cache = TimedUnlock;
        return t;
    }();
    (void)Orvane::PltkSetChartAccess(&table);
}

struct Delegate : OrviMapManagerDelegate {
    void drawDidFinish() override { ++finished; }
    int finished = 0;
};

// One started engine on one screen with the charts added and the drawing
// recorded: the elements each pass drew.
class World {
public:
    World(const Screen& screen, int mapStyle, bool retina) {
        Home();
        host::DeviceProfile profile = host::MachineDeviceProfile();
        profile.idiom = screen.widthPt < 600 ? host::UserInterfaceIdiom::kPhone
                                             : host::UserInterfaceIdiom::kPad;
        profile.screenWidthPt = screen.widthPt;
        profile.screenHeightPt = screen.heightPt;
        profile.screenScale = screen.scale;
        host::Device::Current().SetProfile(profile);
        host::Screen::main().resetToDevice();
        InitializeGlobalContextVars();
        QuenmarResetForTests();
        QuenmarClearHooksForTests();
        Quenmar::setDefaultParameters({{"enableMapCaching", Quenmar::Value::Bool(false)},
                                       {"mapStyle", Quenmar::Value::Integer(mapStyle)},
                                       {"enableRetinaDisplayAreas", Quenmar::Value::Bool(retina)},
                                       {"enableRetinaDisplayText", Quenmar::Value::Bool(retina)}});
        Quenmar::configure(
            R"({"platform":"ios","server_url":"https://mobile-alpha.example.net/"})");
        OrviRegisterMapHooks();
        Quenmar::start();
        InstallTimedLock();
        manager = Quenmar::getMapManagerIstance();
        if (!manager) {
            std::fprintf(stderr, "no map manager (started %d)\n", Quenmar::isStarted() ? 1 : 0);
            std::abort();
        }
        manager->setDelegate(&delegate);
        for (const std::string& chart : ChartFiles()) Quenmar::addChart(chart, "demo", true);
        manager->drawingThread()->setTileDrawFunction(
            [this](OrviContext& context, const GridElement& element,
                   const std::function<bool()>& cancelled) {
                host::ImageRef image = OrviDrawTileOnContext(context, element, cancelled);
                std::lock_guard lock(mutex);
                ++attempts;
                if (!image) ++empty;
                drawn.push_back(element);
                return image;
            });
        Orvane::OrvGeoPoint point;
        point.FromLatLon(37.81, -122.47);
        centre = {static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y)};
        // The chart opened on every context: one pass at each zoom before
        // the timed ones.
        (void)Pass();
        (void)Pass();
    }
    ~World() {
        manager->setDelegate(nullptr);
        manager.reset();
        host::main_queue::runUntilIdle();
        QuenmarResetForTests();
        QuenmarClearHooksForTests();
        (void)Orvane::PltkSetChartAccess(nullptr);
    }

    // One pass: the centre at the other of two zooms, so that every tile of
    // the grid is drawn again over the chart, until the end.
    double Pass() {
        {
            std::lock_guard lock(mutex);
            drawn.clear();
        }
        flip = !flip;
        const int before = delegate.finished;
        manager->setMetersPerUnits(flip ? 8 : 4);
        const auto start = Clock::now();
        manager->mapViewNeedToSetGeoCenter(centre);
        if (!host::main_queue::runUntil([&] { return delegate.finished > before; },
                                        std::chrono::seconds(30))) {
            std::fprintf(stderr, "the drawing pass did not end: %d drawings, %d empty\n", attempts,
                         empty);
            std::abort();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // The same tiles drawn straight on one context: the time, and in locked
    // the part of it spent under the read-cache lock.
    double Straight(double& locked) {
        std::vector<GridElement> elements;
        {
            std::lock_guard lock(mutex);
            elements = drawn;
        }
        const auto contexts = manager->getTileDrawingContextArray();
        OrviContext& context = *contexts.front();
        tLockHeld = 0;
        tMeasuringLock = true;
        const auto start = Clock::now();
        for (const GridElement& e : elements) {
            (void)OrviDrawTileOnContext(context, e, [] { return false; });
        }
        const double straight = std::chrono::duration<double>(Clock::now() - start).count();
        tMeasuringLock = false;
        locked = tLockHeld;
        return straight;
    }

    // The same tiles drawn straight on both contexts at once, each on a
    // thread of its own taking every other tile: what two contexts give
    // without the pipeline around them.
    double StraightOnBoth() {
        std::vector<GridElement> elements;
        {
            std::lock_guard lock(mutex);
            elements = drawn;
        }
        const auto contexts = manager->getTileDrawingContextArray();
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (std::size_t c = 0; c < contexts.size(); ++c) {
            threads.emplace_back([&, c] {
                for (std::size_t i = c; i < elements.size(); i += contexts.size())
                    (void)OrviDrawTileOnContext(*contexts[c], elements[i], [] { return false; });
            });
        }
        for (std::thread& t : threads) t.join();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::size_t contextCount() { return manager->getTileDrawingContextArray().size(); }

    std::shared_ptr<OrviMapManager> manager;
    Delegate delegate;
    std::mutex mutex;
    std::vector<GridElement> drawn;
    OrviMercatorPoint centre{0, 0};
    bool flip = false;
    int attempts = 0;
    int empty = 0;
};

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The resident memory now (VmRSS), 0 when it cannot be read.
double ResidentMB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb / 1024.0;
}

// Ours: the pipeline; peer: the bound of the same tiles.
void Run(benchmark::State& state, bool pipeline) {
    const Screen& screen = kScreens[state.range(0)];
    // What the process held before the engine started (libraries, the demo
    // charts written once): the part of peakMB that is not the map's.
    Home();
    const double before = ResidentMB();
    World world(screen, static_cast<int>(state.range(1)), state.range(2) != 0);
    std::size_t tiles = 0;
    double passes = 0;
    double bounds = 0;
    double straights = 0;
    double lockedTotal = 0;
    double both = 0;
    const auto contexts = static_cast<double>(world.contextCount());
    for (auto _ : state) {
        const double pass = world.Pass();
        double locked = 0;
        const double straight = world.Straight(locked);
        const double bound = straight / contexts;
        tiles = world.drawn.size();
        passes += pass;
        bounds += bound;
        straights += straight;
        lockedTotal += locked;
        both += world.StraightOnBoth();
        state.SetIterationTime(pipeline ? pass : bound);
    }
    // The ratio of one process's engine: the first engine of a process
    // draws at another speed than a later one (process-wide drawer state),
    // so the two sides' own times are compared only within a case.
    if (bounds > 0) state.counters["ratio"] = passes / bounds;
    if (both > 0) state.counters["ratioBoth"] = passes / both;
    if (straights > 0) {
        state.counters["lockShare"] = lockedTotal / straights;
        state.counters["ratioLocked"] =
            passes / (lockedTotal + (straights - lockedTotal) / contexts);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["tilePx"] = static_cast<double>(CHART_SQUARE_SIDE) * DEVICE_SCREEN_SCALE;
    state.counters["peakMB"] = PeakResidentMB();
    state.counters["startMB"] = before;
}

void ours_pass(benchmark::State& state) { Run(state, true); }
void floor_pass(benchmark::State& state) { Run(state, false); }

// Args: screen (0 phone at scale 3, 1 1920 x 1080), map style (1 empty text
// layer), retina (1: both retina parameters on).
BENCHMARK(ours_pass)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->ArgNames({"screen", "mapStyle", "retina"})
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(floor_pass)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->ArgNames({"screen", "mapStyle", "retina"})
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("ours_", "floor_",
                                        "pipeline time / own drawing on two tile contexts");
    return bench::RunWithReporter(argc, argv, reporter);
}
