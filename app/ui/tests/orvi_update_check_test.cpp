/*
 * Checks how the app decides whether to offer an update, first with the pure decision and parsing
 * functions, then with a checker talking to a loopback HTTP server. The checker takes the app and
 * system versions, asks the store address for the current version, parses the JSON reply and turns
 * it into one of four answers. Failures of any tested kind end in kNoUpdate, so the tests also
 * look at the requests the server received to tell a skipped question from an answered one.
 */
#include "app/ui/orvi_update_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback_server.h"

namespace {

using brisel::UpdateChecker;
using brisel::UpdateCheckInputs;

// The values are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes.
std::string StoreReply(const std::string& version, const std::string& minimumOs) {
    return R"({"resultCount":1,"results":[{"version":")" + version + R"(","minimumOsVersion":")" +
           minimumOs + R"("}]})";
}

// Content-Length is computed from the body, so the client can tell where the reply ends.
testsupport::Reply HttpOk(const std::string& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
}

// The last three values stay fixed: an app below 3.2.5 on system 15.0 or later must update, and
// from app version 9.0 no question is asked.
UpdateCheckInputs Inputs(const std::string& app, const std::string& os) {
    return {app, os, std::string("3.2.5"), std::string("9.0"), std::string("15.0")};
}

TEST(UpdateCheck, DecidesTheWorkedCases) {
    struct Case {
        const char* app;
        const char* os;
        const char* storeVersion;
        const char* storeMinimumOs;
        std::int64_t expected;
    };
    // App 3.2.0 is below 3.2.5, so system 16.1.0 makes the update required, while 14.8.0, below
    // 15.0, only gets an offer. App 3.2.6 is past the limit and gets an offer too. A store minimum
    // of 17.0 matters only when there is a newer version to install.
    const Case kCases[] = {
        {"3.2.0", "16.1.0", "3.3.0", "13.0", brisel::kUpdateRequired},
        {"3.2.0", "14.8.0", "3.3.0", "13.0", brisel::kUpdateOffered},
        {"3.2.0", "16.1.0", "3.3.0", "17.0", brisel::kUpdateNeedsNewerSystem},
        {"3.3.0", "16.1.0", "3.3.0", "13.0", brisel::kNoUpdate},
        {"3.3.0", "16.1.0", "3.3.0", "17.0", brisel::kNoUpdate},
        {"3.2.6", "16.1.0", "3.3.0", "13.0", brisel::kUpdateOffered},
        // A version with a build label is older than the same version alone.
        {"3.3.0 beta", "16.1.0", "3.3.0", "13.0", brisel::kUpdateOffered},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::DecideUpdate(Inputs(c.app, c.os), {c.storeVersion, c.storeMinimumOs}),
                  c.expected)
            << c.app << " on " << c.os << " vs " << c.storeVersion;
    }
}

TEST(UpdateCheck, ParsesOnlyAReplyWithExactlyOneResult) {
    EXPECT_TRUE(brisel::ParseStoreReply(StoreReply("3.3.0", "13.0")).has_value());
    // Each reply breaks one expectation, such as a count that is a string or a fraction, a count
    // that disagrees with the list, or a version that is a number.
    const char* kRefused[] = {
        "",
        "not json",
        "[]",
        R"({"resultCount":0,"results":[]})",
        R"({"resultCount":2,"results":[{"version":"1","minimumOsVersion":"1"}]})",
        R"({"resultCount":1,"results":[]})",
        R"({"resultCount":1,"results":[{"version":3,"minimumOsVersion":"1"}]})",
        R"({"resultCount":"1","results":[{"version":"3","minimumOsVersion":"1"}]})",
        R"({"resultCount":1,"results":{"version":"3"}})",
        R"({"resultCount":1.5,"results":[{"version":"3","minimumOsVersion":"1"}]})",
    };
    for (const char* reply : kRefused) {
        EXPECT_FALSE(brisel::ParseStoreReply(reply).has_value()) << reply;
    }
    // Nesting far past the parser's limit is refused, not a crash.
    EXPECT_FALSE(brisel::ParseStoreReply(std::string(100000, '[')).has_value());
}

TEST(UpdateCheck, AsksTheStoreOnceWithTheBundleIdentifier) {
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest&) { return HttpOk(StoreReply("3.3.0", "13.0")); });
    UpdateChecker checker(server.Url("/lookup"), "com.example.brisel&x");
    EXPECT_EQ(checker.checkupdate(Inputs("3.2.0", "16.1.0")), brisel::kUpdateRequired);
    // The server would give the same reply again, so kNoUpdate comes from the checker having asked
    // already.
    EXPECT_EQ(checker.checkupdate(Inputs("3.2.0", "16.1.0")), brisel::kNoUpdate);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The ampersand must be escaped, or the x would read as a second query parameter.
    EXPECT_EQ(requests[0].target, "/lookup?bundleId=com.example.brisel%26x");
}

TEST(UpdateCheck, AtOrAboveTheMaximumVersionAsksNothing) {
    // The store offers 9.5, above the app's 9.0, so an answer of kNoUpdate cannot come from
    // comparing versions.
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest&) { return HttpOk(StoreReply("9.5", "13.0")); });
    UpdateChecker checker(server.Url("/lookup"), "com.example.brisel");
    EXPECT_EQ(checker.checkupdate(Inputs("9.0", "16.1.0")), brisel::kNoUpdate);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(UpdateCheck, FailuresAndASilentStoreAnswerNothingToOffer) {
    testsupport::LoopbackServer hanging([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{"", true};
    });
    // The short timeout bounds the wait for a server that sends nothing.
    UpdateChecker slow(hanging.Url("/lookup"), "com.example.brisel",
                       std::chrono::milliseconds(200));
    EXPECT_EQ(slow.checkupdate(Inputs("3.2.0", "16.1.0")), brisel::kNoUpdate);

    testsupport::LoopbackServer failing([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{
            "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false};
    });
    UpdateChecker broken(failing.Url("/lookup"), "com.example.brisel");
    EXPECT_EQ(broken.checkupdate(Inputs("3.2.0", "16.1.0")), brisel::kNoUpdate);
}

}  // namespace
