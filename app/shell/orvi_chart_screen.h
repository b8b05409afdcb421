#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/foundation/host_user_info.h"
#include "host/view/host_geometry.h"

// What the shell knows of the chart screen: the operations it may offer and
// how the one chart screen of the process makes itself known. The chart
// screen registers itself once the engine has started and never leaves;
// until then there is none, and on the pre-login path there may never be
// one. Which operations a chart screen offers it answers itself
// (respondsTo), so that a partly built one is asked only for what it has.
namespace host {
class View;
class ViewController;
}  // namespace host

namespace brisel {

// The components and overlay controllers the chart screen hands out.
// clang-format off
#define ORVI_CHART_COMPONENTS(X)          \
    X(consoleController)                  \
    X(plotterLinkManager)                 \
    X(udsManager)                         \
    X(udsMediator)                        \
    X(favorites)                          \
    X(mainToolbar)                        \
    X(depthView)                          \
    X(scaleView)                          \
    X(squareView)                         \
    X(gpsButton)                          \
    X(distanceButton)                     \
    X(plusButton)                         \
    X(minusButton)                        \
    X(aisOverlayController)               \
    X(balloonOverlayController)           \
    X(distanceOverlayController)          \
    X(forecastOverlayController)          \
    X(gpsOverlayController)               \
    X(liveTrackOverlayController)         \
    X(lsdOVerlayController)               \
    X(markerOverlayController)            \
    X(routeOverlayController)             \
    X(sharedLocationOverlayController)    \
    X(trackPoiOverlayController)          \
    X(tracksAndPlaybackOverlayController) \
    X(ugcOverlayController)               \
    X(warningOverlayController)           \
    X(poiOverlayController)               \
    X(tcOverlayController)                \
    X(addMarkerOnTheFly)                  \
    X(resultNavigationController)         \
    X(photoBrowserDataSourceDelegate)
// clang-format on

// Yes/no questions without argument.
// clang-format off
#define ORVI_CHART_QUESTIONS(X)  \
    X(isWindOverlayActive)       \
    X(weatherIsActive)           \
    X(mapTilesButtonPressed)     \
    X(gpsIsActive)               \
    X(isCentered)                \
    X(getEasyViewStatus)         \
    X(isUgdActive)               \
    X(isS57ON)                   \
    X(insideS57Region)           \
    X(isMapViewOwner)            \
    X(isTideCorrectionUndefined)
// clang-format on

// Operations taking one yes/no.
// clang-format off
#define ORVI_CHART_SWITCHES(X)  \
    X(setWeatherIsActive)       \
    X(setMapTilesButtonPressed) \
    X(setEasyViewStatus)        \
    X(setUgdActive)             \
    X(setS57ON)                 \
    X(setOrvaneChart)           \
    X(stopPlaybackAnimated)     \
    X(crossHairEnabled)         \
    X(zoomButtonsEnabled)       \
    X(cameraButtonEnabled)      \
    X(searchButtonEnabled)      \
    X(highlightDistanceButton)  \
    X(setAutorotateOrientation)
// clang-format on

// Operations without argument or result.
// clang-format off
#define ORVI_CHART_ACTIONS(X)               \
    X(stopPlaybackAndDismissLeftController) \
    X(removeTrackUIElements)                \
    X(showVerticalConsole)                  \
    X(hideVerticalConsole)                  \
    X(showDepthConsoleIpad)                 \
    X(hideDepthConsoleIpad)                 \
    X(showExternalSource)                   \
    X(plusButtonPressed)                    \
    X(minusButtonPressed)                   \
    X(distanceButtonPressed)                \
    X(mapTilesButtonAction)                 \
    X(purgeMapButtonAction)                 \
    X(setMapButtonsVisible)                 \
    X(bringButtonstoFront)                  \
    X(layoutHomeButtons)                    \
    X(setFathomweaveButtonPosition)         \
    X(startGps)                             \
    X(unlinkGps)                            \
    X(startCompass)                         \
    X(stopCompass)                          \
    X(stopWind)                             \
    X(dismissSearch)                        \
    X(dismissMapOption)                     \
    X(hideAndResetInvitationBanner)         \
    X(mapUpdateOrviSheet)                   \
    X(saveFavorite)                         \
    X(clearFavoriteList)                    \
    X(discoveryPlotter)
// clang-format on

// Operations taking one object of another screen's making.
// clang-format off
#define ORVI_CHART_OBJECT_ACTIONS(X)     \
    X(startPlaybackWithTrack)            \
    X(setPhotoBrowserDataSourceDelegate) \
    X(updateAllButtonPressed)            \
    X(addRouteTopBar)                    \
    X(quickInfoLoad)                     \
    X(doQuickInfoAtGeoPoint)             \
    X(quickObjectInfo)                   \
    X(startWindAtPoint)                  \
    X(setFavorites)
// clang-format on

// Everything else, each with its own form below.
// clang-format off
#define ORVI_CHART_OTHERS(X)             \
    X(view)                              \
    X(getContainer)                      \
    X(fuelUnit)                          \
    X(setFuelUnit)                       \
    X(isMPUBelowFathomweavesZoomLevel)   \
    X(isTrackPlaybackWithUUID)           \
    X(startPlaybackWithTrackAtSegment)   \
    X(startPlaybackWithTrackAtPOIIndex)  \
    X(startPlaybackWithTrackAtUserPhoto) \
    X(showCrossHairWithDuration)         \
    X(hideCrossHairWithDuration)         \
    X(showMapButtons)                    \
    X(hideMapButtons)                    \
    X(moveMapWithOffset)                 \
    X(showDistanceToPoint)               \
    X(showTCView)                        \
    X(showTCViewAtDate)                  \
    X(openWeather)                       \
    X(showAnimatedTextMessage)           \
    X(presentViewController)             \
    X(dismissViewControllerAnimated)     \
    X(removeTutorialHint)
// clang-format on

#define ORVI_CHART_ENUM_ENTRY(name) name,
enum class ChartOperation {
    ORVI_CHART_COMPONENTS(ORVI_CHART_ENUM_ENTRY) ORVI_CHART_QUESTIONS(ORVI_CHART_ENUM_ENTRY)
        ORVI_CHART_SWITCHES(ORVI_CHART_ENUM_ENTRY) ORVI_CHART_ACTIONS(ORVI_CHART_ENUM_ENTRY)
            ORVI_CHART_OBJECT_ACTIONS(ORVI_CHART_ENUM_ENTRY)
                ORVI_CHART_OTHERS(ORVI_CHART_ENUM_ENTRY)
};
#undef ORVI_CHART_ENUM_ENTRY

// A geographic position in the engine's signed 32-bit map coordinates.
struct OrviMercatorPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The chart screen as the shell reaches it. Every operation has a neutral
// default; a chart screen overrides what it offers and says so in respondsTo.
class ChartScreen {
public:
    virtual ~ChartScreen() = default;

