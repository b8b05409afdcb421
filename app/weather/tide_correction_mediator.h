#pragma once

#include <functional>
#include <memory>

#include "app/chart/overlays/poi_overlay_controller_delegate.h"

// The tide-correction flow as the chart screen drives it: it corrects the
// recorded depths by a nearby tide station, offering the stations on an
// overlay of its own. The least mediator remembers what it is given and
// whether it was started; the weather screens complete it. Main thread.
class OrviOverlayController;
namespace host {
class ViewController;
}

namespace brisel {

class TideCorrectionMediatorDelegate {
public:
    virtual ~TideCorrectionMediatorDelegate() = default;
    virtual void tideCorrectionStopped() = 0;
    virtual void showBottomSonarGraph() = 0;
    virtual void setShouldShowSonarGraph(bool show) = 0;
    virtual void needsToUnlinkGPS() = 0;
};

// The delegate of the tide-station overlay: a tapped station is the one the
// user picks.
class TideCorrectionMediator : public POIOverlayControllerDelegate {
public:
    ~TideCorrectionMediator() override = default;
    void setContainer(std::weak_ptr<host::ViewController> container) {
        container_ = std::move(container);
    }
    void setDelegate(std::weak_ptr<TideCorrectionMediatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<TideCorrectionMediatorDelegate> delegate() const { return delegate_.lock(); }
    // The overlay of tide stations the flow offers.
    void setPoiOverlayController(std::shared_ptr<OrviOverlayController> overlay) {
        overlay_ = std::move(overlay);
    }
    const std::shared_ptr<OrviOverlayController>& poiOverlayController() const { return overlay_; }

    virtual void startTideCorrection() { started_ = true; }
    // restore: the live-depth switch's value once the flow has stopped.
    virtual void stopTideCorrectionAndRestoreLSDEnableValue(bool /*restore*/) { started_ = false; }
    virtual bool isTideCorrectionCompleted() const { return false; }
    virtual bool isTideStationListOnScreen() const { return false; }
    bool started() const { return started_; }
    // The least mediator keeps the station tapped on the overlay.
    void poiOverlayItemDidSelect(const std::shared_ptr<OrviItem>& item) override {
        selectedTideStation_ = item;
    }
    const std::shared_ptr<OrviItem>& selectedTideStation() const { return selectedTideStation_; }

private:
    std::weak_ptr<host::ViewController> container_;
    std::weak_ptr<TideCorrectionMediatorDelegate> delegate_;
    std::shared_ptr<OrviOverlayController> overlay_;
    std::shared_ptr<OrviItem> selectedTideStation_;
    bool started_ = false;
};

std::shared_ptr<TideCorrectionMediator> MakeTideCorrectionMediator();
// An empty maker puts the least mediator back.
void SetTideCorrectionMediatorFactoryForTests(
    std::function<std::shared_ptr<TideCorrectionMediator>()> maker);

}  // namespace brisel
