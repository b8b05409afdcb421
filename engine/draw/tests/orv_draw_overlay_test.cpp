// The overlay drawer over the chart drawer's recording seam: the entry's
// overlay modes, the photo cut by the chart's mask, the terrain passes over a
// stand-in terrain backend, and a stop from another thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw_dam.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_overlay.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_dam_manager.h"
#include "tests/support/gate.h"

namespace Orvane {
namespace draw_overlay_test {

using DrawInternal::DrawSeam;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// Runs OrvDrawOverlay on fake data: chart maps and layers come from a replaced DrawSeam, terrain
// from a backend registered with OrvDamManager. Both are process-wide, so the fixture installs
// them before a test and puts them back after it, and an overlay has to be made and used in
// between. The drawing tests fill the target with a sentinel, draw, and read pixels back, which
// tells an untouched target from one holding the chart, a photo or relief. Expected colours go
// through Rgb565 first, because the overlay is built with 16-bit frames. The mask crop is tested
// on bare images without the fixture.
constexpr int kSide = 64;
// The fake layer drawer returns this on the second call for a map to end its walk; kLayerDrawn on
// the first call asks for another layer.
constexpr uint32_t kEndOfLayers = 0x10008110u;
constexpr uint32_t kLayerDrawn = 0x80000000u;
// Filled in before a drawing; a pixel that still holds it afterwards was not written.
constexpr uint32_t kSentinel = 0xFF123456u;
constexpr uint32_t kPhotoGreen = 0xFF00FF00u;

// Returns the pixel as stored, not as a colour: a 32-bit word, a packed 16-bit value or a single
// byte, chosen by the depth in bytes. The row offset is added after the cast, so stride counts
// pixels rather than bytes.
uint32_t At(const Image& image, int x, int y) {
    if (image.depth == 4) {
        return reinterpret_cast<const uint32_t*>(
            image.pixels)[y * static_cast<int>(image.stride) + x];
    }
    if (image.depth == 2) {
        return reinterpret_cast<const uint16_t*>(
            image.pixels)[y * static_cast<int>(image.stride) + x];
    }
    return image.pixels[y * static_cast<int>(image.stride) + x];
}

// An 8-bit mask and a 16-bit photo of w x h.
struct PhotoAndMask {
    OrvImage photo;
    OrvImage mask;
    // The bytes repeat over the mask in row order, so {0, 1, 2, 3} on a width of 4 gives column x
    // the byte x in every row. The list must not be empty, as its size is the divisor.
    PhotoAndMask(int w, int h, std::vector<uint8_t> bytes) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(photo.Set(w, h, PixelFormat::Rgb565, nullptr));
        photo.Fill(Color(kPhotoGreen));
        EXPECT_TRUE(mask.Set(w, h, PixelFormat::Indexed8, nullptr));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                mask.pixels[y * static_cast<int>(mask.stride) + x] =
                    bytes[static_cast<std::size_t>(y * w + x) % bytes.size()];
            }
        }
    }
};

// Pixels that are cut take the key colour, the others keep the photo. Of the four mask bytes, mode
// 2 keeps the photo at 1 and 3, mode 3 at everything but 0, and modes 1 and 4 cut nothing.
TEST(CropWithBinaryMask, ModesKeepThePhotoWhereTheMaskAllows) {
    const Color key(0xFFFF00FFu);
    // Expected values are packed as Rgb565 because At returns the stored 16-bit value.
    const uint16_t green = static_cast<uint16_t>(Color(kPhotoGreen).Pixel(PixelFormat::Rgb565));
    const uint16_t magenta = static_cast<uint16_t>(key.Pixel(PixelFormat::Rgb565));
    struct Case {
        int mode;
        std::vector<uint16_t> expected;  // for mask bytes 0, 1, 2, 3
    };
    const Case kCases[] = {
        {1, {green, green, green, green}},
        {2, {magenta, green, magenta, green}},
        {3, {magenta, green, green, green}},
        {4, {green, green, green, green}},
    };
    for (const Case& c : kCases) {
        // New images for each mode, since the crop writes into the photo itself and would carry
        // one mode's key pixels into the next.
        PhotoAndMask images(4, 3, {0, 1, 2, 3});
        ASSERT_TRUE(
            OrvDrawOverlay::CropWithBinaryMask<uint16_t>(images.photo, c.mode, images.mask, key))
            << c.mode;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(At(images.photo, x, y), c.expected[static_cast<std::size_t>(x)])
                    << "mode " << c.mode << " at " << x << "," << y;
            }
        }
    }
}

