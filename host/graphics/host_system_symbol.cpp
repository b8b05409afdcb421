#include "host/graphics/host_system_symbol.h"

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/view/host_layer.h"

namespace host {
namespace {

constexpr double kSymbolSide = 20.0;

ImageRef DrawCrossInDisc(double scale) {
    GraphicsContext context(Size{kSymbolSide, kSymbolSide}, scale);
    if (!context.isValid()) return nullptr;
    context.setFillColor(Color::blackColor());
    context.fillEllipse(Rect{0, 0, kSymbolSide, kSymbolSide});
    // The cross is cut out, so the tint shows only on the disc and whatever
    // is below shows through the cross.
    context.setBlendMode(BlendMode::Clear);
    context.setStrokeColor(Color::blackColor());
    context.setLineWidth(2.0);
    context.setLineCap(LineCap::Round);
    constexpr double kNear = 6.5, kFar = kSymbolSide - 6.5;
    Path cross;
    cross.moveTo({kNear, kNear});
    cross.lineTo({kFar, kFar});
    cross.moveTo({kFar, kNear});
    cross.lineTo({kNear, kFar});
    context.strokePath(cross);
    const ImageRef image = context.makeImage();
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr;
}

}  // namespace

ImageRef SystemSymbolImage(std::string_view name, double scale) {
    if (!(scale > 0)) return nullptr;
    if (name == "xmark.circle.fill") return DrawCrossInDisc(scale);
    return nullptr;
}

}  // namespace host
