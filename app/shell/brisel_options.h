#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/view/host_geometry.h"

// Brisel's command line. Each option is checked for its form here; what
// depends on the running engine (the zoom's limits, the registered screens)
// is checked by main once it knows them. An error names the option and the
// values it allows.
namespace brisel {

struct BriselOptions {
    bool help = false;
    std::optional<std::string> renderPath;     // --render FILE.png
    std::optional<std::string> firstPagePath;  // --first-page FILE.png
    std::optional<std::string> screen;         // --screen NAME
    // --center LAT,LON in degrees.
    std::optional<double> centerLatitude;
    std::optional<double> centerLongitude;
    std::optional<double> zoom;       // --zoom M: metres a point
    std::optional<host::Size> size;   // --size WxH in points
    std::optional<double> scale;      // --scale S: pixels a point
    std::optional<std::string> data;  // --data DIR
    // Launch arguments the app's screens read back (host::ProcessArguments):
    // "UI_TEST_FAKE_GPS_ON" shows the chart's position-log replay button.
    bool fakeGps = false;
};

inline constexpr double kMaxCenterLatitude = 85;
inline constexpr double kMinScreenSidePt = 100;
inline constexpr double kMaxScreenSidePt = 4096;
inline constexpr double kMinScale = 1;
inline constexpr double kMaxScale = 4;

extern const char* const kBriselUsage;

// False with the message in *error (one line, without the usage).
bool ParseBriselOptions(const std::vector<std::string>& arguments, BriselOptions* options,
                        std::string* error);

// A registered screen's builder named on the command line: "STORYBOARD/
// IDENTIFIER", or an identifier that one storyboard alone has. False with
// the allowed names in *error.
bool ResolveScreenName(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& registered,
                       std::pair<std::string, std::string>* found, std::string* error);

}  // namespace brisel
