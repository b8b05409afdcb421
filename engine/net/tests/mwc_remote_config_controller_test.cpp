/*
 * Runs a RemoteConfigController against a local HTTPS fake and checks which answers change its
 * values, which event follows and what the cache file then holds. A test queues an answer, usually
 * with Answers, and calls Ask, which sends a request and blocks until an event on the shared bus
 * shows that the answer has been handled; the values and the file are looked at after that. The
 * bus, network settings, clock and cache cipher belong to the whole process, so SetUp and TearDown
 * keep one test's state from the next. The answer parser and the cipher's length rule are also
 * tested alone, without a controller.
 */
#include "engine/net/mwc_remote_config_controller.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/mwc_remote_config_format.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/tests/support/orv_get_current_testing.h"
#include "engine/platform/time/orv_get_current.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"
#include "tests/support/temp_dir.h"

namespace mwc_remote_config_controller_test {

using mwc::RemoteConfigController;
using Values = RemoteConfigController::Values;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Fake answers are registered under this path alone, while the request line also carries a query
// such as ?language=pt%20br.
constexpr char kConfigPath[] = "/api/v4/mobile_app/config";

// One manager serves every controller made here. The static is built on first use and keeps its
// own reference, so controller.reset() does not take the manager down too.
std::shared_ptr<vmh::Net::NetworkManager> Manager() {
    static const auto manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    return manager;
}

// The trusted clock does not move while a test runs.
std::int64_t FrozenSeconds() { return 5000; }

// Carries nothing: DrainSharedQueue needs only the completion callback it sends along with this
// event.
struct QueueDrained {};

// istreambuf_iterator skips no white space, which matters for enciphered bytes. A file that cannot
// be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lower-case hex of the leading bytes, high half first: "kv" with bytes 2 gives "6b76". The count
// must not exceed text.size().
std::string Hex(const std::string& text, std::size_t bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Where char is signed, a byte such as 0xc3 would be negative and index before the digits;
        // as unsigned it splits into 12 and 3, giving "c3".
        const auto c = static_cast<unsigned char>(text[i]);
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Every stored value with one changed: an answer that lists them all.
Settings AllBut(const Values& values, const std::string& key, const std::string& value) {
    // A key that is not stored adds nothing, so AllBut(values, "", "") lists the values just as
    // they are.
    Settings settings;
    for (const auto& [k, v] : values) settings.emplace_back(k, k == key ? value : v);
    return settings;
}

// A controller in a temporary folder asking the main service's fake over
// HTTPS (the test's authority trusted, every check on); the change and time
// events on the bus are counted. The bus and the trusted clock are the
// process's: each test starts and ends with the shared queue drained and
// the trusted time forgotten.
class RemoteConfigControllerTest : public testing::Test {
protected:
    void SetUp() override {
        Orvane::OrvGetCurrent::SetSecondsSource(&FrozenSeconds);
        Orvane::ForgetTrustedTimeForTests();
        // Events left over from earlier work are delivered before this test subscribes, so they
        // cannot be counted as its own.
        DrainSharedQueue();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        Orvane::OrvNetworkSettings::GetInstance().SetServerURL(Orvane::SERVICE_MAIN,
                                                               UNI::String(fakes.MainUrl()));
        // Subscribing comes before Make, so that no event of the new controller is missed.
        // Handlers may run on another thread than the test, hence the atomic counter here and the
        // mutex around times.
        subscriber.subscribe<mwc::RemoteConfigNotifications::RemoteConfigChanged>(
            [this](const auto&) { ++changes; });
        subscriber.subscribe<mw::sUtcNotification>([this](const mw::sUtcNotification& event) {
            std::lock_guard lock(mutex);
            times.push_back(event);
        });
        controller = Make();
    }
    void TearDown() override {
        // The controller goes before the drain, so that events it has posted are delivered within
        // this test and not in the next.
        controller.reset();
        DrainSharedQueue();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
        // The cipher belongs to the class, not to one controller, so a test that replaced it would
        // otherwise pass its key on to the next.
        RemoteConfigController::SetCacheCipher(RemoteConfigController::DefaultCacheKeyText(),
                                               RemoteConfigController::DefaultCacheIvText());
        Orvane::ForgetTrustedTimeForTests();
        Orvane::OrvGetCurrent::SetSecondsSource(nullptr);
    }

    // The folder is the same each time, so a controller made after controller.reset() starts from
    // the cache file its predecessor left.
    std::unique_ptr<RemoteConfigController> Make() {
        return std::make_unique<RemoteConfigController>(folder.path().string(),
                                                        OrviBus::GetSharedBus(), Manager());
    }

    // Posts a marker behind whatever is queued and waits for its callback; as the queue delivers
    // in order, earlier events have then reached their handlers. A failed ASSERT leaves only this
    // function, so the caller carries on.
    static void DrainSharedQueue() {
        // Shared with the callback, which may still run after the wait has given up and this
        // function has returned.
        auto drained = std::make_shared<std::atomic<bool>>(false);
        orv_bus::Detail::OrvPublisher marker(*OrviBus::GetSharedBus(),
                                             orv_bus::Detail::kSharedQueue);
        ASSERT_TRUE(marker.send(QueueDrained{}, [drained] { drained->store(true); }));
        ASSERT_TRUE(testsupport::Eventually([&] { return drained->load(); }));
    }

    // Goes through the synchronous queue, so DrainSharedQueue, which watches the shared one, says
    // nothing about these events.
    static void PublishStatus(std::uint32_t status) {
        orv_bus::Detail::OrvPublisher publisher(*OrviBus::GetSharedBus(),
                                                orv_bus::Detail::kSynchronousQueue);
        NetController::ConnectionStatusType event;
        event.status = status;
        publisher.send(event);
    }

    // What shows that an answer has been handled.
    enum class Expect {
        kChange,  // its change event
        kTime,    // its time event, with no change event
        // Neither: it is followed by an answer that changes only the server
        // time, whose time event then shows both were handled (the session
        // delivers its answers in order).
        kNothing,
    };

    // Asks once and waits until the answer has been handled.
    void Ask(Expect expect) {
        // The counts are taken before the request, so that whatever the answer causes shows as a
        // difference from them.
        const int changesBefore = changes.load();
        const std::size_t timesBefore = Times().size();
        const std::size_t asked = fakes.Main().Requests().size();
        ASSERT_TRUE(controller->RequestConfiguration());
        // The first request must have arrived before the marker's answer is queued, so that the
        // answer under test goes to the first request and the marker to the second.
        ASSERT_TRUE(fakes.Main().WaitForRequests(asked + 1));
        if (expect == Expect::kNothing) {
            // Each marker is a readable time unlike the one before: the first in a test ends in
            // 11Z, the second in 12Z. A repeated time would raise no event and the wait below
            // would run out. The seconds stay valid for up to 49 markers.
            const std::string marker = "2001-01-01T00:00:" + std::to_string(10 + ++markers) + "Z";
            // Built from the values held now, so that the server time is the only difference and
            // the marker itself causes no change event.
            Answers(AllBut(controller->GetValues(), "server_utc_time", marker));
            ASSERT_TRUE(controller->RequestConfiguration());
        }
        if (expect == Expect::kChange) {
            ASSERT_TRUE(
                testsupport::Eventually([&] { return changes.load() == changesBefore + 1; }));
            return;
        }
        // Both remaining cases expect one more time event: the answer's own for kTime, the
        // marker's for kNothing. Had an answer meant to do nothing set the clock as well, there
        // would be two. Each poll of Times drains the shared queue, so change events posted
        // earlier are counted before the comparison below.
        ASSERT_TRUE(testsupport::Eventually([&] { return Times().size() == timesBefore + 1; }));
        EXPECT_EQ(changes.load(), changesBefore);
    }

    static std::string Answer(const Settings& settings) {
        Json::Value root;
        // Made an array up front, so that empty settings still give an empty list and not a
        // missing one. Entries in an array, unlike members of an object, also let one key appear
        // twice in a fixed order.
        root["settings_list"] = Json::Value(Json::arrayValue);
        for (const auto& [key, value] : settings) {
            Json::Value entry;
            entry["key"] = key;
            entry["value"] = value;
            root["settings_list"].append(entry);
        }
        return Json::FastWriter().write(root);
    }

    void Answers(const Settings& settings) {
        // Queued for a single request, so each Ask is preceded by a fresh one.
        fakes.Main().Once("GET", kConfigPath, testsupport::JsonAnswer(200, Answer(settings)));
    }

    // The file appears only with a save, so tests take its absence as proof that nothing was
    // saved.
    std::filesystem::path CacheFile() const { return folder.path() / "settings" / "remote_config"; }

    std::vector<mw::sUtcNotification> Times() {
        // Drains before locking: the time handler takes the same mutex, so holding it here would
        // block the very delivery being waited for.
        DrainSharedQueue();
        std::lock_guard lock(mutex);
        return times;
    }

    testsupport::TestAuthority authority;
    // Built from authority, which therefore has to be declared first.
    testsupport::MakerServicesFake fakes{authority};
    testsupport::TempDir folder;
    std::atomic<int> changes{0};
    int markers = 0;
    std::mutex mutex;
    std::vector<mw::sUtcNotification> times;
    // After what its handler touches, so that it ends first.
    orv_bus::Detail::OrvSubscriber subscriber{*OrviBus::GetSharedBus()};
    // Declared last, so that it is destroyed before the folder, fakes and subscriber even if
    // TearDown did not reset it.
    std::unique_ptr<RemoteConfigController> controller;
};

TEST_F(RemoteConfigControllerTest, StartsFromTheBuiltInDefaults) {
    EXPECT_EQ(controller->GetValueForKey("ski_update_interval"), "3600");
    // The default of this key is its own name, which does not read as a time.
    EXPECT_EQ(controller->GetValueForKey("server_utc_time"), "server_utc_time");
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "20000");
    EXPECT_EQ(controller->GetValueForKey("all_map_update_inteval"), "2592000");
    EXPECT_EQ(controller->GetValueForKey("dfp_days_since_install_limit"), "2147483647");
    EXPECT_EQ(controller->GetValueForKey("udc_config_timeout"), R"({"PrivacySettings":86400})");
    EXPECT_EQ(controller->GetValueForKey("unknown"), "");
    // Still 28 after asking for an unknown key, so a look-up adds no entry.
    EXPECT_EQ(controller->GetValues().size(), 28u);
    EXPECT_EQ(RemoteConfigController::GetDefaultValueForKey("max_parallel_requests"), "1");
    EXPECT_EQ(RemoteConfigController::GetDefaultValueForKey("unknown"), "");
    EXPECT_EQ(std::string(RemoteConfigController::key_coverage_regions),
              "partial_coverage_regions");
    EXPECT_EQ(controller->CacheFolder(), folder.path().string() + "/settings/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "settings"));
    // The defaults are not written until an answer changes something.
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(RemoteConfigControllerTest, AsksTheMainServiceWithTheLanguageAndEveryHeader) {
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    // SetUp has already built the controller, so these values reach the request only if they are
    // read when it is made, not at construction.
    settings.SetDeveloperToken(UNI::String("dev-token"));
    settings.SetClientID(UNI::String(Orvane::OrvNetworkSettings::_ORVANE_MOBILE));
    settings.SetConfigurationToken(UNI::String("config-token"));
    settings.SetAppToken(UNI::String("app-token"));
    settings.SetJWTToken(UNI::String("a.b.c"));
    settings.SetAppInfo("ios", "net.example.brisel", "4.2", "device", "Brisel", "Boat");
    // The space shows that the query is percent-encoded: "pt br" has to become "pt%20br".
    controller->Configure("pt br");
    EXPECT_EQ(controller->RequestURL(),
              fakes.MainUrl() + "api/v4/mobile_app/config?language=pt%20br");
    Answers({{"uds_timeout", "45"}});
    Ask(Expect::kChange);
    const auto request = fakes.Main().Requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v4/mobile_app/config?language=pt%20br");
    EXPECT_EQ(request.Header("Authorization"), "Bearer a.b.c");
    // The first three texts given to SetAppInfo, joined by underscores; the other three stay out.
    EXPECT_EQ(request.Header("User-Agent"), "ios_net.example.brisel_4.2");
    EXPECT_EQ(request.Header("X-Orvane-Client-Id"), "ORVANE_MOBILE_APP");
    EXPECT_EQ(request.Header("X-Orvane-Developer-Token"), "dev-token");
    EXPECT_EQ(request.Header("X-Orvane-Configuration-Token"), "config-token");
    EXPECT_EQ(request.Header("X-Orvane-Mobile-App-Token"), "app-token");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
}

TEST_F(RemoteConfigControllerTest, WithoutAMainServerNothingIsAsked) {
    // Clears the main server's address that SetUp stored; the controller built with it stays in
    // use.
    Orvane::OrvNetworkSettings::GetInstance().Reset();
    EXPECT_FALSE(controller->RequestConfiguration());
    EXPECT_EQ(controller->RequestURL(), "");
    EXPECT_TRUE(fakes.Main().Requests().empty());
}

TEST_F(RemoteConfigControllerTest, OnlyTheTileLimitAnsweredPutsTheOtherKeysBackToTheirDefaults) {
    // max_parallel_requests moves off its default of 1, so that keeping the 3 can be told from
    // falling back.
    Answers({{"uds_timeout", "45"}, {"max_parallel_requests", "3"}, {"extra", "x"}});
    Ask(Expect::kChange);
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "45");
    EXPECT_EQ(controller->GetValueForKey("extra"), "x");

    Answers({{"max_tiles_number", "500"}});
    // The answer names one key, yet uds_timeout goes from 45 back to 90 and extra disappears,
    // while max_parallel_requests stays at 3: a missing key is reset unless it is one of the two
    // tile limits.
    Ask(Expect::kChange);
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "500");
    EXPECT_EQ(controller->GetValueForKey("max_parallel_requests"), "3");
    // Every other key reads as its default, not as an empty text; a key
    // without a default is gone.
    for (const auto& [key, value] : controller->GetValues()) {
        if (key == "max_tiles_number" || key == "max_parallel_requests") continue;
        EXPECT_EQ(value, RemoteConfigController::GetDefaultValueForKey(key)) << key;
    }
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "90");
    EXPECT_EQ(controller->GetValueForKey("extra"), "");
    const auto cached = mwc::remote_config::ReadCache(
        ReadBytes(CacheFile()), {RemoteConfigController::DefaultCacheKeyText(),
                                 RemoteConfigController::DefaultCacheIvText()});
    ASSERT_TRUE(cached.has_value());
    // The file holds the merged set, not just the key the last answer named.
    EXPECT_EQ(*cached, controller->GetValues());
}

