/*
 * Tests the queued uds client at two levels: whole calls through the API against a loopback
 * server, and the delivery order alone, by feeding answers straight into OrvUDSNetworkManager. A
 * request returns a code at once and, if accepted, sets an id; callbacks are then recorded as text
 * events, and WaitForEnd(id) yields the closing line "status <id> <status> <error>", where 2, 3
 * and 4 mean completed, failed and aborted. Hold keeps an answer back until Release, which lets a
 * test fix the order of events instead of relying on timing.
 */
#include "engine/net/orv_uds_network_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/orv_uds_network_manager.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/tests/support/main_service_fixture.h"
#include "engine/net/tests/support/recording_uds_network_api.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace uds_network_api_test {

using Orvane::OrvUDSNetworkAPI;
using testsupport::Answer;
using testsupport::Hold;

// The three differ in their last character alone, at index 35, which the test of repeated UUIDs
// uses to label its data.
constexpr char kA[] = "0A5F1C2E-1111-4B6D-9A7E-00000000000A";
constexpr char kB[] = "0A5F1C2E-1111-4B6D-9A7E-00000000000B";
constexpr char kC[] = "0A5F1C2E-1111-4B6D-9A7E-00000000000C";

std::string DetailsPath(const std::string& uuid) { return "/api/v4//uds/" + uuid; }

