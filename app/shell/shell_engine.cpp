/*
 * Gives the app shell one interface to the chart engine in two forms. The real form passes calls
 * to the Quenmar facade, and its start registers the hooks before the engine itself starts. The
 * recording form runs no engine: it writes calls down as text with the kind of thread they came
 * on, and remembers under a mutex whether it was configured and started, so that a repeat shows up
 * in the log as refused. Tests read that log back through Calls and CallsStartingWith.
 */
#include "app/shell/shell_engine.h"

#include <cstdio>
#include <utility>

#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/units_sources.h"
#include "app/shell/user_data_cleaner.h"
#include "app/ui/app_images.h"
#include "engine/account/orvi_account_hooks.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_periphery_hooks.h"
#include "engine/products/orvi_products_hooks.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

// Holds no state of its own: its methods go to global functions or to Quenmar's static ones, so
// two instances would drive the same engine.
class QuenmarShellEngine final : public ShellEngine {
public:
    // The facade computes the screen globals for the one mode the app uses.
    void InitializeGlobalContextVars(int) override { ::InitializeGlobalContextVars(); }
    void setMapPresentationType(int type) override {
        // The settings are read, changed in one field and written back whole, so the other map
        // settings keep their values.
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setPresentationType(type);
        Quenmar::setMapSettings(settings);
    }
    void setDefaultParameters(const host::SettingValue::Dictionary& parameters) override {
        Quenmar::setDefaultParameters(parameters);
    }
    void configure(const std::string& developerConfiguration) override {
        Quenmar::configure(developerConfiguration);
    }
    void checkAndRecoveryCoverage() override { Quenmar::checkAndRecoveryCoverage(); }
    bool restoreTileCoverageWithPath(const std::string& path) override {
        return Quenmar::restoreTileCoverageWithPath(path);
    }
    void start() override {
        // The start makes the map manager, the map view's layers, the
        // periphery and the chart products through these hooks, and the
        // facade hands out the authentication manager from then on; the
        // units converter reads the chart screen's fuel unit from then on.
        OrviRegisterMapHooks();
        QuenmarRegisterPeripheryHooks();
        OrviRegisterProductsHooks();
        OrviRegisterAccountHooks();
        RegisterChartUnitSources();
        RegisterChartReturn();
        // A change of user cleans the previous user's settings before
        // anyone hears of it.
        RegisterUserDataCleaner();
        // A chart feature without a symbol shows the app's picture for it.
        RegisterAppImagesWithEngine();
        // Has to come last: the start makes its parts through the hooks registered above, and a
        // hook added later would miss it.
        Quenmar::start();
    }
    void setParameterValue(const host::SettingValue& value, std::string_view key) override {
        (void)Quenmar::setParameterValue(value, key);
    }
    void setMetersPerUnits(float metersPerUnit) override {
        // Without a map manager the value is dropped and not kept for later, so a call made too
        // early has to be repeated once the manager exists. setGeoCenter follows the same rule.
        if (const auto manager = Quenmar::getMapManagerIstance()) {
            manager->setMetersPerUnits(metersPerUnit);
        }
    }
    void setGeoCenter(std::int32_t x, std::int32_t y) override {
        if (const auto manager = Quenmar::getMapManagerIstance()) {
            manager->mapViewNeedToSetGeoCenter(::OrviMercatorPoint{x, y});
        }
    }
};

// Turns a value into short text for the log. A Bool is tested before the number conversion so that
// it reads as yes or no. Numbers keep six significant digits: 1852.0 gives 1852, and 1234567 gives
// 1.23457e+06. A value that fits no case gives a question mark.
std::string Describe(const host::SettingValue& value) {
    if (const std::string* text = value.AsString()) return *text;
    if (value.kind() == host::SettingValue::Kind::Bool) return *value.ToBool() ? "yes" : "no";
    if (auto number = value.ToDouble()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", *number);
        return buffer;
    }
    return "?";
}

}  // namespace

