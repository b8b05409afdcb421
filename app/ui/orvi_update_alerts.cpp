/*
 * Builds both update alerts from the same localised title and text, so they differ only in their
 * buttons: the required update gets no way to refuse. The caller's blocks become action handlers,
 * and the finished alert goes back to the caller to present.
 */
#include "app/ui/orvi_update_alerts.h"

#include <utility>

#include "app/ui/orvi_alert_controller.h"
#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

std::shared_ptr<ORVIAlertController> UpdateAlert() {
    return ORVIAlertController::alertWithTitle(Localized("FlexibleUpdateAvailableTitle"),
                                               Localized("FlexibleUpdateAvailableText"));
}

// Adapts a plain block to the handler signature, dropping the action passed in. An empty block is
// accepted: the test keeps the tap from throwing std::bad_function_call.
ORVIAlertAction::Handler Run(std::function<void()> block) {
    return [block = std::move(block)](ORVIAlertAction&) {
        if (block) block();
    };
}

}  // namespace

std::shared_ptr<ORVIAlertController> BuildFlexibleUpdateAlert(std::function<void()> refuse,
                                                              std::function<void()> accept) {
    auto alert = UpdateAlert();
    alert->addAction(
        ORVIAlertAction::actionWithTitle(Localized("No Thanks"), Run(std::move(refuse))));
    alert->addAsPreferredAction(
        ORVIAlertAction::actionWithTitle(Localized("Update App"), Run(std::move(accept))));
    return alert;
}

std::shared_ptr<ORVIAlertController> BuildImmediateUpdateAlert(std::function<void()> accept) {
    auto alert = UpdateAlert();
    alert->addAsPreferredAction(
        ORVIAlertAction::actionWithTitle(Localized("Update App"), Run(std::move(accept))));
    return alert;
}

}  // namespace brisel
