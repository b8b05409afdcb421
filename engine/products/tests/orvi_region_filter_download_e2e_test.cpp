// The region filter's regions download end to end, with the download
// library's own regions downloader: configured from the app's parameters,
// the main service on the loopback HTTPS fake. The embedded archive goes in
// first, then each group's served archive; the region data set then knows
// the served codes, and the next download asks with their dates.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/region_kml.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace region_filter_download_e2e_test {

namespace fs = std::filesystem;
using Orvane::OrvRegionsDataSet;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An archive "<folder>/<name>" of one region file per code, made by zip.
void ZipRegions(const fs::path& archive, const std::vector<std::pair<std::string, double>>& codes) {
    testsupport::TempDir staging;
    for (const auto& [code, west] : codes) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(west, 10, west + 1, 11)};
        regionkml::WriteFile(staging / (code + ".erpd"), regionkml::Kml(spec));
    }
    const std::string command =
        "cd '" + staging.path().string() + "' && zip -q -X '" + archive.string() + "' *";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

struct LoadedRegions final : OrviRegionFilterDelegate {
    void orviRegionFilterDidLoadRegions(const std::vector<std::string>& codes) override {
        loaded.push_back(codes);
    }
    std::vector<std::vector<std::string>> loaded;
};

int CodeAt(double lat, double lon) {
    Orvane::OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return OrvRegionsDataSet().CheckPoint(p, UNI::String());
}

TEST(RegionFilterDownload, EmbeddedThenServedArchivesInstallAndTheNextDownloadAsksWithTheirDates) {
    quenmar_test::Home();
    OrvRegionsDataSet::UninstallAllRegions();
    testsupport::TestAuthority authority;
    const auto certificate = testsupport::TestCertificate::ForLoopback(authority);
    testsupport::LoopbackServer server(certificate.get());
    vmh::Net::SetTransportSettings({authority.pemPath, false});
    auto& network = Orvane::OrvNetworkSettings::GetInstance();
    network.Reset();
    network.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(server.Url("/")));

    testsupport::TempDir embedded;
    testsupport::TempDir plotter;
    testsupport::TempDir bundle;
    auto& settings = Orvane::OrvGlobalSettings::GetInstance();
    const UNI::String before = settings.GetEmbeddedDataPath();
    UNI::String appFolder(embedded.path().string() + "/");
    settings.SetEmbeddedDataPath(appFolder);
    ASSERT_TRUE(Orvane::OrvTile::AddDataSet(appFolder, Orvane::DataOrigin::Installed));
    Quenmar::setDefaultParameters(
        {{"applicationMode", host::SettingValue::Integer(2)},
         {"plotterRegionsPath", host::SettingValue::String(plotter.path().string())}});

    ZipRegions(bundle / "RPDs.zip", {{"EMB", 40}});
    const fs::path served = bundle / "served" / "RPDs.zip";
    const fs::path servedPlotter = bundle / "served" / "RPDs_Plotter.zip";
    fs::create_directories(served.parent_path());
    ZipRegions(served, {{"SRV", 50}});
    ZipRegions(servedPlotter, {{"PLT", 60}});
    const auto answer = [](const fs::path& archive, const std::string& date) {
        testsupport::Answer a = testsupport::TextAnswer(200, ReadAll(archive), "application/zip");
        a.headers.push_back({"Last-Modified", date});
        return a;
    };
    const testsupport::Answer appArchive = answer(served, "Fri, 08 Mar 2024 08:00:00 GMT");
    const testsupport::Answer plotterArchive =
        answer(servedPlotter, "Sat, 09 Mar 2024 09:00:00 GMT");
    server.On("GET", "/api/v4//regions", [&](const testsupport::ReceivedRequest& r) {
        const bool plotterGroup = testsupport::QueryParameter(r.query, "gid") == "1";
        if (!r.Header("If-Modified-Since").starts_with("Thu, 01 Jan 1970") &&
            !r.Header("If-Modified-Since").starts_with("Fri, 01 Mar 2024")) {
            return testsupport::TextAnswer(304, "");
        }
        return plotterGroup ? plotterArchive : appArchive;
    });

    {
        OrviRegionFilter filter(OrviRegionFilter::kDownloadUpdate,
                                std::make_shared<OrviRegionsFiller>());
        const auto delegate = std::make_shared<LoadedRegions>();
        filter.setDelegate(delegate);
        const host::SettingValue::Dictionary parameters = {
            {"appName", host::SettingValue::String("Brisel")},
            {"appVersion", host::SettingValue::String("4.2")},
            {"language", host::SettingValue::String("en")},
            {"applicationToken", host::SettingValue::String("app-token")},
            {"serverUrl", host::SettingValue::String(server.Url("/"))},
            {"embeddedRegionsPath", host::SettingValue::String((bundle / "RPDs.zip").string())},
            // 1 March 2024 00:00:00 UTC.
            {"embeddedRegionsDate", host::SettingValue::Date({1709251200.0})},
        };
        ASSERT_TRUE(filter.configureWithRequestParameters(parameters));
        ASSERT_TRUE(filter.downloadRegions());
        ASSERT_TRUE(host::main_queue::runUntil([&] { return delegate->loaded.size() == 2; },
                                               testsupport::kGenerousWait));
        EXPECT_EQ(delegate->loaded, (std::vector<std::vector<std::string>>{{"EMB"}, {"SRV"}}));
        EXPECT_EQ(CodeAt(10.5, 40.5), 4);
        EXPECT_EQ(CodeAt(10.5, 50.5), 4);
        EXPECT_TRUE(fs::exists(bundle / "RPDs.zip"));
        // The plotter group's archive may arrive after the app group's.
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] {
                return fs::exists(plotter / "Regions" / "PLT.erpd") &&
                       fs::exists(plotter / "regions.cache");
            },
            testsupport::kGenerousWait));
        const fs::path plotterCache = plotter / "regions.cache";
        EXPECT_EQ(std::system(("xmllint --noout '" + plotterCache.string() + "'").c_str()), 0);

        // The next download, once the first has ended, asks both groups with
        // the dates of what is installed; the service has nothing newer.
        ASSERT_TRUE(host::main_queue::runUntil([&] { return filter.downloadRegions(); },
                                               testsupport::kGenerousWait));
        ASSERT_TRUE(host::main_queue::runUntil([&] { return server.Requests().size() == 4; },
                                               testsupport::kGenerousWait));
        std::vector<std::string> since;
        const auto requests = server.Requests();
        for (std::size_t i = 2; i < requests.size(); ++i) {
            since.push_back(testsupport::QueryParameter(requests[i].query, "gid").value_or("") +
                            " " + requests[i].Header("If-Modified-Since"));
        }
        std::sort(since.begin(), since.end());
        EXPECT_EQ(since, (std::vector<std::string>{"0 Fri, 08 Mar 2024 08:00:00 GMT",
                                                   "1 Sat, 09 Mar 2024 09:00:00 GMT"}));
        host::main_queue::runUntilIdle();
    }
    host::main_queue::runUntilIdle();
    Quenmar::setDefaultParameters({});
    Orvane::OrvTile::RemoveDataSet(appFolder);
    OrvRegionsDataSet::UninstallAllRegions();
    if (before.empty()) {
        settings.UnloadEmbeddedDataPath();
    } else {
        settings.SetEmbeddedDataPath(before);
    }
    network.Reset();
    vmh::Net::SetTransportSettings({});
}

}  // namespace region_filter_download_e2e_test
