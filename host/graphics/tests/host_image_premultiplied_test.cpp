// Straight pixels are premultiplied once per buffer, for every image that
// shares it; premultiplied images hand out their own bytes; drawing either
// gives the same picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_image.h"

namespace host {
namespace {

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t pixel) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + pixel * 4, 4);
    return w;
}

TEST(ImagePremultiplied, StraightPixelsAreConvertedOncePerBuffer) {
    const ImageRef image = Image::fromRGBA(2, 1, {255, 128, 0, 255, /**/ 200, 100, 50, 128});
    ASSERT_TRUE(image);
    const auto first = image->premultipliedPixels();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 8u);
    EXPECT_EQ(Word(*first, 0), 0xFFFF8000u);
    // (v * a + 127) / 255 for a = 128: 200 -> 100, 100 -> 50, 50 -> 25.
    EXPECT_EQ(Word(*first, 1), 0x80643219u);
    EXPECT_EQ(image->premultipliedPixels(), first);
    // A copy over the same bytes (what drawing makes of an upright image)
    // finds the same conversion.
    EXPECT_EQ(image->normalized()->premultipliedPixels(), first);
    EXPECT_EQ(image->withScale(2)->premultipliedPixels(), first);
    // New bytes are converted anew.
    EXPECT_NE(image->tinted(Color::redColor())->premultipliedPixels(), first);
}

TEST(ImagePremultiplied, AReusedBufferAddressIsNotTakenForTheOldImage) {
    std::shared_ptr<const std::vector<std::uint8_t>> converted;
    {
        const ImageRef red = Image::fromRGBA(1, 1, {255, 0, 0, 255});
        converted = red->premultipliedPixels();
    }
    // Whatever address the new buffer gets, its own pixels come back.
    for (int i = 0; i < 16; ++i) {
        const ImageRef blue = Image::fromRGBA(1, 1, {0, 0, 255, 255});
        EXPECT_EQ(Word(*blue->premultipliedPixels(), 0), 0xFF0000FFu);
    }
    EXPECT_EQ(Word(*converted, 0), 0xFFFF0000u);
}

TEST(ImagePremultiplied, PremultipliedImagesHandOutTheirOwnBytesAndDrawAlike) {
    const ImageRef straight = Image::fromRGBA(
        2, 2, {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255});
    const auto bytes = straight->premultipliedPixels();
    const ImageRef premultiplied =
        Image::fromPremultipliedARGB32(2, 2, std::vector<std::uint8_t>(*bytes));
    ASSERT_TRUE(premultiplied);
    EXPECT_EQ(premultiplied->premultipliedPixels().get(), &premultiplied->pixels());
    std::vector<ImageRef> drawn;
    for (const ImageRef& image : {straight, premultiplied}) {
        GraphicsContext context(Size{4, 4});
        context.drawImage(*image, Rect(0, 0, 4, 4));
        drawn.push_back(context.makeImage()->rgba());
    }
    EXPECT_EQ(drawn[0]->pixels(), drawn[1]->pixels());
    EXPECT_EQ(drawn[0]->pixelAt(0, 0), straight->pixelAt(0, 0));
}

// An image kept to be drawn is turned into the premultiplied layout once,
// with nothing kept of its straight bytes and no copy made when drawn.
TEST(ImagePremultiplied, PremultipliedCopyHoldsOnlyTheWords) {
    const ImageRef straight = Image::fromRGBA(3, 1,
                                              {200, 100, 50, 128, /**/ 10, 20, 30, 255,
                                               /**/ 90, 90, 90, 0},
                                              2.0);
    ASSERT_TRUE(straight);
    const ImageRef kept = straight->premultiplied();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixelLayout(), ImagePixelLayout::PremultipliedARGB32);
    EXPECT_EQ(kept->scale(), 2.0);
    EXPECT_EQ(Word(kept->pixels(), 0), 0x80643219u);
    EXPECT_EQ(Word(kept->pixels(), 1), 0xFF0A141Eu);
    EXPECT_EQ(Word(kept->pixels(), 2), 0u);
    for (int x = 0; x < 3; ++x) {
        const Color a = straight->pixelAt(x, 0);
        const Color b = kept->pixelAt(x, 0);
        EXPECT_EQ(b.alpha8(), a.alpha8()) << x;
        if (a.alpha8() == 255) {
            EXPECT_EQ(b, a) << x;
        }
    }
    // Drawing it hands out its own words; turning it again copies nothing.
    EXPECT_EQ(kept->premultipliedPixels().get(), &kept->pixels());
    EXPECT_EQ(&kept->premultiplied()->pixels(), &kept->pixels());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Images beyond the clip are left out; one that reaches into it, also
// turned, still draws its part.
TEST(ImageClipCulling, OnlyImagesOutsideTheClipAreLeftOut) {
    const ImageRef red = Image::filled(10, 10, Color::redColor());
    GraphicsContext context(Size{20, 20});
    context.drawImage(*red, Rect(20, 0, 10, 10));     // just beyond the right edge
    context.drawImage(*red, Rect(-10, -10, 10, 10));  // beyond the top left corner
    EXPECT_EQ(context.makeImage()->pixelAt(19, 5).alpha, 0);
    EXPECT_EQ(context.makeImage()->pixelAt(0, 0).alpha, 0);
    context.drawImage(*red, Rect(15, 15, 10, 10));  // reaching in at the bottom right
    EXPECT_EQ(context.makeImage()->pixelAt(17, 17), Color::redColor());
    context.saveState();
    context.translate(10, 10);
    context.rotate(0.785398);
    context.drawImage(*red, Rect(-2, -2, 4, 4));
    context.restoreState();
    EXPECT_GT(context.makeImage()->pixelAt(10, 10).alpha, 0.9);
}

}  // namespace
}  // namespace host