TEST_F(RemoteConfigControllerTest, APartialAnswerThatLeavesEveryValueAsItWasIsNoChange) {
    // The keys it lacks are at their defaults already.
    Answers({{"uds_timeout", "90"}, {"max_tiles_number", "20000"}});
    Ask(Expect::kNothing);
    EXPECT_EQ(changes.load(), 0);
    // The marker's new server time is not saved either, so the file is still absent after both
    // answers.
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_EQ(controller->GetValueForKey("ski_update_interval"), "3600");
}

TEST_F(RemoteConfigControllerTest, AnAnswerThatOmitsTheTileLimitsKeepsThem) {
    // Both limits first leave their defaults of 20000 and 1, or a reset would look the same as
    // keeping them.
    Answers({{"max_tiles_number", "700"}, {"max_parallel_requests", "4"}});
    Ask(Expect::kChange);
    // Starts as the full 28 values with ugc_timeout changed, which gives Ask a change event to
    // wait for; taking out the two limits leaves 26 pairs.
    Settings rest = AllBut(controller->GetValues(), "ugc_timeout", "100");
    std::erase_if(rest, [](const auto& pair) {
        return pair.first == "max_tiles_number" || pair.first == "max_parallel_requests";
    });
    Answers(rest);
    Ask(Expect::kChange);
    EXPECT_EQ(controller->GetValueForKey("ugc_timeout"), "100");
    EXPECT_EQ(controller->GetValueForKey("max_tiles_number"), "700");
    EXPECT_EQ(controller->GetValueForKey("max_parallel_requests"), "4");
}

