// The test hook of the global settings. It lives here, in the foundation
// test-support library that only test programs link, so the shipped engine
// carries none of it.

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/settings/orv_global_settings_internal.h"
#include "engine/foundation/tests/support/orv_global_settings_testing.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_localized_table.h"

namespace Orvane {

using SettingsInternal::kFallbackLanguage;
using SettingsInternal::kInterfaceTextSlot;
using Lock = OrvMutexLock;

void ResetGlobalSettingsForTests() {
    OrvGlobalSettings& s = OrvGlobalSettings::GetInstance();
    // Undo what the folders handed to the other subsystems first, through the
    // same steps the application uses.
    s.UnloadEmbeddedDataPath();
    s.ResetResourcePath();

    Lock lock(s.mMutex);
    s.mTimeOffset = 0;
    s.mDepthUnit = DepthUnit::Meters;
    s.mSpeedUnit = SpeedUnit::Knots;
    s.mWindSpeedUnit = SpeedUnit::Knots;
    s.mFuelCapacityUnit = FuelCapacityUnit::Default;
    s.mConsumptionUnit = ConsumptionUnit::LitersPerHour;
    s.mDistanceUnit = DistanceUnit::NauticalMiles;
    s.mTemperatureUnit = TemperatureUnit::Celsius;
    s.mDisplayMode = DisplayMode::Day;
    s.mPresentation = PresentationType::Second;
    s.mAisMode = AisMode::Off;
    s.mUgcMode = UgcMode::Off;
    s.mHlcMode = HLCMode::Off;
    s.mClockFormat = ClockFormat::Hours24;
    s.mDemo = false;
    // Then the constructor's own steps.
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceTextSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    s.ApplyLanguageLocked(UNI::String(kFallbackLanguage));
}

}  // namespace Orvane
