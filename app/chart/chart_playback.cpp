// Replaying a recorded track on the chart: the pin, the bottom bar with the
// play button and the position slider, the Close button, the speed graph
// that moves the pin and zooms the chart, the reports of the playback
// manager with the consoles they fill, and the details panel's points of
// interest. While a replay runs the status bit "playback" is set, the GPS is
// unlinked and the other overlays, the toolbar and the GPS and distance
// buttons are hidden.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/chart/chart_images.h"
#include "app/chart/chart_track_delegates.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/devices/external_sources.h"
#include "app/panels/console_view.h"
#include "app/panels/track_console_delegate.h"
#include "app/routes/route_overlay_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/consoles_controller.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/playback_overlay_item_view.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_support_utilities.h"
#include "app/ui/orvi_text_helpers.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_item.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_animation_block.h"
#include "host/window/host_scene.h"

namespace brisel {

namespace {

constexpr double kBarHeight = 67;
constexpr double kPlaySide = 68;
constexpr double kSliderHeight = 23;
// The map buttons hidden while a replay runs.
constexpr int kPlaybackHiddenButtons = 899;
// The pin moves the map once it is farther than this share of the map's
// smaller side from the chart square's centre.
constexpr double kPinFollowShare = 0.33;
constexpr const char* kZoomWithMpu = "zoomWithMpu:";
constexpr const char* kTrackConsoleIdentifier = "trackConsole";
constexpr double kTrackConsoleHeight = 150;
constexpr double kPadTrackConsoleWidth = 217;
// The consoles' transaction: the external depth source's preview stops.
constexpr int kConsoleExternalDepthStopped = 12;
// The track console shows at most this many values side by side.
constexpr int kTrackConsoleMaxColumns = 4;
// The pad's small console of the replay's values above the bottom bar.
constexpr const char* kVerticalConsoleIdentifier = "verticalValuesConsole";
constexpr double kVerticalConsoleWidth = 150;
constexpr double kVerticalConsoleHeight = 70;
constexpr const char* kVerticalConsoleValueKey = "currentDepth";
// A chosen point of interest or photo: the chart zooms to it at most to
// this engine zoom, a moment after the balloon is up.
constexpr int kZoomToObjectLimit = 2;
constexpr double kZoomToPointOfInterestS = 0.01;

// Reads the app-wide status bit, not the chart's own members. The bit is set at the start of a
// replay and cleared early in stopPlaybackAnimated, while the manager and the views still exist.
bool Playing() { return ApplicationStatus::defaultInstance().isStatusEnabled(kStatusPlayBack); }

}  // namespace

// Builds the whole replay interface and then the manager that drives it. A null or empty track
// returns before anything is touched. Views left from an earlier replay are taken down piece by
// piece before their members are overwritten, so a second start without a stop does not stack bars
// or consoles.
void ChartViewController::startPlaybackWithTrack(const std::shared_ptr<OrviItemAppTrack>& track) {
    if (!track || track->isTrackEmpty()) return;
    // Set before the views are built, because MakeVerticalValuesPlaybackConsole returns at once
    // while this bit is off.
    ApplicationStatus::defaultInstance().setStatus(kStatusPlayBack, true);
    const bool pad = host::Device::Current().IsPad();
    if (pad && consoles_ &&
        ExternalSourceManager::defaultExternalSourceManager().isExternalSourceConnected(
            ExternalSourceManager::kDepthDevice)) {
        consoles_->newOperation(kConsoleExternalDepthStopped);
    }
    host::View& root = *view();
    const host::Rect bounds = root.bounds();
    // The console stands at the plus button's height; on a pad above the
    // route's destination read-out while the navigation console is shown.
    double consoleTop = plusButton_ ? plusButton_->frame().minY() : 0;
    // The read-out counts only while its console is visible and in a view tree. With the plus
    // button at y 500 and a read-out 60 high, the track console starts at 440.
    if (pad && route_) {
        const auto navigation =
            std::dynamic_pointer_cast<RouteNavigationConsoleView>(route_->routeNavigationConsole());
        if (navigation && !navigation->isHidden() && navigation->superview()) {
            consoleTop -= navigation->destinationView()->frame().height();
        }
    }

    setOverlaysHiddenInPlaybackMode(true);
    setupModel_ = std::make_shared<SetupModel>();
    if (mainToolbar_) mainToolbar_->setHidden(true);
    if (gpsButton_) gpsButton_->setHidden(true);
    if (distanceButton_) distanceButton_->setHidden(true);

    // The old pin has to leave the overlay before the member is overwritten, or it would stay on
    // the chart with no pointer left here to remove it by.
    if (playbackItemView_ && tracksAndPlayback_) {
        tracksAndPlayback_->removeSubviewFromOverlayView(playbackItemView_);
    }
    // The pin starts at a default point and gets its real place from playbackPinPositionDidChange,
    // once the manager reports a position.
    playbackItemView_ = std::make_shared<PlaybackOverlayItemView>(
        host::Rect(0, 0, PlaybackOverlayItemView::kSide, PlaybackOverlayItemView::kSide),
        ::OrviMercatorPoint{});

    // The chart's delegate object is made once and reused for later replays. The two value sources
    // and the balloon handler below are new each time, so no values of the previous track show up
    // in the consoles.
    if (!trackDelegates_) trackDelegates_ = std::make_shared<ChartTrackDelegates>(*this);
    trackConsoleDelegate_ = std::make_shared<TrackConsoleDelegate>();
    trackConsoleBalloonDelegate_ = std::make_shared<TrackConsoleBalloonDelegate>();
    balloonHandler_ = std::make_shared<ConsoleBalloonHandler>();
    if (trackPlaybackConsole_) trackPlaybackConsole_->removeFromSuperview();
    const double consoleX = gpsButton_ ? gpsButton_->frame().minX() : 0;
    trackPlaybackConsole_ = std::make_shared<ConsoleView>(
        host::Rect(consoleX, consoleTop, pad ? kPadTrackConsoleWidth : bounds.size.width,
                   kTrackConsoleHeight),
        kTrackConsoleIdentifier);
    trackPlaybackConsole_->setDelegate(trackConsoleDelegate_);
    trackPlaybackConsole_->setActionDelegate(trackDelegates_);
    trackPlaybackConsole_->prepareView();
    root.addSubview(trackPlaybackConsole_);

    if (playbackBottomView_) playbackBottomView_->removeFromSuperview();
    if (playbackPlayButton_) playbackPlayButton_->removeFromSuperview();
    playbackBottomView_ = std::make_shared<host::View>(
        host::Rect(0, bounds.size.height - kBarHeight, bounds.size.width, kBarHeight));
    // The width follows the parent and the free space above absorbs height changes, so the bar
    // stays at the bottom edge after a rotation.
    playbackBottomView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                             host::AutoresizingFlexibleTopMargin);
    playbackBottomView_->setBackgroundColor(lumetta::CommonPalette::secondary_background());
    // The play button is 68 high in a bar of 67 and so overhangs by one point; clipping would cut
    // that row off.
    playbackBottomView_->setClipsToBounds(false);
    playbackPlayButton_ = std::make_shared<host::Button>(host::Rect(5, 0, kPlaySide, kPlaySide),
                                                         host::ButtonType::Custom);
    playbackPlayButton_->setBackgroundImage(ChartImage("button_round_enabled"),
                                            host::ControlStateNormal);
    playbackPlayButton_->setImage(ChartImage("play_icon"), host::ControlStateNormal);
    playbackPlayButton_->setImage(ChartImage("pause_icon"), host::ControlStateSelected);
    // The button and slider handlers capture this weak pointer. The chart owns the controls and
    // the controls own their handlers, so a strong pointer here would keep the chart alive in a
    // cycle.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    playbackPlayButton_->addTarget(
        this,
        [weak](host::Control&, const host::Event*) {
            if (auto self = weak.lock()) self->playButtonPressed();
        },
        host::ControlEventTouchUpInside);
    playbackBottomView_->addSubview(playbackPlayButton_);
    // The slider begins at 5 + 68 + 5 = 78. In a bar 390 wide it gets 390 - 68 - 5 - 18 = 299
    // points and ends at 377, which leaves 13 free on the right. Vertically it is centred at (67 -
    // 23) / 2 = 22.
    const double sliderX = playbackPlayButton_->frame().maxX() + 5;
    playbackSlider_ = std::make_shared<host::Slider>(
        host::Rect(sliderX, (kBarHeight - kSliderHeight) / 2,
                   bounds.size.width - kPlaySide - 5 - 18, kSliderHeight));
    playbackSlider_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    // The range 0 to 1 is the share of the track already replayed; sliderDidChangeValue hands it
    // to the manager as a ratio without conversion.
    playbackSlider_->setMinimumValue(0.0);
    playbackSlider_->setMaximumValue(1.0);
    playbackSlider_->minimumTrackTintColor = lumetta::CommonPalette::blue();
    playbackSlider_->addTarget(
        this,
        [weak](host::Control&, const host::Event*) {
            if (auto self = weak.lock()) self->sliderDidChangeValue();
        },
        host::ControlEventValueChanged);
    playbackBottomView_->addSubview(playbackSlider_);
    root.addSubview(playbackBottomView_);
    root.bringSubviewToFront(playbackBottomView_.get());

    if (playbackCloseButton_) playbackCloseButton_->removeFromSuperview();
    const host::Size toolbarSize = mainToolbar_ ? mainToolbar_->frame().size : host::Size(206, 46);
    // Takes the toolbar's size, or 206 by 46 without a toolbar. Its top lies 60 points above the
    // bar, so at a height of 46 there are 14 points between the two. The x of 0 is provisional and
    // is corrected by the centring below.
    playbackCloseButton_ =
        std::make_shared<host::Button>(host::Rect(0, playbackBottomView_->frame().origin.y - 60,
                                                  toolbarSize.width, toolbarSize.height),
                                       host::ButtonType::Custom);
    playbackCloseButton_->setTitle(LocalizedText("Close"), host::ControlStateNormal);
    playbackCloseButton_->titleLabel().setFont(OrviUIFont::boldSystemFontOfSize(24));
    // Stretched from its 7-point left cap, as the toolbar's own Close.
    if (const host::ImageRef image = ChartImage("00711_button_cancel_shadow.png")) {
        // The right cap takes what is left after the 7-point left cap and one stretchable point:
        // an image 50 wide gives 42, and 7 + 1 + 42 = 50. The max keeps the inset from going
        // negative for images narrower than 8 points.
        const double right = std::max(0.0, image->size().width - 7 - 1);
        playbackCloseButton_->setBackgroundImage(
            image->withCapInsets(host::EdgeInsets{0, 7, 0, right}), host::ControlStateNormal);
    }
    playbackCloseButton_->setCenter(
        host::Point(bounds.size.width / 2, playbackCloseButton_->center().y));
    playbackCloseButton_->addTarget(
        this,
        [weak](host::Control&, const host::Event*) {
            if (auto self = weak.lock()) self->stopPlaybackAndDismissLeftController();
        },
        host::ControlEventTouchUpInside);
    // Flexible margins on both sides keep the button centred when the width changes, and the
    // flexible top margin keeps its distance to the bottom bar.
    playbackCloseButton_->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                              host::AutoresizingFlexibleRightMargin |
                                              host::AutoresizingFlexibleTopMargin);
    root.addSubview(playbackCloseButton_);

    if (tracksAndPlayback_) tracksAndPlayback_->addSubviewToOverlayView(playbackItemView_);
    unlinkGps();
    addTrackUIElements(true);
    if (consoleGraph_) {
        consoleGraph_->drawGraphForTrack(track, false);
        // Alpha 0 together with hidden is the resting state that showGraphIndicator starts from:
        // it unhides the indicator, and the fade runs only from alpha 0.
        consoleGraph_->graphIndicator()->setAlpha(0);
        consoleGraph_->graphIndicator()->setHidden(true);
    }
    hideAndResetInvitationBanner();
    hideMapButtons(kPlaybackHiddenButtons);

    // The previous manager is cut off first, so that it cannot go on reporting into the new
    // replay's views if something else still holds it.
    if (playBackManager_) playBackManager_->setDelegate(nullptr);
    playBackManager_ = std::make_shared<PlaybackManager>(track);
    // The manager gets a plain pointer, so trackDelegates_ must stay alive as long as this is set.
    // stopPlaybackAnimated clears it before it releases the manager.
    playBackManager_->setDelegate(trackDelegates_.get());

    // The zoom to the track is not animated, because the scale is read on the next line. That
    // value becomes savedZoomLevel_, the widest scale zoomWithRatio will go back to; an animation
    // still running could leave an intermediate value there.
    if (tracksAndPlayback_) tracksAndPlayback_->trackAutozoomAnimated(false);
    if (const auto manager = mapManager()) savedZoomLevel_ = manager->metersPerUnits();
    // Removing before adding keeps a repeated start from registering twice, which would open two
    // browsers for one tap. The handler captures a plain this, so the registration must end before
    // the chart does; stopPlaybackAnimated removes it as its last step.
    host::NotificationCenter::defaultCenter().removeObserver(this, kBalloonWasTappedNotification,
                                                             nullptr);
    host::NotificationCenter::defaultCenter().addObserver(
        this, kBalloonWasTappedNotification, nullptr,
        [this](const host::Notification& n) { photoBalloonTapped(n); });
}

