#pragma once
// The one process-wide record of the engine's user settings: interface
// language, units, local time offset, chart display choices, the AIS,
// user-content and community display modes, the clock format and the
// resource and embedded data folders. Nearly every engine subsystem reads it;
// the engine facade and the global settings controller write it.
//
// The subsystems that follow a setting (the 2D engine, the feature
// portrayal, the community library, the chart registry and the tile
// registries) hear of it through the events of orv_global_settings_events.h,
// delivered on the shared bus before the setter returns, and only while they
// are powered up.
//
// Lock order: mMutex (not recursive) is taken first and held while the events
// are delivered; then the locks of localisation and those the handlers take:
// the 2D engine, the chart registry, tiles, overlays, the tile manager and the
// community library. Code holding one of those locks, or running in one of
// those handlers, must never call in here.

#include <cstdint>
#include <memory>

#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace orv_bus::Detail {
class OrvPublisher;
}

namespace Orvane {

class OrvGlobalSettings {
public:
    // Number of interface languages the settings know by index.
    static constexpr unsigned kLanguageCount = 14;
    // Short language names; the index is the numeric language code.
    static const UNI::String mLanguageTable[kLanguageCount];
    // Appended to the embedded data folder to form the marine library's
    // data folder.
    static constexpr const char* kMarineDataSuffix = "VMH/";
    // Largest local time offset accepted, in minutes either way.
    static constexpr int kMaxTimeOffsetMin = 780;

    // Resource content bits.
    static constexpr unsigned kResEngineResources = 1u << 0;
    static constexpr unsigned kResFonts = 1u << 1;
    static constexpr unsigned kResFlatFolder = 1u << 31;

    // Made on first use (thread-safe), destroyed at process exit.
    static OrvGlobalSettings& GetInstance();

    ~OrvGlobalSettings();
    OrvGlobalSettings(const OrvGlobalSettings&) = delete;
    OrvGlobalSettings& operator=(const OrvGlobalSettings&) = delete;

    // Switches localisation, the 2D engine's writing system and the
    // community library's language together (OrvLanguageScriptEvent, then
    // OrvLanguageChangedEvent). False when the language is
    // already stored, or when its script has no font: then all three fall
    // back to "EN".
    bool SetLanguage(UNI::String language);
    UNI::String GetLanguage();
    // Index of the stored language in mLanguageTable (byte comparison); 0
    // when it is not there.
    int GetLanguageCode();
    // The localisation's language code of the numeric language code's
    // locale (that of "en_GB" for 0 and unknown languages).
    int GetLucidorLangCode();

    // Minutes; refused (false, old value kept) beyond kMaxTimeOffsetMin.
    bool SetTimeOffset(int minutes);
    int GetTimeOffset();

    // Each stores any value and is true only when it changed. The depth unit
    // goes out (OrvDepthUnitEvent) on every call, the distance unit
    // (OrvDistanceUnitChangedEvent) only when it changed.
    bool SetDepthUnit(DepthUnit unit);
    bool SetSpeedUnit(SpeedUnit unit);
    bool SetWindSpeedUnit(SpeedUnit unit);
    bool SetFuelCapacityUnit(FuelCapacityUnit unit);
    bool SetConsumptionUnit(ConsumptionUnit unit);
    bool SetDistanceUnit(DistanceUnit unit);
    bool SetTemperatureUnit(TemperatureUnit unit);
    bool SetDisplayMode(DisplayMode mode);
    bool SetPresentation(PresentationType presentation);
    bool SetAisMode(AisMode mode);
    bool SetUgcMode(UgcMode mode);
    bool SetHlcMode(HLCMode mode);
    bool SetClockFormat(ClockFormat format);
    bool EnableDemo(bool enable);

    DepthUnit GetDepthUnit();
    SpeedUnit GetSpeedUnit();
    SpeedUnit GetWindSpeedUnit();
    FuelCapacityUnit GetFuelCapacityUnit();
    ConsumptionUnit GetConsumptionUnit();
    DistanceUnit GetDistanceUnit();
    TemperatureUnit GetTemperatureUnit();
    DisplayMode GetDisplayMode();
    PresentationType GetPresentation();
    AisMode GetAisMode();
    UgcMode GetUgcMode();
    HLCMode GetHlcMode();
    ClockFormat GetClockFormat();
    bool IsDemoEnabled();

    // Stores the folder (in folder form) and its content bits and hands it
    // to localisation and, through the portrayal (OrvResourceFolderEvent),
    // to the 2D engine. False, nothing changed, for an empty path.
    bool SetResourcePath(const UNI::String& path, unsigned int content);
    // Deinitialises localisation and clears the folder in here and in the
    // 2D engine.
    void ResetResourcePath();
    UNI::String GetResourcePath();
    unsigned int GetResourceContent();

    // Registers the application's shipped chart data with the tile, overlay,
    // community and tile-manager subsystems, replacing the previous folder,
    // and switches the chart registry's data priority off
    // (OrvEmbeddedDataSetEvent). The result is whether its tile coverage
    // folders could be installed. False, nothing changed, for an empty path.
    bool SetEmbeddedDataPath(const UNI::String& path);
    // Unregisters the stored folder (OrvEmbeddedDataUnloadedEvent); true when
    // one was stored.
    bool UnloadEmbeddedDataPath();
    UNI::String GetEmbeddedDataPath();
    UNI::String GetEmbeddedVMHDataPath();

private:
    // Puts the instance back to its constructed state (tests only; declared
    // and defined in the foundation test-support library, tests/support).
    friend void ResetGlobalSettingsForTests();

    OrvGlobalSettings();
    // The language steps after the unchanged-check; mMutex held.
    bool ApplyLanguageLocked(const UNI::String& language);
    // Whether the subsystems accept the language's script; mMutex held.
    bool AskForScriptLocked(int languageCode);

    OrvMutex mMutex;
    // Bound to the shared bus's synchronous queue; sends under mMutex.
    std::unique_ptr<orv_bus::Detail::OrvPublisher> mPublisher;
    UNI::String mLanguage;
    int32_t mTimeOffset = 0;
    DepthUnit mDepthUnit = DepthUnit::Meters;
    SpeedUnit mSpeedUnit = SpeedUnit::Knots;
    SpeedUnit mWindSpeedUnit = SpeedUnit::Knots;
    FuelCapacityUnit mFuelCapacityUnit = FuelCapacityUnit::Default;
    ConsumptionUnit mConsumptionUnit = ConsumptionUnit::LitersPerHour;
    DistanceUnit mDistanceUnit = DistanceUnit::NauticalMiles;
    TemperatureUnit mTemperatureUnit = TemperatureUnit::Celsius;
    DisplayMode mDisplayMode = DisplayMode::Day;
    PresentationType mPresentation = PresentationType::Second;
    AisMode mAisMode = AisMode::Off;
    UgcMode mUgcMode = UgcMode::Off;
    HLCMode mHlcMode = HLCMode::Off;
    UNI::String mResourcePath;
    uint32_t mResourceContent = 0;
    UNI::String mEmbeddedDataPath;
    ClockFormat mClockFormat = ClockFormat::Hours24;
    bool mDemo = false;
};

}  // namespace Orvane
