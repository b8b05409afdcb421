// The chart screen as a wind forecast player: the forecast overlay draws the
// wind of one time step at a time; a bottom bar with a play button and a
// slider of 25 steps, a balloon over the thumb with the step's date and time
// and a colour legend go over the chart while it runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/chart/chart_images.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/chart_wind.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/sync/tiles_manager.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "app/weather/common_weather_utilities.h"
#include "app/weather/forecast_overlay_controller.h"
#include "app/weather/palette_color_bar_view.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/device/host_formatters.h"
#include "host/device/host_locale.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_timer.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"

namespace brisel {
using chart_internal::Localized;

namespace {

// stopWind walks this list to remove the observers, while weatherWithWindWidget adds them one by
// one with a handler each. A name added there has to be added here too, or its observer stays
// registered after the player stops.
constexpr const char* kWeatherNotifications[] = {
    "weatherDownloadFailed", "weatherAllDownloadFinished", "weatherSingleDownloadFinished",
    "weatherNotAvailable",   "weatherDownloading",         "weatherAvailable",
};
// These two names are the keys of delayed calls. Scheduling and cancelling must use the same key,
// since a pending call is found again only through it.
constexpr const char* kResetWeatherSlider = "resetSliderPosition";
constexpr const char* kHideWeatherBalloon = "hideSliderWeatherBalloon";
constexpr double kBarAnimationS = 0.3;
constexpr double kBalloonHeightPt = 70;
constexpr double kDateLabelHeightPt = 22;
constexpr double kTimeLabelHeightPt = 39;
// The wind forecast is drawn between these zoom levels (the weather map
// type's limits).
constexpr std::int32_t kWindMinZoomLevel = 20;
constexpr std::int32_t kWindMaxZoomLevel = 26;
constexpr std::int32_t kWeatherMapType = 1;

// The constants are fractional seconds, so the cast goes through a double duration. Anything finer
// than the tick of host::Duration is cut off, not rounded.
host::Duration Seconds(double s) {
    return std::chrono::duration_cast<host::Duration>(std::chrono::duration<double>(s));
}

double ButtonSide() { return host::Device::Current().IsPad() ? 68 : 46; }

}  // namespace

// --- clock format

bool ChartViewController::isTimeFormat12h() const { return !OrviDateUtilities::isHHformat(); }

namespace {
// Reads the text in one clock pattern and writes it in another. The input side is pinned to the
// POSIX locale so that the user's own clock setting can't change how the pattern is read. Text
// that doesn't fit the pattern gives nullopt, and the caller decides what to keep.
std::optional<std::string> Convert(const std::string& text, const char* from, const char* to) {
    host::DateFormatter in;
    in.SetLocale(host::Locale::Posix());
    in.SetFormat(from);
    const std::optional<host::Date> date = in.DateFromString(text);
    if (!date) return std::nullopt;
    host::DateFormatter out;
    out.SetFormat(to);
    return out.StringFromDate(*date);
}
}  // namespace

// For example "14:05" becomes "02:05" followed by the afternoon marker. Text that does not parse
// as a 24-hour time gives nullopt.
std::optional<std::string> ChartViewController::changeTo12hFormat(const std::string& text) {
    return Convert(text, "HH:mm", "hh:mm a");
}
// The way back: "02:05 PM" becomes "14:05". Text without the marker does not parse and gives
// nullopt.
std::optional<std::string> ChartViewController::changeTo24hFormat(const std::string& text) {
    return Convert(text, "hh:mm a", "HH:mm");
}

// The 12-hour text is longer because of its marker, so it gets a wider balloon (150 against 130)
// and a smaller time font (30 against 35).
WindBalloonLayout WindBalloonLayoutForClock(bool twelveHour) {
    return twelveHour ? WindBalloonLayout{150, 30} : WindBalloonLayout{130, 35};
}

// Gives the balloon's left edge: centred over the thumb, but kept inside the view by the margin on
// both sides. A thumb at 200 with a balloon 130 wide gives 200 - 65 = 135 where the view has room
// for it. The inner max keeps the upper bound from falling below the lower one in a view narrower
// than the balloon, because std::clamp is undefined for reversed bounds; such a view gets the left
// margin.
double WindBalloonX(double thumbCentreX, double balloonWidth, double viewWidth) {
    const double x = thumbCentreX - balloonWidth / 2;
    return std::clamp(
        x, kWindBalloonMarginPt,
        std::max(kWindBalloonMarginPt, viewWidth - balloonWidth - kWindBalloonMarginPt));
}

// While the player is on, a single tap on the chart (which the balloon
// overlay hands its subscribers) clears the step's balloon off the chart
// like the info balloon; the slider or the next step brings it back.
struct ChartViewController::WindChartTaps final : BalloonOverlayOwner {
    explicit WindChartTaps(ChartViewController& c) : chart(c) {}
    void overlayReceivedSingleTapAtPoint(const NMercatorPoint& /*point*/) override {
        if (chart.isWindOverlayActive) chart.hideSliderWeatherBalloon();
    }
    ChartViewController& chart;
};

// --- start and stop

void ChartViewController::startWindAtPoint(::OrviMercatorPoint point) {
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    if (status.isStatusEnabled(kStatusDownloadSquare)) {
        // The area download mode ends first; its square goes with it.
        DefaultTilesManager().setDownload(false, true);
        setMapButtonsVisible();
        removeSquareView();
    }
    if (plusButton_) plusButton_->setEnabled(false);
    if (minusButton_) minusButton_->setEnabled(false);
    // The bar has to exist before weatherWithWindWidget runs: the balloon takes its place from the
    // bar's frame, and the thumb position is read from the slider.
    createWeatherProgressBar();
    // An overlay that does not exist counts as not hidden. The states must be read before the loop
    // below hides the overlays, otherwise stopWind would restore them all as hidden.
    const auto hidden = [](const auto& overlay) { return overlay && overlay->hidden(); };
    overlaysState_["routeOverlayController"] = hidden(route_);
    overlaysState_["distanceOverlayController"] = hidden(distance_);
    overlaysState_["markerOverlayController"] = hidden(marker_);
    overlaysState_["sharedLocationOverlayController"] = hidden(sharedLocation_);
    overlaysState_["tracksAndPlaybackOverlayController"] = hidden(tracksAndPlayback_);
    overlaysState_["aisOverlayController"] = hidden(ais_);
    overlaysState_["liveTrackOverlayController"] = hidden(liveTrack_);
    // Kept for stopWind, which writes it back into the map settings and then clears it.
    windMapOverlayMode_ = Quenmar::mapSettings().mapOverlayMode();
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "customMapType");
    if (auto manager = mapManager()) {
        // The limits hold from the next change of tile type; it comes now,
        // so that the widget's zoom-out below stops at the weather map's.
        manager->setZoomLevelMinLimit(kWindMinZoomLevel, kWindMaxZoomLevel, kWeatherMapType);
        manager->setTileType();
        if (auto* map = manager->orviMapView()) map->setGeoCenter(point);
    }
    if (forecast_) forecast_->weatherStartAtGeopoint(point);
    isWindOverlayActive = true;
    auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
    if (container) container->refreshLeftContainer();
    if (!windChartTaps_) windChartTaps_ = std::make_shared<WindChartTaps>(*this);
    if (balloon_) {
        // One subscription however often the player starts.
        balloon_->removeSubscriberController(windChartTaps_);
        balloon_->addSubscriberController(windChartTaps_);
    }
    weatherCurrentDate_ = CommonWeatherUtilities::calculateWeatherStartDate();
    status.setStatus(kStatusWind, true);
    // The distance overlay is left out of this list because it depends on its tool being on; it is
    // dealt with on its own below.
    for (const auto& overlay : std::initializer_list<std::shared_ptr<OrviOverlayController>>{
             ais_, liveTrack_, route_, marker_, sharedLocation_, tracksAndPlayback_}) {
        if (overlay) overlay->setHidden(true);
    }
    if (mainToolbar_) mainToolbar_->setHidden(true);
    if (distance_ && status.isStatusEnabled(kStatusDistanceTool)) distance_->setHidden(true);
    // The forecast is read north up; a map that is not over the boat any
    // more stops following it.
    if (OrviMapController::checkMapLinkMode(kLinkCompass) ||
        OrviMapController::checkMapLinkMode(kLinkCourseUp)) {
        OrviMapController::setLinkMapMode(kLinkNorthUp);
    }
    // Compares the map centre with the boat's position along each axis, scaled by the map's
    // current units. This runs after the map was centred on the chosen point and before the widget
    // zooms out, so the distance is measured at the scale the user was looking at.
    if (const auto manager = mapManager(); manager && gps_) {
        const std::optional<::OrviMercatorPoint> own =
            gps_->gpsMovedGeoCenterForZoomWithRatio(1.0f);
        const float mpu = manager->metersPerUnits();
        // A scale of zero would make the division infinite, and converting that to an integer is
        // undefined, so the check comes first.
        if (own && mpu > 0) {
            const ::OrviMercatorPoint centre = manager->extents().center;
            const auto dx = static_cast<std::int64_t>(std::fabs(double(centre.x) - own->x) / mpu);
            const auto dy = static_cast<std::int64_t>(std::fabs(double(centre.y) - own->y) / mpu);
            // Each axis is tested alone, not the diagonal: a boat just under the limit both across
            // and down keeps the link, while reaching the limit on either axis ends it.
            if (dx >= kWindUnlinkDistancePt || dy >= kWindUnlinkDistancePt) unlinkGps();
        }
    }
    weatherWithWindWidget();
    setMapButtonsVisible();
    if (consoles_ && consoles_->consoleContainer()) consoles_->consoleContainer()->setHidden(true);
    hideAndResetInvitationBanner();
    if (verticalValuesConsole_) verticalValuesConsole_->setHidden(true);
}

