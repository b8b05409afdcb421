/*
 * Runs the session over a scripted executor, so no real transport is involved: a URL containing
 * "/refused" is answered 401, any other 200. The fixture builds a manager on that executor, a
 * counting token source on the manager, and takes the session from the source. Signals and
 * completions write to one ordered log, which lets a test compare the whole sequence as strings.
 * Each test executes its task, polls until the expected entries are there and destroys the session
 * before comparing, so a late extra report would still be noticed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/account/vmh_auth_network_session.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/tests/support/scripted_network_tasks_executor.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace auth_session_test {

using vmh::Net::eResult;
using vmh::Net::HttpRequest;
using vmh::Net::NetworkManager;

// What happened, in order: "signal" for each report to the token source,
// "done <status>" for each completion.
class EventLog {
public:
    void Add(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Returns a copy taken under the lock, so a test can compare it while callbacks may still be
    // adding entries.
    std::vector<std::string> All() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class AuthNetworkSessionTest : public testing::Test {
protected:
    void SetUp() override {
        script->SetAutoOutcome([](const nettest::ScriptedTask& task) {
            const bool refused = task.url.find("/refused") != std::string::npos;
            // Both outcomes are completed transfers and differ only in status; a 401 here is an
            // answer, not a transport failure.
            return nettest::ScriptedOutcome{refused ? 401 : 200, eResult::kCompleted, "body", {}};
        });
        manager = std::make_shared<NetworkManager>(
            std::make_unique<nettest::ScriptedNetworkTasksExecutor>(script));
        source = std::make_unique<nettest::CountingTokenSource>(manager);
        source->OnSignal([this](vmh::eJWTClientId client) {
            // The client is logged as its number, so kApp shows up as "signal 0" in the expected
            // lists.
            log.Add("signal " + std::to_string(static_cast<int>(client)));
        });
        session = source->CreateAuthNetworkSession();
    }
    // The callbacks write to log through this fixture. Left to the member destructors, log would
    // go first, as it is declared last; here the session and the source go while it still exists.
    void TearDown() override {
        session.reset();
        source.reset();
        manager.reset();
    }

    // Joins status, body and numeric result, so a completed 200 reads "done 200 body 0".
    NetworkManager::DataCompletion Logged() {
        return [this](const std::string& body, const UNI::String&,
                      const NetworkManager::HttpResponse& response, eResult result) {
            log.Add("done " + std::to_string(response.statusCode) + " " + body + " " +
                    std::to_string(static_cast<int>(result)));
        };
    }

    // Shared with the executor, so a test can still read what was received after the manager has
    // taken the executor.
    std::shared_ptr<nettest::ExecutorScript> script = std::make_shared<nettest::ExecutorScript>();
    std::shared_ptr<NetworkManager> manager;
    std::unique_ptr<nettest::CountingTokenSource> source;
    std::unique_ptr<vmh::IJWTsUserInterface::IAuthNetworkSession> session;
    EventLog log;
};

TEST_F(AuthNetworkSessionTest, AnAcceptedAnswerReachesTheCallerWithoutASignal) {
    auto task =
        session->dataTask(std::make_unique<HttpRequest>(UNI::String("https://h/ok")), Logged(), {});
    task->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return log.Count() == 1; }));
    session.reset();
    EXPECT_EQ(log.All(), std::vector<std::string>{"done 200 body 0"});
    EXPECT_EQ(source->Signals(), 0);
}

TEST_F(AuthNetworkSessionTest, A401SignalsTheAppTokenOnceBeforeTheCompletion) {
    auto task = session->dataTask(std::make_unique<HttpRequest>(UNI::String("https://h/refused")),
                                  Logged(), {});
    task->Execute();
    // Waits for two entries, since the signal and the completion are logged separately.
    ASSERT_TRUE(testsupport::Eventually([&] { return log.Count() == 2; }));
    session.reset();
    EXPECT_EQ(log.All(), (std::vector<std::string>{"signal 0", "done 401 body 0"}));
    EXPECT_EQ(source->SignalsFor(vmh::eJWTClientId::kApp), 1);
}

TEST_F(AuthNetworkSessionTest, ADownloadAnswered401SignalsToo) {
    // Declared before the task, so the folder is removed only after the task object is gone.
    testsupport::TempDir folder;
    auto task = session->downloadTask(
        std::make_unique<HttpRequest>(UNI::String("https://h/refused")),
        UNI::String((folder.path() / "f").string()),
        [this](const UNI::String&, const NetworkManager::HttpResponse& response, eResult) {
            // A download's completion gets no body, so Logged() does not fit and the entry is just
            // "done 401".
            log.Add("done " + std::to_string(response.statusCode));
        },
        {});
    task->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return log.Count() == 2; }));
    session.reset();
    EXPECT_EQ(log.All(), (std::vector<std::string>{"signal 0", "done 401"}));
}

TEST_F(AuthNetworkSessionTest, TheRequestPassesUnchanged) {
    auto request = std::make_unique<HttpRequest>(UNI::String("https://h/ok"));
    request->body = UNI::String("payload");
    auto task = session->dataTask(std::move(request), Logged(), {});
    task->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return log.Count() == 1; }));
    session.reset();
    // Exactly one request must have gone out; the assertion also keeps the indexing below within
    // range.
    ASSERT_EQ(script->Received().size(), 1u);
    EXPECT_EQ(script->Received()[0].url, "https://h/ok");
    EXPECT_EQ(script->Received()[0].requestBody, "payload");
}

}  // namespace auth_session_test
