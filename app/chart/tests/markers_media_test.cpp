// Markers and media at the boat: the marker at the own position with its
// refusals, photos and videos named by the first free number, a photo
// linked both ways to the recorded track, the square video thumbnail, and
// no media item left pointing at a file that is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_window_test_env.h"
#include "app/shell/application_status.h"
#include "app/tracks/camera_view_controller.h"
#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "app/tracks/tracks_module.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_item_media.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/device/host_process_identity.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_video_frames.h"

namespace {

namespace fs = std::filesystem;

// Behaves as the real manager except that saving is stubbed out and an add can be refused on
// demand. What the chart offers is recorded apart from what is stored, so a refused attempt can
// still be counted.
class TestMarkers final : public OrviMarkerManager {
public:
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override {}
    // The marker is recorded before the refusal is decided. A refusal with no reason set leaves
    // the caller's error untouched and answers plain false, which is one of the two cases the
    // refusal test tells apart.
    bool addMarker(const std::shared_ptr<OrviItemAppMarker>& marker, bool isValidName,
                   host::Error* error) override {
        offered.push_back(marker);
        if (refuse) {
            if (refusal && error) *error = *refusal;
            return false;
        }
        return OrviMarkerManager::addMarker(marker, isValidName, error);
    }
    bool refuse = false;
    // Has an effect only while refuse is true; on its own it does not make an add fail.
    std::optional<host::Error> refusal;
    std::vector<std::shared_ptr<OrviItemAppMarker>> offered;
};

// The media counterpart: one switch refuses photos and videos alike.
class TestMedia final : public OrviMediaManager {
public:
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override {}
    bool addPhoto(const std::shared_ptr<OrviItemMediaPhoto>& photo,
                  std::optional<host::Error>* error) override {
        // The short circuit keeps a refused photo from reaching the base manager, so its list
        // stays as it was and no error is filled in.
        return !refuse && OrviMediaManager::addPhoto(photo, error);
    }
    bool addVideo(const std::shared_ptr<OrviItemMediaVideo>& video,
                  std::optional<host::Error>* error) override {
        return !refuse && OrviMediaManager::addVideo(video, error);
    }
    bool refuse = false;
};

class MarkersMediaTest : public chart_test::WindowChartTest {
protected:
    // The neighbour calls are filled in before Start(). The lambdas read the fixture's members
    // when called, so a test can change consentAnswered or the refusal switches afterwards and the
    // chart sees the new value.
    void SetUp() override {
        documents = (folder_.path() / "Documents").string();
        fs::create_directories(documents);
        calls.markerManager = [this] { return markers; };
        calls.mediaManager = [this] { return media; };
        calls.documentsFolder = [this] { return documents; };
        calls.uploadItem = [this](const std::shared_ptr<OrviItem>& item) {
            uploads.push_back(item);
        };
        calls.logEvent = [this](const std::string& name,
                                const std::map<std::string, std::string>& params) {
            // An event becomes "name:item_name", for example "marker_add:marker_4"; without that
            // parameter nothing follows the colon.
            events.push_back(name + ":" +
                             (params.count("item_name") ? params.at("item_name") : ""));
        };
        calls.reachabilityStatus = [] { return 1; };
        calls.hasUDSConsentAnswer = [this] { return consentAnswered; };
        // Counts the requests instead of presenting an alert, so a consent request cannot be
        // mistaken for an error alert in Presented().
        calls.showFirstUDSConsentsAlert = [this](brisel::ChartViewController&) { ++consentAlerts; };
        Start();
        fakes_->gps->gpsOn = true;
        // These numbers come back in the tests: the coordinates as the item's geoPoint, 12.5 as
        // the photo's elevation.
        fakes_->gps->location = host::Location{{43.7, 7.4}, 12.5};
    }
    // The frame registry, the recorded track with its status and the process arguments outlive a
    // fixture, so they are put back here; otherwise a track left recording would link itself to
    // the next test's photos.
    void TearDown() override {
        host::ClearVideoFrames();
        brisel::TracksModule::defaultTracksModule().unloadUserTrackAndDelete(false);
        brisel::SetUserTrackStatusForTests(0);
        host::SetProcessArguments({});
        WindowChartTest::TearDown();
    }

