/*
 * Prepares a hidden ring layer and maps the completed fraction onto its stroke end, leaving the
 * layer's path unset.
 */
#include "app/routes/base_circular_progress_bar_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/window/host_screen.h"

namespace brisel {

BaseCircularProgressBarView::BaseCircularProgressBarView(const host::Rect& frame)
    : host::View(frame),
      shapeLayer_(std::make_shared<host::ShapeLayer>()),
      startAngle_(3 * std::numbers::pi / 2),
      endAngle_(7 * std::numbers::pi / 2) {
    setBackgroundColor(host::Color::clearColor());
    layer().addSublayer(shapeLayer_);
    layer().setShouldRasterize(true);
    layer().setRasterizationScale(2 * host::Screen::main().scale());
    setHidden(true);
}

void BaseCircularProgressBarView::setPercent(double fraction) {
    // NaN is tested first because std::clamp would return it unchanged; 1.3 becomes 1 and -0.2
    // becomes 0.
    percent_ = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    shapeLayer_->setStrokeEnd(percent_);
}

}  // namespace brisel
