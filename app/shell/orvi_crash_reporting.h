#pragma once

#include <string>

#include "host/services/host_crash_reporter.h"

// Crash reports of the test builds: the crash-reporting client started with
// the build's secret, analytics and crashes, sending the reports of earlier
// crashes without asking, and an alert after each that says whether it was
// sent. Made once, on the main thread, and kept until the process ends.
namespace brisel {

// The build's app secret of the crash-reporting service (a setting of the
// build; this is the value the build uses unless it sets another).
inline constexpr const char* kCrashReportingAppSecret = "7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57";

class OrviCrashReporting final : public host::CrashReporterDelegate {
public:
    static OrviCrashReporting& shared();
    // Whether the shared object has been made.
    static bool exists();

    // The shared object starts the client again (a test's next launch after
    // it reset the client); nothing before the object is made.
    static void StartClientAgainForTests();

    // The client produces a test crash.
    void performCrash();

    bool ShouldProcessReport() override { return true; }
    void DidSendReport() override;
    void DidFailSendingReport(const std::string& error) override;

private:
    OrviCrashReporting();
    void startClient();
};

}  // namespace brisel
