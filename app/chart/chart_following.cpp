// The chart follows the own position: each fix re-centres the map on the
// boat within its dead bands and turns it in course up; a drag away from the
// boat ends the following.
#include <cmath>

#include "app/chart/chart_images.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/shell/application_status.h"
#include "app/sync/tiles_manager.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/features/orvi_features_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/device/host_process_identity.h"
#include "host/text/host_font.h"

namespace brisel {
using chart_internal::kHideCrossHair;
using chart_internal::kShowCrossHair;
using chart_internal::Localized;
using chart_internal::StatusSet;
namespace {

// Turns position fixes, map moves and location-service changes into the link between the map and
// the boat. The link mode held by OrviMapController is the shared state: startGps adds the follow
// bit, unlinkGps drops it, and the re-centring at the end of gpsUpdate runs while it is set.
// geoPointDidUpdate works the other way, ending the link or marking a followed route as moved when
// the map leaves the boat. A followed route takes its own path through updateNavigationUI. The
// status callbacks dim or light the GPS and add-marker buttons and may pause the current track.
bool Following(int routeMode) {
    return (routeMode & (kRouteModeFollowing | kRouteModeFollowingMoved)) != 0;
}

// The offset between two chart positions in screen points, as the map draws
// them: Mercator metres over metres per point. (A geodesic distance would
// shrink with the cosine of the latitude, widening the bands towards the
// poles.)
double OffsetPoints(::OrviMercatorPoint a, ::OrviMercatorPoint b, float mpu) {
    // Without a usable scale the offset counts as 0, which lies inside both dead bands, so
    // gpsUpdate does not take it for a large move. Otherwise 300 Mercator metres at 10 metres per
    // point give 30 points.
    if (mpu <= 0) return 0;
    return OrviMercatorPointDistance(a, b) / mpu;
}

}  // namespace

// The chart view follows a point that depends on the zoom, other views the plain GPS centre, and
// those only once the overlay item has a view. An empty result is normal: gpsUpdate then falls
// back to the raw fix, while manageAutoZoomInNavigation leaves the map where it is.
std::optional<::OrviMercatorPoint> ChartViewController::FollowTarget() const {
    if (!gps_) return std::nullopt;
    if (MapViewOnChart()) return gps_->gpsMovedGeoCenterForZoomWithRatio(1.0f);
    if (!gps_->gpsOverlayItemView()) return std::nullopt;
    return gps_->gpsGeoCenter();
}

void ChartViewController::startGps() {
    SharedGpsService().startGpsWithTime(30);
    isCentered_ = true;
    const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
    // Keeps the present orientation and adds the follow bit. Compass is tested before course up,
    // so a mode with both bits becomes compass with follow, and a mode with neither becomes north
    // up.
    OrviMapController::setLinkMapMode((mode & kLinkCompass)    ? kLinkCompass | kLinkFollow
                                      : (mode & kLinkCourseUp) ? kLinkCourseUp | kLinkFollow
                                                               : kLinkNorthUp | kLinkFollow);
    // Cleared before the map is centred, so that an earlier pan cannot make geoPointDidUpdate end
    // the new link.
    userPannedMap_ = false;
    manageAutoZoomInNavigation();
}

// Ends the following but leaves the map's orientation as far as it can: course up stays course up,
// and a mode without that bit, compass included, becomes north up. The new mode carries no follow
// bit, so later fixes stop at the follow test in gpsUpdate.
void ChartViewController::unlinkGps() {
    if (gpsButton_) gpsButton_->highlightButton(false, false);
    isCentered_ = false;
    OrviMapController::setLinkMapMode(
        OrviMapController::checkMapLinkMode(kLinkCourseUp) ? kLinkCourseUp : kLinkNorthUp);
}

// Brings the map back to the boat at once, with no dead band, and so needs a running GPS with a
// known location. A followed route that is not hidden is left to its own navigation display; with
// a hidden route the map is centred as if there were none.
void ChartViewController::manageAutoZoomInNavigation() {
    GpsService& gps = SharedGpsService();
    if (!gps.isGpsOn() || !gps.currentLocation()) return;
    if (route_ && Following(route_->routeMode()) && !route_->hidden()) {
        // Undoes the mark that geoPointDidUpdate sets when the map is moved during navigation, so
        // the route counts as plainly followed again.
        if (route_->routeMode() == kRouteModeFollowingMoved)
            route_->setRouteMode(kRouteModeFollowing);
        if (MapViewOnChart()) route_->updateNavigationUI();
        return;
    }
    OrviMapView* map = MapView();
    if (map == nullptr) return;
    if (const auto target = FollowTarget()) map->animatedSetGeoCenter(*target);
}

// Runs in two stages. The fix first goes to the depth correction, the nearby searcher and the
// position overlay, whatever the link mode; then the map is moved if the link asks for it. The
// early returns belong to the second stage, so new consumers of a fix must be placed before them.
void ChartViewController::gpsUpdate() {
    GpsService& gps = SharedGpsService();
    const auto location = gps.currentLocation();
    if (location) {
        const ::OrviMercatorPoint here = OrviMercatorPointFromCLLocation(
            location->coordinate.latitude, location->coordinate.longitude);
        if (const auto correction = Quenmar::getDepthCorrectionInstance()) {
            correction->setGPSPosition(here);
        }
        if (const auto nearby = Quenmar::getNearbySearcherInstance()) nearby->setGPSPosition(here);
    }
    if (gps_) gps_->updateGpsPosition();
    // The speed operation is skipped during playback, while tile downloading is enabled and when
    // there is no location. The comparison is strict, so a boat at exactly the threshold speed
    // sends 4, not 3.
    if (!StatusSet(kStatusPlayBack) && !DefaultTilesManager().qz2DownloadEnabled() && location) {
        consoles_->newOperation(location->speedMps > kBoatMovingSpeedMps ? 3 : 4);
    }
    const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
    if (route_ && !isWindOverlayActive && Following(route_->routeMode()) && !gps.isCompassOn() &&
        MapViewOnChart()) {
        route_->updateNavigationUI();
        // Unless course up is set, the navigation display is all that a plainly followed route
        // gets here. In course up, or once the route is marked as moved, control goes on to the
        // re-centring below, provided the follow bit is set.
        if (route_->routeMode() == kRouteModeFollowing && (mode & kLinkCourseUp) == 0) return;
    }
    if ((mode & kLinkFollow) == 0) return;
    const auto manager = mapManager();
    OrviMapView* map = MapView();
    if (!manager || map == nullptr) return;
    std::optional<::OrviMercatorPoint> target = FollowTarget();
    if (!target && location) {
        target = OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                 location->coordinate.longitude);
    }
    if (!target) return;
    if (gpsButton_) gpsButton_->highlightButton(true, gps.locationFix() == 2);
    // Measured from the centre of the map's present extents, so a map that already lies close to
    // the target is not animated again for a small change in position.
    const double d = OffsetPoints(*target, manager->extents().center, manager->metersPerUnits());
    if ((mode & kLinkCourseUp) != 0 && d > kCourseUpDeadBandPt) {
        // A course of -1 stands for no known course, and a missing location is given the same
        // value. The map is then centred without being turned, since -1 used as an angle would
        // rotate it to a false heading.
        const double course = location ? location->courseDeg : -1.0;
        if (course == -1.0) {
            map->animatedSetGeoCenter(*target);
        } else {
            // The map turns against the course so that the direction of travel points up: a course
            // of 90 degrees gives a rotation of 270, and a course of 0 gives 360, a full turn that
            // leaves north up.
            map->animatedSetGeoCenterWithRotation(
                *target, static_cast<float>((360 - course) * kMapDegreesToRadians));
        }
        return;
    }
    // Course up inside its dead band changes nothing, not even the rotation: a turn of the boat
    // shows once the offset exceeds the band. It must not fall through to the other band below.
    if ((mode & kLinkCourseUp) != 0) return;
    // With the compass on, the dead band is ignored and the map is centred at each update. A
    // location is needed even if the overlay supplied the target.
    if ((gps.isCompassOn() || d > kFollowDeadBandPt) && location)
        map->animatedSetGeoCenter(*target);
}

