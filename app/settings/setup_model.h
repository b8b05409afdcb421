#pragma once

// The settings model as the chart screen reads it.
namespace brisel {

inline constexpr const char* kDisplayModeDidChangeNotification = "display_mode_did_change";

class SetupModel {
public:
    // 2 (night) when the engine parameter "displayMode" is 2, else 1 (day).
    static int getDisplayMode();
};

}  // namespace brisel
