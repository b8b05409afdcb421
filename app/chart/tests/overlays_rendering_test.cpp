// Ten search results dropped in on the chart, one of them selected under its
// info balloon, and a photo in a pop-over beside them, rendered through the
// host compositor and compared with a reference checked by eye.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>

#include "app/chart/overlays/overlay_images.h"
#include "app/chart/tests/chart_test_env.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "host/graphics/host_image_codec.h"
#include "host/photos/host_photo_library.h"
#include "host/render/host_compositor.h"
#include "host/ui/host_image_view.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"

namespace overlays_rendering_test {

constexpr const char* kReference = "app/chart/tests/data/overlays_search_results.png";
constexpr ::OrviMercatorPoint kCentre{1000000, 5000000};

// A 640 x 480 picture of a sky over the sea with a low sun, stored as a
// photo library asset.
void StorePhoto(const host::PhotoLibrary& library, const std::string& identifier) {
    const int w = 640;
    const int h = 480;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            const double dx = x - 420.0;
            const double dy = y - 230.0;
            if (dx * dx + dy * dy < 40.0 * 40.0) {
                p[0] = 250, p[1] = 200, p[2] = 90;
            } else if (y < 280) {
                const double t = y / 280.0;
                p[0] = static_cast<std::uint8_t>(90 + 150 * t);
                p[1] = static_cast<std::uint8_t>(150 + 70 * t);
                p[2] = static_cast<std::uint8_t>(230 - 20 * t);
            } else {
                const double t = (y - 280) / 200.0;
                p[0] = static_cast<std::uint8_t>(20 + 10 * t);
                p[1] = static_cast<std::uint8_t>(90 - 40 * t);
                p[2] = static_cast<std::uint8_t>(140 - 50 * t);
            }
            p[3] = 255;
        }
    }
    const std::vector<std::uint8_t> png = host::EncodePNG(rgba.data(), w, h);
    std::ofstream out(
        library.folder() + "/" + host::PhotoLibrary::FileNameStem(identifier) + ".png",
        std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

struct PassCounter : OrviMapManagerDelegate {
    void drawDidFinish() override { ++finished; }
    std::atomic<int> finished{0};
};

class OverlaysRenderingTest : public chart_test::ChartTest {
protected:
    void TearDown() override {
        if (manager_) manager_->setDelegate(nullptr);
        ChartTest::TearDown();
    }
    // Every tile of the view drawn: one whole pass after the last change.
    void DrawAll() {
        PassCounter passes;
        manager_->setDelegate(&passes);
        manager_->softReDrawAllTile();
        ASSERT_TRUE(host::main_queue::runUntil([&] { return passes.finished.load() > 0; },
                                               testsupport::kGenerousWait));
        manager_->setDelegate(nullptr);
        Wait(0.5);
    }
};

TEST_F(OverlaysRenderingTest, TenResultsOneSelectedUnderItsBalloonAndAPhotoPopOver) {
    // A calm sea for the chart.
    manager_->drawingThread()->setTileDrawFunction(
        [](OrviContext&, const GridElement&, const std::function<bool()>&) {
            return host::Image::filled(2, 2, host::Color::rgba(0.71, 0.84, 0.93));
        });
    CenterAt(kCentre, 10);
    manager_->softReDrawAllTile();
    Wait(1);

    // Ten results around a bay, each with its own icon (east, north in metres).
    const char* icons[] = {"map_marker_anchor", "map_marker_fish", "map_marker_fuel",
                           "map_marker_diving", "map_marker_danger"};
    const double offsets[][2] = {{-700, 2300}, {500, 1900},  {-200, 1300}, {800, 700},
                                 {-900, 300},  {100, -100},  {700, -800},  {-500, -1200},
                                 {300, -1800}, {-800, -2300}};
    std::vector<std::shared_ptr<OrviItem>> results;
    for (int i = 0; i < 10; ++i) {
        auto item = std::make_shared<OrviItem>();
        item->itemType = kOrviItemMarker;
        item->itemName = "Harbour " + std::to_string(i + 1);
        item->geoPoint = {kCentre.x + static_cast<std::int32_t>(offsets[i][0]),
                          kCentre.y + static_cast<std::int32_t>(offsets[i][1])};
        item->iconImage = brisel::OverlayImage(icons[i % 5]);
        results.push_back(std::move(item));
    }
    chart_->searchResultsHighlight(results);
    Wait(2.5);
    const auto poi = chart_->poiOverlayController();
    ASSERT_EQ(poi->itemViewArray().size(), 10u);
    ASSERT_TRUE(
        poi->iconOperationQueue().waitUntilAllOperationsAreFinished(std::chrono::seconds(20)));
    Wait(0.5);

    // One chosen: selected, under its balloon, the map on it.
    chart_->POIItemSelected(results[5]);
    Wait(1);
    ASSERT_EQ(poi->currentSelectedItem(), results[5]);
    ASSERT_TRUE(chart_->balloonOverlayController()->balloonIsOnView());

    // A photo from the library in a pop-over at another result.
    testsupport::TempDir photos;
    const host::PhotoLibrary library(photos.path().string());
    StorePhoto(library, "sunset/L0/001");
    const auto asset = library.fetchAssetWithLocalIdentifier("sunset/L0/001");
    ASSERT_TRUE(asset);
    const auto picture = library.requestImageForAsset(*asset, {320, 240},
                                                      host::PhotoLibrary::ContentMode::AspectFill);
    ASSERT_TRUE(picture);
    auto photoView = std::make_shared<host::ImageView>(picture->withScale(2));
    photoView->setFrame(host::Rect(0, 0, 160, 120));
    chart_->balloonOverlayController()->showPopOverBalloonForView(
        photoView, host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH),
        results[1]->geoPoint);
    Wait(1);
    DrawAll();
    ASSERT_TRUE(chart_->balloonOverlayController()->popOverOverlayView());

    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef image = host::RenderView(*window_, options);
    testsupport::ExpectImageMatchesReference(image, kReference, 8, 2000);
}

}  // namespace overlays_rendering_test
