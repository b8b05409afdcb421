#include "app/ui/image_utilities.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "host/graphics/host_graphics_context.h"
#include "host/window/host_screen.h"

namespace brisel {
namespace {

using host::AffineTransform;
using host::ImageOrientation;

// The longest side a shrunk photo keeps unless its bitmap is small: fixed,
// not derived from the request.
constexpr int kResizeWidthLimitPx = 800;

bool IsQuarterTurn(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

bool IsKnownOrientation(ImageOrientation o) {
    const int value = static_cast<int>(o);
    return value >= 0 && value <= static_cast<int>(ImageOrientation::RightMirrored);
}

// Draws the stored bitmap the way a bitmap context of y pointing up does:
// its top row at the rectangle's largest y of the current user space.
void DrawBitmapYUp(host::GraphicsContext& context, const host::Image& image,
                   const host::Rect& rect) {
    context.saveState();
    context.translate(0, rect.minY() + rect.maxY());
    context.scaleBy(1, -1);
    context.drawImage(*image.withOrientation(ImageOrientation::Up), rect);
    context.restoreState();
}

// Where fixOrientation sends a point of the drawn rectangle, in the context's
// coordinates of y pointing up, for a displayed size of w by h.
AffineTransform UprightTransform(ImageOrientation o, double w, double h) {
    switch (o) {
        case ImageOrientation::Up:
            return {};
        case ImageOrientation::Down:
            return {-1, 0, 0, -1, w, h};
        case ImageOrientation::Left:
            return {0, 1, -1, 0, w, 0};
        case ImageOrientation::Right:
            return {0, -1, 1, 0, 0, h};
        case ImageOrientation::UpMirrored:
            return {-1, 0, 0, 1, w, 0};
        case ImageOrientation::DownMirrored:
            return {1, 0, 0, -1, 0, h};
        case ImageOrientation::LeftMirrored:
            return {0, -1, -1, 0, w, h};
        case ImageOrientation::RightMirrored:
            return {0, 1, 1, 0, 0, 0};
    }
    return {};
}

// The resize's orientation transform on the bitmap rectangle (0, 0, W, H).
AffineTransform ResizeOrientationTransform(ImageOrientation o, double W, double H) {
    switch (o) {
        case ImageOrientation::Up:
            return {};
        case ImageOrientation::Down:
            return {-1, 0, 0, -1, W, H};
        case ImageOrientation::Left:
            return {0, -1, 1, 0, 0, W};
        case ImageOrientation::Right:
            return {0, 1, -1, 0, H, 0};
        case ImageOrientation::UpMirrored:
            return {-1, 0, 0, 1, W, 0};
        case ImageOrientation::DownMirrored:
            return {1, 0, 0, -1, 0, H};
        case ImageOrientation::LeftMirrored:
            return {0, -1, -1, 0, H, W};
        case ImageOrientation::RightMirrored:
            return {0, 1, 1, 0, 0, 0};
    }
    return {};
}

}  // namespace

host::ImageRef Crop(const host::ImageRef& image, const host::Rect& rect) {
    if (!image) return nullptr;
    const double s = image->scale();
    return image->cropped(
        host::Rect(rect.minX() * s, rect.minY() * s, rect.width() * s, rect.height() * s));
}

host::ImageRef ImageWithColor(const host::Color& color, host::Size size) {
    host::GraphicsContext context(size, host::Screen::main().scale(), false);
    if (!context.isValid()) return nullptr;
    context.setFillColor(color);
    context.fillRect(host::Rect(0, 0, size.width, size.height));
    return context.makeImage();
}

host::Size VerticalAppendedTotalImageSizeFromImagesArray(
    const std::vector<host::ImageRef>& images) {
    host::Size total{0, 0};
    for (const host::ImageRef& image : images) {
        if (!image) continue;
        const host::Size size = image->size();
        total.width = std::max(total.width, size.width);
        total.height += size.height;
    }
    return total;
}

host::ImageRef VerticalImageFromArray(const std::vector<host::ImageRef>& images) {
    const host::Size total = VerticalAppendedTotalImageSizeFromImagesArray(images);
    host::GraphicsContext context(total, host::Screen::main().scale(), false);
    if (!context.isValid()) return nullptr;
    double y = 0;
    for (const host::ImageRef& image : images) {
        if (!image) continue;
        const host::Size size = image->size();
        context.drawImage(*image, host::Rect(0, y, size.width, size.height));
        y = std::trunc(y + size.height);
    }
    return context.makeImage();
}

host::ImageRef FixOrientation(const host::ImageRef& image) {
    if (!image) return nullptr;
    const ImageOrientation o = image->orientation();
    if (o == ImageOrientation::Up) return image;
    const host::Size shown = image->size();
    const double w = shown.width;
    const double h = shown.height;
    host::GraphicsContext context(host::Size{std::trunc(w), std::trunc(h)}, 1.0, false);
    if (!context.isValid()) return nullptr;
    // A bitmap context's y points up: turn the plane over first.
    context.translate(0, std::trunc(h));
    context.scaleBy(1, -1);
    context.concat(UprightTransform(o, w, h));
    const host::Rect drawn = IsQuarterTurn(o) ? host::Rect(0, 0, h, w) : host::Rect(0, 0, w, h);
    DrawBitmapYUp(context, *image, drawn);
    return context.makeImage();
}

host::Size ResizedOutputSize(int pixelWidth, int pixelHeight, host::Size requested) {
    const double W = pixelWidth;
    const double H = pixelHeight;
    const double S = std::trunc(requested.width);
    if (W > kResizeWidthLimitPx || H > S) {
        const double r = W / H;
        if (r > 1) return {S, S / r};
        return {r * S, S};
    }
    return {W, H};
}

host::ImageRef ResizedImageToSize(const host::ImageRef& image, host::Size size) {
    if (!image) return nullptr;
    const int pw = image->pixelWidth();
    const int ph = image->pixelHeight();
    if (pw == size.width && ph == size.height) return image;
    const ImageOrientation o = image->orientation();
    if (!IsKnownOrientation(o)) throw std::logic_error("Invalid image orientation");
    const double W = pw;
    const double H = ph;
    const host::Size out = ResizedOutputSize(pw, ph, size);
    // The turned drawing of a quarter turn is out.height wide and out.width
    // high: the context takes that shape, or the photo would come out cut
    // off on one side and empty on the other.
    const bool quarter = IsQuarterTurn(o);
    host::GraphicsContext context(quarter ? host::Size{out.height, out.width} : out, image->scale(),
                                  false);
    if (!context.isValid()) return nullptr;
    const double k = out.width / W;
    if (o == ImageOrientation::Left || o == ImageOrientation::Right) {
        context.scaleBy(-k, k);
        context.translate(-H, 0);
    } else {
        // The mirrored quarter turns land k (W - H) above the context's top
        // edge; moved down by that they fill it.
        if (quarter) context.translate(0, k * (W - H));
        context.scaleBy(k, -k);
        context.translate(0, -H);
    }
    context.concat(ResizeOrientationTransform(o, W, H));
    DrawBitmapYUp(context, *image, host::Rect(0, 0, W, H));
    return context.makeImage();
}

host::ImageRef ResizedImageToFitInSize(const host::ImageRef& image, host::Size bounds,
                                       bool scaleIfSmaller) {
    if (!image) return nullptr;
    const double W = image->pixelWidth();
    const double H = image->pixelHeight();
    double bw = bounds.width;
    double bh = bounds.height;
    if (IsQuarterTurn(image->orientation())) std::swap(bw, bh);
    host::Size fit;
    if (!scaleIfSmaller && bw > W && bh > H) {
        fit = {W, H};
    } else {
        const double a = bw / W;
        const double b = bh / H;
        // Rounded down in single precision, as the platform's float sizes do.
        if (a < b) {
            fit = {bw, std::floor(static_cast<float>(a) * static_cast<float>(H))};
        } else {
            fit = {std::floor(static_cast<float>(b) * static_cast<float>(W)), bh};
        }
    }
    return ResizedImageToSize(image, fit);
}

}  // namespace brisel
