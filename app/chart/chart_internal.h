#pragma once
// What the chart screen's own files share.

#include <string>

#include "app/shell/application_status.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_process_identity.h"

namespace brisel::chart_internal {

inline bool StatusSet(StatusMask mask) {
    return ApplicationStatus::defaultInstance().isStatusEnabled(mask);
}

inline std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// Whether the process was started for a user-interface test's simulated
// positions ("UI_TEST_FAKE_GPS_ON").
inline bool LaunchedWithFakeGps() {
    for (const std::string& argument : host::ProcessArguments()) {
        if (argument == "UI_TEST_FAKE_GPS_ON") return true;
    }
    return false;
}

// Names of the chart screen's delayed requests.
inline constexpr const char* kShowCrossHair = "showCrossHairWithDuration:";
inline constexpr const char* kHideCrossHair = "hideCrossHairWithDuration:";

// The screen on top of everything presented over the chart screen's
// container, where alerts "over the top-most screen" go.
inline host::ViewController* TopMostScreen(host::ViewController& chart) {
    host::ViewController* top = &chart;
    while (top->parent() != nullptr) top = top->parent();
    while (top->presentedViewController() != nullptr) top = top->presentedViewController();
    return top;
}

}  // namespace brisel::chart_internal
