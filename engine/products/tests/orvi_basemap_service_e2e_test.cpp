// The basemap downloader of the programming interface over the download
// library's own basemaps downloader, end to end: the engine configured with
// the loopback HTTPS basemaps service as its main server and started; of
// two region codes' basemaps one is up to date and the other is described,
// downloaded, unpacked, installed and listed in "basemaps.cache" (read back
// by xmllint), and a plotter card's folder gets both basemaps' files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/plotter/orvi_transfer_item_info.h"
#include "engine/products/orvi_basemap_downloader.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/basemaps_service_fake.h"
#include "tests/support/child_process.h"
#include "tests/support/fixture_files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace basemap_service_e2e_test {

namespace fs = std::filesystem;
using testsupport::ReadFileText;
using testsupport::WriteFileText;

struct Calls final : chartBasemapDownloadDelegate {
    void chartBasemapDownloadDidStart() override { calls.push_back("start"); }
    void chartBasemapDownloadDidFinish() override { calls.push_back("finish"); }
    void chartBasemapDownloadDidAbort() override { calls.push_back("abort"); }
    void chartBasemapDownloadDidFinishWithNothingToDownload() override {
        calls.push_back("nothing");
    }
    void chartBasemapDownloadDidReceiveError(std::int32_t mask) override {
        calls.push_back("error " + std::to_string(mask));
    }
    void chartBasemapDownloadDidReceiveProgressUpdateWithTotalBytesToDownload(
        std::uint64_t, std::uint64_t) override {}
    void chartBasemapDownloadDidFinishInstall() override { calls.push_back("install finished"); }
    void chartBasemapDownloadDidInstallBasemap() override { calls.push_back("installed"); }
    void chartBasemapDownloadDidReceiveSizeWithTotalBytesToDownload(std::uint64_t) override {}
    std::vector<std::string> calls;
};

class BasemapDownloadEndToEnd : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        vmh::Net::SetTransportSettings({authority_.pemPath, false});
        Quenmar::setDefaultParameters({{"applicationMode", host::SettingValue::Integer(5)}});
        Quenmar::configure(R"({"platform":"ios","server_url":")" + service_.MainUrl() + "\"}");
        Quenmar::start();
        installed_ = dir_ / "basemaps";
        fs::create_directories(installed_);
    }
    void TearDown() override {
        downloader_.reset();
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        vmh::Net::SetTransportSettings({});
    }
    fs::path CacheFile() const {
        return fs::path(quenmar_test::Home()) / "Documents/Charts/temp" / "basemaps.cache";
    }
    void Make() {
        downloader_ = std::make_shared<OrviBasemapDownloader>();
        calls_ = std::make_shared<Calls>();
        downloader_->setBasemapDownloadDelegate(calls_);
        ASSERT_TRUE(downloader_->configureWithRequestParameters(
            {{"appName", host::SettingValue::String("Brisel")},
             {"appVersion", host::SettingValue::String("4.2")},
             {"applicationToken", host::SettingValue::String("app-token")},
             {"serverUrl", host::SettingValue::String(service_.MainUrl())},
             {"basemapInstallationPath", host::SettingValue::String(installed_.string())}}));
    }
    // An archive made by zip holding the files, each containing its name.
    std::string Archive(const std::vector<std::string>& files) {
        const fs::path folder = dir_ / ("zip" + std::to_string(++archives_));
        fs::create_directories(folder);
        std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-j", (folder / "a.zip").string()};
        for (const std::string& file : files) {
            WriteFileText(folder / file, "served " + file);
            argv.push_back((folder / file).string());
        }
        EXPECT_EQ(testsupport::RunProgram(argv).exitCode, 0);
        return ReadFileText(folder / "a.zip");
    }

    testsupport::TestAuthority authority_;
    testsupport::BasemapsServiceFake service_{authority_};
    testsupport::TempDir dir_;
    fs::path installed_;
    int archives_ = 0;
    std::shared_ptr<OrviBasemapDownloader> downloader_;
    std::shared_ptr<Calls> calls_;
};

TEST_F(BasemapDownloadEndToEnd, TheOutdatedBasemapIsInstalledAndCachedAndTheCardGetsBoth) {
    // "Old.zip" is installed at the served date, with its file there.
    WriteFileText(installed_ / "Old.qz2", "installed Old.qz2");
    fs::create_directories(CacheFile().parent_path());
    WriteFileText(CacheFile(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root>"
                  "<resource name=\"Old.zip\" last_update=\"2024-01-01T00:00:00Z\">"
                  "<file name=\"Old.qz2\"/></resource></root>");
    service_.AddBasemap("Old.zip", "2024-01-01T00:00:00Z", Archive({"Old.qz2"}), {"NO"});
    service_.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"World.qz2", "World.bp"}),
                        {"SE"});
    Make();

    ASSERT_TRUE(downloader_->downloadBasemapsForRegions({"NO", "SE"}));
    ASSERT_TRUE(host::main_queue::runUntil(
        [&] {
            const auto& c = calls_->calls;
            return std::find(c.begin(), c.end(), "install finished") != c.end() &&
                   std::find(c.begin(), c.end(), "finish") != c.end();
        },
        std::chrono::seconds(60)));
    EXPECT_NE(std::find(calls_->calls.begin(), calls_->calls.end(), "installed"),
              calls_->calls.end());
    EXPECT_EQ(std::count(calls_->calls.begin(), calls_->calls.end(), "start"), 1);
    EXPECT_EQ(service_.Logged(testsupport::BasemapsServiceFake::FilePath("Old.zip")).size(), 0u);
    EXPECT_EQ(service_.Logged(testsupport::BasemapsServiceFake::FilePath("World.zip")).size(), 1u);
    EXPECT_EQ(ReadFileText(installed_ / "World.qz2"), "served World.qz2");
    EXPECT_EQ(ReadFileText(installed_ / "Old.qz2"), "installed Old.qz2");

    const std::string cache = ReadFileText(CacheFile());
    EXPECT_NE(cache.find("name=\"World.zip\" last_update=\"2024-03-05T09:07:03Z\""),
              std::string::npos)
        << cache;
    EXPECT_NE(cache.find("name=\"Old.zip\""), std::string::npos) << cache;
    const auto lint =
        testsupport::RunProgram({"/usr/bin/xmllint", "--noout", CacheFile().string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;

    // A card without a cache gets both basemaps' files.
    testsupport::TempDir card;
    const auto items = downloader_->getToUpdateTilesList(card.path().string());
    ASSERT_TRUE(items.has_value());
    std::vector<std::string> paths;
    for (const auto& item : *items) {
        paths.push_back(fs::path(item->path()).filename().string());
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"Old.qz2", "World.bp", "World.qz2"}));
}

}  // namespace basemap_service_e2e_test
