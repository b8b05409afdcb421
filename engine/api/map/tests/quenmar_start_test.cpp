/*
 * Takes the facade from its parameters and configuration through the start to its getters, mostly
 * with recording fakes as the services. Hooks are registered before the start, because the start
 * creates its services through them, and the fakes write to one shared Log() that the tests
 * compare. Configuration and start each take effect once until a reset, so a test that loops over
 * cases resets the facade for each case. Archives are written into the home before the start,
 * which reads them. Bus tests subscribe to the shared bus and unsubscribe before they return.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/api/map/global_gps_notification.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/tests/quenmar_fakes.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/tiles/orv_tile.h"
#include "host/foundation/host_notification_center.h"

namespace {

using quenmar_test::ConfigureAndStart;
using quenmar_test::FacadeTest;
using quenmar_test::Log;
using Value = Quenmar::Value;

// The URL is pasted into the JSON without escaping, so it must hold no quotes or backslashes. The
// network settings test compares the stored developer token with this exact text, so the same URL
// must give the same string.
std::string Token(const std::string& serverUrl) {
    return R"({"platform":"ios","server_url":")" + serverUrl + R"("})";
}

// Picks the creations out of the shared log in the order they happened. The prefix is matched at
// position 0 only and its 5 characters are cut: "make geo standard" gives "geo standard", while
// "mask stop" is left out.
std::vector<std::string> Made() {
    std::vector<std::string> made;
    for (const std::string& entry : Log()) {
        if (entry.rfind("make ", 0) == 0) made.push_back(entry.substr(5));
    }
    return made;
}

// A start without a configuration does nothing and does not use up the one start: the later call
// still works. A further start must keep the same context manager, hence the comparison of
// pointers.
TEST_F(FacadeTest, StartNeedsConfigurationAndHappensOnce) {
    Quenmar::start();
    EXPECT_FALSE(Quenmar::isStarted());
    EXPECT_FALSE(Quenmar::getContextManagerIstance());
    Quenmar::configure(Token("https://x.example.net/"));
    Quenmar::start();
    EXPECT_TRUE(Quenmar::isStarted());
    const auto manager = Quenmar::getContextManagerIstance();
    ASSERT_TRUE(manager);
    Quenmar::start();
    EXPECT_EQ(Quenmar::getContextManagerIstance(), manager);
}

// The fixture has cleared the hooks, so this shows what the facade makes by itself: the region
// filter and the context manager. Clearing user data must still report success when there are no
// managers to clear.
TEST_F(FacadeTest, WithoutHooksTheGettersStayNull) {
    ConfigureAndStart();
    EXPECT_TRUE(Quenmar::getRegionFilterInstance());
    EXPECT_TRUE(Quenmar::getContextManagerIstance());
    EXPECT_FALSE(Quenmar::getMapManagerIstance());
    EXPECT_FALSE(Quenmar::getMarkerManagerIstance());
    EXPECT_FALSE(Quenmar::getWeatherForecastManagerInstance());
    EXPECT_FALSE(Quenmar::getUserProfileManagerInstance());
    EXPECT_FALSE(Quenmar::getAuthenticationManagerInstance());
    EXPECT_TRUE(Quenmar::clearUserData());
}

// One pair of start parameters with the full list of creations it must lead to.
struct ModeCase {
    std::int64_t applicationMode;
    std::int64_t tracksFormat;
    std::vector<std::string> made;
};

// Compares the whole creation order, so adding, dropping or moving a service in the start means
// changing the lists here.
TEST_F(FacadeTest, StartMakesTheServicesInOrder) {
    const std::vector<std::string> mode3Extras = {"flow handler",    "uninstall manager",
                                                  "plotter linker",  "depth correction",
                                                  "nearby searcher", "pp downloader"};
    // The optional groups have fixed places between the common ones. Mode 3 with tracks format 1
    // gives 4 common entries, the search manager, 3 more common ones, the 6 extras and the last
    // 14, which makes 28; mode 1 with format 2 has the 3 track entries in place of the extras and
    // gives 25.
    auto expected = [&](bool search, bool tracks, bool extras) {
        // The authentication manager comes before the trusted-time client
        // starts, so that it hears the time's one event.
        std::vector<std::string> made = {"authentication manager", "geo standard", "regions filler",
                                         "map manager"};
        if (search) made.push_back("search manager");
        if (tracks) made.insert(made.end(), {"track recorder", "track info utility", "converter"});
        made.insert(made.end(),
                    {"default user data", "remote configuration", "basemap downloader"});
        if (extras) made.insert(made.end(), mode3Extras.begin(), mode3Extras.end());
        made.insert(made.end(),
                    {"layer factory", "uds manager", "tile coverage", "tiles manager", "uploader",
                     "connections metric 1", "nmea manager", "3d track recorder", "ais controller",
                     "devices history", "ugc connections", "hlc delegate", "reachability",
                     "banner manager"});
        return made;
    };
    // Modes 1 and 3 have search and mode 4 has not; only mode 3 has the extras; the track services
    // depend on the format alone, 2 making them and 1 leaving them out.
    const ModeCase cases[] = {
        {1, 2, expected(true, true, false)},
        {3, 2, expected(true, true, true)},
        {4, 2, expected(false, true, false)},
        {3, 1, expected(true, false, true)},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.applicationMode << " tracks " << c.tracksFormat);
        // Without the reset the second case would still run on the first one's configuration and
        // services, since neither call takes effect twice. The hooks follow the reset and come
        // before the start that uses them.
        QuenmarResetForTests();
        const auto services = quenmar_test::RegisterAllHooks();
        ConfigureAndStart({{"applicationMode", Value::Integer(c.applicationMode)},
                           {"tracksFormat", Value::Integer(c.tracksFormat)}});
        EXPECT_EQ(Made(), c.made);
        // The getters must agree with the creation list: a service that the mode or format leaves
        // out is answered as null.
        EXPECT_EQ(Quenmar::getSearchManagerInstance() != nullptr, c.applicationMode != 4);
        EXPECT_EQ(Quenmar::getTrackRecoderInstance() != nullptr, c.tracksFormat == 2);
        EXPECT_EQ(Quenmar::getConverterInstance() != nullptr, c.tracksFormat == 2);
        EXPECT_EQ(Quenmar::getPlotterLinkerInstance() != nullptr, c.applicationMode == 3);
        EXPECT_EQ(Quenmar::getConcurrentUIStatusFlowHandlerInstance() != nullptr,
                  c.applicationMode == 3);
        EXPECT_TRUE(Quenmar::getMapManagerIstance());
        EXPECT_TRUE(Quenmar::getBannerUserProfileManagerInstance());
        EXPECT_FALSE(Quenmar::getWeatherManagerIstance());  // "weatherMode" is off
        EXPECT_EQ(services->aisMmsi, "247123456");
        // Neither a probe host nor a server in the test's bundle: nothing is
        // watched, and no bare path goes to the resolver as a host name.
        EXPECT_EQ(Quenmar::getServerUrlForReachability(), "");
        EXPECT_EQ(services->reachabilityHost, "");
        EXPECT_TRUE(services->reachabilityAddresses.empty());
        // These entries do not begin with "make ", so Made() drops them. Only their presence is
        // checked, not their place in the order.
        EXPECT_NE(std::find(Log().begin(), Log().end(), "installer delegate set"), Log().end());
        EXPECT_NE(std::find(Log().begin(), Log().end(), "request configuration"), Log().end());
        EXPECT_NE(std::find(Log().begin(), Log().end(), "mask stop"), Log().end());
    }
}

// Starts with no parameters given, so the entries show the default settings. Only those beginning
// with "lsd" or "mask" are kept, in the order they were logged.
TEST_F(FacadeTest, LiveDepthAndMaskFollowTheirParametersAtTheStart) {
    const auto services = quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    std::vector<std::string> settings;
    for (const std::string& entry : Log()) {
        if (entry.rfind("lsd", 0) == 0 || entry.rfind("mask", 0) == 0) settings.push_back(entry);
    }
    // The colour is logged as fractions of one: 36/255 is 0.141176, 181/255 is 0.709804 and
    // 254/255 is 0.996078, with full opacity.
    const std::vector<std::string> expected = {"lsd enabled 0", "lsd start visualisation",
                                               "lsd colour 0.141176 0.709804 0.996078 1.000000",
                                               "lsd start updating", "mask stop"};
    EXPECT_EQ(settings, expected);
}

// A call before the start answers null and must not be remembered as the result, because the same
// getter has to make the module afterwards. Two calls then leave a single creation in the log.
TEST_F(FacadeTest, LazyGettersMakeTheirObjectOnce) {
    quenmar_test::RegisterAllHooks();
    EXPECT_FALSE(Quenmar::getBuoyModuleInstance());  // not started
    ConfigureAndStart();
    const auto buoys = Quenmar::getBuoyModuleInstance();
    ASSERT_TRUE(buoys);
    EXPECT_EQ(Quenmar::getBuoyModuleInstance(), buoys);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "make buoy module"), 1);
}

// The facade is never started here: the getter makes the manager by itself, and eight threads race
// to be the first.
TEST_F(FacadeTest, AuthenticationManagerIsMadeOnceEvenFromManyThreads) {
    quenmar_test::RegisterAllHooks();
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<OrviAuthenticationManager>> got(8);
    // The vector has its full size before the first thread runs and each thread writes only its
    // own slot, so the results need no lock. They are read only after the joins.
    for (std::size_t i = 0; i < got.size(); ++i) {
        threads.emplace_back([&got, i] { got[i] = Quenmar::getAuthenticationManagerInstance(); });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& manager : got) EXPECT_EQ(manager, got[0]);
    // Eight null pointers would also equal each other, so the first one is checked by itself.
    EXPECT_TRUE(got[0]);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "make authentication manager"), 1);
}

// The share data and the profile manager belong to the connections controller. The getters must
// hand out its very objects, and null before the start has made the controller.
TEST_F(FacadeTest, ConnectionsGettersForwardToTheController) {
    const auto services = quenmar_test::RegisterAllHooks();
    EXPECT_FALSE(Quenmar::getShareDataInstance());
    // The start order test leaves this parameter out and logs "connections metric 1", so false is
    // the value that shows the parameter being passed on.
    ConfigureAndStart({{"isMetricSystem", Value::Bool(false)}});
    ASSERT_TRUE(services->connections);
    EXPECT_FALSE(services->connections->metric);
    EXPECT_EQ(Quenmar::getShareDataInstance(), services->connections->social);
    EXPECT_EQ(Quenmar::getUserProfileManagerInstance(), services->connections->profile);
}

// The order of clearing is part of what is checked, so the whole log is compared and not just
// searched.
TEST_F(FacadeTest, ClearUserDataInItsOrder) {
    quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    (void)Quenmar::getWeatherForecastManagerInstance();
    // Drops the entries of the start and of the getter above, leaving only what clearing itself
    // logs.
    Log().clear();
    EXPECT_TRUE(Quenmar::clearUserData());
    const std::vector<std::string> expected = {"clear profile",
                                               "clear devices history",
                                               "clear markers",
                                               "clear routes",
                                               "clear tracks",
                                               "clear media",
                                               "clear favourite locations"};
    EXPECT_EQ(Log(), expected);
}

// Both spellings of a relative folder are accepted: a missing leading slash is supplied and a
// trailing one is removed, so "/Library/Caches/xml/" becomes the home followed by
// "/Library/Caches/xml". The server address is passed on unchanged.
TEST_F(FacadeTest, UgcFoldersAreJoinedUnderTheHome) {
    const auto services = quenmar_test::RegisterAllHooks();
    ConfigureAndStart({{"remoteConfigurationServer", Value::String("https://ugc.example.net")},
                       {"ugcDownloadDestPath", Value::String("Library/Caches/UGC")},
                       {"ugcUploadSourcePath", Value::String("/Library/Caches/xml/")}});
    EXPECT_EQ(services->ugcServer, "https://ugc.example.net");
    EXPECT_EQ(services->ugcDownload, quenmar_test::Home() + "/Library/Caches/UGC");
    EXPECT_EQ(services->ugcUpload, quenmar_test::Home() + "/Library/Caches/xml");
}

TEST_F(FacadeTest, UgcFolderLeavingTheHomeIsRefused) {
    const auto services = quenmar_test::RegisterAllHooks();
    // One step down into Library and three steps up end two levels above the home. The path is
    // refused, but the connection manager is still made.
    ConfigureAndStart({{"ugcDownloadDestPath", Value::String("/Library/../../../etc")}});
    EXPECT_TRUE(Quenmar::getUgcConnectionManagerInstance());
    EXPECT_EQ(services->ugcDownload, "");  // left unconfigured
}

// Saves user data the way an earlier run would have left it and lets the start read it back. The
// item count of 7 is the mark that shows the routes came from the file.
TEST_F(FacadeTest, UserDataArchiveRoundTripThroughTheRegisteredClasses) {
    quenmar_test::RegisterUserDataArchiveClasses();
    quenmar_test::FakeEntryPoint saved;
    // The cast is unchecked; it holds because the fake entry point's routes are of this fake type.
    static_cast<quenmar_test::FakeUserDataManager<OrviRouteManager>&>(*saved.routes).items = 7;
    host::Archiver archiver;
    const std::vector<std::uint8_t> bytes = archiver.ArchiveObject(saved);
    ASSERT_FALSE(bytes.empty());
    {
        // The start looks for this file name under Documents, and the fixture removes it before
        // each test so that no other test picks it up. The inner block closes the stream, so the
        // bytes are on disk before the start reads them.
        std::ofstream out(quenmar_test::Home() + "/Documents/routeTrackMarker", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    // The default entry point is the fallback, so no creation of it means that the archive was
    // accepted.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "make default user data"), 0);
    const auto routes = Quenmar::getRouteManagerIstance();
    ASSERT_TRUE(routes);
    EXPECT_EQ(static_cast<quenmar_test::FakeUserDataManager<OrviRouteManager>&>(*routes).items, 7);
    EXPECT_TRUE(Quenmar::getMarkerManagerIstance());
    EXPECT_TRUE(Quenmar::getMediaManagerIstance());
}

// An archive whose root is some other registered class.
class Intruder : public host::Archivable {
public:
    // The class name written to the archive comes from here, so the file names a map point as its
    // root and not the user data.
    std::string ArchiveClassName() const override { return NMercatorPoint::kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        encoder.EncodeInteger("x", 1);
        encoder.EncodeInteger("y", 2);
    }
};

TEST_F(FacadeTest, UserDataArchiveNamingAnotherClassIsRefused) {
    quenmar_test::RegisterUserDataArchiveClasses();
    // Registering the point class makes the name in the file a known one, so the archive is not
    // turned down merely for naming a class nobody registered.
    NMercatorPoint::RegisterArchiveClass();
    host::Archiver archiver;
    const auto bytes = archiver.ArchiveObject(Intruder());
    {
        std::ofstream out(quenmar_test::Home() + "/Documents/routeTrackMarker", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Seven stray bytes follow the archive, so the file is wrong at its end as well as in its
        // root class.
        out.write("garbage", 7);
    }
    quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    // Fallen back to empty managers from the default entry point.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "make default user data"), 1);
    EXPECT_TRUE(Quenmar::getMarkerManagerIstance());
}

// The kind groups servers that should share a gateway. It is used as an index into an array of
// three, so it must stay within 0 to 2.
struct ServerCase {
    const char* url;
    int kind;
};

// Only configures and never starts: the addresses and the identity of the app must be in the
// network settings as soon as the configuration returns.
TEST_F(FacadeTest, ConfigurationFillsTheNetworkSettings) {
    const ServerCase cases[] = {
        {"https://mobile-beta.store.example.net/", 1},
        {"https://mobile-alpha.example.net/", 0},
        {"https://store.example.net/", 2},
        {"https://elsewhere.example.net/", 0},
    };
    // A kind that occurs twice keeps the gateway of its last case, so kind 0 ends with the one
    // found for elsewhere.example.net.
    std::string gatewayByKind[3];
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.url);
        // A second configuration is ignored, so without the reset every case would see the first
        // server.
        QuenmarResetForTests();
        Quenmar::setDefaultParameters({{"appBundleId", Value::String("com.example.app")},
                                       {"appVersion", Value::String("5.1")}});
        Quenmar::configure(Token(c.url));
        Orvane::OrvNetworkSettings& network = Orvane::OrvNetworkSettings::GetInstance();
        auto service = [&network](Orvane::NetworkService which) {
            UNI::String url;
            network.GetServiceURL(which, url);
            return url.toUtf8();
        };
        // Taking a pointer to the member function lets one helper read each text setting that has
        // this signature.
        auto text = [](bool (Orvane::OrvNetworkSettings::*get)(UNI::String&) const) {
            UNI::String value;
            (Orvane::OrvNetworkSettings::GetInstance().*get)(value);
            return value.toUtf8();
        };
        EXPECT_EQ(service(Orvane::SERVICE_MAIN), c.url);
        EXPECT_EQ(text(&Orvane::OrvNetworkSettings::GetPlatform), "ios");
        EXPECT_EQ(text(&Orvane::OrvNetworkSettings::GetBundleIdentifier), "com.example.app");
        EXPECT_EQ(text(&Orvane::OrvNetworkSettings::GetAppVersion), "5.1");
        EXPECT_EQ(text(&Orvane::OrvNetworkSettings::GetDeveloperToken), Token(c.url));
        const std::string gateway = service(Orvane::SERVICE_KDS_GATEWAY);
        // The weather address is the gateway with a path appended, which only works because the
        // gateway ends in a slash; the loop below checks that.
        EXPECT_EQ(service(Orvane::SERVICE_WEATHER), gateway + "weather/v2/");
        // Goes through the services by number, 0 to 8. A service added with a higher number is not
        // covered until this bound is raised.
        for (int role = 0; role <= 8; ++role) {
            const std::string url = service(static_cast<Orvane::NetworkService>(role));
            EXPECT_EQ(url.rfind("https://", 0), 0u);
            EXPECT_EQ(url.back(), '/');
        }
        gatewayByKind[c.kind] = gateway;
    }
    // Kinds 0 and 1 share the gateway's test host; the store has its own.
    EXPECT_EQ(gatewayByKind[0], gatewayByKind[1]);
    EXPECT_NE(gatewayByKind[0], gatewayByKind[2]);
}

// A plain test without the fixture, since the function works on its two strings alone and needs no
// home, hooks or start.
TEST(QuenmarBundleTest, AppNameSuffixIsCutFromTheIdentifier) {
    struct Case {
        const char* identifier;
        const char* suffix;
        const char* expected;
    };
    // An empty suffix needs care: a text search finds it at position 0, and cutting there would
    // leave nothing. A suffix that is absent or longer than the identifier leaves it whole.
    const Case cases[] = {
        {"com.example.charts.beta", ".beta", "com.example.charts"},
        {"com.example.charts", "", "com.example.charts"},
        {"com.example.charts", ".beta", "com.example.charts"},
        // A suffix that also occurs earlier cuts at that earlier place.
        {"com.beta.charts.beta", ".beta", "com"},
        {"x", "longer", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(Quenmar::bundleIdentifierWithoutSuffix(c.identifier, c.suffix), c.expected);
    }
}

// The second call is ignored as a whole and the main server stays that of the first. This is why
// the tests that loop over configurations reset the facade each time.
TEST_F(FacadeTest, ConfigurationTwiceKeepsTheFirst) {
    Quenmar::configure(Token("https://store.example.net/"));
    Quenmar::configure(Token("https://mobile-beta.example.net/"));
    UNI::String main;
    ASSERT_TRUE(
        Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(Orvane::SERVICE_MAIN, main));
    EXPECT_EQ(main.toUtf8(), "https://store.example.net/");
}

TEST_F(FacadeTest, EmbeddedDataFolderIsMadeUnderTheHome) {
    // The leading slash does not make this an absolute path; the folder is placed below the app's
    // home. The parameter has to be set before the configuration, which makes the folder without
    // any start.
    Quenmar::setDefaultParameters({{"embeddedDataPath", Value::String("/Library/Charts/Fa")}});
    Quenmar::configure(Token("https://store.example.net/"));
    EXPECT_TRUE(std::filesystem::is_directory(quenmar_test::Home() + "/Library/Charts/Fa"));
    // The tile registries follow the settings from the configuration on: the
    // folder is their data set, where installed charts are looked for.
    const UNI::String folder((quenmar_test::Home() + "/Library/Charts/Fa").c_str());
    // The folder has just been made and holds no charts, so the status is that of a data set
    // without tiles.
    EXPECT_EQ(Orvane::OrvTile::GetDatasetStatus(folder), Orvane::OrvTile::kNoTiles);
}

// A fix given before the start is dropped, not kept for later: after the second call exactly one
// event has been seen.
TEST_F(FacadeTest, GpsFixesReachBusSubscribersOnlyAfterTheStart) {
    orv_bus::Detail::OrvSubscriber subscriber(*OrviBus::GetSharedBus());
    std::vector<GlobalGpsNotification> seen;
    const long id = subscriber.subscribe<GlobalGpsNotification>(
        [&seen](const GlobalGpsNotification& event) { seen.push_back(event); });
    OrviGPSLocation fix;
    fix.lat = 45.5;
    fix.lon = 12.25;
    fix.direction = -1;
    fix.speed = 3.5f;
    fix.hAccuracy = 4;
    fix.vAccuracy = 6;
    // A default date is the start of 1970 in UTC, so 1700000000 seconds later is 14 November 2023,
    // 22:13:20, the time checked at the end.
    fix.timeStamp = host::Date{} + std::chrono::seconds(1700000000);
    Quenmar::updateGPSLocation(fix);
    EXPECT_TRUE(seen.empty());
    ConfigureAndStart();
    Quenmar::updateGPSLocation(fix);
    // The main queue is not run in between, so the event has to arrive before updateGPSLocation
    // returns.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].latitude, 45.5);
    EXPECT_DOUBLE_EQ(seen[0].longitude, 12.25);
    // The test sets no altitude and the event carries 0. The direction of -1 arrives as the course
    // unchanged, neither clamped nor turned into an angle.
    EXPECT_DOUBLE_EQ(seen[0].altitude, 0);
    EXPECT_DOUBLE_EQ(seen[0].course, -1);
    EXPECT_FLOAT_EQ(seen[0].speed, 3.5f);
    EXPECT_DOUBLE_EQ(seen[0].horizontalAccuracy, 4);
    EXPECT_DOUBLE_EQ(seen[0].verticalAccuracy, 6);
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    seen[0].timeStamp.GetDate(day, month, year);
    seen[0].timeStamp.GetTimeOfDay(hour, minute, second);
    EXPECT_EQ(year, 2023u);
    EXPECT_EQ(month, 11u);
    EXPECT_EQ(day, 14u);
    EXPECT_EQ(hour, 22u);
    EXPECT_EQ(minute, 13u);
    EXPECT_EQ(second, 20u);
    // The handler refers to the local vector, which is destroyed before the subscriber, so the
    // subscription has to end here.
    subscriber.unsubscribe(id);
}

// Internet changes are passed to the bus only after sending is enabled, so the first notification
// must leave no event behind.
TEST_F(FacadeTest, NetworkStatusEventsOnceEnabled) {
    const auto services = quenmar_test::RegisterAllHooks();
    orv_bus::Detail::OrvSubscriber subscriber(*OrviBus::GetSharedBus());
    std::vector<std::uint32_t> seen;
    const long id = subscriber.subscribe<NetController::ConnectionStatusType>(
        [&seen](const NetController::ConnectionStatusType& event) {
            seen.push_back(event.status);
        });
    ConfigureAndStart();
    host::NotificationCenter::defaultCenter().post(kInternetConnectionChangedNotification);
    EXPECT_TRUE(seen.empty());
    Quenmar::enableSendingNetworkStatus();
    // Enabling publishes the current status at once, without waiting for a change.
    ASSERT_EQ(seen, std::vector<std::uint32_t>{1});
    // Setting the fake's status tells nobody; the notification is what makes the facade pass it
    // on.
    services->reachability->status = 2;
    host::NotificationCenter::defaultCenter().post(kInternetConnectionChangedNotification);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2}));
    subscriber.unsubscribe(id);
}

TEST_F(FacadeTest, VersionFromTheEngineVersion) {
    EXPECT_EQ(Quenmar::versionFromEngineVersion("01.05.14"), "04.74-05.14");
    EXPECT_EQ(Quenmar::versionFromEngineVersion("01.05.14.2"), "04.74-05.14.2");
    EXPECT_EQ(Quenmar::versionFromEngineVersion("01.05"), "04.74-XX.XX");
    // This uses the engine's own version, so the expected text has to change when that version
    // moves on from 05.14.
    EXPECT_EQ(Quenmar::getVersion(), "04.74-05.14");
}

}  // namespace