// Undoes startPlaybackWithTrack and leaves the replay's members empty, which is how the other
// methods recognise that no replay is there. The left panel is not closed here;
// stopPlaybackAndDismissLeftController adds that.
void ChartViewController::stopPlaybackAnimated(bool /*animated*/) {
    setMapButtonsVisible();
    // Cleared near the top, so that code reached by the later steps already sees Playing() as
    // false and does not build or update replay views again.
    ApplicationStatus::defaultInstance().setStatus(kStatusPlayBack, false);
    removeTrackUIElements();
    setOverlaysHiddenInPlaybackMode(false);
    if (balloon_) balloon_->hideBalloonAnimated(false);
    if (trackPoi_) {
        trackPoi_->enableOverlay = false;
        trackPoi_->removeItemsFromOverlayView();
    }
    action(ChartOperation::layoutHomeButtons);
    if (playbackBottomView_) playbackBottomView_->removeFromSuperview();
    if (playbackPlayButton_) playbackPlayButton_->removeFromSuperview();
    playbackBottomView_.reset();
    playbackPlayButton_.reset();
    playbackSlider_.reset();
    // The simulation stops while the delegate is still set, so a last report may still arrive. The
    // button and slider are already gone by then, which is why the report methods test their
    // pointers before use.
    if (playBackManager_) playBackManager_->stopSimulation();
    if (playbackCloseButton_) playbackCloseButton_->removeFromSuperview();
    playbackCloseButton_.reset();
    if (mainToolbar_) mainToolbar_->setHidden(false);
    if (gpsButton_) gpsButton_->setHidden(false);
    if (distanceButton_) distanceButton_->setHidden(false);
    if (playBackManager_) playBackManager_->setDelegate(nullptr);
    playBackManager_.reset();
    if (tracksAndPlayback_) {
        // Takes the pin out of the overlay along with the other views there; playbackItemView_ can
        // be released below only after that without leaving a stray pin on the chart.
        tracksAndPlayback_->removeAllSubviewFromOverlayView();
        tracksAndPlayback_->setPlaybackActiveSegment(nullptr);
    }
    TracksModule::defaultTracksModule().stopPlaybackTrack();
    playbackItemView_.reset();
    setupModel_.reset();
    RemovePlaybackTrackViews();
    // The chart's hold on the panel ends here. A panel shown in the left container may live on
    // until the container dismisses it.
    trackDetailsController_.reset();
    host::NotificationCenter::defaultCenter().removeObserver(this, kBalloonWasTappedNotification,
                                                             nullptr);
}

