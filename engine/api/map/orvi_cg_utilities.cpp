/*
 * Turns the engine's raster images into 32-bit host pixels, filters and blends host images, and
 * maps points between Mercator metres and view coordinates. The two pixel converters accept
 * different formats: one allocates its bitmap and takes 16 and 32-bit images, the other fills the
 * caller's words and takes palette and 4444 images. Both may write into the engine image's own
 * pixels, so one image must not be converted on two threads at once. The scale getters build on
 * the angle getter, and the two basic Mercator mappings undo each other up to rounding.
 */
#include "engine/api/map/orvi_cg_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/mapdb/image/image.h"
#include "host/graphics/host_convolution.h"
#include "host/graphics/host_graphics_context.h"

namespace {

// The decimal values the rotation arithmetic has always used, not exact pi.
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
// Has to match the 10000.0 by which CalculateGaussianBlurKernel scales its weights; change both
// together.
constexpr std::int32_t kBlurDivisor = 10000;

double Rounded(double v) { return std::round(v); }  // halves away from zero

// A rounded coordinate held in 32 bits; saturates rather than overflowing.
std::int32_t ToMetres(double v) {
    return static_cast<std::int32_t>(std::clamp(Rounded(v), -2147483648.0, 2147483647.0));
}

}  // namespace

// Takes atan(b / d), which covers only half the circle, and uses the sign of b to pick the
// quadrant. For a turn of 120 degrees b is 0.866 and d is -0.5: the quotient is -1.732, its arc
// tangent -1.047, and adding pi gives 2.094. A quarter turn has d = 0, so the quotient is infinite
// and atan still returns half of pi. When b and d are both 0 the quotient is NaN and the angle is
// 0.
double OrviCGUtilities::getAngleForTransform(const host::AffineTransform& t) {
    // Half a turn: b is 0 and d negative, so b / d is (minus) zero.
    if (t.b == 0.0 && t.d < 0.0) return kPi;
    const double x = t.b / t.d;
    if (std::isnan(x) || x == 0.0) return 0.0;
    const double angle = std::atan(x);
    if (x > 0.0) return t.b <= 0.0 ? angle + kPi : angle;
    return t.b > 0.0 ? angle + kPi : angle + kTwoPi;
}

namespace {

// The transform with its rotation taken out: R(-angle) applied first.
host::AffineTransform Unrotated(const host::AffineTransform& t, double angle) {
    // Only a to d change; the translation is copied as it is. With a uniform scale of 2 and a
    // quarter turn (a 0, b 2, c -2, d 0) the sine is 1, so a and d both become 2 and b and c
    // vanish, up to the rounding of kPi.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    host::AffineTransform out = t;
    out.a = c * t.a - s * t.c;
    out.b = c * t.b - s * t.d;
    out.c = s * t.a + c * t.c;
    out.d = s * t.b + c * t.d;
    return out;
}

// Lets the scale getters return a or d untouched, without rounding from sine and cosine. Half a
// turn needs its own test because its b / d is also zero; there a = d = -2 has to go through
// Unrotated to come out as 2.
bool NoRotation(const host::AffineTransform& t) {
    if (t.b == 0.0 && t.d < 0.0) return false;  // half a turn
    const double x = t.b / t.d;
    return x == 0.0;
}

}  // namespace

double OrviCGUtilities::getXscaleFactorForTranform(const host::AffineTransform& t) {
    if (NoRotation(t)) return t.a;
    return Unrotated(t, getAngleForTransform(t)).a;
}

double OrviCGUtilities::getYscaleFactorForTranform(const host::AffineTransform& t) {
    if (NoRotation(t)) return t.d;
    return Unrotated(t, getAngleForTransform(t)).d;
}

host::ImageRef OrviCGUtilities::scaleCGImage(const host::ImageRef& image, host::Size size) {
    if (!image) return nullptr;
    // The cast drops the fraction: 256.9 becomes 256, and 0.9 becomes 0 and gives null.
    const auto w = static_cast<int>(size.width);
    const auto h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) return nullptr;
    return image->resized(w, h);
}

