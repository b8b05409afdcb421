#pragma once
// The middleware-side controller of the engine global settings: changes them
// for the engine facade, announces every effective change on the event bus,
// remembers the user-content and community display modes, and saves and
// restores a subset of the settings as a JSON key file.
//
// No lock of its own: each change is serialised by the settings' mutex. The
// saved flags are plain fields, so the save/restore operations must not run
// at the same time on one instance.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/platform/uni/uni_string.h"

namespace orv_bus::Detail {
class OrvEventBus;
class OrvPublisher;
}  // namespace orv_bus::Detail

// Sent on queue 0 of the bus after settings changed; the mask tells which.
struct GlobalSettingsChangedEvent {
    static constexpr uint32_t kDepthUnit = 1;
    static constexpr uint32_t kSpeedUnit = 2;
    static constexpr uint32_t kDistanceUnit = 4;
    static constexpr uint32_t kWindSpeedUnit = 8;
    static constexpr uint32_t kTemperatureUnit = 16;
    static constexpr uint32_t kDisplayMode = 32;
    // 64 is not used.
    static constexpr uint32_t kUgcMode = 128;
    static constexpr uint32_t kLanguage = 256;
    static constexpr uint32_t kHlcMode = 512;
    static constexpr uint32_t kAisMode = 1024;
    static constexpr uint32_t kConsumptionUnit = 2048;

    uint32_t mask = 0;
};

class GlobalSettings {
public:
    // Puts the facade's defaults into the settings without events (day
    // colours, metres, kilometres, knots, "EN", user content hidden), then
    // binds a publisher to queue 0 of `bus`, which must outlive this object.
    explicit GlobalSettings(orv_bus::Detail::OrvEventBus* bus);
    ~GlobalSettings();
    GlobalSettings(const GlobalSettings&) = delete;
    GlobalSettings& operator=(const GlobalSettings&) = delete;

    // Each passes the value to the settings and, when it changed there,
    // sends one event with the setting's bit. The result is the settings'.
    bool SetDepthUnit(Orvane::DepthUnit unit);
    bool SetSpeedUnit(Orvane::SpeedUnit unit);
    bool SetDistanceUnit(Orvane::DistanceUnit unit);
    bool SetWindSpeedUnit(Orvane::SpeedUnit unit);
    bool SetTemperatureUnit(Orvane::TemperatureUnit unit);
    bool SetDisplayMode(Orvane::DisplayMode mode);
    bool SetConsumptionUnit(Orvane::ConsumptionUnit unit);
    bool SetAisMode(bool on);
    bool SetUgcMode(bool on);
    bool SetHlcMode(bool on);
    // A language whose script has no font is refused (settings fall back to
    // "EN") and sends no event.
    bool SetLanguage(const std::string& language);

    Orvane::DepthUnit GetDepthUnit() const;
    Orvane::SpeedUnit GetSpeedUnit() const;
    Orvane::DistanceUnit GetDistanceUnit() const;
    Orvane::SpeedUnit GetWindSpeedUnit() const;
    Orvane::TemperatureUnit GetTemperatureUnit() const;
    Orvane::DisplayMode GetDisplayMode() const;
    Orvane::ConsumptionUnit GetConsumptionUnit() const;
    // True exactly when the settings' mode is 1.
    bool GetAisMode() const;
    bool GetUgcMode() const;
    bool GetHlcMode() const;
    std::string GetLanguage() const;

    // Remember the current mode; always true.
    bool SaveUgcMode();
    bool SaveHlcMode();
    // Put the remembered mode back; true (and an event) when it changed.
    bool RestoreUgcMode();
    bool RestoreHlcMode();

    // Writes the key file (a host path) atomically: the old file stays as it
    // was unless the new one is complete on disk. False on any failure.
    bool SaveGlobalSettings(const UNI::String& path);
    // Reads and checks the whole key file before applying any of it; a file
    // that cannot be read, is not JSON or holds a value of the wrong type or
    // out of range changes nothing, sends nothing and gives false. A valid
    // file sends one event with the mask of what changed (also when nothing
    // did).
    bool RestoreGlobalSettings(const UNI::String& path);

private:
    void Announce(uint32_t mask);

    orv_bus::Detail::OrvEventBus* mBus;
    std::unique_ptr<orv_bus::Detail::OrvPublisher> mPublisher;
    bool mAisModeSaved = false;
    bool mUgcModeSaved = false;
    bool mHlcModeSaved = false;
};
