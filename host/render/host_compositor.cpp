#include "host/render/host_compositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"

namespace host {
namespace {

// A layer's rectangle in presentation: the shape that backgrounds, borders
// and clips follow.
Path BoundsShape(const Rect& bounds, double cornerRadius) {
    return cornerRadius > 0 ? Path::roundedRect(bounds, cornerRadius) : Path::rect(bounds);
}

Rect GravityRect(ContentsGravity gravity, const Rect& bounds, Size content) {
    if (content.width <= 0 || content.height <= 0) return bounds;
    const double sx = bounds.width() / content.width;
    const double sy = bounds.height() / content.height;
    Size size = content;
    switch (gravity) {
        case ContentsGravity::Resize:
            return bounds;
        case ContentsGravity::ResizeAspect: {
            const double s = std::min(sx, sy);
            size = {content.width * s, content.height * s};
            break;
        }
        case ContentsGravity::ResizeAspectFill: {
            const double s = std::max(sx, sy);
            size = {content.width * s, content.height * s};
            break;
        }
        default:
            break;
    }
    double x = bounds.minX() + (bounds.width() - size.width) / 2;
    double y = bounds.minY() + (bounds.height() - size.height) / 2;
    switch (gravity) {
        case ContentsGravity::Top:
            y = bounds.minY();
            break;
        case ContentsGravity::Bottom:
            y = bounds.maxY() - size.height;
            break;
        case ContentsGravity::Left:
            x = bounds.minX();
            break;
        case ContentsGravity::Right:
            x = bounds.maxX() - size.width;
            break;
        case ContentsGravity::TopLeft:
            x = bounds.minX();
            y = bounds.minY();
            break;
        case ContentsGravity::TopRight:
            x = bounds.maxX() - size.width;
            y = bounds.minY();
            break;
        case ContentsGravity::BottomLeft:
            x = bounds.minX();
            y = bounds.maxY() - size.height;
            break;
        case ContentsGravity::BottomRight:
            x = bounds.maxX() - size.width;
            y = bounds.maxY() - size.height;
            break;
        default:
            break;
    }
    return Rect(x, y, size.width, size.height);
}

void DrawContents(GraphicsContext& context, const Layer& layer, const Rect& bounds) {
    const ImageRef& image = layer.contents();
    if (!image) return;
    const Rect unit = layer.contentsCenter();
    ImageRef drawn = image;
    if (unit != Rect(0, 0, 1, 1) && !unit.isNull()) {
        // The unit centre rectangle becomes cap insets in the image's points.
        // A centre thinner than a pixel (a zero height or width asks for the
        // line there) stretches the whole point around it, never a gap; the
        // caps then end on whole points, so no seam shows between the parts.
        const Size s = image->size();
        const auto insets = [](double from, double to, double length) {
            double before = from * length;
            double after = (1 - to) * length;
            if (length - before - after < 1.0 / 64) {
                if (length < 1) return std::pair<double, double>{0, 0};
                before = std::clamp(std::floor(from * length - 0.5), 0.0, length - 1);
                after = length - 1 - before;
            }
            return std::pair<double, double>{before, after};
        };
        const auto [top, bottom] = insets(unit.minY(), unit.maxY(), s.height);
        const auto [left, right] = insets(unit.minX(), unit.maxX(), s.width);
        drawn = image->withCapInsets({top, left, bottom, right});
    }
    // Placed by the layer's contents scale, as a layer sees bare pixels.
    const double scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1.0;
    const Size natural = image->size();
    const Size placed{natural.width * image->scale() / scale,
                      natural.height * image->scale() / scale};
    context.drawImage(*drawn, GravityRect(layer.contentsGravity(), bounds, placed));
}

void RenderContent(GraphicsContext& context, Layer& layer, const Rect& bounds);

// Draws a layer in its superlayer's space.
void RenderInSuperlayer(GraphicsContext& context, Layer& layer) {
    if (layer.isHidden()) return;
    const double opacity = std::clamp(layer.presentedOpacity(), 0.0, 1.0);
    if (opacity <= 0) return;
    const Rect bounds = layer.presentedBounds();
    const Point position = layer.presentedPosition();
    const Point anchor = std::get<Point>(*layer.presentationValue("anchorPoint"));
    const AffineTransform transform =
        AffineTransform::translation(-(bounds.origin.x + anchor.x * bounds.size.width),
                                     -(bounds.origin.y + anchor.y * bounds.size.height))
            .concat(layer.presentedTransform().affine())
            .concat(AffineTransform::translation(position.x, position.y));
    if (!transform.isInvertible()) return;  // scaled to nothing
    context.saveState();
    context.concat(transform);
    cairo_t* cr = context.cairo();
    const bool grouped = opacity < 1 || layer.mask();
    if (grouped) cairo_push_group(cr);
    RenderContent(context, layer, bounds);
    if (grouped) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_pattern_t* mask = nullptr;
        if (layer.mask()) {
            cairo_push_group(cr);
            RenderInSuperlayer(context, *layer.mask());
            mask = cairo_pop_group(cr);
        }
        if (mask != nullptr && opacity < 1) cairo_push_group(cr);
        cairo_set_source(cr, content);
        if (mask != nullptr) {
            cairo_mask(cr, mask);
        } else {
            cairo_paint_with_alpha(cr, opacity);
        }
        if (mask != nullptr && opacity < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
        if (mask != nullptr) cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
    }
    context.restoreState();
}

// Draws a layer's background, contents, own drawing, sublayers and border
// in its bounds' space.
void RenderContent(GraphicsContext& context, Layer& layer, const Rect& bounds) {
    const double radius = std::get<double>(*layer.presentationValue("cornerRadius"));
    const Path shape = BoundsShape(bounds, radius);
    if (const auto background = layer.presentedBackgroundColor();
        background && !background->isClear()) {
        context.setFillColor(*background);
        context.fillPath(shape);
    }
    if (const ImageRef& pattern = layer.backgroundPattern()) {
        context.fillPathWithPattern(shape, *pattern, bounds.origin);
    }
    context.saveState();
    if (layer.masksToBounds()) context.clipToPath(shape, FillRule::NonZero);
    DrawContents(context, layer, bounds);
    context.saveState();
    layer.drawInContext(context);
    layer.displayIfNeeded();
    context.restoreState();
    // Higher z-positions in front; equal ones keep their order.
    std::vector<std::shared_ptr<Layer>> sublayers = layer.sublayers();
    std::stable_sort(sublayers.begin(), sublayers.end(), [](const auto& a, const auto& b) {
        return std::get<double>(*a->presentationValue("zPosition")) <
               std::get<double>(*b->presentationValue("zPosition"));
    });
    for (const auto& sub : sublayers) RenderInSuperlayer(context, *sub);
    context.restoreState();
    const double border = std::get<double>(*layer.presentationValue("borderWidth"));
    if (border > 0) {
        const Color color = std::get<Color>(*layer.presentationValue("borderColor"));
        context.saveState();
        context.setStrokeColor(color);
        context.setLineWidth(border);
        context.strokePath(BoundsShape(bounds.insetBy(border / 2, border / 2),
                                       std::max(0.0, radius - border / 2)));
        context.restoreState();
    }
}

void RenderRootInto(GraphicsContext& context, Layer& layer, const RenderOptions& options) {
    const Rect bounds = layer.presentedBounds();
    if (options.background) {
        context.setFillColor(*options.background);
        context.fillRect(Rect(Point{}, bounds.size));
    }
    context.translate(-bounds.origin.x, -bounds.origin.y);
    if (!layer.isHidden()) {
        const double opacity = std::clamp(layer.presentedOpacity(), 0.0, 1.0);
        cairo_t* cr = context.cairo();
        if (opacity < 1) cairo_push_group(cr);
        RenderContent(context, layer, bounds);
        if (opacity < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
    }
}

ImageRef RenderRoot(Layer& layer, const RenderOptions& options) {
    GraphicsContext context(layer.presentedBounds().size, options.scale);
    if (!context.isValid()) return nullptr;
    RenderRootInto(context, layer, options);
    return context.makeImage();
}

}  // namespace

ImageRef RenderView(View& view, const RenderOptions& options) {
    if (options.layoutFirst) view.layoutIfNeeded();
    return RenderRoot(view.layer(), options);
}

ImageRef RenderLayer(const Layer& layer, const RenderOptions& options) {
    // Drawing asks layers to draw themselves, which is not a const operation
    // on them, but the tree is left as it was.
    return RenderRoot(const_cast<Layer&>(layer), options);
}

bool RenderViewIntoPixels(View& view, std::uint8_t* pixels, int pixelWidth, int pixelHeight,
                          int bytesPerRow, const RenderOptions& options) {
    if (options.layoutFirst) view.layoutIfNeeded();
    const Size size = view.layer().presentedBounds().size;
    if (!(size.width > 0 && size.height > 0)) return false;
    GraphicsContext context(pixels, pixelWidth, pixelHeight, bytesPerRow, options.scale);
    if (!context.isValid()) return false;
    RenderRootInto(context, view.layer(), options);
    return true;
}

bool RenderViewToPNG(View& view, const std::string& path, const RenderOptions& options) {
    ImageRef image = RenderView(view, options);
    return image && image->writePNG(path);
}

}  // namespace host