// Connects the download notifications to their handlers, resets the playback state, then builds
// the balloon and slides the bar in. The balloon comes before the bar's slide, as its height is
// worked out from the bar's resting place at that moment.
void ChartViewController::weatherWithWindWidget() {
    host::NotificationCenter& centre = host::NotificationCenter::defaultCenter();
    centre.addObserver(this, "weatherDownloadFailed", nullptr,
                       [this](const host::Notification&) { weatherDownloadFailed(); });
    centre.addObserver(this, "weatherAllDownloadFinished", nullptr,
                       [this](const host::Notification&) { weatherAllDownloadFinished(); });
    centre.addObserver(this, "weatherSingleDownloadFinished", nullptr,
                       [this](const host::Notification&) { weatherSingleDownloadFinished(); });
    centre.addObserver(this, "weatherNotAvailable", nullptr,
                       [this](const host::Notification&) { weatherNotAvailable(); });
    centre.addObserver(this, "weatherDownloading", nullptr,
                       [this](const host::Notification&) { weatherDownloading(); });
    centre.addObserver(this, "weatherAvailable", nullptr,
                       [this](const host::Notification&) { weatherAvailable(); });
    centre.addObserver(this, host::kCurrentLocaleDidChangeNotification, nullptr,
                       [this](const host::Notification&) { weatherLocaleDidChange(); });
    // While this is set, weatherAllDownloadFinished starts playing from step 0. Later downloads
    // only return the slider to the last valid step.
    weatherFirstTime_ = true;
    weatherLastValidSliderPosition_ = 0;
    // Emptied so that the first weatherAvailable with complete texts records the start date and
    // time of this run and not of the one before.
    weatherStartDate_.reset();
    weatherStartTime_.reset();
    initializeSliderWeatherBalloon();
    // Brings the player to its stopped state: no timer, not playing, and the button showing the
    // play icon.
    weatherPauseButtonPressed();
    showWeatherProgressBar();
    currentOverlay_ = 1;
    if (balloon_) balloon_->hideBalloon();
    hideSliderWeatherBalloon();
    if (auto manager = mapManager()) {
        // Asks for the widest scale there is; the zoom limits set in startWindAtPoint decide where
        // it ends up.
        manager->setMetersPerUnits(MAX_METERS_PER_UNITS);
        if (auto* map = manager->orviMapView()) map->setGeoCenter(map->geoCenter());
    }
    // An earlier legend is taken off first, so a repeated start does not stack two of them.
    if (paletteView_) paletteView_->removeFromSuperview();
    paletteView_ = std::make_shared<PaletteColorBarView>(host::Point(5, 5), currentOverlay_);
    view()->addSubview(paletteView_);
}

