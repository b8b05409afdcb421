// The photos along a track on the track overlay: found by identifier,
// removed with the indices kept contiguous, and shown in a pop-over when
// selected, only while the library still delivers their picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/user_photo_overlay_item_view.h"
#include "host/graphics/host_image_codec.h"
#include "host/photos/host_photo_library.h"
#include "host/ui/host_image_view.h"

namespace {

using brisel::UserPhotoOverlayItemView;

class TrackPhotoItemsTest : public chart_test::ChartTest {
protected:
    // The folder is created up front because StorePicture opens its file there without checking
    // for failure; a folder that already exists is no error.
    void SetUp() override {
        ChartTest::SetUp();
        overlay_ = chart_->tracksAndPlaybackOverlayController();
        ASSERT_TRUE(overlay_);
        std::filesystem::create_directories(host::PhotoLibrary::Shared().folder());
    }
    // Runs even when the assertion in SetUp fails, hence the test of overlay_. The photos are
    // taken off the overlay before the base class tears the chart down, and removing a file that
    // is already gone does no harm.
    void TearDown() override {
        for (const auto& path : stored_) std::filesystem::remove(path);
        if (overlay_) overlay_->removeAllUserPhotoOverlayView();
        ChartTest::TearDown();
    }
    // Position and time are derived from the index, so photos with different indices never
    // coincide: index 2 lies at x = 2000 with time 1700000002. The delegate is set by hand to the
    // overlay, which the caller must keep alive.
    std::shared_ptr<UserPhotoOverlayItemView> AddPhoto(const std::string& id, std::int64_t index) {
        auto photo = std::make_shared<UserPhotoOverlayItemView>(
            ::OrviMercatorPoint{static_cast<std::int32_t>(1000 * index), 0}, id, index,
            1700000000 + index);
        photo->delegate = overlay_.get();
        overlay_->addSubviewToOverlayView(photo);
        return photo;
    }
    // A small two-colour picture stored as the library's asset.
    void StorePicture(const std::string& id) {
        // 64 by 48 has the same 4 to 3 proportion as the 160 by 120 view expected in the pop-over,
        // and at four bytes a pixel fills 12288 bytes.
        const int w = 64;
        const int h = 48;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (int i = 0; i < w * h; ++i) {
            // The integer division gives the row, so the colour changes between rows: pixel 1535
            // is the end of row 23 and still sky, pixel 1536 starts row 24 in the darker colour.
            const bool sky = i / w < h / 2;
            rgba[i * 4 + 0] = sky ? 120 : 20;
            rgba[i * 4 + 1] = sky ? 180 : 70;
            rgba[i * 4 + 2] = sky ? 240 : 120;
            rgba[i * 4 + 3] = 255;
        }
        const auto png = host::EncodePNG(rgba.data(), w, h);
        // The file name is built with the library's own stem function, so that the file is stored
        // under the name the library derives from the identifier.
        const std::string path = host::PhotoLibrary::Shared().folder() + "/" +
                                 host::PhotoLibrary::FileNameStem(id) + ".png";
        // Binary mode keeps the PNG bytes from being altered by newline translation on platforms
        // that do it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        stored_.push_back(path);
    }
    // Collects the photo indices and skips overlay items of other types. Sorting makes the result
    // independent of the overlay's order, while a gap or a repeated index still shows in the list.
    std::vector<std::int64_t> Indices() {
        std::vector<std::int64_t> indices;
        for (const auto& item : overlay_->overlayItems()) {
            if (auto p = std::dynamic_pointer_cast<UserPhotoOverlayItemView>(item)) {
                indices.push_back(p->photoIndex);
            }
        }
        std::sort(indices.begin(), indices.end());
        return indices;
    }

