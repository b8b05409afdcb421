#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/graphics/host_path.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A bitmap drawing context over Cairo: `size` points at `scale` pixels per
// point, transparent at the start, y pointing down. The current transform,
// colours, line style, alpha and clip are saved and restored as one state.

namespace host {

enum class LineCap;
enum class LineJoin;
enum class FillRule;

// Difference: the absolute difference of source and destination per
// channel, so white over a picture inverts it.
enum class BlendMode { Normal, Copy, Clear, Multiply, Difference };

class GraphicsContext {
public:
    GraphicsContext(Size size, double scale = 1.0, bool opaque = false);
    // A context drawing straight into the caller's memory: pixelWidth x
    // pixelHeight pixels of the premultiplied 32-bit layout
    // (ImagePixelLayout::PremultipliedARGB32), rows `bytesPerRow` apart, at
    // `scale` pixels per point. The memory is drawn over as it is (not
    // cleared) and must outlive the context. Invalid when the row length is
    // shorter than a row, not a multiple of 4, or the memory is null.
    GraphicsContext(std::uint8_t* pixels, int pixelWidth, int pixelHeight, int bytesPerRow,
                    double scale = 1.0);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // False when the surface could not be made (too large, non-positive size);
    // drawing into such a context does nothing.
    bool isValid() const;
    // True when nothing drawn now would show: an invalid context, or one whose
    // transform squashed the plane to a line (a zero scale).
    bool drawsNothing() const { return cr_ == nullptr || states_.back().collapsed; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& transform);
    // The user-to-point transform (the scale to pixels left out).
    AffineTransform currentTransform() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, const std::vector<double>& lengths);
    // Multiplies everything drawn (fills, strokes, images, gradients).
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the area transparent.
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void fillPath(const Path& path, FillRule rule);
    void fillPath(const Path& path);
    void strokePath(const Path& path);
    // Intersects the clip with the path (or rectangle).
    void clipToPath(const Path& path, FillRule rule);
    void clipToRect(const Rect& r);

    // Gradients fill the current clip. Locations run 0..1, evenly spread
    // when empty or of the wrong count.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                            Point start, Point end, bool extendBefore = true,
                            bool extendAfter = true);
    void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                            Point startCenter, double startRadius, Point endCenter,
                            double endRadius);

    // The image scaled into `r`, after its orientation; a stretchable image
    // keeps its cap insets at their size and stretches the rest; a template
    // image is drawn as its alpha filled with `tint` (black when none).
    void drawImage(const Image& image, const Rect& r, std::optional<Color> tint = std::nullopt);
    // The image at its own size with its top-left corner at `p`.
    void drawImageAt(const Image& image, Point p);
    // Fills the path with the image repeated edge to edge at its own size in
    // points, one copy's top-left corner at `phase` (a pattern colour).
    void fillPathWithPattern(const Path& path, const Image& image, Point phase = {});

    // A copy of what has been drawn, as an image of the context's scale; a
    // context over caller memory gives its image in that memory's layout,
    // copied without a conversion.
    ImageRef makeImage() const;
    // The pixel at (x, y) of the surface.
    Color pixelAt(int x, int y) const;

    // For the text module and the compositor.
    cairo_t* cairo() const { return cr_; }

private:
    void applyPath(const Path& path);
    void setSourceColor(const Color& color, double alpha);

    Size size_;
    double scale_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool callerMemory_ = false;
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
        bool collapsed = false;  // a transform squashed the plane: nothing shows
    };

    std::vector<State> states_;
};

// A Cairo image surface (premultiplied ARGB32) over the image's
// premultiplied pixels as stored (orientation not applied; no copy is made,
// so the surface is a source to draw from, never drawn into); the caller
// destroys it. Null on failure.
cairo_surface_t* MakeCairoSurface(const Image& image);
// The surface's pixels as an image of the given scale; null on failure.
ImageRef ImageFromCairoSurface(cairo_surface_t* surface, double scale);

}  // namespace host
