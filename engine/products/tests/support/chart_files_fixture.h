#pragma once
// The chart-files service as the downloader's tests reach it: the HTTPS fake
// of the maker's services on 127.0.0.1 (trusted through an authority made
// for the test, every check on), a signed-in user whose token the settings
// hand out, the session network manager over libcurl, a token source that
// counts 401 answers, and a download folder of the test's own.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "tests/support/service_fakes.h"
#include "tests/support/temp_dir.h"

namespace tmtest {

// Settings over the fake, each value settable while requests run.
class ChartFilesSettings : public TilesDataDownloader::INetworkSettings {
public:
    std::string GetServiceURL() override { return Get(mServiceUrl); }
    std::string GetUserAgent() override { return Get(mUserAgent); }
    std::string GetJWTToken() override { return Get(mToken); }
    std::string GetGUID() override { return Get(mGuid); }
    std::string GetDownloadPath() override { return Get(mDownloadPath); }

    void SetServiceURL(std::string value) { Set(mServiceUrl, std::move(value)); }
    void SetUserAgent(std::string value) { Set(mUserAgent, std::move(value)); }
    void SetJWTToken(std::string value) { Set(mToken, std::move(value)); }
    void SetGUID(std::string value) { Set(mGuid, std::move(value)); }
    void SetDownloadPath(std::string value) { Set(mDownloadPath, std::move(value)); }

private:
    std::string Get(const std::string& value) {
        const std::lock_guard<std::mutex> lock(mMutex);
        return value;
    }
    void Set(std::string& field, std::string value) {
        const std::lock_guard<std::mutex> lock(mMutex);
        field = std::move(value);
    }

    std::mutex mMutex;
    std::string mServiceUrl;
    std::string mUserAgent;
    std::string mToken;
    std::string mGuid;
    std::string mDownloadPath;
};

class ChartFilesFixture {
public:
    static constexpr const char* kUserAgent = "Brisel/1.0 test";
    static constexpr const char* kEmail = "skipper@example.org";

    ChartFilesFixture() : fake(authority) {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        fake.AddUser({kEmail, "secret", "guid-1", "acc-1", "Skipper", 7, false});
        settings->SetServiceURL(fake.ChartFilesUrl());
        settings->SetUserAgent(kUserAgent);
        settings->SetJWTToken(fake.LoginToken(kEmail, testsupport::kFakeNowSeconds + 3600));
        settings->SetGUID(fake.ChartFilesGuid());
        settings->SetDownloadPath(downloads.path().string() + "/");
    }
    ~ChartFilesFixture() {
        client.reset();
        manager.reset();
        vmh::Net::SetTransportSettings({});
    }
    ChartFilesFixture(const ChartFilesFixture&) = delete;
    ChartFilesFixture& operator=(const ChartFilesFixture&) = delete;

    // A file of the zoom-8 web-map tile (x, y), of content kind 2 (flag bit
    // 15), that the fake lists for every box touching that tile.
    static testsupport::FakeChartFile TileFile(std::uint32_t mapId, std::uint32_t x,
                                               std::uint32_t y, std::string content) {
        TilesDataDownloader::CoverageTileInfo named;
        named.fileName = TileKeyName('C', x, y, 8, ".GMP");
        const Velmarsh::Razurarez::Semicircles::BoundingBox box =
            TilesDataDownloader::GetBoundingBox(named);
        testsupport::FakeChartFile file;
        file.fileName = named.fileName;
        file.content = std::move(content);
        file.fileFlags = 0x8000;
        file.productIdentifier = 1;
        file.creationDay = 1;
        file.mapId = mapId;
        file.west = box.west;
        file.south = box.south;
        file.east = box.east;
        file.north = box.north;
        return file;
    }

    std::shared_ptr<TilesDataDownloader::CSSRestClient> MakeClient() {
        return std::make_shared<TilesDataDownloader::CSSRestClient>(tokens, settings);
    }

    static std::string Md5Of(std::string bytes) {
        return CalculateMD5(reinterpret_cast<unsigned char*>(bytes.data()),
                            static_cast<unsigned>(bytes.size()))
            .cString();
    }

    // A file served by the fake, listed with the digest of its content
    // unless the test gives another.
    void AddFile(testsupport::FakeChartFile file) {
        if (file.md5.empty()) file.md5 = Md5Of(file.content);
        fake.AddChartFile(std::move(file));
    }

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fake;
    testsupport::TempDir downloads;
    std::shared_ptr<ChartFilesSettings> settings = std::make_shared<ChartFilesSettings>();
    std::shared_ptr<vmh::Net::NetworkManager> manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    std::shared_ptr<nettest::CountingTokenSource> tokens =
        std::make_shared<nettest::CountingTokenSource>(manager);
    std::shared_ptr<TilesDataDownloader::CSSRestClient> client;
};

}  // namespace tmtest
