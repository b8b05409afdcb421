/*
 * Checks how an OrviContext turns the drawer's image into bitmaps, host images and masks, and how
 * it handles owners, queued actions, tiles and charts. The image tests put a small hand-made image
 * in place of the drawer's and compare the resulting words one by one. A RecordingOwner collects
 * the method codes and executed action types, so a test can also tell which calls report
 * themselves and which stay silent. The chart tests write sample files to a temporary folder and
 * go through the shared chart registry, which is emptied around each of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/image.h"
#include "host/graphics/host_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

using Velmarsh::Daz::Image::PixelFormat;

// The context holds its owner through a weak_ptr, so a test has to keep its own shared_ptr for as
// long as it expects reports.
class RecordingOwner : public OrviContextOwner {
public:
    void contextDidEnqueueAction(OrviContext& context,
                                 const std::shared_ptr<const OrviContextAction>& action) override {
        // Runs the action from inside enqueueAction. With the flag off, actions stay queued until
        // the context is told to synchronize.
        if (executeAtOnce) context.executeAction(action);
    }
    void contextDidExecuteAction(OrviContext&, const OrviContextAction& action) override {
        executed.push_back(action.type());
    }
    void contextDidCallMethod(OrviContext&, std::int32_t code) override { codes.push_back(code); }
    bool executeAtOnce = false;
    std::vector<std::int32_t> executed;
    std::vector<std::int32_t> codes;
};

TEST(OrviContextTest, WithoutDrawerEverythingAnswersNoAndReportsNothing) {
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(256, 256, owner, false);
    EXPECT_FALSE(context.hasDrawer());
    EXPECT_FALSE(context.orvDraw_CreateCGImage());
    EXPECT_FALSE(context.orvDraw_SetZoomMode(1));
    EXPECT_FALSE(context.orvDraw_SetS57Mode(true));
    EXPECT_FALSE(context.orvDraw_SetFishingDepthRanges(nullptr));
    EXPECT_FALSE(context.orvDraw_DrawMaps(1, false));
    // No drawer gives -1, which stays distinct from a selection of zero maps.
    EXPECT_EQ(
        context.orvDraw_SelectMapsFrom(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(10, 10)), -1);
    context.orvDraw_StopDrawing();
    // The fill value 7 is a marker: a single pixel written by the mask call would change it.
    OrviBitmap32 target{2, 2, std::vector<std::uint32_t>(4, 7u)};
    context.orvDraw_DrawMaskInContext(target, false);
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(4, 7u));
    EXPECT_TRUE(owner->codes.empty());
}

// The last constructor argument makes the context a pooled one, whose first owner is the manager.
// The manager's hold may be taken over, a borrower's may not, and only resetContext opens the
// context to the next borrower.
TEST(OrviContextTest, OwnershipPassesOnlyFromThePool) {
    auto manager = std::make_shared<RecordingOwner>();
    auto first = std::make_shared<RecordingOwner>();
    auto second = std::make_shared<RecordingOwner>();
    OrviContext pooled(64, 64, manager, true);
    EXPECT_TRUE(pooled.setOwner(first, false));
    EXPECT_FALSE(pooled.setOwner(second, false));  // held by a non-manager owner
    pooled.resetContext();
    EXPECT_TRUE(pooled.ownerFree());
    EXPECT_TRUE(pooled.setOwner(second, false));
}

TEST(OrviContextTest, QueuedActionsRunInOrderAndLeaveTheQueue) {
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(64, 64, owner, false);
    auto removeAll = std::make_shared<OrviContextAction>(OrviContextAction::kRemoveAllBasemaps);
    auto settings = std::make_shared<OrviContextAction>(
        OrviContextAction::kMapSettingsChanged, std::vector<OrviContextAction::Parameter>{});
    // Adding a chart takes a path, a name and a flag, as the chart tests below pass them. With a
    // lone string the action has to fail.
    auto broken = std::make_shared<OrviContextAction>(
        OrviContextAction::kAddChart, std::vector<OrviContextAction::Parameter>{std::string("x")});
    // 17 is a type the context does not handle.
    auto unknown = std::make_shared<OrviContextAction>(17);
    for (const auto& a :
         {std::shared_ptr<OrviContextAction>(removeAll), settings, broken, unknown}) {
        context.enqueueAction(a);
    }
    // The owner does not execute at once here, so all four are still waiting.
    EXPECT_EQ(context.queuedActionCount(), 4u);
    context.synchronizeActions();
    EXPECT_EQ(context.queuedActionCount(), 0u);
    // The failing ones are dropped without the owner hearing of them.
    EXPECT_EQ(owner->executed, (std::vector<std::int32_t>{4, 7}));
}

TEST(OrviContextTest, DepthStepsFollowTheDepthUnit) {
    // The step values come from a static method and depend on the default parameters, not on a
    // context. The reset here and the one at the end keep the unit from leaking in from or out to
    // other tests.
    QuenmarResetForTests();
    quenmar_test::Home();
    EXPECT_FLOAT_EQ(OrviContext::getDepthStepValueForStep(0), 12);  // feet by default
    Quenmar::setDefaultParameters({{"depthUnit", Quenmar::Value::Integer(7)}});
    // The same step changes with the unit: step 2 is 3 for unit 7 and 0.5 for unit 3.
    EXPECT_FLOAT_EQ(OrviContext::getDepthStepValueForStep(2), 3);
    Quenmar::setDefaultParameters({{"depthUnit", Quenmar::Value::Integer(3)}});
    EXPECT_FLOAT_EQ(OrviContext::getDepthStepValueForStep(2), 0.5f);
    Quenmar::setDefaultParameters({{"depthUnit", Quenmar::Value::Integer(1)}});
    EXPECT_FLOAT_EQ(OrviContext::getDepthStepValueForStep(0), 4);
    QuenmarResetForTests();
}

// A drawer on a context, its image replaced by the test's.
class ContextWithDrawer : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // Built here and not as a member initializer, so that the facade is set up before the
        // context exists. The 4 x 2 size gives a bitmap of eight words at pixel ratio 1.
        context = std::make_unique<OrviContext>(4, 2, owner, false);
        ASSERT_TRUE(context->orvDraw_Create(false, false, true, 1.0f, 7, false));
        // Leaves only the codes of the test's own calls to compare.
        owner->codes.clear();
    }
    // Declared before the context, so it is destroyed after it.
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
    std::unique_ptr<OrviContext> context;
};

TEST_F(ContextWithDrawer, SixteenBitPixelsGiveTheirWords) {
    // Each word is alpha, red, green and blue with four bits each. The alpha digit is doubled and
    // a colour digit moves to the upper half of its byte, so 0x8421 becomes 0x88, 0x40, 0x20,
    // 0x10.
    std::uint16_t pixels[8] = {0x0FFF, 0xF0F0, 0x8421, 0xFFFF, 0, 0, 0, 0};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    const auto bitmap = context->orvDraw_CreateCGImage();
    ASSERT_TRUE(bitmap);
    // 0x0FFF is white with no alpha. Converted like the others it would keep its colour bits, so
    // it is cleared to a fully transparent word instead.
    EXPECT_EQ(bitmap->pixels[0], 0u);
    EXPECT_EQ(pixels[0], 0u);  // written back into the engine image
    EXPECT_EQ(bitmap->pixels[1], 0xFF00F000u);
    EXPECT_EQ(bitmap->pixels[2], 0x88402010u);
    EXPECT_EQ(bitmap->pixels[3], 0xFFF0F0F0u);
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>{OrviContext::kCreateImage});
}

TEST_F(ContextWithDrawer, RenderedBitmapIsTheContextsOwnCopyConvertedOnce) {
    std::uint16_t pixels[8] = {0x0FFF, 0xF0F0, 0x8421, 0xFFFF, 0, 0, 0, 0};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    const OrviBitmap32* first = context->orvDraw_RenderedBitmap();
    // The result is a plain pointer into the context, so the caller does not own it and has to
    // check it for null.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixels[1], 0xFF00F000u);
    EXPECT_EQ(first->pixels[3], 0xFFF0F0F0u);
    // No new bitmap a call: the same storage, and the copying call agrees.
    const std::uint32_t* storage = first->pixels.data();
    EXPECT_EQ(context->orvDraw_RenderedBitmap(), first);
    EXPECT_EQ(first->pixels.data(), storage);
    const auto copy = context->orvDraw_CreateCGImage();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixels, first->pixels);
    // Two calls for the rendered bitmap and one for the copy: each reports the same code, even
    // when no new storage is made.
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>(3, OrviContext::kCreateImage));
    // A format it does not convert gives nothing here either.
    std::uint16_t rgb[8] = {};
    Velmarsh::Daz::Image::Image other(4, 2, PixelFormat::Rgb565, rgb, sizeof rgb, false);
    context->setImageSourceForTests(&other);
    EXPECT_EQ(context->orvDraw_RenderedBitmap(), nullptr);
}

// The words of an image in the premultiplied layout, as the bitmap has them.
std::vector<std::uint32_t> WordsOf(const host::Image& image) {
    // The image holds bytes, four to a word. Copying them avoids reading a byte buffer through a
    // word pointer, which alignment and aliasing rules forbid.
    std::vector<std::uint32_t> words(image.pixels().size() / 4);
    std::memcpy(words.data(), image.pixels().data(), words.size() * 4);
    return words;
}

TEST_F(ContextWithDrawer, HostImageHoldsTheOnlyCopyAndNeedsNoBitmap) {
    std::uint16_t pixels[8] = {0x0FFF, 0xF0F0, 0x8421, 0xFFFF, 0, 0, 0, 0};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    // Taken before any conversion as the starting point for the storage checks below.
    EXPECT_EQ(context->bitmapStorageBytes(), 0u);
    const host::ImageRef made = context->orvDraw_CreateImage();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    // One reference means the context has kept none, so later drawing cannot reach the image
    // through it.
    EXPECT_EQ(made.use_count(), 1);
    // Converted straight into the image: the bitmap was never made.
    EXPECT_EQ(context->bitmapStorageBytes(), 0u);
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>{OrviContext::kCreateImage});
    // The same words the copying call gives, which makes the bitmap then.
    const auto copy = context->orvDraw_CreateCGImage();
    ASSERT_TRUE(copy);
    EXPECT_EQ(WordsOf(*made), copy->pixels);
    // Eight pixels of four bytes: the copying call is the one that needed the bitmap.
    EXPECT_EQ(context->bitmapStorageBytes(), 8u * 4u);
    // A later image has its own pixels; the first is left as it was.
    const host::ImageRef second = context->orvDraw_CreateImage();
    ASSERT_NE(second, nullptr);
    // The first image is still held here, so differing addresses really mean separate buffers.
    EXPECT_NE(second->pixels().data(), made->pixels().data());
    // A format it does not convert gives nothing.
    std::uint16_t rgb[8] = {};
    Velmarsh::Daz::Image::Image other(4, 2, PixelFormat::Rgb565, rgb, sizeof rgb, false);
    context->setImageSourceForTests(&other);
    EXPECT_EQ(context->orvDraw_CreateImage(), nullptr);
}

TEST_F(ContextWithDrawer, BlendedHostImageDrawsThePreviousOneInItsRect) {
    // An empty chart, so any word that is not 0 comes from the blended image.
    std::uint16_t pixels[8] = {};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    const host::ImageRef red = host::Image::filled(1, 1, host::Color::redColor());
    // One pixel at x 3 of the bottom row (the rectangle counts from the bottom).
    const host::ImageRef made =
        context->orvDraw_CreateImageBlendingWithImage(red, host::Rect(3, 0, 1, 1));
    ASSERT_NE(made, nullptr);
    const std::vector<std::uint32_t> words = WordsOf(*made);
    // Bottom row, column 3 is word 1 * 4 + 3 = 7. Word 3 is the same column in the top row and
    // would be the red one if the rectangle were counted from the top.
    EXPECT_EQ(words[7], 0xFFFF0000u);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(context->bitmapStorageBytes(), 0u);
    // Unlike the plain image call, the blending one reports no code.
    EXPECT_TRUE(owner->codes.empty());
    EXPECT_EQ(context->orvDraw_CreateImageBlendingWithImage(nullptr, host::Rect(0, 0, 1, 1)),
              nullptr);
}

TEST_F(ContextWithDrawer, PaletteImagesAndUnconvertedFormats) {
    // Rows of four indices that run through all three palette entries; the first three pixels are
    // enough to check each entry once.
    std::uint8_t indices[8] = {0, 1, 2, 0, 1, 2, 0, 1};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Indexed8, indices, sizeof indices, false);
    image.palette = {Velmarsh::Daz::Image::Color(0x00FFFFFFu),
                     Velmarsh::Daz::Image::Color(0xFFFFFFFFu),
                     Velmarsh::Daz::Image::Color(0x80102030u)};
    context->setImageSourceForTests(&image);
    const auto bitmap = context->orvDraw_CreateCGImage();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixels[0], 0u);           // white without alpha: transparent
    EXPECT_EQ(bitmap->pixels[1], 0xFFFFFFFFu);  // opaque white stays
    // A palette colour with partial alpha is passed on as it stands, without multiplying its
    // colours by the alpha.
    EXPECT_EQ(bitmap->pixels[2], 0x80102030u);
    // A format it does not convert gives nothing, not the last picture.
    std::uint16_t rgb[8] = {};
    Velmarsh::Daz::Image::Image other(4, 2, PixelFormat::Rgb565, rgb, sizeof rgb, false);
    context->setImageSourceForTests(&other);
    // A successful conversion came before, so a stale bitmap would be there to return by mistake.
    EXPECT_FALSE(context->orvDraw_CreateCGImage());
}

TEST_F(ContextWithDrawer, SmallerImageConvertsRowByRowWithinBothSizes) {
    // A 3 x 1 image into the 4 x 2 bitmap: the rest of the bitmap keeps 0.
    std::uint16_t pixels[3] = {0xF000, 0xF000, 0xF000};
    Velmarsh::Daz::Image::Image image(3, 1, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    const auto bitmap = context->orvDraw_CreateCGImage();
    ASSERT_TRUE(bitmap);
    // Column 2 is the last one the image has. Word 3 lies past its width and word 4 past its
    // height, so between them they check both limits.
    EXPECT_EQ(bitmap->pixels[2], 0xFF000000u);
    EXPECT_EQ(bitmap->pixels[3], 0u);
    EXPECT_EQ(bitmap->pixels[4], 0u);
}

TEST_F(ContextWithDrawer, MaskWritesNoMoreThanTheTargetHolds) {
    std::uint16_t pixels[8] = {0xF000, 0x1000, 0, 0, 0, 0, 0, 0x7000};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    // The target holds two pixels and the image eight, so the copy has to stop at the target's
    // size.
    OrviBitmap32 small{2, 1, std::vector<std::uint32_t>(2, 5u)};
    context->orvDraw_DrawMaskInContext(small, false);
    // Only alpha is written, with colour 0: the digits F and 1 become 0xFF and 0x11. The old value
    // 5 is replaced, not blended with.
    EXPECT_EQ(small.pixels, (std::vector<std::uint32_t>{0xFF000000u, 0x11000000u}));
    OrviBitmap32 inverted{4, 2, std::vector<std::uint32_t>(8, 5u)};
    context->orvDraw_DrawMaskInContext(inverted, true);
    EXPECT_EQ(inverted.pixels[0], 0u);
    // Inverting subtracts from 0xFF: digit 7 gives 0x77, and 0xFF - 0x77 is 0x88.
    EXPECT_EQ(inverted.pixels[7], 0x88000000u);
}

TEST_F(ContextWithDrawer, BlendingDrawsTheImageOverTheChartFromTheBottomLeft) {
    // One opaque blue pixel in the top-left corner, the only place where blending can be seen
    // against something other than empty chart.
    std::uint16_t pixels[8] = {0xF00F, 0, 0, 0, 0, 0, 0, 0};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    const host::ImageRef red = host::Image::filled(1, 1, host::Color{1, 0, 0, 1});
    // (0, 0) is the bottom-left pixel: the second row of the bitmap.
    auto bitmap = context->orvDraw_CreateCGImageBlendingWithImage(red, host::Rect(0, 0, 1, 1));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixels[0], 0xFF0000F0u);  // the chart's pixel stays
    // Word 4 is the first of the second row, thus the bottom-left pixel.
    EXPECT_EQ(bitmap->pixels[4], 0xFFFF0000u);
    EXPECT_EQ(bitmap->pixels[5], 0u);
    // Each call starts again from the drawer's image; the image is scaled
    // into the rectangle, and a rectangle partly outside is clipped.
    bitmap = context->orvDraw_CreateCGImageBlendingWithImage(red, host::Rect(2, 1, 4, 1));
    ASSERT_TRUE(bitmap);
    // Still red here would mean that the earlier call's blending had been kept.
    EXPECT_EQ(bitmap->pixels[4], 0u);
    EXPECT_EQ(bitmap->pixels[1], 0u);
    // The rectangle covers columns 2 to 5 of the top row. Columns 4 and 5 are outside the bitmap,
    // and the single red pixel is stretched over the two that remain.
    EXPECT_EQ(bitmap->pixels[2], 0xFFFF0000u);
    EXPECT_EQ(bitmap->pixels[3], 0xFFFF0000u);
    // Half-transparent over the chart's opaque blue.
    const host::ImageRef halfGreen = host::Image::filled(1, 1, host::Color{0, 1, 0, 0.5});
    bitmap = context->orvDraw_CreateCGImageBlendingWithImage(halfGreen, host::Rect(0, 1, 1, 1));
    ASSERT_TRUE(bitmap);
    // Source over destination: green is half of 255, about 0x80, blue is 0xF0 halved, 0x78, and
    // alpha adds up to full. The tolerance of 2 leaves room for rounding.
    EXPECT_EQ(bitmap->pixels[0] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((bitmap->pixels[0] >> 8) & 0xFF), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(bitmap->pixels[0] & 0xFF), 0x78, 2);
    EXPECT_TRUE(owner->codes.empty());  // no method code of its own
}

TEST_F(ContextWithDrawer, BlendingGivesNothingWithoutImageOrConvertibleChart) {
    std::uint16_t pixels[8] = {};
    Velmarsh::Daz::Image::Image image(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setImageSourceForTests(&image);
    // The chart is convertible here, so the missing image alone is the reason for getting nothing.
    EXPECT_FALSE(context->orvDraw_CreateCGImageBlendingWithImage(nullptr, host::Rect(0, 0, 1, 1)));
    std::uint16_t rgb[8] = {};
    Velmarsh::Daz::Image::Image other(4, 2, PixelFormat::Rgb565, rgb, sizeof rgb, false);
    context->setImageSourceForTests(&other);
    EXPECT_FALSE(context->orvDraw_CreateCGImageBlendingWithImage(
        host::Image::filled(1, 1, host::Color{1, 1, 1, 1}), host::Rect(0, 0, 1, 1)));
    // An empty rectangle draws nothing but still gives the chart.
    context->setImageSourceForTests(&image);
    const auto bitmap = context->orvDraw_CreateCGImageBlendingWithImage(
        host::Image::filled(1, 1, host::Color{1, 1, 1, 1}), host::Rect(1, 1, 0, 0));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixels, std::vector<std::uint32_t>(8, 0u));
}

// The mask image's words, row by row.
std::vector<std::uint32_t> MaskWords(const host::ImageRef& image) {
    // Follows the pointer unchecked, so a test has to assert that the image exists before calling
    // this.
    std::vector<std::uint32_t> words(image->pixels().size() / 4);
    std::memcpy(words.data(), image->pixels().data(), words.size() * 4);
    return words;
}

TEST_F(ContextWithDrawer, MaskSelectsClassesByModeBits) {
    // A 3 x 2 mask whose rows are padded to four bytes; class 3 is never
    // selected.
    std::uint8_t classes[8] = {0, 1, 2, 9, 2, 3, 0, 9};
    Velmarsh::Daz::Image::Image mask(3, 2, PixelFormat::Indexed8, classes, sizeof classes, false);
    // The fourth byte of each row is padding. The value 9 there would show up in the second row if
    // the code stepped by width instead of stride.
    ASSERT_EQ(mask.stride, 4u);
    context->setMaskSourceForTests(&mask);
    constexpr std::uint32_t W = 0xFFFFFFFFu;
    // Bit 0x10 selects class 0, 0x4 class 1 and 0x8 class 2. For 0x8 the rows 0 1 2 and 2 3 0 give
    // words 2 and 3. With all three bits set, only word 4, which has class 3, stays empty.
    const struct {
        std::int32_t mode;
        std::vector<std::uint32_t> words;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},    {0x10, {W, 0, 0, 0, 0, W}},
        {0x4, {0, W, 0, 0, 0, 0}},  {0x8, {0, 0, W, W, 0, 0}},
        {0x1C, {W, W, W, W, 0, W}}, {0x3, {0, 0, 0, 0, 0, 0}},  // other bits select nothing
    };
    for (const auto& c : cases) {
        const host::ImageRef image = context->orvDraw_CreateMaskWithMaskingMode(c.mode);
        ASSERT_TRUE(image) << c.mode;
        EXPECT_EQ(image->pixelWidth(), 3);
        EXPECT_EQ(image->pixelHeight(), 2);
        EXPECT_EQ(MaskWords(image), c.words) << c.mode;
    }
    // Making a mask is not reported to the owner, however many are made.
    EXPECT_TRUE(owner->codes.empty());
}

TEST_F(ContextWithDrawer, MaskOfAnotherFormatOrEmptyGivesNothing) {
    std::uint16_t pixels[8] = {};
    Velmarsh::Daz::Image::Image sixteen(4, 2, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    context->setMaskSourceForTests(&sixteen);
    // The mode selects every class it can, so the refusal is due to the format and not to an empty
    // selection.
    EXPECT_FALSE(context->orvDraw_CreateMaskWithMaskingMode(0x1C));
    // A default-constructed image without pixels also has to be turned away.
    Velmarsh::Daz::Image::Image empty;
    context->setMaskSourceForTests(&empty);
    EXPECT_FALSE(context->orvDraw_CreateMaskWithMaskingMode(0x1C));
}

TEST(OrviContextTest, MaskAtPixelRatioTwoCoversEachPointWithItsPixels) {
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(2, 1, owner, false);
    ASSERT_TRUE(context.orvDraw_Create(false, false, true, 2.0f, 7, false));
    // Two pixels and two bytes of row padding.
    std::uint8_t classes[4] = {1, 0, 0, 0};
    Velmarsh::Daz::Image::Image mask(2, 1, PixelFormat::Indexed8, classes, sizeof classes, false);
    context.setMaskSourceForTests(&mask);
    const host::ImageRef image = context.orvDraw_CreateMaskWithMaskingMode(0x4);
    ASSERT_TRUE(image);
    // The mask has one entry a point, 2 x 1, and is enlarged by the ratio to 4 x 2. The first
    // entry fills columns 0 and 1 of both rows, and the scale of 2 brings the image back to its
    // size in points.
    EXPECT_EQ(image->pixelWidth(), 4);
    EXPECT_EQ(image->pixelHeight(), 2);
    EXPECT_DOUBLE_EQ(image->scale(), 2.0);
    constexpr std::uint32_t W = 0xFFFFFFFFu;
    EXPECT_EQ(MaskWords(image), (std::vector<std::uint32_t>{W, W, 0, 0, W, W, 0, 0}));
}

TEST(OrviContextTest, WithoutDrawerNoBlendingAndNoMask) {
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(4, 2, owner, false);
    std::uint8_t classes[8] = {};
    Velmarsh::Daz::Image::Image mask(4, 2, PixelFormat::Indexed8, classes, sizeof classes, false);
    // With a usable mask in place, the missing drawer is the only thing that can prevent the
    // result.
    context.setMaskSourceForTests(&mask);
    EXPECT_FALSE(context.orvDraw_CreateMaskWithMaskingMode(0x10));
    EXPECT_FALSE(context.orvDraw_CreateCGImageBlendingWithImage(
        host::Image::filled(1, 1, host::Color{1, 1, 1, 1}), host::Rect(0, 0, 1, 1)));
    EXPECT_TRUE(owner->codes.empty());
}

TEST_F(ContextWithDrawer, SettingsReachTheDrawerAndReportTheirCodes) {
    context->orvDraw_SetZoomMode(2);
    context->orvDraw_SetPoolwaterLevel(1.0f);
    std::vector<OrviFishingRange> ranges(2);
    ranges[1].isEnabled = false;
    context->orvDraw_SetFishingDepthRanges(&ranges);
    context->orvDraw_SetDepthAreasDrawingMode(2);
    // One code for each setter, in the order of the calls. Handing over a list with a disabled
    // range is reported like any other.
    EXPECT_EQ(owner->codes,
              (std::vector<std::int32_t>{OrviContext::kSetZoomMode, OrviContext::kSetPoolWaterLevel,
                                         OrviContext::kSetFishingDepthRanges,
                                         OrviContext::kSetDepthAreasDrawingMode}));
}

TEST(OrviContextTest, ExternalBufferDrawsStraightIntoTheBitmap) {
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(8, 4, owner, false);
    // Without rendering support there is no bitmap to draw into.
    EXPECT_FALSE(context.orvDraw_Create(false, true, false, 1.0f, 1, true));
    EXPECT_FALSE(context.hasDrawer());

    ASSERT_TRUE(context.orvDraw_Create(false, true, true, 2.0f, 1, true));
    EXPECT_TRUE(context.hasExternalBuffer());
    owner->codes.clear();
    // The drawing lands in the bitmap itself: the image is that bitmap, of
    // the context's size times the pixel ratio, with no conversion.
    context.orvDraw_DrawMaps(31, 0, false, true);
    const auto image = context.orvDraw_CreateCGImage();
    ASSERT_TRUE(image);
    // 8 x 4 points at ratio 2 make 16 x 8 pixels.
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    ASSERT_EQ(image->pixels.size(), 16u * 8u);
    // With no chart the frame is the background colour, opaque by default.
    EXPECT_EQ(image->pixels[0] >> 24, 0xFFu);
    // Word 127 is the last of the 128, so the background reaches the far corner.
    EXPECT_EQ(image->pixels[127], image->pixels[0]);
    EXPECT_EQ(owner->codes,
              (std::vector<std::int32_t>{OrviContext::kDrawMaps, OrviContext::kCreateImage}));

    // Made again without the external buffer: an ordinary drawer.
    ASSERT_TRUE(context.orvDraw_Create(false, true, true, 1.0f, 1, false));
    EXPECT_FALSE(context.hasExternalBuffer());
}

TEST(OrviContextTest, TileLoaderAnswersOnlyOnceMadeAndForKnownKinds) {
    // No tile data set: a facade configured before registered its
    // embedded-data folder as one.
    Orvane::OrvGlobalSettings::GetInstance().UnloadEmbeddedDataPath();
    auto owner = std::make_shared<RecordingOwner>();
    OrviContext context(64, 64, owner, false);
    const Orvane::OrvGeoPoint from(0, 0), to(20000, 20000);
    // Before the loader is made, each call answers no and leaves the owner uninformed.
    EXPECT_FALSE(context.orvTile_LoadFrom(from, to, true));
    EXPECT_FALSE(context.orvTile_UnLoadType(OrviContext::kTilesAll));
    EXPECT_FALSE(context.orvTile_CheckFrom(from, to, OrviContext::kTilesT08, false));
    Orvane::OrvGeoPoint a, b;
    EXPECT_FALSE(context.orvTile_ExtentsFrom(a, b, true));
    EXPECT_TRUE(owner->codes.empty());

    context.orvTile_Create();
    ASSERT_TRUE(context.hasTileLoader());
    // Both kinds are unknown to the loader. The calls refuse them even though the loader now
    // exists, and report nothing.
    for (std::int32_t kind : {-1, 3}) {
        EXPECT_FALSE(context.orvTile_UnLoadType(kind)) << kind;
        EXPECT_FALSE(context.orvTile_UnLoadFrom(from, to, kind)) << kind;
        EXPECT_FALSE(context.orvTile_CheckFrom(from, to, kind, true)) << kind;
        EXPECT_FALSE(context.orvTile_CoverageFrom(from, to, kind)) << kind;
    }
    std::uint8_t pixels[64 * 64] = {};
    Velmarsh::Daz::Image::Image image(64, 64, PixelFormat::Indexed8, pixels, sizeof pixels, false);
    // Coverage of a valid kind also fails when no tiles are there to cover anything.
    EXPECT_FALSE(context.orvTile_DrawCoverageImage(from, to, OrviContext::kTilesAll, image));
    EXPECT_TRUE(owner->codes.empty());

    // No data set holds tiles: nothing to list, and each call is reported.
    const auto names = context.orvTile_CheckFrom(from, to, OrviContext::kTilesT32, true);
    // An empty list is still an answer and differs from the refusal given for an unknown kind.
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());
    context.orvTile_UnLoadType(OrviContext::kTilesT08);
    context.orvTile_LoadFrom(from, to, true);
    // Exactly three codes, so the refused calls above have added none.
    EXPECT_EQ(owner->codes,
              (std::vector<std::int32_t>{OrviContext::kTileCheck, OrviContext::kTileUnLoad,
                                         OrviContext::kTileLoad}));
    // Given back to the pool, the context lets its tile loader go.
    context.resetContext();
    EXPECT_FALSE(context.hasTileLoader());
}

class ContextCharts : public testing::Test {
protected:
    // The chart cache is started once for the suite, while the registry is cleared for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        // The registry is a singleton and would otherwise still hold the charts of whichever test
        // ran before.
        Orvane::OrvChart::GetInstance().ClearForTests();
        for (const char* name : {"harbour.qz2", "b\xC3\xA5tplass.qz2", "world.qz2"}) {
            ASSERT_TRUE(chartwriter::WriteChartFile(
                (dir / name).string(), chartwriter::WriteChart(chartwriter::SampleChart())));
        }
    }
    // Cleared again so that the registry does not keep charts whose files vanish with the
    // temporary folder.
    void TearDown() override { Orvane::OrvChart::GetInstance().ClearForTests(); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    testsupport::TempDir dir;
};

TEST_F(ContextCharts, ChartsAreAddedAndRemovedThroughTheRegistry) {
    // A pooled context without any owner is enough here, as adding and removing charts directly
    // involves no queue.
    OrviContext context(64, 64, {}, true);
    ASSERT_TRUE(context.addChart(Path("harbour.qz2"), "Harbour", true));
    // A path that is not ASCII reaches the engine as UTF-8.
    ASSERT_TRUE(context.addChart(Path("b\xC3\xA5tplass.qz2"), "Fjord", false));
    ASSERT_TRUE(context.addPlani(Path("world.qz2")));
    // The same file serves as planimetric map and as basemap. The two are kept apart, which the
    // removals below depend on.
    ASSERT_TRUE(context.addBasemap(Path("world.qz2")));
    // A file that cannot be opened is refused and leaves no ids under its name.
    EXPECT_FALSE(context.addChart(Path("missing.qz2"), "Missing", true));
    EXPECT_TRUE(context.chartIds("Missing").empty());
    EXPECT_EQ(context.chartIds("Harbour").size(), 1u);
    // A basemap is found by its file name, whereas a chart goes by the name given when it was
    // added.
    EXPECT_EQ(context.basemapIds("world.qz2").size(), 1u);

    EXPECT_TRUE(context.removeChartsWithName("Fjord"));
    EXPECT_TRUE(context.chartIds("Fjord").empty());
    // Answers yes because Harbour is still there to be removed; Fjord went by name just before.
    EXPECT_TRUE(context.removeAllCharts());
    EXPECT_TRUE(context.chartIds("Harbour").empty());
    EXPECT_EQ(context.chartIds(OrviContext::kPlaniMaps).size(), 1u);  // planimetric maps stay
    EXPECT_TRUE(context.removeAllBasemaps());
    EXPECT_TRUE(context.basemapIds("world.qz2").empty());
}

TEST_F(ContextCharts, RemovingAllChartsWithOnlyPlanimetricMapsAnswersNo) {
    OrviContext context(64, 64, {}, true);
    ASSERT_TRUE(context.addPlani(Path("world.qz2")));
    // The answer tells whether a chart was removed. Planimetric maps do not count as such, so with
    // nothing else present it is no.
    EXPECT_FALSE(context.removeAllCharts());
    EXPECT_EQ(context.chartIds(OrviContext::kPlaniMaps).size(), 1u);
}

TEST_F(ContextCharts, ChartActionsRunThroughTheQueue) {
    auto owner = std::make_shared<RecordingOwner>();
    // The owner calls back into the context while enqueueAction is still running, so each effect
    // can be checked on the very next line.
    owner->executeAtOnce = true;
    OrviContext context(64, 64, owner, false);
    context.enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kAddChart, std::vector<OrviContextAction::Parameter>{
                                          Path("harbour.qz2"), std::string("Harbour"), true}));
    EXPECT_EQ(context.chartIds("Harbour").size(), 1u);
    context.enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kRemoveCharts,
        std::vector<OrviContextAction::Parameter>{std::string("Harbour")}));
    EXPECT_TRUE(context.chartIds("Harbour").empty());
    // Adding is type 2 and removing by name is type 6.
    EXPECT_EQ(owner->executed, (std::vector<std::int32_t>{2, 6}));
    // An action executed by the owner has to leave the queue as well, or it would run again at the
    // next synchronization.
    EXPECT_EQ(context.queuedActionCount(), 0u);
}

TEST_F(ContextCharts, PooledContextsFollowTheChartSetAndAreReused) {
    OrviContextManager manager(3);
    auto owner = std::make_shared<RecordingOwner>();
    auto action = std::make_shared<OrviContextAction>(
        OrviContextAction::kAddChart, std::vector<OrviContextAction::Parameter>{
                                          Path("harbour.qz2"), std::string("Harbour"), true});
    action->setSynch(true);
    // No context exists yet, so the manager has to remember the action for those it makes later.
    manager.enqueueAction(action);
    // A context made later gets the chart by replay; its pool owner runs it.
    const auto pooled = manager.createContext(64, 64, nullptr);
    EXPECT_EQ(pooled->chartIds("Harbour").size(), 1u);
    const auto lent = manager.getContext(64, 64, owner);
    // The free context of matching size is handed out again before a new one is made.
    EXPECT_EQ(lent, pooled);
    // Only a lent context of that size exists: a new one is made.
    const auto second = manager.getContext(64, 64, owner);
    EXPECT_NE(second, pooled);
    manager.dismissContext(pooled);
    // Dismissing ends the loan but not the context: the next request of this size gets the same
    // object back.
    EXPECT_TRUE(pooled->ownerFree());
    EXPECT_EQ(manager.getContext(64, 64, owner), pooled);
    EXPECT_EQ(pooled->chartIds("Harbour").size(), 1u);  // its charts stay
}

}  // namespace
