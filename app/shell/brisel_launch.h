#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

// One launch of Brisel as main runs it: the start-up chain over the given
// engine, home, bundle and user defaults, driven on the main loop until it
// has ended. main calls it with the engine facade; the end-to-end test with
// the recording engine on the virtual clock.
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
};

// 0 when the chain ended and the defaults were written; 1 otherwise.
int RunBriselLaunch(const BriselLaunch& launch);

}  // namespace brisel
