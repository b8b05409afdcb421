#pragma once
// Test hook of the global settings: the instance lives for the whole process,
// so a test that needs the constructed state asks for it here instead of
// relying on being the first to touch the instance.

namespace Orvane {

// Unloads the embedded data folder and the resource folder, stores every
// default again and re-applies English, as the constructor does.
void ResetGlobalSettingsForTests();

}  // namespace Orvane
