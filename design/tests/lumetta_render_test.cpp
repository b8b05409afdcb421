#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "design/lumetta_button_variants.h"
#include "design/lumetta_key_value_stack.h"
#include "design/lumetta_option_views.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "design/tests/lumetta_test_bundle.h"
#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"
#include "tests/support/host_reference_image.h"

// The eleven button variants in their normal, highlighted and disabled
// states beside a two-option screen holding a key/value stack, rendered with
// the host compositor (palette fallbacks, light appearance) and compared with
// a reference image checked by eye when it was made
// (data/lumetta_render.png). A missing reference fails; after a deliberate
// change of the look, scripts/update-references writes a new one, to be
// checked by eye again. QUENMAR_RENDER_OUT=<folder> also writes the
// rendered image there.

namespace lumetta {
namespace {

constexpr double kCellWidthPt = 122;
constexpr double kRowHeightPt = 52;
constexpr double kPanelWidthPt = 390;
constexpr double kHeightPt = 640;

// A white anchor-like mark on a blue disc, drawn here so no image file is needed.
host::ImageRef IconImage() {
    host::GraphicsContext c({24, 24}, 2);
    c.setFillColor(CommonPalette::icons_blue());
    c.fillEllipse({0, 0, 24, 24});
    c.setFillColor(host::Color::whiteColor());
    c.fillEllipse({8, 8, 8, 8});
    return c.makeImage();
}

struct Row {
    const char* title;
    std::function<std::shared_ptr<Buttons>()> make;
};

template <typename T>
Row MakeRow(const char* title) {
    return {
        title, [] {
            return std::static_pointer_cast<Buttons>(Buttons::make<T>(Buttons::ButtonSize::medium));
        }};
}

std::shared_ptr<host::View> VariantsPanel() {
    const Row rows[] = {
        MakeRow<Icon>("Icon"),
        MakeRow<Plain>("Plain"),
        MakeRow<Text>("Text"),
        MakeRow<Filled>("Filled"),
        MakeRow<Primary>("Primary"),
        MakeRow<Secondary>("Second"),
        MakeRow<FilledDestructive>("Delete"),
        MakeRow<ErrorButton>("Error"),
        MakeRow<Stroke>("Stroke"),
        MakeRow<OutLinedDestructive>("Remove"),
        MakeRow<OutLinedGeneric>("Outlined"),
    };
    auto panel = std::make_shared<host::View>(host::Rect{0, 0, kPanelWidthPt, kHeightPt});
    panel->setBackgroundColor(CommonPalette::secondary_background());
    double y = 12;
    for (const Row& row : rows) {
        for (int state = 0; state < 3; ++state) {
            auto button = row.make();
            button->setFrame({6 + state * (kCellWidthPt + 6), y, kCellWidthPt, 40});
            button->setTitle(row.title, host::ControlStateNormal);
            if (auto* icon = dynamic_cast<Icon*>(button.get())) {
                icon->setImage(IconImage());
                icon->setBorderWidth(1);
                if (state == 2) icon->enableButton(false);
            }
            if (state == 1) button->setHighlighted(true);
            if (state == 2) button->setEnabled(false);
            panel->addSubview(button);
        }
        y += kRowHeightPt + 2;
    }
    return panel;
}

std::shared_ptr<host::View> OptionScreen() {
    auto screen = std::make_shared<TwoOptionsFullScreen>(
        host::Rect{kPanelWidthPt, 0, kPanelWidthPt, kHeightPt});
    screen->mainActionButton->setTitle("Download charts", host::ControlStateNormal);
    screen->secondaryActionButton->setTitle("Later", host::ControlStateNormal);
    host::TextAttributes attributes;
    attributes.font = Typography::body();
    attributes.color = TextPalette::primary_font_color();
    attributes.paragraph.alignment = host::TextAlignment::Center;
    screen->setMessage(host::AttributedString(
        "The charts of this region are out of date. Download the update now?", attributes));
    screen->activityIndicator->startAnimating();

    // Laid out first, as a screen is before it adds its own views: the
    // stack stretches with its superview (flexible width and height).
    screen->layoutIfNeeded();
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, kPanelWidthPt, 100});
    stack->topSpaceContainer->setConstant(16);
    stack->bottomSpaceContainer->setConstant(16);
    stack->setElements({std::make_shared<keyValueInfo>("Region", "Hebrides"),
                        std::make_shared<keyValueInfo>("Size", "212 MB"),
                        std::make_shared<keyValueInfo>("Charts", "38"),
                        std::make_shared<keyValueInfo>("Updated", "12 May", true, 4, true),
                        std::make_shared<keyValueInfo>("Depths", "Metres")});
    stack->setFrame({0, 24, kPanelWidthPt, stack->sizeThatFits({kPanelWidthPt, 0}).height});
    screen->contentView->addSubview(stack);
    return screen;
}

TEST(LumettaRender, VariantsAndATwoOptionScreen_MatchTheReference) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    fixtures::ScopedNoResourceBundle fallbacks;

    auto canvas = std::make_shared<host::View>(host::Rect{0, 0, 2 * kPanelWidthPt, kHeightPt});
    canvas->addSubview(VariantsPanel());
    canvas->addSubview(OptionScreen());
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 1;
    host::ImageRef image = host::RenderView(*canvas, options);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 2 * kPanelWidthPt);
    ASSERT_EQ(image->pixelHeight(), kHeightPt);

    // What must hold whatever the reference says: the primary row's normal
    // fill is #0076D6, its pressed fill #0022C1, and disabled it is paler.
    const double primaryY = 12 + 4 * (kRowHeightPt + 2) + 20;
    const host::Color normal = image->pixelAt(6 + 8, primaryY);
    const host::Color pressed = image->pixelAt(6 + kCellWidthPt + 6 + 8, primaryY);
    const host::Color disabled = image->pixelAt(6 + 2 * (kCellWidthPt + 6) + 8, primaryY);
    EXPECT_EQ(normal.blue8(), 0xD6);
    EXPECT_EQ(normal.green8(), 0x76);
    EXPECT_EQ(pressed.blue8(), 0xC1);
    EXPECT_EQ(pressed.green8(), 0x22);
    EXPECT_GT(disabled.green8(), 0x76);

    testsupport::ExpectImageMatchesReference(image, "design/tests/data/lumetta_render.png");
}

}  // namespace
}  // namespace lumetta
