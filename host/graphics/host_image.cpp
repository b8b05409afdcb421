#include "host/graphics/host_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#include "host/bundle/host_bundle.h"
#include "host/graphics/host_image_codec.h"
#include "host/store/host_atomic_file.h"

namespace host {
namespace {

using Pixels = std::vector<std::uint8_t>;

bool SwapsSides(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

// Where the upright pixel (x, y) of a w x h upright image comes from in the
// stored pixels (of size sw x sh).
void SourceOf(ImageOrientation o, int x, int y, int w, int h, int& sx, int& sy) {
    switch (o) {
        case ImageOrientation::Up:
            sx = x;
            sy = y;
            break;
        case ImageOrientation::Down:
            sx = w - 1 - x;
            sy = h - 1 - y;
            break;
        case ImageOrientation::UpMirrored:
            sx = w - 1 - x;
            sy = y;
            break;
        case ImageOrientation::DownMirrored:
            sx = x;
            sy = h - 1 - y;
            break;
        // The stored image was turned anticlockwise to be shown: the shown
        // row y is the stored column sw - 1 - y.
        case ImageOrientation::Left:
            sx = h - 1 - y;
            sy = x;
            break;
        case ImageOrientation::Right:
            sx = y;
            sy = w - 1 - x;
            break;
        case ImageOrientation::LeftMirrored:
            sx = y;
            sy = x;
            break;
        case ImageOrientation::RightMirrored:
            sx = h - 1 - y;
            sy = w - 1 - x;
            break;
    }
}

std::uint8_t Straight(std::uint32_t value, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

}  // namespace

Image::Image(int width, int height, std::shared_ptr<const Pixels> pixels, double scale,
             ImageOrientation orientation)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      scale_(scale > 0 ? scale : 1.0),
      orientation_(orientation) {}

ImageRef Image::fromRGBA(int width, int height, Pixels pixels, double scale,
                         ImageOrientation orientation) {
    if (width <= 0 || height <= 0) return nullptr;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    return std::make_shared<const Image>(
        width, height, std::make_shared<const Pixels>(std::move(pixels)), scale, orientation);
}

// The idle buffers of a pool. Images hold the state, not the pool, so a
// buffer that comes back after the pool is gone finds it closed and is freed.
struct ImagePixelPool::State {
    std::mutex mutex;
    std::vector<Pixels> idle;  // oldest first
    std::size_t idleBytes = 0;
    std::size_t idleBytesLimit = 0;
    bool open = true;

    void giveBack(Pixels* pixels) {
        std::unique_ptr<Pixels> owned(pixels);
        std::vector<Pixels> dropped;  // freed outside the lock
        std::lock_guard lock(mutex);
        if (!open || owned->size() > idleBytesLimit) return;
        while (idleBytes + owned->size() > idleBytesLimit) {
            idleBytes -= idle.front().size();
            dropped.push_back(std::move(idle.front()));
            idle.erase(idle.begin());
        }
        idleBytes += owned->size();
        idle.push_back(std::move(*owned));
    }
};

ImagePixelPool::ImagePixelPool(std::size_t idleBytesLimit) : state_(std::make_shared<State>()) {
    state_->idleBytesLimit = idleBytesLimit;
}

ImagePixelPool::~ImagePixelPool() {
    std::vector<Pixels> idle;
    std::lock_guard lock(state_->mutex);
    state_->open = false;
    state_->idleBytes = 0;
    idle.swap(state_->idle);
}

std::shared_ptr<ImagePixelPool> ImagePixelPool::create(std::size_t idleBytesLimit) {
    return std::shared_ptr<ImagePixelPool>(new ImagePixelPool(idleBytesLimit));
}

Pixels ImagePixelPool::take(std::size_t bytes) {
    {
        std::lock_guard lock(state_->mutex);
        // The newest first: its pages are the likeliest to be in the caches.
        for (auto it = state_->idle.rbegin(); it != state_->idle.rend(); ++it) {
            if (it->size() == bytes) {
                Pixels found = std::move(*it);
                state_->idle.erase(std::next(it).base());
                state_->idleBytes -= bytes;
                return found;
            }
        }
    }
    return Pixels(bytes);
}

std::size_t ImagePixelPool::idleCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->idle.size();
}

ImageRef Image::fromPremultipliedARGB32(int width, int height, Pixels pixels,
                                        const ImagePixelPool& pool, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    std::shared_ptr<ImagePixelPool::State> state = pool.state_;
    std::shared_ptr<const Pixels> held(new Pixels(std::move(pixels)), [state](const Pixels* p) {
        state->giveBack(const_cast<Pixels*>(p));
    });
    auto image =
        std::make_shared<Image>(width, height, std::move(held), scale, ImageOrientation::Up);
    image->layout_ = ImagePixelLayout::PremultipliedARGB32;
    return image;
}

ImageRef Image::fromPremultipliedARGB32(int width, int height, Pixels pixels, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto image =
        std::make_shared<Image>(width, height, std::make_shared<const Pixels>(std::move(pixels)),
                                scale, ImageOrientation::Up);
    image->layout_ = ImagePixelLayout::PremultipliedARGB32;
    return image;
}

namespace {

// The premultiplied copies of straight pixel buffers, by buffer; an entry
// goes once no image holds its buffer any more.
struct PremultipliedCopies {
    struct Entry {
        std::weak_ptr<const std::vector<std::uint8_t>> source;
        std::shared_ptr<const std::vector<std::uint8_t>> premultiplied;
    };
    std::mutex mutex;
    std::map<const void*, Entry> entries;
};

// Straight RGBA bytes as the premultiplied 32-bit words.
std::vector<std::uint8_t> PremultipliedOf(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba.size());
    const std::uint8_t* src = rgba.data();
    const std::size_t count = out.size() / 4;
    for (std::size_t i = 0; i < count; ++i, src += 4) {
        const std::uint32_t a = src[3];
        const auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
        const std::uint32_t p = (a << 24) | (pre(src[0]) << 16) | (pre(src[1]) << 8) | pre(src[2]);
        std::memcpy(out.data() + i * 4, &p, 4);
    }
    return out;
}

PremultipliedCopies& Copies() {
    static PremultipliedCopies* const copies = new PremultipliedCopies;  // used at exit too
    return *copies;
}

}  // namespace

std::shared_ptr<const std::vector<std::uint8_t>> Image::premultipliedPixels() const {
    if (layout_ == ImagePixelLayout::PremultipliedARGB32) return pixels_;
    PremultipliedCopies& copies = Copies();
    {
        std::lock_guard lock(copies.mutex);
        const auto it = copies.entries.find(pixels_.get());
        if (it != copies.entries.end()) {
            // The same address may be a new buffer once the old one went.
            if (it->second.source.lock() == pixels_) return it->second.premultiplied;
            copies.entries.erase(it);
        }
    }
    auto premultiplied = std::make_shared<const Pixels>(PremultipliedOf(*pixels_));
    std::lock_guard lock(copies.mutex);
    // The entries of buffers no image holds any more are dropped with each
    // new one (a few hundred at most: far cheaper than one conversion).
    for (auto it = copies.entries.begin(); it != copies.entries.end();) {
        it = it->second.source.expired() ? copies.entries.erase(it) : std::next(it);
    }
    copies.entries[pixels_.get()] = {pixels_, premultiplied};
    return premultiplied;
}

ImageRef Image::rgba() const {
    auto copy = std::make_shared<Image>(*this);
    if (layout_ == ImagePixelLayout::RGBA) return copy;
    Pixels out(pixels_->size());
    const std::size_t count = out.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, pixels_->data() + i * 4, 4);
        const std::uint32_t a = p >> 24;
        out[i * 4] = Straight(p >> 16 & 0xFF, a);
        out[i * 4 + 1] = Straight(p >> 8 & 0xFF, a);
        out[i * 4 + 2] = Straight(p & 0xFF, a);
        out[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    copy->pixels_ = std::make_shared<const Pixels>(std::move(out));
    copy->layout_ = ImagePixelLayout::RGBA;
    return copy;
}

ImageRef Image::premultiplied() const {
    auto copy = std::make_shared<Image>(*this);
    if (layout_ == ImagePixelLayout::PremultipliedARGB32) return copy;
    copy->pixels_ = std::make_shared<const Pixels>(PremultipliedOf(*pixels_));
    copy->layout_ = ImagePixelLayout::PremultipliedARGB32;
    return copy;
}

ImageRef Image::blank(int width, int height, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    return fromRGBA(width, height, Pixels(static_cast<std::size_t>(width) * height * 4, 0), scale);
}

ImageRef Image::filled(int width, int height, const Color& color, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    Pixels pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.red8();
        pixels[i + 1] = color.green8();
        pixels[i + 2] = color.blue8();
        pixels[i + 3] = color.alpha8();
    }
    return fromRGBA(width, height, std::move(pixels), scale);
}