TEST_F(RemoteConfigControllerTest, OnlyTheServerTimeChangedSetsTheClockWithoutChangeOrSave) {
    // The defaults answered in full: no change, nothing saved.
    Answers(AllBut(controller->GetValues(), "", ""));
    Ask(Expect::kNothing);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    ASSERT_EQ(Times().size(), 1u);  // the marker's

    Answers(AllBut(controller->GetValues(), "server_utc_time", "2026-12-18T10:00:00Z"));
    Ask(Expect::kTime);
    EXPECT_EQ(controller->GetValueForKey("server_utc_time"), "2026-12-18T10:00:00Z");
    // With seven arguments DateTime takes the year first, then month, day, hour, minute and
    // second.
    const Velmarsh::UTL::DateTime expected(2026, 12, 18, 10, 0, 0, 0);
    // Exact equality works because FrozenSeconds returns 5000 both when the time is set and when
    // it is read, so none has passed.
    EXPECT_EQ(Orvane::OrvGetCurrent::GetUTCCurrentTime().second, expected);
    auto sent = Times();
    ASSERT_EQ(sent.size(), 2u);
    // Index 0 holds the first marker's event, 00:00:11, so the answer's own is at index 1.
    EXPECT_TRUE(sent[1].valid);
    EXPECT_EQ(sent[1].utc, expected);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));

    // The same time again sets nothing: the next event is the marker's.
    Answers(AllBut(controller->GetValues(), "", ""));
    Ask(Expect::kNothing);
    sent = Times();
    // In order: 00:00:11 from the first marker, the 2026 time, and 00:00:12 from the second
    // marker.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].utc, Velmarsh::UTL::DateTime(2001, 1, 1, 0, 0, 12, 0));
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_EQ(changes.load(), 0);
}