std::optional<OrviBitmap32> OrviCGUtilities::createBitmapFromOrvImage(
    Velmarsh::Daz::Image::Image& image) {
    using Velmarsh::Daz::Image::PixelFormat;
    const PixelFormat format = image.format;
    if (format != PixelFormat::Rgb565 && format != PixelFormat::Xrgb1555 &&
        format != PixelFormat::Argb4444 && format != PixelFormat::Argb8888) {
        return std::nullopt;
    }
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return std::nullopt;
    const int depth = format == PixelFormat::Argb8888 ? 4 : 2;
    // The stride counts pixels of the format's word size; never read past it.
    const std::size_t strideUnits =
        std::max<std::size_t>(image.stride, static_cast<std::size_t>(image.width));
    // The last row counts only its visible pixels, since a buffer may end without trailing
    // padding. Three pixels wide, stride 4, two rows and 2 bytes a pixel need 4 * 2 + 3 * 2 = 14
    // bytes. A size of 0 switches the check off.
    const std::size_t needed = strideUnits * depth * static_cast<std::size_t>(image.height - 1) +
                               static_cast<std::size_t>(image.width) * depth;
    if (image.size != 0 && needed > image.size) return std::nullopt;

    OrviBitmap32 out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
    std::uint32_t* dst = out.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        if (depth == 4) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image.pixels) + strideUnits * y;
            std::copy(row, row + image.width, dst);
            dst += image.width;
            continue;
        }
        auto* row = reinterpret_cast<std::uint16_t*>(image.pixels) + strideUnits * y;
        // One plain loop per format, so that each compiles to straight-line
        // (vectorisable) code.
        switch (format) {
            case PixelFormat::Rgb565:
                for (int x = 0; x < image.width; ++x) {
                    const std::uint32_t p = row[x];
                    // Each channel moves to the top of its byte and the low bits stay 0, so white
                    // 0xFFFF becomes 0xFFF8FCF8 rather than full white.
                    dst[x] = 0xFF000000u | (p >> 11 & 0x1F) << 19 | (p >> 5 & 0x3F) << 10 |
                             (p & 0x1F) << 3;
                }
                break;
            case PixelFormat::Xrgb1555:
                for (int x = 0; x < image.width; ++x) {
                    // The cleared top bit is what the next lines read as alpha 0. The change stays
                    // in the engine image, and converting it again gives the same result.
                    if (row[x] == 0xFFFF) row[x] = 0x7FFF;  // white with no opacity bit
                    const std::uint32_t p = row[x];
                    dst[x] = (p & 0x8000 ? 0xFF000000u : 0u) | (p >> 10 & 0x1F) << 19 |
                             (p >> 5 & 0x1F) << 11 | (p & 0x1F) << 3;
                }
                break;
            default:  // Argb4444
                for (int x = 0; x < image.width; ++x) {
                    if (row[x] == 0x0FFF) row[x] = 0;  // transparent black
                    const std::uint32_t p = row[x];
                    // Alpha is multiplied by 0x11 so that 0xF reaches a full 0xFF, while colours
                    // only move to the high half of their byte: 0xF84C becomes 0xFF8040C0. A
                    // colour nibble no greater than the alpha nibble thus stays no greater than
                    // alpha, as premultiplied pixels require.
                    dst[x] = (p >> 12 & 0xF) * 0x11u << 24 | (p >> 8 & 0xF) << 20 |
                             (p >> 4 & 0xF) << 12 | (p & 0xF) << 4;
                }
                break;
        }
        dst += image.width;
    }
    return out;
}

namespace {
// Borrowed storage in the bitmap's layout.
struct OrviBitmap32View {
    int width;
    int height;
    std::uint32_t* pixels;
};
}  // namespace