    virtual bool respondsTo(ChartOperation operation) const = 0;
    // The controller the root container holds in its chart container.
    virtual std::shared_ptr<host::ViewController> viewController() { return nullptr; }

    virtual host::ObjectHandle component(ChartOperation /*which*/) { return {}; }
    virtual bool question(ChartOperation /*which*/) { return false; }
    virtual void setSwitch(ChartOperation /*which*/, bool /*on*/) {}
    virtual void action(ChartOperation /*which*/) {}
    virtual void objectAction(ChartOperation /*which*/, const host::ObjectHandle& /*object*/) {}

    virtual std::shared_ptr<host::View> view() { return nullptr; }
    // The root container that holds the chart screen.
    virtual std::shared_ptr<host::ViewController> getContainer() { return nullptr; }
    virtual int fuelUnit() { return 0; }
    virtual void setFuelUnit(int /*unit*/) {}
    virtual bool isMPUBelowFathomweavesZoomLevel(float /*metersPerUnit*/) { return false; }
    virtual bool isTrackPlaybackWithUUID(const std::string& /*uuid*/) { return false; }
    // One start is given, the others are empty.
    virtual void startPlaybackWithTrack(const host::ObjectHandle& /*track*/,
                                        const host::ObjectHandle& /*segment*/,
                                        const host::ObjectHandle& /*poi*/,
                                        const host::ObjectHandle& /*photo*/) {}
    virtual void showCrossHairWithDuration(double /*seconds*/) {}
    virtual void hideCrossHairWithDuration(double /*seconds*/) {}
    virtual void showMapButtons(int /*mask*/) {}
    virtual void hideMapButtons(int /*mask*/) {}
    virtual void moveMapWithOffset(float /*offset*/, int /*direction*/) {}
    virtual void showDistanceToPoint(OrviMercatorPoint /*point*/) {}
    // date: none for the present moment.
    virtual void showTCView(const host::ObjectHandle& /*station*/,
                            const host::ObjectHandle& /*date*/, bool /*hilight*/,
                            const host::ObjectHandle& /*stateDelegate*/) {}
    virtual void openWeather(const std::shared_ptr<host::ViewController>& /*presenter*/,
                             const host::ObjectHandle& /*geoPoint*/) {}
    virtual void showAnimatedTextMessage(host::Point /*from*/, const std::string& /*message*/,
                                         double /*durationS*/) {}
    virtual void addChildViewController(const std::shared_ptr<host::ViewController>& /*child*/) {}
    virtual void presentViewController(const std::shared_ptr<host::ViewController>& /*controller*/,
                                       bool /*animated*/, std::function<void()> /*completion*/) {}
    virtual void dismissViewControllerAnimated(bool /*animated*/,
                                               std::function<void()> /*completion*/) {}
    virtual void removeTutorialHint(const std::string& /*hint*/) {}
};

// The chart screen of the process, or none before it has registered.
std::shared_ptr<ChartScreen> DefaultChartScreen();
// Called by the chart screen once the engine has started (main thread).
void RegisterChartScreen(std::shared_ptr<ChartScreen> screen);
// Forgets the registered chart screen, so that each test starts without one.
void ResetChartScreenForTests();
// How the root container gets a chart screen when none has registered: the
// chart screen's subsystem installs its maker (which registers what it
// makes, or nothing before the engine has started).
void SetChartScreenFactory(std::function<std::shared_ptr<ChartScreen>()> factory);
// The registered chart screen, else the factory's, else none.
std::shared_ptr<ChartScreen> DefaultOrNewChartScreen();

}  // namespace brisel