// Undoes startWindAtPoint: observers and taps go first, then overlays and map settings are put
// back, and the views and timers of the player are dropped last, since several steps in between
// still use them.
void ChartViewController::stopWind() {
    host::NotificationCenter& centre = host::NotificationCenter::defaultCenter();
    for (const char* name : kWeatherNotifications) centre.removeObserver(this, name, nullptr);
    centre.removeObserver(this, host::kCurrentLocaleDidChangeNotification, nullptr);
    isWindOverlayActive = false;
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    status.setStatus(kStatusWind, false);
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        container->refreshLeftContainer();
    }
    if (balloon_ && windChartTaps_) balloon_->removeSubscriberController(windChartTaps_);
    if (plusButton_) plusButton_->setEnabled(true);
    if (minusButton_) minusButton_->setEnabled(true);
    const auto restore = [this](const auto& overlay, const char* key) {
        if (overlay) overlay->setHidden(overlaysState_[key]);
    };
    restore(route_, "routeOverlayController");
    restore(distance_, "distanceOverlayController");
    restore(marker_, "markerOverlayController");
    restore(sharedLocation_, "sharedLocationOverlayController");
    restore(tracksAndPlayback_, "tracksAndPlaybackOverlayController");
    restore(ais_, "aisOverlayController");
    restore(liveTrack_, "liveTrackOverlayController");
    // Written back only if a start saved a mode. Clearing it afterwards means a second stop leaves
    // the settings alone.
    if (windMapOverlayMode_) {
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setMapOverlayMode(*windMapOverlayMode_);
        Quenmar::setMapSettings(settings);
        windMapOverlayMode_.reset();
    }
    Quenmar::setParameterValue(host::SettingValue::Integer(0), "customMapType");
    // The redraw takes the chart's own tile type and zoom limits back.
    std::weak_ptr<OrviMapManager> redrawn = mapManager();
    // The redraw waits for a later turn of the main queue. It holds the manager weakly, so it does
    // nothing if the manager is gone by then.
    host::main_queue::post([redrawn] {
        if (const auto manager = redrawn.lock()) manager->softReDrawAllTile();
    });
    if (mainToolbar_) mainToolbar_->setHidden(false);
    if (distance_ && status.isStatusEnabled(kStatusDistanceTool)) distance_->setHidden(false);
    // This must come before the bar is reset further down: without a bar it returns at once, and
    // the map would keep the upward offset it got when the bar was shown.
    hideWeatherProgressBar();
    hideSliderWeatherBalloon();
    if (paletteView_) paletteView_->removeFromSuperview();
    paletteView_.reset();
    if (balloon_) balloon_->hideBalloon();
    if (forecast_) {
        forecast_->weatherStop();
        forecast_->clearScreen();
    }
    NeighbourCalls().resumeTiles();
    setMapButtonsVisible();
    if (consoles_ && consoles_->consoleContainer()) consoles_->consoleContainer()->setHidden(false);
    // A call left pending would act on the next run: if the player is started again within the
    // delay, an old reset would throw its slider back to step 0.
    host::cancelPreviousPerformRequests(this, kResetWeatherSlider, {});
    host::cancelPreviousPerformRequests(this, kHideWeatherBalloon, {});
    if (weatherTimeBalloon_) weatherTimeBalloon_->removeFromSuperview();
    weatherTimeBalloon_.reset();
    weatherDateLabel_.reset();
    weatherTimeLabel_.reset();
    if (weatherProgressBarView_) weatherProgressBarView_->removeFromSuperview();
    weatherProgressBarView_.reset();
    weatherPlayButton_.reset();
    weatherProgressSlider_.reset();
    weatherStartDate_.reset();
    weatherStartTime_.reset();
    weatherCurrentDate_.reset();
    // The timer repeats and its callback uses the controller directly, so it has to be invalidated
    // and not just released.
    if (weatherTimer_) weatherTimer_->invalidate();
    weatherTimer_.reset();
}

