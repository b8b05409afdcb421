#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/host_setting_value.h"

// The app shell's one door to the engine: exactly the engine calls the
// process entry and the start-up chain make. Brisel forwards them to the
// engine facade (QuenmarShellEngine); tests install a recording engine.
namespace brisel {

class ShellEngine {
public:
    virtual ~ShellEngine() = default;
    virtual void InitializeGlobalContextVars(int mode) = 0;
    // The first-launch navaid presentation rule (map settings' presentation type).
    virtual void setMapPresentationType(int type) = 0;
    virtual void setDefaultParameters(const host::SettingValue::Dictionary& parameters) = 0;
    virtual void configure(const std::string& developerConfiguration) = 0;
    // Flushes and repairs the chart coverage database.
    virtual void checkAndRecoveryCoverage() = 0;
    // Only before start; false when nothing was restored.
    virtual bool restoreTileCoverageWithPath(const std::string& path) = 0;
    virtual void start() = 0;
    virtual void setParameterValue(const host::SettingValue& value, std::string_view key) = 0;
    // On the map manager; nothing happens without one (an engine not started).
    virtual void setMetersPerUnits(float metersPerUnit) = 0;
    virtual void setGeoCenter(std::int32_t x, std::int32_t y) = 0;
};

// Forwards to the engine facade. Calls the facade cannot take yet (the
// coverage restore, the map manager) do nothing and answer false.
std::unique_ptr<ShellEngine> MakeQuenmarShellEngine();

// Logs every call with its arguments and whether it ran on the main queue
// ("configure(token)@main"); a second configure or start is refused and
// logged as "configure REFUSED: already configured". The coverage restore
// answers restoreAnswer. Safe from any thread.
class RecordingShellEngineForTests final : public ShellEngine {
public:
    void InitializeGlobalContextVars(int mode) override;
    void setMapPresentationType(int type) override;
    void setDefaultParameters(const host::SettingValue::Dictionary& parameters) override;
    void configure(const std::string& developerConfiguration) override;
    void checkAndRecoveryCoverage() override;
    bool restoreTileCoverageWithPath(const std::string& path) override;
    void start() override;
    void setParameterValue(const host::SettingValue& value, std::string_view key) override;
    void setMetersPerUnits(float metersPerUnit) override;
    void setGeoCenter(std::int32_t x, std::int32_t y) override;

    std::vector<std::string> Calls() const;
    // The calls whose text starts with prefix.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    host::SettingValue::Dictionary LastDefaultParameters() const;
    void SetRestoreAnswer(bool answer);

private:
    void Record(std::string call);

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    host::SettingValue::Dictionary parameters_;
    bool configured_ = false;
    bool started_ = false;
    bool restoreAnswer_ = true;
};

}  // namespace brisel
