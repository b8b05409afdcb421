// A manual download end to end: the app's call on the tiles manager, the
// library's engine (a fake that really lists and fetches the area's files
// from the chart-files service fake over HTTPS on 127.0.0.1, every TLS
// check on) and its notices from the library's thread, back to the app's
// delegates on the main queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/products/tests/orvi_tiles_manager_test_env.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"

namespace tiles_manager_e2e_test {

using tiles_manager_test::Events;
using tiles_manager_test::TilesManagerTest;
using Strings = std::vector<std::string>;

// The fake's user and the login token must carry the same address, so both take it from here.
constexpr char kEmail[] = "skipper@example.net";

// One GET on the session manager, answered on this thread.
struct Fetched {
    std::string body;
    // No HTTP status is -1, so a request whose callback does not run fails the comparisons with
    // 200 in Download.
    std::int64_t status = -1;
};

// Sends the bearer token and API version with the request and blocks until it is answered. It must
// therefore not run on the main thread while that thread is needed to deliver notices.
Fetched Get(vmh::Net::NetworkManager& network, const std::string& url, const std::string& token) {
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url));
    request->headers[UNI::String("Authorization")] = UNI::String("Bearer " + token);
    request->headers[UNI::String("api-version")] = UNI::String("3.0");
    Fetched fetched;
    auto session = network.CreateNetworkSession();
    auto task = session->dataTask(
        std::move(request),
        [&fetched](const std::string& body, const UNI::String&,
                   const vmh::Net::NetworkManager::HttpResponse& response, vmh::Net::eResult) {
            fetched.body = body;
            fetched.status = response.statusCode;
        });
    // The callback holds a reference to the local result, which works because the task runs to its
    // end here, before the function returns.
    task->ExecuteSync();
    return fetched;
}

// The file names of a listing ("fileName":"…" entries).
Strings FileNames(const std::string& listing) {
    Strings names;
    const std::string key = "\"fileName\"";
    // Each search starts behind the key just found, so the same entry is not read twice and the
    // loop ends with the listing.
    for (std::size_t at = listing.find(key); at != std::string::npos;
         at = listing.find(key, at + key.size())) {
        // For "fileName":"bay.img" the search goes from the key to the colon, then to the quote
        // before b and the quote after g, which leaves the 7 characters between them. It expects a
        // string value without escaped quotes.
        const std::size_t open = listing.find('"', listing.find(':', at) + 1);
        const std::size_t close = listing.find('"', open + 1);
        names.push_back(listing.substr(open + 1, close - open - 1));
    }
    return names;
}

class TilesManagerEndToEndTest : public TilesManagerTest {
protected:
    // Prepares the trust settings, the service's user and files, the token and the network before
    // the base class sets up, so that a request finds everything Download uses.
    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        fakes.AddUser({kEmail, "secret", "guid-skipper", "full", "Skipper", 7, false});
        for (const char* name : {"harbour.img", "bay.img"}) {
            testsupport::FakeChartFile file;
            file.fileName = name;
            // The content's length decides the progress the test expects: 11 + 12 = 23 bytes for
            // harbour.img and 7 + 12 = 19 for bay.img, 42 together.
            file.content = std::string(name) + " chart bytes";
            // The first letter gives the two files different ids.
            file.mapId = name[0];
            // The box is the same 0 to 1000 square the tests ask for, so both files belong in the
            // listing.
            file.west = 0;
            file.south = 0;
            file.east = 1000;
            file.north = 1000;
            fakes.AddChartFile(file);
        }
        token = fakes.LoginToken(kEmail, fakes.Now() + 3600);
        // The real curl executor is used, so certificates are verified as in the app and not by a
        // fake.
        network = std::make_shared<vmh::Net::NetworkManager>(
            std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        // The fake library hands each area request to Download in place of scripted notices. The
        // mask is ignored, because the listing depends on the corners alone.
        library.tiles->onAreaRequest = [this](Orvane::OrvTilesManager& notices, std::int32_t id,
                                              std::uint32_t, const Orvane::OrvGeoPoint& ll,
                                              const Orvane::OrvGeoPoint& ur) {
            Download(notices, id, ll, ur);
        };
        TilesManagerTest::SetUp();
    }
    void TearDown() override {
        TilesManagerTest::TearDown();
        // Transport settings are not tied to this fixture, so the test authority must not stay
        // trusted for later tests.
        vmh::Net::SetTransportSettings({});
    }

