// The terrain library's pictures of a relief against GDAL's programs on the
// same grid, as ratios in one run: the shading and the height map of 8 x 8
// tiles painted into 512 x 512 pixels (Dam_DrawShadingTexture,
// Dam_DrawHeightmapTexture) against `gdaldem hillshade` and `gdaldem
// color-relief`, and the contour lines at one interval (Dam_DrawContourLines)
// against `gdal_contour`. The relief is the terrain writer's, also written as
// an ESRI ASCII grid of 1025 x 1025 samples for GDAL. GDAL works in a child
// process, so the real-time column is the ratio to read (child_cpu_ms gives
// GDAL's own CPU time); GDAL's times include starting its program, which
// Startup_GdalInfo shows alone.
//
// The two sides do not do the same work: ours decodes the relief's tiles,
// which the terrain writer rendered in advance, where GDAL parses a text grid
// and starts a process each time. The ratios are a yardstick of where the
// terrain library stands, not a comparison of equal work, and are titled so.
//
// The terrain drawer's hill shading of a relief of 4 x 4 tiles installed as a
// terrain dataset of the embedded data folder, drawn over a 512 x 512 view
// (OrvDrawDam::Draw), against `gdaldem hillshade` on that relief's grid.
//
// With no peer: Dam_GetZProfile of 1,000 points across the dataset, and the
// 3-D camera's evaluation (culling, distances, resolution) of 10,000 quad
// tiles.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/draw/orv_draw_dam.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/pixel_format.h"
#include "engine/tiles/orv_dam_manager.h"
#include "engine/tiles/terrain/dam_api.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/uv_camera.h"
#include "tools/terrainwriter/terrain_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kLevels = 7;        // 128 grid steps of 32 m a tile: 4,096 m
constexpr int32_t kOutputSide = 512;  // pixels
constexpr float kInterval = 5.0f;     // contour interval, units
constexpr double kOriginX = 1.0e6;    // Mercator metres
constexpr double kOriginY = 5.0e6;

const float kLevelsOfPalette[5] = {-40.0f, -15.0f, 0.0f, 15.0f, 40.0f};
const uint8_t kPaletteColours[12] = {20, 50, 150, 90, 150, 220, 70, 150, 60, 170, 120, 60};

struct ContextDeleter {
    void operator()(DamContext* c) const { Dam_DestroyDamLibContext(c); }
};

// A dataset of tiles x tiles, its ESRI ASCII grid and GDAL's colour table,
// written once; installed into the embedded data folder when asked.
struct Relief {
    fs::path folder;
    std::unique_ptr<DamContext, ContextDeleter> context;
    double rect[4] = {};  // world coordinates
    bool ok = false;
    bool installed = false;  // in the embedded data folder, for the drawer