// As the query writer sends it: "-" and ":" are escaped.
std::string Escaped(std::string text) {
    // Covers just the characters that occur in this file's dates and UUIDs; a text with "&" or "="
    // would pass through unescaped and not match the real query. For example "2026-11-30 08:00"
    // becomes "2026%2d11%2d30%2008%3a00".
    std::string out;
    for (char c : text) {
        if (c == '-') {
            out += "%2d";
        } else if (c == ':') {
            out += "%3a";
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Uuid(int n) {
    // The fixed part is 24 characters and the zero-padded number 12, so the text is 36 long and
    // fits with its terminator. Keep the number at offset 24: ReordersByUuid reads it back from
    // there.
    char text[40];
    std::snprintf(text, sizeof text, "6B1D2C3E-2222-4C5D-8E9F-%012d", n);
    return text;
}

// The data names the UUID, so a stored body can be traced to its object. Operation 3 is the
// deletion in these tests; the default of 1 sends the XML.
OrvUDSNetworkAPI::UDSObjectRequest Object(const std::string& uuid, int operation = 1) {
    OrvUDSNetworkAPI::UDSObjectRequest object;
    object.type = 2;
    object.uuid = UNI::String(uuid);
    object.data = UNI::String("<route name=\"" + uuid + "\"/>");
    object.operation = operation;
    object.modificationDate = UNI::String("2026-12-01T10:00:00Z");
    return object;
}

// The Hold is shared by the answer and the test: the server side waits on it while the test
// watches for its arrival and releases it.
Answer Held(int status, std::string body, const std::shared_ptr<Hold>& hold) {
    Answer answer = testsupport::TextAnswer(status, std::move(body), "application/xml");
    answer.hold = hold;
    return answer;
}

class UDSNetworkAPITest : public nettest::MainServiceFixture {
protected:
    void SetUp() override {
        MainServiceFixture::SetUp();
        // The text given here comes back as udsversion=3 in the expected queries. Without this
        // step the client refuses requests as not configured.
        ASSERT_EQ(api.Configure(UNI::String("3")), Orvane::NETWORK_ERROR_NONE);
    }
    void TearDown() override {
        // The client stops before the fakes go. A test may already have shut it down, so a second
        // Shutdown has to do no harm.
        api.Shutdown();
        MainServiceFixture::TearDown();
    }

    // Must stay declared before api, whose initializer reads it: members are initialised in order
    // of declaration.
    std::shared_ptr<nettest::CountingTokenSource> tokens =
        std::make_shared<nettest::CountingTokenSource>();
    nettest::RecordingUDSNetworkAPI api{tokens};
};

// Details go out as they arrive, apart from those of the last object requested, which wait until
// the others are in. The number before the XML is 1 if the answer was the oldest one outstanding
// and 0 if it overtook an older one. Here B passes A and gets 0, A gets 1, and C, though answered
// without a hold, closes the call with 1.
TEST_F(UDSNetworkAPITest, DetailsAnsweredInReverseAreHandedOverInRequestOrderTheLastOneLast) {
    const auto holdA = std::make_shared<Hold>();
    const auto holdB = std::make_shared<Hold>();
    fakes.Main().On("GET", DetailsPath(kA), Held(200, "<a/>", holdA));
    fakes.Main().On("GET", DetailsPath(kB), Held(200, "<b/>", holdB));
    fakes.Main().On("GET", DetailsPath(kC), testsupport::TextAnswer(200, "<c/>"));
    int id = -1;
    ASSERT_EQ(api.RequestObjectsDetails({UNI::String(kA), UNI::String(kB), UNI::String(kC)}, id),
              Orvane::NETWORK_ERROR_NONE);
    // C answers first, then B, then A.
    ASSERT_TRUE(holdA->WaitReached(1));
    ASSERT_TRUE(holdB->WaitReached(1));
    ASSERT_TRUE(fakes.Main().WaitForRequests(3));
    holdB->Release();
    // With A held there must be exactly one event, that of B: C is either not in yet or kept back
    // as the last object.
    ASSERT_TRUE(testsupport::Eventually([&] { return api.Events("details").size() == 1; }));
    holdA->Release();
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 2 0");
    EXPECT_EQ(api.Events("details"),
              (std::vector<std::string>{std::string("details ") + kB + " 0 0 <b/>",
                                        std::string("details ") + kA + " 0 1 <a/>",
                                        std::string("details ") + kC + " 0 1 <c/>"}));
    const auto logged = Logged(DetailsPath(kA));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "GET");
    EXPECT_EQ(logged[0].query, "udsversion=3");
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
    // A GET has no body, so no content type is expected.
    EXPECT_EQ(logged[0].Header("Content-type"), "");
}

// The only object is both the oldest outstanding and the last, so there is nothing to wait for and
// its flag is 1.
TEST_F(UDSNetworkAPITest, ASingleObjectsDetailsComeAtOnceInOrder) {
    fakes.Main().On("GET", DetailsPath(kA), testsupport::TextAnswer(200, "<a/>"));
    int id = -1;
    ASSERT_EQ(api.RequestObjectsDetails({UNI::String(kA)}, id), Orvane::NETWORK_ERROR_NONE);
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 2 0");
    EXPECT_EQ(api.Events("details"),
              std::vector<std::string>{std::string("details ") + kA + " 0 1 <a/>"});
}

TEST_F(UDSNetworkAPITest, An401SignalsTheTokenSourceOnceAndEndsTheCallFailed) {
    // Replaced after SetUp, so the client is configured normally and it is the server that turns
    // the request down.
    Orvane::OrvNetworkSettings::GetInstance().SetJWTToken(UNI::String("not.our.token"));
    int id = 0;
    ASSERT_EQ(api.RequestStats(id), Orvane::NETWORK_ERROR_NONE);
    const std::string end = api.WaitForEnd(id);
    EXPECT_EQ(end, "status " + std::to_string(id) + " 3 13");
    // The stats callback still comes, with error 13 and an empty text, which is why the expected
    // event ends in a space.
    EXPECT_EQ(api.Events("stats"),
              std::vector<std::string>{"stats " + std::to_string(id) + " 13 "});
    // The total and the count for kApp are both 1, so there was one signal and it carried that
    // client id.
    EXPECT_EQ(tokens->Signals(), 1);
    EXPECT_EQ(tokens->SignalsFor(vmh::eJWTClientId::kApp), 1);
}

// A later answer used to overwrite the call's outcome, so a call whose first
// object was refused could end "completed".
TEST_F(UDSNetworkAPITest, TheFirstFailureStaysTheCallsOutcome) {
    const auto later = std::make_shared<Hold>();
    // The 412 goes to whichever request arrives first, which need not be the first object. That is
    // why the events are checked by their endings and not by UUID.
    fakes.Main().Once("POST", "/api/v4//uds/synchobj", testsupport::JsonAnswer(412, "{}"));
    Answer ok = testsupport::JsonAnswer(200, "{}");
    ok.hold = later;
    fakes.Main().On("POST", "/api/v4//uds/synchobj", ok);
    int id = -1;
    ASSERT_EQ(api.RequestSyncObjects({Object(Uuid(1)), Object(Uuid(2)), Object(Uuid(3))}, id),
              Orvane::NETWORK_ERROR_NONE);
    // The successes are let go only when the failure has been recorded, which makes the failure
    // certain to come first.
    ASSERT_TRUE(testsupport::Eventually([&] { return api.Events("sync").size() == 1; }));
    later->Release();
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 3 17");
    const auto sync = api.Events("sync");
    // An HTTP refusal does not stop the call: the remaining objects are still sent and reported,
    // unlike after a broken transfer. The 412 shows as error 17 in the first event and in the end
    // line.
    ASSERT_EQ(sync.size(), 3u);
    EXPECT_EQ(sync[0].substr(sync[0].size() - 3), " 17");
    EXPECT_EQ(sync[1].substr(sync[1].size() - 2), " 0");
    EXPECT_EQ(sync[2].substr(sync[2].size() - 2), " 0");
}

TEST_F(UDSNetworkAPITest, ADeletionIsSentAsDeletedObjectWithoutTheXmlType) {
    int id = -1;
    ASSERT_EQ(api.RequestSyncObjects({Object(kA, 3), Object(kB, 1)}, id),
              Orvane::NETWORK_ERROR_NONE);
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 2 0");
    const auto objects = fakes.SyncObjects();
    ASSERT_EQ(objects.count(kA), 1u);
    // The query's attributes stand in alphabetical order, and its date and UUID are escaped.
    EXPECT_EQ(objects.at(kA).first, "moddate=" + Escaped("2026-12-01T10:00:00Z") +
                                        "&op=3&type=2&udsversion=3&uuid=" + Escaped(kA));
    // The object carried XML data, but for a deletion this fixed text is sent in its place.
    EXPECT_EQ(objects.at(kA).second, "DELETED OBJECT");
    EXPECT_EQ(objects.at(kB).second, std::string("<route name=\"") + kB + "\"/>");
    // The two requests may be logged in either order, so each is classified by its own query.
    for (const auto& r : Logged("/api/v4//uds/synchobj")) {
        const bool deletion = r.query.find("op=3") != std::string::npos;
        EXPECT_EQ(r.Header("Content-type"),
                  deletion ? "application/x-www-form-urlencoded" : "application/xml")
            << r.query;
    }
    EXPECT_EQ(api.Events("sync").size(), 2u);
}

TEST_F(UDSNetworkAPITest, TheListOfChangesCarriesTheDateAndVersion) {
    fakes.SetSyncAnswers(R"({"changes":[]})", "{}");
    int id = -1;
    ASSERT_EQ(api.RequestListOfChanges(UNI::String("2026-11-30 08:00"), id),
              Orvane::NETWORK_ERROR_NONE);
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 2 0");
    EXPECT_EQ(api.Events("changes"),
              std::vector<std::string>{"changes " + std::to_string(id) + R"( 0 {"changes":[]})"});
    const auto logged = Logged("/api/v4//uds/changes");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].query, "lastsynchdate=" + Escaped("2026-11-30 08:00") + "&udsversion=3");
}