// Checks that the vector really holds width * height words, because the raw-pointer version it
// calls has no way to know the length.
bool OrviCGUtilities::drawOrvImageIntoBitmap(Velmarsh::Daz::Image::Image& image,
                                             OrviBitmap32& bitmap) {
    if (bitmap.pixels.size() <
        static_cast<std::size_t>(std::max(bitmap.width, 0)) * std::max(bitmap.height, 0)) {
        return false;
    }
    return drawOrvImageIntoPixels(image, bitmap.pixels.data(), bitmap.width, bitmap.height);
}

// Writes only the overlap of image and target; target words to the right of it or below it keep
// their old values, so the caller must have set them. The size check therefore covers just the
// rows and columns that will be read.
bool OrviCGUtilities::drawOrvImageIntoPixels(Velmarsh::Daz::Image::Image& image,
                                             std::uint32_t* pixels, int width, int height) {
    using Velmarsh::Daz::Image::PixelFormat;
    OrviBitmap32View bitmap{width, height, pixels};
    // The palette value the drawer uses for "no chart here".
    constexpr std::uint32_t kPaletteTransparent = 0x00FFFFFFu;
    const PixelFormat format = image.format;
    if (format != PixelFormat::Indexed8 && format != PixelFormat::Argb4444) return false;
    if (image.pixels == nullptr || (pixels == nullptr && width > 0 && height > 0)) return false;
    const int rows = std::min(image.height, bitmap.height);
    const int cols = std::min(image.width, bitmap.width);
    const std::size_t strideUnits =
        std::max<std::size_t>(image.stride, static_cast<std::size_t>(std::max(image.width, 0)));
    const std::size_t depth = format == PixelFormat::Indexed8 ? 1 : 2;
    if (image.size != 0 && rows > 0 &&
        strideUnits * depth * static_cast<std::size_t>(rows - 1) +
                static_cast<std::size_t>(cols) * depth >
            image.size) {
        return false;
    }
    if (format == PixelFormat::Indexed8) {
        // All 256 entries, so that no index needs a range check per pixel.
        std::uint32_t palette[256] = {};
        // Indices beyond a short palette keep the zero from the initialiser and draw as
        // transparent; entries after the 256th are ignored.
        const std::size_t entries = std::min<std::size_t>(image.palette.size(), 256);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint32_t v = image.palette[i].argb;
            // The whole word is compared, so opaque white 0xFFFFFFFF is kept.
            palette[i] = v == kPaletteTransparent ? 0u : v;
        }
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = image.pixels + strideUnits * y;
            // Target rows are bitmap.width words apart even when fewer columns are drawn.
            std::uint32_t* out = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.width;
            for (int x = 0; x < cols; ++x) out[x] = palette[row[x]];
        }
        return true;
    }
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.pixels) + strideUnits * y;
        std::uint32_t* out = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.width;
        for (int x = 0; x < cols; ++x) {
            if (row[x] == 0x0FFF) row[x] = 0;  // transparent black, also in the engine image
            const std::uint32_t p = row[x];
            out[x] = (p >> 12 & 0xF) * 0x11u << 24 | (p >> 8 & 0xF) << 20 | (p >> 4 & 0xF) << 12 |
                     (p & 0xF) << 4;
        }
    }
    return true;
}

host::ImageRef OrviCGUtilities::createCGImageFromOrvImage(Velmarsh::Daz::Image::Image& image) {
    std::optional<OrviBitmap32> bitmap = createBitmapFromOrvImage(image);
    if (!bitmap) return nullptr;
    // The words are already the host's premultiplied layout: copied as they are.
    std::vector<std::uint8_t> bytes(bitmap->pixels.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), bitmap->pixels.data(), bytes.size());
    return host::Image::fromPremultipliedARGB32(bitmap->width, bitmap->height, std::move(bytes));
}

