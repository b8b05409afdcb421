// The aerial-photo quilting per 256 x 256 tile (times; no library in Debian
// reads the DAZ photos it quilts):
//   Quilt/1   one photo of 256 x 256 pixels covering the tile;
//   Quilt/2   four photos of 128 x 128, one per quarter;
//   Quilt/4   sixteen photos of 64 x 64 over a 4 x 4 grid;
//   Fallback  the tile's level has only its west half, the coarser level
//             fills the east half.
// The photos are written by the project's DAZ writer (lossless tiles) and
// listed by a photo source in memory, so each iteration times the quilting,
// the file locks and the decodes into the tile.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_topdown.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/mapdb/daz/daz_writer.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvChartView;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
namespace TopDown = Orvane::TopDown;

constexpr int kTile = 256;
// 256 pixels of 8 m: zoom level 5, so the coarser levels are tried too.
const OrvGeoRect kRect(OrvGeoPoint(100000, 200000), OrvGeoPoint(102048, 202048));

struct Listed {
    TopDown::Photo photo;
    int level = 0;  // 0: every level
};

class Quilt {
public:
    Quilt()
        : folder_(fs::temp_directory_path() / ("orv_topdown_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        OrvChartView view(kTile, kTile, OrvDraw::kZoomNormal);
        view.SetView(kRect.lowerLeft, kRect.upperRight);
        OrvGeoRect e;
        view.GetExtents(e, false);
        extent_ = {static_cast<int32_t>(std::lround(e.lowerLeft.x)),
                   static_cast<int32_t>(std::lround(e.lowerLeft.y)),
                   static_cast<int32_t>(std::lround(e.upperRight.x)),
                   static_cast<int32_t>(std::lround(e.upperRight.y))};
        level_ = view.GetZoomLevel();
    }
    ~Quilt() {
        TopDown::SetPhotoSourceForTests({});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // An n x n grid of photos over the tile's extent, at every level.
    void Grid(int n) {
        const int side = kTile / n;
        const int32_t w = (extent_.x2 - extent_.x1) / n;
        const int32_t h = (extent_.y2 - extent_.y1) / n;
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                const std::string name = "g" + std::to_string(n) + "_" + std::to_string(row) + "_" +
                                         std::to_string(col) + ".daz";
                Write(name, side, 0xFF000000u | static_cast<uint32_t>(row * 40 << 8 | col * 40));
                // The last row and column end on the extent's edges.
                const int32_t x2 = col + 1 == n ? extent_.x2 : extent_.x1 + (col + 1) * w;
                const int32_t y2 = row + 1 == n ? extent_.y2 : extent_.y1 + (row + 1) * h;
                listed_.push_back(
                    {{name, {extent_.x1 + col * w, extent_.y1 + row * h, x2, y2}, side, side}, 0});
            }
        }
    }

    // The west half at the tile's level, the whole tile one level coarser.
    void Fallback() {
        const int32_t mid = extent_.x1 + (extent_.x2 - extent_.x1) / 2;
        Write("west.daz", kTile / 2, 0xFF8080FFu, kTile);
        Write("coarse.daz", kTile / 2, 0xFFFF8080u);
        listed_.push_back(
            {{"west.daz", {extent_.x1, extent_.y1, mid, extent_.y2}, kTile / 2, kTile}, level_});
        listed_.push_back({{"coarse.daz", extent_, kTile / 2, kTile / 2}, level_ - 1});
    }

    void Install() {
        TopDown::PhotoSource source;
        source.slots = [this](OrvContext&, const ViewCorners_tag&, int, int) {
            return std::vector<TopDown::Slot>{{0, UNI::String(folder_.string() + "/")}};
        };
        source.photos = [this](const TopDown::Slot&, const ViewCorners_tag&, float resolution,
                               std::vector<TopDown::Photo>& out) {
            const int level = static_cast<int>(std::lround(std::log2(resolution))) + 3;
            for (const Listed& l : listed_) {
                if (l.level == 0 || l.level == level) out.push_back(l.photo);
            }
            return true;
        };
        TopDown::SetPhotoSourceForTests(source);
    }

private:
    void Write(const std::string& name, int width, uint32_t colour, int height = 0) {
        OrvImage picture;
        picture.Set(width, height > 0 ? height : width, PixelFormat::Argb8888, nullptr);
        picture.Fill(Color(colour));
        Velmarsh::Daz::Writer::DazWriter writer(UNI::String((folder_ / name).string()),
                                                {false, 64});
        Velmarsh::Daz::ContentInfo info;
        info.codec = 1;
        if (!writer.setContentInfo(info) || !writer.save(picture)) std::abort();
    }

    fs::path folder_;
    ViewCorners_tag extent_{};
    int level_ = 0;
    std::vector<Listed> listed_;
};

void Run(benchmark::State& state, Quilt& quilt) {
    quilt.Install();
    OrvContext context(kTile, kTile);
    OrvImage tile;
    tile.Set(kTile, kTile, PixelFormat::Rgb565, nullptr);
    std::vector<OrvDraw::Rect> unfilled;
    for (auto _ : state) {
        const int result =
            OrvDraw::DrawTopDown(kRect, tile, unfilled, context, OrvDraw::kZoomNormal);
        if (result != OrvDraw::kCoverageAll) state.SkipWithError("the tile was not filled");
        benchmark::DoNotOptimize(tile.pixels);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Quilt(benchmark::State& state) {
    Quilt quilt;
    quilt.Grid(static_cast<int>(state.range(0)));
    Run(state, quilt);
}
BENCHMARK(BM_Quilt)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_Fallback(benchmark::State& state) {
    Quilt quilt;
    quilt.Fallback();
    Run(state, quilt);
}
BENCHMARK(BM_Fallback)->Unit(benchmark::kMicrosecond);

}  // namespace