TEST_F(UDSNetworkAPITest, OneFailedTransferInEightObjectsStopsTheRest) {
    const auto held = std::make_shared<Hold>();
    Answer dropped;
    dropped.drop = true;
    Answer ok = testsupport::JsonAnswer(200, "{}");
    ok.hold = held;
    // The UUID travels in the query, in escaped form, so that is where the handler looks for
    // object 1. The other answers are held, so the broken transfer is the first result the client
    // sees.
    fakes.Main().On("POST", "/api/v4//uds/synchobj",
                    [dropped, ok](const testsupport::ReceivedRequest& r) {
                        return r.query.find(Escaped(Uuid(1))) != std::string::npos ? dropped : ok;
                    });
    std::vector<OrvUDSNetworkAPI::UDSObjectRequest> objects;
    for (int i = 1; i <= 8; ++i) objects.push_back(Object(Uuid(i)));
    int id = -1;
    ASSERT_EQ(api.RequestSyncObjects(objects, id), Orvane::NETWORK_ERROR_NONE);
    // The end arrives while the other answers are still held, so the call does not wait for
    // transfers already started.
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 3 7");
    held->Release();
    // Five run at once: the three behind them were never sent.
    const auto logged = Logged("/api/v4//uds/synchobj");
    // At most five, not exactly five: object 1 can fail before the other four have reached the
    // server.
    EXPECT_LE(logged.size(), 5u);
    for (const auto& r : logged) {
        for (int i = 6; i <= 8; ++i) EXPECT_EQ(r.query.find(Escaped(Uuid(i))), std::string::npos);
    }
    // A transfer failure gives no sync callback.
    EXPECT_TRUE(api.Events("sync").empty());
}