// --- the bar and the balloon

void ChartViewController::createWeatherProgressBar() {
    const host::Rect bounds = view()->bounds();
    const double side = ButtonSide();
    // Under the screen, to slide in; over the download bar when that is up.
    const double y =
        DownloadBarVisible() ? bounds.size.height - kWindBarHeightPt : bounds.size.height;
    weatherProgressBarView_ =
        std::make_shared<host::View>(host::Rect(0, y, bounds.size.width, kWindBarHeightPt));
    // With a flexible width and top margin the bar follows the width of the view and keeps its
    // distance from the bottom edge when the view is resized.
    weatherProgressBarView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                                 host::AutoresizingFlexibleTopMargin);
    weatherProgressBarView_->setBackgroundColor(lumetta::CommonPalette::secondary_background());
    weatherProgressBarView_->setClipsToBounds(true);
    auto strip = std::make_shared<host::View>(host::Rect(0, 0, bounds.size.width, 2));
    strip->setBackgroundColor(host::Color::clearColor());
    strip->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    weatherProgressBarView_->addSubview(strip);

    weatherPlayButton_ = std::make_shared<host::Button>(host::ButtonType::Custom);
    weatherPlayButton_->setImage(ChartImage("play_icon"), host::ControlStateNormal);
    weatherPlayButton_->setImage(ChartImage("pause_icon"), host::ControlStateSelected);
    weatherPlayButton_->setBackgroundImage(ChartImage("button_round_enabled"),
                                           host::ControlStateNormal);
    weatherPlayButton_->setBackgroundImage(ChartImage("button_round_enabled"),
                                           host::ControlStateSelected);
    // Button and slider stay locked until forecast data is there; weatherAvailable or
    // weatherAllDownloadFinished unlocks them.
    weatherPlayButton_->setEnabled(false);
    // Half the button's side is taken from 31, so both sizes share the same centre line: 31 - 34 =
    // -3 for the side of 68, and 31 - 23 = 8 for the side of 46.
    const double buttonY = host::Device::Current().IsPad() ? 31 - 34 : 31 - 23;
    weatherPlayButton_->setFrame(host::Rect(15, buttonY, side, side));
    weatherPlayButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { weatherPlayButtonTapped(); },
        host::ControlEventTouchUpInside);
    weatherProgressBarView_->addSubview(weatherPlayButton_);

    const double barWidth = weatherProgressBarView_->bounds().size.width;
    // The slider starts after a 15 point margin, the button and another 15 points, and ends 15
    // points before the right edge. With a side of 46 and a bar 375 wide it starts at 76, is 375 -
    // 91 = 284 wide and ends at 360.
    weatherProgressSlider_ =
        std::make_shared<host::Slider>(host::Rect(side + 30, 24, barWidth - (side + 45), 23));
    weatherProgressSlider_->setMinimumValue(0);
    weatherProgressSlider_->setMaximumValue(kWindLastStep);
    weatherProgressSlider_->setEnabled(false);
    // The value-changed event comes only when the thumb is let go. The steps in between are
    // followed through the drag events registered below.
    weatherProgressSlider_->setContinuous(false);
    weatherProgressSlider_->setThumbImage(ChartImage("00067-playhead_thumb.png"),
                                          host::ControlStateNormal);
    weatherProgressSlider_->setThumbImage(ChartImage("00070-playhead_hide.png"),
                                          host::ControlStateDisabled);
    weatherProgressSlider_->minimumTrackTintColor = lumetta::CommonPalette::blue();
    weatherProgressSlider_->maximumTrackTintColor = lumetta::TextPalette::tertiary_font_color();
    weatherProgressSlider_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    weatherProgressSlider_->addTarget(
        this, [this](host::Control&, const host::Event*) { weatherSliderDidChangeValue(); },
        host::ControlEventValueChanged);
    weatherProgressSlider_->addTarget(
        this, [this](host::Control&, const host::Event*) { weatherSliderIsDragging(); },
        host::ControlEventTouchDragInside | host::ControlEventTouchDragOutside);
    // Touching the slider brings the balloon up before the thumb has moved, and it cancels a hide
    // that is still waiting from an earlier pause.
    weatherProgressSlider_->addTarget(
        this, [this](host::Control&, const host::Event*) { showSliderWeatherBalloon(); },
        host::ControlEventTouchDown);
    weatherProgressBarView_->addSubview(weatherProgressSlider_);
    view()->addSubview(weatherProgressBarView_);
}

// Slides the bar up by its height and shifts the map by the same amount. hideWeatherProgressBar
// applies the opposite offset, so the two calls have to stay paired.
void ChartViewController::showWeatherProgressBar() {
    if (!weatherProgressBarView_) return;
    // The download bar is kept in front, so that the wind bar comes out from behind it.
    if (progressBar_) view()->bringSubviewToFront(progressBar_->view().get());
    NeighbourCalls().moveMapWithOffset(*this, -kWindBarHeightPt, 0);
    host::View::animate(kBarAnimationS, [this] { MoveWindPlayer(-kWindBarHeightPt); });
    if (auto* main = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        // The strip below the bar takes the bar's colour, so the bar appears to reach the bottom
        // of the screen.
        main->setBottomUnsafeAreaBackgroundColor(
            weatherProgressBarView_->backgroundColor().value_or(host::Color::clearColor()),
            StripEffect::None);
    }
}

