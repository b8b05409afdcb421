#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

// An immutable bitmap image: 8-bit RGBA pixels with straight alpha, or the
// drawing surfaces' own 32-bit premultiplied layout, rows top to bottom,
// plus the display attributes the views use: a scale (pixels per
// point), an orientation applied when drawn, cap insets that make it
// stretchable (the insets stay, the centre stretches), and a rendering mode
// (a template image is drawn as its alpha filled with the tint colour).
// Images are shared through ImageRef and never change after creation; the
// "with" operations make new images that share the pixels.

namespace host {

class Bundle;
class Image;
using ImageRef = std::shared_ptr<const Image>;

// Pixel buffers kept for reuse by images that are made again and again at
// the same sizes (map tiles). An image made from a pool's buffer hands the
// buffer back when the last image holding those pixels goes; the next
// take() of that size gets it again instead of fresh memory, which the
// system would fault in page by page. Safe from any thread; buffers given
// back after the pool is gone are freed.
class ImagePixelPool {
public:
    // Keeps buffers that no image holds up to `idleBytesLimit` bytes in all,
    // giving up the oldest first.
    static std::shared_ptr<ImagePixelPool> create(std::size_t idleBytesLimit);

    // A buffer of `bytes` bytes. A reused one holds the pixels of the image
    // it came back from: the caller writes every byte before making its
    // image. Only a new buffer (none of that size idle) is zero-filled.
    std::vector<std::uint8_t> take(std::size_t bytes);
    // How many buffers wait for reuse.
    std::size_t idleCount() const;

    ~ImagePixelPool();
    ImagePixelPool(const ImagePixelPool&) = delete;
    ImagePixelPool& operator=(const ImagePixelPool&) = delete;

private:
    friend class Image;
    struct State;
    explicit ImagePixelPool(std::size_t idleBytesLimit);
    std::shared_ptr<State> state_;
};

enum class ImageOrientation {
    Up,            // as stored
    Down,          // turned 180 degrees
    Left,          // turned 90 degrees anticlockwise
    Right,         // turned 90 degrees clockwise
    UpMirrored,    // flipped horizontally
    DownMirrored,  // flipped vertically
    LeftMirrored,
    RightMirrored,
};

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// How an image's bytes hold its pixels.
enum class ImagePixelLayout {
    RGBA,  // four bytes red, green, blue, alpha; colours not multiplied by alpha
    // One native-endian (here little-endian) 32-bit word per pixel: alpha in
    // the top byte, then red, green and blue already multiplied by alpha.
    // What the bitmap contexts draw into, so that their images need no
    // conversion when made or drawn.
    PremultipliedARGB32,
};

enum class ImageResizingMode { Tile, Stretch };

class Image {
public:
    // width x height pixels of RGBA; pixels.size() must be width * height * 4
    // (null otherwise, and for non-positive sizes).
    static ImageRef fromRGBA(int width, int height, std::vector<std::uint8_t> pixels,
                             double scale = 1.0,
                             ImageOrientation orientation = ImageOrientation::Up);
    // width x height 32-bit words of the premultiplied layout, as bytes;
    // pixels.size() must be width * height * 4 (null otherwise, and for
    // non-positive sizes).
    static ImageRef fromPremultipliedARGB32(int width, int height, std::vector<std::uint8_t> pixels,
                                            double scale = 1.0);
    // The same, the bytes (typically from pool.take()) going back to `pool`
    // once no image holds them.
    static ImageRef fromPremultipliedARGB32(int width, int height, std::vector<std::uint8_t> pixels,
                                            const ImagePixelPool& pool, double scale = 1.0);
    // A fully transparent image, or one filled with a colour.
    static ImageRef blank(int width, int height, double scale = 1.0);
    static ImageRef filled(int width, int height, const Color& color, double scale = 1.0);

    // PNG or JPEG bytes (told apart by their signature); null when the data
    // is neither or does not decode.
    static ImageRef decode(const std::uint8_t* data, std::size_t size, double scale = 1.0);
    static ImageRef decode(const std::vector<std::uint8_t>& data, double scale = 1.0) {
        return decode(data.data(), data.size(), scale);
    }
    static ImageRef fromFile(const std::string& path, double scale = 1.0);
    // "<name>@3x.png", "<name>@2x.png", "<name>.png", then ".jpg" and
    // ".jpeg", looked up in the bundle (the main bundle when null); the scale
    // is taken from the suffix. Null when none is there or none decodes.
    static ImageRef named(std::string_view name, const Bundle* bundle = nullptr);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    // In points, after the orientation (a quarter-turned image swaps its sides).
    Size size() const;
    // The bytes in the image's layout.
    const std::vector<std::uint8_t>& pixels() const { return *pixels_; }
    // The pixels in the premultiplied 32-bit layout: the image's own bytes
    // when it has that layout, else converted once for these bytes and kept
    // while any image holds them, so that drawing an image (or a copy of
    // it) again converts nothing. Safe from any thread.
    std::shared_ptr<const std::vector<std::uint8_t>> premultipliedPixels() const;
    ImagePixelLayout pixelLayout() const { return layout_; }
    // The same image with straight RGBA pixels (itself when it has them).
    ImageRef rgba() const;
    // The same image with its own pixels in the premultiplied 32-bit layout
    // (itself when it has them), converted without keeping the straight ones:
    // for an image that is kept to be drawn, so that it is held once and not
    // beside the copy that drawing would keep.
    ImageRef premultiplied() const;
    // The stored pixel at (x, y); transparent black outside.
    Color pixelAt(int x, int y) const;

    EdgeInsets capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }
    bool isStretchable() const { return !capInsets_.isZero(); }
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == ImageRenderingMode::AlwaysTemplate; }

    ImageRef withCapInsets(const EdgeInsets& insets,
                           ImageResizingMode mode = ImageResizingMode::Stretch) const;
    ImageRef withRenderingMode(ImageRenderingMode mode) const;
    ImageRef withOrientation(ImageOrientation orientation) const;
    ImageRef withScale(double scale) const;
    // Each pixel's alpha kept, its colour replaced (template tinting).
    ImageRef tinted(const Color& color) const;
    // The pixels turned upright (orientation Up) so they can be read plainly.
    ImageRef normalized() const;
    // Scaled to `pixelWidth` x `pixelHeight` with bilinear filtering (null
    // for non-positive sizes); scale and attributes kept.
    ImageRef resized(int pixelWidth, int pixelHeight) const;
    // The part inside `pixelRect` (clipped to the image); null when empty.
    ImageRef cropped(const Rect& pixelRect) const;

    // The encoded bytes; empty on failure. Quality runs from 0 to 1.
    // A fast PNG compresses less and takes more bytes (same pixels).
    std::vector<std::uint8_t> encodePNG(bool fast = false) const;
    std::vector<std::uint8_t> encodeJPEG(double quality) const;
    bool writePNG(const std::string& path, bool fast = false) const;

    Image(int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> pixels,
          double scale, ImageOrientation orientation);

private:
    int width_;
    int height_;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
    double scale_;
    ImageOrientation orientation_;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    ImagePixelLayout layout_ = ImagePixelLayout::RGBA;
};

}  // namespace host
