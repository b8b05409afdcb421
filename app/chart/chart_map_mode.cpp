// The chart screen's chart kinds (the system's own charts, the crowd-sourced
// depth layer, S-57 charts), the regions in view, the hint to zoom in for
// the depth layer, the short message plate over the map, the map-options
// button group and the update-all action.

#include <charconv>
#include <string>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/settings/map_options_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/sync/tiles_manager.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "engine/products/orvi_region_filter.h"
#include "host/device/host_device.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

// Names the pending hide for both scheduling and cancelling. showAnimatedTextMessageFromPoint uses
// it with empty arguments in both places, so the two must stay the same or the cancel finds
// nothing.
constexpr const char* kHideAnimatedTextMessage = "hideAnimatedTextMessage";
constexpr double kTextMessageAnimationS = 0.4;
// Nearly zero but not zero, because a scale of exactly 0 would make a transform that cannot be
// inverted.
constexpr double kTextMessageStartScale = 0.00001;
constexpr double kDepthLayerHintS = 1.4;
constexpr double kBalloonHideS = 0.2;
// The remote configuration's own default for the depth layer's first level.
constexpr std::int32_t kDefaultDepthLayerZoomLevel = 5;

// The mode is read from the stored settings on each call and not cached here, so isUgdActive and
// isS57ON can't disagree with a change made elsewhere.
std::int32_t MapMode() { return Quenmar::mapSettings().mapMode(); }

// Copies the whole settings, changes one field and writes the copy back, so the other map settings
// keep their values.
void StoreMapMode(std::int32_t mode) {
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapMode(mode);
    Quenmar::setMapSettings(settings);
}

// Accepts the remote text only if all of it is an integer: "7" gives 7, while "7x", "7.5", an
// overflowing number, an absent value or an absent manager gives 5. The reset inside the check is
// needed because from_chars has already written 7 into level when it stops at the "x" of "7x".
std::int32_t DepthLayerZoomLevel() {
    const auto remote = Quenmar::getRemoteConfigurationManager();
    const auto text = remote ? remote->getValueForKey("ugd_max_visibility_range") : std::nullopt;
    std::int32_t level = kDefaultDepthLayerZoomLevel;
    if (text) {
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), level);
        if (error != std::errc() || end != text->data() + text->size()) {
            level = kDefaultDepthLayerZoomLevel;
        }
    }
    return level;
}

// A kind that is absent from the map counts as zero regions, the same as a kind with an empty
// list.
std::size_t VisibleCount(const OrviRegionFilter::VisibleRegionsMap& regions, const char* kind) {
    const auto found = regions.find(kind);
    return found == regions.end() ? 0 : found->second.size();
}

// Without a filter, or when the filter has no answer, the result is an empty map, so the callers
// see zero regions and need no check of their own.
OrviRegionFilter::VisibleRegionsMap VisibleRegions() {
    const auto filter = Quenmar::getRegionFilterInstance();
    return filter ? filter->getVisibleRegions().value_or(OrviRegionFilter::VisibleRegionsMap{})
                  : OrviRegionFilter::VisibleRegionsMap{};
}

}  // namespace

bool ChartViewController::isUgdActive() const { return MapMode() == kMapModeDepthLayer; }

// Passing false changes nothing. The three chart kinds share one stored mode, so a kind is left
// only by turning another one on; setS57ON and setOrvaneChart follow the same rule.
void ChartViewController::setUgdActive(bool on) {
    if (on) StoreMapMode(kMapModeDepthLayer);
}

// The warning button is refreshed for false too, although the stored mode then stays as it was.
void ChartViewController::setS57ON(bool on) {
    if (on) StoreMapMode(kMapModeS57);
    handleWarningButton();
}

bool ChartViewController::isS57ON() const { return MapMode() == kMapModeS57; }

void ChartViewController::setOrvaneChart(bool on) {
    if (on) StoreMapMode(kMapModeOwnCharts);
}

bool ChartViewController::insideS57Region() const {
    return VisibleCount(VisibleRegions(), "kRegionStandard") > 0;
}