TEST_F(RemoteConfigControllerTest, AServerTimeThatDoesNotReadIsIgnored) {
    int round = 0;
    // In turn: no date at all, a space where the T belongs, month 13, no closing Z, and an empty
    // text.
    for (const char* text :
         {"yesterday", "2026-12-18 10:00:00Z", "2026-13-18T10:00:00Z", "2026-12-18T10:00:00", ""}) {
        SCOPED_TRACE(text);
        // Another value changes too, so that the answer shows as handled.
        Settings answer = AllBut(controller->GetValues(), "server_utc_time", text);
        for (auto& [key, value] : answer) {
            // Runs from 101 to 105, a new value each round, so each answer gives a change event
            // although its time is refused.
            if (key == "uds_timeout") value = std::to_string(100 + ++round);
        }
        fakes.Main().Once("GET", kConfigPath, testsupport::JsonAnswer(200, Answer(answer)));
        Ask(Expect::kChange);
        EXPECT_EQ(controller->GetValueForKey("uds_timeout"), std::to_string(100 + round));
        // The unreadable time is not stored, even though the rest of the same answer is.
        EXPECT_EQ(controller->GetValueForKey("server_utc_time"), "server_utc_time");
    }
    EXPECT_TRUE(Times().empty());
}

TEST_F(RemoteConfigControllerTest, TheFirstOfAKeyNamedTwiceCounts) {
    Answers({{"sso_login_url", "https://login.example.net/"}, {"sso_login_url", "second"}});
    Ask(Expect::kChange);
    EXPECT_EQ(controller->GetValueForKey("sso_login_url"), "https://login.example.net/");
}

