#include "host/graphics/host_graphics_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/view/host_layer.h"

namespace host {
namespace {

// Cairo refuses surfaces beyond 32767 pixels a side.
constexpr int kMaxSurfaceSidePx = 32767;

std::uint8_t Unpremultiply(std::uint32_t value, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

std::vector<double> Stops(std::size_t count, const std::vector<double>& locations) {
    if (locations.size() == count) return locations;
    std::vector<double> even;
    for (std::size_t i = 0; i < count; ++i) {
        even.push_back(count == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1));
    }
    return even;
}

void AddStops(cairo_pattern_t* pattern, const std::vector<Color>& colors,
              const std::vector<double>& locations, double alpha) {
    const std::vector<double> stops = Stops(colors.size(), locations);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, stops[i], c.red, c.green, c.blue,
                                          c.alpha * alpha);
    }
}

// Paints the `src` pixel rectangle of a surface into `dst` (points). The
// part is cut out as a surface of its own, so that filtering at its edges
// repeats its own border pixels instead of blending in its neighbours.
void PaintPart(cairo_t* cr, cairo_surface_t* surface, const Rect& src, const Rect& dst,
               double alpha) {
    const double x0 = std::round(src.minX()), y0 = std::round(src.minY());
    const double x1 = std::round(src.maxX()), y1 = std::round(src.maxY());
    if (x1 <= x0 || y1 <= y0 || dst.width() <= 0 || dst.height() <= 0) return;
    // The whole image is drawn from the surface itself: a part of it is a
    // subsurface, which cairo copies out to pad its edges.
    const bool whole = x0 == 0 && y0 == 0 && x1 == cairo_image_surface_get_width(surface) &&
                       y1 == cairo_image_surface_get_height(surface);
    cairo_surface_t* part =
        whole ? cairo_surface_reference(surface)
              : cairo_surface_create_for_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_translate(cr, dst.minX(), dst.minY());
    cairo_scale(cr, dst.width() / (x1 - x0), dst.height() / (y1 - y0));
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

}  // namespace

cairo_surface_t* MakeCairoSurface(const Image& image) {
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    // The image's premultiplied bytes are drawn from where they are: no
    // copy, and for straight pixels a conversion made once per buffer. The
    // surface keeps them alive while cairo holds it.
    auto* held = new std::shared_ptr<const std::vector<std::uint8_t>>(image.premultipliedPixels());
    if (*held == nullptr || (*held)->size() != static_cast<std::size_t>(w) * h * 4) {
        delete held;
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>((*held)->data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    static cairo_user_data_key_t heldKey;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &heldKey, held, [](void* p) {
            delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        delete held;
        return nullptr;
    }
    return surface;
}

ImageRef ImageFromCairoSurface(cairo_surface_t* surface, double scale) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr || w <= 0 || h <= 0) return nullptr;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* dst = out.data();
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x, dst += 4) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            dst[0] = Unpremultiply((p >> 16) & 0xff, a);
            dst[1] = Unpremultiply((p >> 8) & 0xff, a);
            dst[2] = Unpremultiply(p & 0xff, a);
            dst[3] = static_cast<std::uint8_t>(a);
        }
    }
    return Image::fromRGBA(w, h, std::move(out), scale);
}

GraphicsContext::GraphicsContext(Size size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 ? scale : 1.0), states_(1) {
    const double pw = std::ceil(size.width * scale_ - 1e-9);
    const double ph = std::ceil(size.height * scale_ - 1e-9);
    if (!(pw >= 1 && ph >= 1 && pw <= kMaxSurfaceSidePx && ph <= kMaxSurfaceSidePx)) return;
    pixelWidth_ = static_cast<int>(pw);
    pixelHeight_ = static_cast<int>(ph);
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                          pixelWidth_, pixelHeight_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        pixelWidth_ = pixelHeight_ = 0;
        return;
    }
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
    if (opaque) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
}

GraphicsContext::GraphicsContext(std::uint8_t* pixels, int pixelWidth, int pixelHeight,
                                 int bytesPerRow, double scale)
    : scale_(scale > 0 ? scale : 1.0), states_(1) {
    if (pixels == nullptr || pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxSurfaceSidePx ||
        pixelHeight > kMaxSurfaceSidePx || bytesPerRow % 4 != 0 ||
        bytesPerRow < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth)) {
        return;
    }
    surface_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, pixelWidth,
                                                   pixelHeight, bytesPerRow);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    size_ = Size{pixelWidth / scale_, pixelHeight / scale_};
    callerMemory_ = true;
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
}

GraphicsContext::~GraphicsContext() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

bool GraphicsContext::isValid() const { return cr_ != nullptr; }

