/*
 * Starts the platform's crash-reporting client when shared() is first called, keeps one lasting
 * object as the client's delegate, and turns its sent and failed callbacks into alerts the user
 * can dismiss.
 */
#include "app/shell/orvi_crash_reporting.h"

#include <atomic>

#include "app/ui/orvi_alert_controller.h"

namespace brisel {
namespace {

// Lets exists() answer without making the object, which a call to shared() would do.
std::atomic<bool> gMade{false};

}  // namespace

OrviCrashReporting& OrviCrashReporting::shared() {
    // The object is never deleted, so the delegate pointer that startClient gives the client stays
    // valid until the process ends.
    static OrviCrashReporting* reporting = [] {
        gMade = true;
        return new OrviCrashReporting();
    }();
    return *reporting;
}

bool OrviCrashReporting::exists() { return gMade.load(); }

OrviCrashReporting::OrviCrashReporting() { startClient(); }

void OrviCrashReporting::startClient() {
    host::CrashReporter& client = host::CrashReporter::Shared();
    // The delegate is in place before Start, so callbacks have a receiver from the first.
    client.SetDelegate(this);
    client.Start(kCrashReportingAppSecret, {"analytics", "crashes"});
    client.SetServiceEnabled("crashes", true);
    // The reports of earlier crashes go without asking the user.
    client.SetConfirmation(host::CrashReporter::Confirmation::kAlwaysSend);
}

void OrviCrashReporting::StartClientAgainForTests() {
    if (exists()) shared().startClient();
}

void OrviCrashReporting::performCrash() { host::CrashReporter::Shared().PerformTestCrash(); }

void OrviCrashReporting::DidSendReport() {
    (void)ORVIAlertController::presentDismissableAlertWithTitle(
        "Application crashed", "crash report was sent to our developer", nullptr);
}

void OrviCrashReporting::DidFailSendingReport(const std::string&) {
    (void)ORVIAlertController::presentDismissableAlertWithTitle(
        "Application crashed", "crash report not sent please check your connection", nullptr);
}

}  // namespace brisel