ImageRef Image::decode(const std::uint8_t* data, std::size_t size, double scale) {
    std::optional<DecodedPixels> decoded;
    if (LooksLikePNG(data, size)) {
        decoded = DecodePNG(data, size);
    } else if (LooksLikeJPEG(data, size)) {
        decoded = DecodeJPEG(data, size);
    }
    if (!decoded) return nullptr;
    return fromRGBA(decoded->width, decoded->height, std::move(decoded->rgba), scale);
}

ImageRef Image::fromFile(const std::string& path, double scale) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), scale);
}

ImageRef Image::named(std::string_view name, const Bundle* bundle) {
    const Bundle& from = bundle != nullptr ? *bundle : Bundle::Main();
    const std::string base(name);
    struct Candidate {
        const char* suffix;
        const char* type;
        double scale;
    };
    static const Candidate kCandidates[] = {{"@3x", "png", 3}, {"@2x", "png", 2}, {"", "png", 1},
                                            {"@2x", "jpg", 2}, {"", "jpg", 1},    {"", "jpeg", 1}};
    for (const Candidate& c : kCandidates) {
        if (auto path = from.PathForResource(base + c.suffix, c.type)) {
            if (ImageRef image = fromFile(*path, c.scale)) return image;
        }
    }
    return nullptr;
}