// The entry point with a details panel. The handles are unpacked first, and the panel is made
// before anything changes on the chart, so a wrong handle or a panel that cannot be made leaves
// the chart as it was.
void ChartViewController::startPlaybackWithTrack(const host::ObjectHandle& trackHandle,
                                                 const host::ObjectHandle& segmentHandle,
                                                 const host::ObjectHandle& poi,
                                                 const host::ObjectHandle& photo) {
    const auto track = trackHandle.get<OrviItemAppTrack>();
    if (!track) return;
    const bool pad = host::Device::Current().IsPad();
    auto details = MakeTrackDetailsViewController(
        track, !pad, segmentHandle.get<OrviTrackSegment>(), poi, photo);
    if (!details) return;
    details->setLive(false);
    details->setTrackHeaderEnabled(!pad);
    auto navigation = std::make_shared<OrviUINavigationController>(details, false);
    navigation->setReturnToMap(false);
    TracksModule::defaultTracksModule().startPlaybackTrack(track);
    startPlaybackWithTrack(track);
    trackDetailsController_ = details;
    if (details->acceptsTrackDetailsEvents()) {
        // The start above normally has made this object already. It is still missing when that
        // call returned early for an empty track on a chart that had no replay before.
        if (!trackDelegates_) trackDelegates_ = std::make_shared<ChartTrackDelegates>(*this);
        details->setTrackDetailsEventsProtocol(trackDelegates_);
    }
    // Outside a main container there is no left side to slide the panel into; the replay then runs
    // without a visible panel, though trackDetailsController_ still holds it.
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(parent())) {
        container->presentLeftController(navigation, true);
    }
}

