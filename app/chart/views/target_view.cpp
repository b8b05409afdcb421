/*
 * Paints the disc in layers, each over the last: a translucent fill with a thin outline, then,
 * clipped to the circle, a diagonal gradient, a thicker ring and the ticks.
 */
#include "app/chart/views/target_view.h"

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace brisel {

void TargetView::draw(host::GraphicsContext& c, const host::Rect& /*dirty*/) {
    const double W = bounds().width();
    const double H = bounds().height();
    // 1
    const host::Rect circle(kInsetPt, kInsetPt, W - 2 * kInsetPt, H - 2 * kInsetPt);
    const host::Path ring = host::Path::ellipse(circle);
    // 2: the stroke keeps the context's default colour, black.
    c.setFillColor(host::Color::rgba(154 / 255.0, 220 / 255.0, 250 / 255.0, 0.2));
    c.fillPath(ring);
    c.setStrokeColor(host::Color::rgba(0, 0, 0, 1));
    c.setLineWidth(1);
    c.strokePath(ring);
    // 3
    c.saveState();
    // The clip also trims what follows: only the inner half of the 3-point ring shows, and each
    // 15-point tick loses the 6 points outside the circle, leaving 9.
    c.clipToPath(ring, host::FillRule::NonZero);
    c.drawLinearGradient({host::Color::rgba(100 / 255.0, 160 / 255.0, 250 / 255.0, 0.5),
                          host::Color::rgba(1, 1, 1, 0.2), host::Color::rgba(1, 1, 1, 0.2)},
                         {0, 0.9, 1}, {0, 0}, {W, H});
    // 4
    c.setLineWidth(3);
    c.strokePath(ring);
    host::Path ticks;
    ticks.moveTo({W / 2, 0});
    ticks.lineTo({W / 2, kTickPt});
    ticks.moveTo({W / 2, H - kTickPt});
    ticks.lineTo({W / 2, H});
    ticks.moveTo({0, H / 2});
    ticks.lineTo({kTickPt, H / 2});
    ticks.moveTo({W - kTickPt, H / 2});
    ticks.lineTo({W, H / 2});
    c.strokePath(ticks);
    // Drops the clip and the thicker line, so later drawing is not affected.
    c.restoreState();
}

}  // namespace brisel