Size Image::size() const {
    const double w = width_ / scale_;
    const double h = height_ / scale_;
    return SwapsSides(orientation_) ? Size{h, w} : Size{w, h};
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clearColor();
    const std::uint8_t* p = pixels_->data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (layout_ == ImagePixelLayout::PremultipliedARGB32) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        const std::uint32_t a = w >> 24;
        return Color::rgba8(Straight(w >> 16 & 0xFF, a), Straight(w >> 8 & 0xFF, a),
                            Straight(w & 0xFF, a), static_cast<std::uint8_t>(a));
    }
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

ImageRef Image::withCapInsets(const EdgeInsets& insets, ImageResizingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = insets;
    copy->resizingMode_ = mode;
    return copy;
}

ImageRef Image::withRenderingMode(ImageRenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

ImageRef Image::withOrientation(ImageOrientation orientation) const {
    auto copy = std::make_shared<Image>(*this);
    copy->orientation_ = orientation;
    return copy;
}

ImageRef Image::withScale(double scale) const {
    auto copy = std::make_shared<Image>(*this);
    copy->scale_ = scale > 0 ? scale : 1.0;
    return copy;
}

ImageRef Image::tinted(const Color& color) const {
    if (layout_ != ImagePixelLayout::RGBA) return rgba()->tinted(color);
    Pixels out(*pixels_);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = color.red8();
        out[i + 1] = color.green8();
        out[i + 2] = color.blue8();
        out[i + 3] =
            static_cast<std::uint8_t>(std::lround(out[i + 3] * std::clamp(color.alpha, 0.0, 1.0)));
    }
    auto copy = std::make_shared<Image>(*this);
    copy->pixels_ = std::make_shared<const Pixels>(std::move(out));
    copy->renderingMode_ = ImageRenderingMode::AlwaysOriginal;
    return copy;
}

ImageRef Image::normalized() const {
    if (orientation_ == ImageOrientation::Up) return std::make_shared<Image>(*this);
    const bool swap = SwapsSides(orientation_);
    const int w = swap ? height_ : width_;
    const int h = swap ? width_ : height_;
    Pixels out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = 0, sy = 0;
            SourceOf(orientation_, x, y, w, h, sx, sy);
            const std::uint8_t* src =
                pixels_->data() + (static_cast<std::size_t>(sy) * width_ + sx) * 4;
            std::copy(src, src + 4, out.data() + (static_cast<std::size_t>(y) * w + x) * 4);
        }
    }
    auto copy = std::make_shared<Image>(w, h, std::make_shared<const Pixels>(std::move(out)),
                                        scale_, ImageOrientation::Up);
    copy->layout_ = layout_;
    copy->capInsets_ = capInsets_;
    copy->resizingMode_ = resizingMode_;
    copy->renderingMode_ = renderingMode_;
    return copy;
}