// The crop needs an 8-bit mask of the photo's size and a pixel type that fits the photo's format;
// otherwise it returns false and leaves the photo as it was.
TEST(CropWithBinaryMask, RefusesOtherFormatsAndSizes) {
    const Color key(0xFFFF00FFu);
    PhotoAndMask small(4, 4, {0});
    PhotoAndMask large(5, 4, {0});
    EXPECT_FALSE(OrvDrawOverlay::CropWithBinaryMask<uint16_t>(small.photo, 3, large.mask, key));
    // The photo stands in as its own mask: the size fits, but the format is 16-bit.
    EXPECT_FALSE(OrvDrawOverlay::CropWithBinaryMask<uint16_t>(small.photo, 3, small.photo, key));
    OrvImage deep;
    ASSERT_TRUE(deep.Set(4, 4, PixelFormat::Argb8888, nullptr));
    EXPECT_FALSE(OrvDrawOverlay::CropWithBinaryMask<uint16_t>(deep, 3, small.mask, key));
    // The same photo and mask pass once the pixel type is 32 bits wide, so the refusal above comes
    // from the type alone.
    EXPECT_TRUE(OrvDrawOverlay::CropWithBinaryMask<uint32_t>(deep, 1, small.mask, key));
    OrvImage empty;
    // The image has a format but was never given a size. Having no pixels to cut counts as
    // success, although the mask is 4 x 4.
    empty.format = PixelFormat::Rgb565;
    EXPECT_TRUE(OrvDrawOverlay::CropWithBinaryMask<uint16_t>(empty, 3, small.mask, key));
    // Nothing changed by the refusals.
    EXPECT_EQ(At(small.photo, 0, 0),
              static_cast<uint16_t>(Color(kPhotoGreen).Pixel(PixelFormat::Rgb565)));
}

// Terrain: one data set whose relief is blue and whose shading is mid grey.
class Terrain : public OrvDamBackend {
public:
    // When false, SelectDdsInRect adds no key, which stands for a view without terrain data.
    bool any = true;
    int GetMaxNumTilesbyCoverage(const OrvGeoRect&) override { return 4; }
    int SelectDdsInRect(const OrvGeoRect&, std::vector<uint32_t>& keys) override {
        if (any) keys = {5};
        return static_cast<int>(keys.size());
    }
    int Bind(OrvDamContext&, uint32_t) override { return 1; }
    bool Unbind(OrvDamContext&) override { return true; }
    // Writes one id without reading the incoming count, so the caller must have room for at least
    // one.
    bool SelectTilesInBindedDds(OrvDamContext&, const OrvGeoRect&, int32_t* ids,
                                int32_t& count) override {
        ids[0] = 1;
        count = 1;
        return true;
    }
    bool LoadTile(OrvDamContext&, int32_t) override { return true; }
    bool ReleaseBlocks(OrvDamContext&, const int32_t*, int32_t) override { return true; }
    // Paints pure blue so that red and green stay 0 and the terrain test can recognise the relief
    // even after shading. The second image is left alone.
    int DrawHeightmapTexture(OrvDamContext&, const OrvGeoRect&, Image& out, Image&) override {
        out.Fill(Color(0xFF0000FFu));
        return 0;
    }
    int DrawShadingTexture(OrvDamContext&, const OrvGeoRect&, Image& out, Image&) override {
        for (int y = 0; y < out.height; ++y) {
            // Writes one byte per pixel, so the shading image has to be 8-bit; 128 is the middle
            // of the range.
            for (int x = 0; x < out.width; ++x) out.pixels[y * out.stride + x] = 128;
        }
        return 0;
    }
    // Empty unless a test fills it, and then the query below answers false.
    std::vector<OrvGeoRect> superTiles;
    bool GetSuperTilesExtendsInRect(const OrvGeoRect&, std::vector<OrvGeoRect>& out) override {
        out = superTiles;
        return !out.empty();
    }
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DrawInternal::Seam();
        // Starts from a copy of the real seam, so hooks not replaced below keep their normal
        // behaviour.
        DrawSeam seam = saved_;
        // Offers a single map, and only for file type 0. Other types get a count of 0 but still
        // succeed, because an empty selection is not an error.
        seam.selectMaps = [](OrvContext&, int type, const ViewExtents2_tag&, int,
                             MapSelect_tag* out, int* count) {
            *count = 0;
            if (type == 0) {
                out[0] = MapSelect_tag{};
                out[0].chartId = 1;
                out[0].mapLevel = 3;
                out[0].rectCount = 1;
                // In pixels of the 64-pixel view: a square from 8 to 40 with its centre at 24,
                // which the quilting test relies on.
                out[0].rects[0] = ViewCorners_tag{8, 8, 40, 40};
                *count = 1;
            }
            return true;
        };
        seam.setupMap = [](OrvContext&, int, const MapSelect_tag& record, const ViewExtents2_tag&,
                           MapToView_tag&) { return static_cast<int>(record.chartId); };
        seam.drawLayer = [this](OrvPltk& renderer, MapContext2_tag*, ResourceContext2_tag*,
                                bool first, PL_DRAW_FLAGS*, bool) {
            // Looked up at call time, so a test may set or clear the hook after SetUp. It runs on
            // both calls of a walk, not just the first.
            if (onLayer_) onLayer_(renderer);
            return first ? kLayerDrawn : kEndOfLayers;
        };
        seam.invalidateMap = [](OrvContext&, int, int, int) {};
        seam.filter = [](OrvChartDetailMgr&, DrawInternal::PassFilter) {};
        DrawInternal::Seam() = seam;
        // The manager gets the address of a fixture member, so TearDown has to unregister it
        // before the fixture is destroyed.
        OrvDamManager::SetBackendForTests(&terrain_);
        ASSERT_TRUE(target_.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
        target_.Fill(Color(kSentinel));
    }
    // The seam hooks capture the fixture, and a test's photo function may capture its locals.
    // Leaving any of them installed would let a later test call into dead objects.
    void TearDown() override {
        DrawInternal::Seam() = saved_;
        OrvDamManager::SetBackendForTests(nullptr);
        OrvDraw::SetDrawTopDownForTests(nullptr);
    }

