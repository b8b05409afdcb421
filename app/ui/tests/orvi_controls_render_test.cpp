/*
 * Places six round button styles, a segmented control and three drawn buttons on one canvas, so
 * that a single image covers them all. Each control is fully configured before it joins the
 * canvas, and the main queue is drained before the render so that queued work is included. Because
 * everything shares one picture, a change to the look of any control makes the whole comparison
 * differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/orvi_button.h"
#include "app/ui/orvi_segmented_control.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_ui_round_button.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_system_symbol.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "tests/support/host_reference_image.h"

// The app's own buttons and segmented control, rendered with the host
// compositor and compared with a reference checked by eye (tests/data); a
// missing reference fails, scripts/update-references writes a new one.

namespace brisel {
namespace {

// A 20-point template icon: a ring with a dot.
host::ImageRef Icon() {
    host::GraphicsContext c({20, 20}, 2);
    c.setStrokeColor(host::Color::blackColor());
    c.setLineWidth(2.5);
    // The ring's path starts 2 points in and the line reaches 1.25 points beyond it, leaving 0.75
    // points to the edge, so the stroke is not clipped.
    c.strokeEllipse({2, 2, 16, 16});
    c.setFillColor(host::Color::blackColor());
    c.fillEllipse({7, 7, 6, 6});
    return c.makeImage()->withRenderingMode(host::ImageRenderingMode::AlwaysTemplate);
}

TEST(ControlsRender, RoundButtonsSegmentedControlAndDrawnButtons) {
    // The virtual clock comes before the controls, so that timed work they start does not depend
    // on real time.
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    auto canvas = std::make_shared<host::View>(host::Rect{0, 0, 390, 300});
    canvas->setBackgroundColor(host::Color::white(0.96));

    // The six styles, as the community pages build them: 40 by 70 points
    // with automatic padding, then sized to fit.
    const char* const titles[] = {"Go", "Stop", "Save", "Delete", "Star", "Share this"};
    for (int style = 0; style < 6; ++style) {
        auto button = std::make_shared<OrviUIRoundButton>(host::Rect{0, 0, 40, 70});
        button->setApplyAutomaticPadding(true);
        button->setImageLabelGap(4);
        button->setFixedWidth(56);
        button->setImage(Icon()->withScale(1));
        button->setTitle(titles[style]);
        button->setRoundButtonStyle(style);
        // The size is asked for only once image, title, gap, fixed width and style are set, so
        // that it can reflect them; the result replaces the 40 by 70 starting frame.
        const host::Size fit = button->sizeThatFits({0, 0});
        // Columns are 63 points apart, so the sixth starts at 8 + 5 * 63 = 323. At a width of 56
        // it ends at 379, inside the 390-point canvas.
        button->setFrame({8 + style * 63.0, 12, fit.width, fit.height});
        button->layoutIfNeeded();
        // The background follows the final frame and layout, so that its rounding is worked out
        // from the fitted size.
        button->setRoundedBackground();
        canvas->addSubview(button);
    }

    auto units = OrviSegmentedControl::initWithAllFrame(
        {45, 110, 300, 44}, OrviUIFont::systemFontOfSize(20), {"m", "ft", "fm"});
    units->selectSegmentAtIndex(1);
    units->addBorderWidth(1, 8);
    canvas->addSubview(units);

    auto normal = std::make_shared<OrviButton>(host::Rect{15, 185, 140, 50});
    normal->setColor(host::Color::rgba(0.1, 0.45, 0.85));
    normal->setTitle("Normal");
    canvas->addSubview(normal);
    auto pressed = std::make_shared<OrviButton>(host::Rect{165, 185, 140, 50});
    pressed->setColor(host::Color::rgba(0.1, 0.45, 0.85));
    pressed->setTitle("Pressed");
    // Apart from place and title this button matches the one before it, so the highlight is the
    // difference to look for in the image.
    pressed->setHighlighted(true);
    canvas->addSubview(pressed);
    auto back = OrviButton::initForBackButtonType();
    // The back button brings its own size; only its position is set here.
    back->setFrame({15, 245, back->frame().width(), back->frame().height()});
    canvas->addSubview(back);
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    // At scale 2 the 390 by 300 canvas becomes 780 by 600 pixels, so the reference must have that
    // size too.
    options.scale = 2;
    const host::ImageRef image = host::RenderView(*canvas, options);
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(image, "app/ui/tests/data/controls_buttons.png");
}

}  // namespace
}  // namespace brisel