// One answer the controller has to drop. The name becomes part of the test's name, so it must be
// unique and free of spaces and punctuation.
struct Dropped {
    const char* name;
    int status;
    const char* body;
};

// The 304 and 500 rows carry a body that is valid in itself and would move uds_timeout from 90 to
// 1, so the status has to stop them. The rows with 200 fail on the body: no JSON, a root that is
// no object, or text that ends early.
const Dropped kDropped[] = {
    {"NotModified", 304, R"({"settings_list":[{"key":"uds_timeout","value":"1"}]})"},
    {"ServerError", 500, R"({"settings_list":[{"key":"uds_timeout","value":"1"}]})"},
    {"NotJson", 200, "settings_list"},
    {"ArrayRoot", 200, R"([{"key":"uds_timeout","value":"1"}])"},
    {"TextRoot", 200, R"("uds_timeout")"},
    {"CutShort", 200, R"({"settings_list":[{"key":"uds_timeout","value":"1"})"},
};

class RemoteConfigDroppedAnswerTest : public RemoteConfigControllerTest,
                                      public testing::WithParamInterface<Dropped> {};

TEST_P(RemoteConfigDroppedAnswerTest, ChangesNothing) {
    const Dropped& c = GetParam();
    // Taken before Ask, whose marker changes the stored server time.
    const Values before = controller->GetValues();
    fakes.Main().Once("GET", kConfigPath, testsupport::JsonAnswer(c.status, c.body));
    Ask(Expect::kNothing);
    Values after = controller->GetValues();
    // Only the marker's server time differs.
    after["server_utc_time"] = before.at("server_utc_time");
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteConfigDroppedAnswerTest, testing::ValuesIn(kDropped),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry counts only when its key and value are both strings. A bad one is dropped without
// costing its neighbours, and an additional member, as in "e", does no harm.
TEST(RemoteConfigAnswerTest, SkipsEntriesThatAreNotTextPairs) {
    // Bytes that are no UTF-8 (a cut two-byte form, a surrogate) go in raw.
    const auto values = mwc::remote_config::ParseAnswer(std::string(R"({"settings_list":[
        {"key":"a","value":"1"},
        {"key":7,"value":"number key"},
        {"key":"b","value":500},
        {"key":"c"},
        "d",
        null,
        {"key":"e","value":"5","extra":true},
        {"key":"f","value":"caf\u00e9 \ud83d\udea2"},
        {"key":"g","value":")") + "\xc3\x28" + R"("},
        {"key":")" + "\xed\xa0\x80" + R"(","value":"surrogate"}]})");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (Values{{"a", "1"}, {"e", "5"}, {"f", "caf\xc3\xa9 \xf0\x9f\x9a\xa2"}}));
    // A root without a list, or with an object in its place, gives an empty set of values, which
    // is distinct from no result at all.
    EXPECT_EQ(mwc::remote_config::ParseAnswer("{}"), Values{});
    EXPECT_EQ(mwc::remote_config::ParseAnswer(R"({"settings_list":{"key":"a"}})"), Values{});
    // Brackets nested 100000 deep and left open must come back as no result, without an exception
    // or an exhausted stack.
    EXPECT_FALSE(mwc::remote_config::ParseAnswer(std::string(100000, '[')).has_value());
}