    std::unique_ptr<OrvDrawOverlay> Make(OrvImage& target) {
        auto overlay = std::make_unique<OrvDrawOverlay>(context_, target, false, true, 1, false,
                                                        PixelFormat::Rgb565);
        // 640 units over 64 pixels is 10 units per pixel. The overlay comes back with its maps
        // already selected, so tests can draw at once.
        overlay->SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(640, 640), false);
        return overlay;
    }

    // The renderer's background colour, opaque, as the target stores it.
    uint32_t Background(OrvDrawOverlay& overlay) {
        // Packing to Rgb565 and unpacking drops the same low bits as the 16-bit frame does;
        // comparing with the unconverted colour could fail on rounding.
        const uint16_t packed =
            static_cast<uint16_t>(overlay.GetBackGroundColor().Pixel(PixelFormat::Rgb565));
        return Color::FromPixel(packed, PixelFormat::Rgb565).argb | 0xFF000000u;
    }

    DrawSeam saved_;
    Terrain terrain_;
    std::function<void(OrvPltk&)> onLayer_;
    // The same size as target_, which the terrain drawer requires.
    OrvContext context_{kSide, kSide};
    OrvImage target_;
};

TEST_F(OverlayTest, TheTerrainDrawerNeedsA32BitTargetOfTheContextSize) {
    EXPECT_NE(Make(target_)->GetTerrainDrawer(), nullptr);
    OrvImage shallow;
    // The right size but 16 bits deep; the next image has the right depth but one row too many, so
    // each breaks one condition.
    ASSERT_TRUE(shallow.Set(kSide, kSide, PixelFormat::Rgb565, nullptr));
    OrvImage other;
    ASSERT_TRUE(other.Set(kSide, kSide + 1, PixelFormat::Argb8888, nullptr));
    for (OrvImage* target : {&shallow, &other}) {
        auto overlay = Make(*target);
        EXPECT_EQ(overlay->GetTerrainDrawer(), nullptr);
        // The terrain overlay fails, and the entry says so.
        EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayTerrain, 3, false, false), 0);
    }
}