    // What the library does with a manual request, on its thread.
    void Download(Orvane::OrvTilesManager& notices, std::int32_t id, const Orvane::OrvGeoPoint& ll,
                  const Orvane::OrvGeoPoint& ur) {
        std::string server;
        {
            // The address is copied under the lock, and the lock is gone before the slow requests
            // and the notices start.
            std::lock_guard lock(library.tiles->mutex);
            server = library.tiles->configuration.servers.addresses[0].toUtf8();
        }
        notices.StatusUpdate(id, Orvane::DESCRIPTION_REQUEST_STARTED);
        // The lower left corner gives west and south, the upper right east and north. The casts
        // drop fractions, so (0, 0) and (1000, 1000) become 0, 0, 1000 and 1000.
        const Fetched listing = Get(
            *network,
            server + "Files/" + fakes.ChartFilesGuid() +
                "/BoundingBox?west=" + std::to_string(static_cast<int>(ll.x)) +
                "&south=" + std::to_string(static_cast<int>(ll.y)) +
                "&east=" + std::to_string(static_cast<int>(ur.x)) +
                "&north=" + std::to_string(static_cast<int>(ur.y)) + "&orvaneSubscriptionType=1",
            token);
        // A failed TLS handshake also ends here, since it brings no 200; the test with the
        // untrusted server relies on this.
        if (listing.status != 200) {
            notices.ErrorUpdate(id, {Orvane::eCONNECTION_PROBLEM});
            return;
        }
        notices.StatusUpdate(id, Orvane::DESCRIPTION_REQUEST_ENDED);
        const Strings names = FileNames(listing.body);
        notices.StatusUpdate(id, Orvane::DOWNLOAD_STARTED);
        std::uint64_t done = 0;
        for (const std::string& name : names) {
            const Fetched file = Get(*network, server + "download/" + name, token);
            if (file.status != 200) {
                notices.ErrorUpdate(id, {Orvane::eFILES_NOT_FOUND});
                return;
            }
            done += file.body.size();
            // The counter is cumulative while the total is a fixed 128, so the delegate sees
            // 128/23 and then 128/42, total first.
            notices.ProgressUpdate(id, done, 2 * 64);
        }
        // The install is reported before the end of the download, which is why "installed 2/0"
        // must come before "didFinish".
        notices.InstallTilesUpdate(static_cast<std::uint32_t>(names.size()), 0, Orvane::MANUAL,
                                   Orvane::FINISHED);
        notices.StatusUpdate(id, Orvane::DOWNLOAD_ENDED);
    }
    // The server address given here is the one Download later reads back from the fake library's
    // configuration, so a test must configure before it downloads.
    bool Configure(const std::string& server) {
        return manager->configureTilesManagerWithRequestParameters({
            {"appName", host::SettingValue::String("Brisel")},
            {"appVersion", host::SettingValue::String("4.2")},
            {"language", host::SettingValue::String("en")},
            {"applicationToken", host::SettingValue::String("app-token")},
            {"serverUrl", host::SettingValue::String(server)},
            {"appRegion", host::SettingValue::FromArray({host::SettingValue::Integer(7)})},
        });
    }
    // Pumps the main queue while it waits, because the delegates are called from there; after 60
    // seconds it gives up and returns false.
    bool WaitFor(const char* event) {
        return host::main_queue::runUntil(
            [this, event] {
                return std::find(events.all.begin(), events.all.end(), event) != events.all.end();
            },
            std::chrono::seconds(60));
    }

    // Whether `order` occurs in the events in that order, others between.
    bool InOrder(const Strings& order) const {
        // The position moves past each match, so a name listed twice needs two separate events.
        // For {"a", "b"} the events a, x, b pass and b, a do not.
        auto at = events.all.begin();
        for (const std::string& e : order) {
            at = std::find(at, events.all.end(), e);
            if (at == events.all.end()) return false;
            ++at;
        }
        return true;
    }

    // Declared before the service fake, which is initialised with it.
    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fakes{authority};
    std::string token;
    std::shared_ptr<vmh::Net::NetworkManager> network;
};

TEST_F(TilesManagerEndToEndTest, AManualDownloadReachesTheDelegatesOnTheMainQueue) {
    ASSERT_TRUE(Configure(fakes.ChartFilesUrl()));
    ASSERT_TRUE(manager->downloadTilesArea({0, 0}, {1000, 1000}, 1, 0));
    ASSERT_TRUE(WaitFor("didFinish"));
    // Lets late calls arrive, so that a second "didFinish" would be counted below.
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(events.offMain);
    // Notices queued twice (progress, installs) fall against a later
    // state's synchronous part as the threads go; these orders are fixed.
    const Strings fixed[] = {
        {"startJSON", "finishJSON", "didStart", "install finish", "installed 2/0", "didFinish"},
        {"didStart", "caching on", "endSync", "didFinish"},
        {"didStart", "progress 128/23", "progress 128/42", "didFinish"},
    };
    for (const Strings& order : fixed)
        EXPECT_TRUE(InOrder(order)) << testing::PrintToString(events.all);
    EXPECT_EQ(std::count(events.all.begin(), events.all.end(), "didFinish"), 1);
    EXPECT_FALSE(manager->manualDownloadActive());
    EXPECT_FALSE(manager->backgroundTaskHeld());
    // The listing and both files went over HTTPS with the user's token.
    std::size_t downloads = 0;
    for (const auto& request : fakes.ChartFiles().Requests()) {
        // Counts only the file requests; the listing goes to a path under Files and is left out.
        if (request.path.rfind("/download/", 0) == 0) ++downloads;
    }
    EXPECT_EQ(downloads, 2u);
}

TEST_F(TilesManagerEndToEndTest, AnUntrustedServerEndsInTheManualError) {
    // With only the system's authorities trusted the test server's
    // certificate fails verification: the listing never arrives.
    vmh::Net::SetTransportSettings({"", false});
    ASSERT_TRUE(Configure(fakes.ChartFilesUrl()));
    ASSERT_TRUE(manager->downloadTilesArea({0, 0}, {1000, 1000}, 1, 0));
    ASSERT_TRUE(WaitFor("error 0x800"));
    // The whole list is compared, so neither "finishJSON" nor a download start may slip in after
    // the failed listing.
    EXPECT_EQ(events.all, (Strings{"startJSON", "caching on", "error 0x800"}));
    EXPECT_FALSE(manager->manualDownloadActive());
    EXPECT_FALSE(manager->backgroundTaskHeld());
}

}  // namespace tiles_manager_e2e_test
