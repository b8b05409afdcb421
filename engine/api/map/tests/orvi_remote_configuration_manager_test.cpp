#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/shared_network_manager.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "host/foundation/host_notification_center.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace {

using testsupport::LoopbackServer;

// Counts "remoteConfigurationDidChange" per sending manager.
class RemoteConfigurationTest : public testing::Test {
protected:
    void SetUp() override {
        quenmar_test::Home();
        // The cache lives in the program's home: each test starts without it.
        std::error_code ignored;
        std::filesystem::remove_all(OrviRemoteConfigurationManager::cacheFolder(), ignored);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        // The loopback server here speaks plain http.
        vmh::Net::SetTransportSettings({"", true});
        host::NotificationCenter::defaultCenter().addObserver(
            this, kRemoteConfigurationDidChangeNotification, nullptr,
            [this](const host::Notification& n) {
                std::lock_guard lock(mutex);
                ++posts[n.object];
            });
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }
    int Posts(const void* sender) {
        std::lock_guard lock(mutex);
        return posts[sender];
    }
    int AllPosts() {
        std::lock_guard lock(mutex);
        int all = 0;
        for (const auto& [sender, count] : posts) all += count;
        return all;
    }

    std::mutex mutex;
    std::map<const void*, int> posts;
};

TEST(SharedNetworkManagerTest, EveryCallReturnsTheSameManager) {
    const auto first = SharedNetworkManager::GetNetworkManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(SharedNetworkManager::GetNetworkManager(), first);
}

TEST_F(RemoteConfigurationTest, WrappersShareTheManagerAndTheCacheFolder) {
    OrviRemoteConfigurationManager first;
    OrviRemoteConfigurationManager second;
    EXPECT_EQ(OrviRemoteConfigurationManager::cacheFolder(),
              quenmar_test::Home() + "/Library/RemoteConfigCache");
    EXPECT_TRUE(std::filesystem::is_directory(OrviRemoteConfigurationManager::cacheFolder()));
    // The shared manager is held by both wrappers and the holder.
    EXPECT_GE(SharedNetworkManager::GetNetworkManager().use_count(), 4);
}

TEST_F(RemoteConfigurationTest, ValueBeforeAnyAnswerIsTheBuiltInDefault) {
    OrviRemoteConfigurationManager manager;
    EXPECT_EQ(manager.getValueForKey("ugd_max_visibility_range"), "5");
    EXPECT_EQ(manager.getValueForKey("sso_login_url"), "");
    EXPECT_FALSE(manager.requestConfiguration());  // no main server set
}

TEST_F(RemoteConfigurationTest, NewConfigurationIsAnnouncedOncePerWrapper) {
    std::atomic<int> asked{0};
    LoopbackServer server([&asked](const testsupport::ReceivedRequest& request) {
        ++asked;
        const std::string body =
            R"({"settings_list":[{"key":"sso_login_url","value":"https://login.example.net/"}]})";
        (void)request;
        return testsupport::Reply{
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body};
    });
    Orvane::OrvNetworkSettings::GetInstance().SetServerURL(Orvane::SERVICE_MAIN,
                                                           UNI::String(server.Url("/")));
    auto first = std::make_unique<OrviRemoteConfigurationManager>();
    auto second = std::make_unique<OrviRemoteConfigurationManager>();
    ASSERT_TRUE(first->requestConfiguration());
    ASSERT_TRUE(testsupport::Eventually([&] { return AllPosts() == 2; }));
    EXPECT_EQ(Posts(first.get()), 1);
    EXPECT_EQ(Posts(second.get()), 1);
    EXPECT_EQ(first->getValueForKey("sso_login_url"), "https://login.example.net/");
    // The wrapper sends the engine's language.
    const std::string language = Orvane::OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
    EXPECT_EQ(server.Requests()[0].target, "/api/v4/mobile_app/config?language=" + language);
    // Gone wrappers hear nothing more.
    second.reset();
    first.reset();
    EXPECT_EQ(AllPosts(), 2);
}

}  // namespace