void ChartViewController::stopPlaybackAndDismissLeftController() {
    stopPlaybackAnimated(true);
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(parent())) {
        container->dismissLeftControllerAnimated(true);
    }
}

// Needs the status bit, a manager and a track together, so it answers false as soon as a stop has
// begun, even while the manager still exists.
bool ChartViewController::isTrackPlaybackWithUUID(const std::string& uuid) {
    return Playing() && playBackManager_ && playBackManager_->mTrack() &&
           playBackManager_->mTrack()->uuid == uuid;
}

// The casts bring the different overlay types to their common base for one loop; an overlay that
// was never made stays null through the cast and is skipped.
void ChartViewController::setOverlaysHiddenInPlaybackMode(bool hidden) {
    for (const std::shared_ptr<OrviOverlayController>& overlay :
         {std::static_pointer_cast<OrviOverlayController>(ais_),
          std::static_pointer_cast<OrviOverlayController>(liveTrack_),
          std::static_pointer_cast<OrviOverlayController>(route_),
          std::static_pointer_cast<OrviOverlayController>(marker_),
          std::static_pointer_cast<OrviOverlayController>(sharedLocation_)}) {
        if (overlay) overlay->setHidden(hidden);
    }
    // The distance overlay is not simply shown again after a replay: with hidden false and the
    // distance tool switched off, the expression is still true and the overlay stays hidden.
    if (distance_) {
        distance_->setHidden(
            hidden || !ApplicationStatus::defaultInstance().isStatusEnabled(kStatusDistanceTool));
    }
}

