// The chart screen's markers and media at the boat: the add-marker button
// drops a marker at the own position, the camera's photos and videos become
// media items there (a photo also linked to the track being recorded), and
// a video gets its square thumbnail.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/tracks/camera_view_controller.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/image_utilities.h"
#include "app/ui/orvi_alert_controller.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_item_media.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/device/host_device.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_video_frames.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_atomic_file.h"
#include "host/store/host_settings_store.h"
#include "host/uuid/host_uuid.h"

namespace brisel {

using chart_internal::Localized;
using chart_internal::StatusSet;

namespace {

constexpr double kThumbSide = 100;
constexpr double kPhotoSide = 800;
constexpr double kJpegQuality = 0.5;
// One frame into a video of 60 frames per second, so the thumbnail comes from the very start of
// the recording.
constexpr double kThumbFrameTimeS = 1.0 / 60;
constexpr int kCameraGpsSeconds = 30;
constexpr std::int32_t kFollowNorthUp = 3;
// The largest number that fits the three digits of the "%03d" names.
constexpr int kMaxMediaNumber = 999;

// Returns an empty string if no random bytes could be had. didFinishTosaveMedia treats that as a
// failed save, because its file names are built from the uuid. The text buffer has one extra byte
// for the terminating zero.
std::string NewUuid() {
    unsigned char bytes[kHostUuidSize];
    if (!host_uuid_generate_random(bytes)) return {};
    char text[kHostUuidTextLength + 1];
    host_uuid_unparse(bytes, text);
    return text;
}

// Denied and restricted are handled alike. Other states, such as a user who hasn't been asked yet,
// don't count as a refusal.
bool AuthorizationRefused(const GpsService& gps) {
    const int status = gps.authorizationStatus();
    return status == kGpsAuthorizationDenied || status == kGpsAuthorizationRestricted;
}

void ShowLocationRefusedAlert(host::ViewController& chart) {
    ORVIAlertController::presentDismissableAlertWithTitle(
        "Gps",
        Localized("Allow this app to determine your location activating Location Services in "
                  "your device Settings menu."),
        chart_internal::TopMostScreen(chart));
}

void ShowMediaError(host::ViewController& chart) {
    ORVIAlertController::presentDismissableAlertWithTitle(
        Localized("Error"), Localized("The photo or video could not be saved."),
        chart_internal::TopMostScreen(chart));
}

// "Photo%03d" / "Video%03d" with the first number the media manager
// accepts; empty when every number is taken.
std::string FreeMediaName(const OrviMediaManager& media, const char* prefix) {
    // The search starts from 1 each time, so gaps are filled: with Photo001 and Photo003 taken,
    // the result is Photo002.
    for (int n = 1; n <= kMaxMediaNumber; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d", prefix, n);
        if (media.isNameAvailable(name)) return name;
    }
    return {};
}

// A null image, an empty encoding and a failed write all give false, so callers can pass the
// result of a resize or thumbnail straight in. The atomic replacement means that no half-written
// picture is left under the final name.
bool WriteJpeg(const host::ImageRef& image, const std::string& path) {
    if (!image) return false;
    const std::vector<std::uint8_t> bytes = image->encodeJPEG(kJpegQuality);
    if (bytes.empty()) return false;
    return host::ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

// The camera reaches the chart screen through this.
struct ChartCameraDelegate final : CustomCameraDelegate {
    explicit ChartCameraDelegate(std::weak_ptr<ChartViewController> c) : chart(std::move(c)) {}
    void didFinishTosaveMedia(const CameraMedia& media,
                              const std::optional<std::string>& assetId) override {
        // The result can be dropped here because the chart shows its own error alert. If the chart
        // is already gone, the capture is not handled.
        if (auto c = chart.lock()) c->didFinishTosaveMedia(media, assetId);
    }
    void cameraDidClose() override {
        // Clears the status that cameraButtonPressed sets after presenting the camera.
        ApplicationStatus::defaultInstance().setStatus(kStatusCamera, false);
    }
    std::weak_ptr<ChartViewController> chart;
};

// Goes through its checks in order: refused location and reduced accuracy each show an alert,
// while a missing position ends silently. Only after the marker manager has accepted the marker is
// it uploaded and logged, and the map switched to following the boat.
void ChartViewController::addMarkerToGPS() {
    GpsService& gps = SharedGpsService();
    const ChartNeighbourCalls& calls = NeighbourCalls();
    if (AuthorizationRefused(gps)) {
        ShowLocationRefusedAlert(*this);
        return;
    }
    if (gps.accuracyAuthorization() == 1) {
        calls.showAccuracyAuthorizationAlert();
        return;
    }
    const std::optional<host::Location> location = gps.currentLocation();
    // A launch with simulated positions may replace this whole condition, but never the position
    // itself.
    const bool usable = gps.locationServicesAvailable() && location && gps.isGpsOn();
    // The user-interface tests' simulated positions still need a position:
    // without one there is nowhere to put the marker.
    if (!location || !(usable || chart_internal::LaunchedWithFakeGps())) return;
    const auto markers = calls.markerManager();
    if (!markers) return;

    auto marker = std::make_shared<OrviItemAppMarker>();
    marker->itemType = kOrviItemMarker;
    // A count of 0 is raised to 1, so the name becomes "Marker 1"; a count of 4 gives "Marker 4".
    const std::int32_t pattern = markers->markersWithPattern();
    marker->itemName = Localized("Marker") + " " + std::to_string(pattern != 0 ? pattern : 1);
    marker->geoPoint = OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                       location->coordinate.longitude);
    marker->iconType = static_cast<std::int32_t>(defaults_.Integer("markerIconTypeKey"));
    // A uuid that the new marker already carries is kept.
    if (marker->uuid.empty()) marker->uuid = NewUuid();

    host::Error error;
    if (!markers->addMarker(marker, false, &error)) {
        // A refusal without a reason is still a refusal: nothing was stored,
        // so nothing is uploaded or counted.
        if (!error.domain.empty()) {
            ORVIAlertController::presentDismissableAlertWithTitle(
                Localized("Error"), Localized(error.failureReason().value_or("").c_str()),
                chart_internal::TopMostScreen(*this));
        }
        return;
    }
    calls.uploadItem(marker);
    calls.logEvent("marker_add", {{"item_name", calls.markerIconName(marker->iconType)}});
    // A map that already follows the position keeps its present mode. Otherwise the change is
    // posted to the main queue; the mode is set even if the chart has gone by then, and only the
    // button highlight needs the chart.
    if (!OrviMapController::checkMapLinkMode(kLinkFollow)) {
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        host::main_queue::post([weak] {
            OrviMapController::setLinkMapMode(kFollowNorthUp);
            if (auto self = weak.lock(); self && self->gpsButton_) {
                self->gpsButton_->highlightButton(true, false);
            }
        });
    }
    // The consent question is asked only while there is no answer yet and the connection status
    // isn't 0.
    if (!calls.hasUDSConsentAnswer() && calls.reachabilityStatus() != 0) {
        calls.showFirstUDSConsentsAlert(*this);
    }
}

void ChartViewController::cameraButtonPressed() {
    hideCrossHairWithDuration(0.1);
    GpsService& gps = SharedGpsService();
    if (AuthorizationRefused(gps)) {
        ShowLocationRefusedAlert(*this);
        return;
    }
    // Started before the position is read, so a press that ends in the "no fix" alert still leaves
    // the GPS running and a later press can succeed.
    gps.startGpsWithTime(kCameraGpsSeconds);
    if (!gps.currentLocation()) {
        NeighbourCalls().showNoLocationFixAlert();
        return;
    }
    auto camera = std::make_shared<CameraViewController>();
    auto delegate = std::make_shared<ChartCameraDelegate>(weakSelf_);
    camera->setCustomCameraDelegate(delegate);
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // Holds the camera and its delegate until it runs, which may be after the bottom panel's
    // closing animation. The chart is held weakly, and if it has gone nothing is presented.
    auto present = [weak, camera, delegate] {
        auto self = weak.lock();
        if (!self) return;
        // The camera holds its delegate only weakly; the presentation keeps it.
        self->cameraDelegate_ = delegate;
        self->present(camera, true);
        ApplicationStatus::defaultInstance().setStatus(kStatusCamera, true);
    };
    // No ad banner is part of the system, so the bottom panel always closes
    // first.
    if (auto* main = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        main->dismissBottomControllerAnimated(true, present);
    } else {
        present();
    }
}

// Stores a photo or a video, told apart by the variant: an image is a photo, a string is the path
// of a recorded video. An empty capture counts as success and shows nothing. Files are written
// before the item is handed to the media manager, and a refusal removes them again. Each failure
// shows the media alert and returns false.
bool ChartViewController::didFinishTosaveMedia(const CapturedMedia& media,
                                               const std::optional<std::string>& assetId) {
    if (std::holds_alternative<std::monostate>(media)) return true;
    const ChartNeighbourCalls& calls = NeighbourCalls();
    const auto manager = calls.mediaManager();
    const std::optional<host::Location> location = SharedGpsService().currentLocation();
    if (!manager) {
        ShowMediaError(*this);
        return false;
    }
    // The position is read at saving time, not when the camera opened. If there is none by then,
    // the item is still stored, with a default point and, for a photo, an elevation of 0.
    const ::OrviMercatorPoint position =
        location ? OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                   location->coordinate.longitude)
                 : ::OrviMercatorPoint{};
    const std::string documents = calls.documentsFolder();

