// A downloaded satellite tile-data file end to end: the engine powered up by
// vmh_init (the real tile manager and its scanner), the engine's tile data
// front made and "/data/ngsr" added as the tile-data installer does; a DAZ
// file by the DAZ writer, named by its quad key, lies in "/data/tmp/" and is
// installed through OrvTileDataManager::InstallTile. The folder and its
// "manifest.db" are read back by the file system and the sqlite3 shell; the
// satellite layer draws the file, compared with a reference image that
// scripts/update-references products_e2e_tests writes and that was checked
// by eye (the tile's picture in the middle of the view, nothing around it).
// After a power cycle the scanner's rebuild draws the same; a file with a
// wrong MD5 changes nothing; the uninstall removes file and row and leaves
// the view empty.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/platform/vmh/vmh_initializer.h"
#include "engine/products/e2e/tests/products_e2e_folders.h"
#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/storage/geo/geo_conversion.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "tests/support/engine_reference_image.h"

namespace products_tile_data_install_e2e_test {

namespace fs = std::filesystem;
using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Orvane::TileManager::OrvTileDataManager;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Conversion;

constexpr int kSidePx = 256;
constexpr unsigned kZoom = 14;
constexpr uint32_t kColumn = 8190;
constexpr uint32_t kRow = 5450;
constexpr char kDataSet[] = "/data/ngsr";
constexpr uint64_t kSatelliteFlag = 1ULL << 19;  // content type 9

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<uint8_t> ToRgba(const OrvImage& image) {
    std::vector<uint8_t> rgba(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel =
                reinterpret_cast<const uint32_t*>(image.pixels)[y * image.stride + x];
            const uint32_t argb = Color::FromPixel(pixel, image.format).argb;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            out[0] = static_cast<uint8_t>(argb >> 16);
            out[1] = static_cast<uint8_t>(argb >> 8);
            out[2] = static_cast<uint8_t>(argb);
            out[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    return rgba;
}

uint8_t AlphaAt(const std::vector<uint8_t>& rgba, int x, int y) {
    return rgba[(static_cast<size_t>(y) * kSidePx + x) * 4 + 3];
}

// The web-map tile of the file's quad key, in the view's Mercator metres.
OrvGeoRect TileExtent(const std::string& name) {
    Velmarsh::TileManager::ManifestTileInfo record;
    record.fileName = UNI::String(name);
    const BoundingBox box = record.GetBoundingBox();
    return OrvGeoRect(Conversion::SemicircleToOrvaneMercatorLon(box.west),
                      Conversion::SemicircleToOrvaneMercatorLat(box.south),
                      Conversion::SemicircleToOrvaneMercatorLon(box.east),
                      Conversion::SemicircleToOrvaneMercatorLat(box.north));
}

// The view: the tile and a quarter of its edge more on every side.
OrvGeoRect ViewAround(const OrvGeoRect& tile) {
    const double marginX = (tile.upperRight.x - tile.lowerLeft.x) / 4;
    const double marginY = (tile.upperRight.y - tile.lowerLeft.y) / 4;
    return OrvGeoRect(tile.lowerLeft.x - marginX, tile.lowerLeft.y - marginY,
                      tile.upperRight.x + marginX, tile.upperRight.y + marginY);
}

// The DAZ writer's file of a picture: a diagonal gradient with a light
// frame, so that a shift or a flip shows.
std::string WriteSatelliteDaz(const fs::path& path) {
    constexpr int kEdge = 128;
    OrvImage picture;
    EXPECT_TRUE(picture.Set(kEdge, kEdge, PixelFormat::Argb8888, nullptr));
    for (int y = 0; y < kEdge; ++y) {
        for (int x = 0; x < kEdge; ++x) {
            const bool frame = x < 6 || y < 6 || x >= kEdge - 6 || y >= kEdge - 6;
            const uint32_t colour =
                frame ? 0xFFF0F0E0u
                      : 0xFF000000u | (uint32_t(x * 2) << 16) | (uint32_t(y * 2) << 8) | 0x40u;
            reinterpret_cast<uint32_t*>(picture.pixels)[y * picture.stride + x] =
                Color(colour).Pixel(picture.format);
        }
    }
    Velmarsh::Daz::Writer::DazWriter writer(UNI::String(path.string()), {false, 64});
    Velmarsh::Daz::ContentInfo info;
    info.codec = 1;
    EXPECT_TRUE(writer.setContentInfo(info));
    EXPECT_TRUE(writer.save(picture));
    return ReadBytes(path);
}

class TileDataInstall : public ::testing::Test {
protected:
    void SetUp() override {
        vmh::vmh_initializer::vmh_init();
        StartTileData();
    }
    void TearDown() override {
        tiles_.reset();
        Orvane::TileManager::Destroy_SharedInstance();
        vmh::vmh_initializer::vmh_deinit();
    }

    // The engine's tile data front as the download subsystem makes it.
    void StartTileData() {
        Orvane::TileManager::Init_SharedInstance(data_.string());
        tiles_ = Orvane::TileManager::TileManager_Shared();
        ASSERT_NE(tiles_, nullptr);
        ASSERT_FALSE(tiles_->AddEmbeddedDataSet().expired());
    }

    void PowerCycle() {
        tiles_.reset();
        Orvane::TileManager::Destroy_SharedInstance();
        vmh::vmh_initializer::vmh_deinit();
        vmh::vmh_initializer::vmh_init();
        StartTileData();
    }

    // The satellite layer over the view.
    OrvImage Draw(const OrvGeoRect& view) {
        Orvane::OrvDrawer::LayerDrawerComposer layers;
        EXPECT_TRUE(layers.AddLayer(Orvane::OrvDrawer::DAZLayerDrawer(
            Orvane::OrvDrawer::DAZContentType::Satellite, tiles_, "satellite")));
        OrvImage image;
        EXPECT_TRUE(image.Set(kSidePx, kSidePx, PixelFormat::Argb8888, nullptr));
        image.Fill(Color(0x00000000u));
        layers.Draw(view, image, nullptr);
        return image;
    }

    std::string Manifest(const std::string& sql) const {
        return tmtest::SqliteShell(data_ / "data" / "ngsr" / "manifest.db", sql);
    }

    const fs::path data_ = productse2e::DataFolders().data.path();
    std::shared_ptr<OrvTileDataManager> tiles_;
};

TEST_F(TileDataInstall, ASatelliteFileIsInstalledDrawnKeptOverARestartAndUninstalled) {
    const std::string name = tmtest::TileKeyName('S', kColumn, kRow, kZoom, ".DAZ");
    const OrvGeoRect view = ViewAround(TileExtent(name));
    Orvane::OrvChartView chartView(kSidePx, kSidePx, Orvane::OrvChartView::kZoomCoarse);
    ASSERT_TRUE(chartView.SetView(view.lowerLeft, view.upperRight));
    const auto resolution =
        static_cast<uint64_t>(Orvane::OrvDrawer::GetKeldraRes(chartView.GetZoomLevel()));
    ASSERT_LE(resolution, 0x1FU);

    const fs::path downloaded = data_ / "data" / "tmp" / name;
    const std::string bytes = WriteSatelliteDaz(downloaded);
    ASSERT_FALSE(bytes.empty());
    OrvTileDataManager* tiles = tiles_.get();
    Orvane::TileManager::ManifestTileInfo record;
    record.mapId = 0x51000001;
    record.fileName = name;
    record.fileFlags = kSatelliteFlag | (1U << 5) | resolution;  // one resolution
    record.creationDay = 20000;
    record.fileSize = static_cast<uint32_t>(bytes.size());
    record.md5 = Md5Hex(bytes);
    record.productId = 9;
    ASSERT_TRUE(tiles->InstallTile(kDataSet, "/data/tmp/" + name, record));

    const fs::path folder = data_ / "data" / "ngsr";
    EXPECT_FALSE(fs::exists(downloaded));
    EXPECT_EQ(ReadBytes(folder / name), bytes);
    EXPECT_EQ(Manifest("PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(Manifest("SELECT MapId, FileName, CreationDay, FileSize, Md5, "
                       "DownloadedFilePath, FileFlags, ProductIdentifier FROM map_tiles;"),
              std::to_string(record.mapId) + "|" + name + "|20000|" + std::to_string(bytes.size()) +
                  "|" + record.md5 + "||" + std::to_string(record.fileFlags) + "|9\n");

    const OrvImage drawn = Draw(view);
    const std::vector<uint8_t> picture = ToRgba(drawn);
    // The tile covers the middle of the view and leaves its margin empty.
    EXPECT_EQ(AlphaAt(picture, kSidePx / 2, kSidePx / 2), 0xFF);
    EXPECT_EQ(AlphaAt(picture, 2, 2), 0);
    EXPECT_EQ(AlphaAt(picture, kSidePx - 3, kSidePx - 3), 0);
    testsupport::ExpectRgbaMatchesReference(
        picture, drawn.width, drawn.height,
        "engine/products/e2e/tests/references/satellite_tile_installed.png", 0, 0);

    // A restart finds the file again through the folder's manifest.
    PowerCycle();
    tiles = tiles_.get();
    EXPECT_TRUE(tiles->IsMapIdLoaded(record.mapId));
    EXPECT_EQ(ToRgba(Draw(view)), picture);

    // A file whose bytes are not the ones announced stays out.
    const std::string other = tmtest::TileKeyName('S', kColumn + 1, kRow, kZoom, ".DAZ");
    const fs::path corrupt = data_ / "data" / "tmp" / other;
    const std::string otherBytes = WriteSatelliteDaz(corrupt);
    Orvane::TileManager::ManifestTileInfo wrong = record;
    wrong.mapId = 0x51000002;
    wrong.fileName = other;
    wrong.fileSize = static_cast<uint32_t>(otherBytes.size());
    wrong.md5 = std::string(32, '0');
    const std::set<std::string> before = Listing(folder);
    const std::string rows = Manifest("SELECT * FROM map_tiles;");
    EXPECT_FALSE(tiles->InstallTile(kDataSet, "/data/tmp/" + other, wrong));
    EXPECT_EQ(Listing(folder), before);
    EXPECT_EQ(Manifest("SELECT * FROM map_tiles;"), rows);
    EXPECT_FALSE(tiles->IsMapIdLoaded(wrong.mapId));
    fs::remove(corrupt);

    // The uninstall takes file, row and picture away.
    ASSERT_TRUE(tiles->UninstallTile(kDataSet, name));
    EXPECT_FALSE(fs::exists(folder / name));
    EXPECT_EQ(Manifest("PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(Manifest("SELECT COUNT(*) FROM map_tiles;"), "0\n");
    EXPECT_FALSE(tiles->IsMapIdLoaded(record.mapId));
    const std::vector<uint8_t> empty = ToRgba(Draw(view));
    size_t drawnPixels = 0;
    for (size_t i = 3; i < empty.size(); i += 4) drawnPixels += empty[i] != 0 ? 1 : 0;
    EXPECT_EQ(drawnPixels, 0U);
}

}  // namespace products_tile_data_install_e2e_test