// Fills size * size weights row by row; out must have room for them. Dividing by the sum of the
// sampled weights makes up for the tails cut off at the kernel's edge. Casting to integers drops
// fractions, so the total can fall short of 10000: size 3 with sigma 1 gives 2041 in the centre,
// 1238 at the sides and 751 in the corners, 9997 together. Sigma must not be 0, as its square is a
// divisor.
int CalculateGaussianBlurKernel(int size, float sigma, std::int16_t* out) {
    if (size < 1 || size % 2 == 0 || out == nullptr) return 0;
    const int h = size / 2;
    const float sigma2 = sigma * sigma;
    const auto f = static_cast<float>(1.0 / (static_cast<double>(sigma2) * 6.283185307179586));
    std::vector<float> weights(static_cast<std::size_t>(size) * size);
    float sum = 0.0f;
    for (int j = -h; j <= h; ++j) {
        for (int l = -h; l <= h; ++l) {
            const float w = std::exp(-static_cast<float>(j * j + l * l) / (sigma2 + sigma2)) * f;
            weights[static_cast<std::size_t>((j + h) * size + (l + h))] = w;
            sum += w;
        }
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        out[i] = static_cast<std::int16_t>(static_cast<double>(weights[i]) * (1.0 / sum) * 10000.0);
    }
    return 1;
}

// The weight is the Gaussian's sigma, while radius sets only how far the kernel reaches. The limit
// of 64 bounds the cost, which grows with the square of the side: 129 * 129 = 16641 weights.
host::ImageRef OrviCGUtilities::applyGaussianBlurOnImage(const host::ImageRef& image, int radius,
                                                         double weight) {
    if (!image || radius < 0 || radius > 64) return nullptr;
    const int n = 2 * radius + 1;
    std::vector<std::int16_t> kernel(static_cast<std::size_t>(n) * n);
    if (CalculateGaussianBlurKernel(n, static_cast<float>(weight), kernel.data()) == 0)
        return nullptr;
    const host::ImageRef upright = image->normalized()->rgba();
    if (!upright) return nullptr;
    const int w = upright->pixelWidth();
    const int h = upright->pixelHeight();
    // Convolved premultiplied, as the platform blurs its bitmaps.
    std::vector<std::uint8_t> source = upright->pixels();
    // Weighting colour by alpha keeps the hidden colour of transparent pixels from bleeding into
    // their neighbours. Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 25727 /
    // 255 = 100.
    for (std::size_t i = 0; i + 3 < source.size(); i += 4) {
        const unsigned a = source[i + 3];
        for (int c = 0; c < 3; ++c)
            source[i + c] = static_cast<std::uint8_t>((source[i + c] * a + 127) / 255);
    }
    std::vector<std::uint8_t> blurred(source.size());
    if (!host::Convolve8888(source.data(), blurred.data(), w, h, static_cast<std::size_t>(w) * 4,
                            kernel.data(), n, n, kBlurDivisor)) {
        return nullptr;
    }
    // Divides alpha out again for fromRGBA: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a
    // round trip may lose a step. Alpha 0 is handled apart to avoid dividing by zero, and the cap
    // stops a colour above its alpha from wrapping round in the byte.
    for (std::size_t i = 0; i + 3 < blurred.size(); i += 4) {
        const unsigned a = blurred[i + 3];
        for (int c = 0; c < 3; ++c) {
            blurred[i + c] = static_cast<std::uint8_t>(
                a == 0 ? 0 : std::min(255u, (blurred[i + c] * 255u + a / 2) / a));
        }
    }
    return host::Image::fromRGBA(w, h, std::move(blurred), image->scale());
}

host::ImageRef OrviCGUtilities::createBlendedImage(const host::ImageRef& first, double firstAlpha,
                                                   const host::ImageRef& second,
                                                   double secondAlpha) {
    if (!first || !second) return nullptr;
    // Width and height are chosen separately, so 100 x 50 and 60 x 80 give 100 x 80. Both images
    // get that whole rectangle, and the second is drawn over the first, so swapping them can
    // change the result.
    const double w = std::max(first->pixelWidth(), second->pixelWidth());
    const double h = std::max(first->pixelHeight(), second->pixelHeight());
    host::GraphicsContext context(host::Size{w, h}, 1.0);
    if (!context.isValid()) return nullptr;
    const host::Rect all{{0, 0}, {w, h}};
    context.setAlpha(firstAlpha);
    context.drawImage(*first, all);
    context.setAlpha(secondAlpha);
    context.drawImage(*second, all);
    return context.makeImage();
}

