// A chart download end to end: the platform powered up by vmh_init (which
// starts the tile manager that ITileManager_Get answers), a tiles data
// downloader made as the download subsystem makes it, with its settings read
// from the engine's network settings whose charts service is the HTTPS fake
// on 127.0.0.1, downloading an area into the internal data folder. Its own
// program: the platform's power-up mounts the file system over the
// program's folders for good.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/orv_network_settings.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/vmh/vmh_initializer.h"
#include "engine/products/e2e/tests/products_e2e_folders.h"
#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tests/support/tiles_recording_callbacks.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_tile_manager.h"
#include "tests/support/service_fakes.h"
#include "tests/support/temp_dir.h"

namespace products_download_e2e_test {

using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Downloader = TilesDataDownloader::TilesDataDownloader;
using Status = Downloader::eTilesDownloadStatus;

// The settings as the download subsystem supplies them: the engine's network
// settings, and the internal data folder's "data/tmp/".
class EngineChartFilesSettings : public TilesDataDownloader::INetworkSettings {
public:
    std::string GetServiceURL() override {
        UNI::String url;
        Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(Orvane::SERVICE_CHARTS, url);
        return url.cString();
    }
    std::string GetUserAgent() override {
        UNI::String agent;
        Orvane::OrvNetworkSettings::GetInstance().GetUserAgent(agent);
        return agent.cString();
    }
    std::string GetJWTToken() override {
        UNI::String token;
        Orvane::OrvNetworkSettings::GetInstance().GetJWTToken(token);
        return token.cString();
    }
    std::string GetGUID() override {
        UNI::String guid;
        Orvane::OrvNetworkSettings::GetInstance().GetGUID(guid);
        return guid.cString();
    }
    // The value from SYC_env_get is the caller's to free, which happens once it has been copied
    // into the path. An unset variable counts as empty and gives "/data/tmp/".
    std::string GetDownloadPath() override {
        char* folder = SYC_env_get("INTERNAL_DATA_PATH");
        const std::string path = std::string(folder != nullptr ? folder : "") + "/data/tmp/";
        std::free(folder);
        return path;
    }
};

// The tile installer's share of the store: what it installed, and each file
// taken out of the store once installed.
class InstallerCoverage : public TilesDataDownloader::TilesCoverage {
public:
    bool IsTileInstalled(unsigned int mapId) const override {
        std::lock_guard lock(mMutex);
        return mInstalled.count(mapId) != 0;
    }
    // The tile is marked installed before it leaves the store, so there is no moment at which it
    // is neither stored nor installed. The lock ends before Remove because the mutex is not
    // recursive: a call from the base class back into IsTileInstalled would otherwise deadlock.
    void Install(const TilesDataDownloader::CoverageTileInfo& tile) {
        {
            std::lock_guard lock(mMutex);
            mInstalled.insert(tile.mapId);
        }
        Remove(tile);
    }

private:
    mutable std::mutex mMutex;
    std::set<unsigned int> mInstalled;
};

// The context is the vector given at registration. The message is copied, so the test can read it
// after the notification has returned.
void OnDownload(const TM_download_notification_type* message, void* context) {
    static_cast<std::vector<TM_download_notification_type>*>(context)->push_back(*message);
}

// A file that cannot be opened reads as an empty string, which matches none of the expected
// contents and so fails the comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using productse2e::DataFolders;

TEST(ProductsDownloadEndToEnd, AnAreaDownloadsOnceAndAMissingRoutingGraphIsAskedFor) {
    // The first call creates the folders and sets the two path variables, so it has to come before
    // vmh_init mounts the file system over them.
    const testsupport::TempDir& data = DataFolders().data;
    vmh::vmh_initializer::vmh_init();
    const std::shared_ptr<Velmarsh::TileManager::ITileManager> tiles =
        Velmarsh::TileManager::ITileManager_Get();
    ASSERT_NE(tiles, nullptr);

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fake(authority);
    // The fake's certificate comes from the test's own authority, so the transport gets that
    // authority's PEM file before any request is sent.
    vmh::Net::SetTransportSettings({authority.pemPath, false});
    // The user's identifier names the file collection.
    fake.AddUser(
        {"skipper@example.org", "secret", fake.ChartFilesGuid(), "full", "Skipper", 7, false});
    // These settings are a process-wide singleton. They are reset here to start from a known
    // state, and again at the end so that no fake address or token stays behind.
    Orvane::OrvNetworkSettings& network = Orvane::OrvNetworkSettings::GetInstance();
    network.Reset();
    ASSERT_TRUE(
        network.SetServerURL(Orvane::SERVICE_CHARTS, UNI::String(fake.ChartFilesUrl().c_str())));
    network.SetAppInfo("ios", "com.example.brisel", "3.1", "device-1", "Brisel", "Phone");
    // The token's expiry is counted from the fake's fixed clock, not from the real time, and lies
    // one hour ahead of it.
    ASSERT_TRUE(network.SetJWTToken(UNI::String(
        fake.LoginToken("skipper@example.org", testsupport::kFakeNowSeconds + 3600).c_str())));
    // The expected bodies are keyed by file name, since the reports are not assumed to come in any
    // order. The second body, at 70000 bytes, is larger than 64 KiB (65536), so it exercises more
    // than a tiny transfer.
    const std::map<std::string, std::string> contents = {
        {tmtest::ChartFilesFixture::TileFile(1, 132, 80, "").fileName, "first chart"},
        {tmtest::ChartFilesFixture::TileFile(2, 133, 81, "").fileName, std::string(70000, 's')},
        {tmtest::ChartFilesFixture::TileFile(3, 136, 80, "").fileName, "third"},
    };
    std::uint32_t mapId = 1;
    // Map ids 1 to 3 and these coordinates must pair up as in the table above, because contents.at
    // throws for a name that is not there. The MD5 is computed after the content is replaced, so
    // that it describes the bytes served.
    for (const auto& [x, y] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{132, 80}, {133, 81}, {136, 80}}) {
        testsupport::FakeChartFile file = tmtest::ChartFilesFixture::TileFile(mapId++, x, y, "");
        file.content = contents.at(file.fileName);
        file.md5 = tmtest::ChartFilesFixture::Md5Of(file.content);
        fake.AddChartFile(file);
    }

