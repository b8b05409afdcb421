#include "app/shell/orvi_crash_reporting.h"

#include <atomic>

#include "app/ui/orvi_alert_controller.h"

namespace brisel {
namespace {

std::atomic<bool> gMade{false};

}  // namespace

OrviCrashReporting& OrviCrashReporting::shared() {
    static OrviCrashReporting* reporting = [] {
        gMade = true;
        return new OrviCrashReporting();
    }();
    return *reporting;
}

bool OrviCrashReporting::exists() { return gMade.load(); }

OrviCrashReporting::OrviCrashReporting() {
    host::CrashReporter& client = host::CrashReporter::Shared();
    client.SetDelegate(this);
    // The client sends the pending reports while it starts, so the mode
    // that sends without asking is in place before the start.
    client.SetConfirmation(host::CrashReporter::Confirmation::kAlwaysSend);
    client.Start(kCrashReportingAppSecret, {"analytics", "crashes"});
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
