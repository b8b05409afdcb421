#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "host/ui/host_button.h"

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
};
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

private:
    std::weak_ptr<PlotterLinkUIDelegate> uiDelegate_;
    std::shared_ptr<PlotterLinkUIHandler> uiHandler_;
};

std::shared_ptr<PlotterLinkDelegateManager> MakePlotterLinkDelegateManager();
// An empty maker puts the least manager back.
void SetPlotterLinkDelegateManagerFactoryForTests(
    std::function<std::shared_ptr<PlotterLinkDelegateManager>()> maker);

}  // namespace brisel