TEST_F(RemoteConfigControllerTest, TheCacheIsReadBackByOpenSslAndByTheNextController) {
    Answers({{"uds_timeout", "45"}, {"help_center_url", "https://help.example.net/"}});
    Ask(Expect::kChange);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    // The file is plain AES-256-CBC of the text, the key and vector the
    // first 32 and 16 bytes of their texts.
    const std::string key = RemoteConfigController::DefaultCacheKeyText();
    const std::string iv = RemoteConfigController::DefaultCacheIvText();
    // -K and -iv take raw hex, so openssl derives nothing from a password and expects no salt
    // header; 32 bytes make 64 digits and 16 make 32.
    testsupport::ChildProcess openssl({"/usr/bin/openssl", "enc", "-d", "-aes-256-cbc", "-K",
                                       Hex(key, 32), "-iv", Hex(iv, 16), "-in",
                                       CacheFile().string()});
    ASSERT_EQ(openssl.Wait(), 0) << openssl.Output();
    Json::Value root;
    std::string errors;
    const std::string text = openssl.Output();
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
    ASSERT_TRUE(root.isObject());
    // Both answered keys have defaults, so the count stays at 28: the whole set is saved, not just
    // the answer.
    EXPECT_EQ(root.size(), 28u);
    EXPECT_EQ(root["uds_timeout"].asString(), "45");
    EXPECT_EQ(root["help_center_url"].asString(), "https://help.example.net/");
    EXPECT_EQ(root["ski_update_interval"].asString(), "3600");
    // One member per line.
    EXPECT_NE(text.find("\"uds_timeout\" : \"45\",\n"), std::string::npos) << text;

    // The old controller is gone before the new one is built, so the values checked next can come
    // only from the file.
    controller.reset();
    controller = Make();
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "45");
    EXPECT_EQ(controller->GetValueForKey("help_center_url"), "https://help.example.net/");
}

