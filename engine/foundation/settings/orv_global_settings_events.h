#pragma once
// What OrvGlobalSettings tells the other subsystems when a setting they follow
// is set. The events go out on the process's shared bus (OrviBus) through its
// synchronous queue, while the settings hold their lock: every handler has run
// when the setter returns, so the setter's caller sees the effect at once and
// the answer slots below are filled in. A handler therefore must not call back
// into OrvGlobalSettings. Subsystems subscribe at their power-up (see
// OrvSettingsListener), so a subsystem that is not up hears nothing; no
// subsystem may rely on hearing of a change before or after another one.

#include <cstdint>

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The interface language asks for a script: `languageCode` is the
// localisation's code of the language (or of its locale). The 2D engine
// switches its writing system and clears `*accepted` when it has no font for
// the script; with no 2D engine up, nothing refuses it. Sent once for the
// requested language and, when refused, once more for the fallback English.
// `accepted` points into the sender's frame: read it only inside the handler.
struct OrvLanguageScriptEvent {
    int languageCode = 0;
    bool* accepted = nullptr;
};

// The language in effect after a language was set (English when the
// requested one was refused), as the localisation's language code.
struct OrvLanguageChangedEvent {
    int languageCode = 0;
};

// Sent on every depth-unit call, changed or not.
struct OrvDepthUnitEvent {
    DepthUnit unit = DepthUnit::Meters;
};

// Sent only when the distance unit changed.
struct OrvDistanceUnitChangedEvent {
    DistanceUnit unit = DistanceUnit::NauticalMiles;
};

// The resource folder was set (a normalised folder, with the content bits of
// OrvGlobalSettings::kRes*) or reset (empty folder, content 0).
struct OrvResourceFolderEvent {
    UNI::String folder;
    unsigned content = 0;
};

// A new embedded data folder replaced `previous` (possibly empty); both are
// normalised folders. `marineFolder` is the marine library's folder inside
// it. The tile registry sets `*coverageInstalled` to whether the folder's
// tile coverage folders could be installed; with no tile registry up it
// stays false. `coverageInstalled` points into the sender's frame.
struct OrvEmbeddedDataSetEvent {
    UNI::String previous;
    UNI::String folder;
    UNI::String marineFolder;
    bool* coverageInstalled = nullptr;
};

// The embedded data folder `previous` (possibly empty) was unloaded.
struct OrvEmbeddedDataUnloadedEvent {
    UNI::String previous;
};

}  // namespace Orvane
