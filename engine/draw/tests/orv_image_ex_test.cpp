// Image files: the lock table with TryRename and TryRemove, loads and saves by
// extension, the PNG signature test and the reader pools' lifetime.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw/orv_image_ex.h"
#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/image/rect.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ufs_fixture.h"

namespace Orvane {
namespace image_ex_test {

namespace fs = std::filesystem;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;

// Writes small pictures and files to temporary directories and takes them through OrvImageEx:
// locking, saving, loading whole or in part, and failing. Pattern makes a picture whose colours
// depend on position, Fill puts it into an image object, Save writes it, and a second object loads
// it for comparison by PixelAt and Near. Two things are shared across the process and outlive a
// single image: the lock counts, keyed by path, and the reader caches, which exist while at least
// one OrvImageEx does. Tests therefore leave locks at zero and let their images go out of scope.
UNI::String U(const fs::path& path) { return UNI::String(path.string()); }

// A 32-bit picture whose pixel (x, y) encodes its place, fully opaque.
OrvImage Pattern(int width, int height) {
    OrvImage image;
    // An EXPECT, because ASSERT needs a function returning void.
    EXPECT_TRUE(image.Set(width, height, PixelFormat::Argb8888, nullptr));
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The stride counts pixels, not bytes, as the index is applied to a uint32_t pointer.
            // From column 64 on, x * 4 exceeds a byte, but the excess falls into alpha bits that
            // are already set, so red simply repeats every 64 columns.
            pixels[y * static_cast<int>(image.stride) + x] =
                0xFF000000u | static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | 0x40);
        }
    }
    return image;
}

uint32_t PixelAt(const OrvImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.pixels)[y * static_cast<int>(image.stride) + x];
}

// DAZ tiles are stored with a lossy codec: channels within a few steps.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        // A difference of 8 passes and 9 fails, in each of the four channels. Pattern changes by 4
        // per column, so a picture shifted by three columns is off by 12 and is caught.
        if (ca - cb > 8 || cb - ca > 8) return false;
    }
    return true;
}

// The cache pointer is null while no caches are set up, which makes it a probe for their lifetime.
bool CachesExist() { return Velmarsh::Daz::Reader::DazReader::getCache(256) != nullptr; }

// Locks are counted, so each LockFile needs its own UnlockFile. The count stops at 0: a surplus
// unlock must not go negative, or the next lock would leave the file looking free.
TEST(OrvImageExLocks, CountsNestAndUnlockOfAnUnlockedPathChangesNothing) {
    const UNI::String path("/nowhere/locks/a.daz");
    OrvImageEx::UnlockFile(path);
    EXPECT_EQ(OrvImageEx::LockCount(path), 0);
    OrvImageEx::LockFile(path);
    OrvImageEx::LockFile(path);
    EXPECT_EQ(OrvImageEx::LockCount(path), 2);
    OrvImageEx::UnlockFile(path);
    EXPECT_EQ(OrvImageEx::LockCount(path), 1);
    OrvImageEx::UnlockFile(path);
    EXPECT_EQ(OrvImageEx::LockCount(path), 0);
    OrvImageEx::UnlockFile(path);
    EXPECT_EQ(OrvImageEx::LockCount(path), 0);
    // Another spelling of the same file is another entry.
    OrvImageEx::LockFile(UNI::String("/nowhere/locks/./a.daz"));
    // Paths are compared as written, without resolving "./", so locker and checker must use the
    // same spelling.
    EXPECT_EQ(OrvImageEx::LockCount(path), 0);
    // Undoes the lock taken above, since the table is shared with the other tests.
    OrvImageEx::UnlockFile(UNI::String("/nowhere/locks/./a.daz"));
}

