/*
 * Draws a nearly opaque white band with a narrow indicator at its left edge and remembers what the
 * chart last told it. A new track or mode asks for a redraw, whereas a touched time and its speed
 * text are only stored for the getters.
 */
#include "app/tracks/console_graph_view.h"

#include "engine/userdata/orvi_item_app_track.h"

namespace brisel {

ConsoleGraphView::ConsoleGraphView(const host::Rect& frame, bool enableButtonsControl,
                                   bool shouldAdjustLayout)
    : host::View(frame), enableButtons_(enableButtonsControl), adjustLayout_(shouldAdjustLayout) {
    setBackgroundColor(host::Color::rgba(1, 1, 1, 0.85));
    graphIndicator_ = std::make_shared<host::View>(host::Rect(0, 0, 2, frame.size.height));
    graphIndicator_->setBackgroundColor(host::Color::rgba(0.9, 0.2, 0.1));
    addSubview(graphIndicator_);
}

void ConsoleGraphView::drawGraphForTrack(const std::shared_ptr<OrviItemAppTrack>& track,
                                         bool liveMode) {
    track_ = track;
    liveMode_ = liveMode;
    setNeedsDisplay();
}

// Needs a parent and its own hidden flag clear; whether the parent itself is visible is not asked.
bool ConsoleGraphView::isShown() const { return superview() != nullptr && !isHidden(); }

void ConsoleGraphView::updateGraphWithTimeTouched(float time, const host::AttributedString& speed,
                                                  const std::optional<std::string>& /*altitude*/) {
    lastTime_ = time;
    lastSpeed_ = speed;
}

}  // namespace brisel