// Decides from the event number k whether a map change ends the following. Values 1 to 6 act at
// once on a followed route; -1, 7 and 8 leave the link as it is. The remaining cases end it when
// the user has panned and the boat is out of the dead band.
void ChartViewController::geoPointDidUpdate(std::int64_t k) {
    if (CrossHairAlpha() > 0 && k >= 1 && k <= 6) RefreshCrossHairAt(crossHairPoint());
    const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
    if (route_ && Following(route_->routeMode()) && (mode & kLinkFollow) != 0) {
        if (k >= 1 && k <= 6) {
            // With the boat's icon visible, no search running and navigation not paused, the link
            // survives and the route is merely marked as moved. manageAutoZoomInNavigation can
            // later take that mark back.
            if (gps_ && gps_->isGPSIconVisible() && !StatusSet(kStatusSearch) &&
                !route_->navigationPause()) {
                route_->setRouteMode(kRouteModeFollowingMoved);
            } else {
                unlinkGps();
                userPannedMap_ = false;
            }
            return;
        }
        if (k == 0) route_->pauseNavigation(false);
    }
    // An event of 0 also arrives here after resuming navigation, so the distance test below still
    // applies to it.
    if ((mode & kLinkFollow) == 0 || k == -1 || k == 7 || k == 8) return;
    const auto manager = mapManager();
    if (!manager || !gps_ || !userPannedMap_) return;
    const auto target = gps_->gpsMovedGeoCenterForZoomWithRatio(1.0f);
    if (!target) return;
    const float mpu = manager->metersPerUnits();
    if (mpu <= 0) return;
    const ::OrviMercatorPoint centre = manager->extents().center;
    // Each axis is tested by itself and cut to whole points. With a band of 20, an offset of 20.9
    // counts as 20 and stays inside, and 15 by 15 stays inside too although the diagonal is about
    // 21.
    const auto dx = static_cast<std::int64_t>(std::fabs(double(centre.x) - target->x) / mpu);
    const auto dy = static_cast<std::int64_t>(std::fabs(double(centre.y) - target->y) / mpu);
    if (dx > kFollowDeadBandPt || dy > kFollowDeadBandPt) {
        unlinkGps();
        userPannedMap_ = false;
    }
}

