// The least photo browser: the current photo kept within the photos, and
// each action only while the options and the data source enable it.
#include "app/tracks/zeph_photo_browser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ui/host_image_view.h"

namespace brisel {
namespace {

// A data source of three photos that logs the photos asked for and the actions announced, so that
// a test can check their order as well as their number. The two questions about enabled buttons
// are answered without a log entry, which keeps the expected lists short.
class Photos final : public ZephPhotoBrowserDelegate {
public:
    std::size_t numberOfPhotosInPhotoBrowser(ZephPhotoBrowser&) override { return count; }
    host::ImageRef photoBrowserPhotoAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        calls.push_back("photo " + std::to_string(i));
        return host::Image::filled(4, 3, host::Color::rgba(0, 0, 1));
    }
    void photoBrowserWillRemovePhotoAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        calls.push_back("remove " + std::to_string(i));
        // The photo is gone by the time this call returns, so a count taken afterwards is already
        // one lower.
        --count;
    }
    void photoBrowserWillShowPhotoOnMapAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        calls.push_back("map " + std::to_string(i));
    }
    bool photoBrowserShouldEnabledRemoveButtonAtIndex(ZephPhotoBrowser&, std::size_t) override {
        return removable;
    }
    bool photoBrowserShouldEnabledShowOnMapButtonAtIndex(ZephPhotoBrowser&, std::size_t) override {
        return true;
    }
    std::size_t count = 3;
    bool removable = true;
    std::vector<std::string> calls;
};

TEST(ZephPhotoBrowserTest, TheCurrentPhotoStaysWithinThePhotos) {
    auto photos = std::make_shared<Photos>();
    ZephPhotoBrowser browser(photos);
    // Index 7 is past the last of three photos. The reload brings it down to 2, and the single
    // logged call shows that photo 7 was never asked for.
    browser.setCurrentPhotoIndex(7);
    browser.reloadData();
    EXPECT_EQ(browser.currentIndex(), 2u);
    EXPECT_EQ(photos->calls, (std::vector<std::string>{"photo 2"}));
    EXPECT_TRUE(browser.photoView()->image());
    // With no photos left the index falls back to 0 and the image shown before must be cleared.
    photos->count = 0;
    browser.reloadData();
    EXPECT_EQ(browser.currentIndex(), 0u);
    EXPECT_FALSE(browser.photoView()->image());
    // Without its data source the browser is empty.
    ZephPhotoBrowser orphan{std::weak_ptr<ZephPhotoBrowserDelegate>()};
    orphan.reloadData();
    EXPECT_EQ(orphan.photoCount(), 0u);
}

TEST(ZephPhotoBrowserTest, ActionsOnlyWhileEnabled) {
    auto photos = std::make_shared<Photos>();
    ZephPhotoBrowser browser(photos);
    browser.setCurrentPhotoIndex(1);
    browser.reloadData();
    // Drops the "photo 1" entry of the reload above, so that the final list holds only what the
    // actions caused.
    photos->calls.clear();
    EXPECT_FALSE(browser.removeCurrentPhoto());
    EXPECT_FALSE(browser.showCurrentPhotoOnMap());
    EXPECT_FALSE(browser.canShareCurrentPhoto());
    browser.options.removeEnabled = true;
    browser.options.showOnMapEnabled = true;
    // The option now allows removal but the data source refuses it; both have to agree before the
    // photo goes.
    photos->removable = false;
    EXPECT_FALSE(browser.removeCurrentPhoto());
    photos->removable = true;
    EXPECT_TRUE(browser.showCurrentPhotoOnMap());
    EXPECT_TRUE(browser.removeCurrentPhoto());
    EXPECT_EQ(browser.photoCount(), 2u);
    // After photo 1 of three is removed, index 1 is still within the two left, so the browser asks
    // for photo 1 again, which is a different picture now. The refused attempts left no entry.
    EXPECT_EQ(photos->calls, (std::vector<std::string>{"map 1", "remove 1", "photo 1"}));
}

}  // namespace
}  // namespace brisel