void GraphicsContext::saveState() {
    if (!cr_) return;
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void GraphicsContext::restoreState() {
    if (!cr_ || states_.size() <= 1) return;  // an unbalanced restore is ignored
    cairo_restore(cr_);
    states_.pop_back();
}

void GraphicsContext::translate(double dx, double dy) {
    if (cr_) cairo_translate(cr_, dx, dy);
}

void GraphicsContext::scaleBy(double sx, double sy) {
    if (!cr_) return;
    if (sx == 0 || sy == 0) {
        // Cairo cannot hold a singular matrix; nothing drawn would show anyway.
        states_.back().collapsed = true;
        return;
    }
    cairo_scale(cr_, sx, sy);
}

void GraphicsContext::rotate(double radians) {
    if (cr_) cairo_rotate(cr_, radians);
}

void GraphicsContext::concat(const AffineTransform& t) {
    if (!cr_) return;
    if (!t.isInvertible()) {
        // Cairo cannot hold a singular matrix; nothing drawn would show anyway.
        states_.back().collapsed = true;
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

AffineTransform GraphicsContext::currentTransform() const {
    if (!cr_) return {};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}.concat(
        AffineTransform::scale(1 / scale_, 1 / scale_));
}

void GraphicsContext::setFillColor(const Color& color) { states_.back().fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { states_.back().stroke = color; }

void GraphicsContext::setLineWidth(double width) {
    if (cr_) cairo_set_line_width(cr_, std::max(0.0, width));
}

void GraphicsContext::setLineCap(LineCap cap) {
    if (!cr_) return;
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    if (!cr_) return;
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) {
    if (cr_) cairo_set_miter_limit(cr_, limit);
}

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    if (!cr_) return;
    // Cairo puts itself in an error state for negative lengths or all zeros.
    const bool usable =
        std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; }) &&
        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    cairo_set_dash(cr_, usable ? lengths.data() : nullptr,
                   usable ? static_cast<int>(lengths.size()) : 0, phase);
}

void GraphicsContext::setAlpha(double alpha) { states_.back().alpha = std::clamp(alpha, 0.0, 1.0); }
double GraphicsContext::alpha() const { return states_.back().alpha; }

void GraphicsContext::setBlendMode(BlendMode mode) {
    if (!cr_) return;
    switch (mode) {
        case BlendMode::Normal:
            cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
            break;
        case BlendMode::Copy:
            cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
            break;
        case BlendMode::Clear:
            cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
            break;
        case BlendMode::Multiply:
            cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
            break;
        case BlendMode::Difference:
            cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
            break;
    }
}

void GraphicsContext::setSourceColor(const Color& color, double alpha) {
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha * alpha);
}

void GraphicsContext::applyPath(const Path& path) {
    cairo_new_path(cr_);
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
            case Path::Kind::MoveTo:
                cairo_move_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case Path::Kind::LineTo:
                cairo_line_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case Path::Kind::CurveTo:
                cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                               e.points[2].x, e.points[2].y);
                break;
            case Path::Kind::Close:
                cairo_close_path(cr_);
                break;
        }
    }
}

void GraphicsContext::fillRect(const Rect& r) { fillPath(Path::rect(r)); }
void GraphicsContext::strokeRect(const Rect& r) { strokePath(Path::rect(r)); }
void GraphicsContext::fillEllipse(const Rect& r) { fillPath(Path::ellipse(r)); }
void GraphicsContext::strokeEllipse(const Rect& r) { strokePath(Path::ellipse(r)); }

