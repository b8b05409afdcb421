/*
 * Keeps one link mode for the process and turns the map to suit it. A call to setLinkMapMode
 * reduces the request to one orientation bit with or without the follow bit, stores the result in
 * the holder and tells listeners. Compass notices arriving later read that stored mode to decide
 * the turn, so the two paths meet only in this one value.
 */
#include "app/chart/overlays/orvi_map_controller.h"

#include <atomic>
#include <memory>

#include "app/tracks/gps_service.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"

namespace brisel {
namespace {

OrviMapView* MapView() {
    const auto manager = Quenmar::getMapManagerIstance();
    return manager ? manager->orviMapView() : nullptr;
}

void RotateMap(double radians) {
    if (OrviMapView* view = MapView()) view->animatedRotation(static_cast<float>(radians));
}

// The holder: the stored mode and the compass observation.
class Holder {
public:
    Holder() { Observe(); }
    ~Holder() { host::NotificationCenter::defaultCenter().removeObserver(this); }

    void Observe() {
        auto& center = host::NotificationCenter::defaultCenter();
        // Removing first keeps a repeated call from registering twice; resetForTests makes such a
        // call on a holder that is already observing.
        center.removeObserver(this);
        center.addObserver(this, kCompassUpdateNotification, nullptr,
                           [this](const host::Notification&) { CompassUpdate(); });
        center.addObserver(this, kCompassBecomeInactiveNotification, nullptr,
                           [](const host::Notification&) { RotateMap(0); });
    }

    void CompassUpdate() const {
        if ((mode & kLinkCompass) == 0) {
            RotateMap(0);
            return;
        }
        // The map turns against the heading, corrected for how the screen is held. With a heading
        // of 90, portrait gives 270 degrees, landscape right 180 and landscape left 360, which is
        // no turn.
        const double h = SharedGpsService().magneticHeading();
        double angle = 0;
        switch (host::WindowScene::foregroundActiveInterfaceOrientation()) {
            case host::InterfaceOrientation::Portrait:
                angle = 360 - h;
                break;
            case host::InterfaceOrientation::PortraitUpsideDown:
                angle = 360 - h - 180;
                break;
            case host::InterfaceOrientation::LandscapeRight:
                angle = 360 - h - 90;
                break;
            case host::InterfaceOrientation::LandscapeLeft:
                angle = 360 - h + 90;
                break;
            default:
                // An orientation not listed above leaves the map at its last turn.
                return;
        }
        RotateMap(angle * kMapDegreesToRadians);
    }

    std::atomic<std::int32_t> mode{kLinkNorthUp};
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

}  // namespace

void OrviMapController::setLinkMapMode(std::int32_t m) {
    Holder& holder = TheHolder();
    // The raw request is compared, before it is normalised: asking for 4 while 5 is stored runs
    // the whole change again and posts 5 once more.
    if (m == holder.mode.load()) return;
    GpsService& gps = SharedGpsService();
    std::int32_t stored = kLinkNorthUp;
    // When several orientation bits are set, north up wins, then compass, then course up; with
    // none, north up is taken. So 6 ends as 2, and 1 ends as 3.
    const std::int32_t orientation = (m & kLinkNorthUp)    ? kLinkNorthUp
                                     : (m & kLinkCompass)  ? kLinkCompass
                                     : (m & kLinkCourseUp) ? kLinkCourseUp
                                                           : kLinkNorthUp;
    if (orientation == kLinkCompass) {
        gps.startCompass();
        stored = kLinkCompass | kLinkFollow;
    } else if (orientation == kLinkCourseUp) {
        const auto location = gps.currentLocation();
        const double course = location ? location->courseDeg : -1.0;
        gps.stopCompass();
        // A course of -1 means none is known, and the map then keeps its present turn.
        if ((m & kLinkFollow) && course != -1.0) RotateMap((360 - course) * kMapDegreesToRadians);
        stored = (m & kLinkFollow) ? kLinkCourseUp | kLinkFollow : kLinkCourseUp;
    } else {
        gps.stopCompass();
        host::main_queue::post([] { RotateMap(0); });
        stored = (m & kLinkFollow) ? kLinkNorthUp | kLinkFollow : kLinkNorthUp;
    }
    // Stored before the post, so a listener that asks for the current mode gets the new one.
    holder.mode = stored;
    host::UserInfo info;
    info.setInt(kLinkMapModeKey, stored);
    host::NotificationCenter::defaultCenter().post(kLinkMapModeChangedNotification, nullptr,
                                                   std::move(info));
}

std::int32_t OrviMapController::getCurrentMapLinkMode() { return TheHolder().mode.load(); }

bool OrviMapController::checkMapLinkMode(std::int32_t mask) {
    // Without this check an empty mask would match every mode.
    if (mask == 0) return false;
    return (TheHolder().mode.load() & mask) == mask;
}

void OrviMapController::resetForTests() {
    TheHolder().mode = kLinkNorthUp;
    TheHolder().Observe();
}

}  // namespace brisel
