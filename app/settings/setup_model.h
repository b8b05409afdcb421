#pragma once

// The settings model as the chart screen reads it.
namespace brisel {

inline constexpr const char* kDisplayModeDidChangeNotification = "display_mode_did_change";
inline constexpr const char* kSetupDidChangeNotification = "setup_did_change";
inline constexpr const char* kWaterLevelKey = "WaterLevel_key";

class SetupModel {
public:
    // 2 (night) when the engine parameter "displayMode" is 2, else 1 (day).
    static int getDisplayMode();
    // The user's water level in the current depth unit; 0 or below is none.
    // It lasts as long as the process: the settings screens that keep it
    // across launches build on these two.
    static float getWaterLevel();
    // Stores the level and posts "setup_did_change" with "WaterLevel_key".
    static void updateWaterLevel(float level);
    // The settings model of the process: the sender of "setup_did_change".
    static SetupModel& sharedInstance() {
        static SetupModel model;
        return model;
    }
    // The chart type shown (the engine's map mode: 0 the own charts).
    static void updateMapType(int type);
    // Stores the display mode (1 day, 2 night) as the engine parameter
    // "displayMode".
    void setDisplayMode(int mode);
    // The water-correction switch: the user default
    // "waterLevelCorrectionStatus" (on when never set).
    static bool getWaterCorrectionStatus();
};

}  // namespace brisel