    // Goes straight to the manager, past the chart's naming, so a test can lay out gaps in the
    // numbers. It expects success and so must not be used while media->refuse is set.
    std::shared_ptr<OrviItemMediaPhoto> AddPhoto(const std::string& name) {
        auto photo = std::make_shared<OrviItemMediaPhoto>();
        photo->itemName = name;
        EXPECT_TRUE(media->addPhoto(photo, nullptr));
        return photo;
    }
    // The file holds plain text that nothing could decode; its picture comes from the function
    // registered for the same path, which answers a red 64 x 36 frame whatever time is asked for.
    // File and frames can therefore be removed independently.
    std::string WriteVideo(const std::string& name) {
        const std::string path = (folder_.path() / name).string();
        std::ofstream(path) << "video bytes";
        host::RegisterVideoFrames(path, [](double) -> std::optional<host::VideoFrame> {
            return host::VideoFrame{host::Image::filled(64, 36, host::Color::redColor()), {}};
        });
        return path;
    }
    // Counts the direct entries and does not descend into subfolders. The folder must exist, as
    // the iterator throws otherwise.
    std::size_t DocumentCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(documents)) ++n;
        return n;
    }

    std::string documents;
    std::shared_ptr<TestMarkers> markers = std::make_shared<TestMarkers>();
    std::shared_ptr<TestMedia> media = std::make_shared<TestMedia>();
    std::vector<std::shared_ptr<OrviItem>> uploads;
    std::vector<std::string> events;
    bool consentAnswered = false;
    int consentAlerts = 0;
};

// --- markers

TEST_F(MarkersMediaTest, AMarkerAtTheBoatIsUploadedCountedAndMakesTheMapFollow) {
    defaults_->SetInteger("markerIconTypeKey", 4);
    // Starting from 2 makes the 3 checked below a result of the tap rather than a leftover.
    brisel::OrviMapController::setLinkMapMode(2);
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    ASSERT_EQ(markers->getSimpleMarkersList().size(), 1u);
    const auto marker = markers->getSimpleMarkersList()[0];
    EXPECT_EQ(marker->itemName, "Marker 1");
    EXPECT_EQ(marker->iconType, 4);
    EXPECT_EQ(marker->geoPoint, OrviMercatorPointFromCLLocation(43.7, 7.4));
    ASSERT_EQ(uploads.size(), 1u);
    // The manager answers copies: the upload is the stored marker by identifier.
    EXPECT_EQ(uploads[0]->uuid, marker->uuid);
    // The 4 is the icon type stored in the defaults above, so the event names the icon and not the
    // marker's title.
    EXPECT_EQ(events, std::vector<std::string>{"marker_add:marker_4"});
    EXPECT_EQ(brisel::OrviMapController::getCurrentMapLinkMode(), 3);
    EXPECT_EQ(consentAlerts, 1) << "the first user data asks for the sync consent";

    // With the consent answered, a second marker is still stored but the count must stay at 1.
    consentAnswered = true;
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    ASSERT_EQ(markers->getSimpleMarkersList().size(), 2u);
    EXPECT_EQ(markers->getSimpleMarkersList()[1]->itemName, "Marker 2");
    EXPECT_EQ(consentAlerts, 1);
}

// Two refusals in turn: one without a reason, which stays silent, and one with a reason, which is
// shown to the user. In both cases the upload list must stay empty.
TEST_F(MarkersMediaTest, ARefusedMarkerIsNeitherUploadedNorCounted) {
    markers->refuse = true;
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    // Shows that the tap got as far as the manager, so the empty lists below come from the refusal
    // and not from a tap that did nothing.
    EXPECT_EQ(markers->offered.size(), 1u);
    EXPECT_TRUE(uploads.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Presented(), nullptr) << "no reason, nothing to tell";

    host::UserInfo info;
    // The text under this key is what the alert must show as its message.
    info.setString(host::kErrorFailureReasonKey, "Reached the upper limits");
    markers->refusal = host::Error("OrviUserData", -2, "", info);
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    EXPECT_EQ(AlertTitle(), "Error");
    EXPECT_EQ(Alert()->message(), "Reached the upper limits");
    EXPECT_TRUE(uploads.empty());
}