void ChartViewController::linkMapModeChanged() {
    // Runs first so that a mode that has just gained the follow bit acts on the last known
    // position without waiting for a new fix.
    gpsUpdate();
    if (!OrviMapController::checkMapLinkMode(kLinkFollow)) unlinkGps();
}

void ChartViewController::startCompass() {
    if (SharedGpsService().isCompassOn()) gpsUpdate();
}

// gpsUpdate asks for the compass state itself, so this call applies the dead band again once the
// compass is reported off.
void ChartViewController::stopCompass() { gpsUpdate(); }

void ChartViewController::gpsBecomeActive() {
    if (gps_) gps_->gpsActivated();
    gpsIsActive_ = true;
    const GpsService& gps = SharedGpsService();
    if (gpsButton_) {
        // An accuracy authorization of 0 means full accuracy. Anything else dims the button, as
        // does a device without location services.
        gpsButton_->setAlpha(
            !gps.locationServicesAvailable() || gps.accuracyAuthorization() != 0 ? 0.6 : 1.0);
    }
}

void ChartViewController::gpsBecomeInactive() {
    if (gps_) gps_->gpsDeactivated();
    gpsIsActive_ = false;
    if (gpsButton_) gpsButton_->highlightButton(false, false);
    if (addMarker_) addMarker_->setAlpha(0.5);
}

void ChartViewController::gpsStatusFixed() {
    if (gps_) gps_->gpsFixed();
    // The button stays lit after a fix only if the map is linked to the boat; gpsStatusFixing
    // lights it regardless of the link.
    if (gpsButton_)
        gpsButton_->highlightButton(OrviMapController::checkMapLinkMode(kLinkFollow), false);
    if (addMarker_)
        addMarker_->setAlpha(SharedGpsService().accuracyAuthorization() == 1 ? 0.5 : 1.0);
}

void ChartViewController::gpsStatusFixing() {
    if (gps_) gps_->gpsFixing();
    if (gpsButton_) gpsButton_->highlightButton(true, true);
}

void ChartViewController::locationServicesDisabled() {
    gpsIsActive_ = false;
    if (gps_) gps_->setHidden(true);
    if (gpsButton_) {
        gpsButton_->setAlpha(0.6);
        gpsButton_->highlightButton(false, false);
    }
    if (TracksModule::defaultTracksModule().getUserTrackStatus() == 1) pauseCurrentTrackAction();
}