std::unique_ptr<ShellEngine> MakeQuenmarShellEngine() {
    return std::make_unique<QuenmarShellEngine>();
}

// Adds the kind of the calling thread, so that a test can check where a call was made, for example
// "start@main". This method takes mutex_ itself, so the callers below close their own locked
// blocks before they call it.
void RecordingShellEngineForTests::Record(std::string call) {
    call += host::main_queue::isMainThread() ? "@main" : "@background";
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void RecordingShellEngineForTests::InitializeGlobalContextVars(int mode) {
    Record("InitializeGlobalContextVars(" + std::to_string(mode) + ")");
}

void RecordingShellEngineForTests::setMapPresentationType(int type) {
    Record("setMapPresentationType(" + std::to_string(type) + ")");
}

void RecordingShellEngineForTests::setDefaultParameters(
    const host::SettingValue::Dictionary& parameters) {
    {
        std::lock_guard lock(mutex_);
        // Each call replaces the dictionary kept before; the log line holds only the number of
        // keys, and LastDefaultParameters gives the contents.
        parameters_ = parameters;
    }
    Record("setDefaultParameters(" + std::to_string(parameters.size()) + " keys)");
}

void RecordingShellEngineForTests::configure(const std::string& developerConfiguration) {
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        // The old flag is read and the new one set under one lock, so of two calls at the same
        // time only one can count as the first. start works the same way with its own flag.
        again = configured_;
        configured_ = true;
    }
    Record(again ? "configure REFUSED: already configured"
                 : "configure(" + developerConfiguration + ")");
}

void RecordingShellEngineForTests::checkAndRecoveryCoverage() {
    Record("checkAndRecoveryCoverage");
}

bool RecordingShellEngineForTests::restoreTileCoverageWithPath(const std::string& path) {
    bool answer = false;
    {
        std::lock_guard lock(mutex_);
        // Gives the answer set by SetRestoreAnswer until start has been called, and false from
        // then on, whatever was set.
        answer = restoreAnswer_ && !started_;
    }
    Record("restoreTileCoverageWithPath(" + path + ")");
    return answer;
}

void RecordingShellEngineForTests::start() {
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        again = started_;
        started_ = true;
    }
    Record(again ? "start REFUSED: already started" : "start");
}

void RecordingShellEngineForTests::setParameterValue(const host::SettingValue& value,
                                                     std::string_view key) {
    Record("setParameterValue(" + std::string(key) + "=" + Describe(value) + ")");
}

void RecordingShellEngineForTests::setMetersPerUnits(float metersPerUnit) {
    // Goes through Describe so that the number reads as it does in setParameterValue: 1, where
    // std::to_string would write 1.000000.
    Record("setMetersPerUnits(" + Describe(host::SettingValue::Float(metersPerUnit)) + ")");
}

void RecordingShellEngineForTests::setGeoCenter(std::int32_t x, std::int32_t y) {
    Record("setGeoCenter(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

std::vector<std::string> RecordingShellEngineForTests::Calls() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk through it while other threads go on
    // recording.
    return calls_;
}

std::vector<std::string> RecordingShellEngineForTests::CallsStartingWith(
    std::string_view prefix) const {
    std::vector<std::string> matching;
    // Calls takes the lock and hands back a copy, so no lock is needed here.
    for (const std::string& call : Calls()) {
        // rfind with position 0 matches only at the very start of the text. The prefix "start"
        // finds "start@main" and also the line of a refused second start, so a test that counts
        // starts has to tell the two apart.
        if (call.rfind(prefix, 0) == 0) matching.push_back(call);
    }
    return matching;
}

host::SettingValue::Dictionary RecordingShellEngineForTests::LastDefaultParameters() const {
    std::lock_guard lock(mutex_);
    return parameters_;
}

void RecordingShellEngineForTests::SetRestoreAnswer(bool answer) {
    std::lock_guard lock(mutex_);
    restoreAnswer_ = answer;
}

}  // namespace brisel
