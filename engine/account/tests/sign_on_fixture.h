#pragma once
// The sign-on tests' world: the maker's services faked over HTTPS on
// 127.0.0.1 (TLS checks on, the test's own authority trusted), a private
// event bus whose status events are recorded in order, an in-memory record
// store, and a virtual clock behind both the token handler's timer and the
// engine's trusted time.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/bus/orv_event_bus.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/net/i_authentication_cache.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/platform/time/orv_get_current.h"
#include "tests/support/eventually.h"
#include "tests/support/service_fakes.h"

namespace signon_test {

using Msg = SSOController::sStatusChangeNotification;

// Seconds since the clock was made; also the trusted clock's monotonic
// source, so trusted time and the timer move together.
inline std::atomic<std::int64_t> gVirtualSeconds{0};
inline std::int64_t VirtualSeconds() { return gVirtualSeconds.load(); }

class VirtualClock : public Orvane::OrvTimerClock {
public:
    TimePoint Now() override {
        std::lock_guard lock(m_mutex);
        return TimePoint() + std::chrono::seconds(gVirtualSeconds.load());
    }
    void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                   TimePoint deadline) override {
        {
            std::lock_guard own(m_mutex);
            m_waiter = &wakeUp;
            m_waiterMutex = lock.mutex();
            if (Now_() >= deadline) return;
        }
        wakeUp.wait(lock);
    }
    // Moves time on and wakes the timer; the timer's own mutex is taken
    // first, so the wake-up cannot fall between its test and its wait.
    void Advance(std::int64_t seconds) {
        std::mutex* waiterMutex;
        std::condition_variable* waiter;
        {
            std::lock_guard own(m_mutex);
            gVirtualSeconds += seconds;
            waiterMutex = m_waiterMutex;
            waiter = m_waiter;
        }
        if (waiterMutex != nullptr) {
            std::lock_guard timer(*waiterMutex);
            waiter->notify_all();
        }
    }

private:
    TimePoint Now_() const { return TimePoint() + std::chrono::seconds(gVirtualSeconds.load()); }
    std::mutex m_mutex;
    std::condition_variable* m_waiter = nullptr;
    std::mutex* m_waiterMutex = nullptr;
};

// The fake record store.
class MemoryCache : public IAuthenticationCache {
public:
    bool LogData(UNI::String&) const override { return true; }
    bool LoadUserData(UNI::String& t) const override { return Load("user", t); }
    bool SaveUserData(const UNI::String& t) const override { return Save("user", t); }
    bool LoadAppData(UNI::String& t) const override { return Load("app", t); }
    bool SaveAppData(const UNI::String& t) const override { return Save("app", t); }
    bool LoadAppToken(UNI::String& t) const override { return Load("token", t); }
    bool SaveAppToken(const UNI::String& t) const override { return Save("token", t); }

    void Put(const std::string& record, const std::string& text) {
        std::lock_guard lock(m_mutex);
        m_records[record] = text;
    }
    std::string Get(const std::string& record) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_records.find(record);
        return it == m_records.end() ? std::string() : it->second;
    }

private:
    bool Load(const char* r, UNI::String& t) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_records.find(r);
        if (it == m_records.end()) return false;
        t = UNI::String(it->second);
        return true;
    }
    bool Save(const char* r, const UNI::String& t) const {
        std::lock_guard lock(m_mutex);
        if (t.empty()) {
            m_records.erase(r);
        } else {
            m_records[r] = t.toUtf8();
        }
        return true;
    }
    mutable std::mutex m_mutex;
    mutable std::map<std::string, std::string> m_records;
};

// The status events in the order the bus delivered them.
class EventLog {
public:
    explicit EventLog(orv_bus::Detail::OrvEventBus& bus) : m_subscriber(bus) {
        m_subscriber.subscribe<Msg>([this](const Msg& e) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(e.statusMsg);
        });
    }
    std::vector<int> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // True once `msg` was delivered `count` times.
    bool WaitFor(int msg, int count = 1) const {
        return testsupport::Eventually([&] {
            std::lock_guard lock(m_mutex);
            int n = 0;
            for (int e : m_events) n += e == msg;
            return n >= count;
        });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_events;
    orv_bus::Detail::OrvSubscriber m_subscriber;
};

inline const char* kDeviceId = "device-1";

