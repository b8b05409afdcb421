#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Stand-in for the outside crash-reporting client. It never crashes the
// process and sends nothing: a test says whether the previous run "crashed"
// and whether its report "was sent", and the client answers its delegate the
// way the real one does when it starts.

namespace host {

class CrashReporterDelegate {
public:
    virtual ~CrashReporterDelegate() = default;
    virtual bool ShouldProcessReport() { return true; }
    virtual void DidSendReport() {}
    virtual void DidFailSendingReport(const std::string& error) { (void)error; }
};

class CrashReporter {
public:
    enum class Confirmation { kAskUser, kAlwaysSend, kDontSend };

    static CrashReporter& Shared();

    // Settable answers for the next Start.
    void SetCrashedOnLastRun(bool crashed);
    void SetReportSendSucceeds(bool succeeds);

    void SetDelegate(CrashReporterDelegate* delegate);  // borrowed; null clears
    // A started client handles the last run's report as soon as the mode
    // lets it send without asking.
    void SetConfirmation(Confirmation confirmation);
    // Switches one service on or off (recorded; none is on before).
    void SetServiceEnabled(const std::string& service, bool enabled);
    bool ServiceEnabled(const std::string& service) const;

    // Records the secret and services. When the last run
    // crashed and the report is processed and may be sent without asking,
    // answers the delegate (on the calling thread, outside the lock), once.
    // A second Start is ignored, as the client ignores it.
    void Start(const std::string& appSecret, const std::vector<std::string>& services);
    // Records a test crash instead of crashing.
    void PerformTestCrash();
    void RecordError(const std::string& message);

    bool Started() const;
    std::string AppSecret() const;
    std::vector<std::string> Services() const;
    int TestCrashes() const;
    std::vector<std::string> RecordedErrors() const;

    void Reset();

private:
    // Answers the delegate for the last run's report when the client has
    // started and may send it without asking.
    void ProcessPendingReport();

    mutable std::mutex mutex_;
    bool crashedOnLastRun_ = false;
    bool sendSucceeds_ = true;
    CrashReporterDelegate* delegate_ = nullptr;
    Confirmation confirmation_ = Confirmation::kAskUser;
    bool started_ = false;
    std::string secret_;
    std::vector<std::string> services_;
    std::vector<std::string> enabled_;
    int testCrashes_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace host