TEST_F(MarkersMediaTest, NoMarkerWithoutPermissionOrPosition) {
    fakes_->gps->authorization = brisel::kGpsAuthorizationDenied;
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    EXPECT_EQ(AlertTitle(), "Gps");
    // The alert is closed so that the following taps start from a chart with nothing presented
    // over it.
    DismissPresented();

    fakes_->gps->authorization = brisel::kGpsAuthorizationGranted;
    fakes_->gps->gpsOn = false;
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    // The user-interface tests' argument does not make up a missing fix.
    host::SetProcessArguments({"brisel", "UI_TEST_FAKE_GPS_ON"});
    // The GPS switch is still off here, so the argument is in force and the missing location alone
    // has to stop the marker.
    fakes_->gps->location.reset();
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    // Covers all three taps so far: permission denied, GPS off, and the argument without a
    // location.
    EXPECT_TRUE(markers->offered.empty());

    // With a position the argument stands in for the GPS switch.
    fakes_->gps->location = host::Location{{43.7, 7.4}};
    ASSERT_TRUE(Tap(chart_->addMarkerOnTheFly()));
    Wait(1);
    // gpsOn is still false, so this single offer can only be due to the argument together with the
    // restored location.
    EXPECT_EQ(markers->offered.size(), 1u);
}

// --- photos and videos

struct NameCase {
    // Added in this order before the chart saves its own photo.
    std::vector<std::string> existing;
    std::string expected;
};

// WithParamInterface adds the parameter to a fixture that already has its own test base;
// TestWithParam would bring in a second one.
class PhotoNames : public MarkersMediaTest, public testing::WithParamInterface<NameCase> {};

TEST_P(PhotoNames, TheFirstFreeNumberIsTaken) {
    for (const std::string& name : GetParam().existing) AddPhoto(name);
    ASSERT_TRUE(chart_->didFinishTosaveMedia(host::Image::filled(40, 30, host::Color::blueColor()),
                                             std::nullopt));
    const auto photos = media->getPhotoList();
    // One more than before: the save adds a photo and replaces none. The next check relies on the
    // new photo being last in the list.
    ASSERT_EQ(photos.size(), GetParam().existing.size() + 1);
    EXPECT_EQ(photos.back()->itemName, GetParam().expected);
}

// The last two cases rule out numbering by count. With only Photo002 present, count plus one gives
// 2 and with Photo001 and Photo003 it gives 3, both already taken; searching from 1 finds 1 and 2.
INSTANTIATE_TEST_SUITE_P(Gaps, PhotoNames,
                         testing::Values(NameCase{{}, "Photo001"},
                                         NameCase{{"Photo001", "Photo002"}, "Photo003"},
                                         NameCase{{"Photo002"}, "Photo001"},
                                         NameCase{{"Photo001", "Photo003"}, "Photo002"}));

TEST_F(MarkersMediaTest, APhotoIsWrittenPlacedAndGetsItsCommentEntry) {
    ASSERT_TRUE(chart_->didFinishTosaveMedia(host::Image::filled(40, 30, host::Color::blueColor()),
                                             std::string("asset-7")));
    ASSERT_EQ(media->getPhotoList().size(), 1u);
    const auto photo = media->getPhotoList()[0];
    // The item keeps a bare file name built from its uuid, not a full path; the documents folder
    // has to be put in front to find the file. The small photo shares the same file.
    EXPECT_EQ(photo->photoFileName, photo->uuid + ".jpg");
    EXPECT_EQ(photo->smallPhotoFileName, photo->photoFileName);
    EXPECT_EQ(photo->phAssetID, "asset-7");
    EXPECT_FLOAT_EQ(photo->elevation, 12.5f);
    EXPECT_EQ(photo->geoPoint, OrviMercatorPointFromCLLocation(43.7, 7.4));
    const std::string path = documents + "/" + photo->photoFileName;
    ASSERT_TRUE(fs::exists(path));
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default iterator, which marks the end of the stream, so the whole
    // file is read.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Decoding shows that a complete picture was written, where the existence check would also
    // pass for an empty file.
    EXPECT_TRUE(host::Image::decode(bytes.data(), bytes.size()));
    const auto comments = defaults_->Dictionary("kMediaCommentsDictionaryKey");
    ASSERT_TRUE(comments);
    // The entry is filed under the photo library's asset identifier, not under the item's uuid.
    EXPECT_EQ(comments->count("asset-7"), 1u);
}

