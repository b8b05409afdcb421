// The least track details panel: one opening, in order of preference.
#include "app/tracks/track_details_view_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/userdata/orvi_item_app_track.h"

namespace brisel {
namespace {

// Builds the panel from four sets of openings and checks which one it keeps. Each row drops the
// most preferred opening of the row before, so the next in line has to take over, until the last
// row leaves all three empty.
TEST(TrackDetailsViewControllerTest, OpensOnTheSegmentElseThePointOfInterestElseThePhoto) {
    const auto track = std::make_shared<OrviItemAppTrack>();
    const auto segment = std::make_shared<OrviTrackSegment>();
    // The numbers only make the handles non-empty; the test never reads them back.
    const host::ObjectHandle poi(std::make_shared<int>(2));
    const host::ObjectHandle photo(std::make_shared<int>(5));
    struct Case {
        const char* name;
        std::shared_ptr<OrviTrackSegment> segment;
        host::ObjectHandle poi;
        host::ObjectHandle photo;
        bool opensSegment, opensPoi, opensPhoto;
    };
    // The three flags follow the order segment, point of interest, photo. In the first row all
    // three are given and only the segment may remain.
    const Case kCases[] = {{"all", segment, poi, photo, true, false, false},
                           {"poi and photo", nullptr, poi, photo, false, true, false},
                           {"photo", nullptr, {}, photo, false, false, true},
                           {"none", nullptr, {}, {}, false, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TrackDetailsViewController panel(track, true, c.segment, c.poi, c.photo);
        EXPECT_EQ(panel.track(), track);
        EXPECT_EQ(panel.openingSegment() != nullptr, c.opensSegment);
        EXPECT_EQ(!panel.openingPointOfInterest().empty(), c.opensPoi);
        EXPECT_EQ(!panel.openingPhoto().empty(), c.opensPhoto);
    }
}

}  // namespace
}  // namespace brisel
