#include "host/render/host_compositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

// Where a layer's contents image lands in its bounds' space, by its gravity
// and contents scale; null without contents.
Rect ContentsRect(const Layer& layer, const Rect& bounds) {
    const ImageRef& image = layer.contents();
    if (!image) return Rect::null();
    // Placed by the layer's contents scale, as a layer sees bare pixels.
    const double scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1.0;
    const Size natural = image->size();
    const Size placed{natural.width * image->scale() / scale,
                      natural.height * image->scale() / scale};
    return GravityRect(layer.contentsGravity(), bounds, placed);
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
    if (layer.edgeAntialiasing()) {
        context.drawImage(*drawn, ContentsRect(layer, bounds));
        return;
    }
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    context.drawImage(*drawn, ContentsRect(layer, bounds));
    cairo_restore(cr);
}

// From a layer's bounds space to its superlayer's, with the presented
// values; none when the transform squashes the layer to nothing.
std::optional<AffineTransform> PlacementInSuperlayer(const Layer& layer, const Rect& bounds) {
    const Point position = layer.presentedPosition();
    const Point anchor = std::get<Point>(*layer.presentationValue("anchorPoint"));
    const AffineTransform transform =
        AffineTransform::translation(-(bounds.origin.x + anchor.x * bounds.size.width),
                                     -(bounds.origin.y + anchor.y * bounds.size.height))
            .concat(layer.presentedTransform().affine())
            .concat(AffineTransform::translation(position.x, position.y));
    if (!transform.isInvertible()) return std::nullopt;
    return transform;
}

// Whether a layer is left out with everything under it.
bool Invisible(const Layer& layer) {
    return layer.isHidden() || !(std::clamp(layer.presentedOpacity(), 0.0, 1.0) > 0);
}

// Higher z-positions in front; equal ones keep their order.
std::vector<std::shared_ptr<Layer>> InPaintOrder(const Layer& layer) {
    std::vector<std::shared_ptr<Layer>> sublayers = layer.sublayers();
    std::stable_sort(sublayers.begin(), sublayers.end(), [](const auto& a, const auto& b) {
        return std::get<double>(*a->presentationValue("zPosition")) <
               std::get<double>(*b->presentationValue("zPosition"));
    });
    return sublayers;
}

// Everything a layer and its sublayers can paint, in its bounds' space: its
// bounds (background, border, its own drawing), its contents image and a
// shape's path with its stroke, clipped to the bounds where the layer clips.
Rect SubtreeExtent(const Layer& layer, const Rect& bounds) {
    Rect extent = bounds.unionWith(ContentsRect(layer, bounds));
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer); shape && shape->path()) {
        const double width =
            std::max(0.0, std::get<double>(*shape->presentationValue("lineWidth")));
        // A mitred corner reaches out up to half the miter limit times the width.
        const double reach = width / 2 * std::max(1.0, shape->miterLimit()) + 1;
        extent = extent.unionWith(shape->path()->boundingBox().insetBy(-reach, -reach));
    }
    for (const auto& sub : layer.sublayers()) {
        if (Invisible(*sub)) continue;
        const Rect subBounds = sub->presentedBounds();
        const std::optional<AffineTransform> placement = PlacementInSuperlayer(*sub, subBounds);
        if (!placement) continue;
        extent = extent.unionWith(placement->apply(SubtreeExtent(*sub, subBounds)));
    }
    return layer.masksToBounds() ? extent.intersection(bounds) : extent;
}

// One composition's knowledge of what is hidden: the last layer in paint
// order whose opaque background covers the whole target, with its
// superlayers. Nothing painted before it can show, so it is not painted.
class Occlusion {
public:
    // With `leaveOut` false nothing is left out: every layer is drawn.
    Occlusion(const Layer& root, const AffineTransform& toDevice, const Rect& target, bool leaveOut)
        : leavesOut_(leaveOut) {
        if (leaveOut && !target.isEmpty() && !Invisible(root) && !(root.presentedOpacity() < 1)) {
            find(root, root.presentedBounds(), toDevice, target);
        }
        for (const Layer* l = occluder_; l != nullptr; l = l->superlayer()) path_.push_back(l);
        skipping_ = occluder_ != nullptr;
    }
    const Layer* occluder() const { return occluder_; }
    // Whether layers outside the clip are left out too.
    bool leavesOut() const { return leavesOut_; }
    // True while the painting has not yet reached the occluder.
    bool skipping() const { return skipping_; }
    // A layer left out with its sublayers: painted entirely before the occluder.
    bool hides(const Layer& layer) const {
        return skipping_ && std::find(path_.begin(), path_.end(), &layer) == path_.end();
    }
    void reached(const Layer& layer) {
        if (&layer == occluder_) skipping_ = false;
    }

private:
    static bool AxisAligned(const AffineTransform& t) { return t.b == 0 && t.c == 0; }

    void find(const Layer& layer, const Rect& bounds, const AffineTransform& toDevice,
              const Rect& target) {
        const double radius = std::get<double>(*layer.presentationValue("cornerRadius"));
        const bool covers =
            AxisAligned(toDevice) && radius <= 0 && toDevice.apply(bounds).contains(target);
        if (const auto background = layer.presentedBackgroundColor();
            covers && background && background->alpha >= 1) {
            occluder_ = &layer;
        }
        // A clip that does not hold the whole target hides part of what is under it.
        if (layer.masksToBounds() && !covers) return;
        for (const auto& sub : InPaintOrder(layer)) {
            // Faded or masked layers are painted through a group: what they
            // cover may show through them.
            if (Invisible(*sub) || sub->presentedOpacity() < 1 || sub->mask()) continue;
            const Rect subBounds = sub->presentedBounds();
            const std::optional<AffineTransform> placement = PlacementInSuperlayer(*sub, subBounds);
            if (!placement) continue;
            find(*sub, subBounds, placement->concat(toDevice), target);
        }
    }

