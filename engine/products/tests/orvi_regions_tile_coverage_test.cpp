// The regions tile coverage of the programming interface over a real remote
// configuration that asks a loopback server: it starts from the
// configuration's values and follows each new answer, in the one coverage
// object that the tiles manager holds.

#include "engine/products/orvi_regions_tile_coverage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/downloads/regions_tile_coverage.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orvi_regions_tile_coverage_test {

// A JSON string holding text.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The configuration server answers the two coverage values it is given;
// regions "A" and "B" are loaded (the process's region tables, emptied at
// both ends).
class RegionsTileCoverageFollowTest : public testing::Test {
protected:
    void SetUp() override {
        quenmar_test::Home();
        std::error_code ignored;
        std::filesystem::remove_all(OrviRemoteConfigurationManager::cacheFolder(), ignored);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        // The loopback server here speaks plain http.
        vmh::Net::SetTransportSettings({"", true});
        Orvane::OrvNetworkSettings::GetInstance().SetServerURL(Orvane::SERVICE_MAIN,
                                                               UNI::String(server.Url("/")));
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Load("A", 10);
        Load("B", 20);
    }
    void TearDown() override {
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    void Load(const char* code, double from) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(from, from, from + 2, from + 2)};
        const auto path = dir / (std::string(code) + ".erpd");
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
    }

    void Answer(const std::string& noFull, const std::string& partial) {
        const std::lock_guard lock(mutex);
        body = R"({"settings_list":[{"key":"no_full_coverage_regions","value":)" + Quoted(noFull) +
               R"(},{"key":"partial_coverage_regions","value":)" + Quoted(partial) + "}]}";
    }

    testsupport::TempDir dir;
    std::mutex mutex;
    std::string body = R"({"settings_list":[]})";
    testsupport::LoopbackServer server{[this](const testsupport::ReceivedRequest&) {
        const std::lock_guard lock(mutex);
        return testsupport::Reply{
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body};
    }};
};

TEST_F(RegionsTileCoverageFollowTest, EachNewConfigurationReachesTheSharedCoverage) {
    const auto remote = std::make_shared<OrviRemoteConfigurationManager>();
    const OrviRegionsTileCoverage tiles(remote);
    const std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage = tiles.get();
    ASSERT_TRUE(coverage);
    // The built-in values restrict nothing.
    EXPECT_TRUE(tiles.hasSPSLCoverage(true));
    EXPECT_TRUE(coverage->CheckRegionsWithCoverage("ap3", Orvane::OrvRegionsDataSet::kAll));

    // "B" lacks full "spsl" coverage; "ap3" covers nothing.
    Answer(R"({"ap4":["B"]})", R"({"ap3":[]})");
    ASSERT_TRUE(remote->requestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return !tiles.hasSPSLCoverage(true); }));
    EXPECT_FALSE(coverage->CheckRegionsWithCoverage("ap3", Orvane::OrvRegionsDataSet::kAll));
    EXPECT_EQ(tiles.get(), coverage);

    // The next answer lifts both.
    Answer(R"({"ap4":[]})", R"({"ap3":["A"]})");
    ASSERT_TRUE(remote->requestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return tiles.hasSPSLCoverage(true); }));
    ASSERT_TRUE(testsupport::Eventually([&] {
        return coverage->CheckRegionsWithCoverage("ap3", Orvane::OrvRegionsDataSet::kAll);
    }));
    EXPECT_FALSE(coverage->HasRegionCoverage("B", "ap3"));
}

TEST_F(RegionsTileCoverageFollowTest, ACoverageMadeAfterAnAnswerStartsFromIt) {
    Answer(R"({"ap4":["A"]})", "");
    const auto remote = std::make_shared<OrviRemoteConfigurationManager>();
    ASSERT_TRUE(remote->requestConfiguration());
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return remote->getValueForKey("no_full_coverage_regions") == R"({"ap4":["A"]})"; }));
    const OrviRegionsTileCoverage tiles(remote);
    EXPECT_FALSE(tiles.get()->HasRegionFullCoverage("A", "ap4"));
    EXPECT_FALSE(tiles.hasSPSLCoverage(true));
    // Without a configuration it starts empty and stays so.
    const OrviRegionsTileCoverage none(std::shared_ptr<OrviRemoteConfigurationManager>{});
    EXPECT_TRUE(none.hasSPSLCoverage(true));
}

}  // namespace orvi_regions_tile_coverage_test
