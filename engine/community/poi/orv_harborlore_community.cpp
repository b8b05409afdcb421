/*
 * Passes the engine's settings on to the community library. While powered up, a listener turns
 * settings events into calls of the static setters. Folder, language and depth unit end up in
 * OrvHLDBGlobalSettings, while the distance setting and the record of unit calls live in Units()
 * under a separate mutex. The manager pointer sits in an atomic slot of its own and may be null,
 * so callers have to test it.
 */
#include "engine/community/poi/orv_harborlore_community.h"

#include <mutex>

#include "engine/community/poi/orv_harborlore_community_internal.h"
#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/community/poi/orv_hldb_global_settings.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/middleware/orv_ugc_chart_hook.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_localized_table.h"

namespace Orvane {

using CommunityInternal::Units;
using CommunityInternal::UnitState;

UnitState& CommunityInternal::Units() {
    static UnitState state;
    return state;
}

// Being a local static, the slot is ready even for code that runs before main.
std::atomic<IHLCManager*>& CommunityInternal::ManagerSlot() {
    static std::atomic<IHLCManager*> manager{nullptr};
    return manager;
}

IHLCManager* HarborloreCommunity::GetManager() { return CommunityInternal::ManagerSlot().load(); }

// The 13 map icons in the order of the community icon set's images.
int HlcMapIconIndex(int mapIcon) { return mapIcon >= 1 && mapIcon <= 13 ? mapIcon - 1 : 255; }

namespace {

bool AddToUgcChart(const UNI::String& indexFile, const UNI::String& dataPath, DataOrigin origin) {
    return OrvUGCChart::GetInstance().AddUgcChart(indexFile, dataPath, origin);
}

// The handlers capture nothing and call static setters, so they depend on no object's lifetime.
void Join(orv_bus::Detail::OrvSubscriber& subscriber) {
    SetUgcChartAdder(AddToUgcChart);
    subscriber.subscribe<OrvLanguageChangedEvent>([](const OrvLanguageChangedEvent& event) {
        // The result is dropped: a code without a locale simply leaves the previous language in
        // place.
        HarborloreCommunity::SetLanguageCode(event.languageCode);
    });
    subscriber.subscribe<OrvDepthUnitEvent>(
        [](const OrvDepthUnitEvent& event) { HarborloreCommunity::SetDepthUnit(event.unit); });
    subscriber.subscribe<OrvDistanceUnitChangedEvent>([](const OrvDistanceUnitChangedEvent& event) {
        HarborloreCommunity::SetDistanceUnit(event.unit);
    });
    subscriber.subscribe<OrvEmbeddedDataSetEvent>([](const OrvEmbeddedDataSetEvent& event) {
        HarborloreCommunity::SetDatasetPath(event.marineFolder);
    });
}

// Removes only the hook; the subscriptions made in Join are not touched here.
void Leave() { SetUgcChartAdder(nullptr); }

// PowerUp and PowerDown must reach the same listener for their calls to pair up, hence the single
// static object.
OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(Join, Leave);
    return listener;
}

}  // namespace

void HarborloreCommunity::PowerUp() { SettingsListener().PowerUp(); }

void HarborloreCommunity::PowerDown() { SettingsListener().PowerDown(); }

void HarborloreCommunity::SetDatasetPath(const UNI::String& folder) {
    OrvHLDBGlobalSettings::GetInstance().SetEmbeddedDataPath(
        Velmarsh::FileSystem::Path::Validate(folder));
}

bool HarborloreCommunity::SetLanguageCode(int code) {
    // The library's pages know American English only.
    if (code == OrvLanguageCodeOf("en_GB") || code == OrvLanguageCodeOf("en")) {
        code = OrvLanguageCodeOf("en_US");
    }
    const UNI::String& language = OrvLocalizedTable::LanguageStringFromCode(code);
    // Leaves before anything is stored, so an unknown code keeps the old language.
    if (language.empty()) return false;
    OrvHLDBGlobalSettings::GetInstance().SetLanguageCode(language);
    return true;
}

bool HarborloreCommunity::SetDepthUnit(DepthUnit unit) {
    {
        // The inner block releases this mutex before the settings object takes its own, so the two
        // are never held together here. The call is counted even when the unit turns out to be
        // unchanged and the result is false.
        UnitState& state = Units();
        std::lock_guard<std::mutex> guard(state.mutex);
        ++state.calls.depthUnitCalls;
        state.calls.lastDepthUnit = unit;
    }
    return OrvHLDBGlobalSettings::GetInstance().SetDepthUnit(unit);
}

void HarborloreCommunity::SetDistanceUnit(DistanceUnit unit) {
    int32_t setting = 0;
    if (unit == DistanceUnit::NauticalMiles || unit == DistanceUnit::StatuteMiles) {
        setting = 1;
    } else if (unit == DistanceUnit::Kilometers) {
        setting = 2;
    }
    UnitState& state = Units();
    // One lock covers the count, the unit and the setting, so a reader that holds the mutex sees
    // values of the same call.
    std::lock_guard<std::mutex> guard(state.mutex);
    ++state.calls.distanceUnitCalls;
    state.calls.lastDistanceUnit = unit;
    state.calls.distanceSetting = setting;
}

}  // namespace Orvane
