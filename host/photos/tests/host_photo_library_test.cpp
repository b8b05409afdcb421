#include "host/photos/host_photo_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "host/graphics/host_image_codec.h"
#include "tests/support/temp_dir.h"

namespace {

using host::PhotoLibrary;

class PhotoLibraryTest : public ::testing::Test {
protected:
    // A w x h picture stored as the asset's PNG file.
    void StorePng(const std::string& identifier, int w, int h) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 200);
        const std::vector<std::uint8_t> png = host::EncodePNG(rgba.data(), w, h);
        Write(PhotoLibrary::FileNameStem(identifier) + ".png", std::string(png.begin(), png.end()));
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder_.path() / name, std::ios::binary);
        out << bytes;
    }

    testsupport::TempDir folder_;
    PhotoLibrary library_{folder_.path().string()};
};

TEST_F(PhotoLibraryTest, FindsAnAssetByItsLocalIdentifier) {
    StorePng("3F2A-11/L0/001", 40, 30);
    const auto asset = library_.fetchAssetWithLocalIdentifier("3F2A-11/L0/001");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->localIdentifier, "3F2A-11/L0/001");
    EXPECT_EQ(asset->path, (folder_.path() / "3F2A-11%2FL0%2F001.png").string());
    EXPECT_GT(asset->creationDate, 0);
    EXPECT_FALSE(library_.fetchAssetWithLocalIdentifier("3F2A-11/L0/002"));
}

TEST_F(PhotoLibraryTest, IdentifiersThatAreNotPlainNamesNameNoAsset) {
    // A file the bad identifiers would reach if they were used as paths.
    StorePng("secret", 4, 4);
    const std::string tooLong(PhotoLibrary::kMaxIdentifierLength + 1, 'a');
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("../secret"),
          std::string("/secret"), std::string("a//b"), std::string("a/./b"), std::string("a/"),
          std::string("a\\b"), std::string("a b"), std::string("a%2Fb"), std::string("sec\0ret", 7),
          tooLong}) {
        EXPECT_FALSE(PhotoLibrary::IsValidLocalIdentifier(bad)) << bad;
        EXPECT_EQ(PhotoLibrary::FileNameStem(bad), "") << bad;
        EXPECT_FALSE(library_.fetchAssetWithLocalIdentifier(bad)) << bad;
    }
    EXPECT_TRUE(PhotoLibrary::IsValidLocalIdentifier(std::string(255, 'a')));
    EXPECT_TRUE(PhotoLibrary::IsValidLocalIdentifier("a.b_c-d/e"));
}

TEST_F(PhotoLibraryTest, OnlyRegularFilesAreAssets) {
    std::filesystem::create_directory(folder_.path() / "folder.png");
    EXPECT_FALSE(library_.fetchAssetWithLocalIdentifier("folder"));
    ASSERT_EQ(::mkfifo((folder_.path() / "pipe.jpg").c_str(), 0600), 0);
    EXPECT_FALSE(library_.fetchAssetWithLocalIdentifier("pipe"));
}

TEST_F(PhotoLibraryTest, SizedRequestsKeepTheProportions) {
    StorePng("wide", 400, 300);
    StorePng("tall", 300, 400);
    struct Case {
        const char* asset;
        double tw, th;
        PhotoLibrary::ContentMode mode;
        int w, h;
    };
    using M = PhotoLibrary::ContentMode;
    const Case cases[] = {
        {"wide", 100, 100, M::AspectFill, 133, 100}, {"tall", 100, 100, M::AspectFill, 100, 133},
        {"wide", 200, 50, M::AspectFill, 200, 150},  {"wide", 100, 100, M::AspectFit, 100, 75},
        {"tall", 150, 100, M::AspectFill, 150, 200}, {"wide", 800, 800, M::AspectFill, 400, 300},
        {"wide", 400, 300, M::AspectFill, 400, 300},
    };
    for (const Case& c : cases) {
        const auto asset = library_.fetchAssetWithLocalIdentifier(c.asset);
        ASSERT_TRUE(asset);
        const auto image = library_.requestImageForAsset(*asset, {c.tw, c.th}, c.mode);
        ASSERT_TRUE(image) << c.asset << " " << c.tw << "x" << c.th;
        EXPECT_EQ(image->pixelWidth(), c.w) << c.asset << " " << c.tw << "x" << c.th;
        EXPECT_EQ(image->pixelHeight(), c.h) << c.asset << " " << c.tw << "x" << c.th;
    }
}

TEST_F(PhotoLibraryTest, UnreadableAssetsAndEmptyTargetsGiveNoPicture) {
    Write("junk.jpg", "not a picture at all");
    Write("empty.png", "");
    StorePng("fine", 10, 10);
    for (const char* id : {"junk", "empty"}) {
        const auto asset = library_.fetchAssetWithLocalIdentifier(id);
        ASSERT_TRUE(asset) << id;
        EXPECT_FALSE(
            library_.requestImageForAsset(*asset, {50, 50}, PhotoLibrary::ContentMode::AspectFill))
            << id;
    }
    const auto fine = library_.fetchAssetWithLocalIdentifier("fine");
    ASSERT_TRUE(fine);
    EXPECT_FALSE(
        library_.requestImageForAsset(*fine, {0, 50}, PhotoLibrary::ContentMode::AspectFill));
    // The file went away after it was found.
    std::filesystem::remove(fine->path);
    EXPECT_FALSE(
        library_.requestImageForAsset(*fine, {5, 5}, PhotoLibrary::ContentMode::AspectFill));
}

}  // namespace