void ChartViewController::hideWeatherProgressBar() {
    if (!weatherProgressBarView_) return;
    NeighbourCalls().moveMapWithOffset(*this, kWindBarHeightPt, 0);
    // Down past the bottom safe area, and past the download bar it sat on.
    const bool downloadBar = DownloadBarVisible();
    const host::View* window = view()->window();
    const double inset = window ? window->safeAreaInsets().bottom : 0;
    // With the download bar up, the wind bar rests one bar height higher and has to fall two
    // heights plus the inset; otherwise one height plus the inset is enough. Without a window the
    // inset counts as zero.
    const double drop = kWindBarHeightPt + inset + (downloadBar ? kWindBarHeightPt : 0);
    host::View::animate(kBarAnimationS, [this, drop] { MoveWindPlayer(drop); });
    if (downloadBar && progressBar_) {
        view()->bringSubviewToFront(progressBar_->view().get());
    } else if (auto* main = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        main->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(), StripEffect::None);
    }
}

// Builds labels, content and balloon anew, in the size that fits the current clock format, and
// leaves the balloon invisible over the slider's thumb. showSliderWeatherBalloon fades it in
// later.
void ChartViewController::initializeSliderWeatherBalloon() {
    const WindBalloonLayout layout = WindBalloonLayoutForClock(isTimeFormat12h());
    const double w = layout.widthPt;
    weatherDateLabel_ = std::make_shared<host::Label>(host::Rect(4, 8, w - 8, kDateLabelHeightPt));
    weatherTimeLabel_ = std::make_shared<host::Label>(host::Rect(4, 30, w - 8, kTimeLabelHeightPt));
    for (const auto& label : {weatherDateLabel_, weatherTimeLabel_}) {
        label->setTextAlignment(host::TextAlignment::Center);
        label->setBackgroundColor(host::Color::clearColor());
        label->setTextColor(host::Color::whiteColor());
    }
    weatherDateLabel_->setFont(host::Font::named("HelveticaNeue-Bold", 16));
    weatherTimeLabel_->setFont(host::Font::named("HelveticaNeue-Bold", layout.timeFontPt));
    auto content = std::make_shared<host::View>(host::Rect(0, 0, w, kBalloonHeightPt));
    // The pair is centred in the content: the date's top and the time's
    // bottom the same distance from the edges.
    const double gap = (kBalloonHeightPt - kTimeLabelHeightPt - kDateLabelHeightPt) / 2;
    host::Rect date = weatherDateLabel_->frame();
    date.origin.y = gap;
    weatherDateLabel_->setFrame(date);
    host::Rect time = weatherTimeLabel_->frame();
    time.origin.y = kBalloonHeightPt - gap - kTimeLabelHeightPt;
    weatherTimeLabel_->setFrame(time);
    content->addSubview(weatherDateLabel_);
    content->addSubview(weatherTimeLabel_);
    if (weatherTimeBalloon_) weatherTimeBalloon_->removeFromSuperview();
    weatherTimeBalloon_ = PopOverBalloon::initWithContent(content, false);
    // Without a bar, an empty strip along the bottom edge of the view stands in for it.
    const host::Rect bar = weatherProgressBarView_ ? weatherProgressBarView_->frame()
                                                   : host::Rect(0, view()->bounds().size.height,
                                                                view()->bounds().size.width, 0);
    host::Rect frame = weatherTimeBalloon_->frame();
    frame.origin.x = (bar.size.width - frame.size.width) / 2;
    // Puts the balloon's middle 10 points above the middle of the bar. The horizontal place set
    // here is only a start; the positioning call below moves it over the thumb.
    frame.origin.y = bar.origin.y + bar.size.height / 2 - 10 - frame.size.height / 2;
    weatherTimeBalloon_->setFrame(frame);
    weatherTimeBalloon_->setAutoresizingMask(host::AutoresizingFlexibleTopMargin);
    weatherTimeBalloon_->setAlpha(0);
    setWeatherBalloonPositionAnimated(false);
    view()->addSubview(weatherTimeBalloon_);
    view()->bringSubviewToFront(weatherTimeBalloon_.get());
}

// The thumb's centre does not travel the full slider width: it stops half a thumb short of each
// end. With the bar at 0, a slider at 76 that is 284 wide, a thumb of 20 and a value of half the
// maximum, the result is 76 + 10 + 0.5 * 264 = 218, the middle of the slider. The fraction takes
// the minimum to be 0. A missing slider or bar gives 0, and a maximum of 0 gives the left end.
double ChartViewController::xPositionFromSliderValue(double value) const {
    if (!weatherProgressSlider_ || !weatherProgressBarView_) return 0;
    const host::Rect slider = weatherProgressSlider_->frame();
    const host::ImageRef thumb = weatherProgressSlider_->currentThumbImage();
    const double thumbWidth = thumb ? thumb->size().width : 0;
    const double maximum = weatherProgressSlider_->maximumValue();
    const double fraction = maximum > 0 ? value / maximum : 0;
    return weatherProgressBarView_->frame().origin.x + slider.origin.x + thumbWidth / 2 +
           fraction * (slider.size.width - thumbWidth);
}

