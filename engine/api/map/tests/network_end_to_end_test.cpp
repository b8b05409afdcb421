// The engine's network stacks end to end: the engine configured with a
// developer token naming the HTTPS fake of the maker's main service and
// started, then both stacks and the sign-on session talk to that fake, every
// check of TLS on and only the test's authority trusted besides the system.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/account/vmh_auth_network_session.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/shared_network_manager.h"
#include "engine/api/map/tests/main_service_facade_test.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"

namespace network_end_to_end_test {

using Builder = Orvane::Net::OrvHTTPSAuthorizedRequestBuilder;
using vmh::Net::NetworkManager;

// What a request of the older stack reported.
struct Done {
    // The callbacks fill these fields while the test polls them, so both sides take this lock for
    // every access.
    std::mutex mutex;
    // Zero until a callback runs, then the code as given by OnDone or negated by OnFail.
    int code = 0;
    std::string answer;
    bool reported = false;
};

// The body arrives as an array this callback has to release: it is copied into the answer as a C
// string, so up to its first zero byte, and then freed with delete[]. A null body leaves the
// answer empty.
bool OnDone(Orvane::OrvRequestCaller& caller, int code, const char*) {
    auto* done = static_cast<Done*>(caller.userPointer);
    std::lock_guard lock(done->mutex);
    done->code = code;
    if (caller.data != nullptr) {
        done->answer = caller.data;
        delete[] caller.data;
    }
    // Set under the same lock as the code and the answer, so a poll that sees it true also sees
    // both of them complete.
    done->reported = true;
    return true;
}

// Negating the code keeps a failure apart from a completion: a failure with code 404 is stored as
// -404, and one with code 200 could not pass the test's check for 200.
bool OnFail(Orvane::OrvRequestCaller& caller, int code, const char*) {
    auto* done = static_cast<Done*>(caller.userPointer);
    std::lock_guard lock(done->mutex);
    done->code = -code;
    done->reported = true;
    return true;
}

// The completions of the session manager's tasks and the token source's
// signals, in the order they came.
class Events {
public:
    // The returned function holds a plain pointer to this object, so the object has to outlive the
    // task that reports to it. The event and its body go in under one lock, which lets
    // WaitForCompletions count bodies and still find the matching "done" entry in the list.
    NetworkManager::DataCompletion Completion() {
        return [this](const std::string& body, const UNI::String&,
                      const NetworkManager::HttpResponse& response, vmh::Net::eResult) {
            std::lock_guard lock(mutex_);
            events_.push_back("done " + std::to_string(response.statusCode));
            bodies_.push_back(body);
        };
    }
    void Signal() {
        std::lock_guard lock(mutex_);
        events_.push_back("signal");
    }
    // Returns a copy made under the lock, so the caller can compare it while further events come
    // in.
    std::vector<std::string> All() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::string LastBody() const {
        std::lock_guard lock(mutex_);
        return bodies_.empty() ? std::string() : bodies_.back();
    }
    // Counts bodies rather than events, because a signal adds an event without a body and must not
    // end the wait early.
    bool WaitForCompletions(std::size_t n) const {
        return testsupport::Eventually([&] {
            std::lock_guard lock(mutex_);
            return bodies_.size() >= n;
        });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> bodies_;
};

using NetworkEndToEndTest = quenmar_test::MainServiceFacadeTest;

// The test gives the builder only a relative path and no headers. That the fake logs the path
// under /api/v4/ with both tokens shows that the builder took them, and the host, from the
// settings the fixture filled.
TEST_F(NetworkEndToEndTest, ABuiltRequestOnARequestManagerReachesTheMainService) {
    Orvane::OrvNetworkManager manager;
    ASSERT_TRUE(manager.StartThread());
    Done done;
    Orvane::OrvNetworkRequest* request =
        Builder().SetEndpointURL(UNI::String("users/profile")).Build(0);
    request->SetDownloadInMemory();
    request->RegisterConnectionDoneCallback(&done, &OnDone);
    request->RegisterConnectionFailCallback(&done, &OnFail);
    manager.Execute(request);
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(done.mutex);
        return done.reported;
    }));
    // Stopped while done still exists: done is declared after the manager and so is destroyed
    // before it, yet the request holds its address.
    manager.Shutdown();
    {
        std::lock_guard lock(done.mutex);
        EXPECT_EQ(done.code, 200);
        EXPECT_NE(done.answer.find(kEmail), std::string::npos) << done.answer;
    }
    const auto logged = Logged("/api/v4/users/profile");
    // Exactly one logged request also rules out a silent repeat. The assertion has to stop the
    // test here, since the lines below index the first entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "GET");
    EXPECT_EQ(logged[0].Header("X-Orvane-Developer-Token"), developerToken);
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
}

// On this stack the test writes the full address and both headers itself. The developer token is
// read back from the settings, so the comparison with developerToken also covers what configure
// stored there.
TEST_F(NetworkEndToEndTest, ATaskOnTheSharedManagerReachesTheMainService) {
    const auto manager = SharedNetworkManager::GetNetworkManager();
    auto session = manager->CreateNetworkSession();
    auto request = std::make_unique<vmh::Net::HttpRequest>(
        UNI::String(fakes.MainUrl() + "api/v4/users/profile"));
    UNI::String token;
    Orvane::OrvNetworkSettings::GetInstance().GetDeveloperToken(token);
    request->headers[UNI::String("X-Orvane-Developer-Token")] = token;
    request->headers[UNI::String("Authorization")] = UNI::String("Bearer " + jwt);
    Events events;
    auto task = session->dataTask(std::move(request), events.Completion());
    task->Execute();
    ASSERT_TRUE(events.WaitForCompletions(1));
    // Released by hand because events, declared later, would otherwise be destroyed before the
    // session whose task reports to it.
    session.reset();
    EXPECT_EQ(events.All(), std::vector<std::string>{"done 200"});
    EXPECT_NE(events.LastBody().find(kEmail), std::string::npos) << events.LastBody();
    const auto logged = Logged("/api/v4/users/profile");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].Header("X-Orvane-Developer-Token"), developerToken);
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
}

// Signals and completions go into one list under one lock, so their relative order can be
// compared. Waiting for the completion is enough: a signal that came later would be missing or
// misplaced in the list. The single logged request shows that the 401 did not make the session
// send it again.
TEST_F(NetworkEndToEndTest, ASignOnSessionAnswered401SignalsOnceBeforeTheCompletion) {
    nettest::CountingTokenSource source(SharedNetworkManager::GetNetworkManager());
    Events events;
    source.OnSignal([&](vmh::eJWTClientId) { events.Signal(); });
    auto session = source.CreateAuthNetworkSession();
    ASSERT_TRUE(session);
    auto request = std::make_unique<vmh::Net::HttpRequest>(
        UNI::String(fakes.MainUrl() + "api/v4/users/profile"));
    // A token the fake never minted.
    request->headers[UNI::String("Authorization")] = UNI::String("Bearer not.a.token");
    auto task = session->dataTask(std::move(request), events.Completion(), {});
    task->Execute();
    ASSERT_TRUE(events.WaitForCompletions(1));
    session.reset();
    EXPECT_EQ(source.Signals(), 1);
    const std::vector<std::string> expected = {"signal", "done 401"};
    EXPECT_EQ(events.All(), expected);
    EXPECT_EQ(Logged("/api/v4/users/profile").size(), 1u);
}

}  // namespace network_end_to_end_test
