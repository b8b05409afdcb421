#include "host/graphics/host_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <zlib.h>

#include "host/bundle/host_bundle.h"
#include "host/graphics/host_image_codec.h"
#include "tests/support/temp_dir.h"

namespace {

using host::Color;
using host::Image;
using host::ImageOrientation;
using host::ImageRef;

// A 3x2 image with a distinct colour in each pixel, one of them translucent.
ImageRef Sample() {
    std::vector<std::uint8_t> px = {
        255, 0,  0,  255, /**/ 0,   255, 0,  255, /**/ 0, 0, 255, 255,
        10,  20, 30, 128, /**/ 200, 100, 50, 255, /**/ 0, 0, 0,   0,
    };
    return Image::fromRGBA(3, 2, std::move(px));
}

TEST(HostGraphicsImageTest, FromRGBA_RefusesMismatchedSizes) {
    EXPECT_EQ(Image::fromRGBA(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_EQ(Image::fromRGBA(0, 2, {}), nullptr);
    EXPECT_EQ(Image::blank(-1, 4), nullptr);
    ASSERT_NE(Sample(), nullptr);
}

TEST(HostGraphicsImageTest, PNG_RoundTripKeepsEveryPixel) {
    const ImageRef image = Sample();
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "default");
        const std::vector<std::uint8_t> png = image->encodePNG(fast);
        ASSERT_FALSE(png.empty());
        EXPECT_TRUE(host::LooksLikePNG(png.data(), png.size()));
        const ImageRef back = Image::decode(png, 2.0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->pixelWidth(), 3);
        EXPECT_EQ(back->pixelHeight(), 2);
        EXPECT_EQ(back->pixels(), image->pixels());
        EXPECT_EQ(back->scale(), 2.0);
        EXPECT_EQ(back->size(), (host::Size{1.5, 1}));
    }
}

// A large image whose rows do not compress at all (noise) still fits the
// one pass's room, and reads back whole, at either setting.
TEST(HostGraphicsImageTest, PNG_IncompressiblePixelsRoundTrip) {
    const int side = 257;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    std::uint32_t x = 2463534242u;
    for (std::uint8_t& b : rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "default");
        const std::vector<std::uint8_t> png = host::EncodePNG(rgba.data(), side, side, fast);
        ASSERT_FALSE(png.empty());
        const auto back = host::DecodePNG(png.data(), png.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, side);
        EXPECT_EQ(back->height, side);
        EXPECT_EQ(back->rgba, rgba);
    }
}

TEST(HostGraphicsImageTest, JPEG_RoundTripIsCloseAndOpaque) {
    const ImageRef image = Image::filled(16, 16, Color::rgba8(200, 80, 40));
    const std::vector<std::uint8_t> jpeg = image->encodeJPEG(0.9);
    ASSERT_FALSE(jpeg.empty());
    const ImageRef back = Image::decode(jpeg);
    ASSERT_NE(back, nullptr);
    const Color c = back->pixelAt(8, 8);
    EXPECT_NEAR(c.red8(), 200, 4);
    EXPECT_NEAR(c.green8(), 80, 4);
    EXPECT_NEAR(c.blue8(), 40, 4);
    EXPECT_EQ(c.alpha8(), 255);
}

TEST(HostGraphicsImageTest, Decode_RefusesGarbageAndTruncatedData) {
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Image::decode(garbage), nullptr);
    EXPECT_EQ(Image::decode(nullptr, 0), nullptr);
    std::vector<std::uint8_t> png = Sample()->encodePNG();
    png.resize(png.size() / 2);
    EXPECT_EQ(Image::decode(png), nullptr);
    std::vector<std::uint8_t> jpeg = Image::filled(8, 8, Color::redColor())->encodeJPEG(0.5);
    jpeg.resize(20);
    EXPECT_EQ(Image::decode(jpeg), nullptr);
}

TEST(HostGraphicsImageTest, Decode_RefusesAJpegThatFailsAfterItsPixels) {
    // A baseline JPEG whose scan is repeated: the error comes at the very end,
    // after the pixels were read, and must still give no image.
    std::vector<std::uint8_t> jpeg = Image::filled(8, 8, Color::redColor())->encodeJPEG(0.8);
    std::size_t sos = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    }
    ASSERT_GT(sos, 0u);
    std::vector<std::uint8_t> twice(jpeg.begin(), jpeg.end() - 2);  // without the end marker
    twice.insert(twice.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos), jpeg.end());
    EXPECT_NE(Image::decode(jpeg), nullptr);
    EXPECT_EQ(Image::decode(twice), nullptr);
}

