// Engine bitmaps: installed sets, the PNG files of the resource folder that
// replace them (double-density and large variants, fallbacks), and the
// bitmap palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_impl.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/image/image.h"
#include "tests/support/temp_dir.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

namespace engine_bitmaps_test {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBuiltIn = 0xFF112233u;  // the colour of every built-in image here

// Reads back the raster state the engine keeps.
class PeekEngine : public Orv2DEngine {
public:
    using Orv2DEngine::Orv2DEngine;
    // Hands out a reference to the live raster context, so two reads around a print show what that
    // print left behind.
    const GR_CONTEXT& Raster() { return Impl().ctx; }
};

// Each test gets a temporary resource folder with an empty bitmaps directory and a 32 x 32 ARGB
// frame at scale 1. The resource path and the file registrations are static in the engine class,
// so they outlive any one engine and have to be reset around each test.
class EngineBitmapsTest : public ::testing::Test {
protected:
    static constexpr int kSide = 32;

    void SetUp() override {
        // Registrations go first: the first list given for an id wins, so one left by an earlier
        // test would shadow the names registered here.
        Orv2DEngine::ClearBitmapFilesForTests();
        Orv2DEngine::SystemResourcePath(Root().c_str(), false, true);
        std::filesystem::create_directories(dir / "bitmaps");
        // The frame gets its final size before the engine takes frame.data(); a later reallocation
        // would leave the engine drawing into freed memory.
        frame.assign(kSide * kSide, 0);
        engine =
            std::make_unique<PeekEngine>(kSide, kSide, frame.data(), PixelFormat::Argb8888, 1, 1);
    }
    // Runs even after a failed ASSERT in the test body, so the static path does not go on naming a
    // temporary folder that is about to go.
    void TearDown() override {
        Orv2DEngine::SystemResourcePath("", false, false);
        Orv2DEngine::ClearBitmapFilesForTests();
    }
    // Ends in a slash and names the parent folder; the PNG files themselves lie in bitmaps below
    // it.
    std::string Root() const { return dir.path().string() + "/"; }

