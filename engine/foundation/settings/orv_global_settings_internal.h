#pragma once
// Constants the global settings' constructor applies, shared with the
// foundation test-support library that puts the constructed state back.

namespace Orvane::SettingsInternal {

// The interface-text slot of the localisation's tables.
constexpr unsigned kInterfaceTextSlot = 3;
constexpr const char* kFallbackLanguage = "EN";

}  // namespace Orvane::SettingsInternal