// The button's selected state doubles as the record of whether the replay runs: selected shows the
// pause icon. Each method that stops the replay or jumps in it must therefore keep that state in
// step, or the next press would do the opposite of what the icon says.
void ChartViewController::playButtonPressed() {
    if (!playbackPlayButton_ || !playBackManager_) return;
    if (!playbackPlayButton_->isSelected()) {
        if (balloon_) balloon_->hideBalloon();
        // Selected only when the manager says it has started; after a refused start the play icon
        // stays.
        if (playBackManager_->startSimulation()) playbackPlayButton_->setSelected(true);
    } else {
        playbackPlayButton_->setSelected(false);
        playBackManager_->stopSimulation();
    }
}

// Switches the segment highlight on once, at the first deliberate jump in the track. The active
// segment is drawn here directly, since the manager may report no change if the jump stays inside
// it; later changes arrive through playbackCurrentSegmentDidChange. The flag lives in the manager
// and so goes away with it.
void ChartViewController::highlightPlaybackSegments() {
    if (!playBackManager_ || playBackManager_->shouldHighlightSegment()) return;
    playBackManager_->setShouldHighlightSegment(true);
    if (tracksAndPlayback_) {
        tracksAndPlayback_->setPlaybackActiveSegment(playBackManager_->activeSegment());
    }
}

void ChartViewController::sliderDidChangeValue() {
    if (!playBackManager_ || !playbackSlider_) return;
    if (balloon_) balloon_->hideBalloon();
    if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
    // Comes before the ratio is set, so that a segment entered by this very move is drawn as
    // active.
    highlightPlaybackSegments();
    playBackManager_->setCurrentRatio(playbackSlider_->value());
}

void ChartViewController::playbackPinPositionDidChange(::OrviMercatorPoint point) {
    if (!playbackItemView_) return;
    // The pin is moved before the map is checked, so it keeps the right position even when there
    // is no map view to follow it.
    playbackItemView_->setGeoPosition(point);
    OrviMapView* map = MapView();
    const auto manager = mapManager();
    if (!manager || !map || !manager->containerView() || !manager->mapView()) return;
    // The point is measured in the chart square, whose centre is half of CHART_VIEW_SIDE on both
    // axes. For a map of 400 by 800 the limit is 0.33 * 400 = 132. A pin 100 right and 100 below
    // the centre is about 141 away and recentres the map; one at 90 and 90, about 127 away, does
    // not. The chart thus moves in steps and not with each report.
    const host::Point p = manager->containerView()->viewPointForGeoPoint(point);
    const double c = CHART_VIEW_SIDE / 2;
    const host::Rect frame = manager->mapView()->frame();
    const double limit = kPinFollowShare * std::min(frame.size.width, frame.size.height);
    if (std::hypot(p.x - c, p.y - c) > limit) map->animatedSetGeoCenter(point, 0.1);
}

void ChartViewController::playbackSliderPositionDidChange(float value) {
    if (!playbackSlider_) return;
    playbackSlider_->setValue(value);
    // The end of the track is recognised by exact equality with the maximum of 1.0. The play icon
    // then returns, so the next press asks for a start and not for a stop.
    if (value == playbackSlider_->maximumValue() && playbackPlayButton_) {
        playbackPlayButton_->setSelected(false);
    }
}

void ChartViewController::playbackCurrentSegmentDidChange(
    const std::shared_ptr<OrviTrackSegment>& segment) {
    // Until the flag is set by highlightPlaybackSegments, segment changes of a replay that simply
    // runs through are not drawn.
    if (playBackManager_ && playBackManager_->shouldHighlightSegment() && tracksAndPlayback_) {
        tracksAndPlayback_->setPlaybackActiveSegment(segment);
    }
}

void ChartViewController::playbackTrackValuesDidChange(const PlaybackValues& values,
                                                       float currentTime) {
    // The consoles are filled first and on each report. The graph is updated only if the report
    // carries a speed; without one its indicator and text stay as they were.
    playbackTrackStaticValuesDidChange(values);
    const auto speed = values.find("key_LastPointSpeed");
    if (speed == values.end() || !consoleGraph_) return;
    host::TextAttributes attributes;
    attributes.font = OrviUIFont::boldSystemFontOfSize(24);
    attributes.color = host::Color::whiteColor();
    const host::AttributedString text =
        getAttributedStringForOrviTrackInfoData(&speed->second, attributes);
    showGraphIndicator();
    consoleGraph_->updateGraphWithTimeTouched(currentTime, text, std::nullopt);
}