// Moves the balloon over the thumb and then its pointer, which has to go on marking the thumb when
// the balloon itself is stopped at a margin. It reads the slider's value, so callers set the value
// first.
void ChartViewController::setWeatherBalloonPositionAnimated(bool animated) {
    if (!weatherTimeBalloon_ || !weatherProgressSlider_) return;
    const double thumbX = xPositionFromSliderValue(weatherProgressSlider_->value());
    const double width = weatherTimeBalloon_->frame().size.width;
    const double viewWidth = view()->bounds().size.width;
    const double candidate = thumbX - width / 2;
    // NaN passes through a clamp unchanged and would end up in the view's frame.
    if (std::isnan(candidate)) return;
    const double x = WindBalloonX(thumbX, width, viewWidth);
    auto apply = [this, x, thumbX, width, candidate] {
        host::Rect frame = weatherTimeBalloon_->frame();
        frame.origin.x = x;
        weatherTimeBalloon_->setFrame(frame);
        const auto& pointer = weatherTimeBalloon_->myLayerPointer();
        if (!pointer) return;
        host::Point p = pointer->position();
        // The exact comparison works because clamp returns its input untouched when it lies within
        // the bounds. Equal means the balloon is centred and the pointer belongs at its middle;
        // otherwise the pointer moves along the balloon to the thumb. With a thumb at 60 and a
        // width of 130 the candidate is -5, the balloon stops at the margin, and the pointer sits
        // at 60 minus that margin.
        if (candidate == x) {
            p = host::Point(std::round(width / 2), std::round(frame.size.height));
        } else {
            p.x = std::round(thumbX - x);
        }
        pointer->setPosition(p);
    };
    if (animated) {
        host::View::animate(0.4, apply);
    } else {
        apply();
    }
}

void ChartViewController::showSliderWeatherBalloon() {
    // A pause schedules the balloon to hide after a second. Cancelling that here is what lets a
    // caller pause first and still keep the balloon up.
    host::cancelPreviousPerformRequests(this, kHideWeatherBalloon, {});
    if (!weatherTimeBalloon_) return;
    // A tap on the balloon puts it away (one recogniser however often it
    // shows).
    if (weatherTimeBalloon_->gestureRecognizers().empty()) {
        auto tap = std::make_shared<host::TapGestureRecognizer>();
        tap->addTarget(this, [this](host::GestureRecognizer& recognizer) {
            handleSliderWeatherBalloonTapGesture(recognizer);
        });
        weatherTimeBalloon_->addGestureRecognizer(tap);
    }
    // A balloon that is already fully visible is not animated again, which matters because this is
    // called on each drag event and playback step.
    if (weatherTimeBalloon_->alpha() != 1) {
        host::ViewAnimationOptions options;
        options.durationS = 0.1;
        host::View::animate(options, [this] { weatherTimeBalloon_->setAlpha(1); });
    }
    view()->bringSubviewToFront(weatherTimeBalloon_.get());
}

void ChartViewController::handleSliderWeatherBalloonTapGesture(
    host::GestureRecognizer& recognizer) {
    // The recogniser may report several states for one gesture; only its end counts.
    if (recognizer.state() == host::GestureState::Ended) hideSliderWeatherBalloon();
}

void ChartViewController::hideSliderWeatherBalloon() {
    if (!weatherTimeBalloon_ || weatherTimeBalloon_->alpha() == 0) return;
    host::View::animate(0.4, [this] { weatherTimeBalloon_->setAlpha(0); });
}

// --- playback

void ChartViewController::putStartTextsIntoLabels() {
    if (weatherDateLabel_) weatherDateLabel_->setText(weatherStartDate_.value_or(""));
    if (weatherTimeLabel_) weatherTimeLabel_->setText(weatherStartTime_.value_or(""));
}

void ChartViewController::putOverlayTextsIntoLabels() {
    if (!forecast_) return;
    if (weatherDateLabel_) weatherDateLabel_->setText(forecast_->datetime());
    if (weatherTimeLabel_) weatherTimeLabel_->setText(forecast_->time());
}

void ChartViewController::weatherPlayButtonTapped() {
    if (weatherPlaying_) {
        weatherPauseButtonPressed();
    } else {
        weatherPlayButtonPressed();
    }
}

// Starts the repeating step timer, from the slider's place or, at the last step, from the
// beginning. The actual stepping happens in weatherTimerSelector.
void ChartViewController::weatherPlayButtonPressed() {
    enableMapButtons();
    if (!weatherProgressSlider_) return;
    weatherProgressSlider_->setMinimumValue(0);
    weatherProgressSlider_->setMaximumValue(kWindLastStep);
    // Without going back to 0, a press at the end would find no step left to play.
    if (weatherProgressSlider_->value() >= kWindLastStep) {
        weatherProgressSlider_->setValue(0, true);
        putStartTextsIntoLabels();
    }
    setWeatherBalloonPositionAnimated(false);
    showSliderWeatherBalloon();
    if (balloon_) balloon_->hideBalloon();
    // An earlier timer is stopped first, otherwise two of them would advance the slider at twice
    // the pace.
    if (weatherTimer_) weatherTimer_->invalidate();
    weatherTimer_ = host::Timer::schedule(Seconds(kWindStepIntervalS), true,
                                          [this](host::Timer&) { weatherTimerSelector(); });
    weatherPlaying_ = true;
    if (weatherPlayButton_) weatherPlayButton_->setSelected(true);
}