    if (const auto* image = std::get_if<host::ImageRef>(&media)) {
        auto photo = std::make_shared<OrviItemMediaPhoto>();
        photo->uuid = NewUuid();
        photo->itemName = FreeMediaName(*manager, "Photo");
        photo->photoFileName = photo->uuid + ".jpg";
        // Both names point to the same file, so a photo has no separate small picture on disk.
        photo->smallPhotoFileName = photo->photoFileName;
        photo->geoPoint = position;
        photo->elevation = location ? static_cast<float>(location->altitudeM) : 0.0f;
        photo->phAssetID = assetId.value_or("");
        if (assetId) {
            // The dictionary is read, extended and written back whole, so the entries of other
            // assets survive. An entry for the same asset is overwritten.
            host::SettingValue::Dictionary comments =
                defaults_.Dictionary("kMediaCommentsDictionaryKey")
                    .value_or(host::SettingValue::Dictionary{});
            comments.insert_or_assign(*assetId, host::SettingValue::String(""));
            defaults_.Set("kMediaCommentsDictionaryKey",
                          host::SettingValue::FromDictionary(comments));
            (void)defaults_.Synchronize();
        }
        host::ImageRef resized;
        try {
            // A resize that throws becomes a null image, which WriteJpeg rejects, so it ends in
            // the same alert as a failed write.
            resized = ResizedImageToSize(*image, host::Size{kPhotoSide, kPhotoSide});
        } catch (const std::logic_error&) {
            resized = nullptr;
        }
        const std::string path = documents + "/" + photo->photoFileName;
        // The name and uuid are tested first, so nothing is written when either is missing. With
        // an empty uuid the file would be called just ".jpg".
        if (photo->itemName.empty() || photo->uuid.empty() || !WriteJpeg(resized, path)) {
            ShowMediaError(*this);
            return false;
        }
        if (!manager->addPhoto(photo, nullptr)) {
            // Without its item nothing would refer to the file any more, so it is deleted.
            std::remove(path.c_str());
            ShowMediaError(*this);
            return false;
        }
        const int trackStatus = TracksModule::defaultTracksModule().getUserTrackStatus();
        // With track status 1 or 2 the photo and the track are linked both ways, each listing the
        // other's uuid and type. This comes after addPhoto so that a track never points to a
        // refused photo.
        if (trackStatus == 1 || trackStatus == 2) {
            if (auto track = TracksModule::defaultTracksModule().getUserTrack()) {
                track->itemList[photo->uuid] = photo->itemType;
                photo->itemList[track->uuid] = track->itemType;
            }
        }
        return true;
    }