class SignOnTest : public ::testing::Test {
protected:
    SignOnTest() : fake(authority) {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        gVirtualSeconds = 0;
        Orvane::OrvGetCurrent::SetSecondsSource(&VirtualSeconds);
        Orvane::OrvGetCurrent::SetUTCCurrentTime(
            Velmarsh::UTL::DateTime(static_cast<unsigned long>(testsupport::kFakeNowSeconds)));
        auto& s = Orvane::OrvNetworkSettings::GetInstance();
        s.Reset();
        s.SetClientID(UNI::String(Orvane::OrvNetworkSettings::_ORVANE_MOBILE));
        s.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(fake.MainUrl()));
        s.SetServerURL(Orvane::SERVICE_PROFILE, UNI::String(fake.AccountUrl()));
        s.SetServerURL(Orvane::SERVICE_CONTENT_SHARING, UNI::String(fake.ContentSharingUrl()));
        s.SetAppInfo("ios", "com.example.brisel", "7.1", kDeviceId, "Brisel", "phone");
        fake.AddUser({"ann@example.com", "pw", "guid-ann", "acc-ann", "Ann", 41, false});
        fake.AddUser({"bob@example.com", "pw", "guid-bob", "acc-bob", "", 42, true});
        manager = std::make_shared<vmh::Net::NetworkManager>(
            std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        bus = orv_bus::Detail::MakeOrvEventBus();
        log = std::make_unique<EventLog>(*bus);
        sync = std::make_unique<orv_bus::Detail::OrvPublisher>(*bus,
                                                               orv_bus::Detail::kSynchronousQueue);
    }
    ~SignOnTest() override {
        controller.reset();
        manager.reset();
        log.reset();
        sync.reset();
        bus.reset();
        Orvane::OrvGetCurrent::SetSecondsSource(nullptr);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    void Make(SSOController::eLoginMode mode = SSOController::kSSOLogin,
              SSOController::Options options = {}) {
        if (!options.timerClock) options.timerClock = &clock;
        if (!options.deviceGmtNow)
            options.deviceGmtNow = [] {
                return Velmarsh::UTL::DateTime(
                    static_cast<unsigned long>(testsupport::kFakeNowSeconds + gVirtualSeconds));
            };
        controller =
            std::make_unique<SSOController>(&cache, bus.get(), manager, mode, std::move(options));
    }
    bool Configure(const char* language = "en", const char* device = kDeviceId) {
        return controller->Configure(UNI::String("Brisel"), UNI::String("7.1"), UNI::String(device),
                                     UNI::String(fake.MainUrl()), UNI::String(language),
                                     Orvane::ORVNET_APP_PLATFORM_IOS, UNI::String("phone"),
                                     UNI::String("2.0"));
    }
    void Online() {
        NetController::ConnectionStatusType s;
        s.status = NetController::ConnectionStatusType::kConnected;
        sync->send(s);
    }
    void Offline() {
        NetController::ConnectionStatusType s;
        s.status = NetController::ConnectionStatusType::kNoConnection;
        sync->send(s);
    }
    void TrustedTimeKnown() {
        mw::sUtcNotification e;
        e.valid = true;
        e.utc = Velmarsh::UTL::DateTime(static_cast<unsigned long>(testsupport::kFakeNowSeconds));
        sync->send(e);
    }
    // Stored data of an earlier run under this configuration.
    void StoreAppData(const std::string& token = "stored_app_token") {
        cache.Put("app", "{\"name\":\"Brisel\",\"version\":\"7.1\",\"deviceID\":\"" +
                             std::string(kDeviceId) + "\",\"server\":\"" + fake.MainUrl() +
                             "\",\"language\":\"en\",\"sdkVersion\":\"2.0\"}");
        cache.Put("token", "{\"token\":\"" + token + "\"}");
    }
    // A controller of an earlier run's stored data, configured, with trusted
    // time known and online, once its bootstrap succeeded.
    void StartBootstrapped() {
        StoreAppData();
        Make();
        Configure();
        TrustedTimeKnown();
        Online();
        ASSERT_TRUE(log->WaitFor(Msg::kBootstrapSucceeded));
    }
    // Paths the main and account fakes were asked, in order.
    std::vector<std::string> Paths(testsupport::LoopbackServer& server) const {
        std::vector<std::string> paths;
        for (const auto& r : server.Requests()) paths.push_back(r.path);
        return paths;
    }
    // Signs Ann in with a service ticket; events up to kUserTokenAvailable.
    void SignInAnn() {
        fake.AddServiceTicket("ticket-ann", "ann@example.com");
        ASSERT_TRUE(controller->SetServiceTicket(UNI::String("https://app.example/sso"),
                                                 UNI::String("ticket-ann")));
        ASSERT_TRUE(log->WaitFor(Msg::kUserTokenAvailable));
    }
    UNI::String SettingsJwt() const {
        UNI::String jwt;
        Orvane::OrvNetworkSettings::GetInstance().GetJWTToken(jwt);
        return jwt;
    }

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fake;
    VirtualClock clock;
    MemoryCache cache;
    std::shared_ptr<vmh::Net::NetworkManager> manager;
    std::unique_ptr<orv_bus::Detail::OrvEventBus> bus;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<orv_bus::Detail::OrvPublisher> sync;
    std::unique_ptr<SSOController> controller;
};

// After a logout: what the main API received from request `mainBefore` on
// carries no token (an empty bearer at most: the consents read sends every
// header), and what the account service received from `accountBefore` on
// no authorisation at all. At least one request reached the main API.
inline void ExpectNoBearerSince(testsupport::MakerServicesFake& fakes, std::size_t mainBefore,
                                std::size_t accountBefore) {
    const auto main = fakes.Main().Requests();
    const auto account = fakes.Account().Requests();
    ASSERT_GT(main.size(), mainBefore);
    for (std::size_t i = mainBefore; i < main.size(); ++i) {
        const std::string authorization = main[i].Header("Authorization");
        EXPECT_TRUE(authorization.empty() || authorization == "Bearer ") << main[i].path;
    }
    for (std::size_t i = accountBefore; i < account.size(); ++i)
        EXPECT_TRUE(account[i].Header("Authorization").empty()) << account[i].path;
}

}  // namespace signon_test
