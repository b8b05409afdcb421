// The test hook of the settings file. It lives here, in the foundation
// test-support library that only test programs link, so the shipped engine
// carries none of it.

#include "engine/foundation/tests/support/global_settings_testing.h"

namespace GlobalSettingsTestHooks {

void FailNextSaveAt(SaveStep step) { GlobalSettingsInternal::gFailNextSaveAt.store(step); }

}  // namespace GlobalSettingsTestHooks
