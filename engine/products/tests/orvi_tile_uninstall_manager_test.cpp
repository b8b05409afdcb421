/*
 * Runs area uninstalls on the tile uninstall manager, first against a fake library whose module
 * gives scripted answers, then against the library's own module, and checks region coverage for
 * "spsl". An uninstall returns first and delivers its outcome later through the main queue, so the
 * tests pump that queue before they look at a result. The loaded regions are reached through
 * static calls and outlive a test, so the tests that depend on them clear them.
 */
#include "engine/products/orvi_tile_uninstall_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/tests/support/fake_download_library.h"
#include "engine/products/orvi_regions_tile_coverage.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"

namespace tile_uninstall_test {

using Results = std::vector<std::int32_t>;

// Runs one uninstall whose module answers `answers`; what the block got.
class UninstallTest : public testing::Test {
protected:
    Results Run(std::vector<std::int32_t> answers, OrviMercatorPoint lowerLeft = {10, 20},
                OrviMercatorPoint upperRight = {30, 40}) {
        {
            // The scope ends before UninstallByArea, so the fake can take the same mutex while it
            // answers.
            std::lock_guard lock(library.uninstall->mutex);
            library.uninstall->answers = std::move(answers);
        }
        Results got;
        // One call off the main thread turns this false for good. With no call it stays true, so a
        // missing outcome shows up in the callers' comparison of the returned codes.
        bool onMain = true;
        manager.UninstallByArea(lowerLeft, upperRight, 12.5f, [&](std::int32_t code) {
            onMain = onMain && host::main_queue::isMainThread();
            got.push_back(code);
        });
        EXPECT_TRUE(got.empty());  // never before the call returns
        // The block writes to locals by reference, so Run has to drain the request before it
        // returns them.
        EXPECT_TRUE(host::main_queue::runUntil([&] { return manager.pendingRequests() == 0; },
                                               std::chrono::seconds(30)));
        // Outcomes after the final one find no block.
        host::main_queue::runUntilIdle();
        EXPECT_TRUE(onMain);
        return got;
    }

    // Members are destroyed in reverse order, so the manager goes before the fake library it was
    // built on.
    downloads_fakes::FakeLibraryScope library;
    OrviTileUninstallManager manager;
};

TEST_F(UninstallTest, OutcomesReachTheBlockOncePendingOnesNever) {
    struct Case {
        std::vector<std::int32_t> answers;
        Results got;
    };
    // In {3, 3, 4} both 3s are pending and swallowed, and 4 ends the request. In {3, 7} the
    // unknown 7 arrives as 5, as -1 does. In {0, 1} the 0 is final, so the 1 is dropped.
    const Case cases[] = {
        {{0}, {0}},  {{1}, {1}},    {{2}, {2}},       {{4}, {4}},    {{7}, {5}},
        {{-1}, {5}}, {{3, 0}, {0}}, {{3, 3, 4}, {4}}, {{3, 7}, {5}}, {{0, 1}, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.answers), c.got);
    // Ten cases make ten uninstalls on one fake, so the last entry reads "Uninstall 10 12"; the 12
    // comes from the 12.5f that Run passes.
    EXPECT_EQ(library.uninstall->log.Calls().back(),
              "Uninstall " + std::to_string(std::size(cases)) + " 12");
}

// Integer Mercator metres reach the controller unchanged: before, they went
// through single precision and a corner at 20,000,001 m became 20,000,000.
TEST_F(UninstallTest, TheCornersKeepEveryMetre) {
    // A float holds each integer only up to 16,777,216, so these odd values beyond it would be
    // rounded on any detour through one.
    EXPECT_EQ(Run({0}, {-20000001, 16777217}, {20000001, 16777219}), Results{0});
    std::lock_guard lock(library.uninstall->mutex);
    const auto& c = library.uninstall->lastCorners;
    // The two given corners become four, in the order upper left, upper right, lower right, lower
    // left.
    const double expected[4][2] = {
        {-20000001, 16777219}, {20000001, 16777219}, {20000001, 16777217}, {-20000001, 16777217}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].x, expected[i][0]) << i;
        EXPECT_EQ(c[i].y, expected[i][1]) << i;
    }
}

// The library's module: an area outside every region removes nothing and
// is done.
TEST(UninstallLibrary, AnAreaOutsideEveryRegionIsDone) {
    // With no region loaded, any area lies outside every region, whatever earlier tests left
    // behind.
    Orvane::OrvRegionsDataSet::UninstallAllRegions();
    OrviTileUninstallManager manager;
    std::vector<std::int32_t> got;
    manager.UninstallByArea({0, 0}, {1, 1}, 0.0f, [&](std::int32_t code) { got.push_back(code); });
    ASSERT_TRUE(host::main_queue::runUntil([&] { return !got.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(got, std::vector<std::int32_t>{OrviTileUninstallManager::kUninstallDone});
}

// Regions "A" (PREMIUM and ALL) and "B" (ALL only); "B" lacks full "spsl"
// coverage.
class SpslCoverageTest : public testing::Test {
protected:
    struct Coverage final : OrvNetwork::RegionsTileCoverage {
        Coverage() : OrvNetwork::RegionsTileCoverage("", "") {}
        bool HasRegionFullCoverage(const UNI::String& code, const UNI::String& ext) const override {
            asked.push_back(code.toUtf8() + " " + ext.toUtf8());
            // Only "B" is reported as incomplete, so a false answer shows that "B" was among the
            // regions asked about.
            return code != "B";
        }
        // Mutable because the overridden question is const, yet the test needs the list of what
        // was asked.
        mutable std::vector<std::string> asked;
    };
    void SetUp() override { Orvane::OrvRegionsDataSet::UninstallAllRegions(); }
    void TearDown() override { Orvane::OrvRegionsDataSet::UninstallAllRegions(); }
    // Writes a square region one unit wide to a file and loads it; starts of 1 and 3 keep "A" and
    // "B" apart. A failed assertion here leaves only Load, not the calling test.
    void Load(const char* code, double from) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(from, from, from + 1, from + 1)};
        const auto path = dir.path() / (std::string(code) + ".erpd");
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
    }
    testsupport::TempDir dir;
};

TEST_F(SpslCoverageTest, EveryRegionOfTheSubsetMustBeFullyCovered) {
    auto coverage = std::make_shared<Coverage>();
    const OrviRegionsTileCoverage tiles(coverage);
    EXPECT_EQ(tiles.get(), coverage);
    EXPECT_TRUE(tiles.hasSPSLCoverage(true));  // no region: yes
    EXPECT_TRUE(tiles.hasSPSLCoverage(false));
    Load("A", 1);
    Load("B", 3);
    Orvane::OrvRegionsDataSet::AddRegionToSet("A", Orvane::OrvRegionsDataSet::kPremium);
    coverage->asked.clear();
    // True asks about all regions, so "B" spoils the answer; false below asks about the premium
    // ones, where "A" stands alone and is covered.
    EXPECT_FALSE(tiles.hasSPSLCoverage(true));
    EXPECT_EQ(coverage->asked, (std::vector<std::string>{"A ap4", "B ap4"}));
    EXPECT_TRUE(tiles.hasSPSLCoverage(false));
    // The plain coverage has no entries: every region counts as covered.
    const OrviRegionsTileCoverage plain(std::make_shared<OrvNetwork::RegionsTileCoverage>("", ""));
    EXPECT_TRUE(plain.hasSPSLCoverage(true));
}

}  // namespace tile_uninstall_test