TEST_F(OverlayTest, EntryModes) {
    int photoCalls = 0;
    OrvDraw::SetDrawTopDownForTests(
        [&](const OrvGeoRect&, OrvImage& image, std::vector<OrvDraw::Rect>&, OrvContext&, int) {
            // Counts the requests, so the test can show when no photo was asked for at all.
            ++photoCalls;
            image.Fill(Color(kPhotoGreen));
            return OrvDraw::kCoverageAll;
        });
    // The chart's mask: inside (1) on the left half, outside (0) on the right.
    onLayer_ = [](OrvPltk& renderer) {
        Image* mask = renderer.GetMaskImage();
        for (int y = 0; y < mask->height; ++y) {
            for (int x = 0; x < mask->width; ++x) {
                // With 64 columns, x from 0 to 31 gets 1 and the rest 0; the probes at x = 2 and x
                // = 62 fall on either side.
                mask->pixels[y * static_cast<int>(mask->stride) + x] = x < mask->width / 2 ? 1 : 0;
            }
        }
    };
    auto overlay = Make(target_);
    const uint32_t chart = Background(*overlay);

    // No overlay: the chart replaces the target.
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayNone, 3, false, false), 1);
    EXPECT_EQ(At(target_, 1, 1), chart);
    EXPECT_EQ(photoCalls, 0);

    // Aerial photos with photo mode 1: the chart only.
    target_.Fill(Color(kSentinel));
    EXPECT_EQ(overlay->GetTopDownPhoto(), 1);
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayAerial, 3, false, false), 1);
    EXPECT_EQ(At(target_, 1, 1), chart);
    EXPECT_EQ(photoCalls, 0);

    // Photo mode 3: the photo where the mask is not 0, the chart elsewhere.
    overlay->SetTopDownPhoto(3);
    target_.Fill(Color(kSentinel));
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayAerial, 3, false, false), 1);
    EXPECT_EQ(photoCalls, 1);
    EXPECT_EQ(
        At(target_, 2, 30),
        Color::FromPixel(Color(kPhotoGreen).Pixel(PixelFormat::Rgb565), PixelFormat::Rgb565).argb |
            0xFF000000u);
    EXPECT_EQ(At(target_, kSide - 2, 30), chart);

    // A drawing without an area pass draws no photo.
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayAerial, 2, false, false), 1);
    EXPECT_EQ(photoCalls, 1);

    // An unknown overlay draws nothing.
    target_.Fill(Color(kSentinel));
    EXPECT_EQ(overlay->DrawMaps(static_cast<OrvDrawOverlay::OverlayType>(7), 3, false, false), 0);
    EXPECT_EQ(At(target_, 1, 1), kSentinel);
}

TEST_F(OverlayTest, TerrainLaysReliefAndShadingOverTheChart) {
    auto overlay = Make(target_);
    const uint32_t chart = Background(*overlay);
    // Relief (zoom level of this view: the height map) then shading at half
    // intensity over it.
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayTerrain, 1, false, false), 1);
    const uint32_t pixel = At(target_, 10, 10);
    EXPECT_NE(pixel, chart);
    EXPECT_NE(pixel, kSentinel);
    // The mask picks out red and green. Both are 0 in the relief, and darkening cannot raise them,
    // so any chart colour showing through would be caught.
    EXPECT_EQ(pixel & 0xFFFF00u, 0u) << std::hex << pixel;  // blue, darkened
    EXPECT_TRUE(overlay->GetNoCoverageTextFlag());

    // No data set: the chart alone, and still a success.
    terrain_.any = false;
    // The target still holds the blue of the first drawing and must be reset before the chart-only
    // result is checked.
    target_.Fill(Color(kSentinel));
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayTerrain, 3, false, false), 1);
    EXPECT_EQ(At(target_, 10, 10), chart);
}

TEST_F(OverlayTest, SuperTileBoundaries) {
    auto overlay = Make(target_);
    EXPECT_FALSE(overlay->DrawSuperTileBoundaries());
    EXPECT_EQ(At(target_, 0, 0), kSentinel);
    // At 10 units per pixel this is the square from pixel 10 to pixel 30, wholly inside the view.
    terrain_.superTiles = {OrvGeoRect(OrvGeoPoint(100, 100), OrvGeoPoint(300, 300))};
    EXPECT_TRUE(overlay->DrawSuperTileBoundaries());
    int outlined = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) outlined += At(target_, x, y) != kSentinel ? 1 : 0;
    }
    EXPECT_GT(outlined, 0);
    EXPECT_LT(outlined, kSide * kSide / 4);  // an outline, not a fill
}