    // A w x h PNG of one colour (and a clear pixel at (0, 0) when asked).
    void WritePng(const std::string& name, int w, int h, uint32_t colour, bool clearFirst = false) {
        // No source pixels are passed, so the content comes from the Fill that follows.
        Image image(w, h, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
        image.Fill(Color(colour));
        // Zero has no alpha, which makes this pixel clear. The cast to 32-bit pixels holds only
        // because the image is Argb8888.
        if (clearFirst) reinterpret_cast<uint32_t*>(image.pixels)[0] = 0;
        Velmarsh::Daz::Writer::Internal::PngWriter writer(
            UNI::String((dir.path() / "bitmaps" / name).string().c_str()));
        // In a helper, a failed ASSERT returns from the helper alone; the calling test is marked
        // as failed but runs on.
        ASSERT_TRUE(writer.save(image));
    }

    // Installs a built-in set of `count` w x h images of kBuiltIn in slot id.
    void Install(Orv2DEngine& e, uint8_t id, int w, int h, int count = 1) {
        // Growing the outer vector moves the inner ones without moving their pixels, so the
        // pointers given out for earlier sets stay valid through the test.
        builtIn.emplace_back(size_t(w) * size_t(h) * size_t(count),
                             Color(kBuiltIn).Pixel(PixelFormat::Argb8888));
        Gr2D_RawImages images{};
        images.id = id;
        images.data = reinterpret_cast<const uint8_t*>(builtIn.back().data());
        images.width = w;
        images.height = h;
        images.bitsPerPixel = 32;
        // The size of one image, not of the set: two 2 x 2 images give 16 here, though the data
        // holds 32 bytes. The count itself is not passed on.
        images.bytesPerImage = w * h * 4;
        images.bytesPerRow = w * 4;
        ASSERT_EQ(e.AddBitmapWithData(images), kGr2D_Ok);
    }

    // Converts the colour to the frame's pixel value first, then counts over the whole frame, so
    // it tells how much was drawn but not where.
    int Count(uint32_t colour) const {
        return int(
            std::count(frame.begin(), frame.end(), Color(colour).Pixel(PixelFormat::Argb8888)));
    }

    testsupport::TempDir dir;
    std::vector<uint32_t> frame;
    std::unique_ptr<PeekEngine> engine;
    std::vector<std::vector<uint32_t>> builtIn;
};

const char* const kUgcNames[] = {"ugc_add.png"};
const char* const kMissingNames[] = {"no_such_file.png"};

TEST_F(EngineBitmapsTest, RegisteredIdWithoutARootPrintsTheBuiltInImage) {
    Install(*engine, 80, 2, 2);
    WritePng("ugc_add.png", 3, 3, kRed);
    ASSERT_EQ(engine->AddBitmapWithFile({80, 1, kUgcNames}), kGr2D_Ok);
    // The root goes away only after the registration, so the name list is in place and just the
    // folder is unknown when printing.
    Orv2DEngine::SystemResourcePath("", false, false);
    engine->SetAbsPosition(4, 4);
    // Without a root the built-in image is a normal result, not an error; compare the missing file
    // further down, which reports kGr2D_ErrFile.
    EXPECT_EQ(engine->PrintBitmapWithType(80, 0, 0), kGr2D_Ok);
    EXPECT_EQ(Count(kBuiltIn), 4);
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(EngineBitmapsTest, ScaleTwoPrefersTheDoubleDensityFileAtZoomOne) {
    uint32_t big[64 * 64] = {};
    PeekEngine e(64, 64, big, PixelFormat::Argb8888, 1, 2);
    Install(e, 81, 1, 1);
    // Slot 82 gets no file, so it can show which zoom applies to installed images after a file has
    // been printed.
    Install(e, 82, 1, 1);
    WritePng("ugc_add.png", 3, 3, kRed);
    WritePng("ugc_add@2x.png", 6, 6, kBlue);
    ASSERT_EQ(e.AddBitmapWithFile({81, 1, kUgcNames}), kGr2D_Ok);
    ASSERT_EQ(e.SetBitmapZoom(1, 1), kGr2D_Ok);  // 2 x 2 at scale 2
    e.SetAbsPosition(5, 5);
    ASSERT_EQ(e.PrintBitmapWithType(81, 0, 0), kGr2D_Ok);
    const uint32_t blue = Color(kBlue).Pixel(PixelFormat::Argb8888);
    // The 6 x 6 file is drawn unzoomed, giving 36 pixels; zoomed by 2 it would cover 144. The
    // plain 3 x 3 file doubled would also cover 36, so the colour is what tells the two apart.
    EXPECT_EQ(std::count(std::begin(big), std::end(big), blue), 36);
    // The file was drawn at zoom one, so the print has to put the caller's zoom of 2 back
    // afterwards.
    EXPECT_EQ(e.Raster().bitmapZoomX, 2);
    EXPECT_EQ(e.Raster().bitmapZoomY, 2);
    // The zoom in force again: an installed 1 x 1 image covers 2 x 2.
    e.SetAbsPosition(20, 20);
    ASSERT_EQ(e.PrintBitmapWithType(82, 0, 0), kGr2D_Ok);
    const uint32_t builtInPixel = Color(kBuiltIn).Pixel(PixelFormat::Argb8888);
    EXPECT_EQ(std::count(std::begin(big), std::end(big), builtInPixel), 4);
}

TEST_F(EngineBitmapsTest, LargeStyleFallsBackToTheNormalFile) {
    Install(*engine, 83, 2, 2);
    WritePng("ugc_add.png", 3, 3, kRed);
    ASSERT_EQ(engine->AddBitmapWithFile({83, 1, kUgcNames}), kGr2D_Ok);
    engine->SetAbsPosition(4, 4);
    EXPECT_EQ(engine->PrintBitmapWithType(83, 0, kGr2D_BitmapLarge), kGr2D_Ok);
    EXPECT_EQ(Count(kRed), 9);
    // Written between two prints without registering again: the large file, named by putting
    // "large" before the registered name, has to be looked for at print time.
    WritePng("largeugc_add.png", 5, 5, kBlue);
    EXPECT_EQ(engine->PrintBitmapWithType(83, 0, kGr2D_BitmapLarge), kGr2D_Ok);
    EXPECT_EQ(Count(kBlue), 25);
    EXPECT_EQ(Count(kBuiltIn), 0);
}

// The registered size answers size queries, but a fallback print uses the
// installed image at its own size: re-installing the slot with the file's
// size made it read past the built-in data.
TEST_F(EngineBitmapsTest, MissingFilePrintsTheBuiltInImageAtItsOwnSize) {
    Install(*engine, 84, 2, 2);
    WritePng("ugc_add.png", 6, 5, kRed);
    ASSERT_EQ(engine->AddBitmapWithFile({84, 1, kUgcNames}), kGr2D_Ok);
    Gr2D_RawImages info{};
    ASSERT_EQ(engine->GetBitmapInfo(84, info), kGr2D_Ok);
    EXPECT_EQ(info.valid, 1);
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 5);
    // Only width and height come from the file. The byte size still describes the installed data,
    // 2 * 2 * 4 = 16, where a 6 x 5 image would need 120.
    EXPECT_EQ(info.bytesPerImage, 16);

    // Removed after the registration has read its size, so the recorded 6 x 5 no longer has a file
    // behind it.
    std::filesystem::remove(dir / "bitmaps" / "ugc_add.png");
    engine->SetAbsPosition(4, 4);
    // The error reports the missing file, yet the built-in image is drawn all the same, as the
    // four pixels below show.
    EXPECT_EQ(engine->PrintBitmapWithType(84, 0, 0), kGr2D_ErrFile);
    EXPECT_EQ(Count(kBuiltIn), 4);
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(EngineBitmapsTest, RegistrationKeepsTheFirstListAndSizesOnlyFullyNamedSets) {
    Install(*engine, 85, 2, 2);
    Install(*engine, 86, 2, 2, 2);
    WritePng("ugc_add.png", 3, 3, kRed);
    ASSERT_EQ(engine->AddBitmapWithFile({85, 1, kMissingNames}), kGr2D_Ok);
    // A second list for the same id is accepted with kGr2D_Ok but changes nothing.
    ASSERT_EQ(engine->AddBitmapWithFile({85, 1, kUgcNames}), kGr2D_Ok);
    EXPECT_EQ(engine->PrintBitmapWithType(85, 0, 0), kGr2D_ErrFile);  // still the missing name
    EXPECT_EQ(Count(kRed), 0);

    const char* const withEmpty[] = {"ugc_add.png", ""};
    ASSERT_EQ(engine->AddBitmapWithFile({86, 2, withEmpty}), kGr2D_Ok);
    Gr2D_RawImages info{};
    ASSERT_EQ(engine->GetBitmapInfo(86, info), kGr2D_Ok);
    // One empty name is enough to keep the installed size, although the other file exists and is 3
    // wide.
    EXPECT_EQ(info.width, 2);
    engine->SetAbsPosition(4, 4);
    EXPECT_EQ(engine->PrintBitmapWithType(86, 0, 0), kGr2D_Ok);  // the name is still used
    EXPECT_EQ(Count(kRed), 9);
    EXPECT_EQ(engine->PrintBitmapWithType(86, 1, 0), kGr2D_Ok);  // no file: built-in
    // The set has images 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(engine->PrintBitmapWithType(86, 2, 0), kGr2D_ErrArgument);
}

TEST_F(EngineBitmapsTest, RefusesBadIdsNamesAndPaths) {
    EXPECT_EQ(engine->AddBitmapWithFile({100, 1, kUgcNames}), kGr2D_ErrArgument);
    EXPECT_EQ(engine->AddBitmapWithFile({87, 1, nullptr}), 0u);
    Gr2D_RawImages info{};
    // The same bad id gives a different code here than at registration: kGr2D_ErrRaster instead of
    // kGr2D_ErrArgument.
    EXPECT_EQ(engine->GetBitmapInfo(100, info), kGr2D_ErrRaster);
    EXPECT_EQ(engine->GetBitmapInfo(-1, info), kGr2D_ErrRaster);
    // A name that leaves the bitmap folder is never opened.
    std::filesystem::create_directories(dir / "outside");
    // A real red PNG is put outside the folder, so opening it by mistake would show up as red
    // pixels and not as a mere missing file.
    Image image(2, 2, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    image.Fill(Color(kRed));
    ASSERT_TRUE(Velmarsh::Daz::Writer::Internal::PngWriter(
                    UNI::String((dir.path() / "outside" / "x.png").string().c_str()))
                    .save(image));
    Install(*engine, 87, 1, 1);
    const char* const escaping[] = {"../outside/x.png"};
    // Registration takes the escaping name without complaint; the refusal shows only in the print,
    // which falls back to the built-in pixel and still answers kGr2D_Ok.
    ASSERT_EQ(engine->AddBitmapWithFile({87, 1, escaping}), kGr2D_Ok);
    EXPECT_EQ(engine->PrintBitmapWithType(87, 0, 0), kGr2D_Ok);
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_EQ(Count(kBuiltIn), 1);
}

TEST_F(EngineBitmapsTest, BitmapPalette_RefusesTooManyAndGrowsByEntry) {
    const std::vector<uint32_t> colours(257, kRed);
    // One colour over the 256 allowed refuses the whole list, so entry 0 still reads 0. SetPalette
    // on an indexed frame differs: it keeps the first 256.
    EXPECT_EQ(engine->SetBitmapPalette(colours.data(), 257), kGr2D_ErrArgument);
    EXPECT_EQ(engine->GetBitmapColor(0), 0u);
    ASSERT_EQ(engine->SetBitmapPaletteEntry(10, kBlue), kGr2D_Ok);
    EXPECT_EQ(engine->GetBitmapColor(10), kBlue);
    EXPECT_EQ(engine->GetBitmapColor(11), 0u);
    EXPECT_EQ(engine->GetBitmapColor(-1), 0u);
    EXPECT_EQ(engine->SetBitmapPaletteEntry(256, kBlue), kGr2D_ErrArgument);
    // Setting a list replaces the count as well as the colours, so entry 10 from above is out of
    // range again.
    ASSERT_EQ(engine->SetBitmapPalette(colours.data(), 3), kGr2D_Ok);
    EXPECT_EQ(engine->GetBitmapColor(2), kRed);
    EXPECT_EQ(engine->GetBitmapColor(10), 0u);  // the count is 3 now
}

TEST_F(EngineBitmapsTest, IndexedFrameTakesTheFilesColoursAndKeepsItsTransparency) {
    // Sixteen one-byte pixels fill whole 32-bit words, so rows have no padding and a row starts at
    // a multiple of 16.
    std::vector<uint8_t> bytes(16 * 16, 0);
    PeekEngine e(16, 16, bytes.data(), PixelFormat::Indexed8, 1, 1);
    const uint32_t palette[] = {kWhite, kBlue};
    ASSERT_EQ(e.SetPalette(palette, 2), kGr2D_Ok);
    ASSERT_EQ(e.SetTransparencyColor(kBlue), kGr2D_Ok);
    Install(e, 88, 1, 1);
    WritePng("ugc_add.png", 2, 1, kRed, /*clearFirst=*/true);
    ASSERT_EQ(e.AddBitmapWithFile({88, 1, kUgcNames}), kGr2D_Ok);
    e.SetAbsPosition(3, 3);
    ASSERT_EQ(e.PrintBitmapWithType(88, 0, 0), kGr2D_Ok);
    // Engine y counts up from the bottom while memory starts at the top: y = 3 is row 12, at byte
    // 192.
    const size_t row = size_t(16 - 1 - 3) * 16;
    EXPECT_EQ(bytes[row + 3], 0);  // the clear pixel left the frame as it was
    uint32_t entries[8];
    ASSERT_EQ(e.GetPalette(entries, 8), 4u);  // white, blue, then the clear colour and red
    EXPECT_EQ(bytes[row + 4], 3);
    EXPECT_EQ(entries[3], kRed);
    // Printing the clear pixel needs a transparent colour of its own. Afterwards the caller's
    // settings must be back: the flag at 0 and the colour at index 1, which is blue.
    EXPECT_EQ(e.Raster().transparency, 0);
    EXPECT_EQ(e.Raster().transparentColor, 1u);
}

TEST_F(EngineBitmapsTest, PrintBitmapWithData_DrawsTheFirstRowOnTop) {
    const uint32_t top = 0xFF0000AAu, bottom = 0xFF0000BBu;
    const uint32_t rows[2] = {top, bottom};
    Gr2D_RawImages image{};
    image.data = reinterpret_cast<const uint8_t*>(rows);
    image.width = 1;
    image.height = 2;
    image.bitsPerPixel = 32;
    image.bytesPerImage = 8;
    image.bytesPerRow = 4;
    engine->SetAbsPosition(1, 1);
    ASSERT_EQ(engine->PrintBitmapWithData(image), kGr2D_Ok);
    // The pen marks the lower left corner of the image. With the pen at (1, 1) the bottom row
    // lands in frame row 30, index 961, and the top row one above it, index 929.
    EXPECT_EQ(frame[size_t(kSide - 1 - 1) * kSide + 1], bottom);  // at the pen
    EXPECT_EQ(frame[size_t(kSide - 1 - 2) * kSide + 1], top);
    image.data = nullptr;
    EXPECT_EQ(engine->PrintBitmapWithData(image), kGr2D_ErrRaster);
}

}  // namespace engine_bitmaps_test