    Relief(int32_t tiles, const char* name, bool install) {
        folder = fs::temp_directory_path() /
                 ("dam_gdal_bench." + std::to_string(::getpid()) + "." + name);
        fs::create_directories(folder);
        const int32_t samples = tiles * (1 << kLevels) + 1;
        terrainwriter::DatasetSpec spec;
        spec.columns = spec.rows = tiles;
        spec.levels = kLevels;
        // Tiles of 4,096 Mercator metres, as the datasets manager sizes its
        // tile selections, placed where the drawer finds them over a view;
        // super-tiles of 2 x 2 tiles, as the manager installs them.
        spec.step = 32;
        spec.originX = kOriginX;
        spec.originY = kOriginY;
        spec.superColumns = spec.superRows = 2;
        spec.heights = terrainwriter::GeneratedRelief(samples, samples, 11);
        spec.tile.blockSize = 4096;  // the datasets manager's cache slots
        // Maps of twice the drawn width: decoded at half their size.
        spec.tile.heightMapSize = 2 * kOutputSide / tiles;
        spec.tile.shadingSize = 2 * kOutputSide / tiles;
        terrainwriter::Dataset data;
        std::string error;
        if (!terrainwriter::BuildDataset(spec, &data, &error) ||
            !terrainwriter::WriteDataset(data, folder.string(), "set", &error)) {
            std::fprintf(stderr, "terrain writer: %s\n", error.c_str());
            return;
        }
        WriteAsciiGrid(spec);
        WriteColourTable();
        context.reset(Dam_InitDamLibContext(1 << 20, nullptr, 1024, 16384, nullptr));
        if (context == nullptr ||
            Dam_OpenDataset(context.get(), (folder / "set.dds").c_str()) != 1 ||
            Dam_SetDataPath(context.get(), (folder.string() + "/").c_str()) != 1 ||
            Dam_SetHeightMap(context.get(), 4, kLevelsOfPalette, kPaletteColours) != 1)
            return;
        Dam_GetDatasetExtents(context.get(), &rect[0], &rect[1], &rect[2], &rect[3]);
        installed = install && Install(data);
        ok = !install || installed;
    }
    ~Relief() {
        context.reset();
        if (installed) Orvane::OrvDamManager::UninstallDataset(UNI::String("relief"));
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Writes the dataset once more as "relief" into a downloads folder and
    // installs it with its super-tiles into the embedded data folder.
    bool Install(const terrainwriter::Dataset& data) const {
        const fs::path downloads = folder / "downloads";
        const fs::path embedded = folder / "embedded";
        fs::create_directories(downloads);
        fs::create_directories(embedded);
        std::string error;
        if (!terrainwriter::WriteDataset(data, downloads.string(), "relief", &error)) return false;
        Orvane::OrvGlobalSettings::GetInstance().SetEmbeddedDataPath(
            UNI::String((embedded.string() + "/").c_str()));
        using Orvane::OrvDamManager;
        const UNI::String from(downloads.string().c_str());
        if (OrvDamManager::InstallDataset(
                from,
                OrvDamManager::DatasetInfo{UNI::String("relief"),
                                           Velmarsh::UTL::DateTime(2024, 1, 1, 0, 0, 0, 0)}) != 0)
            return false;
        std::vector<OrvDamManager::TileInfo> missing;
        const Orvane::OrvGeoRect area(rect[0], rect[1], rect[2], rect[3]);
        if (OrvDamManager::GetMissingTilesInRect(area, missing) != 1 || missing.empty())
            return false;
        for (const auto& tile : missing)
            if (OrvDamManager::InstallTile(from, tile) != 1) return false;
        return true;
    }

    void WriteAsciiGrid(const terrainwriter::DatasetSpec& spec) const {
        const terrainwriter::HeightGrid& g = spec.heights;
        std::ofstream f(folder / "relief.asc");
        f << "ncols " << g.width << "\nnrows " << g.height << "\nxllcorner " << spec.originX
          << "\nyllcorner " << spec.originY << "\ncellsize " << spec.step
          << "\nNODATA_value -99999\n";
        for (int32_t y = g.height - 1; y >= 0; --y) {  // rows from the north
            for (int32_t x = 0; x < g.width; ++x) f << (x ? " " : "") << g.At(x, y) / 8.0;
            f << '\n';
        }
    }

    void WriteColourTable() const {
        // The same bands as the library's palette, as GDAL's exact-band table.
        std::ofstream f(folder / "colours.txt");
        for (int32_t i = 0; i < 4; ++i)
            f << kLevelsOfPalette[i] << ' ' << int{kPaletteColours[3 * i]} << ' '
              << int{kPaletteColours[3 * i + 1]} << ' ' << int{kPaletteColours[3 * i + 2]} << '\n';
        f << kLevelsOfPalette[4] << " 170 120 60\nnv 0 0 0\n";
    }
};

// 8 x 8 tiles, a grid of 1025 x 1025 samples: large enough that GDAL's work
// outweighs its start.
Relief& TheRelief() {
    static Relief relief(8, "large", false);
    return relief;
}

// 4 x 4 tiles (513 x 513 samples): the tiles of one view whose blocks all
// fit the drawer's block cache, as the drawer asks.
Relief& DrawerRelief() {
    static Relief relief(4, "drawer", true);
    return relief;
}

// The CPU seconds of the programs that Run waited for.
double gChildCpuSeconds = 0.0;

// Runs a program with its arguments (no shell) and waits for it.
bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    gChildCpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The programs' own CPU time a run, which the CPU column (this process only)
// leaves out.
void ChildCpuCounter(benchmark::State& state) {
    if (state.iterations() > 0)
        state.counters["child_cpu_ms"] =
            gChildCpuSeconds * 1e3 / static_cast<double>(state.iterations());
}

struct Texture {
    std::vector<uint8_t> bytes;
    DamTexture t;
    Texture(int32_t side, int32_t bpp) : bytes(static_cast<size_t>(side) * side * bpp) {
        t.width = t.height = side, t.bytesPerPixel = static_cast<uint8_t>(bpp);
        t.data = bytes.data();
    }
};

void Ours_Hillshade(benchmark::State& state) {
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    Texture out(kOutputSide, 1), work(2 * kOutputSide, 1);
    for (auto _ : state) {
        if (Dam_DrawShadingTexture(r.context.get(), r.rect, &out.t, 0, &work.t, 1) != 0)
            return state.SkipWithError("shading failed");
        benchmark::DoNotOptimize(out.bytes.data());
    }
}

void GdalHillshadeOf(benchmark::State& state, Relief& r) {
    gChildCpuSeconds = 0.0;
    if (!r.ok) return state.SkipWithError("no relief");
    const std::string in = (r.folder / "relief.asc").string();
    const std::string out = (r.folder / "hillshade.tif").string();
    for (auto _ : state)
        if (!Run({"gdaldem", "hillshade", "-q", in, out}))
            return state.SkipWithError("gdaldem hillshade failed");
    ChildCpuCounter(state);
}

void Gdal_Hillshade(benchmark::State& state) { GdalHillshadeOf(state, TheRelief()); }
void Gdal_DrawerHillshade(benchmark::State& state) { GdalHillshadeOf(state, DrawerRelief()); }

void Ours_ColourRelief(benchmark::State& state) {
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    Texture out(kOutputSide, 4), work(2 * kOutputSide, 1);
    for (auto _ : state) {
        if (Dam_DrawHeightmapTexture(r.context.get(), r.rect, &out.t, 1, 0, &work.t, 1) != 0)
            return state.SkipWithError("height map failed");
        benchmark::DoNotOptimize(out.bytes.data());
    }
}

void Gdal_ColourRelief(benchmark::State& state) {
    gChildCpuSeconds = 0.0;
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    const std::string in = (r.folder / "relief.asc").string();
    const std::string colours = (r.folder / "colours.txt").string();
    const std::string out = (r.folder / "relief.tif").string();
    for (auto _ : state)
        if (!Run({"gdaldem", "color-relief", "-q", "-exact_color_entry", in, colours, out}))
            return state.SkipWithError("gdaldem color-relief failed");
    ChildCpuCounter(state);
}

void Ours_Contours(benchmark::State& state) {
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    Texture out(kOutputSide, 4);
    const float intervals[1] = {kInterval};
    const uint32_t colours[1] = {0xFF000000u};
    for (auto _ : state) {
        const int32_t code = Dam_DrawContourLines(r.context.get(), r.rect, &out.t, 1, 1, intervals,
                                                  colours, nullptr, 0, nullptr, 0);
        if (code < 0) return state.SkipWithError("contours failed");
        benchmark::DoNotOptimize(out.bytes.data());
    }
}

void Gdal_Contours(benchmark::State& state) {
    gChildCpuSeconds = 0.0;
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    const std::string in = (r.folder / "relief.asc").string();
    const fs::path out = r.folder / "contours.geojson";
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove(out, ignored);  // gdal_contour refuses an existing output
        if (!Run({"gdal_contour", "-q", "-f", "GeoJSON", "-i", std::to_string(kInterval), in,
                  out.string()}))
            return state.SkipWithError("gdal_contour failed");
    }
    ChildCpuCounter(state);
}

