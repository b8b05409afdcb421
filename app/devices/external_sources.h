#pragma once

#include <functional>
#include <memory>
#include <utility>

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

class PlotterLinkDelegateManager {
public:
    virtual ~PlotterLinkDelegateManager() = default;
    virtual int getPlotterStatus() const { return 0; }
    virtual void refreshPlotterLinkStatus() {}
    virtual void setUIDelegate(std::weak_ptr<PlotterLinkUIDelegate> delegate) {
        uiDelegate_ = std::move(delegate);
    }
    std::shared_ptr<PlotterLinkUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }

private:
    std::weak_ptr<PlotterLinkUIDelegate> uiDelegate_;
};

std::shared_ptr<PlotterLinkDelegateManager> MakePlotterLinkDelegateManager();
// An empty maker puts the least manager back.
void SetPlotterLinkDelegateManagerFactoryForTests(
    std::function<std::shared_ptr<PlotterLinkDelegateManager>()> maker);

}  // namespace brisel