    bool leavesOut_ = true;
    const Layer* occluder_ = nullptr;
    std::vector<const Layer*> path_;  // the occluder and its superlayers
    bool skipping_ = false;
};

// Limits the clip to the device pixels holding `extent` (in user space),
// whole pixels so that nothing inside is touched by the clip's edge.
void ClipToDeviceExtent(cairo_t* cr, const Rect& extent) {
    if (extent.isNull()) {
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        return;
    }
    double x0 = extent.minX(), y0 = extent.minY(), x1 = extent.maxX(), y1 = extent.maxY();
    double xs[4] = {x0, x1, x0, x1};
    double ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    x0 = std::floor(*std::min_element(xs, xs + 4));
    x1 = std::ceil(*std::max_element(xs, xs + 4));
    y0 = std::floor(*std::min_element(ys, ys + 4));
    y1 = std::ceil(*std::max_element(ys, ys + 4));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

void RenderContent(GraphicsContext& context, Layer& layer, const Rect& bounds,
                   Occlusion& occlusion);

// Whether `extent` (in user space) lies wholly outside the clip.
bool OutsideClip(cairo_t* cr, const Rect& extent) {
    if (extent.isNull()) return true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return extent.maxX() < x0 || extent.minX() > x1 || extent.maxY() < y0 || extent.minY() > y1;
}

// Draws a layer in its superlayer's space.
void RenderInSuperlayer(GraphicsContext& context, Layer& layer, Occlusion& occlusion) {
    if (Invisible(layer) || occlusion.hides(layer)) return;
    const double opacity = std::clamp(layer.presentedOpacity(), 0.0, 1.0);
    const Rect bounds = layer.presentedBounds();
    const std::optional<AffineTransform> transform = PlacementInSuperlayer(layer, bounds);
    if (!transform) return;  // scaled to nothing
    context.saveState();
    context.concat(*transform);
    cairo_t* cr = context.cairo();
    if (occlusion.leavesOut() && layer.sublayers().empty() && !layer.mask() &&
        OutsideClip(cr, SubtreeExtent(layer, bounds))) {
        // Off the window (a map tile beyond its edge): nothing of it shows.
        layer.displayIfNeeded();
        context.restoreState();
        return;
    }
    const bool grouped = opacity < 1 || layer.mask();
    // A group is a picture of its own as large as the clip: only the
    // pixels the layer can paint are grouped and blended back (every layer
    // is still drawn, so even a frame that leaves nothing out does so).
    if (grouped) ClipToDeviceExtent(cr, SubtreeExtent(layer, bounds));
    if (grouped) cairo_push_group(cr);
    RenderContent(context, layer, bounds, occlusion);
    if (grouped) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_pattern_t* mask = nullptr;
        if (layer.mask()) {
            cairo_push_group(cr);
            RenderInSuperlayer(context, *layer.mask(), occlusion);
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
// in its bounds' space; a layer under the occluder (one of its superlayers)
// paints only what comes after it.
void RenderContent(GraphicsContext& context, Layer& layer, const Rect& bounds,
                   Occlusion& occlusion) {
    occlusion.reached(layer);
    const bool paints = !occlusion.skipping();
    const double radius = std::get<double>(*layer.presentationValue("cornerRadius"));
    const Path shape = BoundsShape(bounds, radius);
    if (const auto background = layer.presentedBackgroundColor();
        paints && background && !background->isClear()) {
        context.setFillColor(*background);
        context.fillPath(shape);
    }
    if (const ImageRef& pattern = layer.backgroundPattern(); paints && pattern) {
        context.fillPathWithPattern(shape, *pattern, bounds.origin);
    }
    context.saveState();
    if (layer.masksToBounds()) context.clipToPath(shape, FillRule::NonZero);
    if (paints) {
        DrawContents(context, layer, bounds);
        context.saveState();
        layer.drawInContext(context);
        context.restoreState();
    }
    layer.displayIfNeeded();
    for (const auto& sub : InPaintOrder(layer)) RenderInSuperlayer(context, *sub, occlusion);
    context.restoreState();
    const double border = std::get<double>(*layer.presentationValue("borderWidth"));
    if (border > 0 && !occlusion.skipping()) {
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
    // The pixels the root's bounds fill on the target.
    const Rect target = Rect(0, 0, bounds.width() * options.scale, bounds.height() * options.scale)
                            .intersection(Rect(0, 0, context.pixelWidth(), context.pixelHeight()));
    const AffineTransform toDevice =
        AffineTransform::translation(-bounds.origin.x, -bounds.origin.y)
            .concat(AffineTransform::scale(options.scale, options.scale));
    Occlusion occlusion(layer, toDevice, target, options.leaveOutHidden);
    if (options.background && occlusion.occluder() == nullptr) {
        context.setFillColor(*options.background);
        context.fillRect(Rect(Point{}, bounds.size));
    }
    context.translate(-bounds.origin.x, -bounds.origin.y);
    if (!layer.isHidden()) {
        const double opacity = std::clamp(layer.presentedOpacity(), 0.0, 1.0);
        cairo_t* cr = context.cairo();
        if (opacity < 1) cairo_push_group(cr);
        RenderContent(context, layer, bounds, occlusion);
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