TEST_F(UDSNetworkAPITest, AbortWhileQueuedEndsTheCallAbortedWithoutData) {
    const auto hold = std::make_shared<Hold>();
    fakes.Main().On("GET", "/api/v4//uds/stats", Held(200, "{}", hold));
    int running = -1;
    int queued = -1;
    ASSERT_EQ(api.RequestStats(running), Orvane::NETWORK_ERROR_NONE);
    // The stats call must be occupying the request thread by now; otherwise the next call might
    // start instead of staying queued.
    ASSERT_TRUE(hold->WaitReached(1));
    ASSERT_EQ(api.RequestListOfChanges(UNI::String("2026-01-01"), queued),
              Orvane::NETWORK_ERROR_NONE);
    ASSERT_EQ(api.AbortAllRequests(), Orvane::NETWORK_ERROR_NONE);
    EXPECT_EQ(api.WaitForEnd(queued), "status " + std::to_string(queued) + " 4 0");
    // The running call stops its transfer through the progress callback.
    EXPECT_EQ(api.WaitForEnd(running), "status " + std::to_string(running) + " 4 0");
    // Released after both calls have ended, which shows that neither needed the server's answer.
    hold->Release();
    // The aborted call gets its end line but no data callback, and its request never reached the
    // server.
    EXPECT_TRUE(api.Events("changes").empty());
    EXPECT_TRUE(Logged("/api/v4//uds/changes").empty());
}

TEST_F(UDSNetworkAPITest, TextsThatAreNotUuidsAreRefusedBeforeAnythingIsSent) {
    // Begins with a complete, valid UUID, so a check of the first 36 characters alone would let it
    // through.
    const std::string longer = std::string(kA) + "/../../data/store_object";
    // The third text has the right layout but is one digit short.
    const char* const kTexts[] = {"", "../stats", "0A5F1C2E-1111-4B6D-9A7E-00000000000",
                                  "not-a-uuid"};
    int id = -1;
    for (const char* text : kTexts) {
        // The bad text stands behind a valid one. Checking each object just before sending it
        // would already have sent the request for kA, so the whole list has to be checked first.
        EXPECT_EQ(api.RequestObjectsDetails({UNI::String(kA), UNI::String(text)}, id),
                  Orvane::NETWORK_ERROR_INVALID_ARGUMENT)
            << text;
        EXPECT_EQ(api.RequestSyncObjects({Object(text)}, id),
                  Orvane::NETWORK_ERROR_INVALID_ARGUMENT)
            << text;
    }
    EXPECT_EQ(api.RequestObjectsDetails({UNI::String(longer)}, id),
              Orvane::NETWORK_ERROR_INVALID_ARGUMENT);
    // Empty lists and an empty date are invalid arguments too, not calls that complete with
    // nothing to do.
    EXPECT_EQ(api.RequestObjectsDetails({}, id), Orvane::NETWORK_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(api.RequestSyncObjects({}, id), Orvane::NETWORK_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(api.RequestListOfChanges(UNI::String(), id), Orvane::NETWORK_ERROR_INVALID_ARGUMENT);
    // One check after all the refusals: no request reached the server and no callback ran, not
    // even an end line.
    EXPECT_TRUE(fakes.Main().Requests().empty());
    EXPECT_TRUE(api.Events().empty());
}

TEST_F(UDSNetworkAPITest, ASuspendedClientRefusesCallsWithCodeTwo) {
    ASSERT_EQ(api.Suspend(), Orvane::NETWORK_ERROR_NONE);
    // The request thread takes the suspension in its turn; calls queued
    // before then wait for the resumption.
    int id = 0;
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return api.RequestStats(id) == Orvane::NETWORK_ERROR_SUSPENDED; }));
    // A refused request overwrites the caller's id with -1, so an id from an earlier attempt is
    // not mistaken for a live call.
    EXPECT_EQ(id, -1);
    ASSERT_EQ(api.Resume(), Orvane::NETWORK_ERROR_NONE);
    // The resumption may take a moment as well. The id waited for below is that of the attempt
    // that was accepted.
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return api.RequestStats(id) == Orvane::NETWORK_ERROR_NONE; }));
    EXPECT_EQ(api.WaitForEnd(id), "status " + std::to_string(id) + " 2 0");
}

// A call queued after the shut-down used to be accepted and never end.
TEST_F(UDSNetworkAPITest, AfterTheShutdownCallsAreRefusedWithSix) {
    ASSERT_EQ(api.Shutdown(), Orvane::NETWORK_ERROR_NONE);
    // Starts at 0 so that the -1 below proves the refusal wrote to it.
    int id = 0;
    EXPECT_EQ(api.RequestStats(id), Orvane::NETWORK_ERROR_UNEXPECTED);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(api.RequestObjectsDetails({UNI::String(kA)}, id), Orvane::NETWORK_ERROR_UNEXPECTED);
    EXPECT_TRUE(fakes.Main().Requests().empty());
    EXPECT_TRUE(api.Events().empty());
}

