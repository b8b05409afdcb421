#include "engine/portrayal/orv_pltk.h"

#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"

namespace Orvane {

namespace {

void FollowSettings(orv_bus::Detail::OrvSubscriber& subscriber) {
    subscriber.subscribe<OrvResourceFolderEvent>([](const OrvResourceFolderEvent& event) {
        // The settings never store an empty folder: empty means reset.
        if (event.folder.empty()) {
            OrvPltk::ResetResPath();
            return;
        }
        UNI::String folder = event.folder;
        OrvPltk::InitResPath(event.content, folder);
    });
}

OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

}  // namespace

void OrvPltk::InitResPath(unsigned int content, UNI::String& folder) {
    if ((content & (kResEngineResources | kResFonts)) == 0) return;
    Orv2DEngine::SystemResourcePath(folder.cString(), (content & kResFonts) != 0,
                                    (content & kResFlatFolder) == 0);
}

void OrvPltk::ResetResPath() { Orv2DEngine::SystemResourcePath("", false, false); }

void OrvPltk::PowerUp() { SettingsListener().PowerUp(); }

void OrvPltk::PowerDown() { SettingsListener().PowerDown(); }

}  // namespace Orvane