TEST_F(RemoteConfigControllerTest, ACacheUnderAnotherKeyGivesTheDefaultsAndIsReplaced) {
    Answers({{"uds_timeout", "45"}});
    Ask(Expect::kChange);
    // Destroyed before the cipher is switched, which leaves the file as it was written under the
    // default key.
    controller.reset();

    const std::string key(32, 'k');
    const std::string iv(16, 'v');
    ASSERT_TRUE(RemoteConfigController::SetCacheCipher(key, iv));
    EXPECT_EQ(RemoteConfigController::GetCacheKeyText(), key);
    controller = Make();
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "90");

    // This save uses the cipher now in force, so the old file is replaced and afterwards no longer
    // opens with the default key.
    Answers({{"uds_timeout", "46"}});
    Ask(Expect::kChange);
    const auto cached = mwc::remote_config::ReadCache(ReadBytes(CacheFile()), {key, iv});
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->at("uds_timeout"), "46");
    EXPECT_FALSE(mwc::remote_config::ReadCache(ReadBytes(CacheFile()),
                                               {RemoteConfigController::DefaultCacheKeyText(),
                                                RemoteConfigController::DefaultCacheIvText()})
                     .has_value());
}

TEST_F(RemoteConfigControllerTest, ACacheThatIsNotOursGivesTheDefaults) {
    // The text is 26 bytes, no whole number of 16-byte blocks; the 32 equal bytes are two whole
    // blocks, so their length does not give them away; the last file is empty.
    for (const std::string& content :
         {std::string("plain text, not enciphered"), std::string(32, '\x07'), std::string()}) {
        // Reset first, so that the next construction reads the new content. The folder is there
        // already, made by the controller from SetUp.
        controller.reset();
        std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc) << content;
        controller = Make();
        EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "90");
        EXPECT_EQ(controller->GetValues().size(), 28u);
    }
    // Enciphered, but no object inside; cut short.
    const auto cipher =
        mwc::remote_config::CacheCipher{RemoteConfigController::DefaultCacheKeyText(),
                                        RemoteConfigController::DefaultCacheIvText()};
    const auto written = mwc::remote_config::WriteCache({{"uds_timeout", "7"}}, cipher);
    ASSERT_TRUE(written.has_value());
    // Shows that the cipher and these bytes work, so that the refusals below come from the content
    // and the cut.
    EXPECT_EQ(mwc::remote_config::ReadCache(*written, cipher), (Values{{"uds_timeout", "7"}}));
    std::string array = "[\"uds_timeout\"]";
    // CBC padding adds at most 16 bytes; the 15 characters of the array fill up to one block.
    std::vector<std::uint8_t> enciphered(array.size() + 16);
    // Copies, because the call takes pointers to non-const bytes and cipher is const.
    std::string key = cipher.keyText;
    std::string iv = cipher.ivText;
    const int n = AES_256_cbc_encrypt(
        reinterpret_cast<unsigned char*>(array.data()), static_cast<int>(array.size()),
        reinterpret_cast<unsigned char*>(key.data()), reinterpret_cast<unsigned char*>(iv.data()),
        enciphered.data());
    ASSERT_GT(n, 0);
    enciphered.resize(static_cast<std::size_t>(n));
    EXPECT_FALSE(mwc::remote_config::ReadCache(enciphered, cipher).has_value());
    // Taking off one whole block leaves a multiple of 16, so the length alone does not betray the
    // cut.
    std::vector<std::uint8_t> cut(written->begin(), written->end() - 16);
    EXPECT_FALSE(mwc::remote_config::ReadCache(cut, cipher).has_value());
}

