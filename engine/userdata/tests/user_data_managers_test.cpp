/*
 * Checks what the marker, route and track managers refuse, how they rename what they accept, and
 * how the maker of GPX readers is swapped. The manager tests wrap a manager in Plain, add shared
 * items and then inspect those same items, since a free name is written into the caller's object.
 * A refusal shows as a false result, and for markers and routes also as a code in the error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"

namespace {

// Supplies the archiver overrides so that a manager can be built here. The Manager:: prefix is
// needed because an unqualified name is not looked up in a dependent base.
template <class Manager>
struct Plain final : Manager {
    std::string ArchiveClassName() const override { return Manager::kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
};

TEST(UserDataManagers, MarkersAreRefusedWithoutANameAndBeyondTheLimitAndGetFreeNames) {
    Plain<OrviMarkerManager> markers;
    host::Error error;
    EXPECT_FALSE(markers.addMarker(nullptr, false, &error));
    EXPECT_EQ(error.code, -1);
    EXPECT_FALSE(markers.addMarker(std::make_shared<OrviItemAppMarker>(""), false, &error));
    EXPECT_EQ(error.code, -1);
    auto first = std::make_shared<OrviItemAppMarker>("Buoy");
    auto second = std::make_shared<OrviItemAppMarker>("Buoy");
    auto kept = std::make_shared<OrviItemAppMarker>("Buoy");
    // The flag decides about names: with false a taken name gets a number, so the second Buoy
    // becomes Buoy 1; with true the duplicate name stays.
    ASSERT_TRUE(markers.addMarker(first, false, &error));
    ASSERT_TRUE(markers.addMarker(second, false, &error));
    ASSERT_TRUE(markers.addMarker(kept, true, &error));
    EXPECT_EQ(first->itemName, "Buoy");
    EXPECT_EQ(second->itemName, "Buoy 1");
    EXPECT_EQ(kept->itemName, "Buoy");
    while (markers.getStandardMarkersCount() < OrviMarkerManager::kMaxMarkers) {
        // The ASSERT also ends the loop: if an add were refused, the count would stop growing and
        // the condition would hold forever.
        ASSERT_TRUE(markers.addMarker(std::make_shared<OrviItemAppMarker>("M"), true, nullptr));
    }
    EXPECT_FALSE(markers.addMarker(std::make_shared<OrviItemAppMarker>("One more"), false, &error));
    // A full manager answers -2, which tells it apart from the -1 for a missing marker or name.
    EXPECT_EQ(error.code, -2);
    EXPECT_EQ(markers.getStandardMarkersCount(), 1000);
    markers.clear();
    EXPECT_EQ(markers.getStandardMarkersCount(), 0);
}

TEST(UserDataManagers, KnownRouteAndTrackIdentifiersAreRefused) {
    Plain<OrviRouteManager> routes;
    host::Error error;
    auto route = std::make_shared<OrviItemAppRoute>("Crossing");
    route->uuid = "A";
    ASSERT_TRUE(routes.addRoute(route, false, &error));
    auto again = std::make_shared<OrviItemAppRoute>("Other");
    again->uuid = "A";
    // The identifier alone decides here: the name Other is still free, but the uuid A is taken.
    EXPECT_FALSE(routes.addRoute(again, false, &error));
    EXPECT_EQ(error.code, -1);
    auto named = std::make_shared<OrviItemAppRoute>("Crossing");
    ASSERT_TRUE(routes.addRoute(named, false, &error));
    EXPECT_EQ(named->itemName, "Crossing 1");
    EXPECT_EQ(routes.getRouteCount(), 2u);

    Plain<OrviTrackManager> tracks;
    auto track = std::make_shared<OrviItemAppTrack>("Sunday");
    track->uuid = "T";
    ASSERT_TRUE(tracks.addTrackToArchive(track, false, nullptr));
    auto twin = std::make_shared<OrviItemAppTrack>("Monday");
    twin->uuid = "T";
    EXPECT_FALSE(tracks.addTrackToArchive(twin, false, &error));
    EXPECT_EQ(tracks.getTrackCount(), 1);
}

TEST(GpxReader, ThePlainReaderReadsNothingAndARegisteredOneTakesItsPlace) {
    auto plain = OrviObjectListConverter::initWithPath("/work/tmpGPX");
    EXPECT_EQ(plain->path(), "/work/tmpGPX");
    EXPECT_TRUE(plain->importArchiveFromGPX("/nowhere.gpx").empty());

    struct Reader final : OrviObjectListConverter {
        using OrviObjectListConverter::OrviObjectListConverter;
        std::vector<std::shared_ptr<OrviItem>> importArchiveFromGPX(const std::string&) override {
            return {std::make_shared<OrviItemAppMarker>("Read")};
        }
    };
    // The maker is static and so shared by the whole process; it stays in force until it is set
    // again.
    OrviObjectListConverter::setMaker(
        [](const std::string& path) { return std::make_unique<Reader>(path); });
    EXPECT_EQ(OrviObjectListConverter::initWithPath("/p")->importArchiveFromGPX("x").size(), 1u);
    // An empty maker brings the plain reader back. Without this, later tests in the same program
    // would still get the local Reader.
    OrviObjectListConverter::setMaker({});
    EXPECT_TRUE(OrviObjectListConverter::initWithPath("/p")->importArchiveFromGPX("x").empty());
}

}  // namespace
