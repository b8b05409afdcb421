// The terrain drawer over a stand-in for the terrain data sets and library:
// result codes, the sample-area rule, the release of tiles on every way out
// and a stop request from another thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/draw/orv_draw_dam.h"
#include "engine/tiles/orv_dam_manager.h"
#include "tests/support/gate.h"

namespace Orvane {
namespace draw_dam_test {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

constexpr uint16_t kClear565 = 0xFFFF;  // the clear colour, white, in 5-6-5

// Data sets of a few tiles each; the library paints a solid colour and
// records what it was asked.
class FakeTerrain : public OrvDamBackend {
public:
    // One key for each data set found in the drawn area. An empty list stands for an area without
    // terrain data.
    std::vector<uint32_t> keys{7};
    int tilesPerSet = 3;
    bool loadFails = false;
    bool blocksFail = false;
    int answer = 0;                              // of every texturing call
    std::function<void(OrvDamContext&)> during;  // runs inside a texturing call

    std::vector<OrvGeoRect> textureRects;
    std::vector<int32_t> contourValues;
    // The address is kept and not the contents, so a test can tell which of the two static
    // palettes was handed over by comparing pointers.
    const uint8_t* palette = nullptr;
    // Goes up with Bind and down with Unbind. Like the count of loaded tiles, it must be back at 0
    // after each drawing, however that ended; a negative number would mean one release too many.
    int bound = 0;
    int loaded = 0;  // tiles loaded and not released

    int GetMaxNumTilesbyCoverage(const OrvGeoRect&) override { return 16; }
    int SelectDdsInRect(const OrvGeoRect&, std::vector<uint32_t>& out) override {
        out = keys;
        return static_cast<int>(out.size());
    }
    int Bind(OrvDamContext&, uint32_t) override {
        ++bound;
        return 1;
    }
    bool Unbind(OrvDamContext&) override {
        --bound;
        return true;
    }
    bool SelectTilesInBindedDds(OrvDamContext&, const OrvGeoRect&, int32_t* ids,
                                int32_t& count) override {
        // The count comes in as the room for ids and goes out as the number written. With room for
        // 16 and three tiles per set the ids are 100, 101 and 102.
        count = std::min(count, tilesPerSet);
        for (int32_t i = 0; i < count; ++i) ids[i] = 100 + i;
        return count > 0;
    }
    bool LoadTile(OrvDamContext&, int32_t) override {
        // A tile that fails to load is not counted, so releasing it all the same would push the
        // count below zero.
        if (loadFails) return false;
        ++loaded;
        return true;
    }
    void ReleaseTile(OrvDamContext&, int32_t) override { --loaded; }
    bool ReleaseBlocks(OrvDamContext&, const int32_t*, int32_t) override { return !blocksFail; }
    void SetHeightMap(OrvDamContext&, int count, const float*, const uint8_t* rgb) override {
        // 256 entries with three bytes each, red, green and blue.
        EXPECT_EQ(count, 256);
        palette = rgb;
    }
    // The area is noted before the hook runs, so a call that throws or is stopped still counts.
    // The answer is read after the hook, which lets the hook change the outcome of the very call
    // it runs in. Only an answer of 0 leaves paint in the image.
    int Paint(OrvDamContext& context, const OrvGeoRect& rect, Image& out, uint32_t colour) {
        textureRects.push_back(rect);
        if (during) during(context);
        if (answer == 0) out.Fill(Velmarsh::Daz::Image::Color(colour));
        return answer;
    }
    int DrawShadingTexture(OrvDamContext& c, const OrvGeoRect& r, Image& out, Image&) override {
        return Paint(c, r, out, 0xFF808080u);
    }
    int DrawHeightmapTexture(OrvDamContext& c, const OrvGeoRect& r, Image& out, Image&) override {
        return Paint(c, r, out, 0xFF0000FFu);
    }
    int DrawContourLines(OrvDamContext& c, const OrvGeoRect& r, Image& out, int levels,
                         const int32_t* values, const uint32_t*, uint8_t* buffer,
                         int capacity) override {
        EXPECT_NE(buffer, nullptr);
        EXPECT_EQ(capacity, 100000);
        // Copies the values, as the pointer is only known to be good during the call.
        contourValues.assign(values, values + levels);
        return Paint(c, r, out, 0xFF404040u);
    }
};

class OrvDrawDamTest : public ::testing::Test {
protected:
    void SetUp() override { OrvDamManager::SetBackendForTests(&terrain_); }
    void TearDown() override { OrvDamManager::SetBackendForTests(nullptr); }