TEST(RemoteConfigCipherTest, RefusesTextsTooShortForTheKeyOrVector) {
    // There is no fixture here: the last two checks need the default cipher in force, which
    // TearDown restores after each fixture test.
    const std::string key = RemoteConfigController::DefaultCacheKeyText();
    const std::string iv = RemoteConfigController::DefaultCacheIvText();
    EXPECT_EQ(key.size(), 44u);
    EXPECT_EQ(iv.size(), 25u);
    // In each call one text is long enough, yet a refusal leaves both as they were. The least
    // lengths are 32 and 16, so 31 and 15 just miss.
    EXPECT_FALSE(RemoteConfigController::SetCacheCipher(std::string(31, 'k'), iv));
    EXPECT_FALSE(RemoteConfigController::SetCacheCipher(key, std::string(15, 'v')));
    EXPECT_EQ(RemoteConfigController::GetCacheKeyText(), key);
    EXPECT_EQ(RemoteConfigController::GetCacheIvText(), iv);
}

TEST_F(RemoteConfigControllerTest, AsksOncePerPeriodOfConnectivity) {
    fakes.SetRemoteSettings({{"uds_timeout", "45"}});
    PublishStatus(NetController::ConnectionStatusType::kConnected);
    // The connected status asks by itself, with no call to RequestConfiguration.
    ASSERT_TRUE(testsupport::Eventually([&] { return changes.load() == 1; }));
    PublishStatus(NetController::ConnectionStatusType::kConnected);
    PublishStatus(0);
    PublishStatus(3);
    // The repeated connected status and the statuses 0 and 3 have added no request.
    EXPECT_EQ(fakes.Main().Requests().size(), 1u);

    // The value has to differ, since the same answer again would give no change event to wait for.
    fakes.SetRemoteSettings({{"uds_timeout", "46"}});
    // Losing the connection ends the period, so the next connected status asks again.
    PublishStatus(NetController::ConnectionStatusType::kNoConnection);
    PublishStatus(NetController::ConnectionStatusType::kConnected);
    ASSERT_TRUE(testsupport::Eventually([&] { return changes.load() == 2; }));
    EXPECT_EQ(fakes.Main().Requests().size(), 2u);
    EXPECT_EQ(controller->GetValueForKey("uds_timeout"), "46");
}

}  // namespace mwc_remote_config_controller_test
