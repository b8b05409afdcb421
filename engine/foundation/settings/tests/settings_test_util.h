#pragma once

#include "engine/foundation/settings/orv_global_settings.h"

namespace settings_test {

// The one engine-wide settings object the tests read and change.
inline Orvane::OrvGlobalSettings& Settings() { return Orvane::OrvGlobalSettings::GetInstance(); }

}  // namespace settings_test