TEST(HostGraphicsImageTest, Decode_RefusesHeadersClaimingHugeImages) {
    std::vector<std::uint8_t> png = Image::filled(1, 1, Color::redColor())->encodePNG();
    // The IHDR chunk: length at 8, type at 12, width and height (big-endian)
    // at 16 and 20, its checksum over type and data at 29. Claim 60000 x 60000
    // with a valid checksum, so only the size limit can refuse it.
    for (int at : {16, 20}) {
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = 0xEA;
        png[at + 3] = 0x60;
    }
    const uLong crc = crc32(0L, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    EXPECT_EQ(Image::decode(png), nullptr);
}

TEST(HostGraphicsImageTest, Orientation_SwapsSidesAndNormalizesPixels) {
    struct Case {
        ImageOrientation orientation;
        int width, height;
        Color topLeft;
    };
    const Case kCases[] = {
        {ImageOrientation::Up, 3, 2, Color::rgba8(255, 0, 0)},
        {ImageOrientation::Down, 3, 2, Color::rgba8(0, 0, 0, 0)},
        {ImageOrientation::UpMirrored, 3, 2, Color::rgba8(0, 0, 255)},
        {ImageOrientation::Right, 2, 3, Color::rgba8(10, 20, 30, 128)},
        {ImageOrientation::Left, 2, 3, Color::rgba8(0, 0, 255)},
    };
    for (const Case& c : kCases) {
        const ImageRef turned = Sample()->withOrientation(c.orientation);
        EXPECT_EQ(turned->size(), (host::Size{double(c.width), double(c.height)}));
        const ImageRef upright = turned->normalized();
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(upright->pixelWidth(), c.width);
        EXPECT_EQ(upright->pixelAt(0, 0), c.topLeft);
    }
}

TEST(HostGraphicsImageTest, Tinted_KeepsAlphaAndReplacesColour) {
    const ImageRef tinted = Sample()->tinted(Color::rgba8(0, 128, 255));
    EXPECT_EQ(tinted->pixelAt(0, 0), Color::rgba8(0, 128, 255, 255));
    EXPECT_EQ(tinted->pixelAt(0, 1), Color::rgba8(0, 128, 255, 128));
    EXPECT_EQ(tinted->pixelAt(2, 1).alpha8(), 0);
    const ImageRef templ = Sample()->withRenderingMode(host::ImageRenderingMode::AlwaysTemplate);
    EXPECT_TRUE(templ->isTemplate());
    EXPECT_EQ(templ->pixels(), Sample()->pixels());
}

TEST(HostGraphicsImageTest, Resized_BlendsWithoutDarkFringes) {
    // Opaque white next to transparent black: the blend stays white in colour.
    std::vector<std::uint8_t> px = {255, 255, 255, 255, 0, 0, 0, 0};
    const ImageRef image = Image::fromRGBA(2, 1, std::move(px));
    const ImageRef wide = image->resized(8, 1);
    ASSERT_NE(wide, nullptr);
    for (int x = 0; x < 8; ++x) {
        const Color c = wide->pixelAt(x, 0);
        if (c.alpha8() > 0) {
            EXPECT_EQ(c.red8(), 255) << x;
        }
    }
    EXPECT_EQ(image->resized(0, 3), nullptr);
    const ImageRef same = Image::filled(4, 4, Color::greenColor())->resized(2, 2);
    EXPECT_EQ(same->pixelAt(1, 1), Color::greenColor());
}

TEST(HostGraphicsImageTest, Cropped_ClipsToTheImage) {
    const ImageRef part = Sample()->cropped(host::Rect(1, 0, 5, 5));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->pixelWidth(), 2);
    EXPECT_EQ(part->pixelHeight(), 2);
    EXPECT_EQ(part->pixelAt(0, 0), Color::rgba8(0, 255, 0));
    EXPECT_EQ(Sample()->cropped(host::Rect(10, 10, 2, 2)), nullptr);
}

TEST(HostGraphicsImageTest, CapInsets_MakeTheImageStretchable) {
    const ImageRef plain = Sample();
    EXPECT_FALSE(plain->isStretchable());
    const ImageRef stretchy = plain->withCapInsets({1, 1, 0, 1});
    EXPECT_TRUE(stretchy->isStretchable());
    EXPECT_EQ(stretchy->capInsets(), (host::EdgeInsets{1, 1, 0, 1}));
    EXPECT_EQ(&stretchy->pixels(), &plain->pixels());  // the pixels are shared
}

TEST(HostGraphicsImageTest, Named_PrefersTheSharpestVariantInTheBundle) {
    testsupport::TempDir dir;
    ASSERT_TRUE(Image::filled(2, 2, Color::redColor())->writePNG((dir / "pin.png").string()));
    ASSERT_TRUE(Image::filled(4, 4, Color::blueColor())->writePNG((dir / "pin@2x.png").string()));
    std::ofstream(dir / "broken.png") << "not an image";
    host::Bundle bundle(dir.path().string());
    const ImageRef pin = Image::named("pin", &bundle);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->scale(), 2.0);
    EXPECT_EQ(pin->size(), (host::Size{2, 2}));
    EXPECT_EQ(pin->pixelAt(0, 0), Color::blueColor());
    EXPECT_EQ(Image::named("missing", &bundle), nullptr);
    EXPECT_EQ(Image::named("broken", &bundle), nullptr);
    EXPECT_EQ(Image::named("../pin", &bundle), nullptr);
}

}  // namespace
