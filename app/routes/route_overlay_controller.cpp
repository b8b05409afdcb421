/*
 * Draws and times the long-press ring, and holds the replaceable makers of the two map overlays.
 * Starting the ring fades it in and schedules one delayed end; that end fills the arc and tells
 * the delegate. Removal, destruction or a restart cancels the pending end, so at most one is
 * outstanding for a ring.
 */
#include "app/routes/route_overlay_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/ui/orvi_factory_slot.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_delayed_perform.h"

namespace brisel {
namespace {

constexpr const char* kProgressEnd = "progressEnd";
constexpr double kRingLineWidth = 8;

// A function-local static is built on first use, so the maker also works during other static
// initialisation.
FactorySlot<RouteOverlayController>& RouteSlot() {
    static FactorySlot<RouteOverlayController> slot(
        [] { return std::make_shared<RouteOverlayController>(); });
    return slot;
}
FactorySlot<WarningOverlayController>& WarningSlot() {
    static FactorySlot<WarningOverlayController> slot(
        [] { return std::make_shared<WarningOverlayController>(); });
    return slot;
}

}  // namespace

WaypointCircularProgressBarView::WaypointCircularProgressBarView(const host::Rect& frame)
    : host::View(frame), color_(host::Color::rgba(0, 0, 0)) {
    setHidden(true);
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    setUserInteractionEnabled(false);
}

WaypointCircularProgressBarView::~WaypointCircularProgressBarView() {
    // The pending end captures this raw pointer and would otherwise run on a dead view.
    host::cancelPreviousPerformRequests(this);
}

void WaypointCircularProgressBarView::setCircleColor(host::Color color) {
    color_ = color;
    setNeedsDisplay();
}

void WaypointCircularProgressBarView::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    setNeedsDisplay();
}

void WaypointCircularProgressBarView::startProgressWithDuration(double seconds) {
    host::cancelPreviousPerformRequests(this);
    setHidden(false);
    setAlpha(0);
    host::View::animate(seconds, [this] { setAlpha(1); });
    // The ring completes uninterrupted only while it stays on screen: taking
    // it off cancels the end (willMoveToSuperview).
    host::performAfterDelay(this, kProgressEnd, {}, host::seconds(seconds), [this] {
        percent_ = 100;
        setNeedsDisplay();
        // The delegate is a borrowed raw pointer, so it must be cleared here before the delegate
        // is destroyed.
        if (delegate_ != nullptr) delegate_->progressDidEnd();
    });
}

void WaypointCircularProgressBarView::willMoveToSuperview(host::View* newSuperview) {
    // Null means removal; a move to another parent keeps the countdown running.
    if (newSuperview == nullptr) host::cancelPreviousPerformRequests(this);
    host::View::willMoveToSuperview(newSuperview);
}

void WaypointCircularProgressBarView::draw(host::GraphicsContext& context, const host::Rect&) {
    const host::Rect b = bounds();
    // The stroke straddles its path, so half its width is taken off: a 60-point square gives 30 -
    // 4 = 26, and the outer edge just touches the bounds.
    const double radius = std::min(b.width(), b.height()) / 2 - kRingLineWidth / 2;
    if (radius <= 0) return;
    const host::Point c{b.midX(), b.midY()};
    const double start = -std::numbers::pi / 2;
    // At least one percent is drawn, so 0 still shows a 3.6 degree arc; 25 gives a quarter turn
    // from the top.
    const double sweep = 2 * std::numbers::pi * std::max(percent_, 1) / 100.0;
    host::Path arc;
    arc.addArc(c, radius, start, start + sweep, false);
    context.setStrokeColor(color_);
    context.setLineWidth(kRingLineWidth);
    context.strokePath(arc);
}

std::shared_ptr<RouteOverlayController> MakeRouteOverlayController() { return RouteSlot().make(); }
void SetRouteOverlayFactoryForTests(std::function<std::shared_ptr<RouteOverlayController>()> f) {
    RouteSlot().install(std::move(f));
}
std::shared_ptr<WarningOverlayController> MakeWarningOverlayController() {
    return WarningSlot().make();
}
void SetWarningOverlayFactoryForTests(
    std::function<std::shared_ptr<WarningOverlayController>()> f) {
    WarningSlot().install(std::move(f));
}

}  // namespace brisel