TEST_F(MarkersMediaTest, APhotoWhileRecordingIsLinkedToTheTrackBothWays) {
    brisel::TracksModule& tracks = brisel::TracksModule::defaultTracksModule();
    ASSERT_TRUE(tracks.newUserTrack());
    tracks.startTracking();
    const auto track = tracks.getUserTrack();
    ASSERT_TRUE(track);
    // A known identifier, needed to look up the link from the photo's side.
    track->uuid = "track-uuid";
    // Recording gives status 1 and pausing gives 2; a photo is linked in both. The pause happens
    // inside the second round because it must follow the first photo.
    for (int status : {1, 2}) {
        if (status == 2) tracks.pauseTracking();
        ASSERT_EQ(tracks.getUserTrackStatus(), status);
        ASSERT_TRUE(chart_->didFinishTosaveMedia(host::Image::filled(8, 8, host::Color::redColor()),
                                                 std::nullopt));
        const auto photo = media->getPhotoList().back();
        // Each side maps the other's uuid to its item type. at() throws when the entry is absent,
        // so a missing link fails the test too.
        EXPECT_EQ(track->itemList.at(photo->uuid), kOrviItemPhoto) << "status " << status;
        EXPECT_EQ(photo->itemList.at("track-uuid"), kOrviItemTrack);
    }
    tracks.stopTracking();
    ASSERT_EQ(tracks.getUserTrackStatus(), 3);
    ASSERT_TRUE(chart_->didFinishTosaveMedia(host::Image::filled(8, 8, host::Color::redColor()),
                                             std::nullopt));
    EXPECT_TRUE(media->getPhotoList().back()->itemList.empty()) << "a stopped track links nothing";
    // Two entries from the loop, one for each status; the photo taken after the stop added none.
    EXPECT_EQ(track->itemList.size(), 2u);
}

TEST_F(MarkersMediaTest, AVideoIsMovedIntoDocumentsWithItsThumbnail) {
    const std::string source = WriteVideo("capture.mov");
    // A string as the first argument is the path of a captured video, where the photo tests pass
    // an image.
    ASSERT_TRUE(chart_->didFinishTosaveMedia(source, std::string("asset-9")));
    ASSERT_EQ(media->getVideoList().size(), 1u);
    const auto video = media->getVideoList()[0];
    // Videos use their own name prefix with the same three-digit number.
    EXPECT_EQ(video->itemName, "Video001");
    EXPECT_EQ(video->videoFileName, video->uuid + ".m4v");
    EXPECT_EQ(video->videoThumbFileName, video->uuid + "_th.jpg");
    EXPECT_EQ(video->phAssetID, "asset-9");
    EXPECT_TRUE(fs::exists(documents + "/" + video->videoFileName));
    EXPECT_TRUE(fs::exists(documents + "/" + video->videoThumbFileName));
    // The capture is moved rather than copied, so the camera's file must be gone once the item
    // exists.
    EXPECT_FALSE(fs::exists(source));
    EXPECT_FALSE(defaults_->Contains("kMediaCommentsDictionaryKey")) << "videos get no comment";
}

// --- failures leave nothing pointing at a missing file

TEST_F(MarkersMediaTest, APhotoThatCannotBeWrittenIsNotRegistered) {
    // Without its folder the photo file cannot be created, so the save must fail before an item is
    // added.
    fs::remove_all(documents);
    EXPECT_FALSE(chart_->didFinishTosaveMedia(host::Image::filled(8, 8, host::Color::redColor()),
                                              std::nullopt));
    Wait(1);
    EXPECT_TRUE(media->getPhotoList().empty());
    EXPECT_EQ(AlertTitle(), "Error");
}

// Here the folder is writable and only the manager says no. The empty folder afterwards shows that
// the photo file does not outlive the refusal.
TEST_F(MarkersMediaTest, ARefusedPhotoLeavesNoFileBehind) {
    media->refuse = true;
    EXPECT_FALSE(chart_->didFinishTosaveMedia(host::Image::filled(8, 8, host::Color::redColor()),
                                              std::nullopt));
    Wait(1);
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_EQ(AlertTitle(), "Error");
}

TEST_F(MarkersMediaTest, AVideoWhoseThumbnailCannotBeWrittenStaysWhereTheCameraLeftIt) {
    const std::string source = WriteVideo("capture.mov");
    // Points one level below the real folder, at a directory nobody created, so writing there
    // fails while the capture itself is intact.
    calls.documentsFolder = [this] { return documents + "/missing"; };
    // The table was changed after the fixture had started the chart, so it is installed again.
    brisel::SetChartNeighbourCallsForTests(calls);
    EXPECT_FALSE(chart_->didFinishTosaveMedia(source, std::nullopt));
    Wait(1);
    EXPECT_TRUE(media->getVideoList().empty());
    // The capture is the user's only copy, so a failed save must leave it in place.
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(AlertTitle(), "Error");
}

