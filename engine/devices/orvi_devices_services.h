#pragma once
// The marine-devices services that the engine start and the parameter
// setters reach, with only the operations they call. The devices subsystem
// builds them and registers their creation hooks with the facade.

#include <string>

// The live depth-chart manager, one per process.
class OrviLiveFathomweavesManager {
public:
    virtual ~OrviLiveFathomweavesManager() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void startVisualizzation() = 0;
    virtual void stopVisualizzation() = 0;
    virtual void startUpdating() = 0;
    virtual void stopUpdating() = 0;
    // Colour of the shallowest depth, components 0..1.
    virtual void setColorShallowest(float red, float green, float blue, float alpha) = 0;
};

class OrviNMEAWiFiManager {
public:
    virtual ~OrviNMEAWiFiManager() = default;
};
class Orvi3DTrackRecorder {
public:
    virtual ~Orvi3DTrackRecorder() = default;
};
// Made with the boat's MMSI text (empty when the user profile has none).
class OrviAISController {
public:
    virtual ~OrviAISController() = default;
};
class OrviDevicesHistory {
public:
    virtual ~OrviDevicesHistory() = default;
    virtual void clear() = 0;
};