// Both counts come from a single snapshot of the regions, so they describe the same map position.
bool ChartViewController::standartRegionIntersectBasicRegion() const {
    const auto regions = VisibleRegions();
    return VisibleCount(regions, "kRegionStandard") > 0 &&
           VisibleCount(regions, "kRegionBasic") > 0;
}

// True when the map is zoomed in further than the depth layer's first level, since fewer metres
// per unit means a closer view. If that level stands at 100 metres per unit, 80 gives true, while
// 100 and 120 give false. Without a map manager the answer is false as well.
bool ChartViewController::isMPUBelowFathomweavesZoomLevel(float metersPerUnit) {
    const auto manager = mapManager();
    if (!manager) return false;
    return manager->getMpuForOrvaneZoom(DepthLayerZoomLevel()) > metersPerUnit;
}

// The cross hair is hidden in any case, before the checks. The hint then appears only in depth
// layer mode while the map is still too far out, and grows out of the map options button.
void ChartViewController::checkMapTypeFathomweaveMessage() {
    hideCrossHairWithDuration(0.1);
    const auto manager = mapManager();
    if (!manager || !mapOptionButton_) return;
    if (!isMPUBelowFathomweavesZoomLevel(manager->metersPerUnits()) &&
        MapMode() == kMapModeDepthLayer) {
        showAnimatedTextMessageFromPoint(
            mapOptionButton_->center(), chart_internal::Localized("Zoom in to enable Fathomweaves"),
            kDepthLayerHintS);
    }
}

void ChartViewController::showAnimatedTextMessageFromPoint(host::Point from,
                                                           const std::string& message,
                                                           double durationS) {
    if (!animatedTextMessage_ || !isViewLoaded()) return;
    const auto& plate = animatedTextMessage_;
    if (plate->superview() != nullptr) {
        // The same text already on screen is left alone, and its hide time isn't started again. A
        // different text first cancels the old pending hide, which would otherwise take the new
        // message away too early.
        if (plate->message() == message) return;
        host::cancelPreviousPerformRequests(this, kHideAnimatedTextMessage, {});
        plate->removeFromSuperview();
    }
    plate->setMessage(message);
    view()->addSubview(plate);
    plate->setCenter(from);
    plate->setTransform(
        host::AffineTransform::scale(kTextMessageStartScale, kTextMessageStartScale));
    plate->setAlpha(0);
    // Centres the plate horizontally, with its top edge 2 points below the minus button. With a
    // view 400 wide, a button ending at 120 and a plate 30 high, the target is (200, 120 + 15 + 2)
    // = (200, 137). Without the button the plate sits 2 points from the top.
    const double bottom = minusButton_ ? minusButton_->frame().maxY() : 0;
    const host::Point target{view()->bounds().width() / 2,
                             bottom + plate->bounds().height() / 2 + 2};
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The animation block captures locals by reference and so has to run before this call returns.
    // The completion runs later and holds only copies, with the chart held weakly so that a
    // message doesn't keep the screen alive.
    host::View::animate(
        kTextMessageAnimationS,
        [&] {
            plate->setAlpha(1);
            plate->setTransform(host::AffineTransform::identity());
            plate->setCenter(target);
        },
        [weak, durationS](bool) {
            const auto self = weak.lock();
            if (!self) return;
            // The display time starts when the plate has reached full size. The 1.4 second hint is
            // thus visible for about 0.4 + 1.4 seconds before hideAnimatedTextMessage begins its
            // fade.
            host::performAfterDelay(self.get(), kHideAnimatedTextMessage, {},
                                    host::seconds(durationS), [weak] {
                                        if (const auto chart = weak.lock()) {
                                            chart->hideAnimatedTextMessage();
                                        }
                                    });
        });
}

