/*
 * Turns, scales and shifts raster images by handing their raw pixel buffers to the image tools.
 * Each operation first checks the two pixel formats, then describes source and destination as tool
 * views that point into the images' own buffers, and finally makes one tool call that writes
 * straight into the destination. Nothing is allocated or kept between calls, so the destination
 * must already have its size, format and pixels.
 */
#include "engine/foundation/formats/orv_image.h"

#include "engine/mapdb/image/itl_image_tools.h"

namespace Orvane {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// The tools' view of an image; bytesPerPixel 0 takes the format's depth.
itlImage Describe(const Velmarsh::Daz::Image::Image& image, int bytesPerPixel = 0) {
    // The view borrows the pixel pointer and copies no pixels, so it must not outlive the image.
    itlImage d;
    d.pixels = image.pixels;
    d.width = image.width;
    d.height = image.height;
    d.bytesPerPixel = bytesPerPixel != 0 ? bytesPerPixel : Color::FormatToDepth(image.format);
    d.bufferSize = image.size;
    return d;
}

bool IsRotatableFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb565:
        case PixelFormat::Xrgb1555:
        case PixelFormat::Bgr565:
        case PixelFormat::Rgb888:
            return true;
        default:
            return false;
    }
}

// The tools' 16-bit channel layout of the formats that rotate with a
// background; -1 for the others.
int TransparentLayout(PixelFormat format) {
    // The two 5-6-5 formats differ only in the order of red and blue, so one layout serves both.
    switch (format) {
        case PixelFormat::Rgb565:
        case PixelFormat::Bgr565:
            return kItlLayout565;
        case PixelFormat::Argb1555:
            return kItlLayoutArgb1555;
        case PixelFormat::Argb4444:
            return kItlLayoutArgb4444;
        case PixelFormat::Rgba4444:
            return kItlLayoutRgba4444;
        default:
            return -1;
    }
}

// angle mod 360, keeping the sign of the angle.
float ReducedAngle(int angle) { return static_cast<float>(angle % 360); }

int Sampling(OrvImage::InterpolationMode mode) {
    return mode == OrvImage::InterpolationMode::Linear ? kItlLinear : kItlNearest;
}

}  // namespace

// The depths are compared in bytes per pixel: Rgb888 to Rgb565 is 3 >= 2 and passes, while the
// reverse is 2 >= 3 and fails.
bool OrvImage::AreFormatsSupported(PixelFormat source, PixelFormat destination) const {
    return IsRotatableFormat(source) && IsRotatableFormat(destination) &&
           Color::FormatToDepth(source) >= Color::FormatToDepth(destination);
}

// Unsuitable formats end the call silently; a caller that must know asks AreFormatsSupported
// first.
void OrvImage::Rotate(int angle, OrvImage& destination) const {
    if (!AreFormatsSupported(format, destination.format)) return;
    // A 200 x 100 destination gives the pivot (100, 50) in both images, so a source of another
    // size does not turn about its own middle.
    const int centreX = destination.width / 2;
    const int centreY = destination.height / 2;
    itlImage target = Describe(destination);
    // ReducedAngle makes 725 into 5 and -450 into -90.
    itlRotateImage(Describe(*this), target, centreX, centreY, centreX, centreY, kItlLinear,
                   ReducedAngle(angle));
}

void OrvImage::Rotate(int angle, int sourceX, int sourceY, int destinationX, int destinationY,
                      OrvImage& destination, Color background) const {
    // Pixels are copied without conversion and the background is encoded in one format, so both
    // images must share it.
    if (destination.format != format) return;
    // 32-bit images turn too (turned symbols in the renderer's own image);
    // their pixels are copied whole, so no channel layout is needed.
    const bool wide = Color::FormatToDepth(format) == 4;
    // The 565 value for 32-bit images only carries them past the test below.
    const int layout = wide ? kItlLayout565 : TransparentLayout(format);
    // Xrgb1555 and Rgb888 stop here, although the other Rotate takes them.
    if (layout < 0) return;
    const int bytes = wide ? 4 : 2;
    itlImage target = Describe(destination, bytes);
    // The callers' y counts from the bottom edge and is flipped here: in an image 64 high, sourceY
    // 16 becomes 48. Nearest sampling keeps background pixels exact; interpolation would blend
    // them with the picture into colours that no longer match the background.
    itlRotateImageWithTransparency(Describe(*this, bytes), target, sourceX, height - sourceY,
                                   destinationX, destination.height - destinationY, kItlNearest,
                                   background.Pixel(format), ReducedAngle(angle), layout);
}

bool OrvImage::Transform(OrvImage& destination, int dx, int dy, float scaleX, float scaleY,
                         int angle, InterpolationMode mode) const {
    if (!AreFormatsSupported(format, destination.format)) return false;
    itlImage target = Describe(destination);
    // Rows count downwards, so dy is subtracted: with a 200 x 100 destination, dx 10 and dy 20 put
    // the source's centre at (110, 30).
    itlScaleRotateImage(Describe(*this), target, width / 2, height / 2, dx + destination.width / 2,
                        destination.height / 2 - dy, Sampling(mode), scaleX, scaleY,
                        static_cast<float>(angle));
    // True says that the formats qualified and the tool was called.
    return true;
}

// Works as Transform does with no shift and an angle of 0.
bool OrvImage::Scale(OrvImage& destination, float scaleX, float scaleY,
                     InterpolationMode mode) const {
    if (!AreFormatsSupported(format, destination.format)) return false;
    itlImage target = Describe(destination);
    itlScaleRotateImage(Describe(*this), target, width / 2, height / 2, destination.width / 2,
                        destination.height / 2, Sampling(mode), scaleX, scaleY, 0.0f);
    return true;
}

}  // namespace Orvane