    std::shared_ptr<brisel::TracksAndPlaybackOverlayController> overlay_;
    std::vector<std::string> stored_;
};

TEST_F(TrackPhotoItemsTest, RemovingAPhotoKeepsTheIndicesContiguous) {
    for (int i = 0; i < 5; ++i) AddPhoto("photo-" + std::to_string(i), i);
    ASSERT_TRUE(overlay_->getUserPhotoOverlayItemViewWithID("photo-2"));
    EXPECT_EQ(overlay_->getUserPhotoOverlayItemViewWithID("photo-9"), nullptr);

    overlay_->removeUserPhotoOverlayViewWithID("photo-2");
    EXPECT_EQ(overlay_->getUserPhotoOverlayItemViewWithID("photo-2"), nullptr);
    EXPECT_EQ(Indices(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    // The photo behind the removed one moves down by one, from 4 to 3, which shows that the index
    // changed on the item itself and not just in the count.
    EXPECT_EQ(overlay_->getUserPhotoOverlayItemViewWithID("photo-4")->photoIndex, 3);

    // An identifier no photo has changes nothing.
    overlay_->removeUserPhotoOverlayViewWithID("photo-9");
    EXPECT_EQ(Indices(), (std::vector<std::int64_t>{0, 1, 2, 3}));

    overlay_->removeAllUserPhotoOverlayView();
    EXPECT_TRUE(Indices().empty());
}

TEST_F(TrackPhotoItemsTest, OnlyTheFirstPhotoWithTheIdentifierGoes) {
    const auto a = AddPhoto("twice", 0);
    AddPhoto("other", 1);
    const auto b = AddPhoto("twice", 2);
    // The first in the overlay's own order of items.
    const auto first = overlay_->getUserPhotoOverlayItemViewWithID("twice");
    // Either photo may come first, as the test does not fix the overlay's order; the expectations
    // below follow from whichever was found.
    ASSERT_TRUE(first == a || first == b);
    const auto kept = first == a ? b : a;
    overlay_->removeUserPhotoOverlayViewWithID("twice");
    EXPECT_EQ(Indices(), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(overlay_->getUserPhotoOverlayItemViewWithID("twice"), kept);
    // If a goes, "other" drops from 1 to 0 and b from 2 to 1. If b goes, nothing lies behind it
    // and a stays at 0. The remaining indices are 0 and 1 either way.
    EXPECT_EQ(kept->photoIndex, first == a ? 1 : 0);
}

TEST_F(TrackPhotoItemsTest, ASelectedPhotoShowsItsPictureInAPopOver) {
    StorePicture("track-photo-a");
    const auto photo = AddPhoto("track-photo-a", 0);
    const auto& balloons = chart_->balloonOverlayController();
    ASSERT_TRUE(balloons);
    // Calls the delegate method directly, in place of a tap on the icon. The pop-over is looked
    // for after a wait, so the test does not require it to appear at once.
    overlay_->iconDidSelect(*photo);
    Wait(0.5);
    const auto popOver = balloons->popOverOverlayView();
    ASSERT_TRUE(popOver);
    // The picture, bordered and rounded, 5 points down in the pop-over.
    std::shared_ptr<host::ImageView> picture;
    // Walks the view tree from the pop-over with a stack and ends at the first image view met, so
    // the test does not depend on how deep the picture is nested. Subviews added later are visited
    // first.
    std::vector<std::shared_ptr<host::View>> pending{popOver};
    while (!pending.empty() && !picture) {
        const auto v = pending.back();
        pending.pop_back();
        picture = std::dynamic_pointer_cast<host::ImageView>(v);
        for (const auto& s : v->subviews()) pending.push_back(s);
    }
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->image());
    // The size is that of the view, not of the stored picture, which is 64 by 48 and so 2.5 times
    // smaller.
    EXPECT_EQ(picture->frame().size, (host::Size{160, 120}));
    EXPECT_EQ(picture->contentMode(), host::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(picture->clipsToBounds());
    EXPECT_EQ(picture->layer().borderWidth(), 1);
    EXPECT_EQ(picture->layer().cornerRadius(), 3);
}

TEST_F(TrackPhotoItemsTest, APhotoWithoutAPictureShowsNothingAndKeepsTheShownOne) {
    // No file is stored for this identifier, so the library has no picture to deliver.
    const auto gone = AddPhoto("track-photo-gone", 0);
    const auto& balloons = chart_->balloonOverlayController();
    overlay_->iconDidSelect(*gone);
    Wait(0.5);
    EXPECT_FALSE(balloons->popOverOverlayView());

    StorePicture("track-photo-b");
    const auto shown = AddPhoto("track-photo-b", 1);
    overlay_->iconDidSelect(*shown);
    Wait(0.5);
    const auto popOver = balloons->popOverOverlayView();
    ASSERT_TRUE(popOver);
    // An unreadable file and an identifier that names no asset alike.
    {
        // The inner scope closes the stream, so the text is written out to the file before the
        // photo is selected.
        std::ofstream bad(host::PhotoLibrary::Shared().folder() + "/track-photo-bad.png");
        bad << "not a picture";
        stored_.push_back(host::PhotoLibrary::Shared().folder() + "/track-photo-bad.png");
    }
    overlay_->iconDidSelect(*AddPhoto("track-photo-bad", 2));
    overlay_->iconDidSelect(*AddPhoto("../escape", 3));
    Wait(0.5);
    // Compares the pointers: the pop-over must be the very same object, so one closed and opened
    // again would fail here.
    EXPECT_EQ(balloons->popOverOverlayView(), popOver);
}

}  // namespace
