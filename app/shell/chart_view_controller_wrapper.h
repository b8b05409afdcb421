#pragma once

#include "app/shell/orvi_chart_screen.h"

// Any screen's way to the chart screen without holding it: each call fetches
// the registered chart screen and forwards one operation when the screen
// offers it. Before the chart screen exists (or when it lacks the operation)
// a call does nothing and a query answers the neutral value: an empty
// object, false or 0. Main thread, like the chart screen itself.
namespace brisel {

class ChartViewControllerWrapper {
public:
    ChartViewControllerWrapper() = delete;

#define ORVI_CHART_DECLARE_COMPONENT(name) static host::ObjectHandle name();
#define ORVI_CHART_DECLARE_QUESTION(name) static bool name();
#define ORVI_CHART_DECLARE_SWITCH(name) static void name(bool on);
#define ORVI_CHART_DECLARE_ACTION(name) static void name();
#define ORVI_CHART_DECLARE_OBJECT_ACTION(name) static void name(const host::ObjectHandle& object);
    ORVI_CHART_COMPONENTS(ORVI_CHART_DECLARE_COMPONENT)
    ORVI_CHART_QUESTIONS(ORVI_CHART_DECLARE_QUESTION)
    ORVI_CHART_SWITCHES(ORVI_CHART_DECLARE_SWITCH)
    ORVI_CHART_ACTIONS(ORVI_CHART_DECLARE_ACTION)
    ORVI_CHART_OBJECT_ACTIONS(ORVI_CHART_DECLARE_OBJECT_ACTION)
#undef ORVI_CHART_DECLARE_COMPONENT
#undef ORVI_CHART_DECLARE_QUESTION
#undef ORVI_CHART_DECLARE_SWITCH
#undef ORVI_CHART_DECLARE_ACTION
#undef ORVI_CHART_DECLARE_OBJECT_ACTION

    // The wind animation's names on the chart screen are startWindAtPoint
    // and stopWind.
    static void startWindOverlayAtPoint(const host::ObjectHandle& point);
    static void stopWindOverlay();

    static std::shared_ptr<host::View> view();
    static std::shared_ptr<host::ViewController> getContainer();
    static int fuelUnit();
    static void setFuelUnit(int unit);
    static bool isMPUBelowFathomweavesZoomLevel(float metersPerUnit);
    static bool isTrackPlaybackWithUUID(const std::string& uuid);
    static void startPlaybackWithTrackAtSegment(const host::ObjectHandle& track,
                                                const host::ObjectHandle& segment);
    static void startPlaybackWithTrackAtPOIIndex(const host::ObjectHandle& track,
                                                 const host::ObjectHandle& poiIndex);
    static void startPlaybackWithTrackAtUserPhoto(const host::ObjectHandle& track,
                                                  const host::ObjectHandle& photo);
    static void showCrossHairWithDuration(double seconds);
    static void hideCrossHairWithDuration(double seconds);
    static void showMapButtons(int mask);
    static void hideMapButtons(int mask);
    static void moveMapWithOffset(float offset, int direction);
    static void showDistanceToPoint(OrviMercatorPoint point);
    static void showTCView(const host::ObjectHandle& station, bool hilight,
                           const host::ObjectHandle& stateDelegate);
    static void showTCView(const host::ObjectHandle& station, const host::ObjectHandle& date,
                           bool hilight, const host::ObjectHandle& stateDelegate);
    static void openWeather(const std::shared_ptr<host::ViewController>& presenter,
                            const host::ObjectHandle& geoPoint);
    static void showAnimatedTextMessage(host::Point from, const std::string& message,
                                        double durationS);
    // Sent without asking: nothing happens only when there is no chart screen.
    static void addChildViewController(const std::shared_ptr<host::ViewController>& child);
    static void presentViewController(const std::shared_ptr<host::ViewController>& controller,
                                      bool animated, std::function<void()> completion = {});
    static void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    static void removeTutorialHint(const std::string& hint);
};

// Gives the app's navigation stacks their way back to the chart: the chart
// screen's view and its dismissal of what it presents, when it offers them;
// and the sliding sheet its hold on the chart screen's rotation.
void RegisterChartReturn();

}  // namespace brisel
