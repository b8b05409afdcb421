/*
 * Turns data priority off whenever an embedded data set event arrives, through one process-wide
 * listener that both power calls share.
 */
#include "engine/chartregistry/orv_chart_settings_link.h"

#include "engine/chartregistry/orv_chart.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"

namespace Orvane {

namespace {

void FollowSettings(orv_bus::Detail::OrvSubscriber& subscriber) {
    // The event's content is ignored: each one switches priority off, and nothing here switches it
    // back on.
    subscriber.subscribe<OrvEmbeddedDataSetEvent>(
        [](const OrvEmbeddedDataSetEvent&) { OrvChart::GetInstance().EnableDataPriority(false); });
}

OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

}  // namespace

void OrvChartSettingsLink::PowerUp() { SettingsListener().PowerUp(); }

void OrvChartSettingsLink::PowerDown() { SettingsListener().PowerDown(); }

}  // namespace Orvane