    const std::string& source = std::get<std::string>(media);
    auto video = std::make_shared<OrviItemMediaVideo>();
    video->uuid = NewUuid();
    video->itemName = FreeMediaName(*manager, "Video");
    video->videoFileName = video->uuid + ".m4v";
    video->videoThumbFileName = video->uuid + "_th.jpg";
    // The thumbnail is made while the video is still at its source path. After the move below,
    // that path no longer exists.
    const std::string thumbPath = documents + "/" + video->videoThumbFileName;
    const std::string videoPath = documents + "/" + video->videoFileName;
    if (video->itemName.empty() || video->uuid.empty() ||
        !WriteJpeg(saveVideoThumbnail(source), thumbPath)) {
        ShowMediaError(*this);
        return false;
    }
    // A rename moves the file without copying it, however large it is. It fails between different
    // file systems, and that case ends here too.
    if (std::rename(source.c_str(), videoPath.c_str()) != 0) {
        // The capture stays where the camera left it.
        std::remove(thumbPath.c_str());
        ShowMediaError(*this);
        return false;
    }
    video->creationDate = std::chrono::system_clock::now();
    video->geoPoint = position;
    video->phAssetID = assetId.value_or("");
    if (!manager->addVideo(video, nullptr)) {
        // Back where the camera left it, so nothing of the capture is lost.
        if (std::rename(videoPath.c_str(), source.c_str()) != 0) std::remove(videoPath.c_str());
        std::remove(thumbPath.c_str());
        ShowMediaError(*this);
        return false;
    }
    return true;
}

// Scales the picture to fill the 100-point square and centres it, so the longer side hangs over
// equally at both ends. A ratio of 2 gives x = -50 and width 200; 0.5 gives y = -50 and height
// 200; 1 gives the square itself. Zero, negative, infinite and NaN ratios also get the plain
// square.
host::Rect ChartViewController::thumbnailRectForAspectRatio(double r) {
    if (!(r > 0) || !std::isfinite(r)) return host::Rect(0, 0, kThumbSide, kThumbSide);
    if (r > 1) {
        return host::Rect(-(kThumbSide * r - kThumbSide) / 2, 0, kThumbSide * r, kThumbSide);
    }
    return host::Rect(0, -(kThumbSide / r - kThumbSide) / 2, kThumbSide, kThumbSide / r);
}

// Returns null if there is no frame, if its height is 0 or if the context can't be made. A 1920 x
// 1080 frame has a ratio of about 1.78 and is drawn about 178 points wide from x = -39, so its
// middle part is kept. The result has 100 points times the screen scale in pixels on each side.
host::ImageRef ChartViewController::saveVideoThumbnail(const std::string& videoPath) {
    const host::ImageRef frame = host::UprightVideoFrameAt(videoPath, kThumbFrameTimeS);
    if (!frame || frame->pixelHeight() == 0) return nullptr;
    const double r = static_cast<double>(frame->pixelWidth()) / frame->pixelHeight();
    host::GraphicsContext context(host::Size{kThumbSide, kThumbSide},
                                  host::Device::Current().Profile().screenScale, false);
    if (!context.isValid()) return nullptr;
    context.drawImage(*frame, thumbnailRectForAspectRatio(r));
    return context.makeImage();
}

void ChartViewController::didReceiveStats(int objects) {
    // The consent alert appears only when at least one object is reported.
    if (objects >= 1) NeighbourCalls().showFirstUDSConsentsAlert(*this);
}

}  // namespace brisel