// A locked file gives its own result, in use, distinct from failed, so a caller can tell a file to
// retry later from one that is missing. The refused calls must leave the disk untouched, and the
// same rename goes through once the lock is gone.
TEST(OrvImageExLocks, TryRenameAndTryRemoveRefuseALockedFile) {
    testsupport::TempDir dir;
    const UNI::String a = U(dir / "a.daz");
    const UNI::String b = U(dir / "b.daz");
    testsupport::WriteFileText(dir / "a.daz", "tile");

    OrvImageEx::LockFile(a);
    EXPECT_EQ(OrvImageEx::TryRename(a, b), OrvImageEx::kRenameInUse);
    EXPECT_EQ(OrvImageEx::TryRemove(a), OrvImageEx::kRemoveInUse);
    EXPECT_TRUE(fs::exists(dir / "a.daz"));
    EXPECT_FALSE(fs::exists(dir / "b.daz"));
    OrvImageEx::UnlockFile(a);

    EXPECT_EQ(OrvImageEx::TryRename(a, b), OrvImageEx::kRenamed);
    EXPECT_FALSE(fs::exists(dir / "a.daz"));
    EXPECT_EQ(testsupport::ReadFileText(dir / "b.daz"), "tile");
    EXPECT_EQ(OrvImageEx::TryRename(a, b), OrvImageEx::kRenameFailed);  // gone already
    EXPECT_EQ(OrvImageEx::TryRemove(b), OrvImageEx::kRemoved);
    EXPECT_FALSE(fs::exists(dir / "b.daz"));
    EXPECT_EQ(OrvImageEx::TryRemove(b), OrvImageEx::kRemoveFailed);
}

// Only the content counts, not the name: eight.bin passes with all 8 bytes, while seven.png fails
// for want of the last one. Absent files and an empty path answer false.
TEST(OrvImageExFiles, IsPNGImageReadsTheWholeSignature) {
    testsupport::TempDir dir;
    const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    testsupport::WriteFileBytes(dir / "seven.png", kSignature, 7);
    testsupport::WriteFileBytes(dir / "eight.bin", kSignature, 8);
    EXPECT_FALSE(OrvImageEx::IsPNGImage(U(dir / "seven.png")));
    EXPECT_TRUE(OrvImageEx::IsPNGImage(U(dir / "eight.bin")));
    EXPECT_FALSE(OrvImageEx::IsPNGImage(U(dir / "absent.png")));
    EXPECT_FALSE(OrvImageEx::IsPNGImage(UNI::String("")));
}

// An image file object holding a copy of `picture`.
void Fill(OrvImageEx& image, const OrvImage& picture) {
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its next
    // check.
    ASSERT_TRUE(image.Set(picture.width, picture.height, picture.format, picture.pixels));
}

TEST(OrvImageExFiles, SaveChoosesTheCodecByTheExtensionInAnyCase) {
    testsupport::TempDir dir;
    const OrvImage picture = Pattern(40, 30);
    struct Case {
        const char* name;
        bool saved;
        bool png;
    };
    const Case kCases[] = {
        {"a.png", true, true},   {"b.PnG", true, true},  {"c.jpg", true, false},
        {"d.JPEG", true, false}, {"e.daz", true, false}, {"f.bmp", false, false},
        {"noext", false, false},
    };
    for (const Case& c : kCases) {
        // The path given here is never written. Save takes both target and codec from its own
        // argument, so even the .png name of this object does not matter.
        OrvImageEx image(U(dir / "source.png"));
        Fill(image, picture);
        EXPECT_EQ(image.Save(U(dir / c.name)), c.saved) << c.name;
        // A refused extension must not leave an empty file behind.
        EXPECT_EQ(fs::exists(dir / c.name), c.saved) << c.name;
        EXPECT_EQ(OrvImageEx::IsPNGImage(U(dir / c.name)), c.png) << c.name;
        if (!c.saved) continue;
        // Every saved file reads back at its size.
        OrvImageEx back(U(dir / c.name));
        OrvImageEx::Info info;
        ASSERT_TRUE(back.GetInfo(info)) << c.name;
        EXPECT_EQ(info.width, 40) << c.name;
        EXPECT_EQ(info.height, 30) << c.name;
    }
}