// Spreads one report over the left panel, the two value sources, the consoles and an open console
// balloon. It does not touch the graph, so it can also serve reports that have no time.
void ChartViewController::playbackTrackStaticValuesDidChange(const PlaybackValues& values) {
    if (auto* panel = dynamic_cast<TrackConsoleValuesReceiver*>(LeftPanelVisibleController())) {
        panel->updateConsoleValues(values);
    }
    // The value sources are filled before the reloads below, because the consoles and the balloon
    // read their content back through these delegates.
    if (trackConsoleDelegate_) trackConsoleDelegate_->setValues(values);
    if (trackConsoleBalloonDelegate_) trackConsoleBalloonDelegate_->setValues(values);
    if (const auto vertical = verticalValuesPlaybackConsole()) vertical->reloadContent();
    // The balloon of a console item reads the balloon's value source.
    if (auto* balloon = dynamic_cast<OrviLayoutView*>(trackConsoleBalloon_.get())) {
        if (trackConsoleBalloonDelegate_) balloon->setDelegate(trackConsoleBalloonDelegate_);
        balloon->reloadContent();
    }
    if (!trackPlaybackConsole_) return;
    // The console shows every value the replay reports, each once, in the
    // order they first came.
    std::vector<OrviLayoutItem> items = trackPlaybackConsole_->layoutItems();
    bool added = false;
    for (const auto& [key, value] : values) {
        // Values are compared by key and appended when missing; none is taken away. With items a
        // and b, a report of b and c leads to a, b, c, and a later report of a alone keeps all
        // three. The capture renames key because a structured binding cannot be captured directly
        // before C++20.
        if (std::none_of(items.begin(), items.end(),
                         [&key = key](const OrviLayoutItem& i) { return i.key == key; })) {
            OrviLayoutItem item;
            item.key = key;
            items.push_back(item);
            added = true;
        }
    }
    if (added) {
        // Three values stand in three columns, while seven stay at four columns and need a further
        // row. The layout is set only when a key was added, so an ordinary report costs just the
        // reload.
        const int columns = std::min(static_cast<int>(items.size()), kTrackConsoleMaxColumns);
        trackPlaybackConsole_->setLayoutItems(std::move(items), columns);
    }
    trackPlaybackConsole_->reloadContent();
}

// Ignored outside a replay, as the panel can be used without one. Unlike the slider and the graph,
// a choice in the panel does not switch highlighting on; it only redraws the active segment if
// highlighting is already in use.
void ChartViewController::trackDetailsDidSelectSegment(
    const std::shared_ptr<OrviTrackSegment>& segment) {
    if (!Playing() || !playBackManager_) return;
    playBackManager_->setCurrentSegment(segment);
    if (playBackManager_->shouldHighlightSegment() && tracksAndPlayback_) {
        tracksAndPlayback_->setPlaybackActiveSegment(segment);
    }
    if (playbackPlayButton_ && playbackPlayButton_->isSelected()) {
        playbackPlayButton_->setSelected(false);
    }
}

// Moves the replay to the end of the track, so that the manager's reports for that position fill
// the consoles. The position itself changes too: pin and slider follow the same reports.
void ChartViewController::retrieveConsoleValues() {
    if (playBackManager_) playBackManager_->setCurrentRatio(1.0);
}

void ChartViewController::trackDetailsDidPresentUserPhoto() {
    if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
    if (playBackManager_) playBackManager_->stopSimulation();
}

// The value is a time on the manager's scale, counted from the first point of the track. The
// simulation is stopped before the time is set, so that it cannot carry the pin on from the place
// just chosen.
void ChartViewController::graphWillMoveToXCPTvalue(double x) {
    if (!playBackManager_) return;
    if (balloon_) balloon_->hideBalloon();
    playBackManager_->stopSimulation();
    highlightPlaybackSegments();
    if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
    showGraphIndicator();
    playBackManager_->setCurrentTime(x);
}

void ChartViewController::graphDoubleTapReceivedAtPoint(host::Point /*point*/, long x,
                                                        double scaleRatio) {
    if (!playBackManager_) return;
    showGraphIndicator();
    // The time goes first because zoomWithRatio centres on the pin, and the pin reaches the tapped
    // time only through the manager's report.
    playBackManager_->setCurrentTime(static_cast<double>(x));
    zoomWithRatio(static_cast<float>(scaleRatio));
}

// Changes the scale and leaves the time alone. The replay is stopped so that the chart zooms
// around a pin that stands still.
void ChartViewController::graphWillChangeScaleWithRatio(double ratio) {
    if (!playBackManager_) return;
    if (balloon_) balloon_->hideBalloon();
    playBackManager_->stopSimulation();
    if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
    showGraphIndicator();
    zoomWithRatio(static_cast<float>(ratio));
}

