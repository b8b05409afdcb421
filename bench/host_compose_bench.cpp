// One frame of the chart screen's drag at 1920 x 1080 pixels, composed into
// a window's pixels: the window's own background views, the map's opaque
// backing, a grid of 11 x 10 tiles of 256 pixels shown at 0.969 of their
// size and moved by the drag, the labels' picture over the whole map and a
// faded button. Ours: the host compositor over that layer tree. The peer:
// cairo drawing only what shows (the tiles on the window, the labels'
// picture, the button) with the same filters, the least any compositor
// over cairo can do. A third case draws every layer (nothing left out), for
// reading what leaving out saves. Read the ratio.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"

namespace {

// Builds one view tree with fixed pictures, then draws it over and over into the same pixel
// buffer, either through the host's renderer or by direct cairo calls. Scene owns the pictures,
// the tree and the buffer, and step() changes just the grid's transform, so the cost of building
// stays outside the timed loops. The cairo side takes only the pictures and the buffer from a
// Scene and works out the places of tiles, labels and button by hand. A change to the layout in
// Scene therefore has to be made in Cairo_Frame too, or the two times no longer measure the same
// picture.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTile = 256;
constexpr int kColumns = 11;
constexpr int kRows = 10;
// 256 * 0.96878 is about 248.008, a hair more than the 248 pixels between tile positions, so
// neighbouring tiles overlap slightly and leave no gap.
constexpr double kTileScale = 0.96878;
constexpr double kMap = 2304;

// The first channel gets one random value for the whole tile, the second a new one from 128 to 191
// for each pixel. Alpha is 255 throughout, which is what lets a tile hide the layers beneath it.
host::ImageRef OpaqueTile(std::mt19937& random) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTile) * kTile * 4);
    const std::uint8_t base = static_cast<std::uint8_t>(random());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = base;
        pixels[i + 1] = static_cast<std::uint8_t>(random() % 64 + 128);
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    return host::Image::fromRGBA(kTile, kTile, std::move(pixels));
}

// Mostly clear, with a dark label every 96 pixels.
host::ImageRef Labels() {
    const int side = static_cast<int>(kMap);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; y += 96) {
        for (int x = 0; x < side; x += 96) {
            // A label is 40 pixels wide and 10 high. The last one starts at 2208 on both axes and
            // ends well inside 2304, so the index needs no bounds check.
            for (int dy = 0; dy < 10; ++dy) {
                for (int dx = 0; dx < 40; ++dx) {
                    const std::size_t i = (static_cast<std::size_t>(y + dy) * side + x + dx) * 4;
                    // Only alpha is written. The colour bytes stay 0, and opaque black is the same
                    // with or without premultiplied alpha.
                    pixels[i + 3] = 255;
                }
            }
        }
    }
    return host::Image::fromRGBA(side, side, std::move(pixels));
}

struct Scene {
    Scene() {
        // The fixed seed gives each Scene the same tiles, so all three rows draw identical
        // pictures.
        std::mt19937 random(5);
        for (int i = 0; i < kColumns * kRows; ++i) tiles.push_back(OpaqueTile(random));
        labels = Labels();
        window = std::make_shared<host::View>(host::Rect(0, 0, kWidth, kHeight));
        window->setBackgroundColor(host::Color::whiteColor());
        auto screen = std::make_shared<host::View>(host::Rect(0, 0, kWidth, kHeight));
        screen->setBackgroundColor(host::Color::whiteColor());
        window->addSubview(screen);
        // The map's corner lies at (-192, -612), so the map reaches past the window on all four
        // sides.
        auto map = std::make_shared<host::View>(
            host::Rect((kWidth - kMap) / 2, (kHeight - kMap) / 2, kMap, kMap));
        map->setBackgroundColor(host::Color::rgba8(200, 220, 240));
        screen->addSubview(map);
        grid = std::make_shared<host::Layer>();
        grid->setFrame(host::Rect(0, 0, kMap, kMap));
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                auto tile = std::make_shared<host::Layer>();
                tile->setBounds(host::Rect(0, 0, kTile, kTile));
                // Cairo_Frame treats these points as tile centres. Read that way, the grid spans
                // about -204 to 2524 across and -38 to 2442 down in the map's coordinates, so no
                // step of the drag uncovers the window.
                tile->setPosition({-80 + column * 248.0, 86 + row * 248.0});
                tile->setAffineTransform(host::AffineTransform::scale(kTileScale, kTileScale));
                tile->setContents(tiles[static_cast<std::size_t>(row * kColumns + column)]);
                grid->addSublayer(tile);
            }
        }
        map->layer().addSublayer(grid);
        auto text = std::make_shared<host::Layer>();
        text->setFrame(host::Rect(0, 0, kMap, kMap));
        text->setContents(labels);
        // Added after the tiles, the labels lie above them, and as a child of the grid they move
        // with the drag.
        grid->addSublayer(text);
        auto button = std::make_shared<host::View>(host::Rect(2, 922, 46, 46));
        button->setBackgroundColor(host::Color::blackColor());
        button->setAlpha(0.5);
        screen->addSubview(button);
        pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    }

    // The drag's step: the grid moves by a whole pixel.
    void step(int frame) {
        // The shift runs from -100 to 99 and then jumps back to -100. Cairo_Frame repeats this
        // formula.
        grid->setAffineTransform(host::AffineTransform::translation(frame % 200 - 100, 2));
    }

    std::vector<host::ImageRef> tiles;
    host::ImageRef labels;
    std::shared_ptr<host::View> window;
    std::shared_ptr<host::Layer> grid;
    std::vector<std::uint8_t> pixels;
};

