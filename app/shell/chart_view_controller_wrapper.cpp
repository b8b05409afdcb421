/*
 * Lets code reach the chart screen without holding it, through one process-wide slot guarded by a
 * mutex. Most wrapper methods ask Offering for the registered screen, forward the call when the
 * screen responds to that operation, and otherwise do nothing or return an empty value. A screen
 * gets into the slot through RegisterChartScreen, or on demand when DefaultOrNewChartScreen runs
 * the installed factory. RegisterChartReturn hands some of these calls to the navigation and sheet
 * code as hooks.
 */
#include "app/shell/chart_view_controller_wrapper.h"

#include <mutex>
#include <utility>

#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_sheet.h"

namespace brisel {
namespace {

// One mutex guards both the screen slot and the factory slot. As a function-local static it is
// built on first use, so it is ready even for calls made during static initialisation.
std::mutex& ScreenMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns the slot itself, so the caller must hold ScreenMutex for as long as it uses the
// reference. The slot shares ownership and keeps the screen alive until it is replaced or cleared.
std::shared_ptr<ChartScreen>& ScreenSlot() {
    static std::shared_ptr<ChartScreen> screen;
    return screen;
}

// The chart screen when it offers the operation, else none.
std::shared_ptr<ChartScreen> Offering(ChartOperation operation) {
    // This is a counted copy, so the screen outlives the forwarded call even if another thread
    // replaces it meanwhile. The lock is already released when respondsTo and the operation run,
    // which leaves the screen free to call back into this code.
    auto screen = DefaultChartScreen();
    if (screen == nullptr || !screen->respondsTo(operation)) return nullptr;
    return screen;
}

}  // namespace

std::shared_ptr<ChartScreen> DefaultChartScreen() {
    const std::lock_guard lock(ScreenMutex());
    return ScreenSlot();
}

// Replaces any earlier screen. Null empties the slot, after which the wrapper methods fall back to
// their defaults.
void RegisterChartScreen(std::shared_ptr<ChartScreen> screen) {
    const std::lock_guard lock(ScreenMutex());
    ScreenSlot() = std::move(screen);
}

// Clears the screen only; an installed factory stays and can still make a new one.
void ResetChartScreenForTests() { RegisterChartScreen(nullptr); }

namespace {
// Used under ScreenMutex, like the screen slot.
std::function<std::shared_ptr<ChartScreen>()>& FactorySlot() {
    static std::function<std::shared_ptr<ChartScreen>()> factory;
    return factory;
}
}  // namespace

// An empty function switches creation off, and DefaultOrNewChartScreen then returns just what is
// registered.
void SetChartScreenFactory(std::function<std::shared_ptr<ChartScreen>()> factory) {
    const std::lock_guard lock(ScreenMutex());
    FactorySlot() = std::move(factory);
}

// Unlike DefaultChartScreen, this may create the screen. It can still return null, when no factory
// is set or the factory registers nothing.
std::shared_ptr<ChartScreen> DefaultOrNewChartScreen() {
    std::function<std::shared_ptr<ChartScreen>()> factory;
    {
        // The block ends the lock before the factory runs. The factory calls RegisterChartScreen,
        // which takes the same mutex, and std::mutex cannot be locked twice by one thread.
        const std::lock_guard lock(ScreenMutex());
        if (ScreenSlot() != nullptr) return ScreenSlot();
        factory = FactorySlot();
    }
    // The factory registers what it makes; it runs without the lock.
    if (factory) factory();
    // The slot is read again and the factory's own return value is ignored, so a screen counts
    // only once it is registered.
    return DefaultChartScreen();
}

// Each macro defines one method from a bare name, used both as the method and as the
// ChartOperation value, so the two must be spelled alike. Here a missing screen or operation gives
// an empty handle.
#define ORVI_CHART_DEFINE_COMPONENT(name)                                               \
    host::ObjectHandle ChartViewControllerWrapper::name() {                             \
        const auto screen = Offering(ChartOperation::name);                             \
        return screen ? screen->component(ChartOperation::name) : host::ObjectHandle{}; \
    }
// False stands both for the screen's own "no" and for no screen offering the question; callers
// cannot tell them apart.
#define ORVI_CHART_DEFINE_QUESTION(name)                                \
    bool ChartViewControllerWrapper::name() {                           \
        const auto screen = Offering(ChartOperation::name);             \
        return screen ? screen->question(ChartOperation::name) : false; \
    }
// The pointer declared in the if lives through its body, which holds the screen for the whole
// call. The action macros below work the same way.
#define ORVI_CHART_DEFINE_SWITCH(name)                            \
    void ChartViewControllerWrapper::name(bool on) {              \
        if (const auto screen = Offering(ChartOperation::name)) { \
            screen->setSwitch(ChartOperation::name, on);          \
        }                                                         \
    }
#define ORVI_CHART_DEFINE_ACTION(name)                            \
    void ChartViewControllerWrapper::name() {                     \
        if (const auto screen = Offering(ChartOperation::name)) { \
            screen->action(ChartOperation::name);                 \
        }                                                         \
    }
// The object is passed on as given, empty or not; judging it is left to the screen.
#define ORVI_CHART_DEFINE_OBJECT_ACTION(name)                                 \
    void ChartViewControllerWrapper::name(const host::ObjectHandle& object) { \
        if (const auto screen = Offering(ChartOperation::name)) {             \
            screen->objectAction(ChartOperation::name, object);               \
        }                                                                     \
    }
// Each list applies the macro to its names, so a name added to a list gets its definition here
// without further code. The macros are undefined straight afterwards.
ORVI_CHART_COMPONENTS(ORVI_CHART_DEFINE_COMPONENT)
ORVI_CHART_QUESTIONS(ORVI_CHART_DEFINE_QUESTION)
ORVI_CHART_SWITCHES(ORVI_CHART_DEFINE_SWITCH)
ORVI_CHART_ACTIONS(ORVI_CHART_DEFINE_ACTION)
ORVI_CHART_OBJECT_ACTIONS(ORVI_CHART_DEFINE_OBJECT_ACTION)
#undef ORVI_CHART_DEFINE_COMPONENT
#undef ORVI_CHART_DEFINE_QUESTION
#undef ORVI_CHART_DEFINE_SWITCH
#undef ORVI_CHART_DEFINE_ACTION
#undef ORVI_CHART_DEFINE_OBJECT_ACTION

void ChartViewControllerWrapper::startWindOverlayAtPoint(const host::ObjectHandle& point) {
    // Another name for startWindAtPoint, so it is that operation the screen has to offer.
    startWindAtPoint(point);
}

void ChartViewControllerWrapper::stopWindOverlay() { stopWind(); }

std::shared_ptr<host::View> ChartViewControllerWrapper::view() {
    // Null means no screen is registered or it does not offer its view, so callers must test the
    // result.
    const auto screen = Offering(ChartOperation::view);
    return screen ? screen->view() : nullptr;
}

std::shared_ptr<host::ViewController> ChartViewControllerWrapper::getContainer() {
    const auto screen = Offering(ChartOperation::getContainer);
    return screen ? screen->getContainer() : nullptr;
}

int ChartViewControllerWrapper::fuelUnit() {
    const auto screen = Offering(ChartOperation::fuelUnit);
    // Without a screen the answer is 0, which looks the same as a screen answering 0.
    return screen ? screen->fuelUnit() : 0;
}

void ChartViewControllerWrapper::setFuelUnit(int unit) {
    if (const auto screen = Offering(ChartOperation::setFuelUnit)) screen->setFuelUnit(unit);
}

bool ChartViewControllerWrapper::isMPUBelowFathomweavesZoomLevel(float metersPerUnit) {
    const auto screen = Offering(ChartOperation::isMPUBelowFathomweavesZoomLevel);
    return screen ? screen->isMPUBelowFathomweavesZoomLevel(metersPerUnit) : false;
}

bool ChartViewControllerWrapper::isTrackPlaybackWithUUID(const std::string& uuid) {
    const auto screen = Offering(ChartOperation::isTrackPlaybackWithUUID);
    return screen ? screen->isTrackPlaybackWithUUID(uuid) : false;
}

// The three playback starts share one screen call taking a segment, a point index and a photo.
// Each fills its own place and leaves the other two empty, yet each asks for its own operation, so
// a screen may offer some and not others.
void ChartViewControllerWrapper::startPlaybackWithTrackAtSegment(
    const host::ObjectHandle& track, const host::ObjectHandle& segment) {
    if (const auto screen = Offering(ChartOperation::startPlaybackWithTrackAtSegment)) {
        screen->startPlaybackWithTrack(track, segment, {}, {});
    }
}

void ChartViewControllerWrapper::startPlaybackWithTrackAtPOIIndex(
    const host::ObjectHandle& track, const host::ObjectHandle& poiIndex) {
    if (const auto screen = Offering(ChartOperation::startPlaybackWithTrackAtPOIIndex)) {
        screen->startPlaybackWithTrack(track, {}, poiIndex, {});
    }
}

void ChartViewControllerWrapper::startPlaybackWithTrackAtUserPhoto(
    const host::ObjectHandle& track, const host::ObjectHandle& photo) {
    if (const auto screen = Offering(ChartOperation::startPlaybackWithTrackAtUserPhoto)) {
        screen->startPlaybackWithTrack(track, {}, {}, photo);
    }
}

void ChartViewControllerWrapper::showCrossHairWithDuration(double seconds) {
    if (const auto screen = Offering(ChartOperation::showCrossHairWithDuration)) {
        screen->showCrossHairWithDuration(seconds);
    }
}

void ChartViewControllerWrapper::hideCrossHairWithDuration(double seconds) {
    if (const auto screen = Offering(ChartOperation::hideCrossHairWithDuration)) {
        screen->hideCrossHairWithDuration(seconds);
    }
}

void ChartViewControllerWrapper::showMapButtons(int mask) {
    if (const auto screen = Offering(ChartOperation::showMapButtons)) screen->showMapButtons(mask);
}

void ChartViewControllerWrapper::hideMapButtons(int mask) {
    if (const auto screen = Offering(ChartOperation::hideMapButtons)) screen->hideMapButtons(mask);
}

void ChartViewControllerWrapper::moveMapWithOffset(float offset, int direction) {
    if (const auto screen = Offering(ChartOperation::moveMapWithOffset)) {
        screen->moveMapWithOffset(offset, direction);
    }
}

void ChartViewControllerWrapper::showDistanceToPoint(OrviMercatorPoint point) {
    if (const auto screen = Offering(ChartOperation::showDistanceToPoint)) {
        screen->showDistanceToPoint(point);
    }
}

// The form without a date passes an empty one to the same screen call as the dated form. They are
// separate operations, though: this one asks for showTCView, the other for showTCViewAtDate.
void ChartViewControllerWrapper::showTCView(const host::ObjectHandle& station, bool hilight,
                                            const host::ObjectHandle& stateDelegate) {
    if (const auto screen = Offering(ChartOperation::showTCView)) {
        screen->showTCView(station, {}, hilight, stateDelegate);
    }
}

void ChartViewControllerWrapper::showTCView(const host::ObjectHandle& station,
                                            const host::ObjectHandle& date, bool hilight,
                                            const host::ObjectHandle& stateDelegate) {
    if (const auto screen = Offering(ChartOperation::showTCViewAtDate)) {
        screen->showTCView(station, date, hilight, stateDelegate);
    }
}

void ChartViewControllerWrapper::openWeather(const std::shared_ptr<host::ViewController>& presenter,
                                             const host::ObjectHandle& geoPoint) {
    if (const auto screen = Offering(ChartOperation::openWeather)) {
        screen->openWeather(presenter, geoPoint);
    }
}

void ChartViewControllerWrapper::showAnimatedTextMessage(host::Point from,
                                                         const std::string& message,
                                                         double durationS) {
    if (const auto screen = Offering(ChartOperation::showAnimatedTextMessage)) {
        screen->showAnimatedTextMessage(from, message, durationS);
    }
}

void ChartViewControllerWrapper::addChildViewController(
    const std::shared_ptr<host::ViewController>& child) {
    // Goes to whichever screen is registered without asking respondsTo, unlike the other
    // forwarding methods here.
    if (const auto screen = DefaultChartScreen()) screen->addChildViewController(child);
}

void ChartViewControllerWrapper::presentViewController(
    const std::shared_ptr<host::ViewController>& controller, bool animated,
    std::function<void()> completion) {
    // The completion travels with the call. When no screen offers the operation it is dropped
    // without being run, so callers must not rely on it for work that has to happen.
    if (const auto screen = Offering(ChartOperation::presentViewController)) {
        screen->presentViewController(controller, animated, std::move(completion));
    }
}

void ChartViewControllerWrapper::dismissViewControllerAnimated(bool animated,
                                                               std::function<void()> completion) {
    // The completion follows the same rule as in presentViewController.
    if (const auto screen = Offering(ChartOperation::dismissViewControllerAnimated)) {
        screen->dismissViewControllerAnimated(animated, std::move(completion));
    }
}

void ChartViewControllerWrapper::removeTutorialHint(const std::string& hint) {
    if (const auto screen = Offering(ChartOperation::removeTutorialHint)) {
        screen->removeTutorialHint(hint);
    }
}

// The hooks capture nothing and look the screen up each time they run, so one call here also
// serves screens registered or replaced later.
void RegisterChartReturn() {
    OrviChartReturn hooks;
    hooks.chartView = [] { return ChartViewControllerWrapper::view(); };
    hooks.dismissPresented = [](bool animated, std::function<void()> completion) {
        // The wrapper method returns nothing, so the operation is tested here first. False tells
        // the caller that nothing was dismissed and that the completion will not run.
        if (Offering(ChartOperation::dismissViewControllerAnimated) == nullptr) return false;
        ChartViewControllerWrapper::dismissViewControllerAnimated(animated, std::move(completion));
        return true;
    };
    SetOrviChartReturn(std::move(hooks));
    // The sheet code gets only this one switch, and it does nothing while no screen offers
    // setAutorotateOrientation.
    SetOrviSheetChartAutorotation(
        [](bool enabled) { ChartViewControllerWrapper::setAutorotateOrientation(enabled); });
}

}  // namespace brisel
