#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

using mwc::RemoteConfigController;
using testsupport::LoopbackServer;
using testsupport::Reply;

Reply Json(int code, const std::string& body) {
    return {testsupport::RawAnswer(code, body, "Content-Type: application/json\r\n")};
}

std::shared_ptr<vmh::Net::NetworkManager> Manager() {
    static const auto manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    return manager;
}

// Sent after everything queued on the shared queue, to see it all handled.
struct QueueDrained {};

// A controller in a temporary folder counting the change events on the bus.
// The bus is the process's: each test starts and ends with the shared queue
// drained, so that an earlier test's late announcement is never counted as
// this one's.
class RemoteConfigControllerTest : public testing::Test {
protected:
    void SetUp() override {
        DrainSharedQueue();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        // The loopback server here speaks plain http.
        vmh::Net::SetTransportSettings({"", true});
        subscriber.subscribe<mwc::RemoteConfigNotifications::RemoteConfigChanged>(
            [this](const auto&) { ++changes; });
        controller = std::make_unique<RemoteConfigController>(folder.path().string(),
                                                              OrviBus::GetSharedBus(), Manager());
    }
    void TearDown() override {
        controller.reset();
        DrainSharedQueue();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    static void DrainSharedQueue() {
        auto drained = std::make_shared<std::atomic<bool>>(false);
        orv_bus::Detail::OrvPublisher marker(*OrviBus::GetSharedBus(),
                                             orv_bus::Detail::kSharedQueue);
        ASSERT_TRUE(marker.send(QueueDrained{}, [drained] { drained->store(true); }));
        ASSERT_TRUE(testsupport::Eventually([&] { return drained->load(); }));
    }

    void PointAt(const LoopbackServer& server) {
        Orvane::OrvNetworkSettings::GetInstance().SetServerURL(Orvane::SERVICE_MAIN,
                                                               UNI::String(server.Url("/")));
    }

    testsupport::TempDir folder;
    orv_bus::Detail::OrvSubscriber subscriber{*OrviBus::GetSharedBus()};
    std::atomic<int> changes{0};
    std::unique_ptr<RemoteConfigController> controller;
};

TEST_F(RemoteConfigControllerTest, StartsFromTheBuiltInDefaults) {
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "20000");
    EXPECT_EQ(controller->GetValueForKey("all_map_update_inteval"), "2592000");
    EXPECT_EQ(controller->GetValueForKey("udc_config_timeout"), R"({"PrivacySettings":86400})");
    EXPECT_EQ(controller->GetValueForKey("server_utc_time"), "server_utc_time");
    EXPECT_EQ(controller->GetValueForKey("unknown"), "");
    EXPECT_EQ(RemoteConfigController::GetDefaultValueForKey("max_parallel_requests"), "1");
    EXPECT_EQ(RemoteConfigController::GetDefaultValueForKey("unknown"), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "settings"));
    EXPECT_EQ(controller->CacheFolder(), folder.path().string() + "/settings/");
}

TEST_F(RemoteConfigControllerTest, RequestsTheMainServerWithTheLanguage) {
    LoopbackServer server([](const auto&) { return Json(200, R"({"settings_list":[]})"); });
    PointAt(server);
    Orvane::OrvNetworkSettings::GetInstance().SetDeveloperToken(UNI::String("dev-token"));
    controller->Configure("pt br");
    EXPECT_EQ(controller->RequestURL(),
              server.Url("/") + "api/v4/mobile_app/config?language=pt%20br");
    ASSERT_TRUE(controller->RequestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return server.Requests().size() == 1; }));
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v4/mobile_app/config?language=pt%20br");
    EXPECT_EQ(request.Header("X-Orvane-Developer-Token"), "dev-token");
}

TEST_F(RemoteConfigControllerTest, WithoutAMainServerNothingIsAsked) {
    EXPECT_FALSE(controller->RequestConfiguration());
    EXPECT_EQ(controller->RequestURL(), "");
}

TEST_F(RemoteConfigControllerTest, AnswerReplacesTheValuesAndAnnouncesOnce) {
    LoopbackServer server([](const auto&) {
        return Json(200, R"({"settings_list":[
            {"key":"sso_login_url","value":"https://login.example.net/"},
            {"key":"sso_login_url","value":"second"},
            {"key":"extra","value":"1"},
            {"key":7,"value":"skipped"},
            {"key":"max_tiles_number","value":"500"}]})");
    });
    PointAt(server);
    ASSERT_TRUE(controller->RequestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return changes.load() == 1; }));
    EXPECT_EQ(controller->GetValueForKey("sso_login_url"), "https://login.example.net/");
    EXPECT_EQ(controller->GetValueForKey("extra"), "1");
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "500");
    // Keys the answer lacks become empty, the parallel-request limit excepted.
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "");
    EXPECT_EQ(controller->GetValueForKey("max_parallel_requests"), "1");
}

struct AnswerCase {
    const char* name;
    int status;
    const char* body;
};

class RemoteConfigDroppedAnswerTest : public RemoteConfigControllerTest,
                                      public testing::WithParamInterface<AnswerCase> {};

TEST_P(RemoteConfigDroppedAnswerTest, LeavesTheValuesAlone) {
    const AnswerCase c = GetParam();
    LoopbackServer server([c](const auto&) { return Json(c.status, c.body); });
    PointAt(server);
    ASSERT_TRUE(controller->RequestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return server.Requests().size() == 1; }));
    // A second controller's answer from a good server shows the first was handled.
    LoopbackServer good([](const auto&) { return Json(200, R"({"settings_list":[]})"); });
    PointAt(good);
    RemoteConfigController other(folder.path().string(), OrviBus::GetSharedBus(), Manager());
    ASSERT_TRUE(other.RequestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return changes.load() >= 1; }));
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "90");
}

const AnswerCase kDropped[] = {
    {"ServerError", 500, R"({"settings_list":[]})"},
    {"NotJson", 200, "settings"},
    {"NotAnObject", 200, "[1,2]"},
};

INSTANTIATE_TEST_SUITE_P(Answers, RemoteConfigDroppedAnswerTest, testing::ValuesIn(kDropped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigControllerTest, ServerTimeAloneIsNoChangeButAMissingKeyIsOne) {
    RemoteConfigController::Values all = controller->GetValues();
    all["server_utc_time"] = "2026-12-18T10:00:00Z";
    EXPECT_FALSE(controller->ApplyAnswer(all));
    EXPECT_EQ(controller->GetValueForKey("server_utc_time"), "2026-12-18T10:00:00Z");
    EXPECT_EQ(changes.load(), 0);
    // A missing key is emptied; a tile limit missing keeps its value.
    all.erase("uds_timeout");
    all.erase("max_tiles_number");
    EXPECT_TRUE(controller->ApplyAnswer(all));
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "");
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "20000");
    // Emptied again: still counted as a change.
    EXPECT_TRUE(controller->ApplyAnswer(all));
    ASSERT_TRUE(testsupport::Eventually([&] { return changes.load() == 2; }));
}

}  // namespace