    static uint16_t Pixel16(Image& image, int x, int y) {
        // The stride counts 16-bit pixels here, because the pointer is cast before it is indexed.
        return reinterpret_cast<uint16_t*>(image.pixels)[y * static_cast<int>(image.stride) + x];
    }

    FakeTerrain terrain_;
    // 1000 map units square at 256 points: 1000 / 256 rounds up to 4.
    const OrvGeoRect view_{OrvGeoPoint(10000, 20000), OrvGeoPoint(11500, 21000)};
};

TEST_F(OrvDrawDamTest, TypesAndFormatsThatDoNotGoTogetherFail) {
    OrvDrawDam dam(256, 256, true, 1);
    struct Case {
        int type;
        PixelFormat format;
    };
    // Hill shading needs the indexed format, height maps and contours need 5-6-5. Shading together
    // with contours therefore has no format that suits both, and a type of 0 asks for nothing.
    const Case kCases[] = {
        {OrvDrawDam::kHillShading, PixelFormat::Rgb565},
        {OrvDrawDam::kHeightMap, PixelFormat::Indexed8},
        {OrvDrawDam::kContours, PixelFormat::Argb8888},
        {OrvDrawDam::kHillShading | OrvDrawDam::kContours, PixelFormat::Indexed8},
        {0, PixelFormat::Rgb565},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(dam.Draw(view_, 5, c.type, c.format), OrvDrawDam::kFailed) << c.type;
    }
    // The refusals come before the library is asked to paint anything.
    EXPECT_TRUE(terrain_.textureRects.empty());
    // With the third argument false the drawer is switched off, and even a pair that otherwise
    // works fails.
    OrvDrawDam disabled(256, 256, false, 1);
    EXPECT_EQ(disabled.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565),
              OrvDrawDam::kFailed);
}

TEST_F(OrvDrawDamTest, ZoomAboveSevenAndNoDataSetDrawNothing) {
    // The last argument scales the picture: 64 by 48 at 2 gives the 128 by 96 checked below.
    OrvDrawDam dam(64, 48, true, 2);
    EXPECT_EQ(dam.Draw(view_, 8, OrvDrawDam::kHeightMap, PixelFormat::Rgb565),
              OrvDrawDam::kZoomTooHigh);
    terrain_.keys.clear();
    // Level 7 is still allowed, so the answer now depends on the data sets, and there are none.
    // The picture is cleared all the same, which the two opposite corners show.
    EXPECT_EQ(dam.Draw(view_, 7, OrvDrawDam::kHeightMap, PixelFormat::Rgb565),
              OrvDrawDam::kNothing);
    Image& out = dam.GetImage();
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 96);
    EXPECT_EQ(Pixel16(out, 0, 0), kClear565);
    EXPECT_EQ(Pixel16(out, 127, 95), kClear565);

    // The engine's own answer without any data set.
    OrvDamManager::SetBackendForTests(nullptr);
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kContours, PixelFormat::Rgb565), OrvDrawDam::kNothing);
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kHillShading, PixelFormat::Indexed8),
              OrvDrawDam::kNothing);
    // In the indexed format the cleared picture holds a palette index and not a colour.
    EXPECT_EQ(dam.GetImage().pixels[0], OrvDrawDam::sClearColorIndex);
}

