/*
 * Draws a small legend for wind strength: a row of colour bands on a dark translucent ground, with
 * the scale's two ends written beneath. The labels are made once as subviews, while the bands are
 * painted on each draw.
 */
#include "app/weather/palette_color_bar_view.h"

#include <array>
#include <memory>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

// The wind palette, calm to strong.
constexpr std::array<std::array<double, 3>, 8> kWindColours = {{
    {0.38, 0.44, 0.75},
    {0.22, 0.62, 0.84},
    {0.20, 0.72, 0.58},
    {0.45, 0.80, 0.30},
    {0.90, 0.85, 0.25},
    {0.95, 0.60, 0.20},
    {0.88, 0.30, 0.22},
    {0.65, 0.18, 0.45},
}};
constexpr double kBarHeightPt = 8;

}  // namespace

PaletteColorBarView::PaletteColorBarView(host::Point position, int paletteType)
    : host::View(host::Rect(position.x, position.y, kWidthPt, kHeightPt)),
      paletteType_(paletteType) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0.35));
    const char* ends[] = {"0", "40 kn"};
    for (int i = 0; i < 2; ++i) {
        // Both labels share one rectangle below the bands and differ in alignment, which puts "0"
        // at the left end and "40 kn" at the right.
        auto label = std::make_shared<host::Label>(
            host::Rect(4, kBarHeightPt + 2, kWidthPt - 8, kHeightPt - kBarHeightPt - 2));
        label->setText(ends[i]);
        label->setFont(host::Font::systemFont(10));
        label->setTextColor(host::Color::whiteColor());
        label->setTextAlignment(i == 0 ? host::TextAlignment::Left : host::TextAlignment::Right);
        label->setBackgroundColor(host::Color::clearColor());
        addSubview(label);
    }
}

void PaletteColorBarView::draw(host::GraphicsContext& context, const host::Rect& dirty) {
    host::View::draw(context, dirty);
    // The bands share the width left by 4-point margins: a width of 168 would give 160 / 8 = 20
    // each, starting at 4, 24, 44 and so on. The extra 0.5 point overlaps the next band and hides
    // seams.
    const double step = (kWidthPt - 8) / static_cast<double>(kWindColours.size());
    for (std::size_t i = 0; i < kWindColours.size(); ++i) {
        const auto& c = kWindColours[i];
        context.setFillColor(host::Color::rgba(c[0], c[1], c[2]));
        context.fillRect(
            host::Rect(4 + step * static_cast<double>(i), 2, step + 0.5, kBarHeightPt));
    }
}

}  // namespace brisel
