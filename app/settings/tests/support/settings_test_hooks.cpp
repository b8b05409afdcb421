/*
 * Installs fake sources, requests and cleaners in the shared authentication manager for tests. The
 * functions registered capture their data by value or through shared pointers, since the manager
 * keeps them after the hook has returned. Clearing means registering an empty function, which puts
 * the manager back to its behaviour without a source.
 */
#include "app/settings/tests/support/settings_test_hooks.h"

#include "app/settings/authentication_manager.h"

#include <mutex>

#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_global_queue.h"

namespace brisel {

void SetTgtTokenForTests(const std::string& token) {
    // An empty token registers no source at all rather than one that returns "", so tests go
    // through the manager's own signed-out path.
    AuthenticationManager::defaultAuthenticationManager().setTgtTokenSource(
        token.empty() ? AuthenticationManager::TokenSource()
                      : AuthenticationManager::TokenSource([token] { return token; }));
}

void SetSignedInUserForTests(bool signedIn, const std::string& email) {
    AuthenticationManager& manager = AuthenticationManager::defaultAuthenticationManager();
    if (!signedIn) {
        manager.setLoginSource({});
        manager.setEmailSource({});
        return;
    }
    manager.setLoginSource([] { return true; });
    manager.setEmailSource([email] { return email; });
}

void SetLoginTokenForTests(std::optional<std::string> token,
                           std::shared_ptr<std::vector<std::string>> asked) {
    // Held by a shared pointer so that copies of the request guard the one list with the same
    // mutex.
    auto lock = std::make_shared<std::mutex>();
    AuthenticationManager::defaultAuthenticationManager().setLoginTokenRequest(
        [token, asked, lock](const std::string& url,
                             AuthenticationManager::LoginTokenCompletion completion) {
            if (asked) {
                // Recorded before the answer is queued: a test that has waited for the answer will
                // find its address in the list.
                const std::lock_guard guard(*lock);
                asked->push_back(url);
            }
            host::global_queue::async(host::QueuePriority::Default,
                                      [token, completion] { completion(token); });
        });
}

void ClearLoginTokenForTests() {
    AuthenticationManager::defaultAuthenticationManager().setLoginTokenRequest({});
}

// Shared by the recorder and both of its handlers, so a handler still running on another thread
// while the recorder is destroyed writes to a log that exists.
struct RecordingUserDataCleaner::Log {
    mutable std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call) {
        const std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
};

// Cleaner and observer add to the same log, which is what makes their order visible to a test.
RecordingUserDataCleaner::RecordingUserDataCleaner() : log_(std::make_shared<Log>()) {
    AuthenticationManager::defaultAuthenticationManager().setUserDataCleaner(
        [log = log_] { log->add("clean"); });
    host::NotificationCenter::defaultCenter().addObserver(
        this, AuthenticationManager::kUserChangedNotification, nullptr,
        [log = log_](const host::Notification&) { log->add("userChanged"); });
}

RecordingUserDataCleaner::~RecordingUserDataCleaner() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // Leaves no cleaner rather than the one set before, so two recorders must not live at the same
    // time.
    AuthenticationManager::defaultAuthenticationManager().setUserDataCleaner({});
}

std::vector<std::string> RecordingUserDataCleaner::calls() const {
    const std::lock_guard lock(log_->mutex);
    // The copy is made while the lock is held.
    return log_->calls;
}

}  // namespace brisel