TEST_F(OrvDrawDamTest, HeightMapsSampleAtAPowerOfTwoAroundTheSquare) {
    OrvDrawDam dam(256, 256, true, 1);
    EXPECT_EQ(dam.Draw(view_, 6, OrvDrawDam::kHeightMap, PixelFormat::Rgb565), OrvDrawDam::kDrawn);
    ASSERT_EQ(terrain_.textureRects.size(), 1u);
    // The square is 1000 units from the south-west corner; p = 4, so the
    // sample area is 1024 units centred on it.
    const OrvGeoRect& sample = terrain_.textureRects[0];
    // The view is 1500 wide and 1000 high, so the square runs from 10000 to 11000 and from 20000
    // to 21000, with its middle at 10500, 20500. Its sample is 256 * 4 = 1024 units wide, 512 to
    // each side.
    EXPECT_DOUBLE_EQ(sample.lowerLeft.x, 10500.0 - 512.0);
    EXPECT_DOUBLE_EQ(sample.upperRight.x, 10500.0 + 512.0);
    EXPECT_DOUBLE_EQ(sample.lowerLeft.y, 20500.0 - 512.0);
    EXPECT_DOUBLE_EQ(sample.upperRight.y, 20500.0 + 512.0);
    EXPECT_EQ(terrain_.palette, OrvDrawDam::sHeightmapPalette.data());
    // The painted sample reaches the output.
    EXPECT_EQ(Pixel16(dam.GetImage(), 128, 128), 0x001F);
    EXPECT_EQ(terrain_.loaded, 0);
    EXPECT_EQ(terrain_.bound, 0);

    // Below zoom level 5 the best-range ramp; hill shading samples the square.
    terrain_.textureRects.clear();
    // Two types in one drawing make two texturing calls, one for the heights and one for the
    // contours.
    EXPECT_EQ(
        dam.Draw(view_, 4, OrvDrawDam::kHeightMap | OrvDrawDam::kContours, PixelFormat::Rgb565),
        OrvDrawDam::kDrawn);
    EXPECT_EQ(terrain_.palette, OrvDrawDam::sHeightmapPalette_BestRange.data());
    EXPECT_EQ(terrain_.textureRects.size(), 2u);
    EXPECT_EQ(terrain_.contourValues, (std::vector<int32_t>{40, 200}));
    terrain_.textureRects.clear();
    EXPECT_EQ(dam.Draw(view_, 2, OrvDrawDam::kHillShading, PixelFormat::Indexed8),
              OrvDrawDam::kDrawn);
    ASSERT_EQ(terrain_.textureRects.size(), 1u);
    EXPECT_EQ(terrain_.textureRects[0],
              OrvGeoRect(OrvGeoPoint(10000, 20000), OrvGeoPoint(11000, 21000)));
}

TEST_F(OrvDrawDamTest, FailuresReleaseTheTilesAndUnbind) {
    OrvDrawDam dam(32, 32, true, 1);
    // Bound and tiled, but the library draws nothing.
    terrain_.answer = -3;
    // The tiles were loaded before the library refused, so this way out has to release them and
    // unbind the set.
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565), OrvDrawDam::kFailed);
    EXPECT_EQ(terrain_.loaded, 0);
    EXPECT_EQ(terrain_.bound, 0);
    // No tile loads: nothing to draw.
    terrain_.answer = 0;
    terrain_.loadFails = true;
    // The set was bound before its tiles failed, so it must still be unbound. Without tiles the
    // result is "nothing" and not "failed".
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565),
              OrvDrawDam::kNothing);
    EXPECT_EQ(terrain_.bound, 0);
    // No room in the block cache.
    terrain_.loadFails = false;
    terrain_.blocksFail = true;
    // Here the tiles are loaded already when the blocks are refused, so both counts have to come
    // back to 0.
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565), OrvDrawDam::kFailed);
    EXPECT_EQ(terrain_.loaded, 0);
    EXPECT_EQ(terrain_.bound, 0);
    // An exception inside the loop.
    terrain_.blocksFail = false;
    // Thrown from inside the texturing call, with a set bound and tiles loaded. Draw() catches it,
    // prints a message and returns the failure code, and the cleanup still takes place.
    terrain_.during = [](OrvDamContext&) { throw std::runtime_error("library fault"); };
    testing::internal::CaptureStdout();
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kContours, PixelFormat::Rgb565), OrvDrawDam::kFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OrvDrawDam::Draw trap exception!! \n");
    EXPECT_EQ(terrain_.loaded, 0);
    EXPECT_EQ(terrain_.bound, 0);
}