TEST(OrvImageExFiles, LoadsTheWholeFileAndPartsOfIt) {
    testsupport::TempDir dir;
    const OrvImage picture = Pattern(300, 260);  // two tiles across and down
    for (const char* name : {"p.png", "t.daz"}) {
        {
            // The inner scope ends the writing object before the file is opened for reading.
            OrvImageEx image(U(dir / "source.png"));
            Fill(image, picture);
            ASSERT_TRUE(image.Save(U(dir / name))) << name;
        }
        OrvImageEx whole(U(dir / name));
        ASSERT_TRUE(whole.Load(PixelFormat::Argb8888)) << name;
        EXPECT_EQ(whole.width, 300);
        EXPECT_EQ(whole.height, 260);
        // The first and last pixels lie in opposite corner tiles, so a tile that is missing or
        // misplaced shows up.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{299, 259}, std::pair{257, 3}}) {
            EXPECT_TRUE(Near(PixelAt(whole, x, y), PixelAt(picture, x, y)))
                << name << " " << x << "," << y;
        }
        EXPECT_EQ(OrvImageEx::LockCount(U(dir / name)), 0) << name;  // unlocked after the load

        // A part at its own size; negative corners count from 0.
        OrvImageEx part(U(dir / name));
        // Rect takes x, y, width and height. The x of -5 is treated as 0, so pixel (3, 2) of the
        // part is (0 + 3, 10 + 2) = (3, 12) of the picture.
        ASSERT_TRUE(part.Load(Rect(-5, 10, 20, 16), Rect(0, 0, 20, 16), PixelFormat::Argb8888))
            << name;
        EXPECT_EQ(part.width, 20);
        EXPECT_EQ(part.height, 16);
        EXPECT_TRUE(Near(PixelAt(part, 3, 2), PixelAt(picture, 3, 12))) << name;
        // An empty source size takes the file's.
        OrvImageEx half(U(dir / name));
        // With a 0 x 0 source the whole 300 x 260 file is scaled into 150 x 130, half its size.
        ASSERT_TRUE(half.Load(Rect(0, 0, 0, 0), Rect(0, 0, 150, 130), PixelFormat::Argb8888))
            << name;
        EXPECT_EQ(half.width, 150);
    }

    // A DAZ part into a caller's buffer, which keeps its size and format.
    OrvImage canvas;
    ASSERT_TRUE(canvas.Set(64, 64, PixelFormat::Argb8888, nullptr));
    canvas.Fill(Color(0u));
    OrvImageEx file(U(dir / "t.daz"));
    // The final false makes the object work directly on the canvas's pixels instead of a copy, so
    // the load shows up in canvas. The canvas must therefore outlive the object.
    ASSERT_TRUE(
        file.Set(canvas.width, canvas.height, canvas.format, canvas.pixels, canvas.size, false));
    std::vector<Rect> missing;
    // Source (100, 100) lands on (8, 8), so the last pixel (39, 39) comes from 100 + 31 = 131.
    // Pixel (7, 7) lies just outside the target and must keep its 0.
    ASSERT_TRUE(file.Load(Rect(100, 100, 32, 32), Rect(8, 8, 32, 32), missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(Near(PixelAt(canvas, 8, 8), PixelAt(picture, 100, 100)));
    EXPECT_TRUE(Near(PixelAt(canvas, 39, 39), PixelAt(picture, 131, 131)));
    EXPECT_EQ(PixelAt(canvas, 7, 7), 0u);
    EXPECT_EQ(OrvImageEx::LockCount(U(dir / "t.daz")), 0);
    // A missing file fails without touching the image.
    OrvImageEx gone(U(dir / "gone.daz"));
    ASSERT_TRUE(
        gone.Set(canvas.width, canvas.height, canvas.format, canvas.pixels, canvas.size, false));
    EXPECT_FALSE(gone.Load(Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), missing));
    // The lock must be released on the failing path too; otherwise the name would stay in use for
    // TryRename and TryRemove.
    EXPECT_EQ(OrvImageEx::LockCount(U(dir / "gone.daz")), 0);
}

// The tile manager names its DAZ files by paths of the engine's file layer
// ("/data/ngsr/..."), which are no plain files of the host.
class OrvImageExEngineFiles : public testsupport::UfsFixture {
protected:
    // The read cache keeps what it opened until told to let it go.
    void BeforeUnmount() override {
        // The prefix "/" covers every absolute path, so no file opened by a test is still held at
        // the unmount.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
    }
};