// The drawer over a 512 x 512 view of the whole relief at zoom level 5.
void Ours_DrawerHillshade(benchmark::State& state) {
    Relief& r = DrawerRelief();
    if (!r.ok || !r.installed) return state.SkipWithError("no installed relief");
    Orvane::OrvDrawDam drawer(kOutputSide, kOutputSide, true, 1);
    const Orvane::OrvGeoRect view(r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
    for (auto _ : state) {
        if (drawer.Draw(view, 5, Orvane::OrvDrawDam::kHillShading,
                        Velmarsh::Daz::Image::PixelFormat::Indexed8) != Orvane::OrvDrawDam::kDrawn)
            return state.SkipWithError("the drawer drew nothing");
        benchmark::DoNotOptimize(drawer.GetImage().pixels);
    }
}

// GDAL's share that is only starting a program.
void Startup_GdalInfo(benchmark::State& state) {
    gChildCpuSeconds = 0.0;
    for (auto _ : state)
        if (!Run({"gdalinfo", "--version"})) return state.SkipWithError("gdalinfo did not start");
    ChildCpuCounter(state);
}

BENCHMARK(Ours_Hillshade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal_Hillshade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_ColourRelief)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal_ColourRelief)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_Contours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal_Contours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_DrawerHillshade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal_DrawerHillshade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Startup_GdalInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 heights along a diagonal and back across the dataset.
void Profile_1000Points(benchmark::State& state) {
    Relief& r = TheRelief();
    if (!r.ok) return state.SkipWithError("no relief");
    const double xs[3] = {r.rect[0] + 1, r.rect[2] - 1, r.rect[0] + 1};
    const double ys[3] = {r.rect[1] + 1, r.rect[3] - 1, r.rect[3] - 1};
    std::vector<float> heights(1000);
    for (auto _ : state) {
        if (Dam_GetZProfile(r.context.get(), xs, ys, 3, 1000, 0, heights.data(), nullptr,
                            nullptr) != 0)
            return state.SkipWithError("profile failed");
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(Profile_1000Points)->Unit(benchmark::kMicrosecond);

// 100 x 100 quad tiles of 10 km with some relief, seen from 20 km up at a
// slant: every tile evaluated afresh each round.
void Camera_Cull10000QuadTiles(benchmark::State& state) {
    uv::CCamera camera;
    camera.SetVFov(60.0);
    camera.SetViewport(1024, 768);
    camera.SetNearFarPlane(50.0, 2.0e6);
    camera.SetPos({500000.0, 20000.0, -100000.0});
    camera.SetRot(30.0, 330.0);
    uv::CQuadTileOwner owner;
    std::vector<uv::CQuadTile> tiles(10000);
    for (int32_t i = 0; i < 10000; ++i) {
        const double x = (i % 100) * 10000.0, z = -(i / 100) * 10000.0;
        const double top = 200.0 * ((i * 7919) % 13);
        uv::CQuadTile& t = tiles[static_cast<size_t>(i)];
        t.owner = &owner;
        t.geometryBox = {x, x + 10000.0, -50.0, top, z - 10000.0, z};
        t.cullingBox = t.geometryBox;
        t.extent = {0, 0, x, -z, x + 10000.0, -z + 10000.0};
    }
    int64_t inView = 0;
    for (auto _ : state) {
        for (uv::CQuadTile& t : tiles) {
            t.statusId = 0;
            camera.UpdateTileProp(&t);
            inView += t.inView;
        }
    }
    state.counters["in_view"] =
        static_cast<double>(inView) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 10000);
}

BENCHMARK(Camera_Cull10000QuadTiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter(
        "Ours_", "Gdal_",
        "yardstick, not equal work: terrain library time (tiles rendered in advance) / GDAL "
        "program time (a text grid parsed, the program started)");
    return bench::RunWithReporter(argc, argv, reporter);
}
