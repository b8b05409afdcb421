/*
 * Decides, each time the system wakes the app, whether enough background time is left to work, and
 * holds the system's completion back while it does. Both entry points first take three quarters of
 * the remaining time as a budget and answer at once when it is out of range. A fetch then asks the
 * three replaceable services in turn: network, connected device, upload. The completion is finally
 * posted on the main run loop after the budget, so a quarter of the time stays in reserve.
 */
#include "app/shell/background_fetch_handler.h"

#include <chrono>
#include <memory>
#include <utility>

#include "app/ui/orvi_system_utilities.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_services.h"
#include "host/device/host_application.h"
#include "host/runloop/host_run_loop.h"

namespace brisel {
namespace {

constexpr double kBudgetShare = 0.75;
constexpr double kLeastBudget = 3.0;
constexpr double kMostBudget = 180.0;
constexpr auto kRetryDelay = std::chrono::seconds(3);

std::int32_t EngineReachability() {
    // Without a monitor the answer is 0, which the fetch treats as no network and therefore waits.
    const std::shared_ptr<Reachability> reachability = Quenmar::getReachability();
    return reachability ? reachability->currentReachabilityStatus() : 0;
}
std::int32_t NoExternalSource() { return 0; }
bool NothingToUpload() { return false; }

BackgroundFetchServices DefaultServices() {
    return {EngineReachability, NoExternalSource, NothingToUpload};
}

host::Duration BudgetDuration(double seconds) {
    return std::chrono::duration_cast<host::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

BackgroundFetchHandler::BackgroundFetchHandler() : services_(DefaultServices()) {}

BackgroundFetchHandler& BackgroundFetchHandler::sharedHandler() {
    // Never destroyed: delayed completions may still refer to it at exit.
    static BackgroundFetchHandler* handler = new BackgroundFetchHandler();
    return *handler;
}

void BackgroundFetchHandler::SetServices(BackgroundFetchServices services) {
    // An empty member leaves the present function in place, so all three stay callable and the
    // fetch can call them without a test.
    if (services.reachabilityStatus)
        services_.reachabilityStatus = std::move(services.reachabilityStatus);
    if (services.externalSourceStatus)
        services_.externalSourceStatus = std::move(services.externalSourceStatus);
    if (services.uploadTracks) services_.uploadTracks = std::move(services.uploadTracks);
}

void BackgroundFetchHandler::ResetServicesForTests() { services_ = DefaultServices(); }

double BackgroundFetchHandler::Budget() {
    const host::Duration remaining = host::Application::Shared().BackgroundTimeRemaining();
    // In front the time is unbounded, which no budget can use.
    if (remaining == host::kUnboundedBackgroundTime) return remaining.count();
    return kBudgetShare * std::chrono::duration<double>(remaining).count();
}

bool BackgroundFetchHandler::BudgetUsable(double budget) {
    // Both ends count: 4 s remaining give 3 s and 240 s give 180 s, so remaining times from 4 to
    // 240 s are usable.
    return budget >= kLeastBudget && budget <= kMostBudget;
}

void BackgroundFetchHandler::performBakgroundFetchWithCompletionHandler(
    std::function<void(BackgroundFetchResult)> completion) {
    const double budget = Budget();
    if (!BudgetUsable(budget)) {
        GpsLog("background fetch: no usable background time (%.3f s)", budget);
        if (completion) completion(BackgroundFetchResult::kFailed);
        return;
    }
    if (services_.reachabilityStatus() == 0 || services_.externalSourceStatus() != 0) {
        GpsLog("background fetch: no network or a device connected, again in 3 s");
        // The retry starts from the top with a copy of the completion, so the waiting ends by
        // itself once the budget drops below 3 s. With 10 s remaining the budget is 7.5 s; if 3 s
        // later 7 s remain, it is 5.25 s.
        host::RunLoop::current().postAfter(kRetryDelay, [this, completion] {
            performBakgroundFetchWithCompletionHandler(completion);
        });
        return;
    }
    if (!services_.uploadTracks()) {
        GpsLog("background fetch: nothing to upload");
        if (completion) completion(BackgroundFetchResult::kNoData);
        return;
    }
    GpsLog("background fetch: uploading for %.3f s", budget);
    // The delay alone triggers this answer; uploadTracks has only told that there was something to
    // send.
    host::RunLoop::main().postAfter(BudgetDuration(budget), [completion] {
        if (completion) completion(BackgroundFetchResult::kNewData);
    });
}

void BackgroundFetchHandler::handleEventsForBackgroundURLSession(const std::string& /*identifier*/,
                                                                 std::function<void()> completion) {
    const double budget = Budget();
    if (!BudgetUsable(budget)) {
        GpsLog("background session: no usable background time");
        if (completion) completion();
        return;
    }
    GpsLog("background session: awake for %.3f s", budget);
    host::RunLoop::main().postAfter(BudgetDuration(budget), [completion] {
        if (completion) completion();
    });
}

}  // namespace brisel