    {
        auto manager = std::make_shared<vmh::Net::NetworkManager>(
            std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        auto tokens = std::make_shared<nettest::CountingTokenSource>(manager);
        auto store = std::make_shared<InstallerCoverage>();
        Downloader downloader(std::make_shared<EngineChartFilesSettings>(), store, tokens);
        // Dividing the charts' coordinates by four gives the two cells joined here: 132 and 133
        // fall in column 33, 136 in column 34, and 80 and 81 both in row 20.
        BoundingBox area = TilesDataDownloader::TilesCoverage::GetBoundingBox({33, 20});
        area.Add(TilesDataDownloader::TilesCoverage::GetBoundingBox({34, 20}));

        tmtest::RecordingCallbacks first;
        Downloader::TilesDownloadControlBlockSt block = first.MakeControlBlock();
        // The capture copies the recorder's callback before the assignment replaces it, so report
        // calls the recorder and not this lambda again. The store is captured by reference and
        // must outlive the download.
        block.onTileDownloaded = [&, report = block.onTileDownloaded](
                                     TilesDataDownloader::CoverageTileInfo& tile,
                                     const std::string& stored,
                                     Downloader::eTileDownloadResult result) {
            // The installer installs what arrived, as the download subsystem does.
            if (result == Downloader::eTileDownloadResult::downloaded) store->Install(tile);
            // Reported after the install, so a tile the recorder has heard of is already marked as
            // installed in the store.
            report(tile, stored, result);
        };
        const auto request =
            downloader.DownloadArea(area, TilesDataDownloader::SubscriptionType::Standard,
                                    TilesDataDownloader::DownloadContentType::Flag15, block);
        ASSERT_TRUE(first.WaitForCompletion());
        const auto reports = first.Tiles();
        ASSERT_EQ(reports.size(), 3u);
        // Three reports alone could include the same file twice; the set of names shows that they
        // are three different files.
        std::set<std::string> names;
        for (const auto& report : reports) {
            SCOPED_TRACE(report.tile.fileName);
            names.insert(report.tile.fileName);
            EXPECT_EQ(report.result, Downloader::eTileDownloadResult::downloaded);
            EXPECT_EQ(ReadFile(data.path() / "data" / "tmp" / report.storedFile),
                      contents.at(report.tile.fileName));
        }
        EXPECT_EQ(names.size(), 3u);
        EXPECT_EQ(first.Completions()[0].downloadedCount, 3u);

        // Asked again, the area is known and its files installed: nothing to fetch.
        const std::size_t sent = fake.ChartFiles().Requests().size();
        tmtest::RecordingCallbacks second;
        const auto again = downloader.DownloadArea(
            area, TilesDataDownloader::SubscriptionType::Standard,
            TilesDataDownloader::DownloadContentType::Flag15, second.MakeControlBlock());
        ASSERT_TRUE(second.WaitForCompletion());
        // The run goes straight from fetching the list to finished, with no downloading state
        // between, because no tile is left to fetch.
        EXPECT_EQ(second.Statuses(), (std::vector<std::pair<Status, Status>>{
                                         {Status::created, Status::fetchingList},
                                         {Status::fetchingList, Status::finished}}));
        EXPECT_EQ(second.Completions()[0].tilesCount, 0u);
        EXPECT_TRUE(second.Tiles().empty());
        // An unchanged request count shows that the known area was not even asked for its list
        // again.
        EXPECT_EQ(fake.ChartFiles().Requests().size(), sent);
        // Shut down while the callbacks, store and token source still exist, and before the
        // settings they use are reset below.
        downloader.Shutdown();
    }

    // No routing-graph tile covers the viewport: its box is asked for, flat.
    std::vector<TM_download_notification_type> heard;
    // Registration and removal use the same function and context pair, and the vector outlives
    // both. The notification has to arrive before ProcessNewViewport returns, since the callback
    // is removed right after it.
    ASSERT_EQ(TM_notification_download_register(&OnDownload, &heard), TM_NOTIFICATION_ADDED);
    tiles->ProcessNewViewport(BoundingBox(-1000, -2000, 3000, 4000));
    TM_notification_download_unregister(&OnDownload, &heard);
    ASSERT_EQ(heard.size(), 1u);
    // The box was built as west, south, east, north, and the message carries the same four values
    // under their own names: -1000, -2000, 3000, 4000.
    EXPECT_EQ(heard[0].kind, 0);
    EXPECT_EQ(heard[0].north, 4000);
    EXPECT_EQ(heard[0].east, 3000);
    EXPECT_EQ(heard[0].south, -2000);
    EXPECT_EQ(heard[0].west, -1000);

    // The transport must stop pointing at the authority's PEM file, which belongs to this test,
    // and the platform is powered down last.
    network.Reset();
    vmh::Net::SetTransportSettings({});
    vmh::vmh_initializer::vmh_deinit();
}

}  // namespace products_download_e2e_test
