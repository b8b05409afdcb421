/*
 * Settles the previous run's crash report through a delegate. Start and SetConfirmation each
 * change state and then call ProcessPendingReport, so the two may come in either order and the
 * later one triggers the answer. The crash flag, send result and delegate must be set before that,
 * because their setters only store the value. One mutex guards the state and is released before
 * the delegate is called.
 */
#include "host/services/host_crash_reporter.h"

#include <algorithm>

namespace host {

CrashReporter& CrashReporter::Shared() {
    static CrashReporter instance;
    return instance;
}

void CrashReporter::SetCrashedOnLastRun(bool crashed) {
    std::lock_guard lock(mutex_);
    crashedOnLastRun_ = crashed;
}

void CrashReporter::SetReportSendSucceeds(bool succeeds) {
    std::lock_guard lock(mutex_);
    sendSucceeds_ = succeeds;
}

void CrashReporter::SetDelegate(CrashReporterDelegate* delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

void CrashReporter::SetConfirmation(Confirmation confirmation) {
    {
        std::lock_guard lock(mutex_);
        confirmation_ = confirmation;
    }
    // Called after the inner block has released the lock, because ProcessPendingReport takes the
    // same non-recursive mutex.
    ProcessPendingReport();
}

void CrashReporter::SetServiceEnabled(const std::string& service, bool enabled) {
    std::lock_guard lock(mutex_);
    // Erasing first keeps at most one entry per service: enabling a name twice leaves one, and
    // disabling an unlisted name changes nothing.
    std::erase(enabled_, service);
    if (enabled) enabled_.push_back(service);
}

bool CrashReporter::ServiceEnabled(const std::string& service) const {
    std::lock_guard lock(mutex_);
    return std::find(enabled_.begin(), enabled_.end(), service) != enabled_.end();
}

void CrashReporter::Start(const std::string& appSecret, const std::vector<std::string>& services) {
    {
        std::lock_guard lock(mutex_);
        // A repeated Start keeps the first secret and service list until Reset.
        if (started_) return;
        started_ = true;
        secret_ = appSecret;
        services_ = services;
    }
    ProcessPendingReport();
}

void CrashReporter::ProcessPendingReport() {
    CrashReporterDelegate* delegate = nullptr;
    bool sent = false;
    {
        std::lock_guard lock(mutex_);
        // The other two modes leave the crash flag set, so a later switch to kAlwaysSend can still
        // answer the report.
        if (!started_ || !crashedOnLastRun_ || confirmation_ != Confirmation::kAlwaysSend) return;
        // Cleared under the lock, so two threads arriving together cannot both answer.
        crashedOnLastRun_ = false;  // a report is answered once
        // The raw pointer is used after unlocking, so the delegate must stay alive until this call
        // returns, even if SetDelegate replaces it meanwhile.
        delegate = delegate_;
        sent = sendSucceeds_;
    }
    // The report is already used up here, also when there is no delegate or it declines.
    if (delegate == nullptr || !delegate->ShouldProcessReport()) return;
    if (sent) {
        delegate->DidSendReport();
    } else {
        delegate->DidFailSendingReport("the report could not be sent");
    }
}

void CrashReporter::PerformTestCrash() {
    std::lock_guard lock(mutex_);
    ++testCrashes_;
}

void CrashReporter::RecordError(const std::string& message) {
    std::lock_guard lock(mutex_);
    errors_.push_back(message);
}

bool CrashReporter::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string CrashReporter::AppSecret() const {
    std::lock_guard lock(mutex_);
    return secret_;
}

std::vector<std::string> CrashReporter::Services() const {
    std::lock_guard lock(mutex_);
    return services_;
}

int CrashReporter::TestCrashes() const {
    std::lock_guard lock(mutex_);
    return testCrashes_;
}

std::vector<std::string> CrashReporter::RecordedErrors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void CrashReporter::Reset() {
    std::lock_guard lock(mutex_);
    crashedOnLastRun_ = false;
    sendSucceeds_ = true;
    delegate_ = nullptr;
    confirmation_ = Confirmation::kAskUser;
    started_ = false;
    secret_.clear();
    services_.clear();
    enabled_.clear();
    testCrashes_ = 0;
    errors_.clear();
}

}  // namespace host