void ChartViewController::showGraphIndicator() {
    if (!consoleGraph_) return;
    // Unhiding has to come before the fade, which returns at once for a hidden indicator.
    consoleGraph_->graphIndicator()->setHidden(false);
    graphIndicatorFadeInAnimation();
}

void ChartViewController::graphIndicatorFadeInAnimation() {
    if (!consoleGraph_) return;
    const auto indicator = consoleGraph_->graphIndicator();
    // Once the alpha has left 0 the fade is not started again. That matters because each report
    // with a speed value comes through here while the replay runs.
    if (indicator->alpha() != 0 || indicator->isHidden()) return;
    host::View::animate(0.6, [indicator] { indicator->setAlpha(1.0); });
}

// The ratio applies to the scale saved at the start of the replay, not to the current one, so
// repeated calls do not add up. With a saved 20 metres per unit, a ratio of 0.25 gives 5 and a
// ratio of 3 is cut to 1 and gives 20, provided both lie within the map's limits.
void ChartViewController::zoomWithRatio(float ratio) {
    const double z = std::clamp(savedZoomLevel_ * std::min(static_cast<double>(ratio), 1.0),
                                static_cast<double>(MIN_METERS_PER_UNITS),
                                static_cast<double>(MAX_METERS_PER_UNITS));
    // Matters when the saved scale is already finer than MIN_METERS_PER_UNITS: the clamp would
    // raise the result above it, and zooming in would then zoom out.
    const float target = static_cast<float>(std::min(savedZoomLevel_, z));
    OrviMapView* map = MapView();
    if (map && playbackItemView_) map->animatedSetGeoCenter(playbackItemView_->geoPosition(), 0);
    // A gesture sends many ratios in quick succession. Dropping the pending zoom each time means
    // that the chart zooms once, to the last ratio, 0.1 seconds after the gesture rests.
    host::RunLoop::main().cancelPerforms(this);
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::RunLoop::main().performAfter(this, kZoomWithMpu, static_cast<double>(target),
                                       host::seconds(0.1), [weak, target] {
                                           if (auto self = weak.lock()) self->zoomWithMpu(target);
                                       });
}

// Reads the pin's position when the delay is over, not when the zoom was ordered. If the replay
// was stopped in between, the pin is gone and nothing happens.
void ChartViewController::zoomWithMpu(float mpu) {
    OrviMapView* map = MapView();
    if (map && playbackItemView_) {
        map->animatedSetGeoCenterWithMpu(playbackItemView_->geoPosition(), mpu);
    }
}

// --- the details panel's points of interest

void ChartViewController::trackDetailsDidSelectPOI(const std::shared_ptr<OrviItem>& item,
                                                   double creationDate) {
    // A point that the overlay does not hold yet is put there first, because the selection that
    // follows works on the overlay's items.
    if (item && trackPoi_ && trackPoi_->doesNotContainItem(item)) {
        trackPoi_->enableOverlay = true;
        trackPoi_->showItems({item});
    }
    trackPOISelectItem(item, creationDate);
}

void ChartViewController::trackPOISelectItem(const std::shared_ptr<OrviItem>& item,
                                             double creationDate) {
    // Choosing the selected point again does nothing, so neither the balloon nor the zoom nor the
    // replay's time jumps back while the user looks around.
    if (!item || !trackPoi_ || item == trackPoi_->currentSelectedItem()) return;
    trackPoi_->selectItem(item);
    if (balloon_) {
        balloon_->hideBalloonAnimated(false);
        balloon_->showBalloonForItem(item);
    }
    // With the details panel open over a portrait chart the point goes to
    // the middle of the part the panel leaves free.
    ::OrviMercatorPoint p = item->geoPoint;
    const auto manager = mapManager();
    const double mpu = manager ? manager->metersPerUnits() : 0.0;
    auto* container = dynamic_cast<OrviMainViewContainer*>(parent());
    // Without a scene the app has not turned: portrait.
    const auto scenes = host::WindowScene::connectedScenes();
    const host::InterfaceOrientation orientation = scenes.empty()
                                                       ? host::InterfaceOrientation::Portrait
                                                       : scenes.front()->statusBarOrientation();
    const bool portrait = orientation == host::InterfaceOrientation::Portrait ||
                          orientation == host::InterfaceOrientation::PortraitUpsideDown;
    if (container && container->isLeftContainerViewOpen() && portrait) {
        // Moving the centre west by half the panel's width puts the point that far right of the
        // screen's middle. A panel 320 wide at 10 metres per unit shifts it by 160 * 10 = 1600.
        // Without a map manager the scale is 0 and the point stays central.
        p.x -= static_cast<std::int32_t>(container->getLeftContainerWidth() / 2 * mpu);
    }
    if (playBackManager_) playBackManager_->setCurrentTime(PlaybackSecondsAt(creationDate));
    // The block copies the point and needs nothing else of the chart. Since it is posted,
    // unlinkGps below has already run when the zoom begins, and the GPS position does not pull the
    // chart away from the point.
    host::main_queue::postAfter(host::seconds(kZoomToPointOfInterestS),
                                [p] { ZoomObjectAtPosition(p, kZoomToObjectLimit, false); });
    unlinkGps();
}

