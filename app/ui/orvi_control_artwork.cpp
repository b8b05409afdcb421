#include "app/ui/orvi_control_artwork.h"

#include <functional>
#include <string>

#include "app/ui/app_images.h"
#include "design/lumetta_palettes.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/window/host_screen.h"

namespace brisel {
namespace {

constexpr host::Size kSegmentPieceSizePt{24, 30};

enum class SegmentEnd { Left, Centre, Right };

host::ImageRef Paint(host::Size size, const std::function<void(host::GraphicsContext&)>& paint) {
    host::GraphicsContext context(size, host::Screen::main().scale());
    if (!context.isValid()) return nullptr;
    paint(context);
    return context.makeImage();
}

// One piece of the segmented control's background: a rounded end on the
// outer side, a light fill (or the selection blue) and a thin grey edge.
host::ImageRef SegmentPiece(SegmentEnd piece, bool selected) {
    return Paint(kSegmentPieceSizePt, [&](host::GraphicsContext& c) {
        const double w = kSegmentPieceSizePt.width;
        const double h = kSegmentPieceSizePt.height;
        // Rounded on both sides, then widened past the sides that join a neighbour.
        host::Rect box{0.5, 0.5, w - 1, h - 1};
        if (piece != SegmentEnd::Left) box = {-8, 0.5, box.width() + 8.5, h - 1};
        if (piece != SegmentEnd::Right) box.size.width += 8;
        const host::Path outline = host::Path::roundedRect(box, 6);
        c.setFillColor(selected ? lumetta::CommonPalette::blue()
                                : lumetta::CommonPalette::primary_background());
        c.fillPath(outline);
        c.setStrokeColor(host::Color::white(0.62));
        c.setLineWidth(1);
        c.strokePath(outline);
        if (piece == SegmentEnd::Centre || piece == SegmentEnd::Right) {
            c.setFillColor(host::Color::white(0.62));
            c.fillRect({0, 0, 1, h});
        }
    });
}

}  // namespace

host::ImageRef ControlArtwork(std::string_view name) {
    if (host::ImageRef shipped = AppImage(name)) return shipped;
    const std::string key(name);
    if (key == "00609_segmented_control_left_enabled") return SegmentPiece(SegmentEnd::Left, false);
    if (key == "00609_segmented_control_left_selected") return SegmentPiece(SegmentEnd::Left, true);
    if (key == "00607_segmented_control_center_enabled")
        return SegmentPiece(SegmentEnd::Centre, false);
    if (key == "00607_segmented_control_center_selected")
        return SegmentPiece(SegmentEnd::Centre, true);
    if (key == "00608_segmented_control_right_enabled")
        return SegmentPiece(SegmentEnd::Right, false);
    if (key == "00608_segmented_control_right_selected")
        return SegmentPiece(SegmentEnd::Right, true);
    if (key == "notch.png" || key == "notch") {
        return Paint({2, 11}, [](host::GraphicsContext& c) {
            c.setFillColor(host::Color::white(0.55));
            c.fillRect({0, 0, 2, 11});
        });
    }
    if (key == "handler.png" || key == "handler") {
        return Paint({28, 28}, [](host::GraphicsContext& c) {
            c.setFillColor(host::Color::white(0, 0.25));
            c.fillEllipse({2, 3, 24, 24});
            c.setFillColor(host::Color::whiteColor());
            c.fillEllipse({2, 1.5, 24, 24});
            c.setStrokeColor(host::Color::white(0.7));
            c.setLineWidth(1);
            c.strokeEllipse({2.5, 2, 23, 23});
        });
    }
    if (key == "open_in_new") {
        const host::ImageRef mark = Paint({20, 20}, [](host::GraphicsContext& c) {
            c.setStrokeColor(host::Color::blackColor());
            c.setLineWidth(2);
            host::Path box;
            box.moveTo({9, 3});
            box.lineTo({3, 3});
            box.lineTo({3, 17});
            box.lineTo({17, 17});
            box.lineTo({17, 11});
            c.strokePath(box);
            host::Path arrow;
            arrow.moveTo({9, 11});
            arrow.lineTo({17, 3});
            arrow.moveTo({11, 3});
            arrow.lineTo({17, 3});
            arrow.lineTo({17, 9});
            c.strokePath(arrow);
        });
        return mark ? mark->withRenderingMode(host::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }
    return nullptr;
}

}  // namespace brisel
