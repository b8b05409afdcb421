// The terrain library: JpegDecompress of the terrain writer's height maps at
// 1/1 to 1/8 of their size against libjpeg-turbo's own scaled decode of the
// same streams (the TurboJPEG API), as ratios in one run; and the mesh
// refinement of a moving camera over four tiles in triangles a second, with
// the block cache's hit rate (no peer).

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_image.h"
#include "engine/tiles/terrain/dam_refine.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace {

// Divides evenly by each scale the decode benchmarks register: 512 / 8 = 64.
constexpr int32_t kMapSidePx = 512;

// The dataset is built on the first call and its first tile's JPEG kept in a static, so both
// decoders read identical bytes, and because they call this before their loops, the building is
// not timed.
const std::vector<uint8_t>& HeightMap() {
    static const std::vector<uint8_t> jpeg = [] {
        terrainwriter::DatasetSpec spec;
        spec.levels = 7;
        spec.tile.blockSize = 16384;
        spec.tile.heightMapSize = kMapSidePx;
        terrainwriter::Dataset data;
        std::string error;
        if (!terrainwriter::BuildDataset(spec, &data, &error)) std::abort();
        return data.tiles[0].heightMapJpeg;
    }();
    return jpeg;
}

void Ours_Decode(benchmark::State& state) {
    const auto& jpeg = HeightMap();
    // The argument is the denominator of the scale: 4 gives 512 / 4 = 128 pixels a side and a
    // buffer of 128 * 128 = 16384 bytes, one per gray sample.
    const int64_t side = kMapSidePx / state.range(0);
    std::vector<uint8_t> out(static_cast<size_t>(side * side));
    for (auto _ : state) {
        JpegParams p;
        p.width = p.height = side;
        p.components = 1;
        p.source = jpeg.data();
        p.sourceLength = static_cast<int64_t>(jpeg.size());
        p.destination = out.data();
        p.capacity = static_cast<int64_t>(out.size());
        if (!JpegDecompress(&p)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
}

void Turbo_Decode(benchmark::State& state) {
    const auto& jpeg = HeightMap();
    const int side = kMapSidePx / static_cast<int>(state.range(0));
    std::vector<uint8_t> out(static_cast<size_t>(side) * side);
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        // TurboJPEG derives its scaling factor from the requested width and height. Pitch 0 means
        // tightly packed rows, which matches the side * side buffer.
        if (tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(),
                          side, 0, side, TJPF_GRAY, TJFLAG_FASTDCT) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(handle);
}

// Both sides take the same arguments, so a pair such as Ours_Decode/4 and Turbo_Decode/4 differs
// by prefix alone.
BENCHMARK(Ours_Decode)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(Turbo_Decode)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

// Four tiles of 129 x 129 samples in compressed blocks; a cache of 96 slots,
// fewer than the tiles' blocks, so that the flight evicts and reloads.
void Refine_MovingCamera(benchmark::State& state) {
    // The process id keeps simultaneous runs from writing into, or deleting, each other's dataset.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dam_terrain_bench." + std::to_string(::getpid()));
    terrainwriter::DatasetSpec spec;
    // 2 x 2 gives the four tiles that the loops over t below count on.
    spec.columns = spec.rows = 2;
    spec.levels = 7;
    spec.step = 4;
    spec.tile.blocks = terrainwriter::BlockKind::kCompressed;
    spec.tile.blockSize = 2048;
    terrainwriter::Dataset data;
    std::string error;
    if (!terrainwriter::BuildDataset(spec, &data, &error) ||
        !terrainwriter::WriteDataset(data, folder.string(), "set", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* ctx = new DamContext;
    DamContext_DamContext(ctx);
    // The slot size repeats spec.tile.blockSize; 96 slots of 2048 bytes hold 196608 bytes.
    InitBlockCache(ctx, 96, 2048, nullptr);
    DatasetMgr* mgr = ctx->datasetMgr;
    DatasetMgr_OpenDataset(mgr, ctx, (folder / "set.dds").c_str());
    DatasetMgr_SetDataPath(mgr, (folder.string() + "/").c_str());
    for (int32_t t = 0; t < 4; ++t) DatasetMgr_LoadTile(mgr, ctx, t);
    // Counted in vertices of three int32_t each. The tiles write to the same buffer in turn, since
    // just their counts are used.
    const int32_t capacity = 200000;
    std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3);
    DamCamera* cam = ctx->camera;
    DamCamera_SetViewDirection(cam, 0.3f, 0.8f, -0.5f);
    cam->screenError = 8;
    int64_t triangles = 0;
    int32_t frame = 0;
    for (auto _ : state) {
        // A circle over the dataset, 64 frames a turn, 40 units up.
        const double a = frame++ * 6.283185307179586 / 64;
        // Positions are in eighths of a unit: the radius of 300 units becomes 2400. Frame 16 has a
        // = pi / 2, which puts the camera at (0, 2400, 320).
        cam->pos[0] = static_cast<int32_t>(8 * 300 * std::cos(a));
        cam->pos[1] = static_cast<int32_t>(8 * 300 * std::sin(a));
        cam->pos[2] = 8 * 40;
        // (-sin, cos) is the tangent of the circle, so the camera looks along its flight and
        // downwards. Frame 0 stands at (2400, 0, 320) and looks towards (0, 1, -0.4).
        DamCamera_SetViewDirection(cam, static_cast<float>(-std::sin(a)),
                                   static_cast<float>(std::cos(a)), -0.4f);
        // Begun once a frame, so the four tiles belong to one refinement; blocks are released
        // after the last of them.
        Dam_BeginNewRefinement(ctx);
        for (int32_t t = 0; t < 4; ++t)
            triangles +=
                DamTile_RefineTileMesh_Fix(DatasetMgr_GetLoadedTile(mgr, t), ctx, nullptr,
                                           vertices.data(), nullptr, nullptr, 0, capacity) /
                3;
        DamTile_ReleaseUnusedBlocks(ctx, 48);
    }
    // A reference into the context, so the counters must be worked out before the context is
    // destroyed.
    const DamBlockCache& cache = ctx->blockCache;
    state.counters["triangles_per_s"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
    // 1000 lookups with 50 misses give 0.95; without lookups the rate is 0 instead of a division
    // by zero.
    state.counters["cache_hit_rate"] =
        cache.lookups ? 1.0 - static_cast<double>(cache.misses) / static_cast<double>(cache.lookups)
                      : 0.0;
    DamContext_Destructor(ctx);
    // The error_code overload reports failure without throwing, so a failed cleanup does not end
    // the run.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(Refine_MovingCamera)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Turbo_",
                                        "our JpegDecompress time / libjpeg-turbo's scaled decode");
    return bench::RunWithReporter(argc, argv, reporter);
}