// Turns an absolute date into seconds since the first track point: with a first point at 1000, a
// date of 1090 gives 90. A date before the first point gives a negative number, and without a
// manager, track or points the date comes back unchanged.
double ChartViewController::PlaybackSecondsAt(double date) const {
    const auto& track = playBackManager_ ? playBackManager_->mTrack() : nullptr;
    const auto points = track ? track->points() : std::vector<OrviTrackPoint>{};
    return date - (points.empty() ? 0 : points.front().time);
}

// --- the left panel's console and the replay's further track views

host::ViewController* ChartViewController::LeftPanelVisibleController() {
    auto* container = dynamic_cast<OrviMainViewContainer*>(parent());
    // The result is a plain pointer that owns nothing and is meant for immediate use. It is null
    // outside a main container or when the left side is empty.
    host::ViewController* left = container ? container->leftBarViewController().get() : nullptr;
    // A panel is presented inside a navigation controller, so the page on top of it is wanted
    // here; the navigation controller itself would fail the cast to a value receiver.
    if (auto* navigation = dynamic_cast<host::NavigationController*>(left)) {
        left = navigation->visibleViewController();
    }
    return left;
}

// placed_ keeps the console under a more general type, so the cast also gives null when nothing
// has been placed.
std::shared_ptr<ConsoleView> ChartViewController::verticalValuesPlaybackConsole() const {
    return std::dynamic_pointer_cast<ConsoleView>(placed_.verticalValuesPlaybackConsole);
}

// Must run after startPlaybackWithTrack has set the status bit and made trackConsoleDelegate_;
// otherwise, and on devices other than a pad, it does nothing.
void ChartViewController::MakeVerticalValuesPlaybackConsole() {
    if (!Playing() || !host::Device::Current().IsPad() || !trackConsoleDelegate_) return;
    // A repeated call replaces the console. The old one is detached from its delegates as well, so
    // that it asks for no more values if something still holds it.
    if (const auto old = verticalValuesPlaybackConsole()) {
        old->removeFromSuperview();
        old->setDelegate(nullptr);
        old->setActionDelegate(nullptr);
    }
    // Above the bottom bar, under the GPS button's column.
    const double x = gpsButton_ ? gpsButton_->frame().minX() : 0;
    // With a view 1024 high the bar starts at 957, and the console, 70 high, at 887. Without a bar
    // it stands on the view's bottom edge.
    const double barTop =
        playbackBottomView_ ? playbackBottomView_->frame().minY() : view()->bounds().height();
    auto console =
        std::make_shared<ConsoleView>(host::Rect(x, barTop - kVerticalConsoleHeight,
                                                 kVerticalConsoleWidth, kVerticalConsoleHeight),
                                      kVerticalConsoleIdentifier);
    // The box console of this identifier holds the one depth box.
    OrviLayoutItem depth;
    depth.key = kVerticalConsoleValueKey;
    depth.size = host::Size(kVerticalConsoleWidth, kVerticalConsoleHeight);
    console->setLayoutItems({depth}, 1);
    // Shares its value source with the track console, so one setValues call serves both and only
    // the reload is separate.
    console->setDelegate(trackConsoleDelegate_);
    if (trackDelegates_) console->setActionDelegate(trackDelegates_);
    console->prepareView();
    view()->addSubview(console);
    placed_.verticalValuesPlaybackConsole = console;
}

void ChartViewController::RemovePlaybackTrackViews() {
    if (segmentedView_) segmentedView_->removeFromSuperview();
    segmentedView_.reset();
    // The list holds its own shared pointers, so both consoles stay alive through the loop. They
    // are detached from their delegates before the members and the delegates themselves are
    // released below.
    for (const std::shared_ptr<ConsoleView>& console :
         {verticalValuesPlaybackConsole(), trackPlaybackConsole_}) {
        if (!console) continue;
        console->removeFromSuperview();
        console->setDelegate(nullptr);
        console->setActionDelegate(nullptr);
    }
    placed_.verticalValuesPlaybackConsole.reset();
    trackPlaybackConsole_.reset();
    trackConsoleDelegate_.reset();
    trackConsoleBalloonDelegate_.reset();
    CloseConsoleBalloon();
    balloonHandler_.reset();
}

}  // namespace brisel