TEST_F(OrvDrawDamTest, ContoursAndDamValues) {
    int32_t values[3] = {};
    uint32_t colours[3] = {};
    // The fourth argument is the room in both arrays. With none the answer is 0; with room for
    // three the last call still gives 2, the number of contours there are.
    EXPECT_EQ(OrvDrawDam::GetContours(2, values, colours, 0, PixelFormat::Rgb565), 0);
    EXPECT_EQ(OrvDrawDam::GetContours(2, values, colours, 1, PixelFormat::Argb8888), 1);
    EXPECT_EQ(values[0], 20);
    EXPECT_EQ(colours[0], 0xFF8C8C8Cu);
    EXPECT_EQ(OrvDrawDam::GetContours(3, values, colours, 3, PixelFormat::Rgb565), 2);
    EXPECT_EQ(values[0], 40);
    EXPECT_EQ(values[1], 200);
    EXPECT_EQ(colours[1], 0x4208u);  // 0x404040 in 5-6-5

    OrvDrawDam dam(8, 8, true, 1);
    // Start values that show the call leaves both outputs alone although it returns true.
    float height = 1.5f;
    float depth = 2.5f;
    EXPECT_TRUE(dam.GetDamValue(OrvGeoPoint(0, 0), &height, &depth));
    EXPECT_EQ(height, 1.5f);
    EXPECT_EQ(depth, 2.5f);

    // The 256 steps run from -100 to 2540, with height 0 at entry 128.
    EXPECT_FLOAT_EQ(OrvDrawDam::sHeightmapIntervals[0], -100.0f);
    EXPECT_FLOAT_EQ(OrvDrawDam::sHeightmapIntervals[128], 0.0f);
    EXPECT_FLOAT_EQ(OrvDrawDam::sHeightmapIntervals[255], 2540.0f);
    // Three bytes per entry, so entry 96 is read from bytes 288 to 290.
    const auto rgb = [](const std::array<uint8_t, 768>& p, int i) {
        return std::vector<int>{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
    };
    EXPECT_EQ(rgb(OrvDrawDam::sHeightmapPalette, 96), (std::vector<int>{0, 61, 252}));
    EXPECT_EQ(rgb(OrvDrawDam::sHeightmapPalette, 128), (std::vector<int>{240, 239, 225}));
    EXPECT_EQ(rgb(OrvDrawDam::sHeightmapPalette, 255), (std::vector<int>{223, 231, 232}));
    EXPECT_EQ(rgb(OrvDrawDam::sHeightmapPalette_BestRange, 224), (std::vector<int>{172, 193, 166}));
    // Both ramps share entries 0 to 132, which takes in everything up to height 0 at entry 128 and
    // a little above it. They part at 133.
    for (int i = 0; i < 133; ++i)
        EXPECT_EQ(rgb(OrvDrawDam::sHeightmapPalette_BestRange, i),
                  rgb(OrvDrawDam::sHeightmapPalette, i))
            << "entry " << i;
    EXPECT_NE(rgb(OrvDrawDam::sHeightmapPalette_BestRange, 133),
              rgb(OrvDrawDam::sHeightmapPalette, 133));
}

// The stop request comes from another thread while the library draws; the
// library sees the abort flag and the drawing ends as stopped.
TEST_F(OrvDrawDamTest, StopDrawingFromAnotherThread) {
    OrvDrawDam dam(64, 64, true, 1);
    // Two gates fix the order between the threads: the drawing opens `inside` from within the
    // library call, the other thread then asks for the stop and opens `stopped`, and only after
    // that does the library look at the flag. Without them the request could arrive before or
    // after the drawing.
    testsupport::Gate inside;
    testsupport::Gate stopped;
    terrain_.keys = {7, 8};
    terrain_.during = [&](OrvDamContext& context) {
        inside.Open();
        ASSERT_TRUE(stopped.Wait());
        // The answer turns to -15 only if the request has reached the context, so a lost request
        // would end as an ordinary drawing.
        if (context.GetAbortDrawingFlag() != 0) terrain_.answer = -15;
    };
    std::thread stopper([&] {
        if (inside.Wait()) dam.StopDrawing();
        // Opened even if the wait before it failed, so the drawing thread is not left waiting for
        // a stop that won't come.
        stopped.Open();
    });
    const int result = dam.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565);
    // Joined before the checks, since the thread uses the drawer and both gates by reference.
    stopper.join();
    // The earlier -3 was reported as a failure; an aborted call after a request is reported as
    // stopped.
    EXPECT_EQ(result, OrvDrawDam::kStopped);
    EXPECT_EQ(terrain_.textureRects.size(), 1u);  // the second data set is not drawn
    EXPECT_EQ(terrain_.loaded, 0);
    EXPECT_EQ(terrain_.bound, 0);
    // The request was cleared with its report: the next drawing runs.
    terrain_.during = nullptr;
    // The hook left -15 behind. It has to be reset, or the second drawing would fail for a reason
    // that has nothing to do with the request.
    terrain_.answer = 0;
    EXPECT_EQ(dam.Draw(view_, 5, OrvDrawDam::kHeightMap, PixelFormat::Rgb565), OrvDrawDam::kDrawn);
}

}  // namespace draw_dam_test
}  // namespace Orvane
