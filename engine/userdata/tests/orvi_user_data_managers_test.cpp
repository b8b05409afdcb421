/*
 * Checks the plain marker and media managers through small concrete subclasses, with no archive
 * involved. The marker test follows the next default number as markers are added; the media test
 * follows one name through both lists and then the two refusal codes. Each test builds its own
 * manager, so they share no state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_media.h"
#include "engine/userdata/orvi_user_data_services.h"

namespace {

struct Markers final : OrviMarkerManager {
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override {}
};
// OrviMediaManager leaves clear pure virtual, so without this override Media could not be
// instantiated.
struct Media final : OrviMediaManager {
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override {}
};

std::shared_ptr<OrviItemAppMarker> Marker(const std::string& name) {
    return std::make_shared<OrviItemAppMarker>(name);
}

// The refusals and the free names are the user-data managers' own tests;
// here what the chart's default marker names count on.
TEST(PlainMarkerManager, TheNextDefaultNumberFollowsTheStoredMarkers) {
    Markers markers;
    EXPECT_EQ(markers.markersWithPattern(), 0);
    ASSERT_TRUE(markers.addMarker(Marker("Marker 1"), false, nullptr));
    EXPECT_EQ(markers.markersWithPattern(), 2);
    auto kept = Marker("Marker 1");
    // With isValidName true the duplicate name is kept, and the number still moves from 2 to 3
    // because it follows the count.
    ASSERT_TRUE(markers.addMarker(kept, true, nullptr));
    EXPECT_EQ(kept->itemName, "Marker 1");
    EXPECT_EQ(markers.markersWithPattern(), 3);
    EXPECT_EQ(markers.getSimpleMarkersList().size(), 2u);
}

TEST(PlainMediaManager, NamesAreSharedByPhotosAndVideos) {
    Media media;
    auto photo = std::make_shared<OrviItemMediaPhoto>();
    photo->itemName = "Photo001";
    EXPECT_TRUE(media.isNameAvailable("Photo001"));
    ASSERT_TRUE(media.addPhoto(photo, nullptr));
    EXPECT_FALSE(media.isNameAvailable("Photo001"));
    auto video = std::make_shared<OrviItemMediaVideo>();
    video->itemName = "Photo001";
    std::optional<host::Error> error;
    EXPECT_FALSE(media.addVideo(video, &error));
    // Stops the test here if no error was set, as reading the code from an empty optional is
    // undefined.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -2);
    video->itemName = "";
    // Reuses the same error, so -1 replacing -2 shows that a new refusal overwrites the old one.
    EXPECT_FALSE(media.addVideo(video, &error));
    EXPECT_EQ(error->code, -1);
    video->itemName = "Video001";
    EXPECT_TRUE(media.addVideo(video, nullptr));
    EXPECT_EQ(media.getPhotoList().size(), 1u);
    EXPECT_EQ(media.getVideoList().size(), 1u);
    EXPECT_EQ(video->itemType, kOrviItemVideo);
    EXPECT_EQ(photo->itemType, kOrviItemPhoto);
}

}  // namespace