// Stops the timer and lets the balloon fade after one second. The pending hide is cancelled before
// a new one is scheduled, so repeated pauses restart the second instead of piling up. Calling it
// when nothing plays is harmless and is done during setup.
void ChartViewController::weatherPauseButtonPressed() {
    enableMapButtons();
    host::cancelPreviousPerformRequests(this, kHideWeatherBalloon, {});
    host::performAfterDelay(this, kHideWeatherBalloon, {}, Seconds(1.0),
                            [this] { hideSliderWeatherBalloon(); });
    if (weatherTimer_) weatherTimer_->invalidate();
    weatherTimer_.reset();
    weatherPlaying_ = false;
    if (weatherPlayButton_) weatherPlayButton_->setSelected(false);
}

// One playback step: the forecast is moved on, the labels and slider follow it, and the end of the
// range is handled. The forecast is the one that decides; the slider is set from its step, not
// from the value computed here.
void ChartViewController::weatherTimerSelector() {
    if (!forecast_ || !weatherProgressSlider_) return;
    if (balloon_) balloon_->hideBalloon();
    const double value = weatherProgressSlider_->value();
    // At the maximum the step stays where it is, so the forecast is not asked for one past the
    // end.
    const double next = value >= weatherProgressSlider_->maximumValue() ? value : value + 1;
    forecast_->setSliderCtl(static_cast<int>(next));
    forecast_->timeUpdate();
    putOverlayTextsIntoLabels();
    forecast_->setForceClearScreen(true);
    forecast_->setNeedDisplay(true);
    // Playback stops while data is still loading. weatherAllDownloadFinished later puts the slider
    // back on the last valid step, but leaves it to the user to press play.
    if (forecast_->isDownloading()) {
        weatherPauseButtonPressed();
    } else {
        showSliderWeatherBalloon();
    }
    weatherProgressSlider_->setValue(forecast_->sliderCtl(), true);
    weatherLastValidSliderPosition_ = forecast_->sliderCtl();
    if (weatherProgressSlider_->value() >= weatherProgressSlider_->maximumValue()) {
        // At the last step the slider stays for kWindResetDelayS before going back to 0. The play
        // state is cleared by hand here because weatherPauseButtonPressed would also schedule the
        // balloon to hide after a second.
        host::cancelPreviousPerformRequests(this, kResetWeatherSlider, {});
        host::performAfterDelay(this, kResetWeatherSlider, {}, Seconds(kWindResetDelayS),
                                [this] { resetSliderPosition(); });
        enableMapButtons();
        if (weatherTimer_) weatherTimer_->invalidate();
        weatherTimer_.reset();
        weatherPlaying_ = false;
        if (weatherPlayButton_) weatherPlayButton_->setSelected(false);
    }
    // The forecast update and the balloon's move run in a later turn of the main queue, after this
    // step has set the slider. The weak pointer lets the block end quietly if the controller is
    // gone by then.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak] {
        auto self = weak.lock();
        if (!self || !self->forecast_) return;
        self->forecast_->weatherUpdate();
        self->setWeatherBalloonPositionAnimated(false);
    });
}

// Returns the slider, the forecast's step and the last valid position to 0 together, so that they
// agree when playback starts again. The balloon is faded out, moved over the new thumb place
// without animation and then shown again.
void ChartViewController::resetSliderPosition() {
    if (!weatherProgressSlider_) return;
    putStartTextsIntoLabels();
    if (forecast_) forecast_->setSliderCtl(0);
    weatherLastValidSliderPosition_ = 0;
    hideSliderWeatherBalloon();
    weatherProgressSlider_->setValue(0, true);
    setWeatherBalloonPositionAnimated(false);
    showSliderWeatherBalloon();
}

void ChartViewController::weatherSliderIsDragging() {
    if (!weatherProgressSlider_ || !forecast_) return;
    // The cast drops the fraction, so a thumb between two steps counts as the lower one: 7.8 gives
    // step 7.
    weatherLastValidSliderPosition_ = static_cast<int>(weatherProgressSlider_->value());
    forecast_->setSliderCtl(weatherLastValidSliderPosition_);
    forecast_->timeUpdate();
    putOverlayTextsIntoLabels();
    // The pause must come before the show: it schedules the balloon to hide, and
    // showSliderWeatherBalloon cancels that. The other way round, the balloon would fade one
    // second into a drag.
    weatherPauseButtonPressed();
    showSliderWeatherBalloon();
    setWeatherBalloonPositionAnimated(false);
    if (balloon_) balloon_->hideBalloon();
}

