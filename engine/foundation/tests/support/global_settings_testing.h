#pragma once
// Test hook of the settings file: makes the next save fail at one step as if
// the system call had failed there.

#include "engine/foundation/settings/global_settings_internal.h"

namespace GlobalSettingsTestHooks {

using SaveStep = GlobalSettingsInternal::SaveStep;
void FailNextSaveAt(SaveStep step);

}  // namespace GlobalSettingsTestHooks
