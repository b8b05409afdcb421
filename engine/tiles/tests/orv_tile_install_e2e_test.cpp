// End to end on the road of a chart download: chart-writer tiles installed
// into a writable data set as plain files, as a ZIP file and as an in-memory
// archive; the coverage written on flush and the view's tiles loaded from
// it; the coverage image and the region mask of a view across a region of
// the data set compared with reference images; the area status of that view
// against the region's subset; and the area uninstalled again.
//
// References: engine/tiles/tests/references/, written by
// `scripts/update-references tiles_tests` and checked by eye: north up, the
// installed row black across the lower half of the coverage image, the
// region white in the middle of the mask.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/foundation/formats/orv_coverage.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"
#include "engine/tiles/orv_tiles_cache.h"
#include "engine/tiles/tests/region_kml.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvRegionsDataSet;
using Orvane::OrvTile;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

namespace tile_install_e2e_test {

namespace fs = std::filesystem;

constexpr int kSidePx = 128;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An 8-bit image through its palette as RGBA bytes, rows in memory order.
std::vector<uint8_t> ToRgba(const Image& image) {
    std::vector<uint8_t> rgba(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t argb = image.palette.at(image.pixels[size_t(y) * image.stride + x]).argb;
            uint8_t* out = &rgba[(size_t(y) * image.width + x) * 4];
            out[0] = uint8_t(argb >> 16);
            out[1] = uint8_t(argb >> 8);
            out[2] = uint8_t(argb);
            out[3] = uint8_t(argb >> 24);
        }
    }
    return rgba;
}

void CompareWithReference(const Image& indexed, const std::string& name) {
    testsupport::ExpectRgbaMatchesReference(ToRgba(indexed), indexed.width, indexed.height,
                                            "engine/tiles/tests/references/" + name, 0, 0);
}

bool CoverageHolds(const fs::path& file, unsigned row, unsigned column) {
    Orvane::OrvCoverage coverage{UNI::String("T08")};
    return coverage.Load(UNI::String(file.string()), UNI::String("T08")) &&
           coverage.IsPresent(row, column) == Orvane::OrvCoverage::CellCovered;
}

class TileInstallRoadE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        OrvRegionsDataSet::UninstallAllRegions();
        // Three neighbouring T08 cells near 37.8 N, 122.4 W.
        cells.push_back(tilefixture::CellAt(37.80, -122.40, OrvTile::kGridT08));
        for (int i = 1; i < 3; ++i) {
            tilefixture::Cell next = cells.back();
            next.key += 16;
            next.column += 1;
            next.name = OrvTile::NameOfKey("T08", next.key).cString();
            OrvTile::ExtentsByTileID(OrvTile::kGridT08, next.key, next.lowerLeft, next.upperRight);
            cells.push_back(next);
        }
        // The region: the middle cell's west half to the east cell's middle,
        // from the row's middle to one row further north.
        const auto& m = cells[1];
        const auto& e = cells[2];
        const double h = m.upperRight.y - m.lowerLeft.y;
        region = OrvGeoRect((m.lowerLeft.x + m.upperRight.x) / 2, m.lowerLeft.y + h / 2,
                            (e.lowerLeft.x + e.upperRight.x) / 2, m.upperRight.y + h);
        double s = 0, w = 0, n = 0, east = 0;
        region.lowerLeft.ToLatLon(s, w);
        region.upperRight.ToLatLon(n, east);
        regionkml::KmlSpec spec;
        spec.code = "BAYAREA";
        spec.rings = {regionkml::Square(w, s, east, n)};
        spec.separator = "\n";
        fs::create_directories(dir / "Regions");
        regionkml::WriteFile(dir / "Regions" / "bayarea.erpd", regionkml::Kml(spec));

        folder = UNI::String(dir.path().string());
        std::vector<UNI::String> regions;
        ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed, &regions));
        ASSERT_EQ(regions, (std::vector<UNI::String>{UNI::String("BAYAREA")}));
        ASSERT_TRUE(OrvTile::InstallCoverageDB(folder));
        std::lock_guard<std::mutex> guard(Orvane::TilesInternal::DataMutex());
        ASSERT_TRUE(OrvTile::EnableRegionForDataSet(folder, UNI::String("BAYAREA")));
    }
    void TearDown() override {
        OrvTile::RemoveDataSet(folder);
        OrvRegionsDataSet::UninstallAllRegions();
        OrvChart::GetInstance().ClearForTests();
    }
    fs::path Placed(const tilefixture::Cell& cell) const {
        return dir / "T08" / std::to_string(cell.row) / (cell.name + ".qz2");
    }

    testsupport::TempDir dir;
    testsupport::TempDir downloads;
    testsupport::TempDir scratch;
    UNI::String folder;
    std::vector<tilefixture::Cell> cells;
    OrvGeoRect region;
};