TEST_F(MarkersMediaTest, AVideoWhoseFileVanishedIsNotRegistered) {
    const std::string source = WriteVideo("capture.mov");
    // Only the file goes; the frames stay registered for its path. A thumbnail can therefore still
    // be produced, and the failure comes when the video itself has to be moved.
    fs::remove(source);
    EXPECT_FALSE(chart_->didFinishTosaveMedia(source, std::nullopt));
    Wait(1);
    EXPECT_TRUE(media->getVideoList().empty());
    EXPECT_EQ(DocumentCount(), 0u) << "the thumbnail went with it";
    EXPECT_EQ(AlertTitle(), "Error");
}

// The refusal must undo the whole save: the capture is back at its source path and neither video
// nor thumbnail remains in the documents folder.
TEST_F(MarkersMediaTest, ARefusedVideoGoesBackWhereTheCameraLeftIt) {
    const std::string source = WriteVideo("capture.mov");
    media->refuse = true;
    EXPECT_FALSE(chart_->didFinishTosaveMedia(source, std::nullopt));
    Wait(1);
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_EQ(AlertTitle(), "Error");
}

// The file is written by hand instead of with WriteVideo, so no frames are registered for its
// path. No thumbnail means no item, and the capture stays where it was.
TEST_F(MarkersMediaTest, AVideoWithoutAFrameIsNotKept) {
    const std::string path = (folder_.path() / "unknown.mov").string();
    std::ofstream(path) << "no decoder knows this";
    EXPECT_FALSE(chart_->saveVideoThumbnail(path));
    EXPECT_FALSE(chart_->didFinishTosaveMedia(path, std::nullopt));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(media->getVideoList().empty());
}

// --- thumbnails

struct CropCase {
    // Width divided by height of the upright frame.
    double ratio;
    // Where the whole frame is drawn relative to a 100 x 100 square; a negative origin means that
    // much is cut off on that side.
    host::Rect rect;
};

// The rectangle comes from a static function of the ratio alone, so these cases need no chart.
class ThumbnailCrop : public testing::TestWithParam<CropCase> {};

TEST_P(ThumbnailCrop, TheFrameFillsTheSquareCentred) {
    EXPECT_EQ(brisel::ChartViewController::thumbnailRectForAspectRatio(GetParam().ratio),
              GetParam().rect);
}

// The shorter side becomes 100 and the longer one overflows equally at both ends. For 16:9 the
// width is about 177.8, so x is about -38.9. A ratio of 0, which has no usable shape, gives the
// plain square.
INSTANTIATE_TEST_SUITE_P(
    Ratios, ThumbnailCrop,
    testing::Values(CropCase{2.0, {-50, 0, 200, 100}},
                    CropCase{16.0 / 9, {-(1600.0 / 9 - 100) / 2, 0, 1600.0 / 9, 100}},
                    CropCase{1.0, {0, 0, 100, 100}}, CropCase{0.5, {0, -50, 100, 200}},
                    CropCase{0.0, {0, 0, 100, 100}}));

TEST_F(MarkersMediaTest, APortraitVideoIsCroppedAtTopAndBottom) {
    // The camera stores portrait video as landscape pictures with a quarter
    // turn as the track's preferred transform: red on the left of the
    // stored picture is at the top once upright.
    const std::string path = (folder_.path() / "portrait.mov").string();
    // Four bytes per pixel, red, green, blue, alpha, row by row.
    std::vector<std::uint8_t> pixels(40 * 20 * 4);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = &pixels[(y * 40 + x) * 4];
            // The leftmost 4 of 40 columns, a tenth of the stored width.
            const bool red = x < 4;
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    const host::ImageRef stored = host::Image::fromRGBA(40, 20, pixels);
    host::RegisterVideoFrames(path, [stored](double t) -> std::optional<host::VideoFrame> {
        if (t > 10) return std::nullopt;
        // The transform maps (x, y) to (20 - y, x). The stored corner (0, 0) lands at (20, 0) and
        // (40, 20) at (0, 40), so the frame becomes 20 wide and 40 high, and the red columns x < 4
        // become the rows y < 4.
        return host::VideoFrame{stored, {0, 1, -1, 0, 20, 0}};
    });
    const host::ImageRef thumb = chart_->saveVideoThumbnail(path);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), (host::Size{100, 100}));
    // Upright the frame is 20 x 40: r = 0.5, drawn 100 x 200 from y = -50,
    // so its top tenth (red) is cut off and the square is all blue.
    host::GraphicsContext probe(host::Size{100, 100}, 1.0, false);
    probe.drawImage(*thumb, host::Rect(0, 0, 100, 100));
    // The sample at 2 is the telling one. Squeezed whole into the square, the red would cover rows
    // 0 to 10; cropped, it lies between -50 and -30, out of sight.
    for (double y : {2.0, 50.0, 97.0}) {
        const host::Color c = probe.pixelAt(50, static_cast<int>(y));
        EXPECT_LT(c.red, 0.2) << "y " << y;
        EXPECT_GT(c.blue, 0.8) << "y " << y;
    }
}

