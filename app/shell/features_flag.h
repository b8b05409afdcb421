#pragma once

#include <map>
#include <string>

// Optional behaviours of the app whose answers are fixed in the build. Each
// class also publishes its flags as a table of keys with their built-in
// values, which the debug screen lists with one switch per key; the switch
// positions it stores under those keys never change the answers here. Every
// operation may be called from any thread.
namespace brisel {

struct Feature {
    std::string key;
    bool value = false;
};

class Featuresflag {
public:
    Featuresflag() = delete;

    static const char* DfpEnabledKey() { return "DFP_Enabled"; }
    static const char* RirAidSwitchKey() { return "RirAid_UISwitch"; }
    static const char* GPSBestForNavigation() { return "GPSBestForNavigation"; }
    // Built from the table once per process, then only read.
    static const std::map<std::string, bool>& features();

    // The ad-banner service is always on in this build.
    static bool isDFPEnabled() { return true; }
    static bool isRirAidSwitchEnabled() { return false; }
    static bool isGPSBestForNavigation() { return false; }
};

class LogFeaturesToFile {
public:
    LogFeaturesToFile() = delete;

    static const char* GPSLogEnabledKey() { return "GPS_LOG_TO_FILE"; }
    static const char* STARTUPLogEnabledKey() { return "STARTUP_LOG_TO_FILE"; }
    static const std::map<std::string, bool>& features();

    static bool isGPSLogEnabled() { return false; }
    static bool isSTARTUPLogEnabled() { return false; }
};

}  // namespace brisel