TEST(UDSNetworkAPIUnconfigured, EveryCallAnswersOne) {
    // Stands outside the fixture, whose SetUp would configure the client. No server is needed, as
    // the calls are refused on the spot.
    nettest::RecordingUDSNetworkAPI api{nullptr};
    int id = 5;
    EXPECT_EQ(api.RequestStats(id), Orvane::NETWORK_ERROR_NOT_CONFIGURED);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(api.RequestListOfChanges(UNI::String("x"), id), Orvane::NETWORK_ERROR_NOT_CONFIGURED);
    EXPECT_EQ(api.RequestObjectsDetails({UNI::String(kA)}, id),
              Orvane::NETWORK_ERROR_NOT_CONFIGURED);
    EXPECT_EQ(api.AbortAllRequests(), Orvane::NETWORK_ERROR_NOT_CONFIGURED);
    EXPECT_EQ(api.Suspend(), Orvane::NETWORK_ERROR_NOT_CONFIGURED);
    // An empty version is refused and leaves the client unconfigured, which the request after it
    // confirms.
    EXPECT_EQ(api.Configure(UNI::String()), Orvane::NETWORK_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(api.RequestStats(id), Orvane::NETWORK_ERROR_NOT_CONFIGURED);
}

// The delivery order on its own: answers in any order come out in request
// order (but for those that overtake an older one), the last object last.
TEST(UDSOrderedDelivery, ReordersByUuid) {
    struct Case {
        const char* name;
        std::vector<int> answers;  // indexes of the requested objects
        std::vector<std::string> delivered;
    };
    // Entries read "<index> <flag>", object 3 being the last of the four requested. In Reverse, 3
    // arrives first and is kept; 2 and 1 overtake 0 and get flag 0; then 0 gets 1 and releases 3.
    // In LastNeverAnswers nothing is made up for the missing object.
    const Case kCases[] = {
        {"InOrder", {0, 1, 2, 3}, {"0 1", "1 1", "2 1", "3 1"}},
        {"Reverse", {3, 2, 1, 0}, {"2 0", "1 0", "0 1", "3 1"}},
        {"LastFirst", {3, 0, 1, 2}, {"0 1", "1 1", "2 1", "3 1"}},
        {"Middle", {1, 3, 0, 2}, {"1 0", "0 1", "2 1", "3 1"}},
        {"LastNeverAnswers", {2, 1, 0}, {"2 0", "1 0", "0 1"}},
    };
    for (const Case& c : kCases) {
        // A new receiver and manager for each row, so no outstanding entry or recorded event leaks
        // into the next.
        nettest::RecordingUDSNetworkAPI api{nullptr};
        Orvane::OrvUDSNetworkManager manager(&api, nullptr);
        std::vector<UNI::String> uuids;
        for (int i = 0; i < 4; ++i) uuids.emplace_back(Uuid(i));
        manager.BeginObjectDetails(uuids);
        for (int i : c.answers) {
            manager.DeliverObjectDetails(1, uuids[i], UNI::String("d"), Orvane::NETWORK_ERROR_NONE);
        }
        std::vector<std::string> delivered;
        for (const std::string& e : api.Events("details")) {
            // "details <uuid> 0 <flag> d"
            const std::string uuid = e.substr(8, 36);
            const int index = std::stoi(uuid.substr(24));
            // The data is the single character "d", which puts the flag third from the end; longer
            // data would break this offset.
            delivered.push_back(std::to_string(index) + " " + e.substr(e.size() - 3, 1));
        }
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

// A UUID asked twice in one call is answered twice, oldest entry first.
TEST(UDSOrderedDelivery, AUuidAskedTwiceIsHandedOverTwice) {
    nettest::RecordingUDSNetworkAPI api{nullptr};
    Orvane::OrvUDSNetworkManager manager(&api, nullptr);
    // A stands at positions 0 and 2. The first answer for A settles position 0, C is kept back as
    // the last, B settles position 1, and the second A settles position 2 and releases C. Each was
    // the oldest outstanding at its turn, so all four flags are 1.
    manager.BeginObjectDetails(
        {UNI::String(kA), UNI::String(kB), UNI::String(kA), UNI::String(kC)});
    for (const char* uuid : {kA, kC, kB, kA}) {
        // Index 35 is the final letter of the UUID, giving the data "dA", "dB" or "dC".
        manager.DeliverObjectDetails(1, UNI::String(uuid), UNI::String(std::string("d") + uuid[35]),
                                     Orvane::NETWORK_ERROR_NONE);
    }
    EXPECT_EQ(
        api.Events("details"),
        (std::vector<std::string>{
            std::string("details ") + kA + " 0 1 dA", std::string("details ") + kB + " 0 1 dB",
            std::string("details ") + kA + " 0 1 dA", std::string("details ") + kC + " 0 1 dC"}));
}

}  // namespace uds_network_api_test
