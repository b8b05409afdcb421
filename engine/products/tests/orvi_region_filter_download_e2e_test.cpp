// The region filter's regions download end to end on the started engine:
// the engine configured with the loopback HTTPS fake as its main service and
// started with the products hooks, its own region filter configured from the
// app's parameters over the download library's own regions downloader. The
// embedded archive goes in first, then each group's served archive; the
// region data set then knows the served codes, and the next download asks
// with their dates and is told nothing is newer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/products/orvi_products_hooks.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_regions_data_set.h"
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

// The engine as the app starts it: the products hooks registered, the main
// service on the loopback HTTPS fake, configured and started. The region
// filter is the one the start made; the test stands for the app in
// configuring it with the app's request parameters.
class RegionFilterDownload : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        OrvRegionsDataSet::UninstallAllRegions();
        before_ = Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath();
        vmh::Net::SetTransportSettings({authority_.pemPath, false});
        OrviRegisterProductsHooks();
        // The embedded data folder under the app's home, one of its own so
        // that no other test's region files are read; configuring the engine
        // makes it and registers it as the installed tile data set.
        Quenmar::setDefaultParameters(
            {{"applicationMode", host::SettingValue::Integer(2)},
             {"regionFilterDownloadUpdate", host::SettingValue::Bool(true)},
             {"embeddedDataPath", host::SettingValue::String("/Library/RegionDownloadCharts")},
             {"plotterRegionsPath", host::SettingValue::String(plotter_.path().string())}});
        Quenmar::configure(R"({"platform":"ios","server_url":")" + server_.Url("/") + "\"}");
        Quenmar::start();
    }
    void TearDown() override {
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        host::main_queue::runUntilIdle();
        OrvRegionsDataSet::UninstallAllRegions();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        if (before_.empty()) {
            settings.UnloadEmbeddedDataPath();
        } else {
            settings.SetEmbeddedDataPath(before_);
        }
        std::error_code ignored;
        fs::remove_all(fs::path(quenmar_test::Home()) / "Library/RegionDownloadCharts", ignored);
        vmh::Net::SetTransportSettings({});
    }
    // The region archive requests the service received, in order.
    std::vector<testsupport::ReceivedRequest> RegionRequests() const {
        std::vector<testsupport::ReceivedRequest> regions;
        for (const auto& request : server_.Requests()) {
            if (request.path == kRegionsPath) regions.push_back(request);
        }
        return regions;
    }

    static constexpr const char* kRegionsPath = "/api/v4//regions";
    testsupport::TestAuthority authority_;
    std::unique_ptr<testsupport::TestCertificate> certificate_ =
        testsupport::TestCertificate::ForLoopback(authority_);
    testsupport::LoopbackServer server_{certificate_.get()};
    testsupport::TempDir plotter_;
    testsupport::TempDir bundle_;
    UNI::String before_;
};

TEST_F(RegionFilterDownload,
       EmbeddedThenServedArchivesInstallAndTheNextDownloadAsksWithTheirDates) {
    ASSERT_TRUE(Quenmar::isStarted());
    const fs::path plotter = plotter_.path();
    const fs::path bundle = bundle_.path();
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
    server_.On("GET", kRegionsPath, [&](const testsupport::ReceivedRequest& r) {
        const bool plotterGroup = testsupport::QueryParameter(r.query, "gid") == "1";
        if (!r.Header("If-Modified-Since").starts_with("Thu, 01 Jan 1970") &&
            !r.Header("If-Modified-Since").starts_with("Fri, 01 Mar 2024")) {
            return testsupport::TextAnswer(304, "");
        }
        return plotterGroup ? plotterArchive : appArchive;
    });

    const auto filter = Quenmar::getRegionFilterInstance();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->isFeatureFiltered(OrviRegionFilter::kDownloadUpdate));
    const auto delegate = std::make_shared<LoadedRegions>();
    filter->setDelegate(delegate);
    const host::SettingValue::Dictionary parameters = {
        {"appName", host::SettingValue::String("Brisel")},
        {"appVersion", host::SettingValue::String("4.2")},
        {"language", host::SettingValue::String("en")},
        {"applicationToken", host::SettingValue::String("app-token")},
        {"serverUrl", host::SettingValue::String(server_.Url("/"))},
        {"embeddedRegionsPath", host::SettingValue::String((bundle / "RPDs.zip").string())},
        // 1 March 2024 00:00:00 UTC.
        {"embeddedRegionsDate", host::SettingValue::Date({1709251200.0})},
    };
    ASSERT_TRUE(filter->configureWithRequestParameters(parameters));
    ASSERT_TRUE(filter->downloadRegions());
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
    ASSERT_TRUE(host::main_queue::runUntil([&] { return filter->downloadRegions(); },
                                           testsupport::kGenerousWait));
    ASSERT_TRUE(host::main_queue::runUntil([&] { return RegionRequests().size() == 4; },
                                           testsupport::kGenerousWait));
    std::vector<std::string> since;
    const auto requests = RegionRequests();
    for (std::size_t i = 2; i < requests.size(); ++i) {
        since.push_back(testsupport::QueryParameter(requests[i].query, "gid").value_or("") + " " +
                        requests[i].Header("If-Modified-Since"));
    }
    std::sort(since.begin(), since.end());
    EXPECT_EQ(since, (std::vector<std::string>{"0 Fri, 08 Mar 2024 08:00:00 GMT",
                                               "1 Sat, 09 Mar 2024 09:00:00 GMT"}));
    filter->setDelegate({});
}

}  // namespace region_filter_download_e2e_test