void ChartViewController::weatherSliderDidChangeValue() {
    if (!weatherProgressSlider_ || !forecast_) return;
    weatherLastValidSliderPosition_ = static_cast<int>(weatherProgressSlider_->value());
    // The forecast is told to clear and redraw only if the step differs from the one it already
    // has.
    if (weatherLastValidSliderPosition_ != forecast_->sliderCtl()) {
        forecast_->setSliderCtl(weatherLastValidSliderPosition_);
        forecast_->timeUpdate();
        forecast_->setForceClearScreen(true);
        forecast_->setNeedDisplay(true);
        putOverlayTextsIntoLabels();
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The forecast update follows 0.2 seconds later. The weak pointer covers a controller that
    // goes away in the meantime, and the check of the forecast covers an overlay that does.
    host::performAfterDelay(this, "weatherUpdate", {}, Seconds(0.2), [weak] {
        if (auto self = weak.lock(); self && self->forecast_) self->forecast_->weatherUpdate();
    });
    setWeatherBalloonPositionAnimated(false);
}

// --- download states

void ChartViewController::weatherNotAvailable() {
    if (weatherPlayButton_) weatherPlayButton_->setEnabled(false);
    if (weatherProgressSlider_) weatherProgressSlider_->setEnabled(false);
}

// The controls are locked during a download, and the balloon goes as well, since the thumb now
// shows progress and not a time step.
void ChartViewController::weatherDownloading() {
    weatherNotAvailable();
    hideSliderWeatherBalloon();
}

// During a download the thumb serves as a progress mark and moves on by one for each finished
// part. weatherLastValidSliderPosition_ is left alone, so weatherAllDownloadFinished can return to
// the user's step.
void ChartViewController::weatherSingleDownloadFinished() {
    if (weatherProgressSlider_) {
        weatherProgressSlider_->setValue(weatherProgressSlider_->value() + 1, true);
    }
}

void ChartViewController::weatherAvailable() {
    if (!forecast_) return;
    // A running timer means playback already owns the slider and labels, so they are left as they
    // are.
    if (!weatherTimer_ && !forecast_->isDownloading()) {
        if (weatherProgressSlider_) weatherProgressSlider_->setEnabled(true);
        if (weatherPlayButton_) weatherPlayButton_->setEnabled(true);
        forecast_->timeUpdate();
        const std::string date = forecast_->datetime();
        const std::string time = forecast_->time();
        if (!date.empty() && !time.empty()) {
            putOverlayTextsIntoLabels();
            // Only the first complete texts of a run are kept. They are the ones shown again when
            // the slider returns to step 0, so a later call at another step must not replace them.
            if (!weatherStartDate_) weatherStartDate_ = date;
            if (!weatherStartTime_) weatherStartTime_ = time;
            setWeatherBalloonPositionAnimated(false);
        }
    }
    enableMapButtons();
}

// Unlocks the controls and takes the thumb back from showing download progress: to step 0 with
// playback on the first download of a run, or to the last valid step, paused, on later ones.
void ChartViewController::weatherAllDownloadFinished() {
    enableMapButtons();
    if (!weatherProgressSlider_) return;
    if (weatherPlayButton_) weatherPlayButton_->setEnabled(true);
    weatherProgressSlider_->setMinimumValue(0);
    weatherProgressSlider_->setMaximumValue(kWindLastStep);
    weatherProgressSlider_->setContinuous(false);
    weatherProgressSlider_->setEnabled(true);
    if (weatherFirstTime_) {
        weatherProgressSlider_->setValue(0, true);
        weatherFirstTime_ = false;
        weatherPlayButtonPressed();
    } else {
        weatherProgressSlider_->setValue(weatherLastValidSliderPosition_, true);
        // This reads the step back from the slider, so the value has to be set before the call;
        // the forecast is then brought to that step if it was on another one.
        weatherSliderDidChangeValue();
        setWeatherBalloonPositionAnimated(false);
        showSliderWeatherBalloon();
    }
}

void ChartViewController::weatherDownloadFailed() {
    auto alert = ORVIAlertController::alertControllerWithTitle(
        Localized("Connection failed"),
        Localized("Please check your connection and try again later"),
        host::AlertControllerStyle::Alert);
    alert->addAction(
        ORVIAlertAction::actionWithTitle("OK", ORVIAlertAction::Style::Default, nullptr));
    alert->showWithSender({}, this, true);
    enableMapButtons();
    // The controls stay locked after a failure until a later notification reports that data is
    // available.
    weatherNotAvailable();
}

// Fits the balloon to the new clock format while the player runs: the stored start time is
// converted, the labels get the new size, and the balloon is given new content of the right width.
// Without labels there is no balloon to adapt.
void ChartViewController::weatherLocaleDidChange() {
    if (!weatherTimeLabel_) return;
    const bool twelve = isTimeFormat12h();
    if (weatherStartTime_) {
        const auto converted =
            twelve ? changeTo12hFormat(*weatherStartTime_) : changeTo24hFormat(*weatherStartTime_);
        // The locale can change without the clock format changing. The stored text then does not
        // parse in the other format and is kept: "14:05" stays as it is if the 24-hour clock is
        // still in use.
        if (converted) weatherStartTime_ = converted;
    }
    const WindBalloonLayout layout = WindBalloonLayoutForClock(twelve);
    const double w = layout.widthPt;
    weatherDateLabel_->setFrame(host::Rect(4, 8, w - 8, kDateLabelHeightPt));
    weatherTimeLabel_->setFrame(host::Rect(4, 30, w - 8, kTimeLabelHeightPt));
    weatherTimeLabel_->setFont(host::Font::named("HelveticaNeue-Bold", layout.timeFontPt));
    if (forecast_ && !forecast_->datetime().empty() && !forecast_->time().empty()) {
        // The forecast has to form its texts again before they are copied into the labels, or the
        // old clock format would stay on show.
        forecast_->timeUpdate();
        putOverlayTextsIntoLabels();
    }
    auto content = std::make_shared<host::View>(host::Rect(0, 0, w, kBalloonHeightPt));
    content->addSubview(weatherDateLabel_);
    content->addSubview(weatherTimeLabel_);
    if (weatherTimeBalloon_) weatherTimeBalloon_->setContentView(content);
    // The balloon's width may have changed between 130 and 150, so its left edge and pointer are
    // worked out again for the same thumb position.
    setWeatherBalloonPositionAnimated(false);
}

}  // namespace brisel