ImageRef Image::resized(int pixelWidth, int pixelHeight) const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    if (layout_ != ImagePixelLayout::RGBA) return rgba()->resized(pixelWidth, pixelHeight);
    if (static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) >
        kMaxDecodedPixels) {
        return nullptr;
    }
    Pixels out(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
    const double fx = static_cast<double>(width_) / pixelWidth;
    const double fy = static_cast<double>(height_) / pixelHeight;
    const Pixels& in = *pixels_;
    // Bilinear on premultiplied values so that transparent neighbours do not
    // bleed their (meaningless) colour into the edges.
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        const std::uint8_t* p = in.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
        return c == 3 ? static_cast<double>(p[3]) : p[c] * (p[3] / 255.0);
    };
    for (int y = 0; y < pixelHeight; ++y) {
        const double syf = (y + 0.5) * fy - 0.5;
        const int y0 = static_cast<int>(std::floor(syf));
        const double ty = syf - y0;
        for (int x = 0; x < pixelWidth; ++x) {
            const double sxf = (x + 0.5) * fx - 0.5;
            const int x0 = static_cast<int>(std::floor(sxf));
            const double tx = sxf - x0;
            double v[4];
            for (int c = 0; c < 4; ++c) {
                const double top = at(x0, y0, c) * (1 - tx) + at(x0 + 1, y0, c) * tx;
                const double bottom = at(x0, y0 + 1, c) * (1 - tx) + at(x0 + 1, y0 + 1, c) * tx;
                v[c] = top * (1 - ty) + bottom * ty;
            }
            std::uint8_t* dst = out.data() + (static_cast<std::size_t>(y) * pixelWidth + x) * 4;
            dst[3] = static_cast<std::uint8_t>(std::lround(std::clamp(v[3], 0.0, 255.0)));
            for (int c = 0; c < 3; ++c) {
                const double straight = v[3] > 0 ? v[c] * 255.0 / v[3] : 0.0;
                dst[c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 255.0)));
            }
        }
    }
    auto copy = std::make_shared<Image>(pixelWidth, pixelHeight,
                                        std::make_shared<const Pixels>(std::move(out)), scale_,
                                        orientation_);
    copy->capInsets_ = capInsets_;
    copy->resizingMode_ = resizingMode_;
    copy->renderingMode_ = renderingMode_;
    return copy;
}

ImageRef Image::cropped(const Rect& pixelRect) const {
    const Rect clipped = pixelRect.integral().intersection(Rect(0, 0, width_, height_));
    if (clipped.isNull() || clipped.isEmpty()) return nullptr;
    const int x0 = static_cast<int>(clipped.minX());
    const int y0 = static_cast<int>(clipped.minY());
    const int w = static_cast<int>(clipped.width());
    const int h = static_cast<int>(clipped.height());
    Pixels out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src =
            pixels_->data() + (static_cast<std::size_t>(y0 + y) * width_ + x0) * 4;
        std::copy(src, src + static_cast<std::size_t>(w) * 4,
                  out.data() + static_cast<std::size_t>(y) * w * 4);
    }
    auto copy = std::make_shared<Image>(w, h, std::make_shared<const Pixels>(std::move(out)),
                                        scale_, orientation_);
    copy->layout_ = layout_;
    copy->renderingMode_ = renderingMode_;
    return copy;
}

std::vector<std::uint8_t> Image::encodePNG(bool fast) const {
    ImageRef upright = normalized()->rgba();
    return EncodePNG(upright->pixels().data(), upright->pixelWidth(), upright->pixelHeight(), fast);
}

std::vector<std::uint8_t> Image::encodeJPEG(double quality) const {
    ImageRef upright = normalized()->rgba();
    return EncodeJPEG(upright->pixels().data(), upright->pixelWidth(), upright->pixelHeight(),
                      quality);
}

bool Image::writePNG(const std::string& path, bool fast) const {
    const std::vector<std::uint8_t> bytes = encodePNG(fast);
    if (bytes.empty()) return false;
    return ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace host