TEST_F(MarkersMediaTest, ALandscapeVideoIsCroppedAtTheSides) {
    const std::string path = (folder_.path() / "landscape.mov").string();
    std::vector<std::uint8_t> pixels(40 * 20 * 4);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = &pixels[(y * 40 + x) * 4];
            const bool red = x < 8 || x >= 32;  // the outer fifths
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    const host::ImageRef stored = host::Image::fromRGBA(40, 20, pixels);
    host::RegisterVideoFrames(path, [stored](double) -> std::optional<host::VideoFrame> {
        // No quarter turn here, so the stored 40 x 20 picture is already upright.
        return host::VideoFrame{stored, {}};
    });
    const host::ImageRef thumb = chart_->saveVideoThumbnail(path);
    ASSERT_TRUE(thumb);
    host::GraphicsContext probe(host::Size{100, 100}, 1.0, false);
    probe.drawImage(*thumb, host::Rect(0, 0, 100, 100));
    // r = 2: drawn 200 wide from x = -50, so the red fifths (40 points each)
    // fall outside the square.
    for (int x : {3, 50, 96}) {
        // Squeezed in uncropped, the red would cover 0 to 20 and 80 to 100 and show at 3 and 96.
        // Cropped, it lies from -50 to -10 and from 110 to 150.
        const host::Color c = probe.pixelAt(x, 50);
        EXPECT_LT(c.red, 0.2) << "x " << x;
    }
}

TEST_F(MarkersMediaTest, TheCameraTakesMediaAtTheBoatAndClearsItsStatusWhenClosed) {
    auto& status = brisel::ApplicationStatus::defaultInstance();
    ASSERT_TRUE(Tap(chart_->cameraButton()));
    Wait(1);
    // The cast gives null when something other than the camera is presented, such as an alert, and
    // the assertion stops the test before the pointer is used.
    auto* camera = dynamic_cast<brisel::CameraViewController*>(Presented());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(status.isStatusEnabled(brisel::kStatusCamera));
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("startGpsWithTime").size(), 1u);
    // Stands in for taking a picture. The photo is expected in the manager as soon as this
    // returns, with no wait and while the camera is still open.
    camera->acceptCapture(host::Image::filled(8, 8, host::Color::redColor()), std::nullopt);
    EXPECT_EQ(media->getPhotoList().size(), 1u);
    DismissPresented();
    // The status follows the camera screen, not the capture: it is cleared by closing.
    EXPECT_FALSE(status.isStatusEnabled(brisel::kStatusCamera));
}

TEST_F(MarkersMediaTest, NoCameraWithoutAFixOrPermission) {
    fakes_->gps->location.reset();
    ASSERT_TRUE(Tap(chart_->cameraButton()));
    Wait(1);
    // A missing fix is met with silence, unlike a missing permission, and must not leave the
    // camera status switched on.
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusCamera));

    // The location is still missing, so the alert also shows that the permission is checked ahead
    // of the fix.
    fakes_->gps->authorization = brisel::kGpsAuthorizationRestricted;
    ASSERT_TRUE(Tap(chart_->cameraButton()));
    Wait(1);
    EXPECT_EQ(AlertTitle(), "Gps");
}

// The consent is unanswered by default, so the object count alone decides: 0 asks nothing, 3 asks
// once.
TEST_F(MarkersMediaTest, StatsFromTheServerAskForTheConsentOnlyWithObjects) {
    chart_->didReceiveStats(0);
    EXPECT_EQ(consentAlerts, 0);
    chart_->didReceiveStats(3);
    EXPECT_EQ(consentAlerts, 1);
}

}  // namespace
