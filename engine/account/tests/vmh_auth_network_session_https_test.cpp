// The sign-on session end to end: libcurl against an HTTPS server on
// 127.0.0.1 answering 401.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/account/vmh_auth_network_session.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace auth_session_https_test {

// Sends one request without an Authorization header and one with it through the same session. The
// server answers by that header alone, 401 or 200, so the session's own handling decides the rest.
TEST(AuthNetworkSessionHttpsTest, A401FromTheServerSignalsOnceBeforeTheCompletion) {
    testsupport::TestAuthority authority;
    const auto certificate = testsupport::TestCertificate::ForLoopback(authority);
    // The authority made for this test signs the server's certificate, so its PEM file goes into
    // the settings before the executor exists; default settings are put back at the end.
    vmh::Net::SetTransportSettings({authority.pemPath, false});
    testsupport::LoopbackServer server(certificate.get());
    server.On("GET", "*", [](const testsupport::ReceivedRequest& r) {
        return testsupport::JsonAnswer(r.Header("Authorization").empty() ? 401 : 200, "{}");
    });
    auto manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    nettest::CountingTokenSource source(manager);
    // Guards events, which the callbacks and the polling below share whichever threads they run
    // on.
    std::mutex mutex;
    std::vector<std::string> events;
    source.OnSignal([&](vmh::eJWTClientId) {
        std::lock_guard lock(mutex);
        events.push_back("signal");
    });
    auto session = source.CreateAuthNetworkSession();
    const auto completion = [&](const std::string&, const UNI::String&,
                                const vmh::Net::NetworkManager::HttpResponse& response,
                                vmh::Net::eResult) {
        std::lock_guard lock(mutex);
        events.push_back("done " + std::to_string(response.statusCode));
    };
    auto refused = session->dataTask(
        std::make_unique<vmh::Net::HttpRequest>(UNI::String(server.Url("/users/profile"))),
        completion, {});
    refused->Execute();
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(server.Url("/ok")));
    request->headers[UNI::String("Authorization")] = UNI::String("Bearer t");
    auto accepted = session->dataTask(std::move(request), completion, {});
    accepted->Execute();
    // Three entries are due: the signal, "done 401" and "done 200".
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(mutex);
        return events.size() == 3;
    }));
    // Destroying the session waits for its tasks to report, so events can be read without the lock
    // from here on.
    session.reset();
    manager.reset();
    vmh::Net::SetTransportSettings({});
    EXPECT_EQ(source.Signals(), 1);
    // The two transfers may end in either order; the signal comes right
    // before the 401's completion.
    const auto signal = std::find(events.begin(), events.end(), "signal");
    // This check and the next one protect the dereference below: a missing signal, or one with
    // nothing after it, ends the test here.
    ASSERT_NE(signal, events.end());
    ASSERT_NE(signal + 1, events.end());
    EXPECT_EQ(*(signal + 1), "done 401");
    EXPECT_NE(std::find(events.begin(), events.end(), "done 200"), events.end());
    // Nothing was added to what the caller sent.
    for (const auto& r : server.Requests()) {
        // Checks both directions: /ok arrives with the header, and the refused request arrives
        // without one.
        EXPECT_EQ(!r.Header("Authorization").empty(), r.target == "/ok");
    }
}

}  // namespace auth_session_https_test