void Compose(benchmark::State& state, bool leaveOut) {
    Scene scene;
    host::RenderOptions options;
    // This switch is the one difference between Ours_Frame and Everything_Frame.
    options.leaveOutHidden = leaveOut;
    int frame = 0;
    for (auto _ : state) {
        scene.step(frame++);
        host::RenderViewIntoPixels(*scene.window, scene.pixels.data(), kWidth, kHeight, kWidth * 4,
                                   options);
        benchmark::DoNotOptimize(scene.pixels.data());
    }
}

void Ours_Frame(benchmark::State& state) { Compose(state, true); }
void Everything_Frame(benchmark::State& state) { Compose(state, false); }

// Cairo does not copy pixels given this way, so the image must keep its premultiplied buffer alive
// until the surface is destroyed. The const_cast is there because cairo asks for a writable
// pointer; these surfaces serve only as sources.
cairo_surface_t* Surface(const host::Image& image) {
    return cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.premultipliedPixels()->data()), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4);
}

void Cairo_Frame(benchmark::State& state) {
    Scene scene;
    std::vector<cairo_surface_t*> tiles;
    for (const auto& t : scene.tiles) tiles.push_back(Surface(*t));
    cairo_surface_t* labels = Surface(*scene.labels);
    int frame = 0;
    for (auto _ : state) {
        // The window position of the grid's corner. Frame 0 gives dx = -100 - 192 = -292 and dy =
        // 2 - 612 = -610.
        const double dx = frame % 200 - 100 + (kWidth - kMap) / 2;
        const double dy = 2 + (kHeight - kMap) / 2;
        ++frame;
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            scene.pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
        cairo_t* cr = cairo_create(target);
        // The map covers the whole window, so its colour is the one background that could show.
        // Painting it also wipes the frame before, since the buffer is reused.
        cairo_set_source_rgb(cr, 200 / 255.0, 220 / 255.0, 240 / 255.0);
        cairo_paint(cr);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const double side = kTile * kTileScale;
                const double x = dx - 80 + column * 248.0 - side / 2;
                const double y = dy + 86 + row * 248.0 - side / 2;
                // Skips tiles wholly outside the window. In frame 0, row 1 ends near y = -152 and
                // is skipped, row 2 ends near 96 and is drawn.
                if (x + side < 0 || y + side < 0 || x > kWidth || y > kHeight) continue;
                cairo_save(cr);
                cairo_rectangle(cr, x, y, side, side);
                cairo_clip(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, kTileScale, kTileScale);
                cairo_set_source_surface(
                    cr, tiles[static_cast<std::size_t>(row * kColumns + column)], 0, 0);
                // PAD repeats the edge pixels, so filtering at a tile's border does not blend in
                // transparency and draw a seam. It also makes the source endless, which is why the
                // clip above is needed. Both settings belong to the pattern just made by
                // cairo_set_source_surface, so they must follow that call.
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
        // dx and dy are whole numbers and the scale is 1, so the labels land pixel on pixel.
        cairo_set_source_surface(cr, labels, dx, dy);
        cairo_paint(cr);
        cairo_rectangle(cr, 2, 922, 46, 46);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        benchmark::DoNotOptimize(scene.pixels.data());
    }
    for (cairo_surface_t* t : tiles) cairo_surface_destroy(t);
    cairo_surface_destroy(labels);
}

BENCHMARK(Ours_Frame)->Unit(benchmark::kMillisecond);
// This name starts with neither of the prefixes that main() hands to the reporter.
BENCHMARK(Everything_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_Frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Cairo_",
                                        "our compositor's frame time / cairo drawing what shows");
    return bench::RunWithReporter(argc, argv, reporter);
}
