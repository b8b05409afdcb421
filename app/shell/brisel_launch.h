#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/shell/logo_view_controller.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "host/window/host_scene.h"

// One launch of Brisel as main runs it: the application main with the app's
// delegate (launch, the one scene and its window with the first page), the
// first page starting the start-up chain over the given engine, home, bundle
// and user defaults, and the main loop until the chain has ended. main calls
// it with the engine facade; the end-to-end test with the recording engine
// on the virtual clock.
namespace host {
class Bundle;
class SettingsStore;
}  // namespace host

namespace brisel {

class ShellEngine;

struct BriselLaunch {
    ShellEngine* engine = nullptr;  // not owned
    std::string homeRoot;
    const host::Bundle* bundle = nullptr;     // not owned
    host::SettingsStore* defaults = nullptr;  // not owned
    std::string bundleVersion;                // the bundle's version, else this
    std::string developerConfiguration;
    std::chrono::milliseconds chainTimeout{60000};
    std::FILE* report = nullptr;  // a line per result; none: silent
    // The installation's identifier; none: the shared identifier store's.
    std::function<std::string()> deviceIdentifier;
    // The app delegate's neighbours (its user defaults are `defaults`); the
    // GPS and the tracks module are the app's own unless set.
    AppDelegateServices services;
    // Where the session counter and the first-install date are kept (not
    // owned); none: not kept.
    OrviKeychainValues* keychain = nullptr;
    // The date of this launch, for a first installation; none: now.
    std::function<std::chrono::system_clock::time_point()> now;
    // The logo page's neighbours in the launch flow (update check, consents,
    // pages); the launch fills in the chain, the user defaults, the sign-in
    // question, the root container and the window where they are empty.
    LaunchFlowServices flow;
    // What the system opened the app with.
    host::SceneConnectionOptions connectionOptions;
    // Called with the app's delegate once the chain has ended, on the main
    // loop (the end-to-end test acts as the user there).
    std::function<void(OrvaneMobileAppDelegate&)> afterSetup;
};

// 0 when the chain ended and the defaults were written; 1 otherwise.
int RunBriselLaunch(const BriselLaunch& launch);

}  // namespace brisel