TEST_F(TileInstallRoadE2E, InstallDrawCheckAndUninstall) {
    // A plain file through the folder install, a ZIP file, a memory archive.
    fs::rename(tilefixture::WriteTile(scratch.path(), cells[0]),
               downloads.path() / (cells[0].name + ".qz2"));
    ASSERT_TRUE(
        OrvTile::Install(UNI::String(downloads.path().string()), false, UNI::String(), folder));
    const fs::path zip = downloads.path() / (cells[1].name + ".zip");
    ASSERT_TRUE(Orvane::OrvArchiver::ZipArchive(
        UNI::String(zip.string()),
        {UNI::String(tilefixture::WriteTile(scratch.path(), cells[1]).string())}));
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(zip.string()), 7, nullptr, folder), 0);
    const fs::path packed = scratch.path() / "packed.zip";
    ASSERT_TRUE(Orvane::OrvArchiver::ZipArchive(
        UNI::String(packed.string()),
        {UNI::String(tilefixture::WriteTile(scratch.path(), cells[2]).string())}));
    const std::string bytes = ReadBytes(packed);
    OrvGeoRect extents;
    ASSERT_EQ(OrvTile::SingleInstall(bytes.data(), uint32_t(bytes.size()), 8, &extents, folder), 0);
    EXPECT_EQ(extents.upperRight.x, std::trunc(cells[2].upperRight.x));

    // The coverage follows the files and is written on flush.
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    for (const auto& cell : cells) {
        EXPECT_TRUE(fs::exists(Placed(cell))) << cell.name;
        EXPECT_TRUE(CoverageHolds(dir / "T08" / "coverage.xml", cell.row, cell.column))
            << cell.name;
    }

    // Loading a view over the middle cell loads it from the data set.
    {
        const auto& m = cells[1];
        const OrvGeoPoint centre((m.lowerLeft.x + m.upperRight.x) / 2,
                                 (m.lowerLeft.y + m.upperRight.y) / 2);
        OrvContext context(256, 256);
        OrvTile loader(256, 256, false);
        const OrvGeoPoint a(centre.x - 2000, centre.y - 2000), b(centre.x + 2000, centre.y + 2000);
        ASSERT_TRUE(loader.Load(&context, a, b, true, false));
        std::set<std::string> loaded;
        for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
            if (call.kind == OrvChart::CallForTests::Add && call.handle >= 0) {
                loaded.insert(call.path.cString());
            }
        }
        EXPECT_EQ(loaded.count(Placed(m).string()), 1u);
        ASSERT_TRUE(loader.UnLoad(&context, UNI::String()));
    }

    // A view across the region and the installed row.
    const auto& m = cells[1];
    const double h = m.upperRight.y - m.lowerLeft.y;
    const OrvGeoPoint centre(m.upperRight.x, m.upperRight.y);
    const OrvGeoRect view(centre.x - 1.5 * h, centre.y - 1.5 * h, centre.x + 1.5 * h,
                          centre.y + 1.5 * h);
    OrvTile loader(kSidePx, kSidePx, false);
    Image coverage;
    ASSERT_TRUE(loader.DrawCoverageImage("T08", view, coverage, 1));
    ASSERT_EQ(coverage.width, kSidePx);
    CompareWithReference(coverage, "install_coverage.png");

    OrvRegionsDataSet basic;
    ASSERT_TRUE(basic.SetRegionSubSet(OrvRegionsDataSet::kBasic));
    Image mask;
    Orvane::OrvGeoIntersectionType type = Orvane::kOrvGeoDisjoint;
    ASSERT_TRUE(
        basic.DrawRegionsMask(view.lowerLeft, view.upperRight, kSidePx, kSidePx, mask, type));
    EXPECT_EQ(type, Orvane::kOrvGeoCrossing);
    CompareWithReference(mask, "install_region_mask.png");

    // Installed cells, missing cells inside the region (the row above) and
    // outside it.
    int status = 0;
    ASSERT_TRUE(
        OrvTile::Check(Orvane::kTileChartData, "T08", view, status, OrvRegionsDataSet::kBasic));
    EXPECT_EQ(status, 1 | 2 | 4);
    const OrvGeoRect row(cells[0].lowerLeft.x + 100, m.lowerLeft.y + 100,
                         cells[2].upperRight.x - 100, m.upperRight.y - 100);
    ASSERT_TRUE(
        OrvTile::Check(Orvane::kTileChartData, "T08", row, status, OrvRegionsDataSet::kBasic));
    EXPECT_EQ(status, 1);

    // Uninstalling the area removes files, cells and versions.
    ASSERT_TRUE(OrvTile::Uninstall("T08", row.lowerLeft, row.upperRight, folder));
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    ASSERT_TRUE(OrvTile::SaveCacheOnDisk(folder));
    Orvane::OrvTilesCache versions(folder);
    EXPECT_TRUE(versions.GetVersions().empty());
    for (const auto& cell : cells) {
        EXPECT_FALSE(fs::exists(Placed(cell))) << cell.name;
        EXPECT_FALSE(CoverageHolds(dir / "T08" / "coverage.xml", cell.row, cell.column))
            << cell.name;
    }
    EXPECT_TRUE(OrvTile::IsCoverageEmpty("T08"));
}

}  // namespace tile_install_e2e_test
