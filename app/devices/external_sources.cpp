/*
 * Gives access to the managers for external depth sources, the sonar graph and the plotter link.
 * Each lives behind a slot that is a function-local static, so it is built on first use, whatever
 * order the program's other statics start in. The two default accessors and their test setters go
 * through the same slot, so a replacement reaches later callers. The accessors return plain
 * references, which carry no ownership.
 */
#include "app/devices/external_sources.h"

#include "app/ui/orvi_factory_slot.h"
#include "host/controller/host_view_controller.h"

namespace brisel {
namespace {
SharedSlot<ExternalSourceManager>& SourcesSlot() {
    static SharedSlot<ExternalSourceManager> slot(
        [] { return std::make_shared<ExternalSourceManager>(); });
    return slot;
}
FactorySlot<PlotterLinkDelegateManager>& PlotterSlot() {
    static FactorySlot<PlotterLinkDelegateManager> slot(
        [] { return std::make_shared<PlotterLinkDelegateManager>(); });
    return slot;
}
SharedSlot<ViVazeManager>& ViVazeSlot() {
    static SharedSlot<ViVazeManager> slot([] { return std::make_shared<ViVazeManager>(); });
    return slot;
}
}  // namespace

ViVazeManager& ViVazeManager::defaultVivazeManager() { return *ViVazeSlot().get(); }
std::shared_ptr<host::ViewController> ViVazeManager::getSonarGraphContainer() {
    // Made on the first request and then kept, so later calls on this manager return the same
    // controller.
    if (!container_) container_ = std::make_shared<host::ViewController>();
    return container_;
}
void SetViVazeManagerForTests(std::shared_ptr<ViVazeManager> manager) {
    ViVazeSlot().set(std::move(manager));
}

ExternalSourceManager& ExternalSourceManager::defaultExternalSourceManager() {
    return *SourcesSlot().get();
}
void SetExternalSourceManagerForTests(std::shared_ptr<ExternalSourceManager> manager) {
    SourcesSlot().set(std::move(manager));
}

std::shared_ptr<host::Button> PlotterLinkUIHandler::getPlotterSyncButtonWithFrame(
    const host::Rect& frame) {
    auto button = std::make_shared<host::Button>(frame, host::ButtonType::Custom);
    // The left margin absorbs changes of the parent's width, so the button keeps its size and its
    // distance from the right edge.
    button->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin);
    button->setHidden(true);
    return button;
}

std::shared_ptr<PlotterLinkUIHandler> PlotterLinkDelegateManager::getUIHandler() {
    if (!uiHandler_) uiHandler_ = std::make_shared<PlotterLinkUIHandler>();
    return uiHandler_;
}

std::shared_ptr<PlotterLinkDelegateManager> MakePlotterLinkDelegateManager() {
    return PlotterSlot().make();
}
void SetPlotterLinkDelegateManagerFactoryForTests(
    std::function<std::shared_ptr<PlotterLinkDelegateManager>()> maker) {
    PlotterSlot().install(std::move(maker));
}

}  // namespace brisel