// The file is written through its host path under data_dir() but loaded as "/t.daz", a name that
// only the engine's file layer resolves to it. Opening the name as a host file would not find it.
TEST_F(OrvImageExEngineFiles, APartOfAFileOfTheEnginesFileLayerLoads) {
    const OrvImage picture = Pattern(300, 260);
    {
        OrvImageEx image(U(data_dir() / "source.png"));
        Fill(image, picture);
        ASSERT_TRUE(image.Save(U(data_dir() / "t.daz")));
    }
    OrvImage canvas;
    ASSERT_TRUE(canvas.Set(64, 64, PixelFormat::Argb8888, nullptr));
    canvas.Fill(Color(0u));
    OrvImageEx file(UNI::String("/t.daz"));
    ASSERT_TRUE(
        file.Set(canvas.width, canvas.height, canvas.format, canvas.pixels, canvas.size, false));
    std::vector<Rect> missing;
    ASSERT_TRUE(file.Load(Rect(100, 100, 32, 32), Rect(8, 8, 32, 32), missing));
    EXPECT_TRUE(Near(PixelAt(canvas, 8, 8), PixelAt(picture, 100, 100)));
    EXPECT_EQ(PixelAt(canvas, 7, 7), 0u);
    OrvImageEx gone(UNI::String("/gone.daz"));
    ASSERT_TRUE(
        gone.Set(canvas.width, canvas.height, canvas.format, canvas.pixels, canvas.size, false));
    EXPECT_FALSE(gone.Load(Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), missing));
}

TEST(OrvImageExFiles, UnreadableFilesFailTheLoad) {
    testsupport::TempDir dir;
    const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    testsupport::WriteFileBytes(dir / "seven.png", kSignature, 7);
    testsupport::WriteFileText(dir / "text.daz", "not a tiled image");
    // One file has a cut-off signature, the other a known extension with foreign content. GetInfo
    // and both forms of Load must each report failure.
    for (const char* name : {"seven.png", "text.daz"}) {
        OrvImageEx image(U(dir / name));
        OrvImageEx::Info info;
        EXPECT_FALSE(image.GetInfo(info)) << name;
        EXPECT_FALSE(image.Load(PixelFormat::Argb8888)) << name;
        EXPECT_FALSE(image.Load(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), PixelFormat::Argb8888)) << name;
    }
}

// A PNG header announcing 60000 x 60000 pixels: the image model refuses the
// size, so the load fails before any pixel buffer is made for it.
TEST(OrvImageExFiles, AHeaderOfARefusedSizeFailsTheLoadCleanly) {
    testsupport::TempDir dir;
    // The bytes are the 8-byte signature, a chunk length of 13, the type and 13 bytes of data. PNG
    // numbers are big-endian, so 0xEA60 is 60000.
    std::vector<uint8_t> bytes = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,  // signature
                                  0,    0,    0,    13,   'I',  'H',  'D',  'R',   // IHDR
                                  0,    0,    0xEA, 0x60, 0,    0,    0xEA, 0x60,  // 60000 x 60000
                                  8,    6,    0,    0,    0};                      // RGBA 8-bit
    // The chunk's CRC over type and data.
    uint32_t crc = 0xFFFFFFFFu;
    // Starts at 12 to skip the signature and the length field, which the CRC does not cover. The
    // checksum has to be right, or the load could fail for that reason and not for the size.
    for (std::size_t i = 12; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        // Subtracting the low bit from 0 gives all ones or zero, so the polynomial is applied only
        // when that bit was set, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // Appends the CRC with its highest byte first, as PNG requires.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(crc >> shift));
    testsupport::WriteFileBytes(dir / "huge.png", bytes.data(), bytes.size());

    OrvImageEx image(U(dir / "huge.png"));
    EXPECT_FALSE(image.Load(PixelFormat::Argb8888));
    EXPECT_EQ(image.pixels, nullptr);
    // A small target does not help: the size of the file itself is refused, even when only 16 x 16
    // pixels are wanted.
    EXPECT_FALSE(image.Load(Rect(0, 0, 0, 0), Rect(0, 0, 16, 16), PixelFormat::Argb8888));
}

TEST(OrvImageExCaches, LiveWithTheFirstImageAndGoWithTheLast) {
    // Holds only if no other OrvImageEx is alive in the process, so images with static lifetime
    // would break this test.
    ASSERT_FALSE(CachesExist());
    // The optional lets the test end each image at a chosen moment. Neither file exists;
    // constructing the object is enough to create the caches.
    std::optional<OrvImageEx> first(std::in_place, UNI::String("/nowhere/1.daz"));
    EXPECT_TRUE(CachesExist());
    std::optional<OrvImageEx> second(std::in_place, UNI::String("/nowhere/2.daz"));
    // The image that brought the caches up goes first, which shows that they depend on the number
    // of living images and not on their creator.
    first.reset();
    EXPECT_TRUE(CachesExist());
    second.reset();
    EXPECT_FALSE(CachesExist());
}

}  // namespace image_ex_test
}  // namespace Orvane