// A stop from another thread while the chart draws: the drawing ends as a
// success and the target is left as it was.
TEST_F(OverlayTest, StopDrawingFromAnotherThread) {
    auto overlay = Make(target_);
    // The two gates force the order: the drawing opens inside from within a layer and then waits,
    // and the other thread stops the drawing before it opens stopped. The stop therefore arrives
    // while a layer is being drawn.
    testsupport::Gate inside;
    testsupport::Gate stopped;
    bool first = true;
    onLayer_ = [&](OrvPltk&) {
        // Later layers, and the second drawing, must not go through the handshake again. The flag
        // is touched only by the drawing thread.
        if (!first) return;
        first = false;
        inside.Open();
        EXPECT_TRUE(stopped.Wait());
    };
    std::thread stopper([&] {
        if (inside.Wait()) overlay->StopDrawing();
        // Opened even when the first wait failed, so the drawing thread is not left waiting.
        stopped.Open();
    });
    const int result = overlay->DrawMaps(OrvDrawOverlay::kOverlayNone, 3, false, false);
    // Joined before anything is checked, since the thread uses locals of this test and destroying
    // a joinable thread ends the program.
    stopper.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(At(target_, 1, 1), kSentinel);

    // The next drawing runs whole.
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayNone, 3, false, false), 1);
    // The stop applied to the one drawing only; no call is needed to reset it.
    EXPECT_EQ(At(target_, 1, 1), Background(*overlay));
}

// An opaque drawing that clears the target converts its frame once, at the
// end; a drawing stopped before that still leaves the cleared target, as
// when the cleared frame is converted first.
TEST_F(OverlayTest, AStoppedDrawingThatClearsTheTargetLeavesItCleared) {
    auto overlay = Make(target_);
    // The stop comes from the drawing thread itself, inside the first layer, so no gates are
    // needed.
    onLayer_ = [&](OrvPltk&) { overlay->StopDrawing(); };
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayNone, 3, false, true), 1);
    EXPECT_EQ(At(target_, 1, 1), Background(*overlay));
    // The far corner shows that the whole target was converted, not just the part around the map.
    EXPECT_EQ(At(target_, kSide - 1, kSide - 1), Background(*overlay));

    onLayer_ = nullptr;
    target_.Fill(Color(kSentinel));
    EXPECT_EQ(overlay->DrawMaps(OrvDrawOverlay::kOverlayNone, 3, false, true), 1);
    EXPECT_EQ(At(target_, 1, 1), Background(*overlay));
}

TEST_F(OverlayTest, DebugDrawingsOfPhotoTilesAndQuiltingRectangles) {
    auto overlay = Make(target_);
    // The debug drawings go into the overlay's own frame, not into target_, so the pixels are read
    // from there.
    OrvImage* frame = overlay->GetImage(nullptr);
    ASSERT_NE(frame, nullptr);
    const auto decoded = [&](int x, int y) {
        return Color::FromPixel(At(*frame, x, y), frame->format).argb | 0xFF000000u;
    };
    // A colour as the frame stores it.
    const auto stored = [&](uint32_t argb) {
        return Color::FromPixel(Color(argb).Pixel(frame->format), frame->format).argb | 0xFF000000u;
    };
    ASSERT_TRUE(overlay->ClearImage(Color(0xFFFFFFFFu)));
    EXPECT_EQ(decoded(24, 24), stored(0xFFFFFFFFu));
    overlay->DrawQuiltingRectangles();
    // The base chart's rectangle outlined in green, its inside untouched.
    int green = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) green += decoded(x, y) == stored(0xFF00FF00u) ? 1 : 0;
    }
    // The rectangle's sides are 32 pixels long, so more than 32 green pixels means more than one
    // side was drawn.
    EXPECT_GT(green, 32);
    EXPECT_EQ(decoded(24, 24), stored(0xFFFFFFFFu));

    // A photo tile around the view, filled: the view takes the fill colour.
    const UNI::String name = vmh::TopDownTile::Encode(OrvGeoPoint(320, 320), 7);
    ASSERT_FALSE(name.empty());
    // Removes the green outline, so the centre pixel can only take its colour from the fill.
    ASSERT_TRUE(overlay->ClearImage(Color(0xFFFFFFFFu)));
    EXPECT_TRUE(overlay->DrawDAZExtent(name, Color(0xFF0000FFu), true));
    // Pixel 32 lies at 320 units, the very point the tile name was encoded from.
    EXPECT_EQ(decoded(kSide / 2, kSide / 2), stored(0xFF0000FFu));
    EXPECT_FALSE(overlay->DrawDAZExtent(UNI::String("nonsense"), Color(0xFF0000FFu), true));
}

}  // namespace draw_overlay_test
}  // namespace Orvane
