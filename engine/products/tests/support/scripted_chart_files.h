#pragma once
// A chart-files client over a session manager whose transfers the test
// scripts (nothing leaves the process): the test sees every task handed
// over, decides how many run at once and ends each one with a status and a
// body. For the request kinds' rules (how many transfers, in what order,
// what an outcome becomes); the wire itself is checked against the HTTPS
// fake (chart_files_fixture.h).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/tests/support/scripted_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tiles_css_rest_client.h"
#include "tests/support/temp_dir.h"

namespace tmtest {

class ScriptedChartFiles {
public:
    // Never contacted: the scripted executor answers every task.
    static constexpr const char* kServiceUrl = "https://127.0.0.1:9/";
    static constexpr const char* kGuid = "collection";

    ScriptedChartFiles() {
        script->SetCapacity(100);
        settings->SetServiceURL(kServiceUrl);
        settings->SetUserAgent("Brisel/1.0 test");
        settings->SetJWTToken("token");
        settings->SetGUID(kGuid);
        settings->SetDownloadPath(downloads.path().string() + "/");
    }
    ~ScriptedChartFiles() {
        client.reset();
        tokens.reset();
        manager.reset();
    }
    ScriptedChartFiles(const ScriptedChartFiles&) = delete;
    ScriptedChartFiles& operator=(const ScriptedChartFiles&) = delete;

    static std::string Md5Of(std::string bytes) { return ChartFilesFixture::Md5Of(bytes); }
    static std::string FileUrl(const std::string& name) {
        return std::string(kServiceUrl) + "download/" + name;
    }

    std::shared_ptr<nettest::ExecutorScript> script = std::make_shared<nettest::ExecutorScript>();
    testsupport::TempDir downloads;
    std::shared_ptr<ChartFilesSettings> settings = std::make_shared<ChartFilesSettings>();
    std::shared_ptr<vmh::Net::NetworkManager> manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<nettest::ScriptedNetworkTasksExecutor>(script));
    std::shared_ptr<nettest::CountingTokenSource> tokens =
        std::make_shared<nettest::CountingTokenSource>(manager);
    std::shared_ptr<TilesDataDownloader::CSSRestClient> client =
        std::make_shared<TilesDataDownloader::CSSRestClient>(tokens, settings);
};

}  // namespace tmtest
