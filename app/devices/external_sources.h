#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "host/ui/host_button.h"
namespace host {
class ViewController;
}

// What the chart screen makes of the external depth sources and of the
// chart-plotter link at its start: the shared external-source manager and
// the plotter link's manager it keeps. The least ones know no device (no
// source connected, no valid depth, the link idle); the devices screens
// complete them. Main thread.
namespace brisel {

class ExternalSourceManager {
public:
    // getExternalSourceStatus: none connected, an external depth device, a
    // Wi-Fi sonar.
    static constexpr int kNoSource = 0;
    static constexpr int kDepthDevice = 1;
    static constexpr int kWifiSonar = 2;

    virtual ~ExternalSourceManager() = default;
    static ExternalSourceManager& defaultExternalSourceManager();
    virtual int getExternalSourceStatus() const { return kNoSource; }
    virtual bool hasValidDepth() const { return false; }
    // Whether a source of that kind is connected.
    virtual bool isExternalSourceConnected(int /*kind*/) const { return false; }
};

// The Wi-Fi sonar's live graph screen, shown as the chart's bottom panel.
// The least manager makes a plain screen and remembers its preview mode.
class ViVazeManager {
public:
    virtual ~ViVazeManager() = default;
    static ViVazeManager& defaultVivazeManager();
    virtual std::shared_ptr<host::ViewController> getSonarGraphContainer();
    void setPreviewModeEnable(bool enable) { previewMode_ = enable; }
    bool previewModeEnabled() const { return previewMode_; }

private:
    std::shared_ptr<host::ViewController> container_;
    bool previewMode_ = true;
};
// Replaces the shared manager (null: a fresh least one on next use).
void SetViVazeManagerForTests(std::shared_ptr<ViVazeManager> manager);
// Replaces the shared manager (null: a fresh least one on next use).
void SetExternalSourceManagerForTests(std::shared_ptr<ExternalSourceManager> manager);

// Told by the plotter link about its screens; the least link tells nothing.
class PlotterLinkUIDelegate {
public:
    virtual ~PlotterLinkUIDelegate() = default;
};

// The plotter link's side of the chart screen: its sync button and whether
// its screens may open from that button. The least handler makes a plain
// hidden button and keeps the flag.
class PlotterLinkUIHandler {
public:
    virtual ~PlotterLinkUIHandler() = default;
    virtual std::shared_ptr<host::Button> getPlotterSyncButtonWithFrame(const host::Rect& frame);
    virtual void setPresentFromButtonEnabled(bool enabled) { presentFromButtonEnabled_ = enabled; }
    bool presentFromButtonEnabled() const { return presentFromButtonEnabled_; }
    virtual void restoreButtonAnimations() {}

private:
    bool presentFromButtonEnabled_ = false;
};

class PlotterLinkDelegateManager {
public:
    virtual ~PlotterLinkDelegateManager() = default;
    virtual int getPlotterStatus() const { return 0; }
    virtual void refreshPlotterLinkStatus() {}
    virtual void setUIDelegate(std::weak_ptr<PlotterLinkUIDelegate> delegate) {
        uiDelegate_ = std::move(delegate);
    }
    std::shared_ptr<PlotterLinkUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
    // The interface handler, the same one for the manager's life.
    virtual std::shared_ptr<PlotterLinkUIHandler> getUIHandler();
    // The link's interface handler, flattened: whether no plotter-link screen
    // is in progress, and closing the one that is (the completion runs after).
    virtual bool isIdleUIStatus() const { return true; }
    virtual void dismissCurrentControllerOnScreenWithCompletion(std::function<void()> completion) {
        if (completion) completion();
    }

private:
    std::weak_ptr<PlotterLinkUIDelegate> uiDelegate_;
    std::shared_ptr<PlotterLinkUIHandler> uiHandler_;
};

std::shared_ptr<PlotterLinkDelegateManager> MakePlotterLinkDelegateManager();
// An empty maker puts the least manager back.
void SetPlotterLinkDelegateManagerFactoryForTests(
    std::function<std::shared_ptr<PlotterLinkDelegateManager>()> maker);

}  // namespace brisel
