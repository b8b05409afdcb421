// Feature icons, 1,000 features with distinct legends, each drawn from its
// record:
// - IconFiles: written as PNG files into an empty folder (CreateIconFile),
//   as the object details cache them, against cairo painting the same pixels
//   onto even-sided surfaces and writing them with
//   cairo_surface_write_to_png;
// - ItemImages: the map item's icon (its image at the screen's scale with
//   odd sides stretched even, as lists and balloons show it), against cairo
//   painting the same pixels, stretched alike, onto even-sided surfaces.
// The warm path (every file present, nothing drawn) is timed on its own; it
// has no peer.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/portrayal/pltk_legend.h"

namespace {

using Orvane::OrvFeatureInfo;
using Velmarsh::Daz::Image::PixelFormat;

// Times feature icons made from their records against cairo handling the same pixels. The engine
// rows draw each icon inside the timed loop, while the cairo rows draw them beforehand with
// GetIcon and time only cairo's own work. The file benchmarks each own a folder under the
// temporary directory and delete it when they finish. Both sides must ask for the same scale, or
// their pixel counts no longer match. The reporter in main is given the Ours_ and Cairo_ prefixes,
// and the warm row carries neither.
constexpr int kFeatures = 1000;

std::vector<OrvFeatureInfo> Features() {
    std::vector<OrvFeatureInfo> out(kFeatures);
    // The first two icon numbers together differ for every i: 0 gives 40 and 1, 20 gives 40 and 2,
    // and 999 gives 59 and 50.
    for (int i = 0; i < kFeatures; ++i) {
        Orvane::PltkLegendInfo legend;
        legend.kind = Orvane::kLegendPoint;
        Orvane::PltkGroupInfo group;
        group.objectCode = 17;
        // Distinct legends: icon numbers over the renderer's first tables.
        group.icon = {40 + i % 20, 1 + i / 20, 1, 1};
        group.pivot = {8, 8};
        legend.points.push_back(group);
        out[static_cast<std::size_t>(i)].SetIconInfo(legend);
    }
    return out;
}

std::filesystem::path Folder(const char* name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    // The name is fixed, so leftovers of an earlier run are cleared before the folder is made
    // again. Two benchmarks must not share a name, as each wipes the folder it asks for.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void Ours_IconFiles(benchmark::State& state) {
    const std::vector<OrvFeatureInfo> features = Features();
    const std::filesystem::path folder = Folder("feature_icons_ours");
    const UNI::String where(folder.string());
    for (auto _ : state) {
        // Each iteration starts from an empty folder, since a file already there would turn the
        // call into the warm path. The pause leaves the deleting out of the time.
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
        for (const OrvFeatureInfo& feature : features) {
            UNI::String name;
            benchmark::DoNotOptimize(feature.CreateIconFile(where, name, 2));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(Ours_IconFiles)->Unit(benchmark::kMillisecond);

void Cairo_IconFiles(benchmark::State& state) {
    // The same pixels, drawn once before timing.
    const std::vector<OrvFeatureInfo> features = Features();
    std::vector<Orvane::OrvImage> images(features.size());
    // Drawn with the same 2 that Ours_IconFiles passes. The surfaces made below use these pixels
    // in place, so images has to outlive them.
    for (std::size_t i = 0; i < features.size(); ++i)
        features[i].GetIcon(images[i], PixelFormat::Argb8888, Orvane::kFeatureIconNormal, 2);
    const std::filesystem::path folder = Folder("feature_icons_cairo");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
        for (std::size_t i = 0; i < images.size(); ++i) {
            const Orvane::OrvImage& image = images[i];
            // The target is a square with the longer side rounded up to even, and the icon is
            // centred on it. A 15 x 17 icon gets side 17 and an 18 x 18 target, with offsets of
            // 1.5 and 0.5.
            const int side = std::max(image.width, image.height);
            const int even = side + (side & 1);
            // cairo wants the stride in bytes, while image.stride counts 4-byte pixels. The pixels
            // stay owned by the image, so destroying source does not free them.
            cairo_surface_t* source = cairo_image_surface_create_for_data(
                image.pixels, CAIRO_FORMAT_ARGB32, image.width, image.height,
                static_cast<int>(image.stride * 4));
            cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, even, even);
            cairo_t* cr = cairo_create(target);
            cairo_set_source_surface(cr, source, (even - image.width) / 2.0,
                                     (even - image.height) / 2.0);
            cairo_paint(cr);
            cairo_destroy(cr);
            const std::string path = (folder / (std::to_string(i) + ".png")).string();
            benchmark::DoNotOptimize(cairo_surface_write_to_png(target, path.c_str()));
            cairo_surface_destroy(target);
            cairo_surface_destroy(source);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(Cairo_IconFiles)->Unit(benchmark::kMillisecond);

// The items draw at the screen's scale in the app's chart mode.
constexpr int kItemScale = 2;

void Ours_ItemImages(benchmark::State& state) {
    // Has to equal the scale Cairo_ItemImages passes to GetIcon, or the two sides would paint
    // different numbers of pixels.
    DEVICE_SCREEN_SCALE = kItemScale;
    OrviItemGeo::setApplicationMode(1);
    std::vector<std::unique_ptr<OrviItemGeo>> items;
    for (const OrvFeatureInfo& feature : Features())
        items.push_back(std::make_unique<OrviItemGeo>(feature));
    for (auto _ : state) {
        for (const std::unique_ptr<OrviItemGeo>& item : items) {
            item->getIconFromTalvekDetailed(false);
            benchmark::DoNotOptimize(item->iconImage.get());
        }
    }
    // The pixel count below reads the items' iconImage, so a row that drew nothing stops here with
    // an error.
    if (items.front()->iconImage == nullptr) {
        state.SkipWithError("no icon drawn");
        return;
    }
    double pixels = 0;
    for (const std::unique_ptr<OrviItemGeo>& item : items)
        pixels += double(item->iconImage->pixelWidth()) * item->iconImage->pixelHeight();
    state.counters["icon_px"] = pixels / double(items.size());
    OrviItemGeo::setApplicationMode(0);
}
BENCHMARK(Ours_ItemImages)->Unit(benchmark::kMillisecond);

void Cairo_ItemImages(benchmark::State& state) {
    // The same pixels, drawn once before timing.
    const std::vector<OrvFeatureInfo> features = Features();
    std::vector<Orvane::OrvImage> images(features.size());
    for (std::size_t i = 0; i < features.size(); ++i)
        features[i].GetIcon(images[i], PixelFormat::Argb8888, Orvane::kFeatureIconNormal,
                            kItemScale);
    for (auto _ : state) {
        for (const Orvane::OrvImage& image : images) {
            // Here each side is rounded on its own, not squared: 15 x 17 becomes 16 x 18, and the
            // scale below, 16/15 by 18/17, stretches the icon over the whole target.
            const int evenWidth = image.width + (image.width & 1);
            const int evenHeight = image.height + (image.height & 1);
            cairo_surface_t* source = cairo_image_surface_create_for_data(
                image.pixels, CAIRO_FORMAT_ARGB32, image.width, image.height,
                static_cast<int>(image.stride * 4));
            cairo_surface_t* target =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, evenWidth, evenHeight);
            cairo_t* cr = cairo_create(target);
            // The scale comes first because cairo fixes a source's placement by the transformation
            // in force when it is set.
            cairo_scale(cr, static_cast<double>(evenWidth) / image.width,
                        static_cast<double>(evenHeight) / image.height);
            cairo_set_source_surface(cr, source, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(target);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
            cairo_surface_destroy(target);
            cairo_surface_destroy(source);
        }
    }
}
BENCHMARK(Cairo_ItemImages)->Unit(benchmark::kMillisecond);

void Warm_IconFilesPresent(benchmark::State& state) {
    const std::vector<OrvFeatureInfo> features = Features();
    const std::filesystem::path folder = Folder("feature_icons_warm");
    const UNI::String where(folder.string());
    // Writes the files once, untimed. The timed calls repeat the same folder and the same 2, so
    // they find them present.
    for (const OrvFeatureInfo& feature : features) {
        UNI::String name;
        feature.CreateIconFile(where, name, 2);
    }
    for (auto _ : state) {
        for (const OrvFeatureInfo& feature : features) {
            UNI::String name;
            benchmark::DoNotOptimize(feature.CreateIconFile(where, name, 2));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(Warm_IconFilesPresent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Cairo_", "feature icons / cairo");
    return bench::RunWithReporter(argc, argv, reporter);
}