// Measures from the square's north-west corner, with y turned over because Mercator y grows
// northwards and view y downwards. In a square of side 1000 centred on 0, 0 and a space of 256 x
// 256, the point 250, 250 gives x = 0.256 * 750 = 192 and y = 0.256 * 250 = 64. A square without a
// side gives the origin instead of a division by zero.
host::Point OrviCGUtilities::mercatorPoint2CGPoint(OrviMercatorPoint p,
                                                   const OrviMercatorSquare& sq, host::Size space,
                                                   bool approximation) {
    const std::int32_t s = sq.side;
    if (s == 0) return {};
    const std::int32_t half = s / 2;
    // The brackets in whole metres (64 bits: no overflow at the extremes).
    double x = (space.width / s) *
               static_cast<double>(static_cast<std::int64_t>(p.x) - sq.center.x + half);
    double y = (space.height / s) *
               static_cast<double>(static_cast<std::int64_t>(sq.center.y) + half - p.y);
    if (approximation) {
        x = Rounded(x);
        y = Rounded(y);
    }
    return {x, y};
}

// Uses the same truncated half side as mercatorPoint2CGPoint, so an odd side causes no shift
// between the two. The example there runs back: 192 * 3.90625 - 500 = 250 and 500 - 64 * 3.90625 =
// 250. An empty space gives the square's centre.
OrviMercatorPoint OrviCGUtilities::CGPoint2MercatorPoint(host::Point q,
                                                         const OrviMercatorSquare& sq,
                                                         host::Size space) {
    if (space.width == 0 || space.height == 0) return sq.center;
    const double s = sq.side;
    const std::int32_t half = sq.side / 2;
    const double x = q.x * (s / space.width) + (static_cast<double>(sq.center.x) - half);
    const double y = (static_cast<double>(sq.center.y) + half) - q.y * (s / space.height);
    return {ToMetres(x), ToMetres(y)};
}

// Handles a map that spans the line where Mercator x jumps from one end of the world to the other:
// a point just across it has an x of the opposite sign and would land almost a world width away.
// The second try shifts x towards the other sign, which also keeps the 32-bit sum from
// overflowing.
host::Point OrviCGUtilities::convertMercatorPoint(OrviMercatorPoint p, const OrviMercatorSquare& sq,
                                                  const host::Rect& rect, bool approximation) {
    const double m = std::min(rect.size.width, rect.size.height);
    const host::Point q = mercatorPoint2CGPoint(p, sq, {m, m}, approximation);
    auto inside = [&rect](host::Point pt) {
        return pt.x >= rect.origin.x && pt.x < rect.origin.x + rect.size.width &&
               pt.y >= rect.origin.y && pt.y < rect.origin.y + rect.size.height;
    };
    if (inside(q)) return q;
    host::Point alternative;
    if (p.x > 0) {
        alternative =
            mercatorPoint2CGPoint({p.x - kOrviWorldWidthM, p.y}, sq, {m, m}, approximation);
    } else if (p.x < 0) {
        alternative =
            mercatorPoint2CGPoint({p.x + kOrviWorldWidthM, p.y}, sq, {m, m}, approximation);
    } else {
        // At x = 0 neither direction is preferred; this far-off value normally loses the
        // comparison below, so the first result stands.
        alternative = {-1000000, -1000000};
    }
    const double middle = rect.size.width / 2;
    // Only the horizontal distance counts, as the two candidates differ only in x; a tie keeps the
    // unshifted point.
    return std::fabs(alternative.x - middle) < std::fabs(q.x - middle) ? alternative : q;
}

// Uses the same smaller side as convertMercatorPoint but undoes no world-width shift, so x may lie
// beyond the world's edge when the square reaches over it.
OrviMercatorPoint OrviCGUtilities::convertPoint(host::Point q, const host::Rect& rect,
                                                const OrviMercatorSquare& sq) {
    const double m = std::min(rect.size.width, rect.size.height);
    return CGPoint2MercatorPoint(q, sq, {m, m});
}