void ChartViewController::locationServicesEnabled() {
    gpsIsActive_ = true;
    if (gpsButton_) {
        gpsButton_->setAlpha(1.0);
        if (OrviMapController::checkMapLinkMode(kLinkFollow))
            gpsButton_->highlightButton(true, false);
    }
    if (addMarker_) {
        addMarker_->setAlpha(1.0);
        addMarker_->setUserInteractionEnabled(true);
    }
    // Must come last: the lines above set both buttons to full strength, and this call dims them
    // again when only reduced accuracy is granted.
    accuracyAuthorizationUIAlignement();
}

void ChartViewController::accuracyAuthorizationDidChange() {
    accuracyAuthorizationUIAlignement();
    startTideCorrection();
}

// Warns once for each time the map leaves the government chart coverage. outOfGovCoverage_ holds
// the warning back while the map moves about outside, and entering a covered region arms it again.
void ChartViewController::geoRegionDidUpdate() {
    if (insideS57Region()) {
        outOfGovCoverage_ = false;
    } else if (isS57ON() && !outOfGovCoverage_) {
        showGovWarningBalloon(
            Localized("Out of Govt. Chart coverage. Tap to switch to Orvane charts"));
        outOfGovCoverage_ = true;
    }
}

void ChartViewController::accuracyAuthorizationUIAlignement() {
    const GpsService& gps = SharedGpsService();
    // Without location services the dimming set by locationServicesDisabled has to stand, so
    // nothing is changed here.
    if (!gps.locationServicesAvailable()) return;
    const bool full = gps.accuracyAuthorization() == 0;
    if (gpsButton_) gpsButton_->setAlpha(full ? 1.0 : 0.6);
    if (addMarker_) addMarker_->setAlpha(full ? 1.0 : 0.5);
    if (!full && TracksModule::defaultTracksModule().getUserTrackStatus() == 1) {
        pauseCurrentTrackAction();
    }
}

void ChartViewController::addFakeGpsButton() {
    const host::ImageRef disc = ChartImage("button_round_enabled");
    // The button takes the size of its image; 46 by 46 is used when the image cannot be loaded, so
    // that it can still be pressed.
    const host::Size size = disc ? disc->size() : host::Size{46, 46};
    fakeGpsButton_ = std::make_shared<host::Button>(host::Rect(0, 0, size.width, size.height),
                                                    host::ButtonType::Custom);
    fakeGpsButton_->setBackgroundImage(disc, host::ControlStateNormal);
    fakeGpsButton_->setBackgroundImage(ChartImage("button_round_selected"),
                                       host::ControlStateSelected);
    fakeGpsButton_->setTitle("DEMO");
    fakeGpsButton_->titleLabel().setFont(host::Font::boldSystemFont(12));
    fakeGpsButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { startGpsFromLogfile(); },
        host::ControlEventTouchDown);
    view()->addSubview(fakeGpsButton_);
}

void ChartViewController::startGpsFromLogfile() {
    GpsService& gps = SharedGpsService();
    // Holds the state after this press, not before it: true when the demo is about to start. The
    // demo mode and the button's selection are both set from it at the end.
    const bool started = !gps.isFakeGpsOn();
    if (!started) {
        gps.stopFakeGPS();
    } else {
        const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
        OrviMapController::setLinkMapMode((mode & kLinkCompass)    ? kLinkCompass | kLinkFollow
                                          : (mode & kLinkCourseUp) ? kLinkCourseUp | kLinkFollow
                                                                   : kLinkNorthUp | kLinkFollow);
        isCentered_ = true;
        gps.startFakeGPS();
        // A user-interface test's run keeps the live depth layer real.
        if (chart_internal::LaunchedWithFakeGps()) {
            // Selected here because the early return skips the common end, where demo mode would
            // be switched on. Stopping the demo still passes through that end.
            if (fakeGpsButton_) fakeGpsButton_->setSelected(true);
            return;
        }
    }
    if (const auto lsd = OrviLiveFathomweavesManager::defaultLiveFathomweavesManager()) {
        lsd->setIsDemoMode(started);
    }
    if (fakeGpsButton_) fakeGpsButton_->setSelected(started);
}

}  // namespace brisel