// Does nothing if the plate is already off screen. The completion holds its own reference, so the
// plate lives until it has been removed.
void ChartViewController::hideAnimatedTextMessage() {
    const auto plate = animatedTextMessage_;
    if (!plate || plate->superview() == nullptr) return;
    host::View::animate(
        kTextMessageAnimationS, [&] { plate->setAlpha(0); },
        [plate](bool) { plate->removeFromSuperview(); });
}

void ChartViewController::hideFathomweaveBalloon() {
    const auto balloon = fathomweaveBalloon_;
    if (!balloon) return;
    host::View::animate(
        kBalloonHideS,
        [&] { balloon->setTransform(host::AffineTransform::scale(0.000001, 0.000001)); },
        [balloon](bool) { balloon->removeFromSuperview(); });
}

// Stacks the buttons upwards from the GPS button, which must have its final frame first. On a
// phone, with the GPS button's top at 500 and an options button 40 high, the centre goes to 500 -
// 10 - 20 = 470.
void ChartViewController::setFathomweaveButtonPosition() {
    if (!mapOptionButton_ || !gpsButton_) return;
    const double gap = host::Device::Current().IsPad() ? 5 : 10;
    const host::Rect gps = gpsButton_->frame();
    const host::Size options = mapOptionButton_->bounds().size;
    mapOptionButton_->setCenter({gps.midX(), gps.minY() - gap - options.height / 2});
    // Read after the options button has moved, because the other two buttons are placed from its
    // new centre. With 40-point buttons and a centre at 470, the marker button goes to 420, which
    // leaves a gap of 10.
    const host::Point c = mapOptionButton_->center();
    if (fakeGpsButton_) {
        fakeGpsButton_->setCenter({c.x + fakeGpsButton_->bounds().width() + 10, c.y});
    }
    if (addMarker_) addMarker_->setCenter({c.x, c.y - addMarker_->bounds().height() - 10});
}

// On a pad the options go into the main container's left side, wrapped in a navigation controller;
// elsewhere they go into the shared floating panel.
void ChartViewController::mapOptionButtonPressed() {
    auto options = MapOptionsViewController::fromNib();
    options->setDelegate(std::static_pointer_cast<host::ViewController>(weakSelf_.lock()));
    if (host::Device::Current().IsPad()) {
        auto& status = ApplicationStatus::defaultInstance();
        // Search is switched off before the options are presented on the left.
        if (status.isStatusEnabled(kStatusSearch)) status.setStatus(kStatusSearch, false);
        options->navigationItem().title = chart_internal::Localized("Map Options");
        auto navigation = std::make_shared<OrviUINavigationController>(options);
        if (const auto container =
                std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer())) {
            container->presentLeftController(navigation, true, {});
        }
        return;
    }
    const auto panel = ContainerFloatingViewController::shared();
    // The panel is one shared object, so a press while it is on screen is ignored rather than
    // replacing what it shows. The options are loaded before the panel is presented.
    if (!panel || panel->isContainerOnScreen()) return;
    panel->loadInViewController(options, kFloatingPanelMapOptions, true);
    panel->setModalPresentationStyle(host::ModalPresentationStyle::OverCurrentContext);
    present(panel, true);
}

// Only a known status of 0 stops the update. If there is no reachability object, the update goes
// ahead.
void ChartViewController::updateAllButtonPressed() {
    const auto reachability = Quenmar::getReachability();
    if (reachability && reachability->currentReachabilityStatus() == 0) {
        ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
            chart_internal::Localized("Connection failed"),
            chart_internal::Localized("Please check your connection and try again later"), this);
        return;
    }
    updateAllAction(false);
}

// The flag is stored and the sheet call made before the check starts. The argument picks which
// check runs; the button passes false and gets the one marked as not automatic.
void ChartViewController::updateAllAction(bool spsl) {
    defaults_.SetBool("OvUpdateChartsAvailable", true);
    (void)defaults_.Synchronize();
    mapUpdateOrviSheet();
    if (spsl) {
        DefaultTilesManager().checkForMapUpdateSpsl();
    } else {
        DefaultTilesManager().checkForMapUpdateIsAutomaticType(false);
    }
}

}  // namespace brisel