void GraphicsContext::clearRect(const Rect& r) {
    if (drawsNothing()) return;
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::fillPath(const Path& path) { fillPath(path, FillRule::NonZero); }

void GraphicsContext::fillPath(const Path& path, FillRule rule) {
    if (drawsNothing()) return;
    applyPath(path);
    cairo_set_fill_rule(
        cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSourceColor(states_.back().fill, states_.back().alpha);
    cairo_fill(cr_);
}

void GraphicsContext::strokePath(const Path& path) {
    if (drawsNothing()) return;
    applyPath(path);
    setSourceColor(states_.back().stroke, states_.back().alpha);
    cairo_stroke(cr_);
}

void GraphicsContext::clipToPath(const Path& path, FillRule rule) {
    if (!cr_) return;
    applyPath(path);
    cairo_set_fill_rule(
        cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void GraphicsContext::clipToRect(const Rect& r) { clipToPath(Path::rect(r), FillRule::NonZero); }

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors,
                                         const std::vector<double>& locations, Point start,
                                         Point end, bool extendBefore, bool extendAfter) {
    if (drawsNothing() || colors.empty()) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    AddStops(pattern, colors, locations, states_.back().alpha);
    // Cairo extends both ends or neither.
    cairo_pattern_set_extend(pattern,
                             extendBefore && extendAfter ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawRadialGradient(const std::vector<Color>& colors,
                                         const std::vector<double>& locations, Point startCenter,
                                         double startRadius, Point endCenter, double endRadius) {
    if (drawsNothing() || colors.empty()) return;
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                    endCenter.x, endCenter.y, std::max(0.0, endRadius));
    AddStops(pattern, colors, locations, states_.back().alpha);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawImage(const Image& image, const Rect& r, std::optional<Color> tint) {
    if (drawsNothing() || r.isEmpty()) return;
    // An image wholly outside the clip (a map tile beyond the window's edge)
    // is neither converted nor drawn.
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(cr_, &cx1, &cy1, &cx2, &cy2);
    const Rect placed = r.standardized();
    if (placed.maxX() <= cx1 || placed.minX() >= cx2 || placed.maxY() <= cy1 ||
        placed.minY() >= cy2) {
        return;
    }
    ImageRef upright = image.normalized();
    if (upright->isTemplate()) upright = upright->tinted(tint.value_or(Color::blackColor()));
    cairo_surface_t* surface = MakeCairoSurface(*upright);
    if (surface == nullptr) return;
    const double alpha = states_.back().alpha;
    const double w = upright->pixelWidth();
    const double h = upright->pixelHeight();
    const Rect dst = r.standardized();
    const EdgeInsets caps = image.capInsets();
    if (caps.isZero()) {
        PaintPart(cr_, surface, Rect(0, 0, w, h), dst, alpha);
    } else {
        // Nine parts: corners keep their size, edges stretch along one axis,
        // the centre along both. Caps that do not fit shrink in proportion.
        const double s = upright->scale();
        const double fitX = std::min(1.0, dst.width() / std::max(1e-9, caps.left + caps.right));
        const double fitY = std::min(1.0, dst.height() / std::max(1e-9, caps.top + caps.bottom));
        const double srcX[4] = {0, caps.left * s, w - caps.right * s, w};
        const double srcY[4] = {0, caps.top * s, h - caps.bottom * s, h};
        const double dstX[4] = {dst.minX(), dst.minX() + caps.left * fitX,
                                dst.maxX() - caps.right * fitX, dst.maxX()};
        const double dstY[4] = {dst.minY(), dst.minY() + caps.top * fitY,
                                dst.maxY() - caps.bottom * fitY, dst.maxY()};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                PaintPart(cr_, surface,
                          Rect(srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                               srcY[row + 1] - srcY[row]),
                          Rect(dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                               dstY[row + 1] - dstY[row]),
                          alpha);
            }
        }
    }
    cairo_surface_destroy(surface);
}

void GraphicsContext::drawImageAt(const Image& image, Point p) {
    drawImage(image, Rect(p, image.size()));
}

void GraphicsContext::fillPathWithPattern(const Path& path, const Image& image, Point phase) {
    if (drawsNothing()) return;
    ImageRef upright = image.normalized();
    if (upright->pixelWidth() <= 0 || upright->pixelHeight() <= 0) return;
    cairo_surface_t* surface = MakeCairoSurface(*upright);
    if (surface == nullptr) return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Pattern space is pixels of the image: one pixel is 1 / scale points.
    const double s = upright->scale() > 0 ? upright->scale() : 1.0;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, s, s);
    cairo_matrix_translate(&matrix, -phase.x, -phase.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(cr_);
    applyPath(path);
    cairo_clip(cr_);
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, states_.back().alpha);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

ImageRef GraphicsContext::makeImage() const {
    if (!surface_) return nullptr;
    if (callerMemory_) {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const std::size_t row = static_cast<std::size_t>(pixelWidth_) * 4;
        std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(pixelHeight_));
        for (int y = 0; y < pixelHeight_; ++y) {
            std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                        data + static_cast<std::ptrdiff_t>(y) * stride, row);
        }
        return Image::fromPremultipliedARGB32(pixelWidth_, pixelHeight_, std::move(pixels), scale_);
    }
    ImageRef image = ImageFromCairoSurface(surface_, scale_);
    if (image && cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24) {
        // The unused byte of an opaque surface is not alpha.
        std::vector<std::uint8_t> pixels = image->pixels();
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        image =
            Image::fromRGBA(image->pixelWidth(), image->pixelHeight(), std::move(pixels), scale_);
    }
    return image;
}

Color GraphicsContext::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_)
        return Color::clearColor();
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    const std::uint32_t a = opaque ? 255 : p >> 24;
    return Color::rgba8(Unpremultiply((p >> 16) & 0xff, a), Unpremultiply((p >> 8) & 0xff, a),
                        Unpremultiply(p & 0xff, a), static_cast<std::uint8_t>(a));
}

}  // namespace host
